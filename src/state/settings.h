// The twenty-two settings of a run, their defaults, and the reading of the
// settings file VELMO.INI: lines of "key = value", keys matched without
// regard to case, the last line of a key winning, anything else passed over.
// Lines that may not do what they look like get a note.
#ifndef VELMO_STATE_SETTINGS_H_
#define VELMO_STATE_SETTINGS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/place.h"
#include "io/platform.h"

namespace velmo {

inline constexpr const char* kSettingsFileName = "VELMO.INI";

struct Settings {
  std::string input_type = ".SPIN2";
  std::string output_type = ".VLM";
  std::string comment_string = "'";
  std::string execf_string = "''";
  std::string skipf_string = "'''";
  std::string name_prefix = "";
  std::string name_suffix = "_";
  std::string value_prefix = "%";
  std::string value_suffix = "";
  std::string zerobits_prefix = "";
  std::string zerobits_suffix = "_0";
  int name_column = 1;
  int equal_column = 17;
  int value_column = 25;
  // Single precision, as the settings file has always been read: a value
  // such as 72.5 is kept and rounded, ties to even, only where it is used.
  float bits_column = 73.0f;
  int tab_size = 8;
  // Switches: a value that reads as 0 is off, any other value on.
  bool show_underscores = true;
  bool show_trailingzeroes = true;
  bool show_bits = false;
  bool show_statistics = true;
  bool show_warnings = true;
  // Notes on standard error: advice that never changes the output.
  bool show_notes = true;
  // The settings line that set tab.size last, for the cause of a value
  // that fails only when a constant is laid out; line 0 when none did.
  Place tab_size_line;
};

// Advice about a line of the settings file.
struct SettingsNote {
  std::int64_t line;
  std::string text;
};

// Applies one line of the settings file to `settings`.
void ApplySettingsLine(std::string_view line, Settings& settings);

// The defaults, changed by the lines of the settings file `path`.
// `place` names the line being read, for the failure report. The notes on
// its lines are added to `notes`, whatever show.notes says.
Settings LoadSettings(FileSystem& fs, const std::string& path, Place& place,
                      std::vector<SettingsNote>* notes = nullptr);

}  // namespace velmo

#endif  // VELMO_STATE_SETTINGS_H_
