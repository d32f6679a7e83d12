/*
 * Turns a run's totals into the statistics lines that close the output and the two counts on the
 * console. WriteRunSummary flushes the messages, then writes the lines of StatisticsLines, which
 * SummaryLine starts with the comment string. CompressionLine is cut after it is joined, so a dot
 * in the comment string takes part in the cut.
 */
#include "run/summary.h"

#include <initializer_list>

#include "base/numbers.h"
#include "base/text.h"

namespace velmo {
namespace {

std::string Count(std::int64_t n) {
  CountBuffer buffer;
  return std::string(CountText(n, buffer));
}

// comment.string followed by the pieces.
std::string SummaryLine(const RunState& state,
                        std::initializer_list<std::string_view> pieces) {
  std::string line = state.settings.comment_string;
  for (std::string_view piece : pieces) Append(line, piece);
  return line;
}

// Zero-bit total over instruction-long total in single precision; 0 when
// no long was counted.
std::string RatioText(const RunTotals& totals) {
  if (totals.instruction_longs == 0) return "0";
  const double ratio = static_cast<double>(totals.zero_bits) /
                       static_cast<double>(totals.instruction_longs);
  return std::string(TrimLeft(RealText(static_cast<float>(ratio))));
}

}  // namespace

std::string CompressionLine(const RunState& state) {
  const RunTotals& totals = state.totals;
  // The strings from Count and RatioText live to the end of this statement, so the views in the
  // list hold while SummaryLine copies them.
  std::string line = SummaryLine(
      state, {" Code compression = ", Count(totals.zero_bits), "/",
              Count(totals.instruction_longs), " = ", RatioText(totals)});
  // At most three characters follow the first "." of the line.
  const std::int64_t point = Find(line, ".");
  // Find counts from 1 and gives 0 for no dot. A dot at 31 keeps 34 characters, so 3.333333
  // becomes 3.333, cut and not rounded.
  if (point > 0 && Length(line) > point + 3) {
    line.resize(static_cast<std::size_t>(point + 3));
  }
  return line;
}

std::vector<std::string> StatisticsLines(const RunState& state) {
  const RunTotals& totals = state.totals;
  return {SummaryLine(state,
                      {" ", Count(totals.skip_patterns), " skip patterns with ",
                       Count(totals.zero_bits), " zero bits using ",
                       Count(totals.instruction_longs), " instruction longs"}),
          CompressionLine(state),
          SummaryLine(state, {" Warnings = ", Count(totals.warnings)}),
          SummaryLine(state, {" Errors = ", Count(totals.errors)})};
}

void WriteRunSummary(RunState& state, Console& console, bool quiet) {
  const RunTotals& totals = state.totals;
  // totals is a reference, so the counts written below are those that stand after this flush.
  state.messages.Flush();
  if (state.settings.show_statistics) {
    for (const std::string& line : StatisticsLines(state)) {
      state.output.WriteLine(line);
    }
  }
  if (quiet) return;
  console.Write("Warnings =" + IntText(totals.warnings) + " \n");
  console.Write("Errors =" + IntText(totals.errors) + " \n");
}

}  // namespace velmo
