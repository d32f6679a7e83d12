// The state of one run, passed by reference to every procedure: the
// settings, the run totals, the block being collected, the output file and
// the place being worked on. Counters are 64-bit and never wrap.
#ifndef VELMO_STATE_RUN_STATE_H_
#define VELMO_STATE_RUN_STATE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "base/place.h"
#include "io/message_stream.h"
#include "io/output_sink.h"
#include "state/block_state.h"
#include "state/constant_names.h"
#include "state/counted_blocks.h"
#include "state/listing_recorder.h"
#include "state/settings.h"
#include "state/source_notes.h"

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
  // What the notes for Spin2 sources follow from line to line.
  SourceNotes notes;
  // The file being worked on and, while the source or the settings file is
  // read, the number of the line being read: the one count of lines that
  // diagnostics and failure reports name.
  Place place;
  // The listing being collected; null when none was asked for.
  std::unique_ptr<ListingRecorder> listing;
  // What each block counted, for --against; null without it.
  std::unique_ptr<CountedBlocks> counted;
};

}  // namespace velmo

#endif  // VELMO_STATE_RUN_STATE_H_
