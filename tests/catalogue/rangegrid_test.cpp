/*
 * These tests drive rangedefn, a grid of lens powers with quarter-dioptre sphere rows and cylinder
 * columns, through its public calls. Rules are split into g.rules, rulestodata turns them into
 * cells, and datatorules makes rules out of the cells again. Powers are passed as whole hundredths
 * of a dioptre, so 225 means 2.25, while rule text holds dioptres. The grid keeps cylinders in
 * plus form, and lookups with a minus cylinder are transposed first. The later tests cover value
 * identifiers, semi-finished bases, the editing screen and the colour legend, which share the same
 * object.
 */
#include "catalogue/rangegrid.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "catalogue/catalogueline.h"
#include "platform/stringgrid.h"
#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

// Holds the two helpers that the rule tests share; each test makes its own rangedefn, so no cells
// carry over between tests.
class RangeGridTest : public test::CatalogueTest {
 protected:
  // The columns set in the row of a sphere, as a text of 0 and 1.
  static std::string rowtext(const rangedefn& g, int sph, int lastcol = 8) {
    // Character n of the text is column n, a cylinder of n times 0.25. With the default last
    // column 8 the text covers 0.00 to 2.00, so "111110000" means set up to 1.00.
    std::string text;
    for (int col = 0; col <= lastcol; ++col) text += g.finddata(g.findrowfromsph(sph), col) ? '1' : '0';
    return text;
  }
  static void loadrules(rangedefn& g, const std::string& ranges) {
    // Filling g.rules alone changes no cell; rulestodata has to follow before a lookup sees the
    // rules.
    splitdelimited(ranges, g.rules, '|');
    g.rulestodata(1);
  }
};

TEST_F(RangeGridTest, ABoxAnswersInPlusCylinderForm) {
  rangedefn g;
  // A rule reads sphere, cylinder, sphere, cylinder, form. This box spans spheres -4.00 to 2.00
  // and cylinders 0 to 2.00, both ends included, which is why 2.00/+2.00 is set and 2.25 is not.
  loadrules(g, "-4.00:0:2.00:2.00:B");
  EXPECT_EQ(g.findsphcyldata(-200, 200), 1);
  EXPECT_EQ(g.findsphcyldata(-400, 0), 1);
  EXPECT_EQ(g.findsphcyldata(200, 200), 1);
  EXPECT_EQ(g.findsphcyldata(225, 0), 0);
  // -4.00 / -2.00 is -6.00 / +2.00 in plus form: outside.
  EXPECT_EQ(g.findsphcyldata(-400, -200), 0);
  EXPECT_FALSE(g.withinsetrange(-400, -200));
  // 0.00/-2.00 transposes to -2.00/+2.00, which lies inside the box, so the test is made on the
  // plus form and not on the sphere as given.
  EXPECT_TRUE(g.withinsetrange(0, -200));
  // The limits are kept as grid indexes, not powers: -4.00 / 0.25 is row -16 and 2.00 / 0.25 is
  // column 8.
  EXPECT_EQ(g.rulesminrowset, -16);
  EXPECT_EQ(g.rulesmaxcolset, 8);
  // Cylinders written the other way round read the same.
  rangedefn h;
  loadrules(h, "2.00:2.00:-4.00:0:B");
  EXPECT_EQ(h.data, g.data);
}

