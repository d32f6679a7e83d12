#include "state/block_state.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

constexpr const char* kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

TEST(BlockStateTest, EveryLabelFindsItsName) {
  BlockState block;
  for (const char* c = kLetters; *c != '\0'; ++c) {
    block.AddLabel(*c, std::string("P") + *c);
  }
  EXPECT_EQ(block.LabelIndex('a'), 1u);
  EXPECT_EQ(block.LabelIndex('9'), 62u);
  EXPECT_EQ(block.pattern_names[62], "P9");
  EXPECT_EQ(block.LabelIndex('|'), 0u);
}

// The tables hold 62 labels; a caller that passes them is stopped in every
// build, before it writes past their end.
TEST(BlockStateDeathTest, LabelPastTheTables) {
  BlockState block;
  for (const char* c = kLetters; *c != '\0'; ++c) block.AddLabel(*c, "P");
  EXPECT_DEATH(block.AddLabel('_', "P"), "check failed");
}

TEST(BlockStateDeathTest, LabelTwice) {
  BlockState block;
  block.AddLabel('a', "P");
  EXPECT_DEATH(block.AddLabel('a', "Q"), "check failed");
}

}  // namespace
}  // namespace velmo
