#include "platform/visibleline.h"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include <string>
#include <vector>

#include "platform/codepage.h"

namespace brevanth {
namespace {

// What a peer may put into its words, and the one line each is shown as;
// a line shown once shows the same the next time.
TEST(VisibleLine, EveryControlIsWrittenVisiblyAndNothingElseChanges) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"Access denied\r\n2021-12-07 08:15 Saved: /srv/out/2112070815.orvik",
       "Access denied\\r\\n2021-12-07 08:15 Saved: /srv/out/2112070815.orvik"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\x1B]0;owned\x07\x1B[31mred\x1B[0m", "\\x1B]0;owned\\x07\\x1B[31mred\\x1B[0m"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7F", "del\\x7F"},
      {"csi\xC2\x9B" "31m", "csi\\u009B31m"},
      {"next\xC2\x85line", "next\\u0085line"},
      {"para\xE2\x80\xA8graph\xE2\x80\xA9", "para\\u2028graph\\u2029"},
      {"\xE2\x80\xAEtxt.exe", "\\u202Etxt.exe"},
      {"\xD8\x9C" "arabic mark", "\\u061Carabic mark"},
      // Format characters that show nothing.
      {"pass\xE2\x80\x8Bword", "pass\\u200Bword"},
      {"\xE2\x80\x8C\xE2\x80\x8D", "\\u200C\\u200D"},
      {"\xE2\x81\xA0\xE2\x81\xA1\xE2\x81\xA2\xE2\x81\xA3\xE2\x81\xA4", "\\u2060\\u2061\\u2062\\u2063\\u2064"},
      {"\xEF\xBB\xBF" "bom", "\\uFEFFbom"},
      {"soft\xC2\xADhyphen", "soft\\u00ADhyphen"},
      {"\xEF\xBF\xB9\xEF\xBF\xBA\xEF\xBF\xBB", "\\uFFF9\\uFFFA\\uFFFB"},
      {"tag\xF3\xA0\x80\x80\xF3\xA0\x81\x81\xF3\xA0\x81\xBF", "tag\\U000E0000\\U000E0041\\U000E007F"},
      // Their neighbours show, and stay.
      {"\xD8\x9B\xE2\x80\x8A\xEF\xBF\xBC", "\xD8\x9B\xE2\x80\x8A\xEF\xBF\xBC"},
      // Code points kept unassigned for characters that show nothing are
      // written visibly as those are.
      {"\xE2\x81\xA5\xF3\xA0\x82\x80", "\\u2065\\U000E0080"},
      {"bad \x9B byte \xFF", "bad \\x9B byte \\xFF"},
      {"cut \xC3", "cut \\xC3"},
      // Nothing to show otherwise.
      {"", ""},
      {"Connection error: Access denied for user 'lab'@'10.0.0.2' (using password: YES)",
       "Connection error: Access denied for user 'lab'@'10.0.0.2' (using password: YES)"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x91\x93", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x91\x93"},
      {"C:\\data\\new\\table", "C:\\data\\new\\table"},
      {"already \\r\\n shown", "already \\r\\n shown"},
  };
  for (const Case& c : cases) {
    const std::string shown = VisibleLine(c.text);
    EXPECT_EQ(shown, c.shown) << c.text;
    EXPECT_TRUE(IsVisibleLine(shown)) << shown;
    EXPECT_EQ(IsVisibleLine(c.text), c.text == c.shown) << c.text;
    EXPECT_EQ(VisibleLine(shown), shown) << "shown twice: " << shown;
  }
}

// The form VisibleLine writes a code point in.
std::string escaped(char32_t cp) {
  return cp <= 0xFFFF ? fmt::format("\\u{:04X}", static_cast<unsigned>(cp))
                      : fmt::format("\\U{:08X}", static_cast<unsigned>(cp));
}

std::string utf8(char32_t cp) {
  std::string out;
  AppendUtf8(out, cp);
  return out;
}

// Every code point that shows nothing is written visibly, whichever block it
// is in: the controls, the format characters (Cf), the separators and the
// default-ignorable code points, assigned or kept for later; what shows
// something passes as it is, however far from ASCII.
TEST(VisibleLine, WhatShowsNothingIsJudgedByItsUnicodeProperties) {
  struct Range {
    char32_t first, last;
  };
  const std::vector<Range> hidden = {
      {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},
      {0x115F, 0x1160}, {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200F}, {0x2028, 0x202E},
      {0x2060, 0x206F}, {0x3164, 0x3164}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0},
      {0xFFF0, 0xFFFB}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
  };
  for (const Range& r : hidden) {
    for (char32_t cp = r.first; cp <= r.last; ++cp) {
      if (cp == '\r' || cp == '\n' || cp == '\t') continue;  // their own short forms
      const std::string text = "a" + utf8(cp) + "b";
      const std::string want = cp < 0x80 ? fmt::format("a\\x{:02X}b", static_cast<unsigned>(cp)) : "a" + escaped(cp) + "b";
      EXPECT_EQ(VisibleLine(text), want) << fmt::format("U+{:04X}", static_cast<unsigned>(cp));
      EXPECT_FALSE(IsVisibleLine(text)) << fmt::format("U+{:04X}", static_cast<unsigned>(cp));
    }
  }
  const std::vector<char32_t> shown = {
      'A',     0x00A0 /* no-break space */, 0x00E9 /* e acute */, 0x0301 /* combining acute */,
      0x0628 /* Arabic beh */, 0x061B /* Arabic semicolon */, 0x1100 /* Hangul choseong */, 0x1800 /* Mongolian */,
      0x1810 /* Mongolian digit */, 0x200A /* hair space */, 0x3000 /* ideographic space */, 0x4E2D /* CJK */,
      0xAC00 /* Hangul syllable */, 0xFE10 /* vertical comma */, 0xFFFC /* object replacement */,
      0x13000 /* hieroglyph */, 0x1D165 /* musical stem */, 0x1F3FB /* skin tone */, 0x1F453 /* glasses */,
      0xE1000 /* past the ignorable block */,
  };
  for (const char32_t cp : shown) {
    const std::string text = "a" + utf8(cp) + "b";
    EXPECT_EQ(VisibleLine(text), text) << fmt::format("U+{:04X}", static_cast<unsigned>(cp));
    EXPECT_TRUE(IsVisibleLine(text)) << fmt::format("U+{:04X}", static_cast<unsigned>(cp));
  }
}

}  // namespace
}  // namespace brevanth
