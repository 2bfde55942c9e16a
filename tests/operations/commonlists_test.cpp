// The common options record's file lists, look-ups and lifecycle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/cmdline.h"
#include "foundation/listfiles.h"
#include "operations/common/commondata.h"
#include "tests/operations/commonfixture.h"

namespace brevanth {
namespace {

using test::CommonTest;

// The tests work on the one process-wide options record, which the fixture initialises before each
// test and frees after it, with the files folder pointing at a folder of the test's own. A list is
// filled from its file by a load call that also sets a loaded flag, and a later load leaves it
// alone until init() clears the record. Look-ups search "name=value" lines and hand back the name
// asked for when they find no value. Some lists and switches are shared with other globals, so a
// change through the record is seen there too.
TEST_F(CommonTest, InitSetsTheStartValuesAndDoneFreesEveryMember) {
  zycommondatadefn& c = zycommondata;
  EXPECT_TRUE(c.newdatadeployed);
  EXPECT_TRUE(c.IgnorePDsinTracedata);
  EXPECT_TRUE(c.FinishedInventoryheld);
  EXPECT_TRUE(c.PrefPriceas65);
  EXPECT_TRUE(c.WH_Lenses && c.WH_Treat && c.WH_Extra && c.WH_Frame && c.WH_Other);
  EXPECT_FALSE(c.WH_ContactLens || c.WH_Consumable);
  EXPECT_EQ(c.Mintraylength, 0);
  EXPECT_EQ(c.Maxtraylength, 12);
  EXPECT_DOUBLE_EQ(c.rxstep, 0.12);
  EXPECT_EQ(c.MaxQty, 999);
  EXPECT_EQ(c.MaxPrice, 999);
  EXPECT_TRUE(c.UseEdiFileLocking);
  EXPECT_EQ(c.Previoustray.fileext, "!*&");
  EXPECT_EQ(c.Previoustray.surfacefolder, "!*&");
  EXPECT_FALSE(c.Financelink.active());
  ASSERT_NE(c.ChaseObj, nullptr);
  EXPECT_TRUE(c.ChaseObj->CanRestart);
  ASSERT_NE(c.EmailData, nullptr);
  EXPECT_EQ(c.EmailData->emailerrormessage, "Email error:");
  ASSERT_NE(c.EmailObj, nullptr);
  // init() makes the chasing and e-mail objects but leaves these null; code that needs them must
  // create them first.
  EXPECT_EQ(c.AltLensObj, nullptr);
  EXPECT_EQ(c.GlazingCells, nullptr);

  // Every member its users make, then done.
  c.AltLensObj = std::make_unique<tzyAltlensobj>(nullptr);
  c.Kittingsdata = std::make_unique<tzykittingobj>();
  c.GlazingCells = std::make_unique<glazingcellarray>();
  c.Featuredisc = std::make_unique<zyfeaturediscobj>();
  c.Engravingcodes = std::make_unique<zyengraveobj>();
  c.OPClenslist = std::make_unique<StringList>(StringList{"a"});
  c.Framelock = std::make_unique<std::fstream>();
  c.Shapelock = std::make_unique<std::fstream>();
  c.RedoReasons = {"x"};
  c.Certainlenseslist.add("L1");
  // done() must run while the files folder is still the test's own, since freeing the glazing
  // cells writes their file into it.
  c.done();
  EXPECT_EQ(c.AltLensObj, nullptr);
  EXPECT_EQ(c.Kittingsdata, nullptr);
  EXPECT_EQ(c.GlazingCells, nullptr);
  EXPECT_EQ(c.Featuredisc, nullptr);
  EXPECT_EQ(c.Engravingcodes, nullptr);
  EXPECT_EQ(c.OPClenslist, nullptr);
  EXPECT_EQ(c.Framelock, nullptr);
  EXPECT_EQ(c.Shapelock, nullptr);
  EXPECT_EQ(c.ChaseObj, nullptr);
  EXPECT_EQ(c.EmailData, nullptr);
  EXPECT_EQ(c.EmailObj, nullptr);
  EXPECT_TRUE(c.RedoReasons.empty());
  EXPECT_TRUE(c.Certainlenseslist.empty());
  // The glazing cells were written back as they were freed.
  EXPECT_TRUE(exists("Glazingcells.ini"));
  EXPECT_FALSE(c.SaveFrameCompletePrices());  // the list is gone
  // TearDown calls done() once more, so the record is put back in its initialised state first.
  c.init();
}

TEST_F(CommonTest, TheShippingListsAndSwitchesAreTheProcessWideOnes) {
  // The record's list and the one in zycustomersettings are the same object, so one push is
  // visible through both.
  zycommondata.shippingcodelist.push_back("QZV=Parcel");
  EXPECT_EQ(zycustomersettings.shippingcodelist, StringList{"QZV=Parcel"});
  zycommondata.Specifics.Quellbrand = true;
  EXPECT_TRUE(zyspecifics.Quellbrand);
  // The switch belongs to the whole process, so it is put back by hand for the tests that follow.
  zyspecifics.Quellbrand = false;
  // The code is matched without regard to case, and a code with no line comes back unchanged, as
  // JWQ does.
  EXPECT_EQ(zycommondata.findcustomersetting("qzv", zycommondata.shippingcodelist), "Parcel");
  EXPECT_EQ(zycommondata.findcustomersetting("JWQ", zycommondata.shippingcodelist), "JWQ");
  // Initialising the record therefore also empties the list for everyone who reads it through
  // zycustomersettings.
  zycommondata.init();
  EXPECT_TRUE(zycustomersettings.shippingcodelist.empty());
}

TEST_F(CommonTest, GoodTrayNumber) {
  struct Case {
    const char* tray;
    bool good;
  } cases[] = {
      {"", true},  // the defaults allow an empty tray
      {"ABC123", true},
      {"\u00c5\u00e9\u0416\u03b12", true},  // letters of any alphabet
      {"123456789012", true},
      {"1234567890123", false},  // 13 characters
      {"12-4", false},
      {"12 4", false},
      {"../1", false},
      {"\xff", false},  // no character at all
  };
  // The limits, 0 to 12 by default, count characters and not bytes: the tray of four accented,
  // Cyrillic and Greek letters and a digit is five characters in nine bytes. A lone 0xff byte is
  // not valid UTF-8 and fails although its length would fit.
  for (const Case& c : cases) EXPECT_EQ(zycommondata.goodtraynumber(c.tray), c.good) << c.tray;
  zycommondata.Mintraylength = 2;
  EXPECT_FALSE(zycommondata.goodtraynumber("A"));
  EXPECT_TRUE(zycommondata.goodtraynumber("\u00c5\u00c5"));  // two characters, four bytes
}

TEST_F(CommonTest, RedoReasonsOmitTheEmptyChoiceAfterAMarker) {
  struct Case {
    const char* redo;
    StringList expected;
  } cases[] = {
      {"!\r\nBroken\r\nScratched\r\n", {"Broken", "Scratched"}},
      {"Broken\r\nScratched\r\n", {"", "Broken", "Scratched"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    // This clears Reasonsloaded; without it the second case would still show the first case's
    // reasons.
    zycommondata.init();
    write("Redo_Reasons.txt", c.redo);
    write("Draft_Reasons.txt", "Check\r\n");
    zycommondata.LoadReasons();
    // A first line "!" is taken out and suppresses the empty choice that otherwise leads the list.
    // An empty file gives an empty list, without even that choice.
    EXPECT_EQ(zycommondata.RedoReasons, c.expected) << c.redo;
    EXPECT_EQ(zycommondata.DraftReasons, (StringList{"", "Check"}));
    EXPECT_TRUE(zycommondata.Reasonsloaded);
  }
  // Loaded once: a changed file is not read again.
  write("Redo_Reasons.txt", "Other\r\n");
  zycommondata.LoadReasons();
  // The last case left an empty list with the flag set, so "Other" is not picked up.
  EXPECT_TRUE(zycommondata.RedoReasons.empty());
}

TEST_F(CommonTest, ManualGlazingIsSortedAndFramePricesGoBack) {
  write("ManualGlazing.txt", "zeta\r\nAlpha\r\nbeta\r\n");
  zycommondata.LoadManualGlazing();
  EXPECT_EQ(zycommondata.Manualglazinglist, (StringList{"Alpha", "beta", "zeta"}));
  EXPECT_TRUE(zycommondata.Manualglazingloaded);

  zycommondata.LoadFrameCompletePrices();
  EXPECT_TRUE(zycommondata.FrameCompletePricesloaded);
  EXPECT_TRUE(zycommondata.FrameCompletePriceslist.empty());  // no file
  zycommondata.FrameCompletePriceslist = {"F1=12.50", "F2=\u00c5"};
  // Saving depends on the list having been loaded, even from a missing file; after done() the same
  // call returns false.
  ASSERT_TRUE(zycommondata.SaveFrameCompletePrices());
  StringList back;
  loadlistfromfile(back, files() + "Frame_Complete_Pricing.txt");
  EXPECT_EQ(back, zycommondata.FrameCompletePriceslist);
}

TEST_F(CommonTest, ReportsRouteKeepsTheLast250Buttons) {
  // The parameter moves the local folder into the test's folder. It holds for the whole process,
  // so it is cleared at the end.
  setcmdlineparams(std::vector<std::string>{"LOCALFOLDER=" + files()});
  const std::string chosen = files() + "Tarvemond/Reportschosen.txt";
  EXPECT_TRUE(zycommondata.saveroute("Orders", "Stock"));
  EXPECT_EQ(zycommondata.Routename, "Orders");
  // Another route is remembered in the record, but only "reports", in whatever case, writes the
  // button to the file.
  EXPECT_FALSE(std::filesystem::exists(chosen));
  EXPECT_TRUE(zycommondata.saveroute("reports", "Stock"));
  EXPECT_EQ(zycommondata.Buttonname, "Stock");
  StringList lines;
  loadlistfromfile(lines, chosen);
  EXPECT_EQ(lines, StringList{"Stock"});
  // "Stock" and these 250 make 251 entries, one more than is kept, so one entry leaves at the
  // front.
  for (int i = 0; i < 250; ++i) zycommondata.saveroute("Reports", "B" + std::to_string(i));
  loadlistfromfile(lines, chosen);
  ASSERT_EQ(lines.size(), 250u);
  EXPECT_EQ(lines.front(), "B0");  // "Stock", the oldest, went
  EXPECT_EQ(lines.back(), "B249");
  setcmdlineparams(std::vector<std::string>{});
}

TEST_F(CommonTest, CodeToMessageReadersGiveTheKeyWhenTheyHaveNoValue) {
  zycommondata.LensProdcodelist = {"SV15=Single vision", "EMPTY="};
  zycommondata.LensProdmesslist = {"Single vision=SV15"};
  zycommondata.FrameProdcodelist = {"F1=Frame one"};
  zycommondata.lensOEMesslist = {"OE text=OE1"};
  EXPECT_EQ(zycommondata.readlensprodmess("sv15"), "Single vision");
  EXPECT_EQ(zycommondata.readlensprodmess("XX9"), "XX9");
  // A line with nothing after "=" counts as no value, so the key comes back and not an empty text.
  EXPECT_EQ(zycommondata.readlensprodmess("EMPTY"), "EMPTY");
  EXPECT_EQ(zycommondata.readlensprodcode("Single vision"), "SV15");
  EXPECT_EQ(zycommondata.readframeprodmess("F1"), "Frame one");
  // Only the code list was filled for frames. The reverse look-up uses a list of its own and does
  // not search this one backwards.
  EXPECT_EQ(zycommondata.readframeprodcode("Frame one"), "Frame one");
  EXPECT_EQ(zycommondata.readlensOEcode("OE text"), "OE1");
  EXPECT_EQ(zycommondata.readlensOEmess("OE1"), "OE1");
}

TEST_F(CommonTest, ThisProcessAndTheTestWorkfolder) {
  EXPECT_EQ(zycommondata.thisprocess(), std::to_string(::getpid()));
  EXPECT_EQ(zycommondata.ThisProcessId, std::to_string(::getpid()));
  const std::string folder = zycommondata.GetTestWorkfolder();
  ASSERT_EQ(folder.rfind(files() + "Testing/", 0), 0u) << folder;
  EXPECT_EQ(folder.size(), (files() + "Testing/").size() + 13);  // yymmddhhmmss and "/"
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // The name is made once and kept, so a second call gives the same folder even if the clock has
  // moved on.
  EXPECT_EQ(zycommondata.GetTestWorkfolder(), folder);
}

}  // namespace
}  // namespace brevanth
