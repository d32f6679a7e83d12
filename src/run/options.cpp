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

// Reads the words one by one; stops at the first error.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& words) : words_(words) {}

  ParsedOptions Parse() {
    bool options_ended = false;
    for (next_ = 0; next_ < words_.size() && parsed_.error.empty();) {
      const std::string& word = words_[next_++];
      if (options_ended || word.size() < 2 || word.front() != '-') {
        options().sources.push_back(word);
      } else if (word == "--") {
        options_ended = true;
      } else {
        Option(word);
      }
    }
    if (parsed_.error.empty()) Check();
    return parsed_;
  }

 private:
  Options& options() { return parsed_.options; }

  void Option(const std::string& word) {
    std::string value;
    if (word == "-q" || word == "--quiet") {
      options().quiet = true;
    } else if (word == "--check") {
      options().check = true;
    } else if (word == "-Werror") {
      options().warnings_are_errors = true;
    } else if (word == "-h" || word == "--help") {
      Ask(Information::kHelp);
    } else if (word == "--version") {
      Ask(Information::kVersion);
    } else if (word == "-l" || word == "--listing") {
      options().listing = "";
    } else if (word.starts_with("--listing=")) {
      options().listing = word.substr(10);
      if (options().listing->empty()) {
        Fail("--listing= needs a file name (--listing=- for standard output)");
      }
    } else if (Valued(word, "-o", "--output", value)) {
      options().output = value;
    } else if (Valued(word, "-c", "--config", value)) {
      options().config = value;
    } else if (Valued(word, "", "--against", value)) {
      options().against = value;
      if (value.empty()) Fail("--against needs the name of a listing");
    } else if (Valued(word, "", "--max-messages", value)) {
      if (!ReadCount(value, options().max_messages)) {
        Fail("--max-messages takes a count of 0 or more, not \"" + value +
             "\"");
      }
    } else if (word == "--color") {
      options().color = ColorChoice::kAlways;
    } else if (Valued(word, "", "--color", value)) {
      Color(value);
    } else if (parsed_.error.empty()) {
      Fail("unknown option " + word + " (velmo --help lists them)");
    }
  }

  // "-oV", "-o V", "--output=V" and "--output V" for short "-o" and long
  // "--output"; false when `word` is neither.
  bool Valued(const std::string& word, std::string_view short_name,
              std::string_view long_name, std::string& value) {
    const std::string_view w(word);
    if (!short_name.empty() && w.starts_with(short_name)) {
      if (w.size() > short_name.size()) {
        value = word.substr(short_name.size());
        return true;
      }
      return Next(word, value);
    }
    if (w == long_name) return Next(word, value);
    if (w.starts_with(long_name) && w.size() > long_name.size() &&
        w[long_name.size()] == '=') {
      value = word.substr(long_name.size() + 1);
      return true;
    }
    return false;
  }

  // The word after the option, as its value.
  bool Next(const std::string& option, std::string& value) {
    if (next_ == words_.size()) {
      Fail(option + " needs a value");
      return false;
    }
    value = words_[next_++];
    return true;
  }

  void Color(const std::string& value) {
    if (value == "auto") {
      options().color = ColorChoice::kAuto;
    } else if (value == "always") {
      options().color = ColorChoice::kAlways;
    } else if (value == "never") {
      options().color = ColorChoice::kNever;
    } else {
      Fail("--color takes auto, always or never, not \"" + value + "\"");
    }
  }

  void Ask(Information information) {
    if (options().information == Information::kNone) {
      options().information = information;
    }
  }

  // What cannot go together.
  void Check() {
    const Options& o = parsed_.options;
    if (o.listing == kStandardOutputName) {
      if (o.output == kStandardOutputName) {
        Fail("-o - and --listing=- cannot both write standard output");
      }
      options().quiet = true;
    }
    if (o.listing && o.check) {
      Fail("--check writes nothing, and a listing is a file to write");
    }
    if (o.listing && o.against) {
      Fail("--against writes nothing, and a listing is a file to write");
    }
    if (o.listing && !o.listing->empty() && *o.listing != kStandardOutputName &&
        o.sources.size() > 1) {
      Fail("--listing=" + *o.listing +
           " names the listing of one source, and " +
           std::to_string(o.sources.size()) + " are given");
    }
    if (!o.output) return;
    if (o.sources.size() > 1) {
      Fail("-o names the output of one source, and " +
           std::to_string(o.sources.size()) + " are given");
    } else if (*o.output == kStandardOutputName) {
      if (o.check) Fail("--check compares with a file, and -o - names none");
      options().quiet = true;
    } else if (o.output->empty()) {
      Fail("-o needs a file name");
    }
  }

  void Fail(std::string error) {
    if (parsed_.error.empty()) parsed_.error = std::move(error);
  }

  const std::vector<std::string>& words_;
  std::size_t next_ = 0;
  ParsedOptions parsed_;
};

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
  return Parser(arguments).Parse();
}

bool ColourWanted(ColorChoice choice, bool terminal,
                  std::string_view no_color) {
  switch (choice) {
    case ColorChoice::kAlways:
      return true;
    case ColorChoice::kNever:
      return false;
    case ColorChoice::kAuto:
      break;
  }
  return terminal && no_color.empty();
}

}  // namespace velmo
