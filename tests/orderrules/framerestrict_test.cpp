/*
 * Runs checkframerestrict of tQVRDatadefn over small restriction and lens files in a temporary
 * folder. A case fills the session's inp with frame, size, lens and powers, hands in an error list
 * and compares that list afterwards; the first table also compares the base curves the check may
 * write into the order. The fixture's session lives for one whole test, so the table loops clear
 * it before each case. The later tests go on to the excluded coating and tint pairs, and to
 * folders without a restriction file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "orderdb/vocabularies.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Frames F1 to F4 at 52/18: limits on F1 (with a stricter glass-only line
// for lens GL1), a base curve on F2, a flexible lens on F3 and power limits
// alone on F4.
constexpr const char* kRestrict =
    "Code,Min Power,Max Power,Max Cyl,Min Mono,Max Mono,Base,Flexible,Min Height,Max Height,"
    "Max Add,Lens Form,Lens Material\n"
    "FF15218,-4.00,4.00,2.00,28.00,36.00,,,,,2.50,,\n"
    "FF15218GL1,-4.00,4.00,,,,,,,,,,Glass\n"
    "FF25218,,,,,,8.25,,,,,,\n"
    "FF35218,,,,,,,1,,,,,\n"
    "FF45218,-4.00,4.00,,,,,,,,,,\n"
    "FS15218,-2.00,2.00,,,,,,,,,SV,1.59\n"
    "FS15218,-6.00,6.00,,,,,,,,,SV,1.5\n";

// CR1 and PC1 differ in index, 1500 against 1590, which corresponds to the 1.5 and 1.59 in the two
// FS15218 rows above. GL1 has no row here, so the glass cases run with a lens code the lens file
// does not hold.
constexpr const char* kLenses =
    "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
    "Source\n"
    "CR1,CR39,Clear,Std,Single,Hard resin,0,0,0,0,1500,1,O,,SUP\n"
    "PC1,PC,Clear,Std,Single,Polycarbonate,0,0,0,0,1590,1,O,,SUP\n";

class FrameRestrictTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("logs/.keep", "");
    dir_.write("Restrict.data", kRestrict);
    dir_.write("Lenses.1", kLenses);
    session_ = std::make_unique<tQVRDatadefn>(dir_.path().string() + "/");
  }
  test::TempDir dir_;
  std::unique_ptr<tQVRDatadefn> session_;
};

TEST_F(FrameRestrictTest, Cases) {
  const std::string outside = "Power or PD is outside the range for this frame[";
  struct Case {
    const char* name;
    const char* frame;
    std::function<void(tInputdefn&)> set;
    StringList expected;
    const char *rbase = "", *lbase = "";
  } cases[] = {
      {"in range", "F1", nullptr, {}},
      {"sphere plus cylinder", "F1",
       [](tInputdefn& i) {
         // +3.50 alone is within 4.00, but with the cylinder it makes +4.50 and fails. The next
         // case is the reverse: -4.25 + 1.00 = -3.25 would pass, so the sphere is held to the
         // limits on its own too.
         i.rsph = "+3.50";
         i.rcyl = "+1.00";
       },
       {outside + "Power]"}},
      {"sphere", "F1", [](tInputdefn& i) { i.rsph = "-4.25"; i.rcyl = "+1.00"; },
       {outside + "Power]"}},
      {"right cylinder", "F1", [](tInputdefn& i) { i.rcyl = "-2.25"; }, {outside + "Power]"}},
      {"left cylinder", "F1", [](tInputdefn& i) { i.lcyl = "-2.25"; }, {outside + "Cyl]"}},
      {"left monocular PD", "F1", [](tInputdefn& i) { i.lpd = "37"; }, {outside + "PD]"}},
      {"binocular PD read as monocular", "F1", [](tInputdefn& i) { i.lpd = "64"; }, {}},
      {"left addition", "F1", [](tInputdefn& i) { i.ladd = "2.75"; }, {outside + "Add]"}},
      {"no addition is not checked", "F1", [](tInputdefn& i) { i.ladd = "0"; }, {}},
      {"only the first failure", "F1",
       [](tInputdefn& i) {
         i.rsph = "+5.00";
         i.lcyl = "-3.00";
       },
       {outside + "Power]"}},
      {"glass restriction, right eye", "F1",
       [](tInputdefn& i) {
         i.rlenscode = "GL1";
         i.rsph = "+4.50";
       },
       {outside + "The frame is not suitable for Glass lenses]"}},
      {"glass restriction, left eye", "F1",
       [](tInputdefn& i) {
         // Emptying the right eye leaves the left lens as the only one that can fail; +4.50 is
         // over the 4.00 that F1 has in both its rows.
         i.rlenscode.clear();
         i.rsph.clear();
         i.rcyl.clear();
         i.llenscode = "GL1";
         i.lsph = "+4.50";
       },
       {outside + "Power]"}},
      {"unset cylinder limit", "F4",
       [](tInputdefn& i) {
         // F4 leaves Max Cyl empty, which means no limit, not a limit of zero. +2.00 - 6.00 =
         // -4.00 lies exactly on Min Power, and a value on the limit passes.
         i.rsph = "+2.00";
         i.rcyl = "-6.00";
       },
       {}},
      {"base curve filled", "F2", nullptr, {}, "8.25", "8.25"},
      {"base curve kept", "F2", [](tInputdefn& i) { i.rbase = "6"; }, {}, "6", "8.25"},
      {"flexible lens wanted", "F3", nullptr, {"This frame needs a flexible lens material"}},
      {"flexible lens given", "F3",
       [](tInputdefn& i) { i.rlenscode = i.llenscode = "PC1"; }, {}},
      {"flexible lens given on the right only", "F3",
       [](tInputdefn& i) { i.rlenscode = "PC1"; },
       {"This frame needs a flexible lens material"}},
      {"no restriction for the frame", "F9", [](tInputdefn& i) { i.rsph = "+9.00"; }, {}},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = *session_;
    s.clear();
    tInputdefn& i = s.inp;
    // The three frame fields behind an F make up the key of the restriction row: F1, 52 and 18
    // give FF15218. Adding the lens code GL1 gives FF15218GL1.
    i.libframecode = c.frame;
    i.libframeeye = "52";
    i.libframedbl = "18";
    i.rlenscode = i.llenscode = "CR1";
    i.rsph = "+1.00";
    i.rcyl = "-0.50";
    i.rpd = "32";
    i.lsph = "+1.25";
    i.lpd = "32";
    // Runs after the defaults so that a case overrides them; a null set is skipped, since calling
    // an empty std::function throws.
    if (c.set) c.set(i);
    StringList errors;
    s.checkframerestrict(errors);
    EXPECT_EQ(errors, c.expected) << c.name;
    // A base curve is filled only where the order has none: with rbase at 6, F2 leaves the right
    // eye alone and writes 8.25 on the left.
    EXPECT_EQ(i.rbase, c.rbase) << c.name;
    EXPECT_EQ(i.lbase, c.lbase) << c.name;
  }
}

// A safety frame's restriction is the one for the lens's material and form:
// polycarbonate single vision is held to +/-2.00, hard resin to +/-6.00.
TEST_F(FrameRestrictTest, SafetyFramesByLensMaterial) {
  // +3.00 tells the two rows apart, being over 2.00 and under 6.00. Both rows have the code
  // FS15218, so the code alone cannot choose between them.
  struct Case {
    const char* lens;
    int frametype;
    StringList expected;
  } cases[] = {
      {"PC1", FramePlasticSafety, {"Power or PD is outside the range for this frame[Power]"}},
      {"CR1", FrameMetalSafety, {}},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = *session_;
    s.clear();
    s.inp.frametypecode = c.frametype;
    s.inp.libframecode = "S1";
    s.inp.libframeeye = "52";
    s.inp.libframedbl = "18";
    s.inp.rlenscode = c.lens;
    s.inp.rsph = "+3.00";
    StringList errors;
    s.checkframerestrict(errors);
    EXPECT_EQ(errors, c.expected) << c.lens;
  }
}

// F2 would have its base curve filled in by a check that ran. The empty rbase therefore shows that
// the check returned before it touched the order, not just that it added no line.
TEST_F(FrameRestrictTest, AnEarlierErrorStopsTheCheck) {
  tQVRDatadefn& s = *session_;
  s.inp.libframecode = "F2";
  s.inp.libframeeye = "52";
  s.inp.libframedbl = "18";
  s.inp.rsph = "+1.00";
  StringList errors{"Lens not specified"};
  s.checkframerestrict(errors);
  EXPECT_EQ(errors, StringList{"Lens not specified"});
  EXPECT_EQ(s.inp.rbase, "");
}

// The excluded product combinations are checked once the restrictions pass.
TEST_F(FrameRestrictTest, ExcludedCombinationsAfterTheRestrictions) {
  // Written after SetUp has built the session, so the check must find the file later than
  // construction. The file's codes carry a T before the order's: AR1 is TAR1 and BRN is TBRN.
  dir_.write("ExcludeCombo.1", "Code,Incompatible\nTAR1,TBRN\n");
  const std::string excluded = "Incompatiblity between Anti-reflex  and Brown";
  struct Case {
    const char* name;
    std::function<void(tInputdefn&)> set;
    StringList expected, before = {};
  } cases[] = {
      {"restrictions pass", nullptr, {excluded}},
      {"frame without restrictions", [](tInputdefn& i) { i.libframecode = "F9"; }, {excluded}},
      {"restriction failed", [](tInputdefn& i) { i.rsph = "+5.00"; },
       {"Power or PD is outside the range for this frame[Power]"}},
      {"an earlier line", nullptr, {"Lens not specified"}, {"Lens not specified"}},
      {"no excluded tint", [](tInputdefn& i) { i.rtintcode = "GRY"; }, {}},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = *session_;
    s.clear();
    tInputdefn& i = s.inp;
    i.libframecode = "F1";
    i.libframeeye = "52";
    i.libframedbl = "18";
    i.rlenscode = i.llenscode = "CR1";
    i.rsph = "+1.00";
    i.rpd = i.lpd = "32";
    i.rcoatcode = i.lcoatcode = "AR1";
    i.rcoatdescrip = "Anti-reflex";
    i.rtintcode = "BRN";
    i.rtintdescrip = "Brown";
    if (c.set) c.set(i);
    StringList errors = c.before;
    s.checkframerestrict(errors);
    EXPECT_EQ(errors, c.expected) << c.name;
  }
}

// A lab without restriction or exclusion files: every order, the first
// included, gets the same answer.
TEST(FrameRestrictNoFile, ExclusionsWithoutRestrictions) {
  struct Case {
    bool exclusions;
    StringList expected;
  } cases[] = {
      {true, {"Incompatiblity between Anti-reflex  and Brown"}},
      {false, {}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("logs/.keep", "");
    if (c.exclusions) dir.write("ExcludeCombo.1", "Code,Incompatible\nTAR1,TBRN\n");
    tQVRDatadefn s(dir.path().string() + "/");
    for (int order = 1; order <= 2; ++order) {
      s.clear();
      s.inp.rsph = "+1.00";
      s.inp.rcoatcode = "AR1";
      s.inp.rcoatdescrip = "Anti-reflex";
      s.inp.rtintcode = "BRN";
      s.inp.rtintdescrip = "Brown";
      StringList errors;
      s.checkframerestrict(errors);
      EXPECT_EQ(errors, c.expected) << "order " << order << (c.exclusions ? "" : " without file");
    }
  }
}

// +9.00 would break F1's limit of 4.00 if there were a restriction file; without one no line is
// expected.
TEST(FrameRestrictNoFile, NothingToCheck) {
  test::TempDir dir;
  dir.write("logs/.keep", "");
  tQVRDatadefn s(dir.path().string() + "/");
  s.inp.libframecode = "F1";
  s.inp.rsph = "+9.00";
  StringList errors;
  s.checkframerestrict(errors);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace brevanth
