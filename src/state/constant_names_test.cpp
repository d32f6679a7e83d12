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
