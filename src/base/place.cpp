#include "base/place.h"

#include "base/numbers.h"

namespace velmo {

std::string Place::Text() const {
  if (line == 0) return file;
  CountBuffer number;
  std::string text = "line ";
  text.append(CountText(line, number)).append(" of ").append(file);
  return text;
}

}  // namespace velmo
