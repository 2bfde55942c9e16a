// Pair consistency: the two lenses of an order must look alike.
#include <array>

#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// "White" and "Clear" are the same uncoloured lens.
std::string paircolour(const std::string& colour) {
  if (asciiequalnocase(colour, "White") || asciiequalnocase(colour, "Clear")) return "Wh";
  return colour;
}

// The corridor length a description names before its first "mm" ("Free
// 14mm" is 14); empty when it names none from 8 to 30.
std::string corridorfromdescription(std::string_view descrip) {
  // At least three characters must precede the "mm", and the two right before it are read as the
  // number. "Free 14mm" finds "mm" at 7 and reads positions 5 and 6.
  const size_t p = descrip.find("mm");
  if (p == std::string_view::npos || p < 3) return {};
  const int corridor = strtointsafe(descrip.substr(p - 2, 2));
  if (corridor < 8 || corridor > 30) return {};
  return inttostrsafe(corridor);
}

// Compares whole words split at spaces, so "L" is not found inside "Long".
bool hasword(std::string_view descrip, std::string_view word) {
  StringList words;
  splitskipempty(descrip, ' ', words);
  for (const std::string& w : words)
    if (asciiequalnocase(w, word)) return true;
  return false;
}

// "AB/12/HC" gives "HC"; a code without a slash comes back whole.
std::string_view afterlastslash(std::string_view code) {
  const size_t p = code.rfind('/');
  return p == std::string_view::npos ? code : code.substr(p + 1);
}

bool progressive(int lensform) { return lensform == 4 || lensform == 5; }

}  // namespace

// Findings go straight into the order's error labels, and an empty pair of lens labels doubles as
// the sign that nothing has been reported yet. A pair with a lens error on entry is therefore left
// alone, and a finding on a lens label stops the later stages.
void tQVRDatadefn::InpCheckColours(userconstdefn amess, bool inclusivecoat) {
  tInputdefn& o = inp;
  if (!rightentered() || !leftentered()) return;
  auto lenslabelsclear = [&] { return o.rlenserrlab.empty() && o.llenserrlab.empty(); };
  if (!lenslabelsclear()) return;
  const bool allowdifferentdesigns =
      Usersessiondata && Usersessiondata->AllowDifferentDesigns;

  // The catalogue's current records are brought to the order's codes; a code
  // the catalogue lacks leaves a cleared record.
  lens_detaildefn localright, localleft;
  // These are references, so refreshing them also changes the records the catalogue object holds
  // for its other users.
  lens_detaildefn& R = dataobj ? dataobj->RLensData : localright;
  lens_detaildefn& L = dataobj ? dataobj->LLensdata : localleft;
  auto refresh = [&] {
    loadlensrecord(o.rlenscode, R);
    if (o.llenscode == o.rlenscode)
      L = R;
    else
      loadlensrecord(o.llenscode, L);
  };

  if (o.rmanuf == o.lmanuf) {
    refresh();
    // This goes to the tint label, which lenslabelsclear does not read, so the colour and design
    // tests below still run.
    if ((!nullcode(o.rtintcode) || !nullcode(o.ltintcode)) &&
        R.basematerialrounded() != L.basematerialrounded())
      o.tinterrlab = amess.Oddcoloursmess;
    if (R.incolour != L.incolour && paircolour(R.incolour) != paircolour(L.incolour))
      o.llenserrlab = amess.Oddcoloursmess;
    // Either name may be the start of the other, so "Nova" and "Nova Plus" count as one design
    // here.
    const bool designsmatch = asciistartsnocase(R.indesign, L.indesign) ||
                              asciistartsnocase(L.indesign, R.indesign);
    if (lenslabelsclear() && !allowdifferentdesigns && R.inmanuf == L.inmanuf &&
        R.instyle == L.instyle && !designsmatch && !o.finright && !o.finleft)
      o.rlenserrlab = amess.Odddesignsmess;
  }

  if (lenslabelsclear()) {
    refresh();
    if (progressive(o.rlensform) && progressive(o.llensform)) {
      // For two progressives the names must be identical; the prefix match accepted above is not
      // enough.
      if (!allowdifferentdesigns && R.indesign != L.indesign) {
        o.rlenserrlab = amess.Odddesignsmess;
      } else {
        // A corridor that reads as zero is replaced in the order itself, which later checks then
        // see.
        for (auto [corridor, descrip] : {std::pair{&o.rcorridor, &o.rlensdescrip},
                                         std::pair{&o.lcorridor, &o.llensdescrip}})
          if (strtointsafe(*corridor) == 0) *corridor = corridorfromdescription(*descrip);
        if (o.rcorridor != o.lcorridor) {
          o.rlenserrlab = amess.Oddcorridorsmess;
        } else {
          static constexpr std::array<std::string_view, 7> kSizewords{
              "L", "M", "S", "XS", "Short", "Long", "CD"};
          // The lens that lacks the word gets the error, and the first mismatch ends the search.
          for (std::string_view word : kSizewords) {
            const bool inright = hasword(o.rlensdescrip, word);
            const bool inleft = hasword(o.llensdescrip, word);
            if (inright && !inleft) o.llenserrlab = amess.Oddcorridorsmess;
            if (inleft && !inright) o.rlenserrlab = amess.Oddcorridorsmess;
            if (!lenslabelsclear()) break;
          }
        }
      }
    }
  }

  // Only the part after the last slash has to agree, so "A1/HC" and "B2/HC" pass.
  if (inclusivecoat && lenslabelsclear() &&
      afterlastslash(o.rlenscode) != afterlastslash(o.llenscode))
    o.rlenserrlab = amess.Oddtreatmess;
}

}  // namespace brevanth
