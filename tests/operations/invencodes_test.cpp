// Item codes of the four forms, their sub-descriptions and decoders: pure
// text work, so the object is made without tables.
#include <gtest/gtest.h>

#include <string>

#include "operations/inventory/invenobj.h"

namespace brevanth {
namespace {

// Codes store one form whatever sign the cylinder was given in, so the same lens gets the same
// code from either entry.
TEST(InvenCodes, FinishedLensCodesHoldThePlusCylinderForm) {
  struct Case {
    const char* sph;
    const char* cyl;
    bool minuscyl;
    const char* code;
    const char* sub;
  };
  // A minus cylinder is transposed by adding it to the sphere and flipping its sign: -1.00 with
  // -0.50 gives -01.50 +00.50. A zero or plus cylinder is only padded to two digits and signed.
  const Case cases[] = {
      {"-1.00", "-0.50", false, "L-ABC65-01.50+00.50", "65 -01.50 +00.50"},
      {"-1.00", "-0.50", true, "L-ABC65-01.50+00.50", "65 -01.00 -00.50"},
      {"0", "0", false, "L-ABC65+00.00+00.00", "65 +00.00 +00.00"},
      {"12.5", "2", false, "L-ABC65+12.50+02.00", "65 +12.50 +02.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    tInvenObj inv(nullptr);
    // Changes only the sub-description: the second case has the first one's code but reads 65
    // -01.00 -00.50.
    inv.Minuscylformat = c.minuscyl;
    std::string sub;
    // The blanks around ABC must not reach the code.
    EXPECT_EQ(inv.MakeInvencode(" ABC ", "65", c.sph, c.cyl, sub), c.code);
    EXPECT_EQ(sub, c.sub);
    const invencodeparts p = inv.DecodeInvencode(c.code);
    EXPECT_EQ(p.code, "ABC");
    EXPECT_EQ(p.dia, "65");
    // "L-ABC65" is seven characters, so the rest is sphere and cylinder exactly as stored, in plus
    // form even when the flag is set.
    EXPECT_EQ(std::string(c.code).substr(7), p.sph + p.cyl);
  }
}

TEST(InvenCodes, SemiFinishedContactLensAndFrameCodes) {
  tInvenObj inv(nullptr);
  std::string sub;
  // An empty eye becomes B, in both the code and the sub-description.
  EXPECT_EQ(inv.MakeInvenSFcode("XYZQ", "70", "4", "2", "", sub), "S-XYZQ70+04.00+02.00B");
  EXPECT_EQ(sub, "70 +04.00 +02.00 B");
  std::string code, dia, base, add, eye;
  ASSERT_TRUE(inv.DecodeInvenSFcode("S-XYZQ70+04.00+02.00R", code, dia, base, add, eye));
  EXPECT_EQ(code + "|" + dia + "|" + base + "|" + add + "|" + eye, "XYZQ|70|+04.00|+02.00|R");
  EXPECT_TRUE(inv.correctsfformat);

  // Powers are whole hundredths. The plus cylinder 75 is turned to minus: -300 + 75 = -225 and the
  // cylinder becomes -75.
  EXPECT_EQ(inv.MakeinvenCLcode("LENS", 860, -300, 0, 75, 90, sub), "C-LENS860-02250000-75090");
  EXPECT_EQ(sub, "8.60 -2.25 -0.75 90 0.00");
  int32_t b = 0, pw = 0, ad = 0, cy = 0, ax = 0;
  ASSERT_TRUE(inv.DecodeInvenCLcode("C-LENS860-02250000-75090", code, b, pw, ad, cy, ax));
  EXPECT_EQ(code, "LENS");
  EXPECT_EQ(b, 860);
  EXPECT_EQ(pw, -225);
  EXPECT_EQ(ad, 0);
  EXPECT_EQ(cy, -75);  // "0-75"
  EXPECT_EQ(ax, 90);
  // Contact lens codes get no description here; their text comes only through sub above.
  EXPECT_EQ(inv.MakeDescrip("C-LENS860-02250000-75090"), "");

  EXPECT_EQ(inv.MakeInvenFramecode("MODEL", 52, 18, "blk", sub), "F-MODEL5218-BLK");
  EXPECT_EQ(sub, "52 18 BLK");
  int32_t e = 0, br = 0;
  std::string colour;
  ASSERT_TRUE(inv.DecodeInvFramecode("F-MODEL5218-BLK", code, e, br, colour));
  EXPECT_EQ(code + "|" + std::to_string(e) + "|" + std::to_string(br) + "|" + colour, "MODEL|52|18|BLK");
  // A frame code with no size part still decodes, and must clear the 52, 18 and BLK left from the
  // call before.
  ASSERT_TRUE(inv.DecodeInvFramecode("F-MODEL", code, e, br, colour));
  EXPECT_EQ(code + "|" + std::to_string(e) + "|" + std::to_string(br) + "|" + colour, "MODEL|0|0|");
  // The bracketed colour name is dropped and the colour put in capitals.
  EXPECT_EQ(inv.MakeInvenFramecodefromSubdescrip("MODEL", "52 18 blk [black]"), "F-MODEL5218-BLK");
}

TEST(InvenCodes, DescriptionsAndCodesFromSubDescriptions) {
  tInvenObj inv(nullptr);
  EXPECT_EQ(inv.MakeDescrip("L-ABC65-01.50+00.50"), "65 -01.50 +00.50");
  inv.Minuscylformat = true;
  // Back from plus form: -1.50 + 0.50 = -1.00. Unlike MakeInvencode's text, this one has no
  // leading zero.
  EXPECT_EQ(inv.MakeDescrip("L-ABC65-01.50+00.50"), "65 -1.00 -0.50");
  EXPECT_EQ(inv.MakeMinusCyldescrip("Lens 65 -01.50 +00.50", "L-ABC65-01.50+00.50"), "Lens 65 -1.00 -0.50");
  // Without the plus-form numbers in the description there is nothing to replace, so it comes back
  // unchanged.
  EXPECT_EQ(inv.MakeMinusCyldescrip("Lens 65", "L-ABC65-01.50+00.50"), "Lens 65");
  inv.Minuscylformat = false;
  // Sub-descriptions as the makers write them give the same codes back.
  EXPECT_EQ(inv.MakeInvencodefromSubdescrip("ABC", "65 -01.50 +00.50"), "L-ABC65-01.50+00.50");
  EXPECT_EQ(inv.MakeInvenSFcodefromSubdescrip("S", "XYZQ", "70 +04.00 +02.00 R"), "S-XYZQ70+04.00+02.00R");
  // With no eye in the sub-description, the L passed first supplies it; the code still starts with
  // S.
  EXPECT_EQ(inv.MakeInvenSFcodefromSubdescrip("L", "XYZQ", "70 +04.00 +02.00"), "S-XYZQ70+04.00+02.00L");
  EXPECT_EQ(inv.ExtractProductcode("S-XYZQ70+04.00+02.00R"), "XYZQ");
  EXPECT_EQ(inv.ExtractProductcode("C-LENS860-02250000-75090"), "");
  EXPECT_EQ(inv.DecodeInvencode("X-NOTHING").code, "");
  // Without settings no suffix is known.
  std::string lens;
  // The whole code then comes back as the lens, with an empty manufacturer.
  EXPECT_EQ(inv.SplitSFintoLensManuf("XYZQ", lens), "");
  EXPECT_EQ(lens, "XYZQ");
}

TEST(InvenCodes, TransactionWords) {
  tInvenObj inv(nullptr);
  EXPECT_EQ(inv.findtxmess(U'A'), "A");
  EXPECT_EQ(inv.findtxmess(U'C'), "Count");
  EXPECT_EQ(inv.findtxmess(U'V'), "To Overstock");
}

}  // namespace
}  // namespace brevanth
