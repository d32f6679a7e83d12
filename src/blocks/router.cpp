#include "blocks/router.h"

#include <bit>
#include <cstring>
#include <string>
#include <utility>

#include "base/text.h"
#include "blocks/instruction_line.h"
#include "patterns/close_block.h"
#include "state/diagnostics.h"

namespace velmo {
namespace {

// The text behind the marker that begins at 1-based `position`: the marker
// ends at position + length - 1, and the rest of the line follows it.
std::string_view MarkerTail(std::string_view line, std::int64_t position,
                            std::string_view marker) {
  return Suffix(line, Length(line) - (position + Length(marker) - 1));
}

// `rest` begins with `marker`. Byte by byte, as markers are a few bytes,
// for which std::string_view::starts_with would call memcmp
// (bench/choices.md).
bool BeginsWith(std::string_view rest, std::string_view marker) {
  if (rest.size() < marker.size()) return false;
  for (std::size_t i = 0; i < marker.size(); ++i) {
    if (rest[i] != marker[i]) return false;
  }
  return true;
}

// Whether the line can be a definition by its first byte. With a one-byte
// comment marker, as Spin2's "'", a definition is a comment
// line: it begins with that marker in column 1. A line of code never is,
// whatever its comment holds: "zk_jr  '' JR and DJNZ" is an instruction
// with a Spin2 doc comment. A longer comment marker is never the first
// byte of a definition, so there a definition begins with its name.
bool MayBeDefinitionLine(std::string_view line, const Settings& settings) {
  const std::string& comment = settings.comment_string;
  return comment.size() != 1 || line.front() == comment.front();
}

}  // namespace

Marker FindMarker(std::string_view line, const Settings& settings) {
  const std::string& skipf = settings.skipf_string;
  const std::string& execf = settings.execf_string;
  if (skipf.empty() || execf.empty() || skipf[0] != execf[0]) {
    if (const std::int64_t at = Find(line, skipf); at > 0) return {at, true};
    return {Find(line, execf), false};
  }
  if (line.empty()) return {};
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  std::int64_t first_execf = 0;
  for (const char* at = begin;; ++at) {
    at = static_cast<const char*>(
        std::memchr(at, skipf[0], static_cast<std::size_t>(end - at)));
    if (at == nullptr) return {first_execf, false};
    const std::string_view rest(at, static_cast<std::size_t>(end - at));
    if (BeginsWith(rest, skipf)) return {at - begin + 1, true};
    if (first_execf == 0 && BeginsWith(rest, execf)) {
      first_execf = at - begin + 1;
    }
  }
}

Marker FindMarker(std::string_view line, const Settings& settings,
                  const LineBytes& bytes) {
  if (!bytes.whole()) return FindMarker(line, settings);
  if (const std::uint64_t at = bytes.Matches(kSkipfText); at != 0) {
    return {std::countr_zero(at) + 1, true};
  }
  return {FirstFrom(bytes.Matches(kExecfText), 0), false};
}

LineBytePlan LinePlan(const Settings& settings, bool quotes) {
  LineBytePlan plan;
  plan.AddText(settings.comment_string);
  plan.AddText(settings.skipf_string);
  plan.AddText(settings.execf_string);
  if (quotes) {
    LineBytePlan with_quotes = plan;
    with_quotes.AddText("#{\"");
    if (with_quotes.usable()) return with_quotes;
  }
  plan.AddText("#{");
  return plan;
}

LineFilter MarkerFilter(const Settings& settings, bool spin2_comments) {
  const std::string& skipf = settings.skipf_string;
  const std::string& execf = settings.execf_string;
  LineFilter filter;
  if (skipf.empty() || execf.empty()) return filter;  // every line matters
  filter.spin2_comments = spin2_comments;
  if (skipf.size() >= 2 && execf.size() >= 2 && skipf[0] == execf[0] &&
      skipf[1] == execf[1]) {
    filter.kind = LineFilter::Kind::kPair;
    filter.first = skipf[0];
    filter.second = skipf[1];
    return filter;
  }
  filter.kind = LineFilter::Kind::kEitherByte;
  filter.first = skipf[0];
  filter.second = execf[0];
  return filter;
}

// A UTF-8 byte-order mark before the source's first line, which Spin2
// compilers pass over.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void ReadSource(RunState& state, LineReader& source) {
  const bool spin2_comments = state.observers.FollowsSpin2Comments();
  const LineFilter filter = MarkerFilter(state.settings, spin2_comments);
  bool first = true;   // the first line is read whole, for its mark
  bool whole = false;  // an observer wants the next line read whole
  const LineBytePlan plan = LinePlan(state.settings, spin2_comments);
  // Where the masks tell "{" and "#", for the lines that the observers of
  // Spin2 comments need not be told of; -1 where they do not.
  const int brace_slot = plan.Slot('{');
  const int hash_slot = plan.Slot('#');
  const bool masks_tell = brace_slot >= 0 && hash_slot >= 0;
  while (!source.AtEndOfFile()) {
    // Outside a block only a line with a marker does anything (or, for an
    // observer, one that may open or close a comment or a condition).
    if (state.block.label_set.empty() && !first && !whole) {
      state.place.line += source.SkipPlainLines(filter);
      if (source.AtEndOfFile()) break;
    }
    ++state.place.line;  // the line about to be read, also if reading it fails
    LineBytes bytes;
    std::string_view line = source.ReadTextLine(plan, bytes);
    if (first && line.starts_with(kByteOrderMark)) {
      line.remove_prefix(kByteOrderMark.size());
      bytes = LineBytes(line, plan);
    }
    first = false;
    // The observers of Spin2 comments are told of a line that may change
    // where the source stands in them: one that holds a "{" or begins
    // with "#", one whose masks do not tell, and every line after one for
    // which an observer wanted the next.
    whole = spin2_comments &&
            (whole || !masks_tell || !bytes.whole() ||
             (bytes.OfSlot(brace_slot) | (bytes.OfSlot(hash_slot) & 1)) != 0) &&
            state.observers.SourceLine(state, line, bytes);
    const bool outside = state.block.label_set.empty();
    if (!line.empty()) RouteLine(state, line, bytes);
    if (outside && !state.block.label_set.empty()) {
      state.observers.Tell<&RunObserver::BlockOpened>(state,
                                                      std::as_const(source));
    }
  }
  state.observers.Tell<&RunObserver::SourceEnded>(state, source);
}

