/*
 * Choice of a lens blank from the supplier's ranges, tested through a whole session. Each case
 * writes its own range lines, builds a session on them with a right-eye order, adjusts that order
 * and runs the check. The results come back in several places: error lines, the chosen diameter
 * and finished flags on the order, per-eye failure records and a log text. Finished stock,
 * decentring by prism, supra thickness and prism and add limits each change which blank wins.
 */
#include <gtest/gtest.h>

#include <functional>

#include "catalogue/dataobj.h"
#include "foundation/conversions.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/session/labconfiglimits.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/orderrules/inputfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Fifteen columns, and the range lines in the tests keep all their commas so that each value stays
// under its title. Type is F for finished stock and R for the other blanks.
constexpr const char* kRangeHeader =
    "Code,Dia,Type,LowAdd1,UppAdd1,LowAdd2,UppAdd2,HDec,VDec,Inset,Prism,Ranges,PfD,Supplier,"
    "PowerStep\n";

// A session over a files folder whose ranges file holds `lines`, with a
// right-eye order of +1.00/-0.50 x 90 needing 68 mm from a traced frame.
class RangeCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The limits are shared by the whole program, so they are put back to their defaults before
    // each test, or values from another test could decide the result.
    labconfiglimits() = tlabconfiglimits();
    dir_.write("logs/.keep", "");
  }
  // The ranges file must be written before the session is built. Each call replaces the session of
  // the call before, so a reference returned earlier is dead from then on and must not be used.
  tQVRDatadefn& session(const std::string& lines) {
    dir_.write("Ranges.data", std::string(kRangeHeader) + lines);
    session_ = std::make_unique<tQVRDatadefn>(dir_.path().string() + "/");
    tInputdefn& inp = session_->inp;
    inp.rlenscode = "L1";
    inp.rsph = "+1.00";
    inp.rcyl = "-0.50";
    inp.raxis = "90";
    inp.rphysicaldia = "68";
    inp.shapesource = "2";
    inp.frametypecode = 0;
    return *session_;
  }
  // A 56 x 36 box shape with a DBL of 16 and a right PD of 32.
  void addshape(tQVRDatadefn& s) {
    // Sizes are in hundredths: half-axes of 2800 and 1800 give the full 5600 by 3600 set below.
    // With the DBL of 1600 the frame's centre distance is 72 mm, 36 mm for each eye against a PD
    // of 32, so the lens must be decentred by 4 mm.
    s.inpshapelist = makeslot<tradiilist>();
    s.inpshapelist->makeabed(2800, 1800, 3000, 1600, 360);
    s.inpshapelist->a = 5600;
    s.inpshapelist->b = 3600;
    s.inpshapelist->dbl = 1600;
    s.inp.rpd = "32";
  }

  test::TempDir dir_;
  test::LimitsGuard limits_;
  std::unique_ptr<tQVRDatadefn> session_;
};

TEST_F(RangeCheckTest, TakesTheFirstRangeLargeEnough) {
  tQVRDatadefn& s = session(
      "L1,75,R,,,,,0,0,0,,-8:0:8:-4:B,0,,\n"
      "L1,60,R,,,,,0,0,0,,-8:0:8:-4:B,0,,\n"
      "L1,65,R,,,,,0,0,0,,-8:0:8:-4:B,0,,\n");
  StringList errors;
  s.checkranges(errors);
  // The streamed text is only evaluated when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  // The need is 68 mm: 60 and 65 are too small, and 75 is the first that will do, although it
  // stands first in the file.
  EXPECT_EQ(s.inp.rcatdia, 75);
  EXPECT_EQ(s.inp.rmaxpossdia, "75");
  EXPECT_FALSE(s.inp.rcouldbefinished);
  EXPECT_EQ(s.inprangedatalist.size(), 3u);
  EXPECT_EQ(s.inprangedatalist.front().substr(0, 6), "L1,60,");  // walked by diameter
}

TEST_F(RangeCheckTest, PrefersASeventyBlankDecentredByPrism) {
  // The 65 blank has a 1 in its PfD column and can be decentred by prism. It is preferred to a 75
  // blank, but when an ordinary 70 blank is offered, that one is taken without prism.
  for (const char* big : {"75", "70"}) {
    tQVRDatadefn& s = session(
        "L1,60,R,,,,,0,0,0,,-8:0:8:-4:B,0,,\n"
        "L1,65,R,,,,,0,0,0,3,-8:0:8:-4:B,1,,\n"
        "L1," + std::string(big) + ",R,,,,,0,0,0,,-8:0:8:-4:B,0,,\n");
    addshape(s);
    StringList errors;
    s.checkranges(errors, "Sph", "Cyl", false, true);
    EXPECT_TRUE(errors.empty()) << big;
    if (std::string(big) == "75") {
      EXPECT_EQ(s.inp.rcatdia, 65);
      // Read back as hundredths, so the decentration has to be above zero and at most 10.00.
      const int dec = strtohundredths(s.inp.rdecbyprism);
      EXPECT_GT(dec, 0) << s.inp.rdecbyprism;
      EXPECT_LE(dec, 1000) << s.inp.rdecbyprism;
    } else {
      EXPECT_EQ(s.inp.rcatdia, 70);
    }
  }
}

