// Checks that stay in release builds, for the bounds that a caller's
// argument sets: a broken one ends the program at once, with the condition
// on standard error, before memory is written out of bounds. (assert is
// for what the code itself guarantees.)
#ifndef VELMO_BASE_CHECK_H_
#define VELMO_BASE_CHECK_H_

namespace velmo {

[[noreturn]] void CheckFailed(const char* condition, const char* file,
                              int line);

}  // namespace velmo

#define VELMO_CHECK(condition)        \
  ((condition) ? static_cast<void>(0) \
               : ::velmo::CheckFailed(#condition, __FILE__, __LINE__))

#endif  // VELMO_BASE_CHECK_H_
