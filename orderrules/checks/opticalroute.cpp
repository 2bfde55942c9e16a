// The optical diameter of each lens and the processing route of each eye,
// both derived from the order input record alone.
#include "catalogue/sfline.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/optics.h"
#include "orderrules/input/inputrecord.h"

namespace brevanth {

namespace {

// The fields of one eye that its optical diameter reads.
struct opticaleye {
  std::string_view physicaldia;
  int lensform;
  std::string_view nearpd, pd;
  int fitth, definset;
  std::string_view decbyprism;
};

// Twice a length in hundredths of a mm, as whole millimetres.
int twicemm(int hundredths) { return roundtoint(hundredths / 50.0); }

// Empty when the eye has no physical diameter.
std::string opticaldia(const tInputdefn& inp, const opticaleye& e) {
  const int d = strtointsafe(e.physicaldia);
  if (d == 0) return {};
  const bool bydiameter = inp.shapesource == "0";
  std::string result;
  if (e.lensform == 2 && !bydiameter && !e.nearpd.empty() && !e.pd.empty()) {
    // A bifocal's segment sits at the near PD: the optics span both centres.
    const int framepd = strtohundredths(inp.framea) + strtohundredths(inp.framedbl);
    const int spread = pdtodecentration(strtohundredths(e.nearpd), framepd) -
                       pdtodecentration(strtohundredths(e.pd), framepd);
    result = inttostrsafe(d + twicemm(spread));
    if (inp.OpticalisPhysicalonbifo) result = std::string(e.physicaldia);
  } else {
    result = inttostrsafe(d + twicemm(e.fitth));
    if (e.lensform == 2 && bydiameter && e.definset != 0)
      result = inttostrsafe(d + twicemm(e.definset));
  }
  if (bydiameter && !e.decbyprism.empty())
    result = inttostrsafe(d + twicemm(strtohundredths(e.decbyprism)));
  return result;
}

}  // namespace

void tInputdefn::calculateOpticaldia(std::string_view roptdiaset, std::string_view loptdiaset) {
  ropticaldia = !roptdiaset.empty() ? std::string(roptdiaset)
                                    : opticaldia(*this, {rphysicaldia, rlensform, rnearpd, rpd,
                                                         rfitth, rdefinset, rdecbyprism});
  lopticaldia = !loptdiaset.empty() ? std::string(loptdiaset)
                                    : opticaldia(*this, {lphysicaldia, llensform, lnearpd, lpd,
                                                         lfitth, ldefinset, ldecbyprism});
}

void tInputdefn::DetermineRoute(char& RightRoute, char& LeftRoute, std::string_view SFData,
                                bool simplemeth) const {
  if (simplemeth) {
    auto bycode = [](std::string_view code) {
      const char c = code.empty() ? '\0' : code.front();
      return c == 'F' ? 'F' : c == 'X' ? 'S' : 'B';
    };
    RightRoute = bycode(rlenscode);
    LeftRoute = bycode(llenscode);
    return;
  }
  bool rightsf = false, leftsf = false;
  if (!(finright && finleft)) {
    StringList lines;
    splitdelimited(SFData, lines, '|');
    sflinedefn line;
    for (const std::string& text : lines) {
      line.sflinedecode(text);
      if (line.ineye == "R") rightsf = true;
      if (line.ineye == "L") leftsf = true;
    }
  }
  RightRoute = finright ? 'F' : rightsf ? 'S' : 'B';
  LeftRoute = finleft ? 'F' : leftsf ? 'S' : 'B';
}

}  // namespace brevanth
