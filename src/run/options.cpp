#include "run/options.h"

#include <charconv>
#include <string_view>

namespace velmo {
namespace {

// A count of 0 or more written in decimal digits alone.
bool ReadCount(std::string_view text, std::int64_t& count) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, count);
  return result.ec == std::errc() && result.ptr == end && count >= 0;
}

constexpr std::string_view kMaxMessages = "--max-messages=";

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (i == 0 && (word == "--help" || word == "-h")) {
      options.information = Information::kHelp;
    } else if (i == 0 && word == "--version") {
      options.information = Information::kVersion;
    } else if (word.starts_with(kMaxMessages)) {
      const std::string_view value =
          std::string_view(word).substr(kMaxMessages.size());
      if (!ReadCount(value, options.max_messages)) {
        parsed.error = "--max-messages takes a count of 0 or more, not \"" +
                       std::string(value) + "\"";
        return parsed;
      }
    } else {
      options.sources.push_back(word);
    }
  }
  return parsed;
}

}  // namespace velmo
