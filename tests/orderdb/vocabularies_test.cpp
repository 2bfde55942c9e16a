/*
 * Checks the lookups between codes and their texts, and the arithmetic that restates a lens height
 * from another reference. Most tests run a small table of inputs and expected answers through one
 * or two functions. Unknown input usually gives an empty text or -1, and the exceptions are pinned
 * as well. The extra frame lists are the one setting shared between calls, so the test that uses
 * them clears them at its start and end.
 */
#include "orderdb/vocabularies.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

TEST(Vocabularies, HeightReferenceTexts) {
  struct Case {
    const char* text;
    int code;
  };
  const Case cases[] = {{"On HCL", 0},    {"Above HCL", 1}, {"Below HCL", 2}, {"Above RIM", 3},
                        {"Below TOP", 4}, {"Above SEG", 9}, {"on hcl", -1},   {"ABOVE SEG", -1},
                        {"", -1}};
  // Texts must match in case, and the two directions differ: "Above SEG" gives 9, but 9 gives no
  // text back.
  for (const Case& c : cases) EXPECT_EQ(strtoheightref(c.text), c.code) << c.text;
  EXPECT_EQ(heightreftostr(3), "Above RIM");
  EXPECT_EQ(heightreftostr(9), "");
  EXPECT_EQ(heightreftostr(5), "");
}

TEST(Vocabularies, HeightConversions) {
  struct Case {
    int reference, height, depth, aboverim, abovehcl;
  };
  // Half the depth is truncated before use, so one result cannot be derived from the other. Below
  // the top by 12 in a depth of 31 is 31 - 12 = 19 above the rim, but 15 - 12 = 3 above the centre
  // line, not 4.
  const Case cases[] = {
      {HtAboveRim, 0, 31, 15, -15},  // no height above the rim counts as on the centre line
      {HtAboveRim, 20, 31, 20, 5},   {HtOnHCL, 7, 31, 15, 7},     {HtAboveHCL, 4, 30, 19, 4},
      {HtBelowHCL, 4, 30, 11, -4},   {HtBelowTop, 12, 31, 19, 3}, {HtAboveSeg, 18, 31, 18, 18},
      {HtOnHCL, 0, -31, -15, 0},  // depth div 2 truncates toward zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calcheightaboverim(c.reference, c.height, c.depth), c.aboverim)
        << c.reference << " " << c.height;
    EXPECT_EQ(calcheightabovehcl(c.reference, c.height, c.depth), c.abovehcl)
        << c.reference << " " << c.height;
  }
}

TEST(Vocabularies, SmallTables) {
  EXPECT_EQ(ordertypetostr(21), "Supply lenses and frame");
  EXPECT_EQ(ordertypetostr(2), "");
  EXPECT_EQ(lenstypetostr(1), "Single Vision");
  EXPECT_EQ(lenstypetostr(5), "Degressive");
  EXPECT_EQ(lenstypetostr(0), "N/K");
  EXPECT_EQ(shapesourcetostr(5), "A/B/ED");
  EXPECT_EQ(shapesourcetostr(6), "");
  EXPECT_EQ(beveltypetostr(2), "Front %");
  EXPECT_EQ(processtypetostr(2), "Surface the lens for best form");
  EXPECT_EQ(processtypetostr(-1), "");
  // Of 0 to 6, only 1 (single vision) and 5 (degressive) need no addition; the character form
  // takes the digit '5', not the number.
  for (int t = 0; t <= 6; ++t) EXPECT_EQ(lenstypeneedsnoadd(t), t == 1 || t == 5) << t;
  EXPECT_TRUE(lenstypecharneedsnoadd('5'));
  EXPECT_FALSE(lenstypecharneedsnoadd('4'));
}

TEST(Vocabularies, FrameTypesWithAndWithoutExtraLists) {
  setextraframelists(nullptr, nullptr);
  EXPECT_EQ(frametypetocode(100), "100");
  EXPECT_EQ(frametypetocode(99), "99");
  EXPECT_EQ(frametypetocode(-1), "-1");
  EXPECT_EQ(frametypetocode(8), "AT");
  EXPECT_EQ(frametypetostr(100), "");
  EXPECT_EQ(frametypetostr(4), "Thick Supra");
  EXPECT_EQ(strtoframetype("metal"), 1);
  EXPECT_EQ(strtoframetype("Wood"), -1);
  EXPECT_EQ(codetoframetype("MT"), 1);
  EXPECT_EQ(codetoframetype("mt"), -1);

  StringList codes{"WD", "HN", "ST"};
  StringList descrips{"Wood", "Horn", "Stone"};
  // Types from 100 index these lists, so 100 is "WD" and 103 is past the end and gives an empty
  // code. Both lists are locals passed by address, and the closing call withdraws them while they
  // still exist.
  setextraframelists(&codes, &descrips);
  EXPECT_EQ(frametypetocode(100), "WD");
  EXPECT_EQ(frametypetocode(103), "");
  EXPECT_EQ(frametypetostr(102), "Stone");
  EXPECT_EQ(frametypetostr(105), "");
  EXPECT_EQ(strtoframetype("horn"), 101);
  EXPECT_EQ(codetoframetype("WD"), -1);  // extra codes are not searched
  setextraframelists(nullptr, nullptr);
}

TEST(Vocabularies, OwnFrameCodes) {
  struct Case {
    const char* code;
    bool ok;
    int type;
  };
  const Case cases[] = {{"  ownTSUPRA ", true, 4}, {"OWNmt", true, 1},  {"OWNPS", true, 6},
                        {"OWNWOOD", false, -1},    {"METAL", false, -1}, {"OWN", false, -1},
                        {"", false, -1}};
  for (const Case& c : cases) {
    // Starting from 77 proves that a refused code sets the type to -1 rather than leaving it
    // alone.
    int type = 77;
    EXPECT_EQ(decodeownframecode(c.code, type), c.ok) << c.code;
    EXPECT_EQ(type, c.type) << c.code;
  }
}

TEST(Vocabularies, BevelCodes) {
  // 3 and 5 change places, text that is no number is treated like "0", and the unlisted number 9
  // gives "0".
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"0", "7"}, {"1", "1"}, {"2", "2"}, {"3", "5"},
      {"4", "4"}, {"5", "3"}, {"x", "7"}, {"9", "0"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(convertqvrbevelcode(in), out) << in;
}

}  // namespace
}  // namespace brevanth
