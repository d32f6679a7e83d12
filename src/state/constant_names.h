// The constant names written so far in one output, without regard to ASCII
// case (as Spin2 compares names), with the source line of each block end
// that wrote one, so that a later name that a compiler takes for the same
// symbol can be told. A Spin2 program has a few thousand symbols at most:
// past kMostNames, new names are no longer remembered, so that the memory
// of a run stays bounded whatever its source. The names are found through
// a small open-addressing table of their hashes, which stays in the
// processor's cache while every constant of a long source is looked up.
#ifndef VELMO_STATE_CONSTANT_NAMES_H_
#define VELMO_STATE_CONSTANT_NAMES_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct EarlierName {
  std::string name;  // as it was written
  std::int64_t line = 0;
};

class ConstantNames {
 public:
  static constexpr std::size_t kMostNames = 10000;

  // The earlier name that equals `name` ignoring case, or nothing; then
  // remembers `name` as written at `line` when it is new.
  const EarlierName* Add(std::string_view name, std::int64_t line);
  // The same with the name's Hash, taken before.
  const EarlierName* Add(std::string_view name, std::uint64_t hash,
                         std::int64_t line);

  // The hash of the name that the pieces make one after the other, without
  // regard to ASCII case.
  static std::uint64_t Hash(std::initializer_list<std::string_view> pieces);
  // Asks the processor to fetch the slot where Add of a name with this
  // hash begins to look, so that a block's names are all on their way
  // before the first is looked up.
  void Prefetch(std::uint64_t hash) const;

 private:
  // Powers of two; the table doubles whenever a third of it fills, up to
  // the room for kMostNames.
  static constexpr std::size_t kFirstSlots = 64;
  static constexpr std::size_t kMostSlots = 32768;
  static_assert(kMostNames * 3 <= kMostSlots);
  // A slot holds high bits of a name's hash and its index in names_; 0
  // marks an empty slot. Four bytes a slot keep the table small in cache.
  static constexpr std::uint32_t kIndexBits = 0x3FFF;
  static_assert(kMostNames <= kIndexBits);
  // The slot where `name` with `tag` is, or the empty one where it belongs.
  std::size_t Probe(std::uint64_t hash, std::uint32_t tag,
                    std::string_view name) const;
  void Grow();

  std::vector<std::uint32_t> slots_;
  std::vector<std::uint64_t> hashes_;  // of names_, for growing
  std::vector<EarlierName> names_;
};

}  // namespace velmo

#endif  // VELMO_STATE_CONSTANT_NAMES_H_
