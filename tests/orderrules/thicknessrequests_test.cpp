/*
 * Drives two methods of tInputdefn through tables of cases: Inpcheckspecins, which answers with
 * the message of the first thickness or base request it refuses, and setreqedges, which fills in
 * edge requests from the session's standard edges. Each table case starts from a fresh
 * requestrecord(), lets its setter change a few fields, then compares texts and flags. The checks
 * of the first method also depend on the shared calcdefaults, so its tests reset those values
 * before or after use.
 */
#include <gtest/gtest.h>

#include <functional>

#include "lenscalc/engine/calcdefaults.h"
#include "orderrules/input/inputrecord.h"
#include "orderrules/session/usersession.h"
#include "tests/orderrules/inputfixture.h"

namespace brevanth {
namespace {

using Setter = std::function<void(tInputdefn&)>;

// A traced metal frame with a +2.00 lens of index 1.500 on each eye and no
// requests; the cases add theirs.
tInputdefn requestrecord() {
  tInputdefn inp;
  inp.setdefaults();
  // "2" marks a traced shape here; cases for a diameter order put "0" in its place, which changes
  // the centre and edge rules.
  inp.shapesource = "2";
  inp.frametypecode = 1;
  inp.rsph = inp.lsph = "2.00";
  inp.rrefindex = inp.lrefindex = 1500;
  return inp;
}

TEST(ThicknessRequests, Cases) {
  resetcalcdefaults();  // the built-in standard edges
  const userconstdefn m = test::englishmessages();
  struct Case {
    const char* name;
    Setter set;
    // Compared word for word, and empty when the requests pass. The right eye's message for two
    // requests says "and" where the left eye's says "&".
    const char* expected;
    // Drops the centre, edge and base suitability rules, but keeps the ranges and the ban on
    // setting both centre and edge.
    bool relaxed = false;
  } cases[] = {
      {"no requests", [](tInputdefn&) {}, ""},
      {"centre above range", [](tInputdefn& i) { i.rcent = "11"; },
       "Right Centre Above Maximum value 10"},
      {"edge off its step", [](tInputdefn& i) { i.redge = "2.55"; },
       "Right Edge Has to be in steps of 0.1"},
      {"base off its step", [](tInputdefn& i) { i.rbase = "4.03"; },
       "Right Base Has to be in steps of 0.05"},
      {"left centre not a number", [](tInputdefn& i) { i.lcent = "abc"; },
       "Left Centre Must be numeric"},
      {"ranges of the right eye come first",
       [](tInputdefn& i) {
         // The left centre of 12 is over its maximum of 10 as well, so the answer shows that the
         // right eye's ranges are finished before the left eye's begin.
         i.lcent = "12";
         i.rbase = "21";
       },
       "Right Base Above Maximum value 20"},
      {"ranges come before the rules",
       [](tInputdefn& i) {
         // The right eye breaks the rule against setting both, yet the left base is reported: 4.01
         // is no multiple of 0.05, and ranges and steps of both eyes go first.
         i.rcent = "2";
         i.redge = "1.5";
         i.lbase = "4.01";
       },
       "Left Base Has to be in steps of 0.05"},
      {"right centre and edge", [](tInputdefn& i) { i.rcent = "2.0", i.redge = "1.5"; },
       "Centre and Edge both cannot be set"},
      {"left centre and edge", [](tInputdefn& i) { i.lcent = "2.0", i.ledge = "1.5"; },
       "Centre & Edge both cannot be set"},
      {"thin centre on a standard index lens", [](tInputdefn& i) { i.rcent = "1.8"; },
       "Centre is not appropriate(1.8)"},
      {"standard index lens takes 2.0", [](tInputdefn& i) { i.rcent = "2.0"; }, ""},
      {"thin centre on a 1.600 lens",
       [](tInputdefn& i) {
         i.rrefindex = 1600;
         i.rcent = "1.2";
       },
       "Centre is not appropriate(1.2)"},
      {"1.600 lens takes 1.5",
       [](tInputdefn& i) {
         // The least centre falls with the index: 1.5 passes here, while even 1.8 is refused at
         // 1.500.
         i.rrefindex = 1600;
         i.rcent = "1.5";
       },
       ""},
      {"safety frame on a diameter order",
       [](tInputdefn& i) {
         // A safety frame needs a thicker centre on a diameter order: 1.7 fails, although 1.5 is
         // enough for the metal frame at the same index. The traced order in the next case accepts
         // 1.7.
         i.shapesource = "0";
         i.frametypecode = 6;
         i.rrefindex = 1600;
         i.rcent = "1.7";
       },
       "Centre is not appropriate(1.7)"},
      {"safety frame on a traced order",
       [](tInputdefn& i) {
         i.frametypecode = 6;
         i.rrefindex = 1600;
         i.rcent = "1.7";
       },
       ""},
      {"left thin centre", [](tInputdefn& i) { i.lcent = "1.2"; },
       "Centre is not appropriate(1.2)"},
      {"plus lens in a rimless frame",
       [](tInputdefn& i) {
         i.frametypecode = 3;
         i.redge = "1.5";
       },
       "Edge is not appropriate"},
      {"rimless frame takes 1.90",
       [](tInputdefn& i) {
         i.frametypecode = 3;
         i.redge = "1.9";
       },
       ""},
      {"plus edge of a diameter order never fails",
       [](tInputdefn& i) {
         // The plus edge rule does not run without a traced shape, so even 0.1 passes. The minus
         // rule still does, as a later case with 1.9 shows.
         i.frametypecode = 3;
         i.shapesource = "0";
         i.redge = "0.1";
       },
       ""},
      {"plus lens in a metal frame reads the metal edge", [](tInputdefn& i) { i.ledge = "0.7"; },
       "Edge is not appropriate"},
      {"minus lens in a plastic frame",
       [](tInputdefn& i) {
         i.frametypecode = 0;
         i.rsph = "-4.00";
         i.redge = "1.9";
       },
       "Edge is not appropriate"},
      {"plastic frame takes 2.00 on a minus lens",
       [](tInputdefn& i) {
         i.frametypecode = 0;
         i.rsph = "-4.00";
         i.redge = "2.0";
       },
       ""},
      {"minus lens in a rimless frame",
       [](tInputdefn& i) {
         i.frametypecode = 3;
         i.lsph = "-4.00";
         i.ledge = "2.1";
       },
       "Edge is not appropriate"},
      {"minus lens on a diameter order",
       [](tInputdefn& i) {
         i.frametypecode = 3;
         i.shapesource = "0";
         i.rsph = "-4.00";
         i.redge = "1.9";
       },
       "Edge is not appropriate"},
      {"a plus meridian is not minus",
       [](tInputdefn& i) {
         // One meridian at 0.00 is enough for the eye not to count as minus, so 0.8 passes in a
         // frame where the minus rule refuses 1.9.
         i.frametypecode = 0;
         i.rsph = "-1.00";
         i.rcyl = "-1.00";  // meridians -2.00 and 0.00
         i.redge = "0.8";
       },
       ""},
      {"base far from the default",
       [](tInputdefn& i) {
         i.rsph = "-2.00";
         i.rbase = "10.00";
       },
       "Right Base(10.00) is not appropriate"},
      {"base near the default", [](tInputdefn& i) { i.rsph = "-2.00", i.rbase = "4.50"; }, ""},
      {"base too flat for a plus lens",
       [](tInputdefn& i) {
         i.lsph = "6.00";
         i.lbase = "5.00";
       },
       "Left Base(5.00) is not appropriate"},
      {"the same base suits the power at a high index",
       [](tInputdefn& i) {
         // The suitable base depends on index as well as power: 5.00 is refused for +6.00 at 1.500
         // and accepted at 1.600.
         i.lsph = "6.00";
         i.lrefindex = 1600;
         i.lbase = "5.00";
       },
       ""},
      {"a plus cylinder counts in the power",
       [](tInputdefn& i) {
         // Sphere and cylinder add up to +6.00 in the stronger meridian, so base 5.00 is refused
         // just as it is for a plain +6.00 sphere.
         i.rsph = "4.00";
         i.rcyl = "2.00";
         i.rbase = "5.00";
       },
       "Right Base(5.00) is not appropriate"},
      {"relaxed: no centre rule", [](tInputdefn& i) { i.rcent = "1.2"; }, "", true},
      {"relaxed: no edge rule",
       [](tInputdefn& i) {
         i.frametypecode = 3;
         i.redge = "0.5";
       },
       "", true},
      {"relaxed: no base rule", [](tInputdefn& i) { i.rsph = "-2.00", i.rbase = "10.00"; }, "",
       true},
      {"relaxed: both set still fails", [](tInputdefn& i) { i.lcent = "2", i.ledge = "2"; },
       "Centre & Edge both cannot be set", true},
      {"relaxed: ranges still apply", [](tInputdefn& i) { i.rcent = "10.5"; },
       "Right Centre Above Maximum value 10", true},
      {"lab's own minimum edge: no edge rule",
       [](tInputdefn& i) {
         i.Inpdefaults.LabUsesMinEdge = true;
         i.frametypecode = 3;
         // Both eyes ask for 0.5, so the empty result shows the edge rule is off for each of them.
         i.redge = "0.5";
         i.ledge = "0.5";
       },
       ""},
      {"lab's own minimum edge: the right centre rule stays",
       [](tInputdefn& i) {
         i.Inpdefaults.LabUsesMinEdge = true;
         i.rcent = "1.2";
       },
       "Centre is not appropriate(1.2)"},
      {"lab's own minimum edge: no left centre rule",
       [](tInputdefn& i) {
         i.Inpdefaults.LabUsesMinEdge = true;
         i.lcent = "1.2";
       },
       ""},
  };
  for (const Case& c : cases) {
    tInputdefn inp = requestrecord();
    c.set(inp);
    // A leftover message, so that a passing case also proves the call empties the field.
    inp.Specinserrlab = "old";
    // The five words are the labels from which the messages are built, so the expected texts
    // depend on them.
    const std::string result =
        inp.Inpcheckspecins(true, "Right", "Left", "Centre", "Edge", "Base", m, c.relaxed);
    EXPECT_EQ(result, c.expected) << c.name;
    EXPECT_EQ(inp.Specinserrlab, c.expected) << c.name;
  }
}

TEST(ThicknessRequests, LabStandardEdgeReplacesBuiltIn) {
  const userconstdefn m = test::englishmessages();
  tInputdefn inp = requestrecord();
  inp.frametypecode = 3;
  inp.redge = "2.2";
  // In hundredths of a millimetre, like the session's edges. A request of 2.20 fails against 3.00
  // but passes against 2.50, so a request somewhat below the standard edge is still accepted.
  calcdefaults.StdEdgeRimless = 300;  // as the laboratory configuration sets it
  EXPECT_EQ(inp.Inpcheckspecins(false, "R", "L", "Centre", "Edge", "Base", m, false),
            "Edge is not appropriate");
  calcdefaults.StdEdgeRimless = 250;
  EXPECT_EQ(inp.Inpcheckspecins(false, "R", "L", "Centre", "Edge", "Base", m, false), "");
  // calcdefaults outlives this test; without the reset later tests would see the 250.
  resetcalcdefaults();
}

// Standard edges of the frame types as a laboratory might set them.
usersessiondefn edgesettings() {
  // Hundredths of a millimetre: 220 comes out as "2.20". All ten values differ, so a result tells
  // which setting was read. Frame type 2 takes the NS pair, 3 the RL, 4 the ND and 8 the AT pair.
  usersessiondefn u;
  u.NSStdEdge = 180;
  u.NSHighEdge = 200;
  u.RLStdEdge = 220;
  u.RLHighEdge = 250;
  u.NDStdEdge = 230;
  u.NDHighEdge = 260;
  // Types 6 and 7 have a single value each, so a high index leaves the plastic safety edge at
  // 1.90.
  u.PSStdEdge = 190;
  u.MSStdEdge = 210;
  u.ATStdedge = 270;
  u.ATHighEdge = 300;
  return u;
}

TEST(StandardEdgeRequests, Cases) {
  const usersessiondefn u = edgesettings();
  struct Case {
    const char* name;
    int frametype;
    Setter set;
    // "in" is the text passed in, so it means the eye was left alone. A high index on one eye
    // gives both eyes the high edge, and 1531 already counts as high.
    const char *redge, *ledge;
    bool setright, setleft;
    bool autoset = false;
  } cases[] = {
      {"rimless frame", 3, [](tInputdefn&) {}, "2.20", "2.20", true, true},
      {"strongly minus eye left alone", 3, [](tInputdefn& i) { i.rsph = "-4.00"; }, "in", "2.20",
       false, true},
      {"a high index on either eye", 3, [](tInputdefn& i) { i.lrefindex = 1600; }, "2.50", "2.50",
       true, true},
      {"supra", 2, [](tInputdefn&) {}, "1.80", "1.80", true, true},
      {"supra, high index", 2, [](tInputdefn& i) { i.rrefindex = 1531; }, "2.00", "2.00", true,
       true},
      {"thick supra", 4, [](tInputdefn&) {}, "2.30", "2.30", true, true},
      {"plastic safety", 6, [](tInputdefn& i) { i.rrefindex = 1600; }, "1.90", "1.90", true, true},
      {"metal safety", 7, [](tInputdefn&) {}, "2.10", "2.10", true, true},
      {"thick rimless, high index", 8, [](tInputdefn& i) { i.lrefindex = 1740; }, "3.00", "3.00",
       true, true},
      {"metal frame has no standard edge", 1, [](tInputdefn&) {}, "in", "in", false, false},
      {"metal frame with autoset empties the requests", 1, [](tInputdefn&) {}, "", "", true, true,
       true},
      {"plastic cold frame with autoset", 5, [](tInputdefn&) {}, "", "", true, true, true},
      {"a centre request keeps the edge", 3, [](tInputdefn& i) { i.rcent = "2.0"; }, "in", "2.20",
       false, true},
      {"a blank centre counts as none", 3, [](tInputdefn& i) { i.rcent = "  "; }, "2.20", "2.20",
       true, true},
      {"a finished lens keeps the edge", 3, [](tInputdefn& i) { i.finleft = true; }, "2.20", "in",
       true, false},
      {"a thin required edge is raised", 3, [](tInputdefn& i) { i.rreqedge = "1.60"; }, "2.20",
       "2.20", true, true},
      {"a required edge near the standard stays", 3, [](tInputdefn& i) { i.rreqedge = "1.70"; },
       "in", "2.20", false, true},
      {"a required edge on a minus eye stays", 3,
       [](tInputdefn& i) {
         // On a plus eye a required edge of 1.60, 0.60 under the 2.20 standard, is raised, and
         // 1.70, 0.50 under, is not. On this minus eye even 1.00 changes nothing.
         i.lsph = "-4.00";
         i.lreqedge = "1.00";
       },
       "2.20", "in", true, false},
      {"the lab's own minimum edge: no eye is minus", 3,
       [](tInputdefn& i) {
         // With this flag the -4.00 eye gets 2.20 too, though the same power is passed over
         // without it.
         i.Inpdefaults.LabUsesMinEdge = true;
         i.rsph = "-4.00";
       },
       "2.20", "2.20", true, true},
  };
  for (const Case& c : cases) {
    tInputdefn inp = requestrecord();
    inp.frametypecode = c.frametype;
    c.set(inp);
    std::string r = "in", l = "in";
    // The flags start as the opposite of what is expected, so a match proves the method wrote
    // them, false included.
    bool setright = !c.setright, setleft = !c.setleft;
    inp.setreqedges(r, l, setright, setleft, u, c.autoset);
    EXPECT_EQ(r, c.redge) << c.name;
    EXPECT_EQ(l, c.ledge) << c.name;
    // The record receives the same text as the arguments, even for an eye left alone, where "in"
    // is copied into it.
    EXPECT_EQ(inp.redge, c.redge) << c.name;
    EXPECT_EQ(inp.ledge, c.ledge) << c.name;
    EXPECT_EQ(setright, c.setright) << c.name;
    EXPECT_EQ(setleft, c.setleft) << c.name;
  }
}

TEST(StandardEdgeRequests, UnknownFrameTypeChangesNothing) {
  const usersessiondefn u = edgesettings();
  // -1 and 9 lie just outside the types 0 to 8 used by the other cases.
  for (int type : {-1, 9, 100}) {
    tInputdefn inp = requestrecord();
    inp.frametypecode = type;
    inp.redge = "old";
    inp.ledge = "old";
    std::string r = "in", l = "in";
    // One flag of each value, so that setting both alike would show.
    bool setright = true, setleft = false;
    // Autoset is on, yet nothing is emptied, unlike for the metal frame.
    inp.setreqedges(r, l, setright, setleft, u, true);
    EXPECT_EQ(inp.redge, "old") << type;
    EXPECT_EQ(inp.ledge, "old") << type;
    EXPECT_EQ(r, "in") << type;
    EXPECT_EQ(l, "in") << type;
    EXPECT_TRUE(setright) << type;
    EXPECT_FALSE(setleft) << type;
  }
}

}  // namespace
}  // namespace brevanth
