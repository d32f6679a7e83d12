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
         "usage: velmo [--max-messages=N] [SOURCE...]\n"
         "       velmo --help | -h | --version\n"
         "\n"
         "Reads VELMO.INI in the current directory, then each SOURCE in turn\n"
         "(SOURCE.SPIN2 when the name has no dot; without a name, velmo asks\n"
         "for one), and writes the constants beside the source, to the name "
         "up\n"
         "to its first dot with .VLM (demo.spin2 gives DEMO.VLM). Problems in\n"
         "the annotations go into that file and to standard error.\n"
         "\n"
         "  --max-messages=N  show at most N messages on standard error\n"
         "                    (100; 0 shows all)\n"
         "\n"
         "Exit status: 0 done; 1 done, but the output holds errors; 2 "
         "stopped,\n"
         "the output left as it was. With several sources, the highest.\n"
         "\n"
         "See man velmo, and the user guide, for the annotations and the "
         "settings.\n";
}

}  // namespace velmo
