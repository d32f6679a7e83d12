#include "state/constant_names.h"

#include <cstring>

#include "base/check.h"
#include "base/text.h"

namespace velmo {
namespace {

constexpr std::uint64_t kHashStart = 14695981039346656037ull;
// Each byte with its 0x20 bit set: an ASCII capital as its small letter,
// so that names alike but for case hash alike (some others do too, which
// the comparison of the names tells apart).
constexpr std::uint64_t kFold = 0x2020202020202020ull;

std::uint64_t Load8(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  return word;
}
std::uint64_t Load4(const char* at) {
  std::uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ (word | kFold)) * 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 29);
}

// The name eight bytes at a time, the last eight (or the few of a short
// name) once more, then its bits stirred so that the high bits and the
// low ones both tell names apart.
std::uint64_t FoldedHash(std::string_view name) {
  const char* at = name.data();
  const std::size_t n = name.size();
  std::uint64_t hash = kHashStart ^ n;
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) hash = Mix(hash, Load8(at + i));
    if (n % 8 != 0) hash = Mix(hash, Load8(at + n - 8));
  } else if (n >= 4) {
    hash = Mix(hash, Load4(at) | (Load4(at + n - 4) << 32));
  } else if (n > 0) {
    hash = Mix(hash,
               static_cast<unsigned char>(at[0]) |
                   std::uint64_t{static_cast<unsigned char>(at[n / 2])} << 8 |
                   std::uint64_t{static_cast<unsigned char>(at[n - 1])} << 16);
  }
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ull;
  return hash ^ (hash >> 33);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// High bits of a hash, never all 0, tell names apart; the low bits place
// them.
std::uint32_t Tag(std::uint64_t hash, std::uint32_t index_bits) {
  const std::uint32_t tag =
      (static_cast<std::uint32_t>(hash >> 32) & ~index_bits) | (index_bits + 1);
  // Never 0, so that a filled slot is never taken for an empty one, and
  // clear of the index bits, so that the index survives.
  VELMO_DCHECK(tag != 0 && (tag & index_bits) == 0);
  return tag;
}

}  // namespace

std::uint64_t ConstantNames::Hash(
    std::initializer_list<std::string_view> pieces) {
  if (pieces.size() == 1) return FoldedHash(*pieces.begin());
  std::string name;
  for (std::string_view piece : pieces) name.append(piece);
  return FoldedHash(name);
}

void ConstantNames::Prefetch(std::uint64_t hash) const {
#if defined(__GNUC__) || defined(__clang__)
  if (slots_.empty()) return;
  __builtin_prefetch(
      &slots_[static_cast<std::size_t>(hash) & (slots_.size() - 1)]);
#else
  (void)hash;
#endif
}

std::size_t ConstantNames::Probe(std::uint64_t hash, std::uint32_t tag,
                                 std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = static_cast<std::size_t>(hash) & mask;;
       at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) return at;
    const std::size_t index = slot & kIndexBits;
    VELMO_DCHECK(index < names_.size());
    if ((slot & ~kIndexBits) == tag &&
        EqualIgnoringCase(names_[index].name, name)) {
      return at;
    }
  }
}

void ConstantNames::Grow() {
  if (slots_.empty()) {
    // The room of every name that may be remembered, taken once, so that
    // the names are never moved; it is touched only as it fills.
    names_.reserve(kMostNames);
    hashes_.reserve(kMostNames);
  }
  slots_.assign(slots_.empty() ? kFirstSlots : slots_.size() * 2, 0);
  // A power of two, so that a hash's low bits place it.
  VELMO_DCHECK((slots_.size() & (slots_.size() - 1)) == 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t index = 0; index < names_.size(); ++index) {
    std::size_t at = static_cast<std::size_t>(hashes_[index]) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] =
        Tag(hashes_[index], kIndexBits) | static_cast<std::uint32_t>(index);
  }
}

const EarlierName* ConstantNames::Add(std::string_view name,
                                      std::int64_t line) {
  return Add(name, Hash({name}), line);
}

const EarlierName* ConstantNames::Add(std::string_view name, std::uint64_t hash,
                                      std::int64_t line) {
  if (slots_.empty()) Grow();
  const std::uint32_t tag = Tag(hash, kIndexBits);
  const std::size_t at = Probe(hash, tag, name);
  if (slots_[at] != 0) return &names_[slots_[at] & kIndexBits];
  if (names_.size() >= kMostNames) return nullptr;
  slots_[at] = tag | static_cast<std::uint32_t>(names_.size());
  names_.push_back({std::string(name), line});
  hashes_.push_back(hash);
  if (names_.size() * 3 > slots_.size() && slots_.size() < kMostSlots) Grow();
  return nullptr;
}

}  // namespace velmo
