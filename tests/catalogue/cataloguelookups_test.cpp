/*
 * Checks which record a look-up returns once the catalogue files are in place, and what it leaves
 * in the caller's record when nothing fits. Tests write a small file and mostly call a reading
 * method straight away, without its loader, so the first look-up also brings in the list. The
 * files are laid out so that a wrong rule gives a different record and not just a failure: lines
 * of one code differ in a power, a size or a colour.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/dataobj.h"
#include "catalogue/pricerecord.h"
#include "tests/catalogue/cataloguefolders.h"

namespace brevanth {
namespace {

class CatalogueLookupsTest : public test::CatalogueFolderTest {};

TEST_F(CatalogueLookupsTest, TheOrdersOwnLensesAnswerWithoutTheFile) {
  write("main/Lenses.1", "Code,Material\nL1,CR39\n");
  lens_detaildefn right, left, found;
  // Fields go by position, with the code first and the description sixth.
  right.lensdecode("OLD1,PC,,,,Old lens");
  left.lensdecode("L1,CR39,,,,Left lens");
  data_->savedata(right, left, lens_techdefn(), lens_techdefn(), framedetaildefn());
  EXPECT_TRUE(data_->Readlensdata("OLD1", found, false));
  EXPECT_EQ(found.indescrip, "Old lens");
  EXPECT_TRUE(data_->CurrentLensDatafilename.empty());  // no look-up was needed
  // L1 is in the file too, but without a description, so "Left lens" shows that the order's own
  // record is preferred.
  EXPECT_TRUE(data_->Readlensdata("L1", found, true));
  EXPECT_EQ(found.indescrip, "Left lens");
  // An empty code is no lens, even while a cleared record is held.
  data_->RLensData.clear();
  EXPECT_FALSE(data_->Readlensdata("", found, false));
  EXPECT_FALSE(data_->Readlensdata("NOPE", found, false));
}

TEST_F(CatalogueLookupsTest, RestrictionsByMaterialAndLensForm) {
  write("main/Restrict.data",
        "Code,Min Power,Max Power,Max Cyl,Min Mono,Max Mono,Base,Flexible,Min Height,Max Height,"
        "Max Add,Lens Form,Lens Material\n"
        "FR1,-2.00,,,,,,,,,,3,CR39\n"
        "FR1,-8.00,,,,,,,,,,,\n"
        "FR2,-5.00,,,,,,,,,,4,GLASS\n"
        "FR2,-1.00,,,,,,,,,,3,CR39\n");
  struct Case {
    const char* code;
    const char* material;
    const char* form;
    int minpower;
  };
  // Each code has lines with different minimum powers, so the number tells which line was chosen.
  // For FR2 the GLASS line comes first, so falling back too early would give -500 where -100 is
  // expected.
  const Case cases[] = {
      {"FR1", "CR39", "3", -200},     // fits at once
      {"FR1", "PC", "3", -800},       // the line without material or form fits
      {"FR1", "", "", -200},          // nothing given: the first line
      {"FR2", "CR39", "3", -100},     // fits at once
      {"FR2", "CR39+AR", "3", -100},  // fits once the material is cut at "+"
      {"FR2", "PC", "3", -500},       // nothing fits: the first line of the code
  };
  restrictdatadefn r;
  for (const Case& c : cases) {
    ASSERT_TRUE(data_->ReadRestrictdata(c.code, c.material, c.form, r)) << c.code << c.material;
    EXPECT_EQ(r.inminpower, c.minpower) << c.code << " " << c.material;
  }
  EXPECT_FALSE(data_->ReadRestrictdata("FR9", "CR39", "3", r));
  // The last case left -500 in r. A code that is not in the file must reset it, so that an old
  // limit is not taken for a current one.
  EXPECT_EQ(r.inminpower, r.nullvalue);
}

TEST_F(CatalogueLookupsTest, ShapesAndFramesBySizeAndColour) {
  write("main/Frameshapes.data",
        "Frame,Eyesize,DBL,Actual DBL,Radii\nF1,50,18,,\nF1,52,18,,\nF2,48,20,,\n");
  write("main/Frames.data",
        "Frame,Description,Eyesize,DBL,Colour code,Colour description\n"
        "F1,Round,50,18,C1,Black\nF1,Round,50,18,c2,Red\nF1,Round,52,18,C2,Red\n");
  frameshapedetaildefn shape;
  // Zero and empty both mean that no eye size is given. The DBL of 99, which no line has, is then
  // ignored and the first F1 line answers.
  for (const char* eye : {"0", ""}) {
    ASSERT_TRUE(data_->ReadShapedata("F1", eye, "99", shape)) << eye;
    EXPECT_EQ(shape.ineye, "50");
  }
  ASSERT_TRUE(data_->ReadShapedata("f1", "52", "18", shape));
  EXPECT_EQ(shape.ineye, "52");
  // A size that is given has to match. There is no falling back to the first line.
  EXPECT_FALSE(data_->ReadShapedata("F1", "54", "18", shape));

  framedetaildefn frame;
  // The file has "c2" on this line, so the colour code is compared without regard to case.
  ASSERT_TRUE(data_->ReadFramedataExact("F1", "50", "18", "C2", frame));
  EXPECT_EQ(frame.incolourdescrip, "Red");
  // C1 exists for F1 at size 50 alone, and an exact look-up does not accept it for 52.
  EXPECT_FALSE(data_->ReadFramedataExact("F1", "52", "18", "C1", frame));
  ASSERT_TRUE(data_->Readframedata("F1", frame));
  EXPECT_EQ(frame.incolourcode, "C1");
}

TEST_F(CatalogueLookupsTest, ContactLensesBySizeColourAndRetailCode) {
  // Fills the five fields the look-up compares, at positions 10, 12, 13, 14 and 18, and leaves the
  // others empty.
  const auto line = [](const char* retail, const char* base, const char* dia, const char* colour,
                       const char* warehouse) {
    StringList f(22);
    f[10] = retail;
    f[12] = base;
    f[13] = dia;
    f[14] = colour;
    f[18] = warehouse;
    return joindelimited(f, ',');
  };
  write("main/ContactLens.data", "SupplyType\n" + line("R1", "8.6", "14.2", "Blue [B1]", "W1") +
                                     "\n" + line("R1", "8.8", "14.2", "Grey [G1]", "W1") + "\n" +
                                     line("R1", "8.8", "14.0", "Grey [G1]", "W2") + "\n");
  contactlensdefn cl;
  EXPECT_FALSE(data_->ReadContactLensdata("", "8.8", "", "", cl));
  // W1 is on two lines, so the sizes and colour decide. "8.80" fits 8.8, and "grey" fits "Grey
  // [G1]" without the bracketed code. The empty diameter is not compared.
  ASSERT_TRUE(data_->ReadContactLensdata("W1", "8.80", "grey", "", cl));
  EXPECT_EQ(cl.Colour, "Grey [G1]");
  ASSERT_TRUE(data_->ReadContactLensdata("W2", "1", "x", "1", cl));  // one line: taken as it is
  EXPECT_EQ(cl.Diameter, "14.0");
  // By retail code, only with a colour.
  ASSERT_TRUE(data_->ReadContactLensdata("R1", "8.8", "G1", "14.0", cl));
  // R1 is on all three lines. Base 8.8 with G1 leaves two of them, and the diameter 14.0 picks the
  // last.
  EXPECT_EQ(cl.WarehouseCode, "W2");
  EXPECT_FALSE(data_->ReadContactLensdata("R1", "8.8", "", "14.0", cl));
}

TEST_F(CatalogueLookupsTest, PretintActionsAndAlternativeProducts) {
  write("main/Pretint.1",
        "Lens,Coat,Tint,UV,Action,ALens,ACoat,ATint,AUV\n"
        "L1,,T1,,SWAP,L1P,,T0,\n"
        "L1,,,,KEEP,,,,\n");
  rxproductdefn alt;
  // "None" in any case stands for an empty column, so this fits the line that has just a tint, and
  // t1 equals T1.
  EXPECT_EQ(data_->ReadPretintdata("L1", "None", "t1", "NONE", "None", alt), "SWAP");
  EXPECT_EQ(alt.actioncode, "SWAP");
  EXPECT_EQ(alt.lens, "L1P");
  EXPECT_EQ(alt.tint, "T0");
  EXPECT_EQ(alt.coat, "");
  rxproductdefn other;
  // No line names the coat AR. The line with nothing but the lens answers for it, and its empty
  // alternative columns leave the product empty.
  EXPECT_EQ(data_->ReadPretintdata("L1", "AR", "", "", "None", other), "KEEP");
  EXPECT_EQ(other.lens, "");
  EXPECT_EQ(data_->ReadPretintdata("L2", "", "", "", "None", other), "");
}

TEST_F(CatalogueLookupsTest, SmallLookUps) {
  write("main/Prices.data", "List,Product,Size\nP1,LSV1,65\nP1,TAR,\n");
  pricedetaildefn price;
  // The file holds the product as TAR, while the caller asks for "ar".
  ASSERT_TRUE(data_->ReadSimplePriceData("ar", price));
  EXPECT_EQ(price.inproductid, "TAR");
  EXPECT_FALSE(data_->ReadSimplePriceData("X", price));

  write("main/ExcludeCombo.1", "Code,Incompatible\nAR1,HC1:HC2\nAR1,UV1\n");
  ASSERT_TRUE(data_->LoadExcludeCombolist());
  // Starts with an entry that must vanish: the call replaces the list, splits HC1:HC2 at the colon
  // and adds the second AR1 line.
  StringList excluded{"stale"};
  EXPECT_TRUE(data_->ReadExcludeCombodata("AR1", excluded));
  EXPECT_EQ(excluded, (StringList{"HC1", "HC2", "UV1"}));

  write("main/TintFamily.data", "Family,Form,Colour,Min %,Max %\nFAM1,G,Brown,10,80\n");
  tintfamilydefn family;
  ASSERT_TRUE(data_->Readtintfamilydata("fam1", family));
  EXPECT_EQ(family.incolours, "Brown");

  write("main/Technical.1", "Code,Freeform\nL1,1\n");
  lens_techdefn tech;
  ASSERT_TRUE(data_->ReadTechnicaldata("L1", tech));
  EXPECT_TRUE(tech.d.infreeform);
  // False here does not mean missing. The caller's record already holds L1 and stays as it is,
  // whereas the unknown L9 below empties it.
  EXPECT_FALSE(data_->ReadTechnicaldata("L1", tech));  // already held: no look-up
  EXPECT_FALSE(data_->ReadTechnicaldata("L9", tech));
  EXPECT_EQ(tech.d.incode, "");

  data_->Substrangecodelist = {"X1=R5"};
  data_->Substrangefinlist = {"X1", "X2"};
  bool finonly = true;
  // X1 has a substitute, so R5 is returned and the flag stays as it was passed in. X2 has none, so
  // it comes back unchanged and the flag turns false.
  EXPECT_EQ(data_->checkrangesubstcode("x1", finonly), "R5");
  EXPECT_TRUE(finonly);
  EXPECT_EQ(data_->checkrangesubstcode("X2", finonly), "X2");
  EXPECT_FALSE(finonly);

  StringList allowed{"kept"};
  // No sunglass file exists in this test, so any code passes and the caller's list is not touched.
  EXPECT_TRUE(data_->ReadSunglasscheck("ANY", allowed));
  EXPECT_EQ(allowed, (StringList{"kept"}));
}

}  // namespace
}  // namespace brevanth
