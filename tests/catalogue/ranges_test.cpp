/*
 * These tests cover one line of the ranges catalogue (rangesdetaildefn) and a single power rule
 * within it (rangeitemdefn). Decoding splits the line into text fields, repairs the addition pairs
 * and fills rangelist from the rule field; encoding writes the fields back. The remaining calls
 * work on a decoded record: limits, new additions and bases, diameters and power steps. Most tests
 * decode into one reused record, so a field left over from an earlier line would show up as a
 * wrong value.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/rangesdetail.h"
#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

class RangesTest : public test::CatalogueTest {};

// The addition fields of a line and the four additions they read as.
struct AdditionCase {
  const char* adds;  // fields 3 to 6
  const char* low1;
  const char* upp1;
  const char* low2;
  const char* upp2;
};

// The where text names the line under test, since the calls come from loops where the source
// position alone would not tell the cases apart.
void expectadditions(const rangesdetaildefn& r, const AdditionCase& c, const std::string& where) {
  EXPECT_EQ(r.inlowadd1, c.low1) << where;
  EXPECT_EQ(r.inuppadd1, c.upp1) << where;
  EXPECT_EQ(r.inlowadd2, c.low2) << where;
  EXPECT_EQ(r.inuppadd2, c.upp2) << where;
}

TEST_F(RangesTest, AdditionPairsAreRepairedAndOrdered) {
  // A pair in the wrong order is swapped, and a lone lower value becomes the upper end with 0.00
  // below it. In "0,2.50,,1.00" the fourth field is the real lower end, so it reads as the single
  // range 1.00 to 2.50. Four empty fields stay empty.
  const AdditionCase cases[] = {{"0,2.50,,1.00", "1.00", "2.50", "", ""},
                                {"3.00,1.00,,", "1.00", "3.00", "", ""},
                                {"1.00,,,", "0.00", "1.00", "", ""},
                                {"0.00,2.50,,", "0.00", "2.50", "", ""},
                                {"1.00,2.00,3.00,2.50", "1.00", "2.00", "2.50", "3.00"},
                                {",,,", "", "", "", ""}};
  rangesdetaildefn r;
  for (const AdditionCase& c : cases) {
    r.rangesdecode(std::string("P1,70,S,") + c.adds);
    expectadditions(r, c, c.adds);
  }
}

// A pair read with one end empty gives 0.00 and its other end; written
// back, it reads as the same four additions, and a file of the older form
// (0 and the lower end in the second range's upper column) still reads as
// one range.
TEST_F(RangesTest, AdditionPairsReadBackAsWritten) {
  // The first and seventh lines show the trap: "2.50,,,1.00" reads as 0.00 to 2.50 with 1.00 left
  // in the last field, yet "0.00,2.50,,1.00" means 1.00 to 2.50. Encoding the first record must
  // therefore not produce the second text. A negative lone value is ordered too: -1.00 becomes the
  // pair -1.00 to 0.00.
  const AdditionCase cases[] = {{"2.50,,,1.00", "0.00", "2.50", "", "1.00"},
                                {"2.50,0,,1.00", "0.00", "2.50", "", "1.00"},
                                {"2.50,,,0", "0.00", "2.50", "", "0"},
                                {",2.50,,1.00", "", "2.50", "", "1.00"},
                                {"2.50,,3.00,", "0.00", "2.50", "0.00", "3.00"},
                                {"2.50,,,-1.00", "0.00", "2.50", "-1.00", "0.00"},
                                {"0.00,2.50,,1.00", "1.00", "2.50", "", ""},
                                {"0,2.50,,1.00", "1.00", "2.50", "", ""}};
  rangesdetaildefn r, back;
  for (const AdditionCase& c : cases) {
    r.rangesdecode(std::string("P1,70,S,") + c.adds);
    expectadditions(r, c, c.adds);
    // Only the four additions and the second encoding are compared. The written text may differ
    // from the line that was read, but from then on it must not change.
    const std::string written = r.rangesencode();
    back.rangesdecode(written);
    expectadditions(back, c, written);
    EXPECT_EQ(back.rangesencode(), written);
  }
}

// Field 12 holds one code for three flags: 1 sets prism and both eyes, 2 sets design decentration,
// and anything else sets none. The raw text is kept apart, so an "x" can still be seen after
// decoding. On writing, design decentration survives only for type P; type S turns a 2 into 0.
TEST_F(RangesTest, DecentrationMode) {
  struct Case {
    const char* type;
    const char* pfd;
    bool prism, both, design;
    const char* written;
  };
  const Case cases[] = {{"P", "2", false, false, true, "2"}, {"P", "1", true, true, false, "1"},
                        {"P", "", false, false, false, "0"}, {"S", "1", true, true, false, "1"},
                        {"S", "2", false, false, true, "0"}, {"P", "x", false, false, false, "0"}};
  rangesdetaildefn r;
  for (const Case& c : cases) {
    // Ten delimiters after the type put the value into field 12.
    r.rangesdecode(std::string("P1,70,") + c.type + ",,,,,,,,,," + c.pfd);
    EXPECT_EQ(r.inprismfordecentration, c.prism) << c.type << c.pfd;
    EXPECT_EQ(r.inbotheyes, c.both) << c.type << c.pfd;
    EXPECT_EQ(r.indesigndecentre, c.design) << c.type << c.pfd;
    EXPECT_EQ(r.inprismfordecentrationstr, c.pfd);
    StringList f;
    splitdelimited(r.rangesencode(), f, ',');
    EXPECT_EQ(getlistitem(f, 12), c.written) << c.type << c.pfd;
  }
  // Type S writes both eyes whatever the decentration flags.
  r.rangesdecode("P1,70,S");
  r.inbotheyes = true;
  r.indesigndecentre = true;
  StringList f;
  splitdelimited(r.rangesencode(), f, ',');
  EXPECT_EQ(f[12], "1");
}

TEST_F(RangesTest, RulesAndTheirLimits) {
  rangeitemdefn item;
  // The ends may be given in either order. Decoding puts the lower sphere first and the cylinder
  // nearest zero first, so 4/-2 and -6/0 become -6/0 and 4/-2, and encoding drops needless
  // decimals.
  item.rangeitemdecode("4:-2:-6:0:B");
  EXPECT_EQ(item.instartsph, -600);
  EXPECT_EQ(item.inendsph, 400);
  EXPECT_EQ(item.instartcyl, 0);
  EXPECT_EQ(item.inendcyl, -200);
  EXPECT_EQ(item.rangeitemencode(), "-6:0:4:-2:B");
  // Limits are compared as numbers, so -6.00 equals -6, while the form letter is compared with its
  // case.
  EXPECT_FALSE(item.different("-6.00:0:4:-2.00:B"));
  EXPECT_TRUE(item.different("-6:0:4:-2:b"));
  EXPECT_TRUE(item.different("-6:0:4:-2.25:B"));

  rangesdetaildefn r;
  // Blanks around a rule are trimmed, but rangelist keeps each rule as written, without ordering
  // its ends.
  r.rangesdecode("P1,70,S,,,,,,,,,4:-2:-6:0:B|-10:0:2:-4:A , ");
  EXPECT_EQ(r.rangelist, (StringList{"4:-2:-6:0:B", "-10:0:2:-4:A"}));
  // Starting at 1 shows that the call writes 0 for additions that are absent. The result is false
  // for this line without additions and true below for one that has them.
  int32_t minadd = 1, maxadd = 1, minpower = 1, maxpower = 1, maxcyl = 1, minm = 1, maxm = 1;
  EXPECT_FALSE(r.extractrangedata2(minadd, maxadd, minpower, maxpower, maxcyl, minm, maxm));
  EXPECT_EQ(minadd, 0);
  EXPECT_EQ(maxadd, 0);
  EXPECT_EQ(minpower, -1000);
  EXPECT_EQ(maxpower, 400);
  EXPECT_EQ(maxcyl, -200);
  // The lowest meridian adds the cylinder to the sphere: -10.00 + -4.00 = -14.00. The highest is
  // 4.00 with cylinder 0.
  EXPECT_EQ(minm, -1400);
  EXPECT_EQ(maxm, 400);

  r.rangesdecode("P1,70,P,1.00,2.50,0.75,3.00");
  EXPECT_TRUE(r.extractrangedata(minadd, maxadd, minpower, maxpower, maxcyl));
  // The limits span both addition pairs: 0.75 comes from the second pair's lower end and 3.00 from
  // its upper end.
  EXPECT_EQ(minadd, 75);
  EXPECT_EQ(maxadd, 300);
  EXPECT_EQ(minpower, 0);

  r.inrangestr = "4:-2:-6:0:B|0.50:0:1.25:-0.5:S";
  r.fixrangedata();
  EXPECT_EQ(r.inrangestr, "-6:0:4:-2:B|0.5:0:1.25:-0.5:S");
  // The stored rule text is file data, so it keeps points even when numbers are shown with a
  // decimal comma.
  UseDecimalComma();
  r.fixrangedata();
  EXPECT_EQ(r.inrangestr, "-6:0:4:-2:B|0.5:0:1.25:-0.5:S");  // still points
}

TEST_F(RangesTest, AdditionsBasesDiametersAndSteps) {
  struct Add {
    const char* adds;
    int32_t add;
    const char* want;
  };
  // An addition inside a range changes nothing, and one just outside moves the nearer end: 2.75
  // extends 2.50. 3.50 is too far from 2.50 and opens a second range of its own. Once that exists,
  // 4.00 extends it.
  const Add adds[] = {
      {"1.00,2.50,,", 275, "1.00,2.75,,"}, {"1.00,2.50,,", 350, "1.00,2.50,3.50,3.50"},
      {"1.00,2.50,,", 200, "1.00,2.50,,"}, {"1.00,2.50,,", 75, "0.75,2.50,,"},
      {",,,", 200, "2.00,2.00,,"},         {"1.00,2.50,3.50,3.50", 400, "1.00,2.50,3.50,4.00"}};
  rangesdetaildefn r;
  for (const Add& c : adds) {
    r.rangesdecode(std::string("P1,70,P,") + c.adds);
    r.setadd(c.add);
    EXPECT_EQ(r.inlowadd1 + "," + r.inuppadd1 + "," + r.inlowadd2 + "," + r.inuppadd2, c.want)
        << c.adds << " + " << c.add;
  }

  // For bases the same field is a plain list of values. They are sorted as text, which puts 10.00
  // before 2.00, and a base already listed is not added again even if written differently ("2" and
  // "2.00").
  r.inrangestr = "2.00|10.00";
  r.setbase("4");
  EXPECT_EQ(r.inrangestr, "10.00|2.00|4.00");
  r.setbase("2");
  EXPECT_EQ(r.inrangestr, "10.00|2.00|4.00");
  r.inrangestr.clear();
  r.setbase("6.5");
  EXPECT_EQ(r.inrangestr, "6.50");

  r.rangesdecode("P1,70,P,,,,,2.5");
  EXPECT_EQ(r.cataloguediameter(4), "70/75");
  EXPECT_EQ(r.cataloguediameter(1), "70");

  struct Step {
    const char* step;
    const char* count;
    const char* back;
  };
  // The step is stored as the number of steps in one dioptre: 1 / 0.25 = 4. 0.12 gives 8.33,
  // stored as 8, and reads back as 0.12 like 0.125 does. Zero and text that is no number have no
  // step count.
  const Step steps[] = {{"0.25", "4", "0.25"}, {"0.125", "8", "0.12"}, {"0.12", "8", "0.12"},
                        {"0.5", "2", "0.50"},  {"0", "", ""},          {"x", "", ""},
                        {"", "", ""}};
  for (const Step& s : steps) {
    r.makepowerstep(s.step);
    EXPECT_EQ(r.inpowerstep, s.count) << s.step;
    EXPECT_EQ(r.cleanpowerstep(), s.back) << s.step;
  }
  // A stored count of 0 must give an empty step, since there is nothing to divide by.
  r.inpowerstep = "0";
  EXPECT_EQ(r.cleanpowerstep(), "");
}

TEST_F(RangesTest, PartialDecodeAndClear) {
  rangesdetaildefn r;
  r.rangesdecode("P1,70,F,1.00,2.00,,,,,,,0:0:4:-2:S,1,SUP,4");
  EXPECT_TRUE(r.finishedrange());
  // The simple decode trims and replaces the code, diameter and supplier without touching the
  // additions. Call it on a fresh or cleared record if older values must not remain.
  r.simplerangesdecode(" P2 , 65 ,S,,,,,,,,,,,  SUP2 ");
  EXPECT_EQ(r.incode, "P2");
  EXPECT_EQ(r.india, "65");
  EXPECT_EQ(r.insupplier, "SUP2");
  EXPECT_EQ(r.inuppadd1, "2.00");  // the rest keep their values
  r.clear();
  EXPECT_EQ(r.inrangestr, "");
  EXPECT_FALSE(r.inbotheyes);
  EXPECT_EQ(r.rangelist.size(), 1u);  // the rule list is cleared on its own
  r.clearranges();
  EXPECT_TRUE(r.rangelist.empty());
  StringList titles;
  // The title row has to keep one title per field, with the power step last at index 14.
  splitdelimited(rangesdetaildefn::maketitlestring(','), titles, ',');
  ASSERT_EQ(titles.size(), 15u);
  EXPECT_EQ(titles[14], "Power Step");
}

}  // namespace
}  // namespace brevanth
