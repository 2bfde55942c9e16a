/*
 * Checks the tests that tInputdefn makes on pupil distances and heights, by comparing the label
 * texts they leave in the record. Most cases start from pdrecord(), change a few fields, run a
 * check and compare. The checks also rewrite fields, for instance a decimal comma to a point or a
 * binocular PD to two halves, so some tests read the inputs back as well. No session or catalogue
 * is needed. The last test feeds junk through the prescription and prism checks too and asks for
 * nothing but consistent error reporting.
 */
#include <gtest/gtest.h>

#include <functional>

#include "orderdb/vocabularies.h"
#include "orderrules/input/inputrecord.h"
#include "tests/orderrules/inputfixture.h"

namespace brevanth {
namespace {

// A varifocal right eye in a 30 mm deep traced frame with a monocular PD of
// 32 and no height; the cases change what they test.
tInputdefn pdrecord() {
  // setdefaults() comes first so that the values below are not overwritten by it. There is no left
  // sphere, which keeps the left eye out of the checks until a test gives it one.
  tInputdefn inp;
  inp.setdefaults();
  // The inset limit sets the lowest near PD: 32 less 5 gives the 27 that the near PD case expects.
  inp.Inpdefaults.defMaxInset = 5;
  // At 0 no monocular range applies. The cases that want one set 2600 to 3800, hundredths of a
  // millimetre, which the messages show as 26 and 38.
  inp.Inpdefaults.MinMonopd = 0;
  inp.Inpdefaults.MinAboveRim = 700;
  inp.shapesource = "2";
  inp.frameb = "30";
  inp.rsph = "+1.00";
  inp.rpd = "32";
  inp.rlensform = LensVarifocal;
  // -1 stands for no direction chosen, so a height entered without setting a direction is refused
  // as "Invalid Direction".
  inp.rhtdircode = -1;
  inp.lhtdircode = -1;
  return inp;
}

// The names given here become the start of the labels, as in "Right PD Above Maximum value 80".
// The 0.5 is the step, which is why a PD of 32.2 is refused.
void checkpd(tInputdefn& inp, const userconstdefn& m) {
  inp.InpCheckPD("Right", "Left", "PD", "Near PD", "Height", "Direction", 0.5, m);
}

TEST(PDCheck, RightEyeCases) {
  // Some cases write to labconfiglimits(), which is shared and outlives the record, so the guard
  // is held for the whole test.
  test::LimitsGuard guard;
  userconstdefn m = test::englishmessages();
  struct Case {
    const char* name;
    std::function<void(tInputdefn&)> set;
    const char* expected;
    // Rows that leave this out expect no invitation to confirm the height.
    const char* smallheight = "";
  } cases[] = {
      {"plain", [](tInputdefn&) {}, ""},
      {"pd too big", [](tInputdefn& i) { i.rpd = "81"; }, "Right PD Above Maximum value 80"},
      {"pd step", [](tInputdefn& i) { i.rpd = "32.2"; }, "Right PD Has to be in steps of 0.5"},
      {"single vision two PDs",
       [](tInputdefn& i) {
         i.rlensform = LensSingleVision;
         i.rnearpd = "30";
       },
       "Right Only one PD on Single Vision"},
      {"near pd below the inset",
       [](tInputdefn& i) { i.rnearpd = "26"; }, "Right Near PD Below Minimum value 27"},
      {"near pd as inset",
       [](tInputdefn& i) {
         // With insets allowed 2.5 is read as an inset; as a near PD it would lie far below the
         // minimum of 27.
         i.Inpdefaults.AllowInsetonNearpd = true;
         i.rnearpd = "2.5";
       },
       ""},
      {"bifocal without near pd", [](tInputdefn& i) { i.rlensform = LensBifocal; },
       "Right Invalid Near PD"},
      {"needs pd",
       [](tInputdefn& i) { i.rpd.clear(); }, "Right Needs PD"},
      {"missing pd for the monocular range",
       [](tInputdefn& i) {
         // A monocular range turns the answer to an empty PD from "Needs PD" into "Missing PD".
         i.rpd.clear();
         i.Inpdefaults.MinMonopd = 2600;
         i.Inpdefaults.MaxMonopd = 3800;
       },
       "Right Missing PD"},
      {"binocular pd in the monocular range",
       [](tInputdefn& i) {
         // 64 lies far above the upper limit of 38 but is taken as the distance for both eyes
         // together, so the monocular range is not applied to it.
         i.rpd = "64";
         i.Inpdefaults.MinMonopd = 2600;
         i.Inpdefaults.MaxMonopd = 3800;
       },
       ""},
      {"monocular pd too small",
       [](tInputdefn& i) {
         i.rpd = "24";
         i.Inpdefaults.MinMonopd = 2600;
         i.Inpdefaults.MaxMonopd = 3800;
       },
       "Right PD Below Minimum value 26"},
      {"monocular pd with decentration",
       [](tInputdefn& i) {
         // 37 alone would pass. With the decentration of 2 it makes 39, above 38, and the message
         // names both parts.
         i.rpd = "37";
         i.rdecbyprism = "2";
         i.Inpdefaults.MinMonopd = 2600;
         i.Inpdefaults.MaxMonopd = 3800;
       },
       "Right PD + Right Decentration Above Maximum value 38"},
      {"height 0 above the centre line",
       [](tInputdefn& i) {
         // A typed 0 is not the same as an empty height: it contradicts the direction, whereas the
         // empty one in the next case asks for a value.
         i.rht = "0";
         i.rhtdircode = HtAboveHCL;
       },
       "Right Height and direction are not compatible"},
      {"no height above the centre line",
       [](tInputdefn& i) { i.rhtdircode = HtAboveHCL; }, "Right Height needs a value"},
      {"no height on single vision",
       [](tInputdefn& i) {
         i.rhtdircode = HtAboveHCL;
         i.rlensform = LensSingleVision;
       },
       ""},
      {"height on the centre line",
       [](tInputdefn& i) {
         // On the centre line there is no distance to give, so a height of 15 contradicts the
         // direction.
         i.rht = "15";
         i.rhtdircode = HtOnHCL;
       },
       "Right Height and direction are not compatible"},
      {"height above the rim",
       [](tInputdefn& i) {
         i.rht = "15";
         i.rhtdircode = HtAboveRim;
       },
       ""},
      {"height too low above the rim",
       [](tInputdefn& i) {
         // 15 above the rim passes in the case before, while 5 is held to be too low for this
         // direction.
         i.rht = "5";
         i.rhtdircode = HtAboveRim;
       },
       "Right Height and direction are not compatible"},
      {"height above the frame",
       [](tInputdefn& i) {
         i.rht = "31";
         i.rhtdircode = HtAboveRim;
       },
       "Right Height Above Maximum value 30"},
      {"height outside the middle of the box",
       [](tInputdefn& i) {
         // The centre line of the 30 mm frame is 15 from the rim, so 10 above it is already near
         // the top. The next case shows that 4 is accepted.
         i.rht = "10";
         i.rhtdircode = HtAboveHCL;
       },
       "Right Height and direction are not compatible"},
      {"height inside the middle of the box",
       [](tInputdefn& i) {
         i.rht = "4";
         i.rhtdircode = HtAboveHCL;
       },
       ""},
      {"bifocal above the centre line",
       [](tInputdefn& i) {
         i.rht = "4.5";
         i.rhtdircode = HtAboveHCL;
         i.rlensform = LensBifocal;
         // The near PD is there so that the complaint about a bifocal without one does not take
         // the label first.
         i.rnearpd = "30";
       },
       "Right Height and direction are not compatible"},
      {"height without direction",
       [](tInputdefn& i) { i.rht = "4"; }, "Right Invalid Direction"},
      {"below the lens minimum",
       [](tInputdefn& i) {
         // 16 against the lens minimum of 18 fills two labels: the error and the invitation to
         // confirm.
         i.rht = "16";
         i.rhtdircode = HtAboveRim;
         i.rminfittht = "18";
       },
       "Right Height below minimum(18)", "Click here to confirm height below recommended"},
      {"below the lens minimum, confirmed within the allowance",
       [](tInputdefn& i) {
         i.rht = "16";
         i.rhtdircode = HtAboveRim;
         i.rminfittht = "18";
         i.smallheightconfirmed = true;
         // The shortfall is 18 - 16 = 2 mm, within an allowance of 300 hundredths, so the
         // confirmation is accepted.
         labconfiglimits().MinHeightAllowance = 300;
       },
       ""},
      {"below the minimum the corridor sets",
       [](tInputdefn& i) {
         // No minimum is set on the lens, so it comes from the corridor: 14 gives 17.00. The
         // allowance is back at 0, so confirming does not help and no invitation is shown.
         i.rht = "16";
         i.rhtdircode = HtAboveRim;
         i.rcorridor = "14";
         i.smallheightconfirmed = true;
       },
       "Right Height below minimum(17.00)"},
      {"too near the top",
       [](tInputdefn& i) {
         // 20 above the rim leaves 10 mm to the top of a 30 mm frame, less than the 12 the lens
         // asks for. The minimum of 14 is met, so the top is the one complaint.
         i.rht = "20";
         i.rhtdircode = HtAboveRim;
         i.rminfittht = "14";
         i.rfittfromtop = "-12";
       },
       "Right Height is too near the top of the frame for this lens(-12)[Frame Depth=30]",
       "Click here to confirm height above recommended"},
      {"frame too shallow for the lens",
       [](tInputdefn& i) {
         i.rht = "20";
         i.rhtdircode = HtAboveRim;
         i.rminfittht = "14";
         i.rminframeb = "32";
       },
       "Right Frame depth is below needed for this lens"},
  };
  for (const Case& c : cases) {
    // One case raises the shared allowance, so it has to be reset here or the cases after it would
    // accept heights that are too low.
    labconfiglimits().MinHeightAllowance = 0;
    tInputdefn inp = pdrecord();
    c.set(inp);
    checkpd(inp, m);
    EXPECT_EQ(inp.rpderrlab, c.expected) << c.name;
    EXPECT_EQ(inp.Smallheightlab, c.smallheight) << c.name;
    EXPECT_EQ(inp.lpderrlab, "") << c.name;  // no left sphere
  }

  // Messages with a place for the value.
  m.HtBelowMinimummess = "Height below <XX> mm (min. <xx>)";
  // Both spellings of the placeholder are filled in, even twice in one message, and the value is
  // then no longer added in brackets. The distance from the top loses its minus sign, but the
  // frame depth is still appended.
  m.HtAboveminimumFromTopmess = "At most <xx> mm from the top";
  tInputdefn inp = pdrecord();
  inp.rht = "16";
  inp.rhtdircode = HtAboveRim;
  inp.rminfittht = "18";
  checkpd(inp, m);
  EXPECT_EQ(inp.rpderrlab, "Right Height below 18 mm (min. 18)");
  inp = pdrecord();
  inp.rht = "20";
  inp.rhtdircode = HtAboveRim;
  inp.rminfittht = "14";
  inp.rfittfromtop = "-12";
  checkpd(inp, m);
  EXPECT_EQ(inp.rpderrlab, "Right At most 12 mm from the top[Frame Depth=30]");
}

TEST(PDCheck, ForceMonoSplitsBinocularPDs) {
  const userconstdefn m = test::englishmessages();
  struct Case {
    const char *rpd, *lpd, *rnear, *lnear;
    const char *rmono, *lmono, *rnearmono, *lnearmono;
  } cases[] = {
      {"64.00", "64.00", "", "", "32.00", "32.00", "", ""},
      {"65.50", "65.50", "", "", "32.50", "33.00", "", ""},
      {"65.50", "31.00", "", "", "32.50", "31.00", "", ""},  // the left is already monocular
      {"31.50", "65.50", "", "", "31.50", "32.50", "", ""},  // nothing to split from
      {"65.50", "65.50", "62.50", "62.50", "32.50", "33.00", "31.00", "31.50"},
  };
  for (const Case& c : cases) {
    tInputdefn inp = pdrecord();
    inp.Inpdefaults.ForceMono = true;
    inp.rpd = c.rpd;
    inp.lpd = c.lpd;
    inp.rnearpd = c.rnear;
    inp.lnearpd = c.lnear;
    // The left eye needs a sphere and a form here, since the split is checked on both sides.
    inp.lsph = "+1.00";
    inp.llensform = LensVarifocal;
    inp.InpCheckPD("Right", "Left", "PD", "", "Height", "Direction", 0.5, m);
    EXPECT_EQ(inp.rpd, c.rmono) << c.rpd << " " << c.lpd;
    EXPECT_EQ(inp.lpd, c.lmono) << c.rpd << " " << c.lpd;
    EXPECT_EQ(inp.rnearpd, c.rnearmono) << c.rnear;
    EXPECT_EQ(inp.lnearpd, c.lnearmono) << c.lnear;
  }
}

TEST(PDCheck, NearPDStandsInForAMissingPD) {
  const userconstdefn m = test::englishmessages();
  // The near PD is held against the limit for the PD and reported under that name. The two last
  // comparisons make sure that it only stands in during the check and is not copied into the empty
  // field. The list takes its element type from the first pair, so the second needs none.
  for (auto [nearpd, expected] : {std::pair{"30", ""}, {"90", "Right PD Above Maximum value 80"}}) {
    tInputdefn inp = pdrecord();
    inp.rpd.clear();
    inp.rnearpd = nearpd;
    checkpd(inp, m);
    EXPECT_EQ(inp.rpderrlab, expected);
    EXPECT_EQ(inp.rpd, "");
    EXPECT_EQ(inp.rnearpd, nearpd);
  }
}

TEST(PDCheck, BothEyesAndOpticalCentreHeights) {
  const userconstdefn m = test::englishmessages();
  tInputdefn inp = pdrecord();
  inp.rht = "4";
  inp.rhtdircode = HtAboveHCL;
  inp.lsph = "-1.00";
  // The decimal comma is accepted and written back as a point.
  inp.lpd = "31,5";
  inp.lht = "20";
  inp.llensform = LensVarifocal;
  inp.lhtdircode = HtAboveRim;
  checkpd(inp, m);
  EXPECT_EQ(inp.rpderrlab, "");
  EXPECT_EQ(inp.lpd, "31.5");
  EXPECT_EQ(inp.lpderrlab, "Left Height and direction are not compatible");

  // 45 is above the limit of 40. The right eye's message is put on the left label as well,
  // although 20 itself is within the limit.
  inp.rocht = "45";
  inp.locht = "20";
  inp.InpCheckOCHT(true, true, "Right", "Left", "OC Height", 0.5, m);
  EXPECT_EQ(inp.rpderrlab, "Right OC Height Above Maximum value 40");
  EXPECT_EQ(inp.lpderrlab, "Right OC Height Above Maximum value 40");
  // The same record is used again, so this also shows that the labels of the earlier call are
  // replaced: the right one becomes empty and the left one gets a message of its own, 20.2 not
  // being a multiple of 0.5.
  inp.rocht = "22,5";
  inp.locht = "20.2";
  inp.InpCheckOCHT(true, true, "Right", "Left", "OC Height", 0.5, m);
  EXPECT_EQ(inp.rocht, "22.5");
  EXPECT_EQ(inp.rpderrlab, "");
  EXPECT_EQ(inp.lpderrlab, "Left OC Height Has to be in steps of 0.5");
}

// Whatever is typed, the checks answer with labels and never fail.
TEST(InputChecks, GarbageInEveryFieldOnlyGivesLabels) {
  const userconstdefn m = test::englishmessages();
  // The texts include a number too large for a double (1e309), one too large for 32 bits, lone
  // signs and separators, and bytes that are not valid UTF-8. Seventeen of them against four
  // left-hand values make 68 records.
  const char* junk[] = {"", " ", "abc", "1,2,3", "--5", "1e309", "99999999999", "+", ".", ",",
                        "-", " 1 ", "\xff\xfe", "0.125", "-0", "360", "NaN"};
  for (const char* a : junk) {
    for (const char* b : {"", "2.00", "-1", "x"}) {
      // A new record for each pair keeps labels and rewritten fields from carrying over.
      tInputdefn inp;
      inp.setdefaults();
      // The first text goes into the right eye and the frame fields, the second into the left eye,
      // so junk on one side also meets an empty or usable value on the other.
      for (std::string* f : {&inp.rsph, &inp.rcyl, &inp.raxis, &inp.radd, &inp.rhprism,
                             &inp.rvprism, &inp.rsprism, &inp.rsprismbase, &inp.rhprismdir,
                             &inp.rpd, &inp.rnearpd, &inp.rht, &inp.rboxht, &inp.rocht,
                             &inp.rminfittht, &inp.rfittfromtop, &inp.rminframeb, &inp.rcorridor,
                             &inp.frameb, &inp.shapesource, &inp.rdecbyprism})
        *f = a;
      for (std::string* f : {&inp.lsph, &inp.lcyl, &inp.laxis, &inp.ladd, &inp.lhprism,
                             &inp.lvprismdir, &inp.lpd, &inp.lht, &inp.lfittfromtop})
        *f = b;
      // The codes are integers that the texts cannot reach, so they get fixed values, one of them
      // negative.
      inp.rhtdircode = 3;
      inp.lhtdircode = -7;
      inp.rlensform = 2;
      inp.llensform = 5;
      // The checks run one after another on the same record, so a later one works on whatever the
      // earlier ones wrote back.
      inp.inpcheckrx("Right", "Left", "Sph", "Cyl", "Axis", "Add", m, 0);
      inp.inpcheckprism("Right", "Left", "H", "V", "Dec", false, true, true, false, m);
      inp.checksingleprism();
      inp.InpCheckPD("Right", "Left", "PD", "Near PD", "Height", "Direction", 0.5, m);
      inp.InpCheckOCHT(true, true, "Right", "Left", "OC", 0.5, m);
      StringList errors;
      int code = 0;
      inp.extracterrors(errors, true, code);
      // Reported errors must come with a code other than 0; for a record without errors the code
      // is not looked at. Beyond that the test passes by getting through without a crash or an
      // exception.
      if (!errors.empty()) {
        EXPECT_NE(code, 0) << a << " / " << b;
      }
    }
  }
}

}  // namespace
}  // namespace brevanth
