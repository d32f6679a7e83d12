// The pattern columns, kept as bits and filled the fast way where a line
// allows it, against a plain model that keeps every column as a string of
// mark characters and applies each rule to each annotation byte in turn,
// over generated blocks: spaces, placeholders, long counts of 1 to 3,
// annotations 1 to 124 columns wide, faults of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "blocks/router.h"
#include "io/line_reader.h"
#include "support/test_run.h"

namespace velmo {
namespace {

// 62 bytes in all. When Generate takes 62 labels, none is left over as a stranger.
constexpr std::string_view kLabelBytes =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct ModelColumn {
  // At first the byte that created the column, which may be a space, a "|" or a byte that is no
  // label. A label replaces only a space or a "|".
  char owner;
  std::string marks;  // oldest first
};

// The annotation rules, one byte at a time, on strings of marks.
class Model {
 public:
  Model(std::string labels, bool skipf)
      : labels_(std::move(labels)), skipf_(skipf) {}

  // Applies one line that stands for `longs` longs. Messages are written in the order the columns
  // are read, because the test compares the whole output. The long count grows after the loop, so
  // placeholders stand for earlier longs only.
  void Line(std::int64_t number, std::string_view annotation, int longs) {
    std::string seen;
    bool marked = false;
    for (std::size_t n = 0; n < annotation.size(); ++n) {
      const char ch = annotation[n];
      // One push is enough: n rises by one from 0, so it is never more than one past the last
      // column.
      if (n >= columns_.size()) columns_.push_back({ch, ""});
      ModelColumn& column = columns_[n];
      const auto placeholders = [&] {
        if (column.marks.empty()) column.marks.assign(long_count_, '_');
      };
      if (ch == ' ') {
        // A space in a column without marks leaves it empty, so that the placeholders can still go
        // in when its first mark comes.
        if (!column.marks.empty()) column.marks.append(longs, ' ');
      } else if (ch == '|') {
        const std::string item =
            IsLabel(column.owner) ? Name(column.owner) : "?";
        marked = true;
        placeholders();
        // Must come before the append, which makes "1" the newest mark.
        if (Newest(column) == ' ') Warn(number, "1 after space for ", item);
        column.marks.append(longs, '1');
        // Counted with the new marks in. Without skipf, the 23rd digit has index 22 and is the
        // first to be an error.
        if (Digits(column) - 1 >= (skipf_ ? 32 : 22)) {
          Error(number, "1 beyond limit for ", item);
        }
        // The size is tested first, as a column with fewer than nine marks has no ninth newest to
        // look at.
        const std::size_t size = column.marks.size();
        if (NewestOnes(column) > 7 &&
            (size < 9 || column.marks[size - 9] != '1')) {
          Warn(number, "Jump > 7 for ", item);
        }
      } else if (seen.find(ch) != std::string::npos) {
        Error(number, "Duplicated ", std::string(1, ch));
      } else if (seen.push_back(ch); !IsLabel(ch)) {
        Error(number, "No label for ", std::string(1, ch));
      } else {
        // Comes before the mismatch test, so a refused label still leaves its placeholders in an
        // empty column.
        placeholders();
        if (column.owner != ch && column.owner != ' ' && column.owner != '|') {
          Error(number, "Mismatch for ", std::string(1, ch));
          continue;
        }
        column.owner = ch;
        marked = true;
        // Counts one per label mark, however many longs the line has.
        ++zero_bits_;
        if (!skipf_ && Count(column, '0') == 0 && Count(column, '1') > 0) {
          Warn(number, "1 at start for ", Name(ch));
        }
        if (Newest(column) == ' ') Warn(number, "0 after space for ", Name(ch));
        column.marks.append(longs, '0');
      }
    }
    // A line of spaces and refused labels alone adds no longs.
    if (marked) long_count_ += longs;
  }

  const std::vector<ModelColumn>& columns() const { return columns_; }
  const std::string& output() const { return output_; }
  std::int64_t zero_bits() const { return zero_bits_; }
  std::size_t long_count() const { return long_count_; }

