/*
 * Parses the command line from a table of options. Parser walks the words once, sends each option
 * to the first row that matches, and lets that row's function store the value or report an error.
 * Once all words are read without error, Check refuses combinations, which cannot be judged
 * earlier because options may come in any order. The first error is the one kept, and it ends the
 * walk. ColourWanted stands apart and turns the colour choice into yes or no.
 */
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
  // The end test refuses trailing characters, as in "1x", and the sign test refuses "-1". A number
  // too large for the type fails through ec. The count may have been written even when the answer
  // is false.
  return result.ec == std::errc() && result.ptr == end && count >= 0;
}

void SetColor(Options& o, const std::string& value, std::string& error) {
  if (value == "auto") {
    o.color = ColorChoice::kAuto;
  } else if (value == "always") {
    o.color = ColorChoice::kAlways;
  } else if (value == "never") {
    o.color = ColorChoice::kNever;
  } else {
    // The colour chosen so far stays as it was.
    error = "--color takes auto, always or never, not \"" + value + "\"";
  }
}

// Every option, in the order --help lists them. A row without a help text
// is a spelling that --help and the completion leave out.
constexpr OptionRow kOptions[] = {
    {"-o", "--output", OptionForm::kValued, "-o FILE, --output=FILE",
     "write the output to FILE, as given (one\n"
     "source only); -o - writes standard output",
     [](Options& o, const std::string& value, std::string&) {
       // An empty name is stored too; Check refuses it later.
       o.output = value;
     }},
    {"-q", "--quiet", OptionForm::kSwitch, "-q, --quiet",
     "no banner, summary or progress, no key wait",
     [](Options& o, const std::string&, std::string&) { o.quiet = true; }},
    {"-c", "--config", OptionForm::kValued, "-c FILE, --config=FILE",
     "read FILE instead of VELMO.INI",
     [](Options& o, const std::string& value, std::string&) {
       o.config = value;
     }},
    {"-l", "--listing", OptionForm::kSwitch, "-l, --listing",
     "also write a listing of every block beside\n"
     "the output (DEMO.VLL): a grid of its longs\n"
     "against its variants, and what each\n"
     "constant means for its EXECF or SKIPF",
     [](Options& o, const std::string&, std::string&) { o.listing = ""; }},
    {"", "--listing", OptionForm::kEqualsValue, "--listing=FILE",
     "write the listing to FILE; --listing=- to\n"
     "standard output (and implies -q)",
     [](Options& o, const std::string& value, std::string& error) {
       // The row above matches only the bare word, so "--listing demo" leaves "demo" as a source
       // and a name has to follow "=".
       o.listing = value;
       if (value.empty()) {
         error =
             "--listing= needs a file name (--listing=- for standard "
             "output)";
       }
     }},
    {"", "--check", OptionForm::kSwitch, "--check",
     "write nothing; exit 1 when the output is\n"
     "missing or out of date, or has errors",
     [](Options& o, const std::string&, std::string&) { o.check = true; }},
    {"", "--against", OptionForm::kValued, "--against=LISTING",
     "write nothing; exit 1 when a block's longs\n"
     "differ from those in the compiler's\n"
     "listing (flexspin -2 -l writes DEMO.lst)",
     [](Options& o, const std::string& value, std::string& error) {
       o.against = value;
       if (value.empty()) error = "--against needs the name of a listing";
     }},
    {"", "-Werror", OptionForm::kSwitch, "-Werror",
     "warnings and notes make the status 1 too",
     [](Options& o, const std::string&, std::string&) {
       o.warnings_are_errors = true;
     }},
    {"", "--max-messages", OptionForm::kValued, "--max-messages=N",
     "show at most N messages on standard error\n"
     "(100; 0 shows all)",
     [](Options& o, const std::string& value, std::string& error) {
       if (!ReadCount(value, o.max_messages)) {
         error =
             "--max-messages takes a count of 0 or more, not \"" + value + "\"";
       }
     }},
    {"", "--color", OptionForm::kSwitch, "", "",
     [](Options& o, const std::string&, std::string&) {
       o.color = ColorChoice::kAlways;
     }},
    {"", "--color", OptionForm::kEqualsValue, "--color=WHEN",
     "colour messages: auto (at a terminal,\n"
     "NO_COLOR unset or empty), always or never",
     SetColor},
    {"-h", "--help", OptionForm::kSwitch, "-h, --help", "show this text",
     [](Options& o, const std::string&, std::string&) {
       // Only the first request is kept: "--version -h" shows the version. Parsing goes on, so a
       // later bad option is still an error.
       if (o.information == Information::kNone) {
         o.information = Information::kHelp;
       }
     }},
    {"", "--version", OptionForm::kSwitch, "--version", "show the version",
     [](Options& o, const std::string&, std::string&) {
       if (o.information == Information::kNone) {
         o.information = Information::kVersion;
       }
     }},
};