// Pins down the outline of each rule form one row at a time. For the chamfer C, sphere plus
// cylinder may not pass the end sphere: with an end of 2.00, row 1.25 reaches column 3 (0.75) and
// row 1.75 only column 1 (0.25). The triangles differ in which corner is filled: form 1 is widest
// at the lowest sphere and form 3 at the highest. An unknown letter or a missing form sets
// nothing.
TEST_F(RangeGridTest, TheChamferAndTheTriangles) {
  struct Case {
    const char* rule;
    int sph;
    const char* columns;
  };
  const Case cases[] = {
      {"-2.00:0:2.00:1.00:C", -200, "111110000"},
      {"-2.00:0:2.00:1.00:C", 100, "111110000"},
      {"-2.00:0:2.00:1.00:C", 125, "111100000"},
      {"-2.00:0:2.00:1.00:C", 175, "110000000"},
      {"-2.00:0:2.00:1.00:C", 200, "100000000"},
      {"-2.00:0:2.00:1.00:C", 225, "000000000"},
      // A chamfer longer than the box still ends at its last row.
      {"0:0:0.25:1.00:C", -75, "000000000"},
      {"0:0:0.25:1.00:C", -50, "111100000"},
      {"0:0:0.25:1.00:C", -25, "111000000"},
      {"0:0:0.25:1.00:C", 0, "110000000"},
      {"0:0:0.25:1.00:C", 25, "100000000"},
      {"0:0.25:0.50:0.75:1", 0, "011100000"},
      {"0:0.25:0.50:0.75:1", 25, "001100000"},
      {"0:0.25:0.50:0.75:1", 50, "000100000"},
      {"0:0.25:0.50:0.75:2", 25, "011000000"},
      {"0:0.25:0.50:0.75:3", 25, "011000000"},
      {"0:0.25:0.50:0.75:3", 50, "011100000"},
      {"0:0.25:0.50:0.75:4", 50, "011100000"},
      {"0:0.25:0.50:0.75:4", 0, "000100000"},
      {"0:0:1.00:1.00:X", 0, "000000000"},
      {"0:0:1.00", 0, "000000000"},
  };
  for (const Case& c : cases) {
    rangedefn g;
    loadrules(g, c.rule);
    EXPECT_EQ(rowtext(g, c.sph), c.columns) << c.rule << " at " << c.sph;
  }
}

// Out-of-range powers are clamped to the edge instead of being refused, so a lookup beyond the
// grid answers for the edge cell.
TEST_F(RangeGridTest, RowsAndColumnsStopAtTheGridsEdges) {
  rangedefn g;
  struct Case {
    int sph;
    int row;
  };
  // Rows are sphere / 25 and stop at -120 and 120. -0.10 belongs to row 0, so rounding down, which
  // would give -1, must not be used for negative spheres.
  for (const Case c : {Case{10, 0}, Case{-10, 0}, Case{-3010, -120}, Case{3100, 120}, Case{-25, -1}})
    EXPECT_EQ(g.findrowfromsph(c.sph), c.row) << c.sph;
  // The column lookup uses the size of the cylinder and ignores its sign: -2.50 gives 250 / 25 =
  // 10. The last column is 32, or 8.00.
  EXPECT_EQ(g.findcolfromcyl(-250), 10);
  EXPECT_EQ(g.findcolfromcyl(900), 32);
  // With highcyl set the columns start at 8.00 instead of 0, so 9.00 becomes (900 - 800) / 25 = 4,
  // and anything below 8.00 lands in column 0.
  g.highcyl = true;
  EXPECT_EQ(g.findcolfromcyl(900), 4);
  EXPECT_EQ(g.findcolfromcyl(800), 0);
  EXPECT_EQ(g.findcolfromcyl(-50), 0);
  // A rule beyond the grid fills its edge.
  rangedefn e;
  loadrules(e, "28.00:0:40.00:10.00:B");
  EXPECT_EQ(e.findsphcyldata(3000, 800), 1);
  EXPECT_EQ(e.findsphcyldata(5000, 1600), 1);
  // 27.75 is row 111, one below the rule's first row 112, so clamping the far end must not widen
  // the near one.
  EXPECT_EQ(e.findsphcyldata(2775, 0), 0);
  // Even when the rule lies far beyond it.
  rangedefn far;
  // Both spheres clamp to row 120. The triangle then sets both of its columns there and leaves row
  // 119 alone.
  loadrules(far, "900000:0:2000000:0.25:1");
  EXPECT_EQ(far.finddata(120, 0), 1);
  EXPECT_EQ(far.finddata(120, 1), 1);
  EXPECT_EQ(far.finddata(119, 0), 0);
}

TEST_F(RangeGridTest, NoRulesNoCells) {
  rangedefn g;
  loadrules(g, "");
  for (int sph : {-3000, 0, 3000})
    for (int cyl : {0, 400, -800}) {
      EXPECT_EQ(g.findsphcyldata(sph, cyl), 0);
      EXPECT_FALSE(g.withinsetrange(sph, cyl));
    }
  // Starting from 1 shows that findfirst writes its outputs even when no cell is set; it reports 0
  // and 0 then, which a caller can't tell from a first cell at 0/0.
  int s = 1, c = 1;
  g.findfirst(s, c);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(c, 0);
  g.datatorules(1);
  EXPECT_TRUE(g.rules.empty());
}

