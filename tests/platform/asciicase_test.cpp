// ASCII case folding: only A-Z and a-z fold, UTF-8 passes untouched.
#include "platform/asciicase.h"

#include <gtest/gtest.h>

#include <string>

namespace brevanth {
namespace {

TEST(AsciiCase, FoldsOnlyAsciiLettersAndKeepsByteLengths) {
  struct Case {
    // The last case holds a zero byte, so its strings need the explicit length 5 or they would end
    // after "b". The literal is split after \xFF because the "b" would otherwise be read as part
    // of the hex number.
    std::string text, lower, upper;
  } cases[] = {
      {"", "", ""},
      {"Labconfig.DATA", "labconfig.data", "LABCONFIG.DATA"},
      {"@[`{", "@[`{", "@[`{"},  // the neighbours of the letter ranges
      {"Größe ÄÖÜ é", "größe ÄÖÜ é", "GRößE ÄÖÜ é"},
      {std::string("A\xFF" "b\0c", 5), std::string("a\xFF" "b\0c", 5), std::string("A\xFF" "B\0C", 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(asciilowercase(c.text), c.lower);
    EXPECT_EQ(asciiuppercase(c.text), c.upper);
    EXPECT_TRUE(asciiequalnocase(c.lower, c.upper));
  }
}

TEST(AsciiCase, ComparesFindsAndMatchesPrefixesWithoutRegardToCase) {
  struct Case {
    std::string a, b;
    // Letters fold to upper case for comparing. "my_Table" against "_t" therefore sets M (0x4D)
    // against _ (0x5F) and sorts before it; folded to lower case, m (0x6D) would sort after.
    int compare;  // sign
    bool startswith;
    size_t found;
  } cases[] = {
      {"Password=x", "PASSWORD", 1, true, 0},
      {"abc", "ABC", 0, true, 0},
      {"ab", "ABC", -1, false, std::string::npos},
      {"my_Table", "_t", -1, false, 2},  // "_" sorts after the upper-case letters
      {"é", "É", 1, false, std::string::npos},  // not an ASCII letter: bytes differ
      {"x", "", 1, true, 0},
      {"", "", 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    const int got = asciicomparenocase(c.a, c.b);
    // Reduces the result to -1, 0 or 1, as only its sign matters.
    EXPECT_EQ((got > 0) - (got < 0), c.compare);
    EXPECT_EQ(asciistartsnocase(c.a, c.b), c.startswith);
    EXPECT_EQ(asciifindnocase(c.a, c.b), c.found);
    EXPECT_EQ(asciicontainsnocase(c.a, c.b), c.found != std::string::npos);
  }
  // Starting at 2 passes over the X at index 1 and finds the x at 3. A start beyond the end of the
  // text finds nothing.
  EXPECT_EQ(asciifindnocase("aXbx", "X", 2), 3u);
  EXPECT_EQ(asciifindnocase("ab", "b", 3), std::string::npos);
}

TEST(AsciiCase, ReplacesEveryOccurrenceWithoutRegardToCase) {
  // An empty needle changes nothing. In "aaa" the first two letters are replaced and the search
  // goes on after them, which leaves "ba".
  struct Case {
    const char *text, *needle, *replacement, *expected;
  } cases[] = {
      {"Use (XX) not (xx)", "(xx)", "65", "Use 65 not 65"},
      {"<xx><XX>", "<xx>", "1", "11"},
      {"none here", "<xx>", "1", "none here"},
      {"aaa", "aa", "b", "ba"},  // left to right, no overlap
      {"abc", "", "x", "abc"},
      {"", "a", "x", ""},
      {"\xc3\xa9<xx>", "<XX>", "\xc3\xa9", "\xc3\xa9\xc3\xa9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(asciireplaceallnocase(c.text, c.needle, c.replacement), c.expected) << c.text;
}

}  // namespace
}  // namespace brevanth