// Where several things are wrong the table fixes which one is named. In the last case +12.00 is
// outside the range and 68 mm is above the largest blank, 65, and only the diameter is reported.
// With a 75 blank also on offer the same power gives the power line instead.
TEST_F(RangeCheckTest, ErrorLines) {
  struct Case {
    const char* name;
    const char* lines;
    std::function<void(tInputdefn&)> set;
    StringList expected;
  } cases[] = {
      {"an add never takes finished stock", "L1,65,F,,,,,0,0,0,,-8:0:8:-4:B,0,,\nL1,70,F,,,,,0,0,0,,-8:0:8:-4:B,0,,\n",
       [](tInputdefn& i) { i.radd = "+2.00"; }, {"Right Invalid Diameter 68"}},
      {"safety frame without range data", "",
       [](tInputdefn& i) {
         i.rsph = "+31.00";
         i.rcyl.clear();
         i.frametypecode = 6;
       },
       {"Invalid Power (Sph:+31.00  Diameter:68)"}},
      {"plastic frame without range data", "",
       [](tInputdefn& i) {
         i.rsph = "+31.00";
         i.rcyl.clear();
       },
       {}},
      {"safety frame beyond its limits", "L1,75,R,,,,,0,0,0,,-30:0:30:-4:B,0,,\n",
       [](tInputdefn& i) {
         i.rsph = "+31.00";
         i.frametypecode = 7;
       },
       {"Right Invalid Diameter 68"}},
      {"power outside every range", "L1,65,R,,,,,0,0,0,,-8:0:8:-4:B,0,,\nL1,75,R,,,,,0,0,0,,-8:0:8:-4:B,0,,\n",
       [](tInputdefn& i) { i.rsph = "+12.00"; }, {"Right Invalid Power (Sph:+12.00 Cyl:-0.50  Diameter:68)"}},
      {"prism over the range's maximum", "L1,75,R,,,,,0,0,0,2,-8:0:8:-4:B,0,,\n",
       [](tInputdefn& i) {
         // The parts 1.00 and 2.00 at right angles make about 2.24, over the maximum of 2, though
         // neither part alone is above it.
         i.rhprism = "1.00";
         i.rhprismdir = "IN";
         i.rvprism = "2.00";
         i.rvprismdir = "UP";
       },
       {"Right Invalid Prism 1.00 IN 2.00 UP (Max:2)"}},
      {"add outside the range", "L1,75,R,1,3,,,0,0,0,,-8:0:8:-4:B,0,,\n",
       [](tInputdefn& i) {
         i.radd = "3.50";
         i.rlensform = 4;
       },
       {"Right Invalid Add 3.50"}},
      {"ordered diameter larger than made", "L1,65,R,,,,,0,0,0,,-8:0:8:-4:B,0,,\n",
       [](tInputdefn& i) { i.rsph = "+12.00"; },
       {"Right Invalid Diameter 68 (Above Maximum value:65)"}},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = session(c.lines);
    c.set(s.inp);
    StringList errors;
    s.checkranges(errors);
    EXPECT_EQ(errors, c.expected) << c.name;
  }
}

