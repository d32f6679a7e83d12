// The command line: options, in any order among the source names, "--" to
// end them, and the source names themselves. ParseOptions only reads the
// words and refuses what cannot go together; what an option does is the
// driver's.
#ifndef VELMO_RUN_OPTIONS_H_
#define VELMO_RUN_OPTIONS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/message_stream.h"

namespace velmo {

enum class Information { kNone, kHelp, kVersion };
enum class ColorChoice { kAuto, kAlways, kNever };

// The name of standard output for -o.
inline constexpr const char* kStandardOutputName = "-";

struct Options {
  // Each a run of its own, in order; none: the prompt asks for one.
  std::vector<std::string> sources;
  // -o: the output's name, used as given; "-" for standard output.
  std::optional<std::string> output;
  // -l, --listing[=FILE]: the listing's name, as given; empty for the name
  // beside the output, "-" for standard output.
  std::optional<std::string> listing;
  // -c: the settings file, used as given, instead of VELMO.INI.
  std::optional<std::string> config;
  // --against=LISTING: the compiler's listing to check the blocks against;
  // nothing is written.
  std::optional<std::string> against;
  // -q: no banner, summary or progress on the console, and no key wait.
  bool quiet = false;
  // --check: write nothing; tell whether the output is up to date.
  bool check = false;
  // -Werror: warnings and notes count as errors for the status.
  bool warnings_are_errors = false;
  // The most diagnostics and notes shown on standard error; 0 for all.
  std::int64_t max_messages = kDefaultMessageLimit;
  ColorChoice color = ColorChoice::kAuto;
  Information information = Information::kNone;
};

struct ParsedOptions {
  Options options;
  // A usage error in plain words, empty when there is none.
  std::string error;
};

ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

// How an option takes its value.
enum class OptionForm {
  kSwitch,       // none: the short or the long name alone
  kValued,       // "-oV", "-o V", "--output=V" or "--output V"
  kEqualsValue,  // only "--listing=V"
};

// One option: its names, its form, its line in --help, and what it sets.
// The table of them drives the parser, --help and the completion words;
// a new option is one row.
struct OptionRow {
  const char* short_name;  // "" for none
  const char* long_name;
  OptionForm form;
  const char* synopsis;  // as --help shows it; "" leaves the row out
  const char* help;      // its lines, split by "\n"
  // Sets what the option sets; a value it cannot take sets `error`.
  void (*apply)(Options& options, const std::string& value, std::string& error);
};

std::span<const OptionRow> OptionTable();

// Whether a stream gets colour: as --color says, and for "auto" only at a
// terminal and with NO_COLOR unset or empty (`no_color` is its value).
bool ColourWanted(ColorChoice choice, bool terminal, std::string_view no_color);

}  // namespace velmo

#endif  // VELMO_RUN_OPTIONS_H_
