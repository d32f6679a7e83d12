#include "run/usage.h"

#ifndef VELMO_VERSION
#error "VELMO_VERSION is set by the build"
#endif

namespace velmo {

std::string VersionText() {
  return std::string("velmo ") + VELMO_VERSION + "\n";
}

std::string UsageText() {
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
         "that a source may begin with - (or write ./-x).\n"
         "  -o FILE, --output=FILE  write the output to FILE, as given (one\n"
         "                          source only); -o - writes standard output\n"
         "  -q, --quiet             no banner, summary or progress, no key "
         "wait\n"
         "  -c FILE, --config=FILE  read FILE instead of VELMO.INI\n"
         "  -l, --listing           also write a listing of every block "
         "beside\n"
         "                          the output (DEMO.VLL): a grid of its "
         "longs\n"
         "                          against its variants, and what each\n"
         "                          constant means for its EXECF or SKIPF\n"
         "  --listing=FILE          write the listing to FILE; --listing=- to\n"
         "                          standard output (and implies -q)\n"
         "  --check                 write nothing; exit 1 when the output is\n"
         "                          missing or out of date, or has errors\n"
         "  --against=LISTING       write nothing; exit 1 when a block's longs\n"
         "                          differ from those in the compiler's\n"
         "                          listing (flexspin -2 -l writes DEMO.lst)\n"
         "  -Werror                 warnings and notes make the status 1 too\n"
         "  --max-messages=N        show at most N messages on standard error\n"
         "                          (100; 0 shows all)\n"
         "  --color=WHEN            colour messages: auto (at a terminal,\n"
         "                          NO_COLOR unset or empty), always or never\n"
         "  -h, --help              show this text\n"
         "  --version               show the version\n"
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