TEST_F(RangeCheckTest, DiameterFailureIsRecordedPerEye) {
  tQVRDatadefn& s = session("L1,65,R,,,,,0,0,0,,-8:0:8:-4:B,0,,\nL1,75,R,,,,,0,0,0,,-8:0:8:-4:B,0,,\n");
  // Makes the right eye fail while the left, with its own power and diameter, passes on the same
  // range lines. The failure record must show 68 mm needed and 75 mm as the largest made, and must
  // not spill over to the left eye.
  s.inp.rsph = "+12.00";
  s.inp.llenscode = "L1";  // the same lens: the right eye's list serves
  s.inp.lsph = "+1.00";
  s.inp.lphysicaldia = "70";
  StringList errors;
  s.checkranges(errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(s.RRangecheck.Rangecheckdiafail);
  EXPECT_EQ(s.RRangecheck.Rangecheckpdia, 68);
  EXPECT_EQ(s.RRangecheck.Rangechecklargestdia, 75);
  EXPECT_FALSE(s.LRangecheck.Rangecheckdiafail);
  EXPECT_EQ(s.inp.lcatdia, 75);
}

TEST_F(RangeCheckTest, FinishedStockAndCatalogueDiameters) {
  const char* lines = "L1,65,F,,,,,0,0,0,,-8:0:8:-4:B,0,,\nL1,70,F,,,,,0,0,0,,-8:0:8:-4:B,0,,\n";
  tQVRDatadefn& s = session(lines);
  // Shape source "0" in place of the base order's "2". A needed 68 is then answered with the next
  // catalogue size, 70, and a message telling the user to order it.
  s.inp.shapesource = "0";
  StringList errors;
  s.checkranges(errors);
  EXPECT_TRUE(s.inp.ravailableonlyinfinished);
  EXPECT_TRUE(s.inp.rcouldbefinished);
  EXPECT_EQ(s.inp.rcatdia, 70);
  EXPECT_EQ(errors, StringList{"Ordered diameter 68 is not in the catalogue, use 70"});

  tQVRDatadefn& t = session(lines);
  t.inp.shapesource = "0";
  // With no diameter on the order the smallest listed one, 65, is filled in and no message is
  // given.
  t.inp.rphysicaldia.clear();
  errors.clear();
  t.checkranges(errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(t.inp.rphysicaldia, "65");

  tQVRDatadefn& w = session("L1,75,R,,,,,0,0,0,,-8:0:8:-4:B,0,,\n");
  w.Usersessiondata->WSCheckDia = true;
  // The order asks for 60 mm while 68 are needed. With WSCheckDia on, this is refused even though
  // a 75 blank would cover the lens.
  w.inp.rorddia = 60;
  errors.clear();
  w.checkranges(errors);
  EXPECT_EQ(errors, StringList{"Right Ordered diameter is too small"});
}

// A plus lens whose small finished blank is close in substance to 65 mm
// stock takes the larger stock; the log says so.
TEST_F(RangeCheckTest, SixtyFiveStockInsteadOfASmallerBlank) {
  const char* lines =
      "L1,60,F,,,,,0,0,0,,-8:0:8:-4:B,0,,\n"
      "L1,65,F,,,,,0,0,0,,-8:0:8:-4:B,0,,\n";
  // A need of 58 mm fits the 60 blank. With Subs_Saving at 200 the 65 stock replaces it and the
  // choice is logged; at 0 the 60 stays and both logs are empty.
  for (int saving : {200, 0}) {
    tQVRDatadefn& s = session(lines);
    s.inp.rsph = "+4.00";
    s.inp.rcyl.clear();
    s.inp.rphysicaldia = "58";
    s.inp.rrefindex = 1500;
    s.Subs_Saving = saving;
    StringList errors;
    s.checkranges(errors);
    EXPECT_TRUE(errors.empty()) << saving;
    EXPECT_EQ(s.inp.rcatdia, saving ? 65 : 60) << saving;
    EXPECT_TRUE(s.inp.rcouldbefinished);
    EXPECT_EQ(s.Rangecheck.Supracheckstr, saving ? "60 Can use 65 stock instead" : "") << saving;
    EXPECT_EQ(s.Externalloglist, s.Rangecheck.Supracheckstr.empty()
                                     ? StringList{}
                                     : StringList{s.Rangecheck.Supracheckstr});
  }
}

// On a limited frame with intelligent supra the finished blank must be thick
// enough for the wanted centre (2.56 mm are needed here); each try is logged.
TEST_F(RangeCheckTest, FinishedThicknessOnLimitedFrames) {
  struct Case {
    // In hundredths of a millimetre. The blank is 2.56 thick and 2.00 is wanted, a difference of
    // 56: an allowance of 50 refuses the blank and leaves no diameter, one of 100 accepts it.
    int allowance;
    const char* log;
    int catdia;
    StringList errors;
  } cases[] = {{50, "65=FALSERx=2.00 Cat=2.56", 0, {"Right Finished lens thickness is not suitable"}},
               {100, "65=TRUERx=2.00 Cat=2.56", 65, {}}};
  for (const Case& c : cases) {
    tQVRDatadefn& s = session("L1,65,F,,,,,0,0,0,,-8:0:8:-4:B,0,,\n");
    s.inp.frametypecode = 2;
    s.inp.rphysicaldia = "60";
    s.inp.rrefindex = 1500;
    s.SupraData.IntelligentSupra = true;
    s.SupraData.IntelligentSupraAllow = c.allowance;
    s.SupraData.RRxcent = 200;
    StringList errors;
    s.checkranges(errors);
    EXPECT_EQ(s.Rangecheck.Supracheckstr, c.log);
    EXPECT_EQ(s.inp.rcatdia, c.catdia) << c.log;
    EXPECT_EQ(errors, c.errors) << c.log;
  }
}

TEST_F(RangeCheckTest, RangeLinesKeepTheirOrderWhenASupplierIsNamed) {
  tQVRDatadefn& s = session(
      "L1,75,R,,,,,0,0,0,,-8:0:8:-4:B,0,LabA,\n"
      "L1,60,R,,,,,0,0,0,,-8:0:8:-4:B,0,,\n");
  StringList list;
  // The code is found in spite of spaces and letter case. Both lines are returned, the one with a
  // supplier and the one without, and 75 stays ahead of 60, whereas the check above walks its list
  // by diameter.
  s.Makerangedatalist(" l1 ", list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], "L1,75,R,,,,,0,0,0,,-8:0:8:-4:B,0,LabA,");
  // An unknown code empties the list, so lines of the earlier lens can't be taken for this one.
  s.Makerangedatalist("NOSUCH", list);
  EXPECT_TRUE(list.empty());
}

// Per eye, finished stock serves unless the eye must be tinted and its stock
// lens cannot be, or the lab supplies the lens in form 2; a catalogue
// diameter the check changed drops the eye's OPC.
TEST_F(RangeCheckTest, FinishedLensesForEachEye) {
  const char* lines = "L1,65,F,,,,,0,0,0,,-8:0:8:-4:B,0,,\nL1,70,F,,,,,0,0,0,,-8:0:8:-4:B,0,,\n";
  struct Case {
    const char* name;
    std::function<void(tQVRDatadefn&)> setup;
    bool right;
    int rcatdia;
    const char* ropc;
  };
  const Case cases[] = {
      {"stock", [](tQVRDatadefn&) {}, true, 70, ""},
      {"supplied in form 2", [](tQVRDatadefn& s) { s.inp.rlabsupplyformcode = 2; }, false, 70, ""},
      {"tint the stock cannot take",
       [](tQVRDatadefn& s) {
         // The right eye's technical record is filled in by hand, under the lens code of the
         // order. With a tint wanted and stock that can't be tinted, the answer is no, the
         // diameter stays 0 and the OPC is kept.
         s.dataobj->RTechdata.d.incode = "L1";
         s.dataobj->RTechdata.d.inCanTintWhenStock = false;
         s.inp.rtintcode = "T1";
       },
       false, 0, "OPC1"},
      {"tint the stock can take",
       [](tQVRDatadefn& s) {
         s.dataobj->RTechdata.d.incode = "L1";
         s.dataobj->RTechdata.d.inCanTintWhenStock = true;
         s.inp.rtintcode = "T1";
       },
       true, 70, ""},
      {"tint of a lens whose tint field names a family",
       [](tQVRDatadefn& s) {
         s.dataobj->RTechdata.d.incode = "L1";
         s.dataobj->RTechdata.d.inCanTintWhenStock = false;
         // A tint family on the lens record outweighs the technical record: the stock still
         // serves, although the latter says it can't be tinted.
         s.dataobj->RLensData.incode = "L1";
         s.dataobj->RLensData.intint = "TF1";
         s.inp.rtintcode = "T1";
       },
       true, 70, ""},
      {"no tint wanted",
       [](tQVRDatadefn& s) {
         s.dataobj->RTechdata.d.incode = "L1";
         s.dataobj->RTechdata.d.inCanTintWhenStock = false;
         s.inp.rtintcode = "None";
       },
       true, 70, ""},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = session(lines);
    s.inp.shapesource = "0";
    s.inp.ropc = "OPC1";
    s.inp.rdecbyprism = "1";
    c.setup(s);
    // Both start with the opposite of the usual answer, so a call that left either one unset would
    // be noticed.
    bool right = false, left = true;
    s.infinishedrange(right, left);
    EXPECT_EQ(right, c.right) << c.name;
    EXPECT_FALSE(left) << c.name;  // no left lens
    EXPECT_EQ(s.inp.rcatdia, c.rcatdia) << c.name;
    EXPECT_EQ(s.inp.ropc, c.ropc) << c.name;
    // The check may work out its own decentration by prism, but the value the order came with must
    // still be there afterwards.
    EXPECT_EQ(s.inp.rdecbyprism, "1") << c.name;
  }
}

}  // namespace
}  // namespace brevanth
