/*
 * Lays out messages as place, kind and text, and gathers finished lines in one buffer on their way
 * to the console. Write applies the cap and WriteOwn goes round it; both end in Append, which
 * settles the kind shown and flushes a full buffer. Notices and the held-back summary join the
 * same buffer, so lines keep the order of the calls, while progress text goes straight to the
 * console after a flush. The flag progress_shown_ ties the two paths together: the next Flush
 * wipes the progress line first.
 */
#include "io/message_stream.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/numbers.h"

namespace velmo {
namespace {
// GCC's colours: the place in bold, the kind in bold red, magenta or cyan.
// Each ends in "erase to the end of the line", as GCC's do, so that a
// coloured background never runs on.
constexpr const char* kEraseToEnd = "\x1b[K";
constexpr const char* kBold = "\x1b[01m\x1b[K";
constexpr const char* kPlain = "\x1b[m\x1b[K";

// Each kind's name and colour, in the order of MessageKind.
struct KindText {
  std::string_view name;
  const char* colour;
};
constexpr KindText kKinds[] = {{"error", "\x1b[01;31m\x1b[K"},
                               {"warning", "\x1b[01;35m\x1b[K"},
                               {"note", "\x1b[01;36m\x1b[K"}};

// The enum's value is the index, unchecked: a new kind needs its row in kKinds at the same
// position.
const KindText& TextOf(MessageKind kind) {
  return kKinds[static_cast<std::size_t>(kind)];
}

// "N more KIND", the kind in the plural unless there is one.
std::string MoreOf(std::int64_t count, std::string_view kind) {
  std::string text = GroupedCount(count) + " more ";
  text.append(kind);
  // A phrase with a space comes from KindsOf with its plurals in place: 3 of "error" gives
  // "errors", 3 of "errors and warnings" stays as it is.
  if (count != 1 && kind.find(' ') == std::string_view::npos) {
    text.push_back('s');
  }
  return text;
}

// The kinds that occur, as one word when only one does ("error") and
// listed in the plural otherwise ("errors, warnings and notes").
std::string KindsOf(std::int64_t errors, std::int64_t warnings,
                    std::int64_t notes) {
  const std::pair<std::int64_t, const char*> kinds[] = {
      {errors, "error"}, {warnings, "warning"}, {notes, "note"}};
  std::vector<std::string> present;
  for (const auto& [count, name] : kinds) {
    if (count > 0) present.emplace_back(name);
  }
  // Left in the singular, since MoreOf adds the "s" by the count.
  if (present.size() == 1) return present.front();
  std::string text;
  for (std::size_t i = 0; i < present.size(); ++i) {
    if (i > 0) text.append(i + 1 == present.size() ? " and " : ", ");
    text.append(present[i]).push_back('s');
  }
  return text;
}

constexpr std::string_view kOwnPlace = "velmo";

}  // namespace

std::string_view KindName(MessageKind kind) { return TextOf(kind).name; }

std::size_t MessageRoom(std::string_view file, std::string_view text,
                        std::string_view item) {
  // PutMessage relies on this bound, so a longer kind name must raise it.
  constexpr std::size_t kLongestKind = 7;  // "warning"
  // The longer of the two possible places, so the room suffices with or without a file; each 2
  // below is a ": ".
  const std::size_t place = std::max(
      kOwnPlace.size(),
      file.size() + 1 + static_cast<std::size_t>(PlacedText::kNumberRoom));
  return place + 2 + kLongestKind + 2 + text.size() + item.size();
}

// Laid out in place, with room for the longest line number. The listing
// keeps every message, so this is the form it pays for each time.
char* PutMessage(char* out, std::string_view file, std::int64_t line,
                 MessageKind kind, std::string_view text,
                 std::string_view item) {
  PlacedText placed(out, MessageRoom(file, text, item));
  if (file.empty()) {
    placed.Put(kOwnPlace);
  } else {
    placed.Put(file).Put(':').PutNumber(line);
  }
  placed.Put(": ").Put(KindName(kind)).Put(": ").Put(text).Put(item);
  return placed.at();
}

void AppendMessage(std::string& out, std::string_view file, std::int64_t line,
                   MessageKind kind, std::string_view text,
                   std::string_view item, bool colour) {
  if (!colour) {
    // Grown to the upper bound, written in place, then cut back to the real end. The resize may
    // move the string, so its data is taken only afterwards, and the views passed in must not
    // point into `out`.
    const std::size_t start = out.size();
    out.resize(start + MessageRoom(file, text, item));
    char* const end =
        PutMessage(out.data() + start, file, line, kind, text, item);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return;
  }
  out.append(kBold);
  if (file.empty()) {
    out.append(kOwnPlace);
  } else {
    CountBuffer number;
    out.append(file).append(":").append(CountText(line, number));
  }
  out.append(":").append(kPlain).push_back(' ');
  out.append(TextOf(kind).colour).append(KindName(kind)).append(":");
  out.append(kPlain);
  out.append(" ").append(text).append(item);
}

void MessageStream::Write(std::string_view file, std::int64_t line,
                          MessageKind kind, std::string_view text,
                          std::string_view item) {
  if (console_ == nullptr) return;
  // Counted by the kind given, before Append may turn it into an error, and whether or not the cap
  // lets it through.
  if (kind != MessageKind::kError) ++warnings_and_notes_;
  // All kinds share one cap: with a limit of 100 the 101st message is only counted.
  if (style_.limit > 0 && shown_ >= style_.limit) {
    // Past the cap a message costs a count.
    switch (kind) {
      case MessageKind::kError:
        ++held_errors_;
        break;
      case MessageKind::kWarning:
        ++held_warnings_;
        break;
      case MessageKind::kNote:
        ++held_notes_;
        break;
    }
    return;
  }
  ++shown_;
  Append(file, line, kind, text, item);
}

void MessageStream::WriteOwn(std::string_view file, std::int64_t line,
                             MessageKind kind, std::string_view text) {
  if (console_ == nullptr) return;
  if (kind != MessageKind::kError) ++warnings_and_notes_;
  // Leaves shown_ alone, so velmo's own lines use up none of the cap.
  Append(file, line, kind, text, "");
}

void MessageStream::Append(std::string_view file, std::int64_t line,
                           MessageKind kind, std::string_view text,
                           std::string_view item) {
  // Changes only what is shown; the counts in Write keep the original kind.
  if (style_.warnings_are_errors) kind = MessageKind::kError;
  AppendMessage(buffer_.text(), file, line, kind, text, item, style_.color);
  buffer_.text().push_back('\n');
  if (buffer_.full()) Flush();
}

void MessageStream::WriteNotice(std::string_view text) {
  if (console_ == nullptr) return;
  buffer_.text().append("velmo: ").append(text).push_back('\n');
}

void MessageStream::WriteHeldBack(std::string_view output) {
  if (console_ == nullptr || held_errors_ + held_warnings_ + held_notes_ == 0) {
    return;
  }
  buffer_.text()
      .append(HeldBackLine(held_errors_, held_warnings_, held_notes_, output))
      .push_back('\n');
  // A second call writes nothing unless more was held since; shown_ stays, so the cap remains
  // reached.
  held_errors_ = held_warnings_ = held_notes_ = 0;
}

void MessageStream::ShowProgress(std::string_view text) {
  if (console_ == nullptr) return;
  // Lines gathered earlier must come out before the progress line, or they would appear after it.
  if (!buffer_.text().empty()) Flush();
  std::string line = "\r";
  // Erasing the rest removes the tail of a longer text shown before; with no line end, the next
  // "\r" returns to this same line.
  line.append(text).append(kEraseToEnd);
  console_->WriteError(line);
  progress_shown_ = true;
}

void MessageStream::Flush() {
  if (progress_shown_) {
    // Put before all gathered lines, so that the first of them starts on a cleared line.
    buffer_.text().insert(0, std::string("\r") + kEraseToEnd);
    progress_shown_ = false;
  }
  buffer_.Flush(
      [this](const std::string& bytes) { console_->WriteError(bytes); });
}

std::string HeldBackLine(std::int64_t errors, std::int64_t warnings,
                         std::int64_t notes, std::string_view output) {
  std::string line = "velmo: ";
  // For 2 errors, 1 warning and 1 note with output "a.lst": "3 more errors and warnings are in
  // a.lst only, and 1 more note was not shown". Notes alone take the other branch even when an
  // output is named.
  if (!output.empty() && errors + warnings > 0) {
    const std::int64_t kept = errors + warnings;
    line.append(MoreOf(kept, KindsOf(errors, warnings, 0)))
        .append(kept == 1 ? " is in " : " are in ")
        .append(output)
        .append(" only");
    if (notes > 0) {
      line.append(", and ")
          .append(MoreOf(notes, "note"))
          .append(notes == 1 ? " was not shown" : " were not shown");
    }
  } else {
    const std::int64_t all = errors + warnings + notes;
    line.append(MoreOf(all, KindsOf(errors, warnings, notes)))
        .append(all == 1 ? " was not shown" : " were not shown");
  }
  return line.append(" (--max-messages=0 shows all)");
}

}  // namespace velmo
