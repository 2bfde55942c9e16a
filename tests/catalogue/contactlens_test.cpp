/*
 * Checks a contact lens record read from one delimited line, and the answers worked out from it:
 * colour code and description, lens form, add wording, filter match and copy. Decoding uses the
 * delimiter held in the record, so that has to be set before the line is read. Records are reused
 * from case to case, so a decode must replace what the last one left.
 */
#include "catalogue/contactlens.h"

#include <gtest/gtest.h>

#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

class ContactLensTest : public test::CatalogueTest {
 protected:
  // Fourteen commas put the colour in the fifteenth field and leave the fields before it empty.
  static std::string withcolour(const std::string& colour) { return ",,,,,,,,,,,,,," + colour; }
};

TEST_F(ContactLensTest, ColourSplitsIntoCodeAndDescription) {
  struct Case {
    const char* colour;
    const char* code;
    const char* descrip;
  };
  // The code is the text between the brackets and is cut out together with them, so the blanks on
  // both sides of "[B12]" remain as two. Without a closing bracket there is no code and the
  // description is the whole text.
  const Case cases[] = {{"Blue [B12] Tint", "B12", "Blue  Tint"},
                        {"Blue [B12", "", "Blue [B12"},
                        {"[G1]", "G1", ""},
                        {"Grey ]x[", "", "Grey ]xx["},
                        {"Clear", "", "Clear"}};
  contactlensdefn c;
  for (const Case& k : cases) {
    c.contactlensdecode(withcolour(k.colour));
    EXPECT_EQ(c.Colour, k.colour);
    EXPECT_EQ(c.Colourcode, k.code) << k.colour;
    EXPECT_EQ(c.ColourDescrip, k.descrip) << k.colour;
  }
}

TEST_F(ContactLensTest, LensFormFollowsTheVisionType) {
  // "Multifocal Bifocal" holds "Mult", which the rule tests first: varifocal.
  struct Case {
    const char* vision;
    int form;
  };
  const Case cases[] = {
      {"Multifocal Bifocal", 4}, {"multifocal", 4}, {"BIFOCAL", 2}, {"Spherical", 1}, {"", 1}};
  contactlensdefn c;
  for (const Case& k : cases) {
    c.Visiontype = k.vision;
    EXPECT_EQ(c.lensform(), k.form) << k.vision;
  }
}

TEST_F(ContactLensTest, AddsAsLevelWordsOnlyWithTextAdd) {
  struct Case {
    const char* add;
    const char* word;
  };
  // The add is compared as a number, so "2" and "2.00" give the same word. A value that has no
  // word, such as 2.50, comes back as it was.
  const Case cases[] = {{"1.00", "Low"},  {"2.00", "Medium"}, {"2", "Medium"},
                        {"3.00", "High"}, {"2.50", "2.50"},   {"", ""}};
  contactlensdefn c;
  c.TextAdd = true;
  for (const Case& k : cases) EXPECT_EQ(c.convertadd(k.add), k.word) << k.add;
  c.TextAdd = false;
  EXPECT_EQ(c.convertadd("2.00"), "2.00");
}

TEST_F(ContactLensTest, OwnDelimiterFiltersAndCopies) {
  contactlensdefn c;
  c.contactlensdecode("Daily;Soft;Toric");
  EXPECT_EQ(c.SupplyType, "Daily;Soft;Toric");  // no retry: one field
  EXPECT_EQ(c.ProductGroupA, "");

  c.contactlensdelim = ';';
  c.contactlensdecode(
      "Daily;Soft;;Toric;High;Premium;Si;Maker;Brand;d;R;6;8.6;14;Blue;A;9,5;S;W;2;1;1");
  EXPECT_EQ(c.Visiontype, "Toric");
  // The comma in "9,5" is read as a decimal mark although the format settings still use a point
  // here.
  EXPECT_DOUBLE_EQ(c.Cost, 9.5);
  EXPECT_EQ(c.DeliveryDays, 2);
  EXPECT_TRUE(c.TextAdd);
  EXPECT_FALSE(c.ActiveItem());
  EXPECT_EQ(c.maketitlestring().substr(0, 25), "SupplyType;ProductGroupA;");

  EXPECT_TRUE(c.matchfilter("maker", "", "HIGH", "premium", ""));
  // An empty filter matches any lens; a filled one must equal its field, ignoring case.
  EXPECT_TRUE(c.matchfilter("", "", "", "", ""));
  EXPECT_FALSE(c.matchfilter("", "", "", "", "Other"));

  contactlensdefn copy;  // "," delimiter: the copy still reads every field
  copy.copydata(c);
  EXPECT_EQ(copy.contactlensdelim, ',');
  EXPECT_EQ(copy.Visiontype, "Toric");
  EXPECT_DOUBLE_EQ(copy.Cost, 9.5);
  EXPECT_TRUE(copy.Discontinued);

  // The cost is written with a point whatever the format settings.
  UseDecimalComma();
  c.contactlensdelim = ',';
  EXPECT_NE(c.contactlensencode().find(",9.50,"), std::string::npos);

  c.clear();
  EXPECT_EQ(c.Colour, "");
  EXPECT_EQ(c.Colourcode, "");
  EXPECT_EQ(c.ColourDescrip, "Blue");  // derived parts are not cleared
  EXPECT_EQ(c.Cost, 0);
}

}  // namespace
}  // namespace brevanth
