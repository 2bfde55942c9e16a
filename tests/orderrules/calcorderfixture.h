// A session over a files folder of its own with a small lens catalogue, and
// a simple order for the calculation: +4.00 both eyes, PDs 32/32, a 50 x 30
// box frame (ED 52, DBL 18) traced as the box shape, Plastic.
//
// The process-wide calculation state (language screen, label texts and
// base-selection file) is put back when the fixture ends, so each test sees
// the first call of the process.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/calcmessages.h"
#include "lenscalc/labfiles/frontcurvefile.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/session/qvrdatadefn.h"
#include "orderrules/session/usersession.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

inline const char* kCalcLenses =
    "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
    "Source\n"
    "SV1,CR39,Clear,Std,Single,Single vision 1.498,0,0,0,0,1498,1,O,,SUP\n"
    "SV6,HI,Clear,Std,Single,Single vision 1.60,0,0,0,0,1600,1,O,,SUP\n"
    "BF1,CR39,Clear,Std,Bifocal,Flat top 28,0,0,0,0,1498,2,O,,SUP\n"
    "PC1,Polycarbonate,Clear,Std,Single,Polycarbonate,0,0,0,0,1586,1,O,,SUP\n";

class CalcOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("logs/.keep", "");
    dir_.write("Lenses.1", kCalcLenses);
    session_ = std::make_unique<tQVRDatadefn>(dir_.path().string() + "/");
    session_->Usersessiondata->LabSafetyAllowance = 100;
    tInputdefn& inp = session_->inp;
    inp.rlenscode = inp.llenscode = "SV1";
    inp.rsph = inp.lsph = "+4.00";
    inp.rpd = inp.lpd = "32";
    inp.framea = "50";
    inp.frameb = "30";
    inp.framedbl = "18";
    inp.shapesource = "5";
    inp.frametypecode = 0;
    // The trace the engine would make of A, B and ED itself.
    Tcalcsi box;
    box.makeboxshape(50, 30, 52);
    session_->inpshapelist = makeslot<tradiilist>();
    session_->inpshapelist->copyradii(box.Radiilist.get());
  }
  void TearDown() override {
    endcalcmessages();
    globalfrontcurvefile.reset();
  }

  tQVRDatadefn& session() { return *session_; }
  tInputdefn& inp() { return session_->inp; }
  tradiilist& trace() { return *session_->inpshapelist; }

  TempDir dir_;
  std::unique_ptr<tQVRDatadefn> session_;
};

}  // namespace brevanth::test
