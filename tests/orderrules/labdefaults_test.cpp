/*
 * Exercises the session's helpers around an order: its link to the catalogue, the laboratory
 * limits copied into the input, layout files, the side lists of a frame and the checks on an
 * order's two eyes. Tests write small files into a temporary folder, set input or laboratory
 * fields, call a session method and look at the session, its catalogue object or its log. The
 * command line is shared by the process and is cleared after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/dataobj.h"
#include "foundation/cmdline.h"
#include "orderrules/input/catalogueorder.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class LabDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<tQVRDatadefn>(dir_.path().string());
    session_->catalogueoptions.logfolder = dir_.path().string() + "/";
  }
  // One test sets a defn= parameter. Left in place, it would redirect the layout file of a later
  // test.
  void TearDown() override { setcmdlineparams(std::vector<std::string>{}); }
  std::string files() const { return dir_.path().string() + "/"; }

  // Declared before the session so that it is destroyed after it: the folder still exists while
  // the session shuts down.
  test::TempDir dir_;
  std::unique_ptr<tQVRDatadefn> session_;
};

TEST_F(LabDefaultsTest, TheSessionsCatalogueWorksOnTheSessionsFolders) {
  tQVRDatadefn& s = *session_;
  ASSERT_NE(s.dataobj, nullptr);
  // The catalogue refers to the session's own options and has no copy. That is why the user folder
  // set below takes effect without telling the catalogue.
  EXPECT_EQ(&s.dataobj->options, &s.catalogueoptions);
  dir_.write("user/Lenses.2", "Code\nU1\n");
  s.catalogueoptions.Userfilesfolder = files() + "user/";
  EXPECT_EQ(s.dataobj->FindcurrentLensDataname(), files() + "user/Lenses.2");
  EXPECT_EQ(s.dataobj->datanotwantedcode, "None");

  // A new order clears the catalogue's records of the last one.
  s.dataobj->RLensData.lensdecode("L1,CR39");
  s.dataobj->RCoatData.treatdecode("AR1,Anti");
  s.dataobj->RTechdata.techdecode("L1,1");
  s.dataobj->Framedata.framedecode("F1,Round");
  s.clear();
  EXPECT_EQ(s.dataobj->RLensData.incode, "");
  EXPECT_EQ(s.dataobj->RCoatData.incode, "");
  EXPECT_EQ(s.dataobj->RTechdata.d.incode, "");
  EXPECT_EQ(s.dataobj->Framedata.incode, "");
}

TEST_F(LabDefaultsTest, LaboratoryLimitsGoIntoTheInputDefaults) {
  usersessiondefn& u = *session_->Usersessiondata;
  u.LabMinPower = -2500;
  u.LabMaxSph = 2000;
  u.LabMinMonoPd = 2600;
  u.LabMaxMonopd = 4000;
  u.LabMaxPrism = 600;
  u.LabPDisMono = true;
  u.LabusesMinEdge = true;
  u.Strictfamilycheck = true;
  session_->LoadLabDefaults();
  const tDefaultsdefn& d = session_->inp.Inpdefaults;
  EXPECT_EQ(d.MinPower, -2500);
  EXPECT_EQ(d.Maxsph, 2000);
  EXPECT_EQ(d.MinMonopd, 2600);
  // The limits for the full distance are twice those for one eye: 2 x 2600 = 5200 and 2 x 4000 =
  // 8000.
  EXPECT_EQ(d.MinFullPd, 5200);
  EXPECT_EQ(d.MaxFullpd, 8000);
  EXPECT_EQ(d.MaxPrism, 600);
  EXPECT_TRUE(d.PDismono);
  EXPECT_TRUE(d.LabUsesMinEdge);
  EXPECT_TRUE(d.Strictfamilycheck);
}

TEST_F(LabDefaultsTest, LayoutDefinitionsFromTheGivenFileTheCommandLineOrTheFilesFolder) {
  tQVRDatadefn& s = *session_;
  // A named file that is missing gives false and its path in the log; no other file is tried in
  // its place.
  EXPECT_FALSE(s.loadlayoutfile(files() + "missing.layoutdefs"));
  EXPECT_NE(s.QVRLoglist->back().find("Layout Definition file:" + files() + "missing.layoutdefs"),
            std::string::npos);
  dir_.write("printorder.layoutdefs", "a\nb\n");
  // An empty name falls back to printorder.layoutdefs in the files folder.
  ASSERT_TRUE(s.loadlayoutfile(""));
  EXPECT_EQ(s.layoutdefnlist, (StringList{"a", "b"}));
  EXPECT_NE(s.QVRLoglist->back().find("Defintions:2"), std::string::npos);
  dir_.write("other.layoutdefs", "c\n");
  setcmdlineparams(std::vector<std::string>{"defn=" + files() + "other.layoutdefs"});
  // The command line goes before the files folder, where printorder.layoutdefs still lies. The new
  // lines replace the old ones, leaving just c.
  ASSERT_TRUE(s.loadlayoutfile(""));
  EXPECT_EQ(s.layoutdefnlist, (StringList{"c"}));
}

TEST_F(LabDefaultsTest, SideListsOfTheLibraryFrame) {
  tQVRDatadefn& s = *session_;
  s.inp.libframecode = "SG1";
  s.loadsunglass();  // no sunglass file: nothing
  ASSERT_NE(s.dataobj->SunglassDatalist, nullptr);
  EXPECT_TRUE(s.dataobj->SunglassDatalist->empty());

  dir_.write("Sunglass.1", "SG1=A:B\nA=a1:a2:a3\nB=b1:b2:b3\n");
  dir_.write("packages.1", "PK1=P1;P2\nPK1:L1=C1;C2\n");
  // A new session has no frame loaded yet, so SG1 is looked up afresh now that the file is there.
  tQVRDatadefn t(files());
  t.catalogueoptions.logfolder = files();
  t.inp.libframecode = "SG1";
  t.loadsunglass();
  // The frame's line names the lists A and B, and each is expanded in that order, giving 3 + 3
  // entries.
  EXPECT_EQ(*t.dataobj->SunglassDatalist, (StringList{"a1", "a2", "a3", "b1", "b2", "b3"}));
  dir_.write("Sunglass.1", "SG1=A\nA=changed\n");
  t.loadsunglass();  // the same frame: the list stands
  // Reading the changed file would have given a single entry.
  EXPECT_EQ(t.dataobj->SunglassDatalist->size(), 6u);

  t.inp.libframecode = "PK1";
  t.loadpackage();
  EXPECT_EQ(*t.dataobj->Packagedatalist, (StringList{"P1", "P2"}));
  // The coats are found under frame and lens joined by a colon, here PK1:L1, and that key is kept
  // beside the list.
  ASSERT_TRUE(t.Loadpackagedataforlens("L1"));
  EXPECT_EQ(*t.dataobj->PackagedataCoatlist, (StringList{"C1", "C2"}));
  EXPECT_EQ(t.dataobj->Packageframelenscode, "PK1:L1");
  t.loadphotolens();
  EXPECT_FALSE(t.dataobj->Photolensexists);
}

TEST_F(LabDefaultsTest, SmallOrderChecks) {
  struct Case {
    const char* description;
    bool stock;
  };
  // The bracketed (ST) must be in capitals, while the word stock counts in any case. Stock and STK
  // need a blank before them, so LensStock and LensSTK do not count.
  const Case cases[] = {{"CR39 (ST)", true},    {"CR39 (st)", false}, {"Lens Stock", true},
                        {"Lens sToCk", true},   {"LensStock", false}, {"Lens STK", true},
                        {"LensSTK", false},     {"", false}};
  for (const Case& c : cases)
    EXPECT_EQ(tQVRDatadefn::stockdescription(c.description), c.stock) << c.description;

  tQVRDatadefn& s = *session_;
  EXPECT_FALSE(s.rightentered());
  s.inp.rcyl = "-0.50";
  // A cylinder alone is enough for the right eye to count as entered.
  EXPECT_TRUE(s.rightpowerspecified());
  EXPECT_TRUE(s.rightentered());

  s.inp.lvprism = "1.0";
  s.Usersessiondata->LabEDIFileFormat = 12;
  // The same prism gives different answers under formats 12 and 11, so the laboratory's file
  // format decides along with the input.
  EXPECT_TRUE(s.trialframeneeded());
  s.Usersessiondata->LabEDIFileFormat = 11;
  EXPECT_FALSE(s.trialframeneeded());

  s.inp.ignoreflags = "101,107";
  EXPECT_TRUE(s.ignoreonfile());
  // Flags are compared as whole numbers between commas: 10 and 7 are not taken for the start or
  // end of 101 and 107.
  s.inp.ignoreflags = "10,7";
  EXPECT_FALSE(s.ignoreonfile());

  s.inp.Authorisation.clear();
  const tauthorisationorder order = authorisationorder(s.inp);
  EXPECT_EQ(order.rcyl, "-0.50");
}

TEST_F(LabDefaultsTest, MatchingPairs) {
  dir_.write("Lenses.1",
             "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index\n"
             "AAA123,CR39,,,Soft,Lens A,,,,,1.6\n"
             "BBB123,CR39,,,Soft,Lens B,,,,,1.6\n"
             "CCC124,CR39,,,Soft,Lens C,,,,,1.6\n"
             "DDD123,CR39,,,Hard,Lens D,,,,,1.6\n");
  tQVRDatadefn& s = *session_;
  usersessiondefn& u = *s.Usersessiondata;
  s.inp.rlenscode = "AAA123";
  s.inp.llenscode = "BBB123";
  s.inp.rsph = "+1.00";
  EXPECT_TRUE(s.MatchingPair());  // the switch is off
  u.LabMake2Orderswheredifferent = true;
  EXPECT_TRUE(s.MatchingPair());  // no left power
  s.inp.lsph = "+1.50";
  EXPECT_FALSE(s.MatchingPair());  // codes differ
  s.inp.llenscode = "AAA123";
  s.inp.radd = "2.00";
  s.inp.ladd = "2,00";
  // The spheres differ, +1.00 and +1.50, and the pair still matches. A decimal comma reads like a
  // point, so the two additions are equal.
  EXPECT_TRUE(s.MatchingPair());
  s.inp.ladd = "2.25";
  EXPECT_FALSE(s.MatchingPair());
  u.Labname = "The Hoya lab";
  // The additions still differ, 2.00 against 2.25, so this result comes from the laboratory's name
  // alone.
  EXPECT_TRUE(s.MatchingPair());  // such laboratories compare the codes only

  // Under this format lenses with different codes can match. BBB123 and CCC124 both share
  // material, design and index with AAA123, yet without coats just the one with the same ending,
  // 123, passes. Equal coats let CCC124 pass too, unequal coats fail, and DDD123 fails with its
  // Hard design.
  u.LabEDIFileFormat = 21;
  struct Case {
    const char* left;
    const char* rcoat;
    const char* lcoat;
    bool matches;
  };
  const Case cases[] = {{"BBB123", "", "", true},     {"CCC124", "", "", false},
                        {"CCC124", "AR", "AR", true}, {"BBB123", "AR", "HC", false},
                        {"DDD123", "", "", false}};
  for (const Case& c : cases) {
    // The right code stays AAA123 and the left addition 2.25 throughout, so the unequal additions
    // do not stop a match here.
    s.inp.llenscode = c.left;
    s.inp.rcoatcode = c.rcoat;
    s.inp.lcoatcode = c.lcoat;
    EXPECT_EQ(s.MatchingPair(), c.matches) << c.left << " " << c.rcoat << "/" << c.lcoat;
  }
}

}  // namespace
}  // namespace brevanth
