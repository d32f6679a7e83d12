#include "io/write_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo {
namespace {

TEST(TextRoomTest, KeepsWhatWasWrittenAsItGrows) {
  TextRoom room(4);
  room.Append("ab");
  // More than the room left: it grows, and the bytes before stay.
  char* at = room.Room(10);
  for (char c = '0'; c <= '9'; ++c) *at++ = c;
  room.Keep(at - 3);  // only the first seven kept
  EXPECT_EQ(room.view(), "ab0123456");
  room.CutTo(1);
  room.Append("z");
  EXPECT_EQ(room.view(), "az");
  room.Release(1);  // grown past 1 byte: emptied and its room given back
  EXPECT_EQ(room.size(), 0u);
  room.Append("again");
  EXPECT_EQ(room.view(), "again");
}

TEST(PlacedTextTest, CutsTheTextToWhatWasWritten) {
  std::string text = "x=";
  PlacedText placed(text, 64);
  placed.Put("n").Put(' ').PutNumber(-42).Put(';');
  placed.Finish();
  EXPECT_EQ(text, "x=n -42;");
  char room[32];
  PlacedText in_room(room, sizeof room);
  in_room.PutNumber(1234567).Put('!');
  EXPECT_EQ(std::string(room, in_room.at()), "1234567!");
}

}  // namespace
}  // namespace velmo
