// OPC code files, the out-of-stock list and OPC label pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "catalogue/opcdata.h"
#include "exchange/printing/orderprint.h"
#include "foundation/cmdline.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "operations/inventory/invenobj.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/inventoryfixture.h"
#include "tests/platform/programoutput.h"
#include "tests/support/plantednames.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// Runs the inventory object's OPC work against a real test database and compares the files it
// leaves on disk, byte for byte in most cases. Each test seeds rows through the helpers, calls one
// operation of inv(), then reads back the export in the local folder, the range files in
// masterdata, or the label lines in OPCPrintlist. The label tests go on through PrintOPClist to a
// PDF and count its pages. Both folders lie inside the test's own temporary folder, so the files
// found there come from the test itself.
class OPCFiles : public test::InventoryTest {
 protected:
  void SetUp() override {
    // The local folder has to be named before the base SetUp opens the connection. The base
    // TearDown empties the parameters again, so the setting does not reach the next test.
    setcmdlineparams({"LOCALFOLDER=" + files_.path().string() + "/local"});
    fs::create_directories(files_.path() / "local");
    fs::create_directories(files_.path() / "masterdata");
    test::InventoryTest::SetUp();
  }
  // Form is 'L' whatever the item code is, so a test can store a code starting with C- under it;
  // rows of Form 'S' are inserted by hand.
  void opc(const std::string& code, const std::string& item) {
    db_.exec("INSERT INTO inv_opc (OPC, Form, Keyval, Source) VALUES ('" + code + "', 'L', '" + item + "', '')");
  }
  std::string master(const std::string& name) { return files_.read("masterdata/" + name); }
  // A missing file reads as an empty string, so comparing with "" holds both for no export and for
  // an empty one. Binary mode keeps the \r\n line ends visible to the comparison.
  std::string exported() {
    std::ifstream in(getlocalfolder() + "AllOPCCodes_Export.csv", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(OPCFiles, CreateOPCCodesWritesTheWorkFileTheExportAndTheRangeFiles) {
  // The description holds a comma, so the export must quote it again to keep its columns in place.
  files_.write("masterdata/lenses.csv", "Code,Material,Colour,Style,Design,Description\nABC,1,2,3,4,\"Lens, one\"\n");
  files_.write("masterdata/old_stale.opccodes", "x");
  opc("111", "L-ABC65+01.00+00.50");
  opc("222", "L-ABC70-02.00+00.25");
  // This row also has Form 'L', yet it appears in neither the export nor the range file expected
  // below.
  opc("333", "C-LENS860-02250000-75090");
  EXPECT_EQ(inv().createopccodes(), "");
  EXPECT_EQ(exported(),
            "\"111\",ABC,\"Lens, one\",65,\"+01.00\",\"+00.50\",F\r\n"
            "\"222\",ABC,\"Lens, one\",70,\"-02.00\",\"+00.25\",F\r\n");
  EXPECT_FALSE(fs::exists(files_.path() / "masterdata/old_stale.opccodes"));
  // The name is the first and last OPC of the file, padded to ten digits. The powers lose the plus
  // sign and leading zero they keep in the export: +01.00 becomes 1.00 and -02.00 becomes -2.00.
  EXPECT_EQ(master("0000000111_0000000222.opccodes"),
            "0000000111=ABC,65,1.00,0.50,F\r\n0000000222=ABC,70,-2.00,0.25,F\r\n");
}

// The settings "S-FManuf<lens code>" name the manufacturer whose code ends
// a semi-finished product code; the files carry the lens code without it.
TEST_F(OPCFiles, SemiFinishedCodesLoseTheirManufacturer) {
  // Stored in lower case and expected back in upper case, as it stands in the product code.
  ASSERT_TRUE(zysettingsobj()->setid("S-FManufXYZ", "q"));
  EXPECT_EQ(inv().GetSFManuf("XYZ"), "Q");
  EXPECT_EQ(inv().GetSFManuf("ABC"), "");
  std::string lens;
  EXPECT_EQ(inv().SplitSFintoLensManuf("XYZQ", lens), "Q");
  EXPECT_EQ(lens, "XYZ");
  // The manufacturer goes between lens code and diameter and the blanks drop out: XYZ, Q, then
  // 70+04.00+02.00R.
  EXPECT_EQ(inv().InvencodefromSubdescrip("S", "XYZ", "70 +04.00 +02.00 R"), "S-XYZQ70+04.00+02.00R");
  files_.write("masterdata/lenses.csv", "Code,Material,Colour,Style,Design,Description\nXYZ,1,2,3,4,Blank XYZ\n");
  db_.exec("INSERT INTO inv_opc (OPC, Form, Keyval, Source) VALUES ('7', 'S', 'S-XYZQ70+04.00+02.00R', '')");
  inv().createopccodes();
  EXPECT_EQ(exported(), "\"7\",XYZ,Blank XYZ,70,\"+04.00\",\"+02.00\",R\r\n");
  EXPECT_EQ(master("0000000007_0000000007.opccodes"), "0000000007=XYZ,70,4.00,2.00,R\r\n");
}

// Semi-finished codes whose manufacturers could not be read write no file
// and erase none: the files would carry the manufacturer in the lens code.
// The next run reads them.
TEST_F(OPCFiles, ManufacturersNotReadWriteAndEraseNoFiles) {
  ASSERT_TRUE(zysettingsobj()->setid("S-FManufXYZ", "q"));
  files_.write("masterdata/lenses.csv", "Code,Material,Colour,Style,Design,Description\nXYZ,1,2,3,4,Blank XYZ\n");
  files_.write("masterdata/older.opccodes", "x");
  db_.exec("INSERT INTO inv_opc (OPC, Form, Keyval, Source) VALUES ('7', 'S', 'S-XYZQ70+04.00+02.00R', '')");
  // The fixture turns refreshonfind off. It is turned on here so that looking up a manufacturer
  // goes to the settings table and meets the rename below.
  zysettingsobj()->refreshonfind = true;
  db_.exec("RENAME TABLE settings TO elsewhere");
  EXPECT_NE(inv().createopccodes(), "");
  EXPECT_EQ(master("older.opccodes"), "x");
  EXPECT_FALSE(fs::exists(files_.path() / "masterdata/00000000000_999999999999.opccodes"));
  EXPECT_FALSE(fs::exists(files_.path() / "masterdata/0000000007_0000000007.opccodes"));
  EXPECT_EQ(exported(), "");
  db_.exec("RENAME TABLE elsewhere TO settings");
  EXPECT_EQ(inv().createopccodes(), "");
  // Only a run that could read the manufacturers clears the older range files.
  EXPECT_FALSE(fs::exists(files_.path() / "masterdata/older.opccodes"));
  EXPECT_EQ(master("0000000007_0000000007.opccodes"), "0000000007=XYZ,70,4.00,2.00,R\r\n");
}

TEST_F(OPCFiles, WithoutLensRecordsOnlyTheWorkFileIsWritten) {
  // With no lens record to write, the range files of an earlier run must survive, unlike the stale
  // file in the first test.
  files_.write("masterdata/keep.opccodes", "x");
  opc("333", "C-LENS860-02250000-75090");
  inv().createopccodes();
  EXPECT_TRUE(fs::exists(files_.path() / "masterdata/00000000000_999999999999.opccodes"));
  EXPECT_TRUE(fs::exists(files_.path() / "masterdata/keep.opccodes"));
  EXPECT_EQ(exported(), "");
}

TEST_F(OPCFiles, ARangeFileEndsWhereTheLensChangesAfterAThousandLines) {
  // The OPCs run from 10000 to 11001, all for lens ABC. The thousandth line is 10999, but the file
  // may not be cut inside a lens, so it goes on to 11001 and XYZ starts the next one.
  for (int i = 0; i < 1002; ++i) opc(std::to_string(10000 + i), "L-ABC65+01.00+" + std::string(i < 10 ? "0" : "") +
                                                                   std::to_string(i % 100) + ".00");
  opc("20000", "L-XYZ65+01.00+00.00");
  inv().createopccodes();
  EXPECT_TRUE(fs::exists(files_.path() / "masterdata/0000010000_0000011001.opccodes"));
  EXPECT_TRUE(fs::exists(files_.path() / "masterdata/0000020000_0000020000.opccodes"));
}

TEST_F(OPCFiles, OutOfStockItemsJoinTheLookUpDataOnce) {
  item("L-ABC65+01.00+00.50", 0);
  item("L-ABC70+01.00+00.50", 5);
  opc("111", "L-ABC65+01.00+00.50");
  opc("222", "L-ABC70+01.00+00.50");
  opcdatadefn d;
  StringList l;
  inv().Makeoutofstocklist(d, l);
  EXPECT_EQ(l, StringList{"111"});
  ASSERT_EQ(d.opclist.size(), 1u);
  EXPECT_NE(d.opclist[0].find("=111"), std::string::npos);
  // Each line gives the item code, its stock level and, after the bar, its OPC.
  EXPECT_EQ(files_.read("outofstock.txt"), "L-ABC65+01.00+00.50=0|111\r\n");
  // Within 5 minutes nothing changes.
  db_.exec("UPDATE inv_header SET Level = 0");
  // Both items are now at level 0, so a fresh read would add 222; the count staying at 1 shows
  // that the list was not made again.
  inv().Makeoutofstocklist(d, l);
  EXPECT_EQ(d.opclist.size(), 1u);
}

TEST_F(OPCFiles, LabelPages) {
  invheaderdefn row;
  // A call without an OPC adds no page, whether or not the row has a code.
  inv().AddOPCtoPrint("", row, 1, "P", "");
  row.code = "L-ABC65-01.50+00.50";
  inv().AddOPCtoPrint("", row, 1, "P", "");
  EXPECT_TRUE(inv().OPCPrintlist.empty());
  // The item's description, whatever row the header table stands on.
  row.description = "ABC 65 -1.50";
  // Moves the header table to another item, so the Descrip line below can only be right if it is
  // taken from the row passed in.
  ASSERT_EQ(inv().readinvenheader("", "70 +01.00", "L-ABC70+01.00+00.50", "Lens ABC", tInvenObj::kFamilyMatch),
            treadanswer::found);
  ASSERT_NE(zyinvheaderobj()->d.description, row.description);
  inv().AddOPCtoPrint("111", row, 3, "Lens ABC", "ignored");
  // MinusCylDescrip is the same power written with a minus cylinder: the sphere becomes -1.50 +
  // 0.50 = -1.00 and the cylinder changes sign to -0.50.
  const StringList page = {"OPC=111",
                           "Descrip=ABC 65 -1.50",
                           "MinusCylDescrip=65 -1.00 -0.50",
                           "ProductDescrip=Lens ABC",
                           "ProductCode=ABC",
                           "Detail=65 -01.50 +00.50",
                           "Code=L-ABC65-01.50+00.50",
                           "DIA=65",
                           "SPH=-01.50",
                           "CYL=+00.50"};
  // Three copies of ten lines with a <NEWPAGE> between them, and none after the last: 3 * 10 + 2 =
  // 32.
  ASSERT_EQ(inv().OPCPrintlist.size(), 3 * page.size() + 2);
  EXPECT_EQ(StringList(inv().OPCPrintlist.begin(), inv().OPCPrintlist.begin() + page.size()), page);
  EXPECT_EQ(inv().OPCPrintlist[page.size()], "<NEWPAGE>");
  inv().ClearOPCPrint();
  row.code = "S-XYZQ70+04.00+02.00R";
  inv().AddOPCtoPrint("9", row, 1, "", "");
  // An S- code ends its page with BASE, ADD and EYE where an L- code has SPH and CYL.
  EXPECT_EQ(StringList(inv().OPCPrintlist.end() - 4, inv().OPCPrintlist.end()),
            (StringList{"DIA=70", "BASE=+04.00", "ADD=+02.00", "EYE=R"}));
}

// The label pages printed through the label layout, here into a PDF.
TEST_F(OPCFiles, LabelsPrintThroughTheLabelLayout) {
  files_.write("layout_files/printopc.layoutdefs",
               "1:Arial:Courier:0:1:LabelQueue:A5:Code128:2:0\nE1=2:OPC <OPC>::10:5:0:0::4\n");
  invheaderdefn row;
  row.code = "L-ABC65-01.50+00.50";
  inv().AddOPCtoPrint("111", row, 3, "Lens ABC", "");
  // The print settings outlive this test, so the old value is kept and put back after printing.
  const bool pdf = orderprintsettings().ReqPDF;
  orderprintsettings().ReqPDF = true;
  inv().PrintOPClist();
  orderprintsettings().ReqPDF = pdf;
  EXPECT_TRUE(inv().OPCPrintlist.empty());
  StringList made;
  for (const auto& e : fs::directory_iterator(getlocalfolder())) made.push_back(e.path().filename().string());
  // Directory order is unspecified; sorted, the .pdf comes before the .txt of the same stem.
  std::sort(made.begin(), made.end());
  ASSERT_EQ(made.size(), 2u) << ::testing::PrintToString(made);
  EXPECT_EQ(made[0].substr(0, 13), "__TMPPrintJob");
  EXPECT_EQ(fs::path(made[0]).extension(), ".pdf");
  EXPECT_EQ(fs::path(made[1]).extension(), ".txt");
  const std::string info = test::programoutput({"pdfinfo", getlocalfolder() + made[0]});
  EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "3") << info;
}

// Another program shares the local data folder and printed labels in the
// same seconds: its job files stand under the names the clock alone gave
// (files of their own, or links to files elsewhere). The labels print from
// a job file of their own and leave those as they were.
TEST_F(OPCFiles, TheLabelJobFileTakesANameOfItsOwn) {
  files_.write("layout_files/printopc.layoutdefs",
               "1:Arial:Courier:0:1:LabelQueue:A5:Code128:2:0\nE1=2:OPC <OPC>::10:5:0:0::4\n");
  const bool pdf = orderprintsettings().ReqPDF;
  orderprintsettings().ReqPDF = true;
  for (const auto what : {test::PlantedNames::kind::file, test::PlantedNames::kind::link}) {
    SCOPED_TRACE(what == test::PlantedNames::kind::file ? "files" : "links");
    // Must stand before the labels are printed, so that the names built from the clock are already
    // taken when the job file is named.
    const test::PlantedNames planted(what, [](TDateTime second) {
      return std::vector<std::string>{getlocalfolder() + "__TMPPrintJob" + datetimetoyymmddhhmmss(second) + ".txt"};
    });
    invheaderdefn row;
    row.code = "L-ABC65-01.50+00.50";
    inv().AddOPCtoPrint("111", row, 2, "Lens ABC", "");
    inv().PrintOPClist();
    EXPECT_EQ(planted.changed(), "");
    // The labels' own job file and the document made from it.
    StringList made;
    for (const auto& e : fs::directory_iterator(getlocalfolder())) {
      // The planted names all end in .txt, so the one PDF belongs to this print, and its stem
      // leads to the job file checked below.
      if (fs::path(e.path()).extension() == ".pdf") made.push_back(e.path().string());
    }
    ASSERT_EQ(made.size(), 1u) << ::testing::PrintToString(made);
    EXPECT_EQ(fs::path(made[0]).filename().string().substr(0, 13), "__TMPPrintJob");
    const std::string info = test::programoutput({"pdfinfo", made[0]});
    EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "2") << info;
    EXPECT_TRUE(fs::exists(fs::path(made[0]).replace_extension(".txt")));
    // Clears this round's pair, or the second round would find two PDFs.
    for (const std::string& name : made) {
      fs::remove(name);
      fs::remove(fs::path(name).replace_extension(".txt"));
    }
  }
  orderprintsettings().ReqPDF = pdf;
}

}  // namespace
}  // namespace brevanth
