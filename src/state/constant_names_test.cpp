#include "state/constant_names.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo {
namespace {

TEST(ConstantNamesTest, EarlierNamesIgnoringCase) {
  ConstantNames names;
  EXPECT_EQ(names.Add("Path_", 4), nullptr);
  EXPECT_EQ(names.Add("Other_", 4), nullptr);
  const EarlierName* earlier = names.Add("PATH_", 9);
  ASSERT_NE(earlier, nullptr);
  EXPECT_EQ(earlier->name, "Path_");
  EXPECT_EQ(earlier->line, 4);
  // The first stays the one named.
  EXPECT_EQ(names.Add("path_", 12)->line, 4);
  // Bytes beyond ASCII are compared as they are.
  EXPECT_EQ(names.Add("\xc9_", 1), nullptr);
  EXPECT_EQ(names.Add("\xe9_", 1), nullptr);
}

// A slot holds a tag from the hash's high bits and the name's index: a
// tag of 0 would make the slot look empty, and one that spills into the
// index bits would name another entry. Hashes whose high bits are all 0 or
// all 1, with equal low bits, so that they share their slots.
TEST(ConstantNamesTest, TagsNeverHideOrMixUpAName) {
  const std::uint64_t low = 5;
  const std::uint64_t zeros = low;
  const std::uint64_t ones = 0xFFFFFFFF00000000ull | low;
  ConstantNames names;
  EXPECT_EQ(names.Add("first_", zeros, 1), nullptr);
  constexpr int kNames = 1400;  // enough for the table to grow
  for (int i = 0; i < kNames; ++i) {
    const std::string name = "n" + std::to_string(i);
    EXPECT_EQ(names.Add(name, i % 2 == 0 ? ones : zeros, 10 + i), nullptr);
  }
  const EarlierName* first = names.Add("FIRST_", zeros, 99);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "first_");
  for (int i = 0; i < kNames; ++i) {
    const std::string name = "N" + std::to_string(i);
    const EarlierName* earlier = names.Add(name, i % 2 == 0 ? ones : zeros, 0);
    ASSERT_NE(earlier, nullptr) << name;
    EXPECT_EQ(earlier->line, 10 + i) << name;
  }
}

// The hash takes a name eight bytes at a time: at every length, a name and
// the same in capitals are found for each other, and the names that the
// folding of case makes hash alike ("@" and "`", a space at the end) are
// still told apart.
TEST(ConstantNamesTest, EveryLengthIgnoringCase) {
  ConstantNames names;
  for (std::size_t length = 1; length <= 24; ++length) {
    std::string name;
    for (std::size_t i = 0; i < length; ++i) {
      name.push_back(static_cast<char>('a' + (i * 7 + length) % 26));
    }
    std::string capitals = name;
    for (char& c : capitals) c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(ConstantNames::Hash({name}), ConstantNames::Hash({capitals}));
    EXPECT_EQ(names.Add(name, static_cast<std::int64_t>(length)), nullptr);
    const EarlierName* earlier = names.Add(capitals, 0);
    ASSERT_NE(earlier, nullptr) << length;
    EXPECT_EQ(earlier->line, static_cast<std::int64_t>(length));
    EXPECT_EQ(names.Add(name + "@", 1), nullptr) << length;
    EXPECT_EQ(names.Add(name + "`", 1), nullptr) << length;
    EXPECT_EQ(names.Add(name + " ", 1), nullptr) << length;
  }
}

TEST(ConstantNamesTest, HashOfPiecesIsTheHashOfTheName) {
  EXPECT_EQ(ConstantNames::Hash({"", "Pa", "th_"}),
            ConstantNames::Hash({"PATH_"}));
  EXPECT_NE(ConstantNames::Hash({"Path_"}), ConstantNames::Hash({"Path_0"}));
  ConstantNames names;
  names.Prefetch(ConstantNames::Hash({"Path_"}));  // before the table exists
  EXPECT_EQ(names.Add("Path_", ConstantNames::Hash({"Path", "_"}), 4), nullptr);
  ASSERT_NE(names.Add("path_", 9), nullptr);
  EXPECT_EQ(names.Add("path_", 9)->line, 4);
}

TEST(ConstantNamesTest, RemembersABoundedNumber) {
  ConstantNames names;
  for (std::size_t i = 0; i < ConstantNames::kMostNames; ++i) {
    names.Add("n" + std::to_string(i), 1);
  }
  EXPECT_EQ(names.Add("beyond", 2), nullptr);
  EXPECT_EQ(names.Add("beyond", 3), nullptr) << "not remembered";
  EXPECT_NE(names.Add("N0", 3), nullptr) << "the remembered stay";
}

}  // namespace
}  // namespace velmo
