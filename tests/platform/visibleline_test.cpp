#include "platform/visibleline.h"

#include <gtest/gtest.h>

#include <string>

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
      {"\xD8\x9B\xE2\x80\x8A\xE2\x81\xA5\xEF\xBF\xBC\xF3\xA0\x82\x80",
       "\xD8\x9B\xE2\x80\x8A\xE2\x81\xA5\xEF\xBF\xBC\xF3\xA0\x82\x80"},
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

}  // namespace
}  // namespace brevanth