// The rules made from a grid use the normal text, with two decimals for each number. In the last
// case the triangle has 3 sphere steps but no cylinder steps; it is grown to a square, so its
// cylinder end comes back as 1.00 + 0.75 = 1.75.
TEST_F(RangeGridTest, GridBackToRules) {
  struct Case {
    const char* rules;
    const char* back;
  };
  const Case cases[] = {
      {"-4.00:0:2.00:2.00:B", "-4.00:0.00:2.00:2.00:B"},
      {"28.00:0:30.00:1.00:B", "28.00:0.00:30.00:1.00:B"},
      {"0:0:0:1.50:B|0.25:0.25:0.75:0.75:1", "0.00:0.00:0.00:1.50:B|0.25:0.25:0.75:0.75:1"},
      {"-2.00:0:2.00:1.00:C", "-2.00:0.00:2.00:1.00:C"},
      {"0:1.00:0.75:1.00:3", "0.00:1.00:0.75:1.75:3"},
  };
  for (const Case& c : cases) {
    rangedefn g;
    loadrules(g, c.rules);
    g.datatorules(1);
    EXPECT_EQ(joindelimited(g.rules, '|'), c.back) << c.rules;
  }
}

// Rules to grid and back: any grid of ones and zeros comes back from the rules
// made of it, and those rules are stable.
TEST_F(RangeGridTest, RulesMadeFromAnyGridSetExactlyItsCells) {
  // The fixed seed makes a failing iteration repeatable, and the iteration number in the message
  // leads back to it.
  std::mt19937 random(20240611);
  const char forms[] = {'B', 'C', '1', '2', '3', '4'};
  for (int iteration = 0; iteration < 400; ++iteration) {
    rangedefn g;
    if (iteration % 2 == 0) {
      // Overlapping random rules.
      std::uniform_int_distribution<int> sph(-3200, 3200), cyl(-900, 900), count(1, 8);
      // The upper bound is the last index of forms and has to change with that list.
      std::uniform_int_distribution<size_t> form(0, 5);
      for (int n = count(random); n > 0; --n)
        g.rules.push_back(hundredthstofiletext(sph(random)) + ":" + hundredthstofiletext(cyl(random)) +
                          ":" + hundredthstofiletext(sph(random)) + ":" +
                          hundredthstofiletext(cyl(random)) + ":" + forms[form(random)]);
      g.rulestodata(1);
    } else {
      // Noise of some density over a window.
      std::uniform_int_distribution<int> row(-120, 120), percent(5, 95);
      const int top = row(random), height = std::uniform_int_distribution<int>(1, 60)(random);
      std::bernoulli_distribution set(percent(random) / 100.0);
      // The window may start close to the last row, so the loop also stops at row 120.
      for (int r = top; r < top + height && r <= 120; ++r)
        for (int c = 0; c < rangedefn::kCols; ++c) g.setdata(r, c, set(random) ? 1 : 0);
    }
    // A copy is needed because rulestodata writes to g.data again below.
    const rangedefn::griddata cells = g.data;
    g.datatorules(1);
    const StringList rules = g.rules;
    g.rulestodata(1);
    ASSERT_EQ(g.data, cells) << "iteration " << iteration << ": " << joindelimited(rules, '|');
    // Making the rules a second time from the same cells has to give the same list in the same
    // order, or saving an unchanged grid would alter its text.
    g.datatorules(1);
    ASSERT_EQ(g.rules, rules) << "iteration " << iteration;
  }
}

