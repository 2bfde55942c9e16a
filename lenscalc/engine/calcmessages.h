// The calculation's message texts and their translation.
//
// The engine and the order checks build their messages from a fixed set of
// 36 English texts (field names, "is below", ...). The texts are variables:
// the calculation-language loader may translate or replace some of them at
// run time. `translatecalcmess` turns any English text into the user's
// language through the "CALC" language screen once the loader has switched
// translation on; until then, or while the language file holds nothing,
// every text comes back unchanged.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace brevanth {

class langmessdefn;

// Positions in calcmesstext.
enum calcmessid : int {
  cmInvalidEyecode, cmInvalidHPrismDir, cmInvalidVPrismDir, cmInvalidHtDir, cmInvalidLensform,
  cmInvalidFrametype, cmInvalidOCaboveSeg, cmAddNotNeededSV, cmAddRequired, cmSph, cmCyl,
  cmPower, cmAxis, cmHPrism, cmVPrism, cmAdd, cmDiameter, cmRefIndex, cmFarPD, cmNearPD,
  cmHeight, cmFrameWidth, cmFrameDepth, cmFrameDBL, cmFrameED, cmIsBelow, cmIsAbove,
  cmInStepsOf, cmFrameShapeMissing, cmSFDiaTooSmall, cmSFEdgeTooThin, cmSFCentreTooThin,
  cmKnifeAway, cmOvalNotAchieved, cmCribEdgeNotAchieved, cmCentreThickness,
  kCalcMessCount
};

// The 36 texts, starting as their English defaults.
extern std::array<std::string, kCalcMessCount> calcmesstext;

// The translation switch, off at start; the loader turns it on.
extern bool calctranslationon;

// The calculation translator for the language screen "CALC"; none at start.
// The loader creates it; endcalcmessages finishes it.
std::unique_ptr<langmessdefn>& calctranslator();

// The text, translated when translation is on, the translator exists and its
// language file holds at least one line; unchanged otherwise.
std::string translatecalcmess(std::string_view text);

// Program end: a translator in write mode saves its language file; the
// translator goes, translation is off and the texts return to English.
void endcalcmessages();

}  // namespace brevanth
