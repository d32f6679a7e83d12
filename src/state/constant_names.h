// The constant names written so far in one output, without regard to ASCII
// case (as Spin2 compares names), with the source line of each block end
// that wrote one, so that a later name that a compiler takes for the same
// symbol can be told. A Spin2 program has a few thousand symbols at most:
// past kMostNames, new names are no longer remembered, so that the memory
// of a run stays bounded whatever its source. The names are found through
// a small open-addressing table of their hashes, which stays in the
// processor's cache while every constant of a long source is looked up;
// their bytes are kept one after the other in one text.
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
  std::string_view name;  // as it was written
  std::int64_t line = 0;
};

class ConstantNames {
 public:
  static constexpr std::size_t kMostNames = 10000;

  // The earlier name that equals `name` ignoring case, or nothing; then
  // remembers `name` as written at `line` when it is new. What it points
  // to holds until the next Add.
  const EarlierName* Add(std::string_view name, std::int64_t line);
  // The same with the name's Hash, taken before.
  const EarlierName* Add(std::string_view name, std::uint64_t hash,
                         std::int64_t line);

  // The hash of the name that the pieces make one after the other, without
  // regard to ASCII case.
  static std::uint64_t Hash(std::initializer_list<std::string_view> pieces) {
    std::uint64_t hash = kHashStart;
    for (std::string_view piece : pieces) hash = HashOn(hash, piece);
    return hash;
  }
  // The hash of a name that begins with the name whose hash is `hash` and
  // goes on with `piece` (Hash({a, b}) is HashOn(Hash({a}), b)), so that
  // the hash of the part that names share is taken once; HashByte for one
  // byte, for a loop that looks at the bytes for more.
  static std::uint64_t HashOn(std::uint64_t hash, std::string_view piece) {
    for (char c : piece) hash = HashByte(hash, c);
    return hash;
  }
  // FNV-1a over the bytes with bit 5 set: an ASCII letter's two cases are
  // one byte then (and so are a few other pairs, which the names' compare
  // tells apart).
  static std::uint64_t HashByte(std::uint64_t hash, char c) {
    return (hash ^ (static_cast<unsigned char>(c) | 0x20u)) * 1099511628211ull;
  }
  static constexpr std::uint64_t kHashStart = 14695981039346656037ull;

  // Asks the processor to fetch the slot where Add of a name with this
  // hash begins to look, so that a block's names are all on their way
  // before the first is looked up.
  void Prefetch(std::uint64_t hash) const {
#if defined(__GNUC__) || defined(__clang__)
    if (slots_.empty()) return;
    __builtin_prefetch(
        &slots_[static_cast<std::size_t>(hash) & (slots_.size() - 1)]);
#else
    (void)hash;
#endif
  }

 private:
  // Powers of two; the table grows eightfold whenever a third of it fills,
  // up to the room for kMostNames, so that its names are placed again
  // seldom and a short source's table stays small.
  static constexpr std::size_t kFirstSlots = 512;
  static constexpr std::size_t kMostSlots = 32768;
  static constexpr std::size_t kFirstBytes = 65536;
  static_assert(kMostNames * 3 <= kMostSlots);
  // A slot holds high bits of a name's hash and its index in names_; 0
  // marks an empty slot. Four bytes a slot keep the table small in cache.
  static constexpr std::uint32_t kIndexBits = 0x3FFF;
  static_assert(kMostNames <= kIndexBits);
  // The slot where `name` with `tag` is, or the empty one where it belongs.
  std::size_t Probe(std::uint64_t hash, std::uint32_t tag,
                    std::string_view name) const;
  void Grow();

  struct Entry {
    std::size_t at;  // where its bytes begin in bytes_
    std::size_t size;
    std::int64_t line;
    std::uint64_t hash;  // for growing
  };
  std::string_view NameOf(const Entry& entry) const {
    return std::string_view(bytes_).substr(entry.at, entry.size);
  }

  std::vector<std::uint32_t> slots_;
  std::vector<Entry> names_;
  std::string bytes_;  // the names' bytes, one after the other
  EarlierName found_;  // what Add found last
};

}  // namespace velmo

#endif  // VELMO_STATE_CONSTANT_NAMES_H_
