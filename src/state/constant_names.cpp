#include "state/constant_names.h"

#include "base/text.h"

namespace velmo {

const EarlierName* ConstantNames::Add(std::string_view name,
                                      std::int64_t line) {
  std::string key = LowerAscii(name);
  const auto found = names_.find(key);
  if (found != names_.end()) return &found->second;
  if (names_.size() < kMostNames) {
    names_.emplace(std::move(key), EarlierName{std::string(name), line});
  }
  return nullptr;
}

}  // namespace velmo
