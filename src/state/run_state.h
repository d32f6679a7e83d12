// The state of one run, passed by reference to every procedure: the
// settings, the run totals, the block being collected, the output file and
// the place being worked on, and those who watch the run. Counters are 64-bit
// and never wrap.
#ifndef VELMO_STATE_RUN_STATE_H_
#define VELMO_STATE_RUN_STATE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "base/place.h"
#include "io/message_stream.h"
#include "io/output_sink.h"
#include "state/block_result.h"
#include "state/block_state.h"
#include "state/constant_names.h"
#include "state/run_observer.h"
#include "state/settings.h"

namespace velmo {

struct RunTotals {
  std::int64_t instruction_longs = 0;
  std::int64_t skip_patterns = 0;
  std::int64_t zero_bits = 0;
  std::int64_t warnings = 0;
  std::int64_t errors = 0;
};

struct RunState {
  Settings settings;
  RunTotals totals;
  BlockState block;
  OutputSink output;
  std::string input_name;  // as derived and shown on the console
  std::string input_path;  // as opened: messages about its lines name it
  std::string output_name;
  // Each diagnostic again, and the notes, for standard error.
  MessageStream messages;
  ConstantNames constant_names;
  // The file being worked on and, while the source or the settings file is
  // read, the number of the line being read: the one count of lines that
  // diagnostics and failure reports name.
  Place place;
  // Those told what the run does: the notes, the listing. None by default.
  RunObservers observers;
  // The last block's result; its room serves the next block.
  BlockResult closed_block;
  // What the layout of the block's lines worked out, for the next blocks.
  LineLayoutRoom line_layout;
};

}  // namespace velmo

#endif  // VELMO_STATE_RUN_STATE_H_
