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

#include "lenscalc/engine/calcmessages.h"
#include "lenscalc/labfiles/frontcurvefile.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/session/qvrdatadefn.h"
#include "orderrules/session/usersession.h"
#include "tests/orderrules/calcorders.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

class CalcOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writecalcfiles(dir_);
    session_ = makecalcsession(dir_);
    setsinglevisionorder(*session_);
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
