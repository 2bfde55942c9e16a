/*
 * Checks the order record on its own, with no catalogue or files behind it. Tests fill fields of a
 * tInputdefn by hand, call a rule and read the result back from its return value, other fields or
 * reference arguments. Tables build a new record for each row, while the longer tests reuse one
 * record, so there a later step sees what earlier steps left. The validator writes into a caller's
 * string and extracterrors gathers the record's error fields into a list, so the expected texts
 * must match the English messages exactly.
 */
#include <gtest/gtest.h>

#include "orderrules/input/inputrecord.h"
#include "tests/orderrules/inputfixture.h"

namespace brevanth {
namespace {

// The depth text times 100 comes back in b, and the height follows from b. Above 100 it is divided
// by 100 ("1.01" gives 101, then 1; "28,5" gives 2850, then 28), while 100 or less is used as it
// stands ("0.80" gives 80). A depth that is empty, zero or not a number falls back to 40 with b at
// 0. A decimal comma reads like a point.
TEST(InputRecord, MaxHeightFromTheFrameDepth) {
  struct Case {
    const char* frameb;
    int height, b;
  } cases[] = {{"35", 35, 3500}, {"", 40, 0}, {"0", 40, 0}, {"deep", 40, 0},
               {"0.80", 80, 80}, {"1.00", 100, 100}, {"1.01", 1, 101}, {"28,5", 28, 2850}};
  for (const Case& c : cases) {
    tInputdefn inp;
    inp.frameb = c.frameb;
    // Starting at -1 shows that b is written even in the rows that expect 0.
    int b = -1;
    EXPECT_EQ(inp.calcmaxht(b), c.height) << c.frameb;
    EXPECT_EQ(b, c.b) << c.frameb;
  }
}

TEST(InputRecord, SmallOperations) {
  tInputdefn inp;
  // The axis is cut towards zero, not rounded: 179.99 stays 179, and -10.5 gives -10 rather than
  // -11.
  for (auto [axis, whole] : {std::pair{"179.99", 179}, {"", 0}, {"90.7", 90}, {"-10.5", -10}}) {
    inp.raxis = axis;
    inp.laxis = axis;
    inp.SetAxisint();
    EXPECT_EQ(inp.raxisint, whole) << axis;
    EXPECT_EQ(inp.laxisint, whole) << axis;
  }
  // Case matters here: "None" stands for no code, but "none" counts as a real one.
  EXPECT_TRUE(inp.inpnullcode(""));
  EXPECT_TRUE(inp.inpnullcode("None"));
  EXPECT_FALSE(inp.inpnullcode("none"));
  EXPECT_EQ(inp.Notwantedcode, "None");

  // A prism of zero or below yields no text at all, not even the direction, and an empty height
  // likewise drops its " Above RIM" ending.
  EXPECT_EQ(tInputdefn::Makeprismstr("0.00", "IN"), "");
  EXPECT_EQ(tInputdefn::Makeprismstr("-1", "IN"), "");
  EXPECT_EQ(tInputdefn::Makeprismstr("1.5", "IN"), "1.5 IN");
  EXPECT_EQ(tInputdefn::Makehtstr("", 1), "");
  EXPECT_EQ(tInputdefn::Makehtstr("22", 3), "22 Above RIM");

  // Only the first comma becomes a decimal point, so a second one survives.
  std::string text = "1,5,2";
  tInputdefn::checkcomma(text);
  EXPECT_EQ(text, "1.5,2");

  // Entries are split at the bar and looked up by name. The ";~" after 14 is not part of the
  // answer, and an unknown name gives an empty string.
  inp.freeformanswerstr = "BVD=12|Corridor=14;~|PANTO=8";
  EXPECT_EQ(inp.findfreeform("Corridor", 1), "14");
  EXPECT_EQ(inp.findfreeform("Corridor", 0), "14");
  EXPECT_EQ(inp.findfreeform("Missing", 0), "");
  // The part before the semicolon goes to the right eye and the part after it to the left, with
  // the leading C dropped.
  inp.freeformanswerstr = "Corridor=C14;16";
  inp.extractcorridordata();
  EXPECT_EQ(inp.rcorridor, "14");
  EXPECT_EQ(inp.lcorridor, "16");

  // An ordered PD replaces the right PD and clears that eye's decentration prism. The left eye has
  // no ordered PD, so its 30 and its prism of 1 must stay.
  inp.rorderpd = "31.5";
  inp.rpd = "32";
  inp.rdecbyprism = "2";
  inp.lpd = "30";
  inp.ldecbyprism = "1";
  inp.CheckOrderPD();
  EXPECT_EQ(inp.rpd, "31.5");
  EXPECT_EQ(inp.rdecbyprism, "");
  EXPECT_EQ(inp.lpd, "30");
  EXPECT_EQ(inp.ldecbyprism, "1");

  inp.libframecode = " own123";
  EXPECT_FALSE(inp.Ownframerequested());  // the first three characters are " ow"
  inp.libframecode = "own 12";
  EXPECT_TRUE(inp.Ownframerequested());
  EXPECT_FALSE(inp.dummyframe("DUM1,DUM2"));  // no lens code
  inp.rlenscode = "DUM2";
  EXPECT_TRUE(inp.dummyframe("DUM1,DUM2"));
  inp.rtintdescrip = "Grey";
  EXPECT_EQ(inp.gettintdescrip(0), "Grey");
  // A tint description typed by the user wins over the tint's own. Index 2 belongs to neither eye
  // and gives an empty string.
  inp.rusertintdescrip = "Smoke 50%";
  EXPECT_EQ(inp.gettintdescrip(0), "Smoke 50%");
  EXPECT_EQ(inp.gettintdescrip(2), "");
}

// Being glazed and having a frame are separate answers: type 11 is glazed, yet has no frame and
// counts as uncut. An empty type answers no to all four questions, unlike "0", which is an uncut
// Rx order.
TEST(InputRecord, OrderTypes) {
  struct Case {
    const char* type;
    bool glazed, frame, uncut, rx;
  } cases[] = {{"0", false, false, true, true},   {"1", true, true, false, true},
               {"11", true, false, true, true},   {"21", true, true, false, true},
               {"31", false, false, false, false}, {"41", true, true, false, true},
               {"51", false, false, false, false}, {"", false, false, false, false}};
  for (const Case& c : cases) {
    tInputdefn inp;
    inp.ordertypecode = c.type;
    EXPECT_EQ(inp.Glazedorder(), c.glazed) << c.type;
    EXPECT_EQ(inp.OrderhasFrame(), c.frame) << c.type;
    EXPECT_EQ(inp.UncutOrder(), c.uncut) << c.type;
    EXPECT_EQ(inp.RxOrder(), c.rx) << c.type;
  }
}

// A count of -1 means there is no list, and 0 means an empty one. Adding an item creates the list
// when needed, doneextraitems drops it again, and an index outside the list gives an empty string.
TEST(InputRecord, ExtraItemsAndClear) {
  tInputdefn inp;
  EXPECT_EQ(inp.extraitemscount(), -1);
  EXPECT_EQ(inp.findextraitemscode(0), "");
  inp.addextraitems("CASE1", "Hard case");
  inp.addextraitems("CLOTH", "Cloth");
  EXPECT_EQ(inp.extraitemscount(), 2);
  EXPECT_EQ(inp.findextraitemscode(1), "CLOTH");
  EXPECT_EQ(inp.findextraitemsdescrip(0), "Hard case");
  EXPECT_EQ(inp.findextraitemscode(-1), "");
  EXPECT_EQ(inp.findextraitemscode(2), "");
  inp.doneextraitems();
  EXPECT_EQ(inp.extraitemscount(), -1);
  inp.initextraitems();
  EXPECT_EQ(inp.extraitemscount(), 0);

  inp.rsph = "+1.00";
  inp.fcase[2] = "C";
  EXPECT_TRUE(inp.FCasePresent());
  inp.Finsubs.rdiff = 4;
  inp.Rcalc.cent = "2.10";
  // Clearing must also reach the nested records and drop the item list made above, so the count
  // goes back to -1, not to 0.
  inp.clear();
  EXPECT_EQ(inp.rsph, "");
  EXPECT_FALSE(inp.FCasePresent());
  EXPECT_EQ(inp.extraitemscount(), -1);
  EXPECT_EQ(inp.Finsubs.rdiff, 0);
  EXPECT_EQ(inp.Rcalc.cent, "");
}

// The validator: each case starts from an empty message unless it gives one.
TEST(FieldCheck, CheckValue) {
  const userconstdefn m = test::englishmessages();
  // Large limits are hundredths, so 3000 means 30.00, while 0 to 10 is taken as written. A step of
  // 0.12 stands for 0.125 with values cut or rounded to two decimals: 0.12 and 0.13 both pass for
  // one eighth, and 0.14 fails. A step of 0 turns the step check off. Empty text counts as zero,
  // so it passes 0 to 10 but falls below a minimum of 45.
  struct Case {
    const char* text;
    double min, max, step;
    const char* expected;
    const char* before = "";
  } cases[] = {
      {"2.25", -3000, 3000, 0.25, ""},
      {"31", -3000, 3000, 0.25, "Right Sphere Above Maximum value 30"},
      {"-20.25", -2000, 2000, 0.25, "Right Sphere Below Minimum value -20"},
      {"0.13", -3000, 3000, 0.12, ""},
      {"0.12", -3000, 3000, 0.12, ""},
      {"0.37", -3000, 3000, 0.12, ""},
      {"0.38", -3000, 3000, 0.12, ""},
      {"0.62", -3000, 3000, 0.12, ""},
      {"0.63", -3000, 3000, 0.12, ""},
      {"0.87", -3000, 3000, 0.12, ""},
      {"0.88", -3000, 3000, 0.12, ""},
      {"0.14", -3000, 3000, 0.12, "Right Sphere Has to be in steps of 0.125"},
      {"0.3", 0, 10, 0.25, "Right Sphere Has to be in steps of 0.25"},
      {"", 0, 10, 0.25, ""},
      {"", 45, 85, 0.5, "Right Sphere Below Minimum value 45"},
      {"3.7", 0, 10, 0.1, ""},
      {"3.75", 0, 10, 0.1, "Right Sphere Has to be in steps of 0.1"},
      {"1x", 0, 10, 0.25, "Right Sphere Must be numeric"},
      {"1x", 2, 10, 0.25, "Right Sphere Below Minimum value 2"},
      {"12", 0, 10, 0.25, "Right Sphere Above Maximum value 10"},
      // A small value against limits in hundredths with a large step.
      {"32.5", 2500, 4000, 0.5, ""},
      {"22", 2500, 4000, 0.5, "Right Sphere Below Minimum value 25"},
      {"7", 0, 10, 0, ""},
      {"abc", 0, 10, 0.25, "Earlier", "Earlier"},
  };
  for (const Case& c : cases) {
    // A message already present is kept, so the first fault found on a field stands. For "1x" a
    // minimum of 2 reports the range before the missing number.
    std::string err = c.before;
    tInputdefn::checkvalue(err, c.text, c.min, c.max, c.step, " Right Sphere ", m);
    EXPECT_EQ(err, c.expected) << c.text << " " << c.min << ".." << c.max << " / " << c.step;
  }
}

// Messages come out in a fixed order, whatever order the fields were set in. The flag decides
// whether the small height confirmation is included: with false, both the list and the code stay
// untouched by it.
TEST(FieldCheck, ExtractErrorsInOrderWithCodes) {
  tInputdefn inp;
  StringList t;
  int code = 0;
  inp.lrxerrlab = "Left Sphere Must be numeric";
  inp.Diaerrlab = "Diameter too big";
  inp.extracterrors(t, true, code);
  EXPECT_EQ(t, (StringList{"Left Sphere Must be numeric", "Diameter too big"}));
  EXPECT_EQ(code, RxError);

  inp.clearerrors();
  inp.inperror = 7;
  inp.clearerrors();
  EXPECT_EQ(inp.inperror, 0);
  t.clear();
  code = 0;
  inp.Smallheightlab = "Click here to confirm height below recommended";
  inp.extracterrors(t, false, code);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(code, 0);
  inp.extracterrors(t, true, code);
  EXPECT_EQ(t, StringList{"Click here to confirm height below recommended"});
  EXPECT_EQ(code, SmallHeightError);

  tInputdefn all;
  // The small depth, width, DBL and Shape/PD fields act as switches: their "a" to "d" never
  // appear, and fixed confirmation texts are listed instead. The other fields are copied word for
  // word.
  all.Smalldepthlab = "a";
  all.SmallWidthlab = "b";
  all.Smalldbllab = "c";
  all.Shapepdlab = "d";
  all.ShapeSourceerrlab = "source";
  all.Specinserrlab = "specins";
  all.rlenserrlab = "lens";
  t.clear();
  code = 99;  // a caller's code is kept
  all.extracterrors(t, false, code);
  EXPECT_EQ(t, (StringList{"lens", "Please confirm small depth", "Please confirm small width",
                           "Please confirm small DBL", "Please confirm Shape/PD", "specins",
                           "source"}));
  EXPECT_EQ(code, 99);
  all.Traceerrlab = "trace";
  t.clear();
  code = 0;
  // With the lens message gone and the code back at 0, small depth is the first entry and sets the
  // code, although more messages follow it.
  all.rlenserrlab.clear();
  all.extracterrors(t, false, code);
  EXPECT_EQ(t.back(), "trace");
  EXPECT_EQ(code, SmallDepthError);
}

}  // namespace
}  // namespace brevanth
