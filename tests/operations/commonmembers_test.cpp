// The file-based members of the common options record: local settings,
// kitting, feature discounts, engraving data texts and glazing cells.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/cmdline.h"
#include "operations/common/engrave.h"
#include "operations/common/featurediscount.h"
#include "operations/common/glazingcells.h"
#include "operations/common/kitting.h"
#include "operations/common/localconfig.h"
#include "platform/inifile.h"
#include "tests/operations/commonfixture.h"
#include "tests/support/boundbypermissions.h"

namespace brevanth {
namespace {

using test::CommonTest;

// Each test puts a settings file into its own folder, or leaves it out, lets one member object
// read it and checks what that object found or wrote. The objects differ in when they touch the
// disk: local settings create their file on the first write, kitting looks for its file once,
// feature discounts read again until a data row is found, and glazing cells write themselves back
// when destroyed. The glazing tests therefore hold the array in an inner scope that ends before
// the file is checked. The engraving tests use no files.
TEST_F(CommonTest, LocalSettingsReadDefaultsWithoutMakingTheFile) {
  setcmdlineparams(std::vector<std::string>{"LOCALFOLDER=" + files()});
  zylocalconfigdefn local;
  // The folder is taken from the command line when the object is built, so the parameters can be
  // cleared straight away and the path still holds.
  setcmdlineparams(std::vector<std::string>{});
  const std::string file = files() + "Tarvemond/LocalSettings.data";
  EXPECT_EQ(local.ini->FileName(), file);
  EXPECT_EQ(local.findid("Orvik", "Printer", "none"), "none");
  EXPECT_TRUE(local.readbool("Orvik", "Sound", true));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(local.setbool("Orvik", "Sound", false));
  EXPECT_TRUE(local.setid("Other", "Printer", "Office"));
  EXPECT_FALSE(local.findbool("Orvik", "Sound", true));
  EXPECT_EQ(local.findid("Other", "Printer", ""), "Office");
  EXPECT_NE(read("Tarvemond/LocalSettings.data").find("Sound=0"), std::string::npos);
  // An ini line ends its key at the first "=", so this key could not be read back. The write is
  // refused and lasterror names the file.
  EXPECT_FALSE(local.setid("Orvik", "bad=key", "x"));
  EXPECT_NE(local.lasterror.find("LocalSettings.data"), std::string::npos);
}

// The first four sections map a code to a kit name, and the section of that name holds the items:
// L1 leads to KitA, which gives Case=1 and Cloth=2.
constexpr const char* kKittings =
    "[Lenses]\r\nL1=KitA\r\n[Designs]\r\nPRO=KitB\r\n[Treat]\r\nAR1=KitC\r\n[Family]\r\nTINTS=KitD\r\n"
    "[KitA]\r\nCase=1\r\nCloth=2\r\n[KitB]\r\nCard=1\r\n[KitC]\r\nSpray=1\r\n[KitD]\r\nBag=1\r\n";

TEST_F(CommonTest, KittingOfLensesDesignsAndTreatments) {
  write("Kittings.ini", kKittings);
  tzykittingobj kit;
  StringList items{"old"};
  kit.getkittingforlens("L1", "PRO", &items);
  EXPECT_TRUE(kit.active);
  // The lens call replaces what the list held, so "old" is gone. L1 has a kit of its own, so the
  // design's KitB is not used.
  EXPECT_EQ(items, (StringList{"Case=1", "Cloth=2"}));
  kit.getkittingforlens("L9", "PRO", &items);  // the design's kitting
  EXPECT_EQ(items, StringList{"Card=1"});
  kit.getkittingfortreat("AR1", "", &items);  // added after the lens items
  EXPECT_EQ(items, (StringList{"Card=1", "Spray=1"}));
  // GR1 has no entry under [Treat], so its family TINTS is tried and leads to KitD.
  kit.getkittingfortreat("GR1", "TINTS", &items);
  EXPECT_EQ(items.back(), "Bag=1");
  kit.getkittingforlens("L9", "NONE", &items);
  EXPECT_TRUE(items.empty());
}

TEST_F(CommonTest, WithoutAKittingFileNothingIsFoundAndTheFileIsNotSoughtAgain) {
  tzykittingobj kit;
  StringList lens{"old"}, treat{"kept"};
  kit.getkittingforlens("L1", "PRO", &lens);
  kit.getkittingfortreat("AR1", "TINTS", &treat);
  EXPECT_TRUE(lens.empty());
  // A treatment call only appends, so with nothing found the list stays as it was, while the lens
  // call above emptied its list.
  EXPECT_EQ(treat, StringList{"kept"});
  EXPECT_TRUE(kit.checked);
  EXPECT_FALSE(kit.active);
  write("Kittings.ini", kKittings);
  // checked is already set, so this object does not notice the file that has appeared since.
  kit.getkittingforlens("L1", "PRO", &lens);
  EXPECT_TRUE(lens.empty());
}

TEST_F(CommonTest, FeatureDiscountsFirstLineOfAKeyWins) {
  zyfeaturediscobj disc;
  write("masterdata/FeaturesDiscount.csv", "Source,Style,Design,Material,Colour,Group\r\n");
  disc.load(nullptr);
  EXPECT_FALSE(disc.featurecsvloaded);  // only the header: read again next time
  write("masterdata/FeaturesDiscount.csv",
        "Source,Style,Design,Material,Colour,Group\r\n"
        "acme,SV,Std,CR39,Clear,G1\r\n"
        "ACME,SV,Std,CR39,Clear,G2\r\n"
        "FRAME,Metal,,,,G3\r\n");
  disc.load(nullptr);
  EXPECT_TRUE(disc.featurecsvloaded);
  EXPECT_EQ(disc.featurecsvname, files() + "masterdata/FeaturesDiscount.csv");
  // The key is the five fields joined by "|" in upper case. Both rows make the same key, and the
  // first keeps its group.
  EXPECT_EQ(disc.featurekeynv.getvalue("ACME|SV|STD|CR39|CLEAR"), "G1");
  // Empty fields at the end add no bars, so the FRAME row is stored under two parts.
  EXPECT_EQ(disc.featurekeynv.getvalue("frame|metal"), "G3");
  // G2 is listed as a group in use even though its row lost the key to G1.
  EXPECT_EQ(disc.discountusedlist.lines(), (StringList{"G1", "G2", "G3"}));
}

TEST(EngraveData, EncodeAndDecode) {
  struct Case {
    const char *ref, *engrave, *alt, *text;
  } cases[] = {
      {"R9", "", "", "R9"},
      {"", "E1", "", "\"\"|E1"},
      {"", "", "", "\"\""},
      {"R9", "E1", "A2", "R9|E1|A2"},
      {"R|9", "", "A2", "\"R|9\"||A2"},
  };
  // Each text must survive both directions. An empty reference is written as two quotes and one
  // containing "|" is quoted, while empty parts are dropped only at the end: "R|9" with no
  // engraving keeps an empty middle part before A2. Starting from "x" shows that decoding also
  // overwrites with empty values.
  for (const Case& c : cases) {
    EXPECT_EQ(zyengraveobj::encodedata(c.ref, c.engrave, c.alt), c.text);
    std::string ref = "x", engrave = "x", alt = "x";
    zyengraveobj::decodedata(c.text, ref, engrave, alt);
    EXPECT_EQ(ref, c.ref) << c.text;
    EXPECT_EQ(engrave, c.engrave) << c.text;
    EXPECT_EQ(alt, c.alt) << c.text;
  }
  EXPECT_EQ(zyengraveobj::findkey("1001", "ACME", ""), "1001-ACME-");
}

TEST(EngraveSources, CataloguesSourcesAndDesignsOnce) {
  zyengraveobj engrave;
  // The first line is skipped as the header. The source is read by position, the fifteenth field,
  // since this header names only six columns.
  engrave.loadsources({"Code,Material,Colour,Style,Design,Description",
                       "L1,CR39,Clear,SV,Std,One,1,1,1,1,1500,1,O,,Zeta,",
                       "L2,CR39,Clear,SV,Pro,Two,1,1,1,1,1500,1,O,,acme,",
                       "L3,CR39,Clear,SV,Pro,Three,1,1,1,1,1500,1,O,,ACME,"});
  // Sources are compared and sorted without regard to case: ACME joins acme in its first spelling,
  // and acme comes before Zeta, which byte order would reverse.
  EXPECT_EQ(engrave.sourcelist.lines(), (StringList{"acme", "Zeta"}));
  EXPECT_EQ(engrave.designlist.lines(), (StringList{"acme=Pro", "Zeta=Std"}));
}

TEST_F(CommonTest, GlazingCellsWithoutAFileAreWrittenWithTheirDefaults) {
  {
    glazingcellarray cells;
    EXPECT_TRUE(cells.cellcodeslist.empty());
    EXPECT_EQ(cells.celldata[12]->maxpower, 3000);
    EXPECT_EQ(cells.celldata[0]->minpower, -3000);
    EXPECT_TRUE(cells.celldata[5]->manualglaze);
  }
  TIniFile ini(files() + "Glazingcells.ini");
  // There is one section for each of Cell0 to Cell12; empty include and exclude lists add none.
  EXPECT_EQ(ini.ReadSections().size(), 13u);
  EXPECT_EQ(ini.ReadString("Cell12", "Maxcyl", ""), "2000");
  EXPECT_EQ(ini.ReadString("Cell0", "Glass", ""), "1");
  // The default "x" does not come back, which shows that the key was written with an empty value.
  EXPECT_EQ(ini.ReadString("Cell0", "Code", "x"), "");
}

TEST_F(CommonTest, GlazingCellsListTheCellsWithACode) {
  write("Glazingcells.ini",
        "[Cell0]\r\nCode=C1\r\nDescription=Fast line\r\nPriority=123\r\nGlass=0\r\n"
        "[Cell0Include]\r\nL1=\r\nL2=\r\n[Cell3]\r\nCode=c4\r\nDescription=Manual bench\r\n"
        "Priority=5\r\nMaxpower=800\r\n[Cell3Exclude]\r\nLX=\r\n");
  {
    glazingcellarray cells;
    // Cells without a code are left out, so a position in these lists is not a cell number: c4 is
    // at index 1 but belongs to celldata[3].
    EXPECT_EQ(cells.cellcodeslist, (StringList{"C1", "c4"}));
    EXPECT_EQ(cells.cellnameslist, (StringList{"Fast line", "Manual bench"}));
    // Priorities are listed with exactly two digits: 123 keeps its last two as 23 and 5 is padded
    // to 05. The cell itself keeps 123, as the file shows afterwards.
    EXPECT_EQ(cells.cellprioritylist, (StringList{"23", "05"}));
    EXPECT_FALSE(cells.celldata[0]->glass);
    EXPECT_EQ(cells.celldata[0]->includecodes, (StringList{"L1", "L2"}));
    EXPECT_EQ(cells.celldata[3]->excludecodes, StringList{"LX"});
    EXPECT_EQ(cells.celldata[3]->maxpower, 800);
    // The code is matched without regard to case and the words after it are ignored.
    EXPECT_EQ(cells.findnameofcell("C4 second shift"), "Manual bench");
    EXPECT_EQ(cells.findnameofcell("C9"), "");
    // This changes memory only; the file gets LY in place of LX when the scope ends.
    cells.celldata[3]->excludecodes = {"LY"};
  }
  TIniFile ini(files() + "Glazingcells.ini");
  EXPECT_EQ(ini.ReadSection("Cell3Exclude"), StringList{"LY"});
  EXPECT_EQ(ini.ReadString("Cell0", "Priority", ""), "123");
}

TEST_F(CommonTest, AGlazingCellsFileThatCannotBeReadIsNotWrittenOver) {
  const auto file = write("Glazingcells.ini", "[Cell0]\r\nCode=C1\r\n");
  ::chmod(file.c_str(), 0);
  // Readable again by the time the cells are freed: still not written over.
  const int code = test::runboundbypermissions([&file] {
    glazingcellarray cells;
    // The number tells which check failed: 1 if a cell was read after all, 2 if the error does not
    // name the file.
    if (!cells.cellcodeslist.empty()) return 1;
    if (cells.lasterror.find("Glazingcells.ini") == std::string::npos) return 2;
    ::chmod(file.c_str(), 0600);
    return 0;
  });
  ::chmod(file.c_str(), 0600);
  EXPECT_EQ(code, 0);
  // A write-back would have added sections for the other cells, as happens when there is no file,
  // so the two original lines show that none took place.
  EXPECT_EQ(read("Glazingcells.ini"), "[Cell0]\r\nCode=C1\r\n");
}

}  // namespace
}  // namespace brevanth
