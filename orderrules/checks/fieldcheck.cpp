// The one field validator and the error labels of the order input record.
#include <cmath>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "orderrules/checks/fieldcheckinternal.h"
#include "orderrules/input/inputrecord.h"
#include "platform/formatsettings.h"

namespace brevanth {

// Tests one typed field against a range and a step, and handles the order record's error labels as
// a group. checkvaluelimits works on a message string owned by the caller: a text already in it
// ends the check at once, so several checks can share one string and the first failing one is
// kept. checkvalue is the same test with the limit scaling on. extracterrors turns the labels into
// a list of texts and a single code, and clearerrors empties them for a new round.
void checkvaluelimits(std::string& errstr, std::string_view tocheck, double minval,
                      double maxval, double incval, std::string_view edname,
                      const userconstdefn& amess, bool scalelimits) {
  if (!errstr.empty()) return;
  if (!isnumericorblank(tocheck)) errstr = amess.mustbenumericmess;
  // Limits given in hundredths are brought to the unit of the text.
  if (scalelimits && incval < 0.49 && std::fabs(maxval) > 100) {
    // A step of 0.1 with limits 4500 and 8500 gives 45 and 85.
    maxval /= 100;
    minval /= 100;
  }
  const double v = strtofloatsafe(tocheck);
  // Catches limits the step did not give away: a value of 60 with step 1 and limits 4500 to 8500
  // is tested against 45 to 85. The minimum is read after the first scaling, so limits already
  // brought below 100 are left alone.
  if (scalelimits && v < 100 && minval > 100) {
    maxval /= 100;
    minval /= 100;
  }
  if (v < minval) errstr = amess.errbelowminvalmess + " " + FloatToStr(minval);
  if (v > maxval) errstr = amess.errabovemaxvalmess + " " + FloatToStr(maxval);
  // A step of 0 cannot be divided by; it means any value.
  if (errstr.empty() && incval != 0) {
    // Only a step written as 0.12 means eighths; 0.125 itself lies outside this tolerance and gets
    // no two-decimal allowance.
    const bool eighths = std::fabs(incval - 0.12) <= 0.001;
    if (eighths) incval = 0.125;
    const double q = v / incval;
    const double n = roundhalfeven(q);
    // The tolerance is a hundredth of a step, not of the unit: 1.30 with step 0.25 is 5.2 steps,
    // 0.2 off, and fails.
    if (std::fabs(q - n) > 0.01) {
      bool pass = false;
      // Eighths typed with two decimals (0.12, 0.13, 0.37, 0.38 ...) pass.
      if (eighths) {
        // Moves the value half a hundredth towards the nearest eighth: 0.37 is 2.96 steps, becomes
        // 0.375 and passes, while 0.40 becomes 0.395, or 3.16 steps, and fails.
        const double q2 = q > n ? (v - 0.005) / 0.125 : (v + 0.005) / 0.125;
        pass = std::fabs(q2 - roundhalfeven(q2)) <= 0.01;
      }
      if (!pass) errstr = amess.errwrongstepmess + " " + FloatToStr(incval);
    }
  }
  if (!errstr.empty()) errstr = trimstr(edname) + " " + errstr;
}

void tInputdefn::checkvalue(std::string& errstr, std::string_view tocheck, double minval,
                            double maxval, double incval, std::string_view edname,
                            const userconstdefn& amess) {
  checkvaluelimits(errstr, tocheck, minval, maxval, incval, edname, amess, true);
}

void tInputdefn::clearerrors() {
  for (std::string* label :
       {&rlenserrlab, &llenserrlab, &coaterrlab, &tinterrlab, &uverrlab, &oterrlab, &refererrlab,
        &trayerrlab, &rrxerrlab, &lrxerrlab, &rprismerrlab, &lprismerrlab, &rpderrlab, &lpderrlab,
        &Freeformerrlab, &Frameerrlab, &Smalldepthlab, &SmallWidthlab, &Smallheightlab,
        &Smalldbllab, &Shapepdlab, &Diaerrlab, &Specinserrlab, &Traceerrlab, &ShapeSourceerrlab})
    label->clear();
  inperror = 0;
}

void tInputdefn::extracterrors(StringList& t, bool visualmode, int& errorcode) const {
  // The first non-empty label sets the code, so the order of the calls below is the priority of
  // the errors; a code that is not 0 on entry is kept.
  auto add = [&](const std::string& text, int code) {
    if (text.empty()) return;
    t.push_back(text);
    if (errorcode == 0) errorcode = code;
  };
  // Outside the screen a confirmation asks in a fixed text.
  auto confirm = [&](const std::string& label, const char* text, int code) {
    if (!label.empty()) add(text, code);
  };
  add(rlenserrlab, LensError);
  add(llenserrlab, LensError);
  add(coaterrlab, CoatError);
  add(tinterrlab, TintError);
  add(uverrlab, UVError);
  add(Freeformerrlab, FreeformError);
  add(oterrlab, OrderTypeError);
  add(refererrlab, ReferenceError);
  add(trayerrlab, TrayError);
  add(rrxerrlab, RxError);
  add(lrxerrlab, RxError);
  add(rprismerrlab, PrismError);
  add(lprismerrlab, PrismError);
  add(rpderrlab, PDError);
  add(lpderrlab, PDError);
  add(Frameerrlab, FrameError);
  if (visualmode) {
    add(Smalldepthlab, SmallDepthError);
    add(SmallWidthlab, SmallWidthError);
    add(Smallheightlab, SmallHeightError);
    add(Smalldbllab, SmallDBLError);
    add(Shapepdlab, ShapePDError);
  } else {
    confirm(Smalldepthlab, "Please confirm small depth", SmallDepthError);
    confirm(SmallWidthlab, "Please confirm small width", SmallWidthError);
    confirm(Smalldbllab, "Please confirm small DBL", SmallDBLError);
    confirm(Shapepdlab, "Please confirm Shape/PD", ShapePDError);
  }
  add(Diaerrlab, DiameterError);
  add(Specinserrlab, SpecinsError);
  // InpCheckShapeSource can copy Traceerrlab into ShapeSourceerrlab, so listing only one of them
  // avoids showing the same text twice.
  add(Traceerrlab.empty() ? ShapeSourceerrlab : Traceerrlab, TraceError);
}

}  // namespace brevanth
