/*
 * Exercises settings parsing at two levels: single lines applied to a fresh Settings, and a whole
 * file read through LoadSettings from a MemoryFileSystem. The line tests compare fields with the
 * defaults or with the value a line should give. The file tests also pass in a Place, which
 * LoadSettings keeps at the line being read, so that a failure can be located after the exception
 * has left the loader.
 */
#include "state/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"
#include "base/text.h"
#include "support/memory_platform.h"

namespace velmo {
namespace {

// Starts from the defaults on every call and applies the lines in order, so no expectation depends
// on an earlier one.
Settings Apply(std::initializer_list<const char*> lines) {
  Settings settings;
  for (const char* line : lines) ApplySettingsLine(line, settings);
  return settings;
}

TEST(SettingsTest, Defaults) {
  const Settings s;
  EXPECT_EQ(s.input_type, ".SPIN2");
  EXPECT_EQ(s.output_type, ".VLM");
  EXPECT_EQ(s.comment_string, "'");
  EXPECT_EQ(s.execf_string, "''");
  EXPECT_EQ(s.skipf_string, "'''");
  EXPECT_EQ(s.name_prefix, "");
  EXPECT_EQ(s.name_suffix, "_");
  EXPECT_EQ(s.value_prefix, "%");
  EXPECT_EQ(s.value_suffix, "");
  EXPECT_EQ(s.zerobits_prefix, "");
  EXPECT_EQ(s.zerobits_suffix, "_0");
  EXPECT_EQ(s.name_column, 1);
  EXPECT_EQ(s.equal_column, 17);
  EXPECT_EQ(s.value_column, 25);
  EXPECT_EQ(s.bits_column, 73.0f);
  EXPECT_EQ(s.tab_size, 8);
  EXPECT_TRUE(s.show_underscores);
  EXPECT_TRUE(s.show_trailingzeroes);
  EXPECT_FALSE(s.show_bits);
  EXPECT_TRUE(s.show_statistics);
  EXPECT_TRUE(s.show_warnings);
}

TEST(SettingsTest, LinesAndTheirEffect) {
  EXPECT_EQ(Apply({"Name.Column = 5"}).name_column, 5);
  EXPECT_EQ(Apply({"value.prefix ="}).value_prefix, "");
  // Halves round to the even neighbour: 16.5 gives 16 here, while 17.5 gives 18 below.
  EXPECT_EQ(Apply({"equal.column = 16.5"}).equal_column, 16);
  EXPECT_EQ(Apply({"equal.column = 17.5"}).equal_column, 18);
  EXPECT_FALSE(Apply({"show.bits = yes"}).show_bits);
  EXPECT_TRUE(Apply({"show.bits = -1"}).show_bits);  // any number but 0
  EXPECT_EQ(Apply({"comment.string = //"}).comment_string, "//");
  // Only the first "=" splits the line; later ones belong to the value.
  EXPECT_EQ(Apply({"input.type = .SPIN2 = x"}).input_type, ".SPIN2 = x");
  EXPECT_FALSE(Apply({"SHOW.WARNINGS=0"}).show_warnings);
  EXPECT_EQ(Apply({"tab.size = &H10"}).tab_size, 16);
  EXPECT_EQ(Apply({"bits.column = 72.5"}).bits_column, 72.5f);
  // Spaces around the name and the value are dropped, but tabs are kept as part of the value.
  EXPECT_EQ(Apply({"  name.suffix   =  \tx\t  "}).name_suffix, "\tx\t");
  EXPECT_EQ(Apply({"name.suffix = a", "name.suffix = b"}).name_suffix, "b");
  EXPECT_EQ(Apply({"value.suffix = MiXed"}).value_suffix, "MiXed");
}

TEST(SettingsTest, LinesThatChangeNothing) {
  const Settings defaults;
  // The tab before "=" counts as part of the name, so that line names no setting, just as the
  // space inside "show .bits" spoils that one.
  for (const char* line :
       {"colour = red", "no equals sign here", "= 5", "tab.size\t= 3", "",
        "name.column", "show .bits = 1"}) {
    const Settings s = Apply({line});
    EXPECT_EQ(s.tab_size, defaults.tab_size) << line;
    EXPECT_EQ(s.name_column, defaults.name_column) << line;
    EXPECT_EQ(s.show_bits, defaults.show_bits) << line;
  }
}

TEST(SettingsTest, LoadSettingsReadsTheFile) {
  MemoryFileSystem fs;
  fs.files["VELMO.INI"] = "show.bits = 1\r\nname.suffix = X\n";
  Place place;
  const Settings s = LoadSettings(fs, "VELMO.INI", place);
  EXPECT_TRUE(s.show_bits);
  EXPECT_EQ(s.name_suffix, "X");
}

TEST(SettingsTest, LoadSettingsFailures) {
  struct Case {
    std::string file;
    const char* message;
    std::int64_t line;
  } cases[] = {
      {"a\r\n" + std::string(kTextLimit + 1, 'x'), "Illegal function call", 2},
      {"\r\ntab.size = 40000\r\n", "Overflow", 2},
      {"tab.size = 8.5%", "Type mismatch", 1},
      {"a\r\nb\r\nbits.column = 1E39", "Overflow", 3},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.files["VELMO.INI"] = c.file;
    Place place;
    try {
      LoadSettings(fs, "VELMO.INI", place);
      // The checks stand in the catch block, so without this a load that succeeds would pass
      // unnoticed.
      ADD_FAILURE() << c.file;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.message(), c.message);
      EXPECT_EQ(place.Text(),
                "line " + std::to_string(c.line) + " of VELMO.INI");
    }
  }
  // With no file there is no line to point to, so the failure itself carries the file's name.
  MemoryFileSystem empty;
  Place place;
  try {
    LoadSettings(empty, "VELMO.INI", place);
    ADD_FAILURE();
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "File not found");
    EXPECT_EQ(failure.place(), "VELMO.INI");
  }
}

}  // namespace
}  // namespace velmo
