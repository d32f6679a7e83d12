#include "state/settings.h"

#include <cmath>
#include <limits>

#include "base/failure.h"
#include "base/numbers.h"
#include "base/text.h"
#include "io/line_reader.h"

namespace velmo {
namespace {

enum class Kind { kText, kInteger, kSwitch, kReal };

struct Key {
  const char* name;
  Kind kind;
  std::string Settings::*text = nullptr;
  int Settings::*integer = nullptr;
  bool Settings::*on = nullptr;
};

constexpr Key TextKey(const char* name, std::string Settings::*member) {
  return {name, Kind::kText, member, nullptr, nullptr};
}
constexpr Key IntegerKey(const char* name, int Settings::*member) {
  return {name, Kind::kInteger, nullptr, member, nullptr};
}
constexpr Key SwitchKey(const char* name, bool Settings::*member) {
  return {name, Kind::kSwitch, nullptr, nullptr, member};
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
    {"bits.column", Kind::kReal},
    IntegerKey("tab.size", &Settings::tab_size),
    SwitchKey("show.underscores", &Settings::show_underscores),
    SwitchKey("show.trailingzeroes", &Settings::show_trailingzeroes),
    SwitchKey("show.bits", &Settings::show_bits),
    SwitchKey("show.statistics", &Settings::show_statistics),
    SwitchKey("show.warnings", &Settings::show_warnings),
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
  const std::string_view value =
      TrimLeft(TrimRight(line.substr(static_cast<std::size_t>(p))));
  for (const Key& k : kKeys) {
    if (key != k.name) continue;
    switch (k.kind) {
      case Kind::kText:
        settings.*k.text = std::string(value);
        break;
      case Kind::kInteger:
        settings.*k.integer = RoundToInteger(NumberValue(value));
        break;
      case Kind::kSwitch:
        // Read as a number like the integers, with the same range.
        settings.*k.on = RoundToInteger(NumberValue(value)) != 0;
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
  LineReader reader(fs.OpenForReading(kSettingsFileName));
  while (!reader.AtEndOfFile()) {
    ++place.line;  // the line about to be read, also if reading it fails
    ApplySettingsLine(reader.ReadTextLine(), settings);
  }
  return settings;
}

}  // namespace velmo
