/*
 * Turns a failed run into one explanation: the file and line to blame, where there is one, and a
 * sentence of text. ExplainFailure settles the position first, then takes the text from the
 * failure's own cause or, when that is empty, from CauseFromMessage, which goes by the message.
 * Both steps share at_line, so a bare message says "line N" only when the position reported is
 * that same line.
 */
#include "run/failure_cause.h"

#include "base/numbers.h"
#include "base/text.h"

namespace velmo {
namespace {

std::string LineWords(std::int64_t line) {
  CountBuffer number;
  return "line " + std::string(CountText(line, number));
}

// The cause of a failure that brought none of its own, from its message.
std::string CauseFromMessage(const std::string& message,
                             const FailureContext& context, bool at_line) {
  const std::string limit = GroupedCount(kTextLimit);
  const std::string where =
      at_line ? LineWords(context.line) : "a line of " + context.place;
  if (message == kIllegalFunctionCall) {
    return where + " would be longer than " + limit +
           " bytes, the most velmo holds";
  }
  if (message == kOverflow) {
    return where +
           " holds a number out of range: velmo's whole numbers lie within "
           "-32,768 to 32,767";
  }
  if (message == kTypeMismatch) {
    return where +
           " holds a number whose type character does not fit it "
           "(as in 8.5%, where % asks for a whole number)";
  }
  if (message == kOutOfStringSpace) return "out of memory";
  if (message == kInputPastEnd) {
    return context.place + " ended before a source name was given";
  }
  // Messages without wording of their own end here, in lower case because they follow a colon.
  return "cannot use " + context.place + ": " + LowerAscii(message);
}

}  // namespace

Explanation ExplainFailure(const RunFailure& failure,
                           const FailureContext& context) {
  const bool at_line = failure.cause_line().line == 0 && context.line > 0 &&
                       (failure.about_line_read() || failure.cause().empty());
  Explanation explanation;
  if (failure.cause_line().line > 0) {
    explanation.file = failure.cause_line().file;
    explanation.line = failure.cause_line().line;
  } else if (at_line) {
    explanation.file = context.reading_path;
    explanation.line = context.line;
  }
  if (failure.cause().empty()) {
    explanation.text = CauseFromMessage(failure.message(), context, at_line);
  } else if (failure.about_line_read()) {
    explanation.text = LineWords(context.line) + " " + failure.cause();
  } else {
    explanation.text = failure.cause();
  }
  return explanation;
}

}  // namespace velmo
