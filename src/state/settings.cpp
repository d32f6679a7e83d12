#include "state/settings.h"

#include <cmath>
#include <limits>

#include "base/failure.h"
#include "io/line_reader.h"
#include "base/numbers.h"
#include "base/text.h"

namespace velmo {
namespace {

enum class Kind { kText, kInteger, kReal };

struct Key {
  const char* name;
  Kind kind;
  std::string Settings::*text;
  int Settings::*integer;
};

constexpr Key TextKey(const char* name, std::string Settings::*member) {
  return {name, Kind::kText, member, nullptr};
}
constexpr Key IntegerKey(const char* name, int Settings::*member) {
  return {name, Kind::kInteger, nullptr, member};
}

// In the order in which a key is looked up.
const Key kKeys[] = {
    TextKey("input.type", &Settings::input_type),
    TextKey("output.type", &Settings::output_type),
    TextKey("comment.string", &Settings::comment_string),
    TextKey("execf.string", &Settings::execf_string),
    TextKey("skipf.string", &Settings::skipf_string),
    TextKey("name.prefix", &Settings::name_prefix),
    TextKey("name.suffix", &Settings::name_suffix),
    TextKey("value.prefix", &Settings::value_prefix),
    TextKey("value.suffix", &Settings::value_suffix),
    TextKey("zerobits.prefix", &Settings::zerobits_prefix),
    TextKey("zerobits.suffix", &Settings::zerobits_suffix),
    IntegerKey("name.column", &Settings::name_column),
    IntegerKey("equal.column", &Settings::equal_column),
    IntegerKey("value.column", &Settings::value_column),
    {"bits.column", Kind::kReal, nullptr, nullptr},
    IntegerKey("tab.size", &Settings::tab_size),
    IntegerKey("show.underscores", &Settings::show_underscores),
    IntegerKey("show.trailingzeroes", &Settings::show_trailingzeroes),
    IntegerKey("show.bits", &Settings::show_bits),
    IntegerKey("show.statistics", &Settings::show_statistics),
    IntegerKey("show.warnings", &Settings::show_warnings),
};

// A value beyond single precision must not turn into another value.
float SingleValue(double value) {
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    throw RunFailure(kOverflow);
  }
  return static_cast<float>(value);
}

}  // namespace

void ApplySettingsLine(std::string_view line, Settings& settings) {
  const std::int64_t p = Find(line, "=");
  if (p == 0) return;
  const std::string key = LowerAscii(TrimLeft(TrimRight(Prefix(line, p - 1))));
  const std::string_view value = TrimLeft(TrimRight(line.substr(p)));
  for (const Key& k : kKeys) {
    if (key != k.name) continue;
    switch (k.kind) {
      case Kind::kText:
        settings.*k.text = std::string(value);
        break;
      case Kind::kInteger:
        settings.*k.integer = RoundToInteger(NumberValue(value));
        break;
      case Kind::kReal:
        settings.bits_column = SingleValue(NumberValue(value));
        break;
    }
    return;
  }
}

Settings LoadSettings(FileSystem& fs, Place& place) {
  Settings settings;
  place = Place{kSettingsFileName};
  LineReader reader(fs.OpenForReading(kSettingsFileName), kSettingsFileName);
  while (!reader.AtEndOfFile()) {
    const std::string_view line = reader.ReadTextLine();
    ++place.line;
    ApplySettingsLine(line, settings);
  }
  return settings;
}

}  // namespace velmo
