/*
 * Holds the calculation's texts and passes single texts through an optional translator. The
 * current texts start as a copy of the English defaults, and ending restores that copy.
 * Translation needs the switch, a translator and loaded records together; otherwise the caller
 * gets its own text back.
 */
#include "lenscalc/engine/calcmessages.h"

#include "foundation/language.h"

namespace brevanth {

namespace {

// The order must match calcmessid, since the texts are found by position. A missing entry would
// compile and leave an empty text at the end.
const std::array<std::string, kCalcMessCount> kDefaultTexts = {
    "Invalid Eye code",
    "Invalid Horizontal Prism Direction",
    "Invalid Vertical Prism Direction",
    "Invalid Height Direction",
    "Invalid Lens form",
    "Invalid Frame type",
    "Invalid OC above seg.",
    "Add is not needed for Single Vision",
    "Add required",
    "Sph",
    "Cyl",
    "Power",
    "Axis",
    "Horizontal Prism",
    "Vertical Prism",
    "Add",
    "Diameter",
    "Refractive Index",
    "Far PD",
    "Near PD",
    "Height",
    "Frame Width (A)",
    "Frame Depth (B)",
    "Frame DBL",
    "Frame ED",
    "is below",
    "is above",
    "to be in steps of",
    "Frame shape is missing",
    "Semi-finished diameter is too small",
    "Semi-finished EDGE is not thick enough",
    "Semi-finished CENTRE is not thick enough",
    "Lens may knife away, increase subs?",
    "Oval edge not achieved, increase subs?",
    "Min. Crib Edge not achieved, increase subs?",
    "Centre Thickness",
};

}  // namespace

std::array<std::string, kCalcMessCount> calcmesstext = kDefaultTexts;
bool calctranslationon = false;

std::unique_ptr<langmessdefn>& calctranslator() {
  static std::unique_ptr<langmessdefn> translator;
  return translator;
}

std::string translatecalcmess(std::string_view text) {
  std::string result(text);
  langmessdefn* t = calctranslator().get();
  // The translator is tested before its records are read, and findmessage works on the local copy.
  if (calctranslationon && t && !t->langrec.langrecords.empty()) t->findmessage(result);
  return result;
}

void endcalcmessages() {
  if (std::unique_ptr<langmessdefn>& t = calctranslator()) {
    // done must run while the translator still exists, so it comes before reset.
    t->done();
    t.reset();
  }
  calctranslationon = false;
  calcmesstext = kDefaultTexts;
}

}  // namespace brevanth
