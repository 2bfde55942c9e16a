/*
 * Checks the text keys that tie a stock lens to its product code, the lookup of those keys in
 * per-lens files, and the reading and writing of code and stock order lines. A lookup takes the
 * lens code, finds that lens's file in opcfolder, loads its lines into opclist and searches them
 * for the key made from the record's fields. Loaded lens codes are remembered, so later lookups
 * work from memory.
 */
#include "catalogue/opcdata.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/wlcorder.h"
#include "tests/catalogue/catalogfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class OpcDataTest : public test::CatalogueTest {};

TEST_F(OpcDataTest, KeysOfStockLenses) {
  struct Case {
    const char* lens;
    const char* dia;
    const char* sph;
    const char* cyl;
    const char* eye;
    const char* key;
  };
  // The key joins lens, diameter, sphere and cylinder in hundredths, and the eye. Eye "F" adds no
  // letter and turns a plus cylinder into minus form: +2.00 +0.50 becomes 250 and -50. Eye "R"
  // keeps 200 and 50 as given. Blanks around the values are dropped.
  const Case cases[] = {{"SV150", "65", "+2.00", "+0.50", "F", "SV15065250-50"},
                        {"SV150", "65", "+2.00", "+0.50", "R", "SV1506520050R"},
                        {" SV150 ", " 70 ", "-1.25", "0", " L ", "SV15070-1250L"},
                        {"SV150", "65", "-2.00", "-0.50", "F", "SV15065-200-50"}};
  opcdatadefn o;
  o.inopccode = "5012345";
  for (const Case& c : cases) {
    o.inlenscode = c.lens;
    o.india = c.dia;
    o.insph = c.sph;
    o.incyl = c.cyl;
    o.ineye = c.eye;
    EXPECT_EQ(o.lensdatastr(), std::string(c.key) + "=5012345") << c.key;
  }
}

TEST_F(OpcDataTest, FindsCodesInTheLensFilesOfItsFolder) {
  test::TempDir dir;
  // The carriage returns must not end up in the codes found; the second file has plain line feeds.
  dir.write("SV150.lensopc",
            "SV1506520050R=5000000000011\r\nSV15065250-50=5000000000028\r\n"
            "sv1507000L=5000000000035\r\nSV1506520050R=5999999999999\r\n");
  dir.write("sv151.lensopc", "SV1516500R=5000000000042\n");
  opcdatadefn o;
  o.opcfolder = dir.path().string();

  struct Case {
    const char* lens;
    const char* sph;
    const char* cyl;
    const char* eye;
    const char* dia;
    const char* opc;
  };
  const Case cases[] = {
      {"SV150", "2.00", "0.50", "R", "65", "5000000000011"},  // the first line of a key wins
      {"SV150~2", "2.00", "0.50", "F", "65", "5000000000028"},
      {"SV150", "0", "0", "L", "70", "5000000000035"},  // keys ignore case
      {"SV150", "1.00", "0", "R", "65", ""},
      {"SV151", "0", "0", "R", "65", "5000000000042"},  // file names ignore case
      {"SV152", "0", "0", "R", "65", ""}};
  for (const Case& c : cases) {
    o.inlenscode = c.lens;
    o.insph = c.sph;
    o.incyl = c.cyl;
    o.ineye = c.eye;
    o.india = c.dia;
    EXPECT_EQ(o.findopccode(), c.opc) << c.lens << " " << c.sph << c.eye;
    EXPECT_EQ(o.inlenscode, c.lens);  // the part after "~" is kept in the record
  }
  // SV152 is remembered although it has no file, and "SV150~2" shares the entry of SV150.
  EXPECT_EQ(o.lensloadedlist, (StringList{"SV150", "SV151", "SV152"}));
  // Four lines from the first file and one from the second: the repeated key stays in the list,
  // and the search stops at its first entry.
  EXPECT_EQ(o.opclist.size(), 5u);

  // Each file is read once: a later change is not seen.
  dir.write("SV150.lensopc", "SV1506510050R=5000000000099\n");
  // Diameter 65 and eye R remain from the last case, so the key is SV1506510050R, which the
  // rewritten file does contain.
  o.inlenscode = "SV150";
  o.insph = "1.00";
  o.incyl = "0.50";
  EXPECT_EQ(o.findopccode(), "");
}

TEST_F(OpcDataTest, LensCodesCannotNameFilesOutsideTheFolder) {
  test::TempDir dir;
  // Just this file lies in opcfolder; the other two are one level above it.
  dir.write("opc/SAFE.lensopc", "SAFE6500R=1\n");
  dir.write("secret.lensopc", "..%2Fsecret6500R=2\n");
  dir.write("-x.lensopc", "-x6500R=3\n");
  opcdatadefn o;
  o.opcfolder = (dir.path() / "opc").string();
  o.india = "65";
  o.insph = "0";
  o.incyl = "0";
  o.ineye = "R";
  for (const char* lens : {"../secret", "..\\secret", "/abs", "-x", ""}) {
    o.inlenscode = lens;
    EXPECT_EQ(o.findopccode(), "") << lens;
  }
  // An empty result alone could mean that a key failed to match. The empty list shows that no line
  // was loaded for these codes.
  EXPECT_TRUE(o.opclist.empty());
  o.inlenscode = "SAFE";
  EXPECT_EQ(o.findopccode(), "1");
}

TEST_F(OpcDataTest, OpcAndStockOrderLines) {
  opcdatadefn o;
  // The blank before "=" stays in the code, while blanks around the lens data are trimmed. Fields
  // absent from the line become empty.
  o.opcdecode("5012345 = SV150,65,+2.00 ");
  EXPECT_EQ(o.inopccode, "5012345 ");
  EXPECT_EQ(o.inlenscode, "SV150");
  EXPECT_EQ(o.insph, "+2.00");
  EXPECT_EQ(o.ineye, "");
  // The folder is a setting rather than part of the record, so clear() leaves it alone.
  o.opcfolder = "kept";
  o.clear();
  EXPECT_EQ(o.inlenscode, "");
  EXPECT_EQ(o.opcfolder, "kept");

  wlcorderdefn w;
  w.wlcdecode("SV150,Smith,2,+2.00");
  EXPECT_EQ(w.inpatient, "Smith");
  EXPECT_EQ(w.inqty, "2");
  EXPECT_EQ(w.incyl, "");
  EXPECT_EQ(w.instatus, "");
  w.inprodcode = "ABC";
  w.india = "5";
  w.insph = "-2.00";
  w.incyl = "0";
  w.ineye = "L";
  // The diameter is padded with a zero to two places, and sphere and cylinder with blanks to six,
  // so the parts keep fixed columns.
  EXPECT_EQ(w.makeid(), "ABC05 -2.00  0.00L");
  // The id keeps its decimal point under a decimal comma, so the same lens gets the same id in
  // either setting.
  UseDecimalComma();
  EXPECT_EQ(w.makeid(), "ABC05 -2.00  0.00L");
  w.inopccode = "1";
  w.instatus = "OK";
  wlcorderdefn copy;
  copy.copyover(w);
  EXPECT_EQ(copy.wlcencode(), w.wlcencode());
  // Drops the lookup result, code and status, but keeps the product it was looked up for.
  copy.clearOPC();
  EXPECT_EQ(copy.inopccode, "");
  EXPECT_EQ(copy.instatus, "");
  EXPECT_EQ(copy.inprodcode, "ABC");
  copy.clear();
  // An empty first field is written as a pair of quotes, later ones as nothing.
  EXPECT_EQ(copy.wlcencode(), "\"\",,,,,,,,,");
}

}  // namespace
}  // namespace brevanth
