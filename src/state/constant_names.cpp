#include "state/constant_names.h"

#include "base/text.h"

namespace velmo {
namespace {

// FNV-1a over the lower-case bytes.
std::uint64_t FoldedHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;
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

}  // namespace

const EarlierName* ConstantNames::Add(std::string_view name,
                                      std::int64_t line) {
  if (slots_.empty()) {
    slots_.resize(kSlots);
    // All the room at once: a long source then needs no more memory than a
    // short one, and no copy while the names grow.
    names_.reserve(kMostNames);
  }
  const std::uint64_t hash = FoldedHash(name);
  // The high bits, never all 0, tell names apart; the low bits place them.
  const std::uint64_t tag = (hash & ~kIndexBits) | (kIndexBits + 1);
  std::size_t at = static_cast<std::size_t>(hash) & (kSlots - 1);
  for (;; at = (at + 1) & (kSlots - 1)) {
    const std::uint64_t slot = slots_[at];
    if (slot == 0) break;
    const std::size_t index = static_cast<std::size_t>(slot & kIndexBits);
    if ((slot & ~kIndexBits) == tag &&
        EqualIgnoringCase(names_[index].name, name)) {
      return &names_[index];
    }
  }
  if (names_.size() < kMostNames) {
    slots_[at] = tag | names_.size();
    names_.push_back({std::string(name), line});
  }
  return nullptr;
}

}  // namespace velmo
