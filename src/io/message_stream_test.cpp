/*
 * Each test drives a MessageStream over an in-memory console, flushes it, and only then compares
 * the error text, so the expected strings fix order and spacing exactly. MessageStyle takes the
 * cap, the colour switch and the switch that turns warnings into errors. Messages past the cap are
 * only counted, and WriteHeldBack turns those counts into one closing line built by HeldBackLine,
 * which one test calls directly.
 */
#include "io/message_stream.h"

#include <gtest/gtest.h>
#include <algorithm>

#include "support/memory_platform.h"

namespace velmo {
namespace {

// `errors` errors, then one warning and one note, under the cap `limit`.
std::string Shown(std::int64_t limit, int errors) {
  MemoryConsole console;
  MessageStream messages(&console, MessageStyle{limit, false, false});
  for (int i = 1; i <= errors; ++i)
    messages.Write("A", i, MessageKind::kError, "e ", "x");
  // WriteOwn passes the cap and uses none of it: with 101 errors under a cap of 100 this note
  // still appears, and the closing line counts one error and no note.
  messages.WriteOwn("", 0, MessageKind::kNote, "never held back");
  messages.WriteHeldBack("A.VLM");
  messages.Flush();
  return console.err;
}

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(MessageStreamTest, CapsTheDiagnosticsCopy) {
  // 99 and 100 lines are shown whole; the 101st is held back and counted.
  EXPECT_EQ(Lines(Shown(100, 99)), 100);
  EXPECT_TRUE(
      Shown(100, 99).ends_with("A:99: error: e x\n"
                               "velmo: note: never held back\n"));
  EXPECT_EQ(Lines(Shown(100, 100)), 101);
  const std::string over = Shown(100, 101);
  // 100 errors, the note and the closing line make 102; the 101st error adds no line of its own.
  EXPECT_EQ(Lines(over), 102);
  EXPECT_TRUE(over.ends_with(
      "A:100: error: e x\nvelmo: note: never held back\n"
      "velmo: 1 more error is in A.VLM only (--max-messages=0 shows all)\n"))
      << over;
  // 0 shows all.
  EXPECT_EQ(Lines(Shown(0, 5000)), 5001);
}

TEST(MessageStreamTest, HeldBackLineSaysWhatWasHeldBack) {
  struct Case {
    std::int64_t errors, warnings, notes;
    const char* output;
    const char* line;
  } cases[] = {
      {2, 0, 0, "DEMO.VLM", "2 more errors are in DEMO.VLM only"},
      {0, 1, 0, "DEMO.VLM", "1 more warning is in DEMO.VLM only"},
      {2000, 341, 0, "DEMO.VLM",
       "2,341 more errors and warnings are in DEMO.VLM only"},
      {5, 0, 3, "DEMO.VLM",
       "5 more errors are in DEMO.VLM only, and 3 more notes were not shown"},
      {0, 0, 1, "DEMO.VLM", "1 more note was not shown"},
      // A run that stopped wrote no output.
      {4, 2, 1, "", "7 more errors, warnings and notes were not shown"},
  };
  // Errors and warnings share one sum, 2000 + 341 = 2,341, while notes stand apart when an output
  // is named, because the output does not hold them. Without an output all three merge: 4 + 2 + 1
  // = 7.
  for (const Case& c : cases) {
    EXPECT_EQ(
        HeldBackLine(c.errors, c.warnings, c.notes, c.output),
        std::string("velmo: ") + c.line + " (--max-messages=0 shows all)");
  }
}

TEST(MessageStreamTest, NothingHeldBackWritesNothing) {
  MemoryConsole console;
  MessageStream messages(&console, MessageStyle{3, false, false});
  messages.Write("A", 1, MessageKind::kWarning, "w", "");
  messages.WriteHeldBack("A.VLM");
  messages.Flush();
  EXPECT_EQ(console.err, "A:1: warning: w\n");
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

TEST(MessageStreamTest, ColoursAsGccDoes) {
  MemoryConsole console;
  MessageStream messages(&console, MessageStyle{0, true, false});
  messages.Write("A", 3, MessageKind::kError, "e ", "x");
  messages.Write("A", 4, MessageKind::kWarning, "w", "");
  messages.WriteOwn("", 0, MessageKind::kNote, "n");
  messages.Flush();
  // The place and the kind are each wrapped in a colour start and a reset, both followed by an
  // erase to the line's end; the message text stays plain.
  EXPECT_EQ(console.err,
            "\x1b[01m\x1b[KA:3:\x1b[m\x1b[K \x1b[01;31m\x1b[Kerror:"
            "\x1b[m\x1b[K e x\n"
            "\x1b[01m\x1b[KA:4:\x1b[m\x1b[K \x1b[01;35m\x1b[Kwarning:"
            "\x1b[m\x1b[K w\n"
            "\x1b[01m\x1b[Kvelmo:\x1b[m\x1b[K \x1b[01;36m\x1b[Knote:"
            "\x1b[m\x1b[K n\n");
}

TEST(MessageStreamTest, WarningsAndNotesAsErrors) {
  MemoryConsole console;
  // The cap of 1 is used up by the warning, so both later messages are held back.
  MessageStream messages(&console, MessageStyle{1, false, true});
  messages.Write("A", 4, MessageKind::kWarning, "w", "");
  messages.Write("A", 5, MessageKind::kNote, "n",
                 "");  // held back, counted all the same
  messages.Write("A", 6, MessageKind::kError, "e", "");
  messages.WriteHeldBack("A.VLM");
  messages.Flush();
  EXPECT_EQ(console.err,
            "A:4: error: w\n"
            "velmo: 1 more error is in A.VLM only, and 1 more note was not "
            "shown (--max-messages=0 shows all)\n");
  // The shown warning and the held-back note count; the real error does not.
  EXPECT_EQ(messages.warnings_and_notes(), 2);
}

TEST(MessageStreamTest, ProgressLineIsErasedBeforeWhatFollows) {
  MemoryConsole console;
  MessageStream messages(&console, MessageStyle{});
  messages.ShowProgress("velmo: A 10%");
  messages.ShowProgress("velmo: A 20%");
  messages.Write("A", 1, MessageKind::kError, "e", "");
  messages.Flush();
  messages.ShowProgress("velmo: A 30%");
  messages.Flush();
  // A new progress line overwrites the old one from column one and clears its tail. A message or a
  // flush first erases the line, so no progress text is left behind.
  EXPECT_EQ(console.err,
            "\rvelmo: A 10%\x1b[K\rvelmo: A 20%\x1b[K"
            "\r\x1b[KA:1: error: e\n"
            "\rvelmo: A 30%\x1b[K\r\x1b[K");
}

}  // namespace
}  // namespace velmo
