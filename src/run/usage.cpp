/*
 * Builds the help, the version line and the words for shell completion. UsageText sets OptionLines
 * between fixed paragraphs, and CompletionWords walks the same option table, so a new row reaches
 * both. A row with an empty synopsis is left out of both.
 */
#include "run/usage.h"

#include "run/options.h"

#ifndef VELMO_VERSION
#error "VELMO_VERSION is set by the build"
#endif

namespace velmo {
namespace {

// Where an option's help begins, and its later lines.
constexpr std::size_t kHelpColumn = 26;

// Each option of the table with its help, as --help lists them.
std::string OptionLines() {
  std::string lines;
  for (const OptionRow& row : OptionTable()) {
    if (*row.synopsis == '\0') continue;
    std::string line = "  ";
    line.append(row.synopsis);
    // A synopsis of 10 bytes makes 12 with the indent and gets 14 spaces. One of 24 or more gets a
    // single space, since the unsigned difference would be 0 or wrap.
    line.append(line.size() < kHelpColumn ? kHelpColumn - line.size() : 1, ' ');
    for (const char* c = row.help; *c != '\0'; ++c) {
      line.push_back(*c);
      if (*c == '\n') line.append(kHelpColumn, ' ');
    }
    lines.append(line).push_back('\n');
  }
  return lines;
}

}  // namespace

std::string CompletionWords() {
  std::string words;
  for (const OptionRow& row : OptionTable()) {
    if (*row.synopsis == '\0') continue;
    const bool valued = row.form != OptionForm::kSwitch;
    // A kEqualsValue row is offered by its long name alone. A switch named -x and --xx gives "-x
    // --xx ", while a long name that takes a value gives "--xx= ".
    if (*row.short_name != '\0' && row.form != OptionForm::kEqualsValue) {
      words.append(row.short_name).push_back(' ');
    }
    words.append(row.long_name).append(valued ? "= " : " ");
  }
  // The words before it end in a space, so "--" needs no separator.
  return words.append("--");
}

std::string VersionText() {
  return std::string("velmo ") + VELMO_VERSION + "\n";
}

std::string UsageText() {
  // Adjacent literals join before the + applies, and the std::string from OptionLines makes the +
  // a string join.
  return "velmo writes the skip-pattern constants of an annotated Spin2 "
         "source.\n"
         "\n"
         "usage: velmo [OPTION...] [SOURCE...]\n"
         "\n"
         "Reads VELMO.INI in the current directory, then each SOURCE in turn\n"
         "(SOURCE.SPIN2 when the name has no dot; without a name, velmo asks\n"
         "for one), and writes the constants beside the source, to the name "
         "up\n"
         "to its first dot with .VLM (demo.spin2 gives DEMO.VLM). Problems in\n"
         "the annotations go into that file and to standard error.\n"
         "\n"
         "Options may stand before or after the sources; -- ends them, so\n"
         "that a source may begin with - (or write ./-x).\n" +
         OptionLines() +
         "\n"
         "Exit status: 0 done; 1 done, but the output holds errors; 2 "
         "stopped\n"
         "(the output left as it was) or a command line velmo cannot use.\n"
         "With several sources, the highest.\n"
         "\n"
         "See man velmo, and the user guide, for the annotations and the "
         "settings.\n";
}

}  // namespace velmo
