// What the page asks of velmo: a run over the settings file and the source
// it holds, as `velmo --listing=... NAME` makes it in a directory of those
// two files, and a mark of the grid turned over in the source.
#ifndef VELMO_WEB_PAGE_RUN_H_
#define VELMO_WEB_PAGE_RUN_H_

#include <cstdint>
#include <string>

namespace velmo {

struct PageRun {
  int status = 0;           // the exit status
  std::string out;          // standard output
  std::string err;          // standard error
  std::string output_name;  // empty when the run wrote no output
  std::string output;
  std::string listing;
};

// `source_name` is the name of a file in the current directory, as the
// page shows it; the settings file is VELMO.INI.
PageRun RunForPage(const std::string& settings, const std::string& source,
                   const std::string& source_name);

// The source with the mark of one grid cell turned over in its annotation:
// `label` where it holds "|", "|" where it holds `label`. The cell is line
// `line`'s in the annotation column of `label` on line `label_line`, one
// where `label` marks a long. False, with `source` unchanged, when the
// lines hold no such marks or the source is UTF-16, whose bytes are not
// the lines'.
bool TurnMark(const std::string& settings, std::string& source,
              std::int64_t line, std::int64_t label_line, char label);

}  // namespace velmo

#endif  // VELMO_WEB_PAGE_RUN_H_
