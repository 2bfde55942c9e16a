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

TEST(Codepage, TheFormOfAFileIsDecidedOnce) {
  struct Case {
    const char* what;
    std::string bytes;
    TextForm form;
    std::string text;
  };
  const Case cases[] = {
      {"ascii", "plain", TextForm::Ansi, "plain"},
      {"windows-1252", "d\xE1ta \x80", TextForm::Ansi, "d\xC3\xA1ta \xE2\x82\xAC"},
      {"utf-8 without a mark", "d\xC3\xA1ta", TextForm::Utf8, "d\xC3\xA1ta"},
      {"utf-8 and a stray byte", "d\xC3\xA1ta \xE9", TextForm::Ansi, "d\xC3\x83\xC2\xA1ta \xC3\xA9"},
      {"utf-8 mark", "\xEF\xBB\xBF" "d\xC3\xA1ta", TextForm::Utf8Bom, "d\xC3\xA1ta"},
      {"utf-8 mark and a stray byte", "\xEF\xBB\xBF\xC3\xA1 \xE9", TextForm::Utf8Bom, "\xC3\xA1 \xC3\xA9"},
      {"utf-16le mark", std::string("\xFF\xFE" "a\0\xE9\0", 6), TextForm::Utf16LE, "a\xC3\xA9"},
      {"utf-16be mark", std::string("\xFE\xFF\0a\x04\x1C", 6), TextForm::Utf16BE, "a\xD0\x9C"},
      {"empty", "", TextForm::Ansi, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DetectTextForm(c.bytes), c.form);
    EXPECT_EQ(DecodeText(c.bytes), c.text);
    EXPECT_TRUE(IsValidUtf8(DecodeText(c.bytes)));
    // Written back in its own form, the text reads back the same.
    EXPECT_EQ(DecodeText(EncodeText(c.text, c.form)), c.text);
  }
}

TEST(Codepage, LosslessTextIsWindows1252WhileEveryCharacterFits) {
  struct Case {
    std::string text, bytes;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xC5\xA0", "caf\xE9 \x80 \x8A"},
      {"\xC2\x81", "\x81"},  // an undefined byte's own code point
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xEF\xBB\xBF\xC5\x81\xC3\xB3" "d\xC5\xBA"},
      {"caf\xE9", "caf\xE9"},  // a byte that is not UTF-8 stands for its Windows-1252 character
      {"\xF0\x9F\x98\x80 and \xE9", "\xEF\xBB\xBF\xF0\x9F\x98\x80 and \xC3\xA9"},
      // Every character fits, but the 8-bit bytes would be read as UTF-8
      // ("\xD1\x85", "\xC3\xA9") or as a byte-order mark.
      {"\xC3\x91\xE2\x80\xA6", "\xEF\xBB\xBF\xC3\x91\xE2\x80\xA6"},
      {"\xC3\x83\xC2\xA9", "\xEF\xBB\xBF\xC3\x83\xC2\xA9"},
      {"\xC3\xAF\xC2\xBB\xC2\xBFx", "\xEF\xBB\xBF\xC3\xAF\xC2\xBB\xC2\xBFx"},
      {"\xC3\xBF\xC3\xBE" "ab", "\xEF\xBB\xBF\xC3\xBF\xC3\xBE" "ab"},
      // The same beside a byte that is no UTF-8 reads back as Windows-1252.
      {"\xC3\x83\xC2\xA9 caf\xC3\xA9", "\xC3\xA9 caf\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EncodeTextLossless(c.text), c.bytes);
    EXPECT_EQ(EncodeText(c.text, LosslessForm(c.text)), c.bytes);
    EXPECT_EQ(DecodeText(c.bytes), RepairUtf8(c.text));
  }
}

TEST(Codepage, CharacterCounts) {
  std::string s = "\xC3\xA9t\xC3\xA9";  // "été"
  EXPECT_EQ(Utf8Length(s), 3u);
  EXPECT_EQ(Utf8Left(s, 1), "\xC3\xA9");
  EXPECT_EQ(Utf8Mid(s, 1, 5), "t\xC3\xA9");
}

// Whether a text that is ASCII may be declared to be in an encoding.
TEST(Codepage, AsciiCompatibleEncodings) {
  struct Case {
    std::string name;
    bool compatible;
  } cases[] = {
      {"UTF-8", true},        {"utf-8", true},         {"iso-8859-1", true}, {"ISO-8859-15", true},
      {"windows-1252", true}, {"US-ASCII", true},      {"UTF-16", false},    {"UTF-16LE", false},
      {"UTF-32", false},      {"UTF-7", false},        {"IBM037", false},    {"no-such-encoding", false},
      {"", false},            {"UTF-8//IGNORE", false},
      // "\\" and "~" are written as themselves but read back as other characters.
      {"SHIFT_JIS", false},   {"SJIS", false},         {"MS_KANJI", false},  {"CSSHIFTJIS", false},
      {"EUC-JP", true},       {"CP932", true},
  };
  for (const Case& c : cases) EXPECT_EQ(AsciiCompatibleEncoding(c.name), c.compatible) << c.name;
}

}  // namespace
}  // namespace brevanth
