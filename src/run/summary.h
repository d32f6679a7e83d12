// The run summary: the statistics lines that close the output and the
// counts on the console.
#ifndef VELMO_RUN_SUMMARY_H_
#define VELMO_RUN_SUMMARY_H_

#include <string>
#include <vector>

#include "io/platform.h"
#include "state/run_state.h"

namespace velmo {

// The compression line, cut to three places after its first ".".
std::string CompressionLine(const RunState& state);

// The four statistics lines, without line ends.
std::vector<std::string> StatisticsLines(const RunState& state);

// The statistics lines (with show.statistics on) and, unless quiet, the
// console counts.
void WriteRunSummary(RunState& state, Console& console, bool quiet = false);

}  // namespace velmo

#endif  // VELMO_RUN_SUMMARY_H_
