// lens_techdefn: one line of the technical file, the facts about a lens code
// that the lens record does not carry: freeform and aspheric designs, the
// bifocal segment, included treatments, fitting-height limits and the
// corridor rule, engraving reference points, the calculation engine and the
// front and rear lens codes.
//
// 52 fields, Code to Rear, always split and joined with ",". Booleans are
// written "1" or "0" and read true only from "1", except Cantintwhenstock
// and BaseAllowed, which read true unless the field is exactly "0"; a
// "Base Needed" of "1" makes BaseAllowed true as well. The bifocal form is
// one character; an unset one is written as an empty field. Every decode
// assigns every field. Nothing fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevanth {

struct lens_techdata {
  std::string incode;
  bool infreeform = false;
  std::string infreeformdesign;
  bool inaspheric = false;
  char32_t inbifocalform = 0;  // 0: none
  bool inlenticular = false;
  bool inpolarised = false;
  bool inreactive = false;
  std::string instdcolour;
  bool insport = false;
  bool inwork = false;
  bool inarincluded = false;
  bool inhardincluded = false;
  bool intintincluded = false;
  bool ininsetwanted = false;
  bool inAddBase = false;
  bool inCanTintWhenStock = false;
  bool inBaseAllowed = false;
  std::string inMinFittht;  // whole millimetres
  std::string inMaxFittht;
  std::string inFitthtstep;
  std::string inMultiplier;
  std::string inBCERIN;
  std::string inBCERUP;
  std::string infitthtOffset;
  bool inEngrave = false;
  std::string inocaboveseg;
  std::string insdepth;
  std::string inswidth;
  std::string inERDRIN;
  std::string inERDRUP;
  std::string inERNRIN;
  std::string inERNRUP;
  std::string inERSGIN;
  std::string inERSGUP;
  int32_t inOffice = 0;
  std::string inGlazeAllow;
  bool invirtuallens = false;
  bool inpretinted = false;
  std::string inlippc;
  std::string inbasesel;
  std::string inlifestyle;
  bool inbaseneeded = false;
  bool inprecalincluded = false;
  std::string inPMSCode;
  std::string inCalculationEngine;
  bool inCanCancelPrismthin = false;
  std::string intraffic;
  std::string inOECode;
  bool inBlueProtect = false;
  std::string infrontlens;
  std::string inrearlens;

  // Everything empty, false or 0, then Cantintwhenstock, BaseAllowed and
  // CanCancelPrismthin true.
  void clear();
  // The corridor length in whole millimetres for a fitting height in
  // hundredths: the largest step position not above it plus the offset, or
  // proportional with the multiplier, capped at the maximum. With no
  // minimum, maximum or height it returns the height unchanged.
  int32_t calculatecorridor(int32_t fittingheight) const;
};

class lens_techdefn {
 public:
  lens_techdata d;  // every field empty, false or 0 at creation

  void clear() { d.clear(); }
  void copyover(const lens_techdata& other) { d = other; }
  void techdecode(std::string_view line);
  std::string techencode() const;
  static std::string maketitlestring(char delimiter);
};

}  // namespace brevanth