TEST_F(RangeGridTest, MakingAndListingRules) {
  rangedefn g;
  // makerule takes both spheres first and then both cylinders, unlike the order in the rule text,
  // and it puts each pair in ascending order.
  EXPECT_EQ(g.makerule(200, -100, 0, 100, 'B'), "-1.00:0.00:2.00:1.00:B");
  // A triangle gets as many sphere steps as cylinder steps.
  EXPECT_EQ(g.makerule(0, 25, 0, 100, '1'), "0.00:0.00:1.00:1.00:1");
  // addrule sets the cells at once; no rulestodata call is needed before the lookup.
  g.addrule(0, 50, 0, 50, 'B');
  EXPECT_EQ(g.findsphcyldata(25, 25), 1);

  // The blocks are worked out from the rule list itself, as no rulestodata is called here. Each
  // block gives first and last sphere, then first and last cylinder. The chamfer of 0.50 takes two
  // steps off the end sphere 1.00, leaving a box up to 0.50 and one block per row above it. The
  // malformed "x:y" gives no block.
  g.rules = {"-1.00:0:2.00:0.50:B", "0:0:1.00:0.50:C", "0:0:0:0.50:1", "0:0:0:0.25:4", "x:y"};
  StringList blocks;
  g.rulesasblocks(&blocks);
  EXPECT_EQ(blocks, (StringList{" -1.00  2.00  0.00  0.50",  // B
                                "  0.00  0.50  0.00  0.50",   // C: the box
                                "  0.75  0.75  0.00  0.25",   //    and its chamfer
                                "  1.00  1.00  0.00  0.00",
                                "  0.00  0.00  0.00  0.50",  // 1
                                "  0.25  0.25  0.25  0.50",
                                "  0.50  0.50  0.50  0.50",
                                "  0.00  0.00  0.25  0.25",  // 4
                                "  0.25  0.25  0.00  0.25"}));
}

TEST_F(RangeGridTest, ValueIdentifiersCollectPerCell) {
  rangedefn g;
  // The two rules overlap in row 1 (0.25), the one cell that collects both identifiers, joined
  // with a colon in rule order.
  g.rules = {"0:0:0.25:0:B", "0.25:0:0.50:0:B"};
  g.valueforrules = {"V1", "v2"};
  g.rulestodata(1);
  EXPECT_EQ(g.findvaluedata(0, 0), "V1");
  EXPECT_EQ(g.findvaluedata(1, 0), "V1:v2");
  EXPECT_EQ(g.findvaluedata(2, 0), "v2");
  // v2 is in neither new entry but stays in the cell, and V1 is not listed twice. Rebuilding from
  // rules therefore does not drop old identifiers; clearvaluedata does that.
  g.valueforrules = {"", "V1"};  // an empty entry keeps the identifier before it
  g.rulestodata(1);
  EXPECT_EQ(g.findvaluedata(1, 0), "V1:v2");
  g.clearvaluedata();
  EXPECT_EQ(g.findvaluedata(1, 0), "");
}

TEST_F(RangeGridTest, SemiFinishedBasesAndAdditions) {
  rangedefn g;
  // Each entry gives base, lower addition, an unused third field, upper addition and eye. Base and
  // eye together form the key, so 4.00 for R and for L are separate rows.
  g.setbases({"4.00:1.00:x:2.00:R", "6.00:0:x:3.00:L", "4.00:0.50:x:1.00:L"});
  EXPECT_EQ(g.baselist, (StringList{"04.00R", "06.00L", "04.00L"}));
  g.sfrulestodata(1);
  EXPECT_TRUE(g.validbase(400, 'L'));
  EXPECT_FALSE(g.validbase(500, 'L'));
  // A semi-finished row is the position in baselist, not a power: 6.00 L is the second entry, so
  // row 1. Columns are additions in quarter steps, so 1.00 to 2.00 fills columns 4 to 8.
  EXPECT_EQ(g.findrowfrombase(600, 'L'), 1);
  EXPECT_EQ(g.finddata(0, 3), 0);
  EXPECT_EQ(g.finddata(0, 4), 1);
  EXPECT_EQ(g.finddata(0, 8), 1);
  char eye = 0;
  EXPECT_EQ(g.findbasefromrow(1, eye), 600);
  EXPECT_EQ(eye, 'L');
  // A row with no base answers -9999 and resets the eye to B, so the eye found by the call before
  // does not linger.
  EXPECT_EQ(g.findbasefromrow(7, eye), -9999);
  EXPECT_EQ(eye, 'B');
  EXPECT_EQ(g.minbase(), 400);
  EXPECT_EQ(g.maxbase(), 400);
  int base = 0, add = 0;
  g.findsffirst(base, add, eye);
  EXPECT_EQ(base, 400);
  EXPECT_EQ(add, 100);
  EXPECT_EQ(eye, 'R');
}

