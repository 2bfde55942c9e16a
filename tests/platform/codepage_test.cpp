#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

TEST(Codepage, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = AnsiToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToAnsi(utf8), all);
}

TEST(Codepage, KnownCharacters) {
  struct Case { std::string ansi, utf8; } cases[] = {
      {"\x80", "\xE2\x82\xAC"},          // euro sign
      {"\xE9", "\xC3\xA9"},              // e acute
      {"\x81", "\xC2\x81"},              // undefined byte kept as its code point
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8);
    EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi);
  }
}

TEST(Codepage, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToAnsi("a\xE2\x98\x83z"), "a?z");  // snowman
  EXPECT_EQ(Utf8ToAnsi("a\xFFz"), "a?z");
}

TEST(Codepage, CharacterCounts) {
  std::string s = "\xC3\xA9t\xC3\xA9";  // "été"
  EXPECT_EQ(Utf8Length(s), 3u);
  EXPECT_EQ(Utf8Left(s, 1), "\xC3\xA9");
  EXPECT_EQ(Utf8Mid(s, 1, 5), "t\xC3\xA9");
}

}  // namespace
}  // namespace brevanth
