// What a run tells those who watch it: the read loop, the router, the
// instruction lines and the block end report events here, and each
// observer (the notes for Spin2 sources, the listing) decides what to show.
// The core never asks which observers there are: a run with none pays an
// empty loop per event. Events come per line or per block, never per byte;
// observers report their own notes through the diagnostics, which pass each
// message on to every observer again.
#ifndef VELMO_STATE_RUN_OBSERVER_H_
#define VELMO_STATE_RUN_OBSERVER_H_

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "io/line_reader.h"
#include "io/message_stream.h"
#include "state/block_result.h"

namespace velmo {

struct RunState;

// An instruction line of an open block, once its marks are recorded.
struct InstructionLineEvent {
  std::string_view text;  // as written
  // What was read of it: its text before the comment marker (from its
  // second byte when it is commented out) and its annotation.
  std::string_view code;
  std::string_view annotation;
  int longs = 0;  // the longs it counted; 0 when it marked nothing
  bool commented_out = false;
  const LineBytes* bytes = nullptr;  // the masks of `text`
};

// A diagnostic or note as standard error shows it: "FILE:LINE: KIND:
// TEXTITEM".
struct MessageEvent {
  std::string_view file;
  std::int64_t line;
  MessageKind kind;
  std::string_view text;
  std::string_view item;
};

class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // Whether the fast scan must stop at the lines that may open a Spin2
  // brace comment or a condition ("{", "#" in column 1).
  virtual bool FollowsSpin2Comments() const { return false; }
  // A source line about to be routed (also an empty one), numbered as the
  // run's place says, that may change where the source stands in Spin2's
  // brace comments and conditions: one that holds a "{" or begins with
  // "#", one whose bytes do not tell, and every line after one for which
  // an observer returned true; told only where an observer follows Spin2
  // comments. True when the next line must be told and read whole though
  // it lies outside a block. `bytes` tells where its chosen bytes stand.
  virtual bool SourceLine(RunState&, std::string_view, const LineBytes&) {
    return false;
  }
  // A definition line whose name does not begin with a letter, passed
  // over: `name_text` is its text after the comment byte.
  virtual void DefinitionPassedOver(RunState&, std::string_view) {}
  // A label defined by `line` (after its comment byte); `marker_tail` is
  // the text behind the marker.
  virtual void LabelDefined(RunState&, std::string_view /*line*/,
                            std::string_view /*name*/,
                            std::string_view /*marker_tail*/) {}
  // A definition line (after its comment byte) while a block is open,
  // before it is read; `marker_tail`, the text behind its marker, is a
  // suffix of `line`.
  virtual void DefinitionInOpenBlock(RunState&, std::string_view /*line*/,
                                     std::string_view /*marker_tail*/) {}
  // The line just routed opened a block; `source` can still tell the text
  // before it (LineReader::TextBefore).
  virtual void BlockOpened(RunState&, const LineReader& /*source*/) {}
  // A line with a marker after column 1 that defines nothing: read as an
  // instruction line inside a block, passed over outside one (`skipf`: the
  // SKIPF marker; `tail`: the text behind it).
  virtual void IndentedMarker(RunState&, std::string_view /*line*/,
                              bool /*skipf*/, std::string_view /*tail*/) {}
  // The same line before its marks are recorded (`longs` is 0), so that
  // what is told of it comes before the messages its marks raise.
  virtual void InstructionLineBegins(RunState&, const InstructionLineEvent&) {}
  virtual void InstructionLine(RunState&, const InstructionLineEvent&) {}
  // The line that closes the block, before the block end: `skipf` tells
  // its marker, `tail` the text behind it.
  virtual void BlockClosing(RunState&, bool /*skipf*/, std::string_view) {}
  // A closing line of an open block passed over, since no mark was
  // recorded yet.
  virtual void ClosingLinePassedOver(RunState&) {}
  // The block end has written `result`; the block state is still the
  // block's, and is cleared after every observer has seen it.
  virtual void BlockClosed(RunState&, const BlockResult&) {}
  virtual void Message(RunState&, const MessageEvent&) {}
  // False for an observer that takes no Message, so that a run whose
  // observers take none pays no call per message.
  virtual bool ObservesMessages() const { return true; }
  // The source has been read to its end (or to a Ctrl-Z): `source` can
  // still tell what lies after it.
  virtual void SourceEnded(RunState&, LineReader&) {}
};

// The observers of one run, told in the order they were added: those that
// report notes come before those that record them.
class RunObservers {
 public:
  void Add(std::unique_ptr<RunObserver> observer) {
    if (observer->ObservesMessages())
      message_observers_.push_back(observer.get());
    list_.push_back(std::move(observer));
  }
  void Clear() {
    message_observers_.clear();
    list_.clear();
  }
  bool empty() const { return list_.empty(); }

  bool FollowsSpin2Comments() const {
    for (const auto& o : list_) {
      if (o->FollowsSpin2Comments()) return true;
    }
    return false;
  }
  // True when an observer wants the next line read whole.
  bool SourceLine(RunState& state, std::string_view line,
                  const LineBytes& bytes) {
    bool whole = false;
    for (const auto& o : list_)
      whole = o->SourceLine(state, line, bytes) || whole;
    return whole;
  }
  // Tells the observers that observe messages of `message`.
  void TellMessage(RunState& state, const MessageEvent& message) {
    if (!message_observers_.empty()) TellMessageEach(state, message);
  }
  // Tells every observer `Event`, a member of RunObserver:
  // Tell<&RunObserver::BlockClosed>(state, result).
  template <auto Event, typename... Args>
  void Tell(RunState& state, Args&&... args) {
    if (!list_.empty()) TellEach<Event>(state, args...);
  }

 private:
  [[gnu::noinline]] void TellMessageEach(RunState& state,
                                         const MessageEvent& message) {
    for (RunObserver* o : message_observers_) o->Message(state, message);
  }

  // Apart, so that a run without observers inlines only the test.
  template <auto Event, typename... Args>
  [[gnu::noinline]] void TellEach(RunState& state, Args&... args) {
    for (const auto& o : list_) ((*o).*Event)(state, args...);
  }

  std::vector<std::unique_ptr<RunObserver>> list_;
  std::vector<RunObserver*> message_observers_;  // of list_, in its order
};

}  // namespace velmo

#endif  // VELMO_STATE_RUN_OBSERVER_H_
