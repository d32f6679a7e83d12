#include "state/constant_names.h"

#include <algorithm>

#include "base/check.h"
#include "base/text.h"

namespace velmo {
namespace {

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

[[gnu::always_inline]] inline std::size_t ConstantNames::Probe(
    std::uint64_t hash, std::uint32_t tag, std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = static_cast<std::size_t>(hash) & mask;;
       at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) return at;
    const std::size_t index = slot & kIndexBits;
    VELMO_DCHECK(index < names_.size());
    if ((slot & ~kIndexBits) == tag &&
        EqualsIgnoringCase(NameOf(names_[index]), name)) {
      return at;
    }
  }
}

void ConstantNames::Grow() {
  if (slots_.empty()) {
    // Room that is only reserved costs no pass over it, and no memory
    // until it is used; the names never move.
    names_.reserve(kMostNames);
    bytes_.reserve(kFirstBytes);
  }
  slots_.assign(
      std::min(slots_.empty() ? kFirstSlots : slots_.size() * 8, kMostSlots),
      0);
  // A power of two, so that a hash's low bits place it.
  VELMO_DCHECK((slots_.size() & (slots_.size() - 1)) == 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t index = 0; index < names_.size(); ++index) {
    const std::uint64_t hash = names_[index].hash;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = Tag(hash, kIndexBits) | static_cast<std::uint32_t>(index);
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
  if (slots_[at] != 0) {
    const Entry& entry = names_[slots_[at] & kIndexBits];
    found_ = {NameOf(entry), entry.line};
    return &found_;
  }
  if (names_.size() >= kMostNames) return nullptr;
  slots_[at] = tag | static_cast<std::uint32_t>(names_.size());
  names_.push_back({bytes_.size(), name.size(), line, hash});
  bytes_.append(name);
  if (names_.size() * 3 > slots_.size() && slots_.size() < kMostSlots) Grow();
  return nullptr;
}

}  // namespace velmo
