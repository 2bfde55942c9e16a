/*
 * Checks two results derived from an order record: the optical diameter of each lens and the
 * letter of its processing route. A diameter is the physical one plus twice a decentration in
 * millimetres, which is taken from the prism field, the default inset, the near and distance
 * centres or the fitting point, depending on the order. The cases change one shared base record
 * and compare the resulting text. A route letter comes from the lens code in simple mode,
 * otherwise from the finished flags and the stock lines.
 */
#include <gtest/gtest.h>

#include <functional>

#include "orderrules/input/inputrecord.h"

namespace brevanth {
namespace {

using Setter = std::function<void(tInputdefn&)>;

// A 50 x 18 frame traced for the order (frame PD 68.00); the right lens has a
// physical diameter of 65 mm and no other decentration.
tInputdefn diarecord() {
  tInputdefn inp;
  inp.shapesource = "2";
  inp.framea = "50";
  inp.framedbl = "18";
  inp.rphysicaldia = "65";
  return inp;
}

// Fitting point and inset are in hundredths of a millimetre: 250 is 2.50, doubled to 5, so 65
// becomes 70. The doubled amount is rounded before it is added: 25 gives 0.5, which rounds to 0
// and leaves 65, and 75 gives 1.5, which rounds to 2 and makes 67.
TEST(OpticalDiameter, RightEye) {
  struct Case {
    const char* name;
    Setter set;
    const char* expected;
  } cases[] = {
      {"no decentration", [](tInputdefn&) {}, "65"},
      {"fitting point", [](tInputdefn& i) { i.rfitth = 250; }, "70"},
      {"negative fitting point", [](tInputdefn& i) { i.rfitth = -250; }, "60"},
      {"half rounds down to even", [](tInputdefn& i) { i.rfitth = 25; }, "65"},
      {"half rounds up to even", [](tInputdefn& i) { i.rfitth = 75; }, "67"},
      {"negative half to even", [](tInputdefn& i) { i.rfitth = -75; }, "63"},
      {"bifocal by diameter takes the default inset instead of the fitting point",
       [](tInputdefn& i) {
         // The inset of 2.50 adds 5; the fitting point of 1.00 would have added only 2.
         i.shapesource = "0";
         i.rlensform = 2;
         i.rfitth = 100;
         i.rdefinset = 250;
       },
       "70"},
      {"bifocal by diameter without a default inset keeps the fitting point",
       [](tInputdefn& i) {
         i.shapesource = "0";
         i.rlensform = 2;
         i.rfitth = 100;
       },
       "67"},
      {"default inset counts only on a bifocal",
       [](tInputdefn& i) {
         i.shapesource = "0";
         i.rfitth = 100;
         i.rdefinset = 250;
       },
       "67"},
      {"decentration by prism on a diameter order replaces the rest",
       [](tInputdefn& i) {
         // The 3 from the prism field is doubled to 6, giving 71, although an inset and a fitting
         // point are also set.
         i.shapesource = "0";
         i.rlensform = 2;
         i.rfitth = 100;
         i.rdefinset = 250;
         i.rdecbyprism = "3";
       },
       "71"},
      {"decentration by prism counts only on a diameter order",
       [](tInputdefn& i) {
         i.rfitth = 100;
         i.rdecbyprism = "3";
       },
       "67"},
      {"an empty shape source is not a diameter order",
       [](tInputdefn& i) {
         // Only the text 0 marks a diameter order, so the prism value is ignored here.
         i.shapesource = "";
         i.rdecbyprism = "3";
       },
       "65"},
      {"bifocal spans its near and distance centres",
       [](tInputdefn& i) {
         // Half the frame PD is 34, so the centres lie 2 and 4 from it. Twice their difference is
         // 4, giving 69; the fitting point would have given 70.
         i.rlensform = 2;
         i.rpd = "32";      // decentration 2.00
         i.rnearpd = "30";  // decentration 4.00
         i.rfitth = 250;
       },
       "69"},
      {"bifocal with a binocular near PD",
       [](tInputdefn& i) {
         // Binocular values are halved first: 32 and 30.5 lie 2 and 3.5 from 34, and twice the
         // difference of 1.5 adds 3.
         i.rlensform = 2;
         i.rpd = "64";      // binocular: decentration 2.00
         i.rnearpd = "61";  // binocular: decentration 3.50
       },
       "68"},
      {"bifocal optical diameter may be the physical one",
       [](tInputdefn& i) {
         i.rlensform = 2;
         i.rpd = "32";
         i.rnearpd = "30";
         // The leading zero shows that the text itself is copied, not a number written anew.
         i.rphysicaldia = "065";
         i.OpticalisPhysicalonbifo = true;
       },
       "065"},
      {"bifocal with only a PD uses the fitting point",
       [](tInputdefn& i) {
         i.rlensform = 2;
         i.rpd = "32";
         i.rfitth = 250;
         i.OpticalisPhysicalonbifo = true;
       },
       "70"},
      {"empty frame sizes make a frame PD of 0",
       [](tInputdefn& i) {
         // Both decentrations turn negative, but their difference is still 2, so the result is the
         // same as with a frame.
         i.rlensform = 2;
         i.framea = i.framedbl = "";
         i.rpd = "32";      // decentration -32.00
         i.rnearpd = "30";  // decentration -30.00
       },
       "69"},
      {"no physical diameter", [](tInputdefn& i) { i.rphysicaldia = ""; }, ""},
      {"physical diameter 0", [](tInputdefn& i) { i.rphysicaldia = "0"; }, ""},
      {"physical diameter not a number",
       [](tInputdefn& i) {
         // Without a usable diameter the result is empty, not the 5 that the fitting point alone
         // would give.
         i.rphysicaldia = "abc";
         i.rfitth = 250;
       },
       ""},
  };
  for (const Case& c : cases) {
    tInputdefn inp = diarecord();
    c.set(inp);
    // An old value, so that a case without a result must clear the field.
    inp.ropticaldia = "old";
    inp.calculateOpticaldia("", "");
    EXPECT_EQ(inp.ropticaldia, c.expected) << c.name;
    EXPECT_EQ(inp.lopticaldia, "") << c.name;
  }
}

// The right lens adds 5 for its fitting point, while the left, a bifocal with its own PDs, adds
// twice 4 minus 2 and becomes 64.
TEST(OpticalDiameter, LeftEyeReadsItsOwnFields) {
  tInputdefn inp = diarecord();
  inp.rfitth = 250;
  inp.lphysicaldia = "60";
  inp.llensform = 2;
  inp.lpd = "32";
  inp.lnearpd = "30";
  inp.calculateOpticaldia("", "");
  EXPECT_EQ(inp.ropticaldia, "70");
  EXPECT_EQ(inp.lopticaldia, "64");

  // As a diameter order the left lens uses its inset instead of its centres: 1.50 doubled adds 3
  // to 60. The prism value of 2.5 below then takes over and adds 5.
  inp.shapesource = "0";
  inp.ldefinset = 150;
  inp.calculateOpticaldia("", "");
  EXPECT_EQ(inp.lopticaldia, "63");
  inp.ldecbyprism = "2.5";
  inp.calculateOpticaldia("", "");
  EXPECT_EQ(inp.lopticaldia, "65");
}

TEST(OpticalDiameter, GivenDiameterTakenUnchanged) {
  tInputdefn inp = diarecord();
  inp.rphysicaldia = "";
  inp.lphysicaldia = "65";
  inp.lfitth = 250;
  // The given 70 is used even though the right lens has no physical diameter. The left one is
  // still calculated, 65 plus 5.
  inp.calculateOpticaldia("70", "");
  EXPECT_EQ(inp.ropticaldia, "70");
  EXPECT_EQ(inp.lopticaldia, "70");

  // The right eye now has neither a given nor a physical diameter, so the 70 from before is
  // cleared. The given 58 wins over the 70 that the left eye would calculate to.
  inp.calculateOpticaldia("", "58");
  EXPECT_EQ(inp.ropticaldia, "");
  EXPECT_EQ(inp.lopticaldia, "58");
}

// In simple mode the first letter of the lens code decides, with case: F gives F, X gives S and
// anything else B. Otherwise a finished eye gives F even if a stock line names it, an eye named by
// a stock line gives S, and the rest B.
TEST(ProcessingRoute, Cases) {
  struct Case {
    const char* name;
    bool simple, finright, finleft;
    // In sfdata the bar separates the lines and the last comma field names the eye, R or L; a line
    // such as junk is passed over.
    const char *rcode, *lcode, *sfdata;
    char right, left;
  } cases[] = {
      {"simple: finished and lower-case x", true, false, false, "F150", "x150", "", 'F', 'B'},
      {"simple: semi-finished", true, false, false, "F150", "X150", "", 'F', 'S'},
      {"simple: other letters and no code", true, false, false, "f150", "", "", 'B', 'B'},
      {"simple ignores the finished flags and stock lines", true, true, true, "B1", "S1",
       "M,SF1,70,4.00,0,R", 'B', 'B'},
      {"finished right, stock line for the left", false, true, false, "", "", "M,SF1,70,4.00,0,L",
       'F', 'S'},
      {"eye text compared exactly", false, true, false, "", "", "M,SF1,70,4.00,0,l", 'F', 'B'},
      {"stock lines for both eyes", false, false, false, "", "",
       "M,SF1,70,4.00,0,R|M,SF2,70,6.00,0,L|", 'S', 'S'},
      {"other eye texts mark nothing", false, false, false, "", "", "M,SF1,70,4.00,0,B|junk", 'B',
       'B'},
      {"no stock lines", false, false, false, "F1", "X1", "", 'B', 'B'},
      {"both finished", false, true, true, "", "", "M,SF1,70,4.00,0,R", 'F', 'F'},
  };
  for (const Case& c : cases) {
    tInputdefn inp;
    inp.finright = c.finright;
    inp.finleft = c.finleft;
    inp.rlenscode = c.rcode;
    inp.llenscode = c.lcode;
    // Neither letter is a valid route, so a result that was not written would show.
    char right = '?', left = '?';
    inp.DetermineRoute(right, left, c.sfdata, c.simple);
    EXPECT_EQ(right, c.right) << c.name;
    EXPECT_EQ(left, c.left) << c.name;
  }
}

}  // namespace
}  // namespace brevanth