TEST_F(RangeGridTest, TheEditingScreen) {
  rangedefn g;
  loadrules(g, "-0.50:0:0.50:0.50:B");
  TStringGrid screen;
  g.drawgrid(screen, false, false);
  // One header column and one header row are added to the grid: 33 cylinders + 1 = 34, and 241
  // spheres + 1 = 242. Cell takes the column first, then the row.
  EXPECT_EQ(screen.ColCount(), 34);
  EXPECT_EQ(screen.RowCount(), 242);
  EXPECT_EQ(screen.ColWidth(0), 30);
  EXPECT_EQ(screen.Cell(1, 0), "0.00");
  EXPECT_EQ(screen.Cell(0, 1), "-30.00");
  EXPECT_EQ(screen.Cell(1, g.findgridrowfromsph(0)), "1");
  EXPECT_EQ(screen.Cell(4, g.findgridrowfromsph(0)), "0");

  screen.Width = 400;
  // The reduced view shows only the area around the set cells, here with minus cylinders and
  // descending spheres. The start is -0.50 - 1.00 = -1.50 and the end 0.50 + 1.00 + 0.50 = 2.00.
  // The four columns are the header and cylinders 0 to 0.50.
  g.drawsetgrid(screen, true, true);
  EXPECT_EQ(g.startgridsph, -150);
  EXPECT_EQ(g.endgridsph, 200);  // +1.00 D and the largest cylinder
  EXPECT_EQ(screen.ColCount(), 4);
  EXPECT_EQ(screen.Cell(2, 0), "-0.25");
  EXPECT_EQ(screen.Cell(0, 1), "2.00");  // highest sphere first
  int row = 0, col = 0;
  g.findgridrowcolfromsphcyl(50, -50, row, col);  // +0.50 -0.50 is 0.00 +0.50
  EXPECT_EQ(screen.Cell(col, row), "1");
  bool moving = false;
  g.setfocus(screen, moving, 0, -25);
  EXPECT_TRUE(moving);
  EXPECT_EQ(screen.Row, g.findgridrowfromsph(0));
  // A cylinder of -25.00 has no column on this screen, and setfocus reports that by setting moving
  // to false.
  g.setfocus(screen, moving, 0, -2500);
  EXPECT_FALSE(moving);

  g.selectmethod = 10;
  // The arguments are two spheres, then two cylinders, so just the cells 0.00 and 0.25 of one row
  // are turned off and 0.50 stays set. markselection puts them back, after which readgrid gives
  // the original box as a single rule.
  g.setselection(0, 0, 0, 25);
  EXPECT_EQ(g.findsphcyldata(0, 0), 0);
  EXPECT_EQ(g.findsphcyldata(0, 50), 1);
  g.markselection(0, 0, 0, 25, true);
  EXPECT_EQ(g.findsphcyldata(0, 0), 1);
  g.readgrid(screen);
  EXPECT_EQ(g.rules, (StringList{"-0.50:0.00:0.50:0.50:B"}));
}

TEST_F(RangeGridTest, TheColourLegend) {
  rangedefn g;
  const int first = g.assignnextcolor(0, "58");  // palette entry 0: RGB DEB887
  // Colours are held with blue in the high byte and red in the low one, so RGB DE B8 87 reads as
  // 0x87B8DE.
  EXPECT_EQ(first, 0x87B8DE);
  // Asking again with a colour that already stands for the same diameter returns it and uses up no
  // new entry.
  EXPECT_EQ(g.assignnextcolor(first, "58"), first);
  const int fixed = g.assignnextcolor(0, "65");  // fixed: RGB FFFF00
  EXPECT_EQ(fixed, 0x00FFFF);
  // Drawn over another diameter's colour: the pair gets an entry of its own.
  const int both = g.assignnextcolor(first, "70x");
  std::string dia;
  ASSERT_TRUE(g.colorassigned(both, dia));
  EXPECT_EQ(dia, "58/70x");
  EXPECT_EQ(g.assignnextcolor(first, "70x"), both);
  EXPECT_FALSE(g.colorassigned(123, dia));
}

}  // namespace
}  // namespace brevanth
