// Where the run is working: a file and, when a line of it is concerned, the
// line's number. A failure without a place of its own is reported here.
#ifndef VELMO_BASE_PLACE_H_
#define VELMO_BASE_PLACE_H_

#include <cstdint>
#include <string>

namespace velmo {

struct Place {
  std::string file;
  std::int64_t line = 0;  // 0: the file as a whole

  // "line N of NAME", or the file name alone.
  std::string Text() const;
};

}  // namespace velmo

#endif  // VELMO_BASE_PLACE_H_