void RouteLine(RunState& state, std::string_view line) {
  RouteLine(state, line, LineBytes());
}

void RouteLine(RunState& state, std::string_view line, const LineBytes& bytes) {
  const Settings& settings = state.settings;
  BlockState& block = state.block;
  const Marker marker = FindMarker(line, settings, bytes);
  const std::int64_t position = marker.position;
  std::string_view tail;
  if (marker.skipf) {
    tail = MarkerTail(line, position, settings.skipf_string);
    if (block.label_set.empty()) block.mode = BlockMode::kSkipf;
    block.zero_bits_flag = position == 1;
  } else if (position > 0) {
    tail = MarkerTail(line, position, settings.execf_string);
    if (block.label_set.empty()) block.mode = BlockMode::kExecf;
  }

  // A definition needs its marker after column 1 and at least one byte
  // after the marker's second byte; with a two-byte marker that is the
  // label, with a longer one the test always holds.
  if (position >= 2 && Length(line) > position + 1 &&
      MayBeDefinitionLine(line, settings)) {
    DefineLabel(state, line, tail);
  } else if (position == 1) {
    if (block.mark_recorded) {
      state.observers.Tell<&RunObserver::BlockClosing>(state, marker.skipf,
                                                       tail);
      CloseBlock(state);
    } else if (!block.label_set.empty()) {
      state.observers.Tell<&RunObserver::ClosingLinePassedOver>(state);
    }
  } else {
    if (position > 0) {
      state.observers.Tell<&RunObserver::IndentedMarker>(state, line,
                                                         marker.skipf, tail);
    }
    ReadInstructionLine(state, line, bytes);
  }
}

void DefineLabel(RunState& state, std::string_view line,
                 std::string_view marker_tail) {
  if (Prefix(line, 1) == state.settings.comment_string) line.remove_prefix(1);
  if (line.empty() || !IsAsciiLetter(line.front())) {
    state.observers.Tell<&RunObserver::DefinitionPassedOver>(state, line);
    return;
  }

  if (!state.block.label_set.empty()) {
    state.observers.Tell<&RunObserver::DefinitionInOpenBlock>(state, line,
                                                              marker_tail);
  }
  // A byte loop: find_first_of asks memchr about every byte of the name.
  std::size_t name_end = 0;
  while (name_end < line.size() && line[name_end] != ' ' &&
         line[name_end] != '\t') {
    ++name_end;
  }
  const std::string_view name = line.substr(0, name_end);
  const std::string_view label = Prefix(TrimLeft(marker_tail), 1);
  if (label.empty() || !IsAlphanumeric(label.front())) {
    ReportError(state, "Not alphanumeric ", label);
    return;
  }
  if (state.block.LabelIndex(label.front()) != 0) {
    ReportError(state, "Duplicated ", label);
    return;
  }
  state.block.AddLabel(label.front(), name, state.place.line);
  state.observers.Tell<&RunObserver::LabelDefined>(state, line, name,
                                                   marker_tail);
}

}  // namespace velmo
