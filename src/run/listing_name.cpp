/*
 * Builds the listing's name by cutting the type off the output's name and adding a new one in
 * matching case. The type goes first, since the capitals of ".VLM" would otherwise make "foo.VLM"
 * count as upper case.
 */
#include "run/listing_name.h"

#include "base/text.h"
#include "io/file_names.h"

namespace velmo {
namespace {

bool HasLowerCaseOnly(std::string_view name) {
  bool lower = false;
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z') return false;
    if (c >= 'a' && c <= 'z') lower = true;
  }
  // A name without letters, such as "123", gives false and so gets ".VLL".
  return lower;
}

}  // namespace

std::string ListingFileName(const std::string& output_name,
                            const std::string& output_type) {
  std::string_view stem = output_name;
  if (!output_type.empty() && stem.ends_with(output_type)) {
    stem.remove_suffix(output_type.size());
  }
  const bool lower = HasLowerCaseOnly(stem.substr(FileNameStart(stem)));
  return Concat(stem, lower ? ".vll" : ".VLL");
}

}  // namespace velmo
