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
    SwitchKey("show.notes", &Settings::show_notes),
};

// A value beyond single precision must not turn into another value.
float SingleValue(double value) {
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    throw RunFailure(kOverflow);
  }
  return static_cast<float>(value);
}

// A line split at its first "=": the key as written and the value.
struct SettingsLine {
  bool has_equals = false;
  std::string_view key;
  std::string_view value;
};

SettingsLine SplitSettingsLine(std::string_view line) {
  const std::int64_t p = Find(line, "=");
  if (p == 0) return {};
  return {true, TrimLeft(TrimRight(Prefix(line, p - 1))),
          TrimLeft(TrimRight(line.substr(static_cast<std::size_t>(p))))};
}

const Key* FindKey(std::string_view written) {
  const std::string key = LowerAscii(written);
  for (const Key& k : kKeys) {
    if (key == k.name) return &k;
  }
  return nullptr;
}

void ApplyValue(const Key& k, std::string_view value, Settings& settings) {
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
}

bool IsKeyByte(char c) {
  const char lower = LowerAscii(c);
  return (lower >= 'a' && lower <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// A key as one writes a setting: one word of letters, digits, ".", "_" and
// "-" that begins with a letter. Anything else left of "=" (blanks inside,
// a comment marker, an empty key) is taken for a comment.
bool LooksLikeKey(std::string_view key) {
  if (key.empty()) return false;
  const char first = LowerAscii(key.front());
  if (first < 'a' || first > 'z') return false;
  for (char c : key) {
    if (!IsKeyByte(c)) return false;
  }
  return true;
}

// One byte inserted, dropped or changed, or two neighbours swapped.
bool OneEditApart(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  if (i == b.size()) return false;  // equal
  if (a.size() < b.size()) return a.substr(i) == b.substr(i + 1);
  if (a.substr(i + 1) == b.substr(i + 1)) return true;
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] &&
         a.substr(i + 2) == b.substr(i + 2);
}

std::string WithoutSeparators(std::string_view key) {
  std::string bare;
  for (char c : key) {
    if (c != '.' && c != '_' && c != '-') bare.push_back(c);
  }
  return bare;
}

// The known key that an unknown one was probably meant to be.
const Key* CloseKey(std::string_view written) {
  const std::string key = LowerAscii(written);
  for (const Key& k : kKeys) {
    if (WithoutSeparators(key) == WithoutSeparators(k.name)) return &k;
  }
  for (const Key& k : kKeys) {
    if (OneEditApart(key, k.name)) return &k;
  }
  return nullptr;
}

// A number value with no digit, or with more than blanks after it.
std::string ValueNote(const Key& k, std::string_view value) {
  if (k.kind == Kind::kText) return {};
  const NumberScan scan = ScanNumber(value);
  if (scan.has_digit && TrimLeft(TrimRight(value.substr(scan.end))).empty()) {
    return {};
  }
  std::string note(k.name);
  note.append(" = ").append(value).append(" reads as ");
  if (k.kind == Kind::kReal) {
    note.append(TrimLeft(RealText(SingleValue(scan.value))));
    return note.append("; write the number alone");
  }
  const int number = RoundToInteger(scan.value);
  CountBuffer buffer;
  note.append(CountText(number, buffer));
  if (k.kind == Kind::kInteger) return note.append("; write the number alone");
  return note.append(number == 0
                         ? ": the switch is off; write 1 to turn it on"
                         : ": the switch is on; write 0 to turn it off");
}

// Notes on the lines of one settings file, as they are read: each line
// goes through the checks of kChecks in turn, until one says that the line
// needs no more.
class SettingsNotes {
 public:
  explicit SettingsNotes(std::vector<SettingsNote>* notes) : notes_(notes) {}

  // `key` is the known key that `line` sets, or null.
  void Check(std::int64_t line_number, const SettingsLine& line,
             const Key* key) {
    if (notes_ == nullptr || !line.has_equals) return;
    for (const CheckStep step : kChecks) {
      if ((this->*step)(line_number, line, key) == kDone) return;
    }
  }

 private:
  enum Verdict { kDone, kGoOn };
  using CheckStep = Verdict (SettingsNotes::*)(std::int64_t,
                                               const SettingsLine&, const Key*);

  // A known key with a tab after it: only spaces are trimmed from a key,
  // so the line reads as a comment and its setting is lost.
  Verdict CheckTabAfterKey(std::int64_t line_number, const SettingsLine& line,
                           const Key*) {
    const std::size_t tab = line.key.find('\t');
    if (tab == std::string_view::npos ||
        line.key.find_first_not_of(" \t", tab) != std::string_view::npos) {
      return kGoOn;
    }
    const Key* meant = FindKey(TrimRight(line.key.substr(0, tab)));
    if (meant == nullptr) return kGoOn;
    Add(line_number, std::string(meant->name) +
                         " is followed by a tab, which no key holds: the line "
                         "sets nothing; write spaces, not a tab, before =");
    return kDone;
  }

  // Text left of "=" that is no key: a comment, passed over.
  Verdict CheckComment(std::int64_t, const SettingsLine& line, const Key*) {
    return LooksLikeKey(line.key) ? kGoOn : kDone;
  }

  Verdict CheckUnknownKey(std::int64_t line_number, const SettingsLine& line,
                          const Key* key) {
    if (key != nullptr) return kGoOn;
    std::string note = "unknown key ";
    note.append(line.key);
    if (const Key* close = CloseKey(line.key)) {
      note.append(" (").append(close->name).append("?)");
    }
    Add(line_number, std::move(note));
    return kDone;
  }

  Verdict CheckSetAgain(std::int64_t line_number, const SettingsLine&,
                        const Key* key) {
    std::int64_t& earlier = last_line_[static_cast<std::size_t>(key - kKeys)];
    if (earlier != 0) {
      CountBuffer buffer;
      Add(line_number, std::string(key->name) +
                           " is set again: this line wins over line " +
                           std::string(CountText(earlier, buffer)));
    }
    earlier = line_number;
    return kGoOn;
  }

  Verdict CheckValue(std::int64_t line_number, const SettingsLine& line,
                     const Key* key) {
    std::string value_note = ValueNote(*key, line.value);
    if (!value_note.empty()) Add(line_number, std::move(value_note));
    return kGoOn;
  }

  // In the order they are tried.
  static constexpr CheckStep kChecks[] = {
      &SettingsNotes::CheckTabAfterKey, &SettingsNotes::CheckComment,
      &SettingsNotes::CheckUnknownKey,  &SettingsNotes::CheckSetAgain,
      &SettingsNotes::CheckValue,
  };

  void Add(std::int64_t line_number, std::string text) {
    notes_->push_back({line_number, std::move(text)});
  }
  std::vector<SettingsNote>* notes_;
  // The line that last set each key, 0 for none.
  std::int64_t last_line_[std::size(kKeys)] = {};
};

// Sets what `line` sets; gives its key, or null when it sets nothing.
const Key* ApplySplitLine(const SettingsLine& line, Settings& settings) {
  const Key* key = line.has_equals ? FindKey(line.key) : nullptr;
  if (key != nullptr) ApplyValue(*key, line.value, settings);
  return key;
}

}  // namespace

void ApplySettingsLine(std::string_view line, Settings& settings) {
  ApplySplitLine(SplitSettingsLine(line), settings);
}

Settings LoadSettings(FileSystem& fs, const std::string& path, Place& place,
                      std::vector<SettingsNote>* notes) {
  Settings settings;
  SettingsNotes checker(notes);
  place = Place{path};
  LineReader reader(fs.OpenForReading(path));
  while (!reader.AtEndOfFile()) {
    ++place.line;  // the line about to be read, also if reading it fails
    const SettingsLine line = SplitSettingsLine(reader.ReadTextLine());
    const Key* key = ApplySplitLine(line, settings);
    if (key != nullptr && key->integer == &Settings::tab_size) {
      settings.tab_size_line = place;
    }
    checker.Check(place.line, line, key);
  }
  return settings;
}

}  // namespace velmo