 private:
  bool IsLabel(char c) const { return labels_.find(c) != std::string::npos; }
  static std::string Name(char c) { return std::string("P") + c; }
  // The '\0' of an empty column equals no mark, so callers need no test for emptiness.
  static char Newest(const ModelColumn& c) {
    return c.marks.empty() ? '\0' : c.marks.back();
  }
  static std::int64_t Count(const ModelColumn& c, char mark) {
    return std::count(c.marks.begin(), c.marks.end(), mark);
  }
  static std::int64_t Digits(const ModelColumn& c) {
    return Count(c, '0') + Count(c, '1');
  }
  // The newest "1" marks, spaces and placeholders passed over.
  static std::int64_t NewestOnes(const ModelColumn& c) {
    std::int64_t ones = 0;
    for (auto it = c.marks.rbegin(); it != c.marks.rend() && *it != '0'; ++it) {
      ones += *it == '1';
    }
    return ones;
  }
  void Error(std::int64_t line, std::string_view message,
             const std::string& item) {
    Write(" *Error* in line ", line, message, item);
  }
  void Warn(std::int64_t line, std::string_view message,
            const std::string& item) {
    Write(" Warning in line ", line, message, item);
  }
  // The byte layout matters, the quote in front and the CR LF behind included: the text is
  // compared with the run's output as a whole.
  void Write(std::string_view kind, std::int64_t line, std::string_view message,
             const std::string& item) {
    output_.append("'").append(kind).append(std::to_string(line));
    output_.append(" : ").append(message).append(item).append("\r\n");
  }

