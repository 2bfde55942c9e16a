/*
 * Runs the calculation driver on a prepared order, trace and session, then reads what it leaves
 * behind: a result for each eye, a job record inside each engine, and fields written back into the
 * order. The tests change the order or session first, call the driver and compare. A filled centre
 * text is the sign that an eye was calculated. In the job records, lengths given in millimetres
 * appear as whole hundredths, so 50 reads 5000, while the nominal diameter stays in whole
 * millimetres. Table tests built on the fixture rebuild it for each row, so one row's changes
 * don't reach the next.
 */
#include "orderrules/calc/calculateeyes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "catalogue/dataobj.h"
#include "lenscalc/engine/calcresults.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "tests/orderrules/calcorderfixture.h"

namespace brevanth {
namespace {

// gtest calls SetUp and TearDown around each test, and several tests call them again inside the
// body, so both must stand being repeated.
class CalculateEyesTest : public test::CalcOrderTest {
 protected:
  void SetUp() override {
    CalcOrderTest::SetUp();
    // A new results object drops the engines, the sibling settings and the texts of the run
    // before.
    owned_ = std::make_unique<tcalcresults>();
  }
  // Runs the driver with engines of the caller's, so their job records can
  // be read afterwards.
  void run(bool msucalc = false) {
    // Both engines are replaced on every call, so a reference taken from right() or left() before
    // a second run() would dangle.
    owned_->rightcalc = std::make_unique<Tcalcsi>();
    owned_->leftcalc = std::make_unique<Tcalcsi>();
    calculateeyes(inp(), trace(), &session().inprangedatalist, session(), *owned_, msucalc);
  }
  std::unique_ptr<tcalcresults> owned_;
  // Read this after run(), which is what puts the engine in place.
  const rxrecdefn& right() const { return owned_->rightcalc->rxrec; }
  const rxrecdefn& left() const { return owned_->leftcalc->rxrec; }

};

// Shows what makes an eye count as ordered, and which switches let a power past the engine's own
// check. The fixture's order has both eyes filled in, so a row spoils one eye and the other serves
// as the control.
TEST_F(CalculateEyesTest, WhichEyesAreCalculated) {
  struct Case {
    const char* name;
    std::function<void(tQVRDatadefn&)> set;
    bool right, left;
    const char *righterror, *lefterror;
  } cases[] = {
      {"both eyes", nullptr, true, true, "", ""},
      {"a left eye with only an add", [](tQVRDatadefn& s) {
         // With the sphere gone, the add alone is enough for this eye to be calculated.
         s.inp.lsph.clear();
         s.inp.llenscode = "BF1";
         s.inp.ladd = "+2.00";
       }, true, true, "", ""},
      {"a right eye with only a cylinder", [](tQVRDatadefn& s) {
         // A cylinder doesn't stand in for a missing sphere as an add does: this eye is skipped.
         s.inp.rsph.clear();
         s.inp.rcyl = "-1.00";
       }, false, true, "", ""},
      {"refused by the engine's validation", [](tQVRDatadefn& s) { s.inp.rsph = "+4.10"; },
       false, true, "Sphere In Wrong steps", ""},
      {"no range check", [](tQVRDatadefn& s) {
         // The power is the same off-step +4.10 as in the row above; only the switch differs, so
         // it must be what lets the eye through.
         s.inp.rsph = "+4.10";
         s.inp.NoRangecheck = true;
       }, true, true, "", ""},
      {"already validated", [](tQVRDatadefn& s) {
         s.inp.lsph = "+4.10";
         // An order marked as validated is not stopped by the step rule either, even with
         // NoRangecheck left alone.
         s.Validated = true;
       }, true, true, "", ""},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.set) c.set(session());
    run();
    EXPECT_EQ(!owned_->righteye->centstr.empty(), c.right) << c.name;
    EXPECT_EQ(!owned_->lefteye->centstr.empty(), c.left) << c.name;
    // The position 0 in rfind makes this a test for a prefix, so the engine may add detail after
    // the message. A row with an empty text therefore demands nothing of the right eye's message,
    // while the left one is compared whole.
    EXPECT_EQ(owned_->righteye->errorstr.rfind(c.righterror, 0), 0u)
        << c.name << ": " << owned_->righteye->errorstr;
    EXPECT_EQ(owned_->lefteye->errorstr, c.lefterror) << c.name;
    TearDown();
  }
}

// The driver writes the catalogue's index and form back into the order as well as into the job
// record. Indexes are held in thousandths: 1498 stands for 1.498.
TEST_F(CalculateEyesTest, TheLensGivesIndexAndFormOnce) {
  inp().llenscode = "SV6";
  run();
  EXPECT_EQ(inp().rrefindex, 1498);
  EXPECT_EQ(inp().lrefindex, 1600);
  EXPECT_EQ(inp().rlensform, 1);
  EXPECT_EQ(right().refindex, 1498);
  EXPECT_EQ(left().refindex, 1600);
  // The order keeps the form as a number, the job record as a character, hence the quotes.
  EXPECT_EQ(left().lensform, '1');
  // The eyes' lenses become the catalogue's current ones.
  EXPECT_EQ(session().dataobj->RLensData.incode, "SV1");
  EXPECT_EQ(session().dataobj->LLensdata.incode, "SV6");

  // An index the order gives is kept; a lens the catalogue lacks gives 1.498.
  SetUp();
  inp().rlenscode = inp().llenscode = "NOPE";
  // The forms are set by hand because this code has no catalogue entry to supply them.
  inp().rlensform = inp().llensform = 1;
  inp().lrefindex = 1600;
  run();
  EXPECT_EQ(right().refindex, 1498);
  EXPECT_EQ(left().refindex, 1600);
  EXPECT_FALSE(owned_->righteye->centstr.empty()) << owned_->righteye->errorstr;
}

// The far PD is halved when it is binocular, then the decentration is added: 64 gives 32.00, and
// 32.00 plus 1.50 is 3350. A near PD goes the same way, so 60 gives 30.00 plus 1.50, or 3150; left
// blank, it ends equal to the far one. In the last row 32 and 30 are already monocular and are not
// halved.
TEST_F(CalculateEyesTest, DecentrationByPrismMakesMonocularPDs) {
  struct Case {
    const char *pd, *nearpd, *dec;
    int far, near, decentration;
  } cases[] = {
      {"64", "", "1.50", 3350, 3350, 150},  // binocular far PD, no near PD
      {"64", "60", "1.50", 3350, 3150, 150},
      {"32", "30", "", 3200, 3000, 0},      // none: the PDs as given
  };
  for (const Case& c : cases) {
    SetUp();
    inp().rpd = c.pd;
    inp().rnearpd = c.nearpd;
    inp().rdecbyprism = c.dec;
    run(true);
    EXPECT_EQ(right().decentrationbyprism, c.decentration) << c.pd << " " << c.dec;
    // The far PD is read from the eye's result, the near PD and the decentration from the job
    // record.
    EXPECT_EQ(owned_->righteye->PD, c.far) << c.pd << " " << c.dec;
    EXPECT_EQ(right().nearpd, c.near) << c.pd << " " << c.dec;
    TearDown();
  }
}

TEST_F(CalculateEyesTest, ShortTracesWorkToTheDiameter) {
  // Eight points: the PD marks are drawn, but the eye is worked to 65 mm.
  tradiilist& t = trace();
  t.clear();
  // Eight radii of 25.00 mm, 45 degrees apart, describe a circle 50 mm across, so a size of 65
  // below can only come from the order's diameter.
  for (int k = 0; k < 8; ++k) t.addradiilist(k * 45, 2500);
  inp().rphysicaldia = inp().lphysicaldia = "65";
  run();
  // The driver changes the order's own source to "0", by diameter; the order is not left as it was
  // entered.
  EXPECT_EQ(inp().shapesource, "0");
  EXPECT_TRUE(right().worktodia);
  EXPECT_EQ(right().nomdia, 65);
  EXPECT_TRUE(owned_->rightcalc->DrawMSUSettings.DrawPD);
  EXPECT_FALSE(owned_->rightcalc->DrawMSUSettings.DrawShapeCent);
  EXPECT_EQ(owned_->righteye->msustr, "65.00");
}

// A full trace of 360 radii marked as the customer's own shape is used at its exact size, with no
// allowance added.
TEST_F(CalculateEyesTest, OwnRoundShapeKeepsItsSize) {
  tradiilist& t = trace();
  t.clear();
  for (int k = 0; k < 360; ++k) t.addradiilist(k, 2500);
  // Runs once the radii are in; its a and b are what the job record is held against below.
  t.findabed();
  inp().shapesource = "1";
  inp().Shapeselected = 99;
  inp().framea = "40";  // the exact trace wins over the order's sizes
  // A direction without a height has no meaning, so the driver has to reset this to 0 in the
  // order, and the job record then holds '0'.
  inp().rhtdircode = 2;
  run();
  EXPECT_EQ(right().CalcSafetyAllowance, 0);
  EXPECT_EQ(right().shapea, t.a);
  EXPECT_EQ(right().shapeb, t.b);
  EXPECT_EQ(inp().rhtdircode, 0);  // no height given
  EXPECT_EQ(right().htdir, '0');
  // The fixture's DBL gives 1800 in the plain job record row further down; for an own shape the
  // driver puts 20 in its place.
  EXPECT_EQ(inp().framedbl, "20");
  EXPECT_EQ(right().shapedbl, 2000);
}

TEST_F(CalculateEyesTest, JobRecordFromTheOrder) {
  struct Case {
    const char* name;
    std::function<void(tQVRDatadefn&)> set;
    std::function<void(const rxrecdefn&, const Tcalcsi&)> check;
  } cases[] = {
      {"Rxstep 0 keeps the engine's step", [](tQVRDatadefn& s) { s.inp.Rxstep = 0; },
       [](const rxrecdefn&, const Tcalcsi& e) { EXPECT_DOUBLE_EQ(e.rxstep, 0.12); }},
      {"Rxstep 1 keeps the engine's step", [](tQVRDatadefn& s) { s.inp.Rxstep = 1; },
       [](const rxrecdefn&, const Tcalcsi& e) { EXPECT_DOUBLE_EQ(e.rxstep, 0.12); }},
      {"Rxstep 0.25 is taken", [](tQVRDatadefn& s) { s.inp.Rxstep = 0.25; },
       [](const rxrecdefn&, const Tcalcsi& e) { EXPECT_DOUBLE_EQ(e.rxstep, 0.25); }},
      {"frame type 9 is Metal", [](tQVRDatadefn& s) { s.inp.frametypecode = 9; },
       [](const rxrecdefn& r, const Tcalcsi&) { EXPECT_EQ(r.frametype, "Metal"); }},
      {"frame type 5 is Plastic", [](tQVRDatadefn& s) { s.inp.frametypecode = 5; },
       [](const rxrecdefn& r, const Tcalcsi&) { EXPECT_EQ(r.frametype, "Plastic"); }},
      {"box sizes, ED, DBL and frame PD", nullptr,
       [](const rxrecdefn& r, const Tcalcsi&) {
         EXPECT_EQ(r.shapea, 5000);
         EXPECT_EQ(r.shapeb, 3000);
         EXPECT_EQ(r.shapeed, 5200);
         EXPECT_EQ(r.shapedbl, 1800);
         // No diameter was ordered and the frame sizes are used, so this stays at zero.
         EXPECT_EQ(r.nomdia, 0);
         EXPECT_FALSE(r.TracedFrame);
       }},
      {"sizes cut to 0.10 mm", [](tQVRDatadefn& s) {
         // The second decimal is dropped, not rounded: 50.06 becomes 50.0 where rounding would
         // give 50.1, and 18.19 becomes 18.1.
         s.inp.framea = "50.06";
         s.inp.framedbl = "18.19";
       },
       [](const rxrecdefn& r, const Tcalcsi&) {
         EXPECT_EQ(r.shapea, 5000);
         EXPECT_EQ(r.shapedbl, 1810);
       }},
      {"traced frame takes the lab's traced allowance", [](tQVRDatadefn& s) {
         s.inp.shapesource = "2";
         s.Usersessiondata->LabTracedAllowance = 150;
       },
       [](const rxrecdefn& r, const Tcalcsi&) {
         EXPECT_EQ(r.CalcSafetyAllowance, 150);
         EXPECT_TRUE(r.TracedFrame);
       }},
      {"the user's allowance wins", [](tQVRDatadefn& s) {
         s.inp.shapesource = "2";
         s.Usersessiondata->LabTracedAllowance = 150;
         // Both allowances are set here so that the row proves the precedence: 70 must win over
         // 150.
         s.Usersessiondata->UserGlazeAllow = 70;
       },
       [](const rxrecdefn& r, const Tcalcsi&) { EXPECT_EQ(r.CalcSafetyAllowance, 70); }},
      {"a squeeze-in", [](tQVRDatadefn& s) { s.inp.squeezein = "1"; },
       [](const rxrecdefn& r, const Tcalcsi&) { EXPECT_EQ(r.CalcSafetyAllowance, 10); }},
      {"heights from the box", [](tQVRDatadefn& s) {
         s.inp.rboxht = "19";
         s.inp.rht = "4";
         s.inp.rhtdircode = 1;
       },
       [](const rxrecdefn& r, const Tcalcsi& e) {
         // When a box height is given it becomes the working height, and the ordinary height of 4
         // moves to PDht, which is then drawn as a mark of its own.
         EXPECT_EQ(r.ht, 1900);
         EXPECT_EQ(r.Boxht, 1900);
         EXPECT_EQ(r.PDht, 400);
         EXPECT_EQ(r.htdir, '1');
         EXPECT_TRUE(e.DrawMSUSettings.DrawPDht);
       }},
      {"no height reference", [](tQVRDatadefn& s) { s.inp.rhtdircode = -1; },
       [](const rxrecdefn& r, const Tcalcsi&) { EXPECT_EQ(r.htdir, '0'); }},
      {"requests", [](tQVRDatadefn& s) {
         s.inp.rbase = "5.00";
         s.inp.rcent = "4.50";
         s.inp.redge = "1.20";
       },
       [](const rxrecdefn& r, const Tcalcsi&) {
         // Curves and thicknesses are scaled by a hundred too. A request that was left blank is
         // -9999, as the next row shows, so a zero isn't mistaken for "not asked".
         EXPECT_EQ(r.requestfront, 500);
         EXPECT_EQ(r.requestcent, 450);
         EXPECT_EQ(r.requestedge, 120);
       }},
      {"no base asked", nullptr,
       [](const rxrecdefn& r, const Tcalcsi&) { EXPECT_EQ(r.requestfront, -9999); }},
      {"a polycarbonate lens is flexible", [](tQVRDatadefn& s) { s.inp.rlenscode = "PC1"; },
       [](const rxrecdefn& r, const Tcalcsi&) {
         EXPECT_TRUE(r.FlexibleMaterial);
         EXPECT_EQ(r.refindex, 1586);
       }},
      {"the largest possible blank is the knife line", [](tQVRDatadefn& s) {
         s.inp.rmaxpossdia = "65";
       },
       [](const rxrecdefn& r, const Tcalcsi& e) {
         EXPECT_TRUE(e.DrawMSUSettings.DrawKnife);
         // The two ends of the list are sampled. Both hold the whole diameter in hundredths, not a
         // radius, which would be 3250.
         EXPECT_EQ(r.blankknifedia[1], 6500);
         EXPECT_EQ(r.blankknifedia[360], 6500);
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.set) c.set(session());
    run(true);
    // The checks sit in lambdas that don't know their row, so the trace adds its name to any
    // failure.
    SCOPED_TRACE(c.name);
    c.check(right(), *owned_->rightcalc);
    TearDown();
  }
}

TEST_F(CalculateEyesTest, BifocalCentreHeights) {
  // The optical centre's height is OCpos; above the segment top, OCpos less
  // the segment top's position.
  inp().rlenscode = inp().llenscode = "BF1";
  inp().rlensdescrip = inp().llensdescrip = "Flat top 28";
  inp().radd = inp().ladd = "+2.00";
  inp().rnearpd = inp().lnearpd = "30";
  inp().rht = inp().lht = "3";
  inp().rhtdircode = inp().lhtdircode = 2;
  run();
  // Stops here if the eye was refused, since the positions compared below would then say nothing.
  ASSERT_TRUE(owned_->righteye->errorstr.empty()) << owned_->righteye->errorstr;
  EXPECT_TRUE(right().blankpositionspecified);
  EXPECT_EQ(right().blankh, 500);  // a flat top without range lines
  EXPECT_EQ(right().blankv, -500);
  // With a segment top of zero, OCAboveseg would equal OCpos and the subtraction tested below
  // would prove nothing.
  EXPECT_NE(right().segtoppos, 0);
  EXPECT_EQ(owned_->righteye->HCLOC, right().OCpos);
  EXPECT_EQ(owned_->righteye->OCAboveseg, right().OCpos - right().segtoppos);
  EXPECT_EQ(owned_->lefteye->OCAboveseg, left().OCpos - left().segtoppos);
}

// Sibling settings that are present but not marked as loaded stop their eye silently, with neither
// a centre nor an error. The other eye goes on.
TEST_F(CalculateEyesTest, SiblingSettingsWithoutDataStopTheEye) {
  owned_->rightDurneveldata = std::make_unique<Durnevelcalcdefn>();
  run();
  EXPECT_TRUE(owned_->righteye->centstr.empty());
  EXPECT_TRUE(owned_->righteye->errorstr.empty());
  EXPECT_FALSE(owned_->lefteye->centstr.empty());
}

TEST_F(CalculateEyesTest, SiblingBlankNamesAndSize) {
  // The uncut size is 57.86: up to 2.00 mm over the blank is a warning, more
  // an error.
  for (auto [blank, error] : {std::pair{56, false}, {55, true}}) {
    SetUp();
    auto sibling = std::make_unique<Durnevelcalcdefn>();
    // Needed for the settings to be used; without it the eye stops as in the test above.
    sibling->dataloaded = true;
    sibling->SFManufname = "Maker";
    sibling->SFLensname = "Blank";
    sibling->Lenscode = "B60";
    sibling->SFManufcode = "M1";
    sibling->nominalcurve = 575;
    sibling->blankdia = blank;
    owned_->rightDurneveldata = std::move(sibling);
    run();
    const teyeCalcresults& eye = *owned_->righteye;
    EXPECT_EQ(eye.SFManufname, "Maker");
    EXPECT_EQ(eye.SFLensname, "Blank");
    // The inventory code is the lens code followed directly by the manufacturer's code.
    EXPECT_EQ(eye.SFInvencode, "B60M1");
    EXPECT_EQ(eye.nominal, 575);
    EXPECT_EQ(eye.blankdia, blank);
    EXPECT_EQ(eye.msustr, "57.86");
    const std::string message = "Semi-finished diameter is too small 57.86";
    // The wording is the same in both cases; only the field it lands in tells a warning from an
    // error.
    EXPECT_EQ(error ? eye.errorstr : eye.warnstr, message) << blank;
    EXPECT_EQ(owned_->lefteye->nominal, owned_->lefteye->actual);  // no settings: the curve used
    TearDown();
  }
}

TEST_F(CalculateEyesTest, PicturesAreSavedOrLoseTheirName) {
  const std::string folder = dir_.path().string() + "/";
  // A results object without engines, passed to the driver directly: run() would put in the test's
  // own engines, and the log check at the end is about those the driver makes.
  tcalcresults results;
  results.righteye->setmsuimage(nullptr, 200, 150, folder + "RMSU1.jpeg");
  results.righteye->setxsectimage(nullptr, 200, 100, folder + "RXSECT1.jpeg");
  // This folder doesn't exist, so saving fails. The driver must then clear the file name, but keep
  // the eye's calculation.
  results.lefteye->setmsuimage(nullptr, 200, 150, folder + "missing/LMSU1.jpeg");
  session().Makedebugfolder = folder + "logs";
  calculateeyes(inp(), trace(), &session().inprangedatalist, session(), results, false);
  EXPECT_TRUE(std::filesystem::exists(folder + "RMSU1.jpeg"));
  EXPECT_TRUE(std::filesystem::exists(folder + "RXSECT1.jpeg"));
  EXPECT_EQ(results.righteye->msuimagefilename, folder + "RMSU1.jpeg");
  EXPECT_TRUE(results.lefteye->msuimagefilename.empty());
  EXPECT_FALSE(results.lefteye->centstr.empty());
  // Engines made by the driver write their logs into the debug folder.
  bool rightlog = false, leftlog = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder + "logs")) {
    const std::string name = entry.path().filename().string();
    rightlog = rightlog || name.rfind("R_", 0) == 0;
    leftlog = leftlog || name.rfind("L_", 0) == 0;
  }
  EXPECT_TRUE(rightlog);
  EXPECT_TRUE(leftlog);
}

