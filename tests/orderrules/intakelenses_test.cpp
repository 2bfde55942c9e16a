/*
 * Runs parameter lists such as "Lens=SV15+HC1" through the order intake and checks the lens, coat,
 * tint, UV and near PD values it leaves for the two eyes. The tests are mainly tables: a case
 * starts from a fresh inp_, the run fills it, and the checks read inp_, error_, actions_ and
 * params_. settings_ carries over between cases, so a test sets it per case or once for its table.
 * Some checks call a single step, or the session's own range lookup, directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "orderrules/session/qvrdatadefn.h"
#include "tests/orderrules/intakefixture.h"

namespace brevanth {
namespace {

class IntakeLensesTest : public test::IntakeTest {
 protected:
  bool hasaction(const std::string& code) const {
    return std::find(actions_.begin(), actions_.end(), code) != actions_.end();
  }
  // Gives the first line that starts with the name and an equals sign, or an empty string if there
  // is none. The equals sign keeps Lens from matching a Lensdesc line.
  std::string paramline(const std::string& name) const {
    for (const std::string& line : params_)
      if (line.rfind(name + "=", 0) == 0) return line;
    return {};
  }
};

// A coat code can arrive attached to the lens code: SV15+HC1 becomes lens SV15 and coat HC1 for
// both eyes. Where a setting or a sent Coat line prevents the split, the whole text is taken as
// the lens code and the order fails.
TEST_F(IntakeLensesTest, CoatCodesSplitOffTheLensCode) {
  struct Case {
    const char* name;
    int ediformat;
    bool coatinlens;
    std::initializer_list<const char*> params;
    const char *lens, *coat, *coatline;
    bool ok;
  };
  const Case cases[] = {
      {"after a plus", 0, false, {"sph=-1.00", "Lens=SV15+HC1"}, "SV15", "HC1", "Coat=HC1;HC1",
       true},
      {"a plus at the end stays", 0, false, {"sph=-1.00", "Lens=SV15+"}, "SV15+", "", "", false},
      {"an included coat keeps the plus", 0, false, {"sph=-1.00", "Lens=SV15+HC1", "Coat=incl"},
       "SV15+HC1", "incl", "Coat=incl", false},
      {"after a space", 0, false, {"sph=-1.00", "Lens=SV15 HC1"}, "SV15", "HC1", "Coat=HC1;HC1",
       true},
      {"a format whose codes hold spaces", 1, false, {"sph=-1.00", "Lens=SV15 HC1"}, "SV15 HC1", "",
       "", false},
      {"coats included in the lens code", 0, true, {"sph=-1.00", "Lens=SV15+HC1"}, "SV15+HC1", "",
       "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inp_ = tInputdefn();
    // Both settings are assigned in each case because settings_ keeps its values from one case to
    // the next.
    settings_.LabEDIFileFormat = c.ediformat;
    settings_.UserCoatIncludedinLens = c.coatinlens;
    EXPECT_EQ(intake(c.params), c.ok);
    EXPECT_EQ(inp_.rlenscode, c.lens);
    EXPECT_EQ(inp_.llenscode, c.lens);
    EXPECT_EQ(inp_.rcoatcode, c.coat);
    EXPECT_EQ(inp_.lcoatcode, c.coat);
    // The split is also written back to the parameter list: no Coat line was sent, yet one with a
    // code for each eye is expected.
    EXPECT_EQ(paramline("Coat"), c.coatline);
    EXPECT_EQ(error_, c.ok ? "" : "Invalid Lens");
    if (c.ok) {
      EXPECT_EQ(inp_.rcoatdescrip, "Hard coat");
      EXPECT_EQ(inp_.rcoatform, "1");
    }
  }
}

// With this setting the first three characters are the lens and the whole text is the coat code:
// ABC2 gives lens ABC and coat ABC2. A fourth character of 0 means no coat, so abc0 gives ABC and
// an empty coat.
TEST_F(IntakeLensesTest, IntegratedCoatingIsTheLensCodesFourthCharacter) {
  settings_.LabIntegratedcoating = true;
  struct Case {
    const char* name;
    const char* lens;
    const char *rlens, *rcoat, *llens, *lcoat;
    bool ok;
  };
  const Case cases[] = {
      {"both eyes", "Lens=ABC2", "ABC", "ABC2", "ABC", "ABC2", true},
      {"coat 0 is none", "Lens=abc0", "ABC", "", "ABC", "", true},
      // The right match shortens its text, so the left meets the later line
      // in the plain form, where its whole text must be a code.
      {"a left lens of its own", "Lens=ABC2;XYZ1", "ABC", "ABC2", "XYZ", "XYZ1", true},
      {"a left lens that is no code", "Lens=ABC2;XYZ2", "ABC", "ABC2", "XYZ", "XYZ2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inp_ = tInputdefn();
    EXPECT_EQ(intake({"sph=-1.00", c.lens}), c.ok);
    EXPECT_EQ(inp_.rlenscode, c.rlens);
    EXPECT_EQ(inp_.rcoatcode, c.rcoat);
    EXPECT_EQ(inp_.llenscode, c.llens);
    EXPECT_EQ(inp_.lcoatcode, c.lcoat);
    EXPECT_EQ(inp_.rlensdescrip, "Varifocal ABC");
    EXPECT_EQ(inp_.rlensform, 4);
  }
  // inp_ still holds the last case here, so the case with left lens XYZ2 must stay last.
  EXPECT_EQ(inp_.llenserrlab, "Left Invalid Lens XYZ2");
}

// A lens is found by code or description in upper or lower case, and one value without a semicolon
// serves both eyes. The record gets the catalogue's spelling, not the sent one.
TEST_F(IntakeLensesTest, LensesByCodeOrDescriptionBringTheirData) {
  EXPECT_TRUE(intake({"sph=-1.00", "Lensdesc=single VISION 1.5"}));
  EXPECT_EQ(inp_.rlenscode, "SV15");
  EXPECT_EQ(inp_.llenscode, "SV15");
  EXPECT_EQ(inp_.rlensdescrip, "Single vision 1.5");
  EXPECT_EQ(inp_.rlensform, 1);
  EXPECT_EQ(inp_.rrefindex, 1500);
  EXPECT_EQ(inp_.rlensmat, 'O');
  EXPECT_EQ(inp_.rmanuf, "LabA");
  // The catalogue log names the lens file and its line count.
  ASSERT_GE(data_->DataObjLoglist.size(), 2u);
  EXPECT_EQ(data_->DataObjLoglist.front(), "Loading lens data");
  EXPECT_EQ(data_->DataObjLoglist.back(), data_->CurrentLensDatafilename + "     7");

  // A bifocal brings its required coat.
  inp_ = tInputdefn();
  EXPECT_TRUE(intake({"sph=-1.00", "Lens=bf28"}));
  EXPECT_EQ(inp_.rlenscode, "BF28");
  EXPECT_EQ(inp_.rminfittht, "18");
  // No Coat parameter was sent, so this code can only come from the lens.
  EXPECT_EQ(inp_.rcoatcode, "HC1");
  EXPECT_EQ(inp_.rcoatdescrip, "Hard coat");
  EXPECT_EQ(inp_.lcoatform, "1");
  EXPECT_EQ(error_, "");
}

// With Sphmeanslens off, Lens=;SV15 orders the left eye only and the right sphere is emptied. With
// it on, the sphere stays and the missing right lens fails the order. Off does not excuse an order
// that has no lens on either side.
TEST_F(IntakeLensesTest, ASphereWithoutALens) {
  struct Case {
    const char* name;
    bool sphmeanslens;
    std::initializer_list<const char*> params;
    bool ok;
    const char *rsph, *rlenserrlab;
  };
  // The cases named after order type 41 send OT=4. That type accepts a lens code the catalogue
  // does not know, but not an empty one.
  const Case cases[] = {
      {"only the left eye is ordered", false, {"sph=-1.00;-1.50", "add=2.00", "Lens=;SV15"}, true,
       "", ""},
      {"a sphere means a lens", true, {"sph=-1.00;-1.50", "Lens=;SV15"}, false, "-1.00",
       "Right Invalid Lens"},
      {"no lens at all", false, {"sph=-1.00"}, false, "-1.00", "Right Invalid Lens"},
      {"order type 41 still needs a lens", true, {"OT=4", "sph=-1.00", "Lens=;SV15"}, false,
       "-1.00", "Right Invalid Lens"},
      {"order type 41 takes an unknown lens", true, {"OT=4", "sph=-1.00", "Lens=NOPE"}, true,
       "-1.00", ""},
      {"an unknown lens", true, {"sph=-1.00", "Lens=NOPE", "Lensdesc=Mystery"}, false, "-1.00",
       "Right Invalid Lens NOPE Mystery"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inp_ = tInputdefn();
    settings_.Sphmeanslens = c.sphmeanslens;
    EXPECT_EQ(intake(c.params), c.ok);
    EXPECT_EQ(inp_.rsph, c.rsph);
    EXPECT_EQ(inp_.rlenserrlab, c.rlenserrlab);
    EXPECT_EQ(hasaction("4"), !c.ok);
    EXPECT_EQ(error_, c.ok ? "" : "Invalid Lens");
  }
  // Read from the last case: for a lens that is not found, the sent code and description are
  // joined by a space.
  EXPECT_EQ(inp_.rlensdescrip, "NOPE Mystery");
}

// On a single vision lens the add can be moved into the sphere: -1.00 plus 2.00 gives 1.00 and
// leaves an add of 0.00. A bifocal keeps both values even with the flag on.
TEST_F(IntakeLensesTest, AnAddOnASingleVisionLensGoesIntoTheSphere) {
  struct Case {
    const char* lens;
    bool allow;
    const char *sph, *add;
  };
  const Case cases[] = {
      {"Lens=SV15", true, "1.00", "0.00"},
      {"Lens=SV15", false, "-1.00", "2.00"},
      {"Lens=BF28", true, "-1.00", "2.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lens) + (c.allow ? " allowed" : ""));
    inp_ = tInputdefn();
    // The flag is part of the order record, so it has to be set after the reset and before the
    // run.
    inp_.AllowAddonSV = c.allow;
    intake({"sph=-1.00", "add=2.00", c.lens});
    EXPECT_EQ(inp_.rsph, c.sph);
    EXPECT_EQ(inp_.radd, c.add);
  }
}

TEST_F(IntakeLensesTest, LensDistanceCodes) {
  struct Case {
    const char* code;
    int lensform;
    std::initializer_list<const char*> params;
    const char *sph, *add, *pd, *nearpd;  // given, then expected
    const char *esph, *eadd, *epd, *enearpd;
  };
  const Case cases[] = {
      {"N", 1, {}, "-1.00", "2.00", "32.00", "30.00", "1.00", "", "30.00", ""},
      {"N", 1, {}, "-1.00", "2.00", "32.00", "", "1.00", "", "32.00", ""},
      {"ND", 2, {}, "-1.00", "2.00", "32.00", "30.00", "-1.00", "2.00", "32.00", "30.00"},
      {"D", 2, {}, "-1.5", "2", "32", "", "-1.50", "2.00", "32.00", ""},
      {"D", 1, {}, "-1.00", "2.00", "32.00", "30.00", "-1.00", "", "32.00", ""},
      {"I", 1, {"IntAdd=1.00", "Intpd=31.00"}, "-1.00", "2.00", "32.00", "30.00", "0.00", "",
       "31.00", ""},
      {"I", 4, {"IntAdd=1.00", "Intpd=31.00"}, "-1.00", "2.00", "32.00", "30.00", "-1.00", "1.00",
       "32.00", "30.00"},
      {"DI", 2, {"IntAdd=1.25", "Intpd=30.50"}, "-1.00", "2.00", "32.00", "", "-1.00", "1.25",
       "32.00", "30.50"},
      {"ID", 1, {"IntAdd=1.25", "Intpd=30.50"}, "-1.00", "2.00", "32.00", "", "0.25", "", "30.50",
       ""},
      {"NI", 1, {"IntAdd=0.75", "Intpd=31.50"}, "-1.00", "2.00", "32.00", "", "0.25", "", "31.50",
       ""},
      {"X", 1, {}, "-1", "2", "32", "", "-1.00", "2.00", "32.00", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " form " + std::to_string(c.lensform));
    auto in = steps(c.params);
    // The call changes these four strings in place, hence the copies. It takes the near PD before
    // the PD.
    std::string sph = c.sph, add = c.add, pd = c.pd, nearpd = c.nearpd;
    in->applylensdistance(c.code, sph, add, c.lensform, 0, nearpd, pd);
    EXPECT_EQ(sph, c.esph);
    EXPECT_EQ(add, c.eadd);
    EXPECT_EQ(pd, c.epd);
    EXPECT_EQ(nearpd, c.enearpd);
  }
  // Through the intake, per eye.
  intake({"sph=-1.00;-2.00", "add=2.00", "pd=32.00", "Nearpd=30.00;29.00", "Lens=SV15",
          "LensDistance=N;D"});
  // The right eye has code N, so its near PD of 30.00 becomes the PD. The left has D, which keeps
  // sphere and PD and drops the add.
  EXPECT_EQ(inp_.rsph, "1.00");
  EXPECT_EQ(inp_.rpd, "30.00");
  EXPECT_EQ(inp_.rnearpd, "");
  EXPECT_EQ(inp_.lsph, "-2.00");
  EXPECT_EQ(inp_.ladd, "");
  EXPECT_EQ(inp_.lpd, "32.00");
}

// The inset is in hundredths of the PD's unit and comes off once per eye: 64.00 for both eyes
// loses 2 x 2.50 and gives 59.00, while 32.00 for one eye gives 29.50. An empty PD or a zero inset
// gives no near PD.
TEST_F(IntakeLensesTest, NearPDFromTheRangesInset) {
  struct Case {
    const char* pd;
    int inset;
    const char* nearpd;
  };
  const Case cases[] = {
      {"64.00", 250, "59.00"}, {"32.00", 250, "29.50"}, {"12.00", 250, "2.50"},
      {"", 250, ""},           {"64.00", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tuserparamsintake::calcnearpd(c.pd, c.inset), c.nearpd) << c.pd << " " << c.inset;
  }

  // Differs from the insets of the BF28 lines, so 300 in a result shows that the lab's default was
  // used.
  settings_.LabDefInset = 300;
  struct Order {
    const char *lens, *dia;
    int inset, fitth, fittv;
    const char* nearpd;
  };
  const Order orders[] = {
      {"Lens=BF28", "dia=65", 250, 200, 500, "59.00"},
      {"Lens=BF28", "dia=70", 200, 300, 600, "60.00"},
      {"Lens=BF28", "dia=60", 250, 200, 500, "59.00"},  // no such diameter: the first line
      {"Lens=BF28", "dia=", 250, 200, 500, "59.00"},    // no diameter: the first line
      {"Lens=XYZ1", "dia=65", 300, 0, 0, ""},           // no ranges: the lab's inset
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(std::string(o.lens) + " " + o.dia);
    inp_ = tInputdefn();
    intake({"sph=-1.00", "pd=64.00", o.lens, o.dia});
    EXPECT_EQ(inp_.rdefinset, o.inset);
    EXPECT_EQ(inp_.rfitth, o.fitth);
    EXPECT_EQ(inp_.rfittv, o.fittv);
    EXPECT_EQ(inp_.rnearpd, o.nearpd);
    EXPECT_EQ(inp_.ldefinset, o.inset);
    EXPECT_EQ(inp_.lnearpd, o.nearpd);
    EXPECT_DOUBLE_EQ(inp_.Rxstep, o.fitth != 0 ? 0.25 : 0);
  }
}

// An unknown coat only adds actions, and the order passes with no error text. An unknown tint or
// UV filter makes the result false, unless the order type accepts it.
TEST_F(IntakeLensesTest, CoatTintAndUVLookups) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> params;
    bool ok;
    const char* error;
    std::vector<std::string> actions;
  };
  const Case cases[] = {
      {"one coat for both eyes", {"Coat=AR1"}, true, "", {"1"}},
      {"an unknown coat marks the coat only", {"Coat=ZZ"}, true, "", {"1", "5", "Invalid Coat"}},
      {"no tint", {"tint=None"}, true, "", {"1"}},
      {"an unknown tint", {"tint=XX"}, false, "Invalid Tint XX", {"1", "6", "Invalid Tint XX"}},
      {"an unknown left tint", {"tint=GR1;XX"}, false, "Invalid Tint XX",
       {"1", "6", "Invalid Tint XX"}},
      {"order type 41 takes unknown treatments", {"OT=4", "tint=XX", "UV=ZZ", "Coat=ZZ"}, true, "",
       {"1"}},
      {"an unknown UV filter", {"UV=ZZ"}, false, "Invalid UV ZZ", {"1", "7", "Invalid UV"}},
      {"a UV filter by its description", {"UV=UV4;uv 400"}, true, "", {"1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inp_ = tInputdefn();
    StringList params{"sph=-1.00", "Lens=SV15"};
    params.insert(params.end(), c.params.begin(), c.params.end());
    params_ = params;
    EXPECT_EQ(createfromuserparams(*data_, params_, actions_, inp_, settings_, shape_, error_,
                                   false),
              c.ok);
    EXPECT_EQ(error_, c.error);
    EXPECT_EQ(actions_, c.actions);
  }
  // The last case: both eyes found, the left by its description.
  EXPECT_EQ(inp_.ruvdescrip, "UV 400");
  EXPECT_EQ(inp_.luvdescrip, "UV 400");

  inp_ = tInputdefn();
  intake({"sph=-1.00", "Lens=SV15", "Coat=AR1", "tint=GR1", "tintdesc=Smoky%20grey"});
  EXPECT_EQ(inp_.lcoatdescrip, "Anti-reflection");
  EXPECT_EQ(inp_.lcoatform, "0");
  EXPECT_EQ(inp_.rtintdescrip, "Grey tint");
  EXPECT_EQ(inp_.rusertintdescrip, "Smoky%20grey");  // kept as sent
  EXPECT_EQ(inp_.lusertintdescrip, "Smoky%20grey");
  EXPECT_EQ(inp_.coaterrlab, "");

  inp_ = tInputdefn();
  intake({"sph=-1.00", "Lens=SV15", "tint=;GR1"});
  // An empty right part leaves that eye without a tint. With no tintdesc sent, the user's
  // description takes the catalogue's text.
  EXPECT_EQ(inp_.rtintdescrip, "");
  EXPECT_EQ(inp_.ltintdescrip, "Grey tint");
  EXPECT_EQ(inp_.lusertintdescrip, "Grey tint");
}

// The allowed text is 0 for no treatment, 1 for all, or a colon-separated list that may name the
// treatment's code or its brand, in upper or lower case. An empty message means allowed.
TEST_F(IntakeLensesTest, WhatALensAllows) {
  struct Case {
    const char *allowed, *code, *brand, *message;
  };
  const Case cases[] = {
      {"0", "AR1", "BRANDA", "Treatment not allowed"},
      {"1", "AR1", "", ""},  // no brand counts as "1"
      {"BRANDB", "AR1", "BRANDA", "Invalid AR Coating"},
      {"BRANDB:BRANDC", "AR2", "brandc", ""},
      {"AR1:AR9", "ar9", "BRANDX", ""},
      {"1", "X", "X", ""},
  };
  auto in = steps({});
  for (const Case& c : cases) {
    EXPECT_EQ(in->checktreatmentallowed(c.allowed, c.code, c.brand, "AR Coating"), c.message)
        << c.allowed << " " << c.code << " " << c.brand;
  }

  struct Order {
    const char* name;
    std::initializer_list<const char*> params;
    const char* error;
  };
  const Order orders[] = {
      {"a lens without coats", {"Lens=NOCT", "Coat=AR1"}, "Treatment not allowed"},
      {"another brand's coat", {"Lens=ARB", "Coat=AR1"}, "Invalid AR Coating"},
      {"the brand's own coat", {"Lens=ARB", "Coat=AR2"}, ""},
      // The left eye allows what the right refused: the refusal stands.
      {"refused on the right only", {"Lens=ARB;SV15", "Coat=AR1"}, "Invalid AR Coating"},
      {"order type 41 is not checked", {"OT=4", "Lens=NOCT", "Coat=AR1"}, ""},
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    inp_ = tInputdefn();
    StringList params{"sph=-1.00"};
    params.insert(params.end(), o.params.begin(), o.params.end());
    params_ = params;
    // A refusal is reported but does not fail the order.
    EXPECT_TRUE(createfromuserparams(*data_, params_, actions_, inp_, settings_, shape_, error_,
                                     false));
    // The result is true for refusals too, so only this text tells them from an accepted coat.
    EXPECT_EQ(error_, o.error);
  }
}

// Looks ranges up by code alone, with no diameter, and hands them back through reference
// arguments. The code is trimmed and matched in upper or lower case.
TEST_F(IntakeLensesTest, TheSessionsRangeLookUp) {
  tQVRDatadefn session(files());
  struct Case {
    const char* code;
    int fitth, fittv, definset;
    bool finishedonly;
    const char* defadd;
    double rxstep;
    bool planoonly;
  };
  const Case cases[] = {
      {" bf28 ", 200, 500, 250, false, "", 0.25, false},
      // Every line finished: the last one read sets the step and plano flag.
      {"SV15", 100, 100, 0, true, "2.00", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Apart from finishedonly in the first case, the starting values differ from the expected
    // ones, so a result that is not written shows up.
    int fitth = -1, fittv = -1, definset = -1;
    bool finishedonly = false, planoonly = true;
    std::string defadd = "x";
    double rxstep = 9.9;
    // The return value is false even when ranges are found, so it does not serve as a found flag.
    EXPECT_FALSE(session.findlensdecentration(c.code, fitth, fittv, definset, finishedonly, defadd,
                                              rxstep, planoonly));
    EXPECT_EQ(fitth, c.fitth);
    EXPECT_EQ(fittv, c.fittv);
    EXPECT_EQ(definset, c.definset);
    EXPECT_EQ(finishedonly, c.finishedonly);
    EXPECT_EQ(defadd, c.defadd);
    EXPECT_DOUBLE_EQ(rxstep, c.rxstep);
    EXPECT_EQ(planoonly, c.planoonly);
  }
  int fitth = -1, fittv = -1, definset = -1;
  bool finishedonly = true, planoonly = true;
  std::string defadd = "x";
  double rxstep = 9.9;
  session.findlensdecentration("nope", fitth, fittv, definset, finishedonly, defadd, rxstep,
                               planoonly);
  EXPECT_EQ(fitth + fittv + definset, 0);
  EXPECT_FALSE(finishedonly || planoonly);
  EXPECT_EQ(defadd, "");
  // An unknown code clears the other results but leaves the step as the caller had it.
  EXPECT_DOUBLE_EQ(rxstep, 9.9);
  ASSERT_FALSE(session.QVRLoglist->empty());
  EXPECT_NE(session.QVRLoglist->back().find("No range data for NOPE"), std::string::npos);
}

}  // namespace
}  // namespace brevanth
