#include "web/page_run.h"

#include <optional>
#include <vector>

#include "base/failure.h"
#include "blocks/instruction_line.h"
#include "run/driver.h"
#include "state/settings.h"
#include "web/page_files.h"

namespace velmo {
namespace {

// No source on the page has this name: the page keeps no "/" in one.
constexpr const char* kListingName = "page/listing";

// One line of the source as the line reader gives it, with where each of
// its bytes lies in the source (NUL bytes are no part of a line).
struct SourceLine {
  std::string text;
  std::vector<std::size_t> at;
};

// Line `number` (1-based): lines end at CR LF, a lone CR or a lone LF, and
// a Ctrl-Z ends the data.
std::optional<SourceLine> FindLine(const std::string& source,
                                   std::int64_t number) {
  std::int64_t current = 1;
  std::size_t i = 0;
  while (current < number) {
    const std::size_t end = source.find_first_of("\r\n\x1a", i);
    if (end == std::string::npos || source[end] == '\x1a') return {};
    i = end + 1;
    if (source[end] == '\r' && i < source.size() && source[i] == '\n') ++i;
    ++current;
  }
  SourceLine line;
  for (; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '\r' || c == '\n' || c == '\x1a') break;
    if (c == '\0') continue;
    line.text.push_back(c);
    line.at.push_back(i);
  }
  return line;
}

// The annotation of a line, as a view of the line's text.
std::string_view AnnotationOf(const SourceLine& line,
                              const std::string& marker) {
  return SplitInstructionLine(line.text, marker).annotation;
}

bool IsUtf16(const std::string& source) {
  return source.size() >= 2 && ((source[0] == '\xff' && source[1] == '\xfe') ||
                                (source[0] == '\xfe' && source[1] == '\xff'));
}

}  // namespace

PageRun RunForPage(const std::string& settings, const std::string& source,
                   const std::string& source_name) {
  PageFileSystem fs;
  PageConsole console;
  fs.files[kSettingsFileName] = settings;
  fs.files[source_name] = source;
  PageRun run;
  run.status = static_cast<int>(RunVelmo(
      {std::string("--listing=") + kListingName, source_name}, fs, console));
  run.out = std::move(console.out);
  run.err = std::move(console.err);
  for (const std::string& name : fs.committed) {
    if (name == kListingName) {
      run.listing = fs.files[name];
    } else {
      run.output_name = name;
      run.output = fs.files[name];
    }
  }
  return run;
}

bool TurnMark(const std::string& settings, std::string& source,
              std::int64_t line, std::int64_t label_line, char label) {
  if (IsUtf16(source)) return false;
  std::string marker;
  try {
    PageFileSystem fs;
    fs.files[kSettingsFileName] = settings;
    Place place;
    marker = LoadSettings(fs, kSettingsFileName, place).comment_string;
  } catch (const RunFailure&) {
    return false;
  }
  const std::optional<SourceLine> owner = FindLine(source, label_line);
  const std::optional<SourceLine> target = FindLine(source, line);
  if (!owner || !target) return false;
  // The label's column: where it stands first on a line that it marks, as
  // a second one on a line is no mark.
  const std::size_t column = AnnotationOf(*owner, marker).find(label);
  const std::string_view annotation = AnnotationOf(*target, marker);
  if (column == std::string_view::npos || column >= annotation.size()) {
    return false;
  }
  const char mark = annotation[column];
  if (mark != label && mark != '|') return false;
  const auto in_line =
      static_cast<std::size_t>(annotation.data() - target->text.data()) +
      column;
  source[target->at[in_line]] = mark == '|' ? label : '|';
  return true;
}

}  // namespace velmo
