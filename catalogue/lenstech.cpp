/*
 * Converts technical lens records to and from comma-separated lines and works out a corridor
 * length from a record's fitting limits. One table pairs each title with the member that holds its
 * value; decoding, encoding and the title line all walk it, so a field's place in the table is its
 * place in the file. Two fields have no member pointer and are handled by name in both switches.
 * The corridor calculation converts the limits, step, multiplier and offset from their stored text
 * on every call.
 */
#include "catalogue/lenstech.h"

#include <algorithm>

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/rounding.h"

namespace brevanth {
namespace {

// Selects how a field is converted. The two flag kinds differ only in reading: an empty field
// gives false for flag and true for flagunlesszero.
enum class Kind { text, flag, flagunlesszero, character, integer };

// One column of the line. A text row sets only the text pointer and a flag row only the flag
// pointer; character and integer rows leave both null, so neither may be followed for them.
struct Field {
  const char* title;
  Kind kind;
  std::string lens_techdata::*text = nullptr;
  bool lens_techdata::*flag = nullptr;
};

using D = lens_techdata;
Field T(const char* t, std::string D::*m) { return {t, Kind::text, m, nullptr}; }
Field B(const char* t, bool D::*m) { return {t, Kind::flag, nullptr, m}; }
Field Z(const char* t, bool D::*m) { return {t, Kind::flagunlesszero, nullptr, m}; }

// Line order; the in-memory order differs a little and does not matter here.
const Field kFields[] = {
    T("Code", &D::incode),
    B("Freeform", &D::infreeform),
    T("Freeformdesign", &D::infreeformdesign),
    B("Aspheric", &D::inaspheric),
    {"Bifocal type", Kind::character},
    B("Lenticular", &D::inlenticular),
    B("Polarised", &D::inpolarised),
    B("Reactive", &D::inreactive),
    T("Stdcolour", &D::instdcolour),
    B("Sport", &D::insport),
    B("Work", &D::inwork),
    B("Arincluded", &D::inarincluded),
    B("Hardincluded", &D::inhardincluded),
    B("Tintincluded", &D::intintincluded),
    B("Insetwanted", &D::ininsetwanted),
    B("Addbase", &D::inAddBase),
    Z("Cantintwhenstock", &D::inCanTintWhenStock),
    Z("BaseAllowed", &D::inBaseAllowed),
    T("MinFittht", &D::inMinFittht),
    T("MaxFittht", &D::inMaxFittht),
    T("Fitthtstep", &D::inFitthtstep),
    T("Multiplier", &D::inMultiplier),
    T("BCERIN", &D::inBCERIN),
    T("BCERUP", &D::inBCERUP),
    T("FittHtoffset", &D::infitthtOffset),
    B("Engrave", &D::inEngrave),
    T("OCAboveseg", &D::inocaboveseg),
    T("Swidth", &D::inswidth),
    T("Sdepth", &D::insdepth),
    T("ERDRIN", &D::inERDRIN),
    T("ERDRUP", &D::inERDRUP),
    T("ERNRIN", &D::inERNRIN),
    T("ERNRUP", &D::inERNRUP),
    {"Office", Kind::integer},
    T("Allow", &D::inGlazeAllow),
    B("Virtual", &D::invirtuallens),
    B("Pretint", &D::inpretinted),
    T("Lip%", &D::inlippc),
    T("Base Selection", &D::inbasesel),
    T("Lifestyle", &D::inlifestyle),
    B("Base Needed", &D::inbaseneeded),
    B("Precal included", &D::inprecalincluded),
    T("Prod.Mess", &D::inPMSCode),
    T("Calc.Engine", &D::inCalculationEngine),
    B("Can Cancel PT", &D::inCanCancelPrismthin),
    T("Traffic", &D::intraffic),
    T("OE Mess", &D::inOECode),
    T("ERSGIN", &D::inERSGIN),
    T("ERSGUP", &D::inERSGUP),
    B("BlueProtect", &D::inBlueProtect),
    T("Front", &D::infrontlens),
    T("Rear", &D::inrearlens),
};
// Catches an added or dropped row, but not two swapped rows, which would change the file layout
// unnoticed.
static_assert(sizeof(kFields) / sizeof(kFields[0]) == 52);

int32_t clampint32(long long v) {
  return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void lens_techdata::clear() {
  *this = lens_techdata();
  // These flags have to be set after the assignment, which resets them to their false member
  // defaults.
  inCanTintWhenStock = true;
  inBaseAllowed = true;
  inCanCancelPrismthin = true;
}

// Works in long long so that large inputs do not overflow before the final clamp. With minimum 14,
// maximum 18, step 2, no offset and no multiplier, a height of 1750 gives (1750 - 1400) / 200 = 1
// step, so 14 + 2 = 16.
int32_t lens_techdata::calculatecorridor(int32_t h) const {
  const long long min = strtointsafe(inMinFittht);
  const long long max = strtointsafe(inMaxFittht);
  const long long m = strtohundredths(inMultiplier);
  const long long offset = strtointsafe(infitthtOffset);
  if (min == 0 || max == 0 || h == 0) return h;
  if (m == 0) {
    // Stepped corridors. A step below 1 mm would never reach the height (a
    // negative one would step away from it for ever), so it counts as 1.
    long long step = strtointrounded(inFitthtstep);
    if (step < 1) step = 1;
    // The height is capped at the maximum before the steps are counted; the offset is added
    // afterwards and can carry the result past it.
    const long long limit = std::min<long long>(h, max * 100);
    // Below the minimum the result is the bare minimum, without the offset.
    if (min * 100 > limit) return clampint32(min);
    const long long steps = (limit - min * 100) / (step * 100);
    return clampint32(min + steps * step + offset);
  }
  // With multiplier 0.5 and minimum 14, a height of 2000 gives d = 600 * 50 / 100 = 300, hence 14
  // + 3 = 17. The offset plays no part here.
  const long long d =
      static_cast<long long>(roundhalfeven(static_cast<long double>(h - min * 100) * m / 100.0L));
  const long long result = min + d / 100;
  return clampint32(result > max ? max : result);
}

void lens_techdefn::techdecode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, ',');
  int i = 0;
  for (const Field& field : kFields) {
    const std::string v = getlistitem(f, i++);
    switch (field.kind) {
      case Kind::text:
        d.*field.text = v;
        break;
      case Kind::flag:
        d.*field.flag = catalogueflag(v);
        break;
      case Kind::flagunlesszero:
        d.*field.flag = catalogueflagunlesszero(v);
        break;
      case Kind::character:
        d.inbifocalform = getfirstchar(v);
        break;
      case Kind::integer:
        d.inOffice = strtointsafe(v);
        break;
    }
  }
  // Has to follow the loop, because Base Needed comes later in the line than BaseAllowed, whose
  // own field may have said 0.
  if (d.inbaseneeded) d.inBaseAllowed = true;
}

std::string lens_techdefn::techencode() const {
  std::string line;
  for (const Field& field : kFields) {
    std::string v;
    switch (field.kind) {
      case Kind::text:
        v = d.*field.text;
        break;
      case Kind::flag:
      case Kind::flagunlesszero:
        v.push_back(d.*field.flag ? '1' : '0');
        break;
      case Kind::character:
        // No form is an empty field, never a NUL character in the line.
        if (d.inbifocalform != 0) appendcodepoint(v, d.inbifocalform);
        break;
      case Kind::integer:
        v = inttostrsafe(d.inOffice);
        break;
    }
    appenddelimitedfield(line, v, ',');
  }
  return line;
}

std::string lens_techdefn::maketitlestring(char delimiter) {
  std::string line;
  for (const Field& field : kFields) appenddelimitedfield(line, field.title, delimiter);
  return line;
}

}  // namespace brevanth
