/*
 * Cleans a source name from an argument or a prompt answer, then splits it into directory and file
 * name to build the names a run uses. Case and file type are settled on the file name alone, and
 * the directory is put back in front unchanged.
 */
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

std::string SourceNameFromArgument(std::string_view argument) {
  return std::string(TrimLeft(TrimRight(argument)));
}

std::optional<std::string> PromptItem(std::string_view answer) {
  // The cut comes before the blanks are skipped, so leading blanks count towards the limit.
  answer = SkipBlanks(answer.substr(0, kLongestAnswer));
  if (!answer.empty() && answer.front() == '"') {
    answer.remove_prefix(1);
    const std::size_t quote = answer.find('"');
    // Without a closing quote the rest is the item, commas and trailing blanks included.
    if (quote == std::string_view::npos) return std::string(answer);
    // Only blanks may follow the closing quote; "a"b and "a",b give nothing.
    if (!SkipBlanks(answer.substr(quote + 1)).empty()) return std::nullopt;
    return std::string(answer.substr(0, quote));
  }
  if (answer.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(TrimRight(answer));
}

FileNames DeriveFileNames(const std::string& source_name,
                          const Settings& settings, bool typed_at_prompt) {
  const std::size_t start = FileNameStart(source_name);
  const std::string_view directory =
      std::string_view(source_name).substr(0, start);
  const std::string_view typed_file =
      std::string_view(source_name).substr(start);
  const std::string file =
      typed_at_prompt ? std::string(typed_file) : UpperAscii(typed_file);
  // A dot in a directory ("./", "my.proj/") is no type.
  const std::size_t point = file.find('.');
  const std::string input = Concat(directory, file);
  // For "src/a.b.c" the file is "A.B.C" and the point 1, so the output is "src/A" with the output
  // type.
  if (point != std::string::npos) {
    return {input,
            Concat(Concat(directory, std::string_view(file).substr(0, point)),
                   settings.output_type),
            source_name};
  }
  return {Concat(input, settings.input_type),
          Concat(input, settings.output_type),
          Concat(source_name, settings.input_type)};
}

}  // namespace velmo