// Reads the words one by one; stops at the first error.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& words) : words_(words) {}

  ParsedOptions Parse() {
    bool options_ended = false;
    for (next_ = 0; next_ < words_.size() && parsed_.error.empty();) {
      // next_ moves past the option before it is handled, so Next finds the following word there.
      const std::string& word = words_[next_++];
      // A lone "-" and an empty word are too short to be options and count as sources. After "--"
      // every word is a source, even a second "--".
      if (options_ended || word.size() < 2 || word.front() != '-') {
        options().sources.push_back(word);
      } else if (word == "--") {
        options_ended = true;
      } else {
        Option(word);
      }
    }
    // Skipped after an error, when the options may be incomplete.
    if (parsed_.error.empty()) Check();
    return parsed_;
  }

 private:
  Options& options() { return parsed_.options; }

  void Option(const std::string& word) {
    for (const OptionRow& row : kOptions) {
      std::string value;
      if (!Matches(row, word, value)) continue;
      // A row can match and still lack its value. Applying it then would let its function replace
      // the error: a bare "--against" would no longer say "needs a value".
      if (parsed_.error.empty()) row.apply(options(), value, parsed_.error);
      return;
    }
    Fail("unknown option " + word + " (velmo --help lists them)");
  }

  // Whether `word` is the row's option; its value, if it takes one, in
  // `value`. A valued option at the end of the words matches, and fails.
  bool Matches(const OptionRow& row, const std::string& word,
               std::string& value) {
    const std::string_view w(word);
    const std::string_view long_name = row.long_name;
    switch (row.form) {
      case OptionForm::kSwitch:
        // A row without a short name holds "" there, which cannot equal a word of two or more
        // characters.
        return w == row.short_name || w == long_name;
      case OptionForm::kEqualsValue:
        // The size test comes before the index, so a word that is just the long name is never read
        // past its end.
        if (!w.starts_with(long_name) || w.size() <= long_name.size() ||
            w[long_name.size()] != '=') {
          return false;
        }
        value = word.substr(long_name.size() + 1);
        return true;
      case OptionForm::kValued:
        break;
    }
    return Valued(word, row.short_name, long_name, value);
  }

  // "-oV", "-o V", "--output=V" and "--output V" for short "-o" and long
  // "--output"; false when `word` is neither.
  bool Valued(const std::string& word, std::string_view short_name,
              std::string_view long_name, std::string& value) {
    const std::string_view w(word);
    // Without the empty test, a row with no short name would match every word, since each word
    // starts with "".
    if (!short_name.empty() && w.starts_with(short_name)) {
      if (w.size() > short_name.size()) {
        // All that follows the short name is the value, "=" included: "-o=x" gives "=x".
        value = word.substr(short_name.size());
        return true;
      }
      Next(word, value);
      return true;
    }
    if (w == long_name) {
      Next(word, value);
      return true;
    }
    if (w.starts_with(long_name) && w.size() > long_name.size() &&
        w[long_name.size()] == '=') {
      value = word.substr(long_name.size() + 1);
      return true;
    }
    return false;
  }

  // The word after the option, as its value.
  void Next(const std::string& option, std::string& value) {
    if (next_ == words_.size()) {
      Fail(option + " needs a value");
      return;
    }
    // The word is taken whatever it looks like, so "-o -" names standard output and "-o -q" a file
    // called "-q".
    value = words_[next_++];
  }

  // What cannot go together.
  void Check() {
    // When several rules are broken, the order of these tests decides which message is shown,
    // since Fail keeps the first.
    const Options& o = parsed_.options;
    if (o.listing == kStandardOutputName) {
      if (o.output == kStandardOutputName) {
        Fail("-o - and --listing=- cannot both write standard output");
      }
      // The listing shares standard output with the console's own text, so that text is turned
      // off.
      options().quiet = true;
    }
    if (o.listing && o.check) {
      Fail("--check writes nothing, and a listing is a file to write");
    }
    if (o.listing && o.against) {
      Fail("--against writes nothing, and a listing is a file to write");
    }
    // An empty name stands for a listing beside each output, and "-" for one stream that takes
    // them all; only a named file is limited to one source.
    if (o.listing && !o.listing->empty() && *o.listing != kStandardOutputName &&
        o.sources.size() > 1) {
      Fail("--listing=" + *o.listing +
           " names the listing of one source, and " +
           std::to_string(o.sources.size()) + " are given");
    }
    // The tests below read the value of output, which must be set by then.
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

  // A reference, so the parser must not outlive the caller's list; ParseOptions uses it within a
  // single expression.
  const std::vector<std::string>& words_;
  std::size_t next_ = 0;
  ParsedOptions parsed_;
};

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
  return Parser(arguments).Parse();
}

std::span<const OptionRow> OptionTable() { return kOptions; }

bool ColourWanted(ColorChoice choice, bool terminal,
                  std::string_view no_color) {
  switch (choice) {
    case ColorChoice::kAlways:
      // An explicit choice ignores both the terminal and NO_COLOR.
      return true;
    case ColorChoice::kNever:
      return false;
    case ColorChoice::kAuto:
      break;
  }
  return terminal && no_color.empty();
}

}  // namespace velmo
