// Where the run is working: a file and, when a line of it is concerned, the
// line's number. A failure without a place of its own is reported here.
#ifndef VELMO_BASE_PLACE_H_
#define VELMO_BASE_PLACE_H_

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace velmo {

struct Place {
  std::string file;
  std::int64_t line = 0;  // 0: the file as a whole

  // "line N of NAME", or the file name alone.
  std::string Text() const;
};

// Puts `now` in `place` for the life of the scope, and what was there back
// when the scope ends normally. A failure that leaves the scope leaves the
// place as it is, so that the report names where the run stopped.
class ScopedPlace {
 public:
  ScopedPlace(Place& place, Place now)
      : place_(place),
        saved_(std::exchange(place, std::move(now))),
        exceptions_at_start_(std::uncaught_exceptions()) {}
  ~ScopedPlace() {
    if (std::uncaught_exceptions() == exceptions_at_start_)
      place_ = std::move(saved_);
  }
  ScopedPlace(const ScopedPlace&) = delete;
  ScopedPlace& operator=(const ScopedPlace&) = delete;

 private:
  Place& place_;
  Place saved_;
  int exceptions_at_start_;
};

}  // namespace velmo

#endif  // VELMO_BASE_PLACE_H_
