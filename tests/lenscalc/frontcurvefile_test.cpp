/*
 * Loads base curve files and looks a base up by index and power. Loading turns each section into
 * one text line, with the index in thousandths and the powers in hundredths, and
 * findbaseforpowerindex searches those lines. A search without a match returns -9999. The lines
 * stay in the object until another file is read, so the order of loads matters.
 */
#include "lenscalc/labfiles/frontcurvefile.h"

#include <gtest/gtest.h>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

const char* const kBasesel =
    "[1.5]\r\n0.00=600\r\n2.00=500\r\n4.00=400\r\n"
    "[1600]\r\n-0.50=700\r\n250=450\r\n3.00=\r\n5.00=3.5\r\n"
    "[Glass]\r\n1.00=900\r\n"
    "[1.498]\r\n-4.00=100\r\n";

TEST(FrontCurveFile, LoadsSectionsAsIndexLinesInFileOrder) {
  test::TempDir dir;
  dir.write("basesel.ini", kBasesel);
  tfrontcurvefiledefn f;
  // The name is given without its extension, and .ini is added before the file is opened.
  EXPECT_TRUE(f.loadfromfile((dir.path() / "basesel").string()));
  EXPECT_EQ(f.ffilename, (dir.path() / "basesel.ini").string());
  const StringList want = {
      "1500=0000:600|0200:500|0400:400",
      "1600=0-50:700|0250:450|0500:3.5",  // the empty key is left out
      "1498=-400:100",                     // "Glass" is no index
  };
  // An index or power written with a decimal point is scaled, so 1.5 becomes 1500 and 2.00 becomes
  // 0200, while 1600 and 250 are taken as they stand. Powers are padded with zeros to four
  // characters, which turns -50 into 0-50 and leaves -400 alone.
  EXPECT_EQ(f.availableindexes, want);
}

TEST(FrontCurveFile, LooksUpTheLastSectionAndEntryAtOrBelowTheAskedValues) {
  test::TempDir dir;
  dir.write("BaseSel.INI", "[1.5]\r\n0.00=600\r\n2.00=500\r\n4.00=400\r\n[1.6]\r\n0.00=800\r\n");
  tfrontcurvefiledefn f;
  f.loadfromfile((dir.path() / "basesel.ini").string());  // found in any letter case
  struct Case { int32_t index, power, want; };
  const Case cases[] = {
      {1550, 375, 500}, {1500, 0, 600},   {1500, 400, 400},  {1500, 1000, 400},
      {1500, -100, -9999},                // no entry at or below the power
      {1499, 375, -9999},                 // no section at or below the index
      {1600, 200, 800}, {1740, -25, -9999},
  };
  // For index 1550 and power 375 the section 1500 is the last one not above the index, and 0200
  // its last entry not above the power, which gives 500.
  for (const Case& c : cases)
    EXPECT_EQ(f.findbaseforpowerindex(c.index, c.power), c.want) << c.index << " " << c.power;
}

TEST(FrontCurveFile, OddKeysAndValuesReadAsZero) {
  test::TempDir dir;
  dir.write("odd.ini", "[1.6]\r\n-0.50=700\r\n1.00=6.5\r\n");
  tfrontcurvefiledefn f;
  f.loadfromfile((dir.path() / "odd.ini").string());
  // "0-50" is no whole number, so the entry counts as power 0.
  EXPECT_EQ(f.findbaseforpowerindex(1600, -10), -9999);
  EXPECT_EQ(f.findbaseforpowerindex(1600, 0), 700);
  // The entry for power 100 is found but its value cannot be read, so the answer is 0 and not the
  // -9999 of a failed search.
  EXPECT_EQ(f.findbaseforpowerindex(1600, 150), 0);  // "6.5" is no whole number
}

TEST(FrontCurveFile, MissingFileKeepsTheLinesAndNamesCompareWithoutFolderOrCase) {
  test::TempDir dir;
  dir.write("basesel.ini", kBasesel);
  tfrontcurvefiledefn f;
  EXPECT_FALSE(f.fileloaded("basesel.ini"));
  f.loadfromfile((dir.path() / "basesel.ini").string());
  // The extension is left out of the comparison too.
  EXPECT_TRUE(f.fileloaded("C:\\lab\\BASESEL.txt"));
  EXPECT_FALSE(f.fileloaded("basesel2.ini"));
  const StringList before = f.availableindexes;
  // The result is true for a missing file as well, so it does not tell whether any lines were
  // read. The file name does change to the missing one.
  EXPECT_TRUE(f.loadfromfile((dir.path() / "missing.ini").string()));
  EXPECT_EQ(f.availableindexes, before);
  EXPECT_EQ(f.ffilename, (dir.path() / "missing.ini").string());

  tfrontcurvefiledefn copy;
  EXPECT_TRUE(copy.copyover(f));
  EXPECT_EQ(copy.availableindexes, before);
  EXPECT_EQ(copy.ffilename, f.ffilename);
}

}  // namespace
}  // namespace brevanth
