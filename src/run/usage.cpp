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
         "usage: velmo [-l | --listing[=FILE]] [SOURCE]\n"
         "       velmo --help | -h | --version\n"
         "\n"
         "Reads VELMO.INI in the current directory, then SOURCE (SOURCE.SPIN2\n"
         "when the name has no dot; without a name, velmo asks for one), and\n"
         "writes the constants beside the source, to the name up to its first\n"
         "dot with .VLM (DEMO.SPIN2 gives DEMO.VLM). Problems in the\n"
         "annotations go into that file and to standard error.\n"
         "\n"
         "Options:\n"
         "  -l, --listing     also write a listing of every block beside "
         "the output\n"
         "                    (DEMO.LST): a grid of its longs against its "
         "variants,\n"
         "                    and what each constant means for its EXECF "
         "or SKIPF\n"
         "  --listing=FILE    write the listing to FILE; --listing=- to "
         "standard\n"
         "                    output, with the names and counts kept off "
         "it\n"
         "\n"
         "Exit status: 0 done; 1 done, but the output holds errors; 2 "
         "stopped,\n"
         "the output left as it was.\n"
         "\n"
         "See man velmo, and the user guide, for the annotations and the "
         "settings.\n";
}

std::optional<std::string> InformationAskedFor(
    const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  const std::string& first = arguments.front();
  if (first == "--help" || first == "-h") return UsageText();
  if (first == "--version") return VersionText();
  return std::nullopt;
}

}  // namespace velmo
