// What the listing needs of a block while it is read: one row per
// instruction line that counted longs (its number, its text as shown, its
// long count and the mark it left in every annotation column, as the grid
// draws it), and every
// diagnostic and note with its line. The rows of one block only are kept;
// the block end lists them and lets them go. Runs without a listing have no
// recorder at all (RunState::listing is null), so the reader pays one test.
#ifndef VELMO_STATE_LISTING_RECORDER_H_
#define VELMO_STATE_LISTING_RECORDER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/message_stream.h"
#include "io/platform.h"
#include "io/write_buffer.h"
#include "state/block_state.h"

namespace velmo {

// The listing's text as it is written: gathered in a buffer and handed to
// the file in large writes, lines ending LF. The buffer's room is its own,
// so that a piece is written in place without a call to grow a string for
// it. Commit puts the whole file in place; a sink destroyed before leaves
// nothing.
class ListingSink {
 public:
  explicit ListingSink(std::unique_ptr<OutputFile> file);
  // Room for `n` bytes after the text gathered: written in place, then
  // kept up to `end` with Keep.
  char* Room(std::size_t n) { return text_.Room(n); }
  void Keep(const char* end) { text_.Keep(end); }
  void Append(std::string_view text) { text_.Append(text); }
  // Hands the text on when it has grown large, or `always`.
  void Flush(bool always = false) {
    if (always || text_.size() >= WriteBuffer::kWriteSize) Write();
  }
  void Commit();

 private:
  void Write();

  std::unique_ptr<OutputFile> file_;
  TextRoom text_;
  bool written_ = false;  // some of the text has gone to the file
};

// One instruction line of the block.
struct ListingRow {
  std::int64_t line;
  int longs;
  // The columns of the line's indentation, which its text leaves out.
  std::size_t indent;
  // Where the row's text and marks lie in the recorder's two stores.
  std::size_t text_start;
  std::size_t text_length;
  std::size_t marks_start;
  std::size_t marks_length;
};

// A diagnostic or note as standard error shows it, without its line end:
// where its text lies in the recorder's store of them.
struct ListingMessage {
  std::int64_t line;
  std::size_t text_start;
  std::size_t text_length;
};

class ListingRecorder {
 public:
  // The widest source text a row keeps, in columns.
  static constexpr std::size_t kTextColumns = 100;

  ListingRecorder(ListingSink sink, bool colour)
      : sink_(std::move(sink)), colour_(colour) {}

  // After the instruction line `text`, numbered `line`, has been read into
  // `block`: its annotation covered the first `width` columns, and it
  // counted `longs` longs (0 when it marked nothing, and gets no row).
  void RecordLine(const BlockState& block, std::int64_t line,
                  std::string_view text, int longs, std::size_t width);
  // "FILE:LINE: KIND: TEXTITEM", as the message stream writes it. One of
  // no block (`of_block` false: no block is open) is written at once, so
  // that the messages kept are those of one block.
  void RecordMessage(std::string_view file, std::int64_t line, MessageKind kind,
                     std::string_view text, std::string_view item,
                     bool of_block);

  const std::vector<ListingRow>& rows() const { return rows_; }
  // The messages since the last block end, in the order reported.
  std::vector<ListingMessage>& messages() { return messages_; }
  const std::vector<ListingMessage>& messages() const { return messages_; }
  std::string_view Text(const ListingRow& row) const {
    return texts_.view().substr(row.text_start, row.text_length);
  }
  std::string_view Text(const ListingMessage& message) const {
    return message_texts_.view().substr(message.text_start,
                                        message.text_length);
  }
  // What `row` draws in the grid for each annotation column (0-based) that
  // its annotation reached: "x" where it left a "0", "." where a "1", a
  // blank where it left no mark.
  std::string_view Cells(const ListingRow& row) const {
    return marks_.view().substr(row.marks_start, row.marks_length);
  }
  // The same for one column; a blank past the annotation's end.
  char Cell(const ListingRow& row, std::size_t column) const {
    return column < row.marks_length ? marks_.view()[row.marks_start + column]
                                     : ' ';
  }

  // Forgets the rows and messages of the block just listed.
  void ClearBlock();
  ListingSink& sink() { return sink_; }
  bool colour() const { return colour_; }

 private:
  ListingSink sink_;
  bool colour_;
  std::vector<ListingRow> rows_;
  std::vector<ListingMessage> messages_;
  TextRoom texts_;
  TextRoom marks_;
  TextRoom message_texts_;
  // Each column's length when the last line had been read.
  std::vector<std::int64_t> seen_lengths_;
};

// A source line as a row shows it: without its indentation and trailing
// blanks, tabs taken to stops every 8 columns of the line, control bytes as
// "?", at most `columns` wide. Append gives the indentation's width.
std::string ListingText(std::string_view line, std::size_t columns);
std::size_t AppendListingText(std::string& out, std::string_view line,
                              std::size_t columns);
// The same written at `out`, which has room for `columns` + 8 bytes, its
// end in `end`.
std::size_t PutListingText(char* out, std::string_view line,
                           std::size_t columns, char*& end);

}  // namespace velmo

#endif  // VELMO_STATE_LISTING_RECORDER_H_
