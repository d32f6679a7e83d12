// Notes for Spin2 sources: lines that velmo reads one way and a Spin2
// compiler another, so that the patterns would be right for velmo and wrong
// in the program. Each note goes to standard error only, with show.notes
// on; nothing here changes the output, the counts or how a line is read.
#ifndef VELMO_BLOCKS_SPIN2_NOTES_H_
#define VELMO_BLOCKS_SPIN2_NOTES_H_

#include <string_view>

#include "blocks/source_notes.h"
#include "io/line_reader.h"
#include "state/run_state.h"

namespace velmo {

// The observer that gives the notes; a run has one with show.notes on.
// It follows the source's brace comments and conditions line by line, and
// keeps what it noted of a block until the block ends.
class Spin2Notes : public RunObserver {
 public:
  bool FollowsSpin2Comments() const override { return true; }
  bool ObservesMessages() const override { return false; }
  bool SourceLine(RunState& state, std::string_view line,
                  const LineBytes& bytes) override;
  void DefinitionPassedOver(RunState& state,
                            std::string_view name_text) override;
  void LabelDefined(RunState& state, std::string_view line,
                    std::string_view name,
                    std::string_view marker_tail) override;
  void DefinitionInOpenBlock(RunState& state, std::string_view line,
                             std::string_view marker_tail) override;
  void BlockOpened(RunState& state, const LineReader& source) override;
  void IndentedMarker(RunState& state, std::string_view line, bool skipf,
                      std::string_view tail) override;
  void InstructionLineBegins(RunState& state,
                             const InstructionLineEvent& line) override;
  void InstructionLine(RunState& state,
                       const InstructionLineEvent& line) override;
  void BlockClosing(RunState& state, bool skipf,
                    std::string_view tail) override;
  void ClosingLinePassedOver(RunState& state) override;
  void BlockClosed(RunState& state, const BlockResult& result) override;
  void SourceEnded(RunState& state, LineReader& source) override;

 private:
  SourceNotes notes_;
};

}  // namespace velmo

#endif  // VELMO_BLOCKS_SPIN2_NOTES_H_