// The label table outlives a run: the first run fills it, and a changed message text doesn't reach
// it afterwards. The text must therefore be set before that first run, with the table still
// unfilled when the test starts.
TEST_F(CalculateEyesTest, LabelsComeFromTheSessionOnce) {
  session().messdata.inpmess.Spheremess = "Sfera";
  inp().rsph = "+4.10";
  run();
  EXPECT_EQ(calcmesstext[cmSph], "Sfera");
  EXPECT_EQ(owned_->righteye->errorstr.rfind("Sfera In Wrong steps", 0), 0u)
      << owned_->righteye->errorstr;
  // Later sessions do not change them.
  session().messdata.inpmess.Spheremess = "Sph.";
  run();
  EXPECT_EQ(calcmesstext[cmSph], "Sfera");
}

// The array index is the code, so the order of the names matters. Codes 0 and 5 share one name, as
// do 1 and 9, and 100, beyond the table, also gives Metal.
TEST(CalcFrameTypeName, Table) {
  const char* names[] = {"Plastic", "Metal",          "Supra",        "Rimless",      "Thick Supra",
                         "Plastic", "Plastic Safety", "Metal Safety", "Thick Rimless", "Metal"};
  for (int code = 0; code < 10; ++code) EXPECT_EQ(calcframetypename(code), names[code]) << code;
  EXPECT_EQ(calcframetypename(100), "Metal");
}

}  // namespace
}  // namespace brevanth
