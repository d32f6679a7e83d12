// Checks that stay in release builds, for the bounds that a caller's
// argument sets: a broken one ends the program at once, with the condition
// on standard error, before memory is written out of bounds.
#ifndef VELMO_BASE_CHECK_H_
#define VELMO_BASE_CHECK_H_

namespace velmo {

[[noreturn]] void CheckFailed(const char* condition, const char* file,
                              int line);

}  // namespace velmo

#define VELMO_CHECK(condition)        \
  ((condition) ? static_cast<void>(0) \
               : ::velmo::CheckFailed(#condition, __FILE__, __LINE__))

// Checks of what the code itself guarantees, the invariants that its
// comments state: on in debug builds and in the ASan and fuzz builds (which
// define VELMO_DCHECKS, though the fuzz build has NDEBUG), compiled out of
// a release build.
#if !defined(NDEBUG) || defined(VELMO_DCHECKS)
#define VELMO_DCHECKS_ON 1
#define VELMO_DCHECK(condition) VELMO_CHECK(condition)
#else
#define VELMO_DCHECKS_ON 0
#define VELMO_DCHECK(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif

#endif  // VELMO_BASE_CHECK_H_
