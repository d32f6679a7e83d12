#include "run/source_name.h"

#include "base/text.h"
#include "io/file_names.h"

namespace velmo {
namespace {

// A prompt answer holds at most this many bytes, as at a console.
constexpr std::size_t kLongestAnswer = 255;

std::string_view SkipBlanks(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) {
    t.remove_prefix(1);
  }
  return t;
}

}  // namespace

std::string CommandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& argument : arguments) {
    if (!tail.empty()) tail.push_back(' ');
    tail.append(argument);
  }
  return tail;
}

std::string SourceNameFromCommandTail(std::string_view tail) {
  tail = tail.substr(0, tail.find('\r'));
  const std::string_view name = TrimLeft(TrimRight(tail));
  return UpperAscii(name.substr(0, name.find(' ')));
}

std::optional<std::string> PromptItem(std::string_view answer) {
  answer = SkipBlanks(answer.substr(0, kLongestAnswer));
  if (!answer.empty() && answer.front() == '"') {
    answer.remove_prefix(1);
    const std::size_t quote = answer.find('"');
    if (quote == std::string_view::npos) return std::string(answer);
    if (!SkipBlanks(answer.substr(quote + 1)).empty()) return std::nullopt;
    return std::string(answer.substr(0, quote));
  }
  if (answer.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(TrimRight(answer));
}

FileNames DeriveFileNames(const std::string& source_name,
                          const Settings& settings) {
  // A dot in a directory ("./", "my.proj/") is no type.
  const std::size_t point = source_name.find('.', FileNameStart(source_name));
  if (point != std::string::npos) {
    return {source_name, Concat(std::string_view(source_name).substr(0, point),
                                settings.output_type)};
  }
  return {Concat(source_name, settings.input_type),
          Concat(source_name, settings.output_type)};
}

}  // namespace velmo
