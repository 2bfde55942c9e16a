/*
 * Checks how lens technology records are read from comma-separated lines, written back, cleared
 * and titled, and how a progressive corridor is worked out from a fitting height. The decoding
 * tests build a sparse line by field position, decode it into one lens_techdefn and look at its
 * member d. The corridor test skips the line form and sets the text fields of lens_techdata
 * directly.
 */
#include "catalogue/lenstech.h"

#include <gtest/gtest.h>

#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

class LensTechTest : public test::CatalogueTest {
 protected:
  // A technical line of 52 fields with the given ones set.
  static std::string line(std::initializer_list<std::pair<int, const char*>> fields) {
    // The positions passed in must lie between 0 and 51. Field 0 is filled before the loop, so a
    // caller can still replace it.
    StringList f(52);
    f[0] = "T1";
    for (const auto& [pos, value] : fields) f[static_cast<size_t>(pos)] = value;
    return joindelimited(f, ',');
  }
};

TEST_F(LensTechTest, FlagsThatDefaultToTrue) {
  struct Case {
    const char* tint;
    const char* allowed;
    const char* needed;
    bool cantint, baseallowed, baseneeded;
  };
  // The two default-true flags turn false on "0", while an empty or unknown text such as "x"
  // leaves them true. The needed flag works the other way: "1" sets it, but "TRUE" does not. A
  // needed base also overrides a refusal, so allowed "0" with needed "1" reads as allowed.
  const Case cases[] = {{"", "", "", true, true, false},
                        {"0", "0", "", false, false, false},
                        {"1", "x", "", true, true, false},
                        {"", "0", "1", true, true, true},
                        {"", "0", "TRUE", true, false, false}};
  lens_techdefn t;
  for (const Case& c : cases) {
    // The record is reused between cases, so decoding has to overwrite what the previous line left
    // behind.
    t.techdecode(line({{16, c.tint}, {17, c.allowed}, {40, c.needed}}));
    EXPECT_EQ(t.d.inCanTintWhenStock, c.cantint) << c.tint;
    EXPECT_EQ(t.d.inBaseAllowed, c.baseallowed) << c.allowed << c.needed;
    EXPECT_EQ(t.d.inbaseneeded, c.baseneeded) << c.needed;
  }
  // A short line: the rest empty or false, but those two true.
  t.techdecode("T2,1");
  EXPECT_TRUE(t.d.infreeform);
  EXPECT_FALSE(t.d.inCanCancelPrismthin);
  EXPECT_TRUE(t.d.inCanTintWhenStock);
  EXPECT_TRUE(t.d.inBaseAllowed);
  EXPECT_EQ(t.d.inOffice, 0);
  EXPECT_EQ(t.d.inbifocalform, 0u);
  EXPECT_EQ(t.d.inrearlens, "");
}

TEST_F(LensTechTest, BifocalFormIsOneCharacterAndNeverANul) {
  lens_techdefn t;
  // Just the first character of "Dseg" is kept, and writing the record gives back "D", not the
  // whole word.
  t.techdecode(line({{4, "Dseg"}, {33, "7"}}));
  EXPECT_EQ(t.d.inbifocalform, U'D');
  EXPECT_EQ(t.d.inOffice, 7);
  StringList f;
  splitdelimited(t.techencode(), f, ',');
  EXPECT_EQ(f[4], "D");
  t.techdecode(line({}));
  EXPECT_EQ(t.d.inbifocalform, 0u);
  const std::string encoded = t.techencode();
  // An unset type is held as the character 0. It has to be written as an empty field, since a NUL
  // byte inside the line would end it early for code that reads C strings.
  EXPECT_EQ(encoded.find('\0'), std::string::npos);
  splitdelimited(encoded, f, ',');
  EXPECT_EQ(f[4], "");
}

TEST_F(LensTechTest, CreateClearAndTitles) {
  lens_techdefn t;
  // A new record starts with these flags false; clear() is what turns them on. Prism thinning
  // differs again: clear() sets it, while a short decoded line leaves it false.
  EXPECT_FALSE(t.d.inCanTintWhenStock);
  EXPECT_FALSE(t.d.inBaseAllowed);
  EXPECT_FALSE(t.d.inCanCancelPrismthin);
  t.d.incode = "X";
  t.clear();
  EXPECT_EQ(t.d.incode, "");
  EXPECT_TRUE(t.d.inCanTintWhenStock);
  EXPECT_TRUE(t.d.inBaseAllowed);
  EXPECT_TRUE(t.d.inCanCancelPrismthin);
  StringList titles;
  splitdelimited(lens_techdefn::maketitlestring(','), titles, ',');
  // The title count matches the 52 fields of a line, so a title and its value share an index. The
  // assertion stops the test before a short list is indexed.
  ASSERT_EQ(titles.size(), 52u);
  EXPECT_EQ(titles[4], "Bifocal type");
  EXPECT_EQ(titles[27], "Swidth");
  EXPECT_EQ(titles[28], "Sdepth");
  EXPECT_EQ(titles[51], "Rear");
}

TEST_F(LensTechTest, CorridorFollowsTheFittingHeight) {
  struct Case {
    const char* min;
    const char* max;
    const char* step;
    const char* multiplier;
    const char* offset;
    int32_t height;
    int32_t corridor;
  };
  // Heights are in hundredths and limits in whole units. For 1750 with 14, 20 and step 2, the
  // steps are 14, 16, 18, and 16 is the last not above 17.5; an offset of 1 makes it 17. Step 1.5
  // gives the same 16, although exact steps would reach 17. An empty or negative step cuts 17.5 to
  // 17. Multiplier 0.5 scales the part above the minimum: 14 + (20 - 14) * 0.5 = 17. Without a
  // minimum or maximum the height comes back unchanged. The last maximum would overflow int32_t in
  // hundredths.
  const Case cases[] = {{"14", "20", "2", "", "", 1750, 16},
                        {"14", "20", "2", "", "", 1300, 14},
                        {"14", "20", "2", "", "", 2500, 20},
                        {"14", "20", "2", "", "1", 1750, 17},
                        {"14", "20", "2", "", "", 1400, 14},
                        {"14", "20", "", "", "", 1750, 17},
                        {"14", "20", "1.5", "", "", 1750, 16},
                        {"14", "20", "-2", "", "", 1750, 17},
                        {"14", "20", "", "0.5", "", 2000, 17},
                        {"14", "20", "", "0.5", "", 3500, 20},
                        {"", "20", "2", "", "", 1750, 1750},
                        {"14", "", "2", "", "", 1750, 1750},
                        {"14", "20", "2", "", "", 0, 0},
                        {"14", "2000000000", "1", "", "", 2000000000, 20000000}};
  for (const Case& c : cases) {
    lens_techdata d;
    d.inMinFittht = c.min;
    d.inMaxFittht = c.max;
    d.inFitthtstep = c.step;
    d.inMultiplier = c.multiplier;
    d.infitthtOffset = c.offset;
    EXPECT_EQ(d.calculatecorridor(c.height), c.corridor)
        << c.min << "-" << c.max << " step " << c.step << " x" << c.multiplier << " h " << c.height;
  }
}

}  // namespace
}  // namespace brevanth
