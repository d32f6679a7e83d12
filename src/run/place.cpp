/*
 * Renders a place as its file, with the line in front unless zero.
 */
#include "run/place.h"

#include "run/numbers.h"
#include "run/text.h"

namespace velmo {

std::string Place::Text() const {
  if (line == 0) return file;
  return "line " + std::string(TrimLeft(IntText(line))) + " of " + file;
}

}  // namespace velmo