  std::string labels_;
  bool skipf_;
  std::vector<ModelColumn> columns_;
  std::size_t long_count_ = 0;
  std::int64_t zero_bits_ = 0;
  std::string output_;
};

// One generated block: its definition lines, then instruction lines over
// a column map of up to 124 columns, each byte mostly its column's owner or
// "|", with spaces, other labels, letters that are no label and columns
// that no earlier line reached. No closing line: the state stays to look at.
struct Block {
  std::string labels;
  bool skipf;
  std::vector<std::string> source;
  std::vector<std::pair<std::string, int>> annotations;  // with long counts
};

Block Generate(std::mt19937& random) {
  // `n` must be at least 1; for 0 the upper bound would wrap to the largest std::size_t.
  const auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const auto chance = [&](double p) {
    return std::uniform_real_distribution<double>(0, 1)(random) < p;
  };
  Block block;
  block.skipf = chance(0.5);
  std::string letters(kLabelBytes);
  std::shuffle(letters.begin(), letters.end(), random);
  block.labels = letters.substr(0, 1 + below(chance(0.2) ? 62 : 8));
  const std::string strangers = letters.substr(block.labels.size());
  // One definition line per label, so the instruction lines are numbered from labels.size() + 1.
  for (char label : block.labels) {
    block.source.push_back(std::string("'P") + label + "   " +
                           (block.skipf ? "'''" : "''") + " " + label);
  }
  const std::size_t width = 1 + below(chance(0.3) ? 124 : 12);
  std::string map;
  for (std::size_t n = 0; n < width; ++n) {
    map.push_back(chance(0.15) ? ' '
                               : block.labels[below(block.labels.size())]);
  }
  const double space = chance(0.5) ? 0.0 : 0.1;
  const double fault = chance(0.5) ? 0.0 : 0.03;
  const std::size_t lines = 1 + below(chance(0.2) ? 120 : 30);
  for (std::size_t i = 0; i < lines; ++i) {
    std::string annotation;
    // One line in ten may stop early; of the others, one in twenty runs 1 to 8 columns past the
    // map, where the owner counts as a space.
    const std::size_t reach = chance(0.1)    ? 1 + below(width)
                              : chance(0.05) ? width + 1 + below(8)
                                             : width;
    for (std::size_t n = 0; n < reach; ++n) {
      const char owner = n < width ? map[n] : ' ';
      if (chance(space)) {
        annotation.push_back(' ');
      } else if (chance(fault)) {
        // The test for emptiness keeps below() from being called with 0.
        annotation.push_back(chance(0.5) || strangers.empty()
                                 ? block.labels[below(block.labels.size())]
                                 : strangers[below(strangers.size())]);
      } else if (owner == ' ' || chance(0.3)) {
        annotation.push_back(chance(0.8) ? '|' : ' ');
      } else {
        annotation.push_back(owner);
      }
    }
    // below(1) is 0, so about seven lines in ten have one long; the rest draw 1 to 3.
    const int longs = 1 + static_cast<int>(below(chance(0.3) ? 3 : 1));
    // Each "##" operand adds a long to the instruction's own: "##1, ##2" makes three.
    const char* operands[] = {"x, y", "x, ##1", "##1, ##2"};
    block.source.push_back(std::string("        mov     ") +
                           operands[longs - 1] + " '" + annotation);
    block.annotations.emplace_back(annotation, longs);
  }
  return block;
}

TEST(AnnotationModelTest, BitColumnsMatchTheCharacterModel) {
  // The fixed seed repeats the same blocks on each run with one standard library; the
  // distributions may give others with another library.
  std::mt19937 random(20261225);
  for (int round = 0; round < 400; ++round) {
    const Block block = Generate(random);
    TestRun run;
    std::string& text = run.fs.files["SRC"];
    for (const std::string& line : block.source)
      text.append(line).append("\r\n");
    LineReader reader(run.fs.OpenForReading("SRC"));
    ReadSource(run.state, reader);

    Model model(block.labels, block.skipf);
    std::int64_t number = static_cast<std::int64_t>(block.labels.size());
    for (const auto& [annotation, longs] : block.annotations) {
      model.Line(++number, annotation, longs);
    }
    SCOPED_TRACE("round " + std::to_string(round));
    const BlockState& state = run.state.block;
    // Ends the test on a mismatch, since the loop below indexes both lists with the same n.
    ASSERT_EQ(state.columns.size(), model.columns().size());
    for (std::size_t n = 0; n < state.columns.size(); ++n) {
      const PatternColumn& column = state.columns[n].marks;
      const ModelColumn& expected = model.columns()[n];
      SCOPED_TRACE("column " + std::to_string(n + 1));
      EXPECT_EQ(state.columns[n].owner, expected.owner);
      const std::string newest_first(expected.marks.rbegin(),
                                     expected.marks.rend());
      ASSERT_EQ(column.NewestFirst(), newest_first);
      // Runs from 0 to one past the oldest mark, as positions outside the column must give '\0'.
      for (std::size_t i = 0; i <= newest_first.size() + 1; ++i) {
        const char at =
            i >= 1 && i <= newest_first.size() ? newest_first[i - 1] : '\0';
        ASSERT_EQ(column.NthNewest(static_cast<std::int64_t>(i)), at) << i;
      }
      EXPECT_EQ(column.zeros(),
                std::count(newest_first.begin(), newest_first.end(), '0'));
      EXPECT_EQ(column.ones(),
                std::count(newest_first.begin(), newest_first.end(), '1'));
      // The position is 1-based from the newest mark, 0 when there is no "1": for "00_1" it is 4.
      const std::size_t one = newest_first.find('1');
      EXPECT_EQ(
          column.FirstOnePosition(),
          one == std::string::npos ? 0 : static_cast<std::int64_t>(one + 1));
      std::string value;
      // Spaces come out as "_", the same as placeholders, so the expected text has its spaces
      // replaced too.
      column.NewestFirstTo(value, '_');
      std::string spaced = newest_first;
      std::replace(spaced.begin(), spaced.end(), ' ', '_');
      EXPECT_EQ(value, spaced);
    }
    EXPECT_EQ(state.long_count, static_cast<std::int64_t>(model.long_count()));
    EXPECT_EQ(run.state.totals.zero_bits, model.zero_bits());
    EXPECT_EQ(run.Output(), model.output());
  }
}

}  // namespace
}  // namespace velmo
