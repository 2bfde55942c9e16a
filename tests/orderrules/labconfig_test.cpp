/*
 * Checks how a laboratory's Labconfig.data becomes session settings. Each test prepares a folder
 * or a folder name, makes a session on it, runs the reading and compares fields of
 * Usersessiondata. Reading also writes into labconfiglimits() and calcdefaults, which outlive the
 * session, so tests that depend on them put the defaults back. One test passes readlabconfig a
 * hook that throws at a chosen key, to show how much has been filled in by then.
 */
#include "orderrules/session/labconfig.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "lenscalc/engine/calcdefaults.h"
#include "orderdb/qvrdatamodule.h"
#include "orderrules/session/labconfiglimits.h"
#include "tests/orderrules/expecteddump.h"
#include "tests/orderrules/sessionfixture.h"

namespace brevanth {
namespace {

// The dump with the test's own files folder written as "{files}".
std::string dumptext(const tQVRDatadefn& s, const std::string& files) {
  // The temporary folder has another name on each run. Writing its path as a fixed mark lets the
  // dump be compared with a constant text.
  std::string out;
  for (const std::string& line : s.Usersessiondata->dumpsettings()) {
    // The common folder follows the folder's own name; tested apart.
    if (line.rfind("Commonfolder=", 0) == 0) continue;
    out += test::replaceall(line, files, "{files}/") + "\n";
  }
  return out;
}

TEST(LabConfig, FixtureLoadsIntoTheSessionAsExpected) {
  test::SettingsScope scope({});
  // These limits and the calculation defaults are shared by the whole process. Values left by an
  // earlier test would mix with those read here.
  labconfiglimits() = tlabconfiglimits();
  resetcalcdefaults();
  test::LabFolder lab;
  auto s = lab.session();
  s->findlabdata();
  // The laboratory's data is read first, then the account is set, then the user's details are
  // found; the expected dump holds the outcome of the three steps.
  s->Usersessiondata->UserAccount = "acme1";
  s->finduserdetails();
  EXPECT_EQ(dumptext(*s, lab.files()), test::kExpectedDump);
  EXPECT_EQ(labconfiglimits().MaxPrism, 6);
  EXPECT_EQ(labconfiglimits().SupraLimitMin, 100);
  EXPECT_EQ(labconfiglimits().SupraLimitMax, 200);
  EXPECT_EQ(s->inp.AllowAddonSV, true);
  // The method labftppassword() gives the plain text back, while the field Labftppassword,
  // different only in its capital, holds the encrypted hex form.
  EXPECT_EQ(s->Usersessiondata->labftppassword(), "ftp-pass");
  // Only the stored form stays in the settings.
  EXPECT_EQ(s->Usersessiondata->Labftppassword, encrypttohex("ftp-pass"));
  EXPECT_EQ(calcdefaults.DefSafetyAllowance, 400);
  EXPECT_EQ(calcdefaults.StdEdgeRimless, 220);
  EXPECT_EQ(calcdefaults.StdEdgeThickRimless, 270);
  EXPECT_EQ(calcdefaults.StdEdgeSupra, 180);
  EXPECT_EQ(calcdefaults.StdEdgePlastic, 80);  // no PLSTD: the default stays
  labconfiglimits() = tlabconfiglimits();
  resetcalcdefaults();
}

// One key of the DATA or DEFAULT section and the field it gives.
struct KeyCase {
  const char* section;
  const char* line;  // key=value, or empty for a missing key
  // A plain function pointer is enough because the lambdas capture nothing. Switches are cast to
  // int so that one table can hold both numbers and flags.
  int (*field)(const usersessiondefn&);
  int expected;
};

TEST(LabConfig, KeysWithRulesOfTheirOwn) {
  // The days are held between 21 and 93: 5 becomes 21, 200 becomes 93 and 40 stays. A missing key
  // gives 62.
  auto cutoff = [](const usersessiondefn& u) { return u.LabCutOffDays; };
  // 0 and false, in capitals or not, switch this off. The word no and an empty value leave it on.
  auto hidepassword = [](const usersessiondefn& u) { return int(u.LabHidePassword); };
  // Stored in hundredths: 7 gives 700 and 0.50 gives 50. Text that is not a number gives 0, which
  // differs from a missing key, which gives 1200.
  auto maxcyl = [](const usersessiondefn& u) { return u.LabMaxCyl; };
  auto maxprism = [](const usersessiondefn& u) { return u.LabMaxPrism; };
  // Out-of-range values end at a limit: 5 gives 400 and -1 gives 100.
  auto safety = [](const usersessiondefn& u) { return u.LabSafetyAllowance; };
  auto atstd = [](const usersessiondefn& u) { return u.ATStdedge; };
  auto supramax = [](const usersessiondefn& u) { return u.LabSupraLimitMax; };
  // A length of 0 is not taken as a limit but gives 30, while 12 is used as it stands.
  auto referlength = [](const usersessiondefn& u) { return u.LabMaxReferLength; };
  auto allowprism = [](const usersessiondefn& u) { return int(u.Laballowsprism); };
  const KeyCase cases[] = {
      {"DATA", "CUTOFFDAYS=5", cutoff, 21},        {"DATA", "CUTOFFDAYS=200", cutoff, 93},
      {"DATA", "", cutoff, 62},                    {"DATA", "CUTOFFDAYS=40", cutoff, 40},
      {"DATA", "HIDEPASSWORD=0", hidepassword, 0}, {"DATA", "HIDEPASSWORD=FALSE", hidepassword, 0},
      {"DATA", "HIDEPASSWORD=false", hidepassword, 0}, {"DATA", "HIDEPASSWORD=no", hidepassword, 1},
      {"DATA", "HIDEPASSWORD=", hidepassword, 1},  {"DATA", "ALLOWPRISM=FaLsE", allowprism, 0},
      {"DATA", "", allowprism, 1},                 {"DEFAULT", "MAXCYL=7", maxcyl, 700},
      {"DEFAULT", "MAXCYL=0.50", maxcyl, 50},      {"DEFAULT", "MAXCYL=abc", maxcyl, 0},
      {"DEFAULT", "", maxcyl, 1200},               {"DEFAULT", "", maxprism, 1000},
      {"DATA", "SAFETYALLOWANCE=5", safety, 400},  {"DATA", "SAFETYALLOWANCE=-1", safety, 100},
      {"DEFAULT", "RLSTD=2.2", atstd, 270},        {"DATA", "SUPRALIMITMAX=150", supramax, 150},
      {"DEFAULT", "MAX_REFERENCE_LENGTH=0", referlength, 30},
      {"DEFAULT", "MAX_REFERENCE_LENGTH=12", referlength, 12},
  };
  for (const KeyCase& c : cases) {
    // Without this, a value read in one case, such as the supra limit, could still be in force in
    // the next.
    labconfiglimits() = tlabconfiglimits();
    resetcalcdefaults();
    test::TempDir dir;
    // The file holds one section and at most one key, so the result shows the rule for that key
    // with nothing else set.
    dir.write("Labconfig.data", std::string("[") + c.section + "]\n" + c.line + "\n");
    tQVRDatadefn s(dir.path().string());
    s.findlabdata();
    EXPECT_EQ(c.field(*s.Usersessiondata), c.expected) << c.section << " " << c.line;
  }
  labconfiglimits() = tlabconfiglimits();
  resetcalcdefaults();
}

TEST(LabConfig, CommonFolderFromTheFilesFolder) {
  // A last folder named exactly files is replaced by common_files beside it. Files with a capital
  // and filesX do not count as that name, so common_files goes below them. A last folder named
  // data serves as its own common folder, but data higher up the path has no such effect.
  const std::pair<const char*, const char*> cases[] = {
      {"/srv/labfolder/files/", "/srv/labfolder/common_files/"},
      {"/srv/lab/Files/", "/srv/lab/Files/common_files/"},
      {"/srv/lab/filesX/", "/srv/lab/filesX/common_files/"},
      {"/srv/lab/data/", "/srv/lab/data/"},
      {"c:/data/files/", "c:/data/common_files/"},
  };
  // The session makes its folders in a folder of the test's own; the rule
  // reads only the files folder's name.
  test::TempDir dir;
  for (const auto& [files, common] : cases) {
    tQVRDatadefn s(dir.path().string());
    s.catalogueoptions.filesfolder = files;
    s.setcommonfolder();
    EXPECT_EQ(s.Usersessiondata->Commonfolder, common) << files;
  }
}

TEST(LabConfig, FoldersInboxAndEdiFolders) {
  struct Case {
    const char* lines;
    const char* inbox;
    bool noinbox, silent;
    const char* edifolder;
    const char* altfolders;
  };
  // NO switches the inbox off and makes it silent as well; a path ending in Silent stays in use
  // but is silent. EDIFOLDER is split at the bar into a main and an alternative folder, each given
  // a closing slash. With nothing after the bar, as in single|, the value stays whole, bar
  // included.
  const Case cases[] = {
      {"INBOXFOLDER=NO", "", true, true, "", ""},
      {"INBOXFOLDER={files}Silent", "{files}/Silent", false, true, "", ""},
      {"", "{files}/inbox", false, false, "", ""},
      {"EDIFOLDER=first|second|", "{files}/inbox", false, false, "first/", "second/"},
      {"EDIFOLDER=single|", "{files}/inbox", false, false, "single|", ""},
      {"EDIFOLDER={files}out", "{files}/inbox", false, false, "{files}/out", ""},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("Labconfig.data", std::string("[DATA]\n") + c.lines + "\n");
    tQVRDatadefn s(dir.path().string());
    s.findlabdata();
    const usersessiondefn& u = *s.Usersessiondata;
    const std::string files = s.filesfolder();
    // Reading puts the session's files folder, slash included, in place of the {files} mark. The
    // test turns it back, so {files}Silent in the file shows here as {files}/Silent.
    EXPECT_EQ(test::replaceall(u.LabInboxfolder, files, "{files}/"), c.inbox) << c.lines;
    EXPECT_EQ(u.LabNoInbox, c.noinbox) << c.lines;
    EXPECT_EQ(u.LabSilentInbox, c.silent) << c.lines;
    EXPECT_EQ(test::replaceall(u.LabEDIFolder, files, "{files}/"), c.edifolder) << c.lines;
    EXPECT_EQ(joindelimited(u.LabAltEDIFolders, '|'), c.altfolders) << c.lines;
  }
}

TEST(LabConfig, MissingFileLogsAndAppliesTheNoLabDefaults) {
  test::TempDir dir;
  tQVRDatadefn s(dir.path().string());
  s.catalogueoptions.logfolder = dir.path().string() + "/";
  // Both fields start with values opposite to the expected ones, so the checks show that they were
  // really overwritten.
  s.Usersessiondata->Labname = "old";
  s.Usersessiondata->AllowLocalLogin = false;
  setglobaldatadefn(&s);
  s.findlabdata();
  // Taken back before the checks, so that a failed ASSERT cannot leave the global pointing to a
  // session that has ended.
  setglobaldatadefn(nullptr);
  EXPECT_FALSE(s.Usersessiondata->LabDataread);
  EXPECT_EQ(s.Usersessiondata->Labname, "");
  EXPECT_TRUE(s.Usersessiondata->AllowLocalLogin);
  EXPECT_TRUE(s.Usersessiondata->LabAllowReduceddia);
  ASSERT_FALSE(s.QVRLoglist->empty());
  EXPECT_NE(s.QVRLoglist->back().find("No lab config data"), std::string::npos);
}

TEST(LabConfig, AFailureStopsTheReadingAndKeepsWhatWasRead) {
  struct Case {
    const char* failkey;
    const char* marker;
  };
  // Keys read early, in the middle and late; the fields before each keep
  // their new values, the ones after keep the old.
  const Case cases[] = {{"INBOXFOLDER", "LC-C"}, {"GLAZING", "LC-I"}, {"EXCEPT", "LC-V"}};
  for (const Case& c : cases) {
    test::LabFolder lab(false);
    auto s = lab.session();
    s->catalogueoptions.logfolder = lab.files() + "logs/";
    // Starts as true so that a change shows: the field turns false just in the EXCEPT case, the
    // one failure that comes after SPECINS has been read.
    s->Usersessiondata->ShowVoucher = true;  // SPECINS is read late
    setglobaldatadefn(s.get());
    // The hook is given each key as it is read, and throwing from it imitates a failing disk. The
    // exception does not reach the test; it ends up as a log line.
    readlabconfig(*s, [&c](const std::string&, const std::string& key) {
      if (key == c.failkey) throw std::runtime_error("disk gone");
    });
    setglobaldatadefn(nullptr);
    const usersessiondefn& u = *s->Usersessiondata;
    EXPECT_EQ(u.Labname, "Northgate Optical Lab") << c.failkey;
    EXPECT_EQ(u.ShowVoucher, std::string(c.failkey) == "EXCEPT" ? false : true) << c.failkey;
    // The cut-off is read after INBOXFOLDER and before GLAZING. A failure at the first leaves 62,
    // and the two later ones find the file's 21 already in place.
    EXPECT_EQ(u.LabCutOffDays, std::string(c.failkey) == "INBOXFOLDER" ? 62 : 21) << c.failkey;
    ASSERT_FALSE(s->QVRLoglist->empty());
    const std::string& last = s->QVRLoglist->back();
    // The log line joins the exception's text with a marker that tells how far the reading had
    // come.
    EXPECT_NE(last.find(std::string("Find lab data.disk gone  ") + c.marker), std::string::npos)
        << last;
  }
  labconfiglimits() = tlabconfiglimits();
}

TEST(LabConfig, DatabaseKeysOnlyWithAGlobalModule) {
  // A precondition: a module left registered by another test would let the DATABASE keys be read.
  ASSERT_EQ(QVRDataModule, nullptr);
  test::TempDir dir;
  dir.write("Labconfig.data", "[DATABASE]\nPORT=3400\n");
  tQVRDatadefn s(dir.path().string());
  s.findlabdata();  // reads nothing of DATABASE but CONFIGURED, and does not fail
  EXPECT_TRUE(s.Usersessiondata->LabDataread);
  // The section has no CONFIGURED line, and the laboratory still counts as having a database.
  EXPECT_TRUE(s.Usersessiondata->Labhasdatabase);
}

}  // namespace
}  // namespace brevanth
