#include "state/constant_names.h"

#include "base/check.h"
#include "base/text.h"

namespace velmo {
namespace {

constexpr std::uint64_t kHashStart = 14695981039346656037ull;

// FNV-1a over the lower-case bytes, from `hash` on.
std::uint64_t FoldedHash(std::uint64_t hash, std::string_view name) {
  for (char c : name) {
    hash ^= static_cast<unsigned char>(LowerAscii(c));
    hash *= 1099511628211ull;
  }
  return hash;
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
  std::uint64_t hash = kHashStart;
  for (std::string_view piece : pieces) hash = FoldedHash(hash, piece);
  return hash;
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
