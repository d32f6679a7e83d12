// Instruction lines inside a block: the annotation after the comment marker
// gives one character per pattern column, and every long of the instruction
// adds a mark to each column that the annotation covers. Malformed
// annotations are reported as errors, doubtful patterns as warnings.
#ifndef VELMO_BLOCKS_INSTRUCTION_LINE_H_
#define VELMO_BLOCKS_INSTRUCTION_LINE_H_

#include <cstdint>
#include <string_view>

#include "io/line_bytes.h"
#include "state/run_state.h"

namespace velmo {

// The texts of the plan of a line's bytes that the router makes.
inline constexpr std::size_t kCommentText = 0;
inline constexpr std::size_t kSkipfText = 1;
inline constexpr std::size_t kExecfText = 2;

// An instruction line as the reader takes it apart, in views of the line:
// the text in which the comment marker is found (without the indentation,
// and past the first byte of a commented-out line), the marker's 1-based
// place in it (0 when absent), and the annotation (empty when none).
struct InstructionParts {
  std::string_view code;
  std::int64_t marker = 0;
  bool commented_out = false;
  std::string_view annotation;
};
InstructionParts SplitInstructionLine(std::string_view line,
                                      std::string_view marker);

// Ignores the line unless a block is open (its label set is not empty).
// `bytes` are the line's, where it has them.
void ReadInstructionLine(RunState& state, std::string_view line);
void ReadInstructionLine(RunState& state, std::string_view line,
                         const LineBytes& bytes);

// The number of longs (1 to 3) that the "##" operands before the comment
// marker at 1-based `marker` give the instruction.
int LongCount(std::string_view line, std::int64_t marker);
// The same from the line's "#" bytes, bit i for byte i; the marker stands
// at most at bit 63.
int LongCountOf(std::uint64_t hashes, std::int64_t marker);

// The annotation up to its first byte that is not a space, an ASCII letter
// or digit, or "|".
std::string_view CutAnnotation(std::string_view annotation);

}  // namespace velmo

#endif  // VELMO_BLOCKS_INSTRUCTION_LINE_H_
