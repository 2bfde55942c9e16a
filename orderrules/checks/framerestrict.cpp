// Frame restrictions: the powers, PDs, additions, lens material and base
// curve a library frame allows.
#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "catalogue/restrictrecord.h"
#include "foundation/conversions.h"
#include "lenscalc/optics/optics.h"
#include "orderdb/vocabularies.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// The material class a safety frame's restriction is kept under.
std::string lensmaterialclass(const lens_detaildefn& lens) {
  std::string c;
  if (lens.polylens() || lens.trivexlens()) {
    c = "1.59";
  } else {
    const int index = lens.refindexasint();
    // The limits are exclusive: 1670 gives "1.67" and 1600 gives "1.6", but exactly 1590 still
    // falls to "1.5".
    c = index > 1700 ? "1.7" : index > 1650 ? "1.67" : index > 1590 ? "1.6" : "1.5";
  }
  // Glass replaces whatever class was found above, whereas the photochromic suffix is added to it,
  // so "Glass+PHOTO" is possible.
  if (lens.glasslens()) c = "Glass";
  if (lens.transitionlens()) c += "+PHOTO";
  return c;
}

std::string lensformclass(const lens_detaildefn& lens) {
  // The form is compared as text, character by character: an empty form counts as "SV", and "10"
  // would sort after "1" and come out as "BIFO".
  if (lens.inlensform <= "1") return "SV";
  if (lens.inlensform <= "3") return "BIFO";
  return "VARI";
}

// Holds references into the order record, not copies, so it must not outlive the call it is built
// for. `base` is writable because checkeye may fill it in.
struct restricteye {
  const std::string &sph, &cyl, &pd, &add, &lenscode;
  std::string& base;
  bool left;
};

}  // namespace

void tQVRDatadefn::checkframerestrict(StringList& errorlist) {
  if (!dataobj) return;
  tdataobj& d = *dataobj;
  if (d.RestrictExists && d.RestrictDatalist.empty()) d.LoadRestrictlist(false);
  // A lab without a restriction file learns so on the first load; its first
  // order must not skip the exclusions that every later order gets.
  if (d.RestrictExists) {
    if (d.RestrictDatalist.empty()) return;
    checkrestrictions(errorlist);
  }
  // Exclusions are looked at only when no error is listed yet. The flag is read again after the
  // load, which may change it.
  if (!errorlist.empty() || !d.ExcludeComboExists) return;
  if (d.ExcludeComboDatalist.empty()) d.LoadExcludeCombolist();
  if (d.ExcludeComboExists && !d.ExcludeComboDatalist.empty()) checkexclusioncombos(errorlist);
}

void tQVRDatadefn::checkrestrictions(StringList& errorlist) {
  tdataobj& d = *dataobj;

  // The helpers below share this one record: lookup refills it, then checkeye and `within` read
  // its limits.
  restrictdatadefn r;
  lens_detaildefn flexlens;
  auto outside = [&](std::string_view label) {
    errorlist.push_back(
        getmess("Power or PD is outside the range for this frame[" + std::string(label) + "]"));
  };
  // One limit pair, checked only when both limits are set.
  auto within = [&](int value, int low, int high, std::string_view label) {
    if (!errorlist.empty() || r.isnull(low) || r.isnull(high)) return;
    if (value < low || value > high) outside(label);
  };
  auto checkeye = [&](const restricteye& e) {
    const bool glass = asciiequalnocase(r.inlensmat, "Glass");
    auto label = [&](std::string_view leftlabel) -> std::string {
      if (e.left) return std::string(leftlabel);
      return glass ? "The frame is not suitable for Glass lenses" : "Power";
    };
    const int sph = strtohundredths(e.sph);
    const int cyl = strtohundredths(e.cyl);
    within(sph, r.inminpower, r.inmaxpower, label("Power"));
    // The sphere alone and the sphere plus cylinder are the powers of the two main meridians, and
    // both must fit: +2.00 with -4.00 is tested as 200 and as -200.
    within(sph + cyl, r.inminpower, r.inmaxpower, label("Power"));
    // One limit serves both signs: 400 allows -400 to 400. It is tested for null here because
    // `within` would be given the negated value.
    if (!r.isnull(r.inmaxcyl)) within(cyl, -r.inmaxcyl, r.inmaxcyl, label("Cyl"));
    within(makemonopd(strtohundredths(e.pd)), r.inminmono, r.inmaxmono, label("PD"));
    const int add = strtohundredths(e.add);
    if (add != 0 && !r.isnull(r.inmaxadd)) within(add, 0, r.inmaxadd, label("Add"));
    if (errorlist.empty() && r.inwantflexiblelens) {
      loadlensrecord(e.lenscode, flexlens);
      if (!flexlens.flexiblematerial())
        errorlist.push_back(getmess("This frame needs a flexible lens material"));
    }
    // Changes the order: an empty base curve takes the one the frame needs. A base already present
    // is kept, without a message.
    if (errorlist.empty() && !r.inbaseneeded.empty() && e.base.empty()) e.base = r.inbaseneeded;
  };
  auto lookup = [&](const std::string& key) {
    // Clearing first keeps limits of the previous key from being applied when this key has no
    // record.
    r.clear();
    if (inp.frametypecode == FramePlasticSafety || inp.frametypecode == FrameMetalSafety) {
      // One lens, the right if entered and else the left, decides the material and form for both
      // eyes. Its data is loaded into the catalogue's current record for that eye, replacing what
      // was there.
      const bool right = inp.rightentered();
      lens_detaildefn& current = right ? d.RLensData : d.LLensdata;
      loadlensrecord(right ? inp.rlenscode : inp.llenscode, current);
      d.ReadRestrictdata(key, lensmaterialclass(current), lensformclass(current), r);
    } else {
      d.ReadRestrictdata(key, r);
    }
    // False stands for no record as well as for a failed check; the caller tells them apart by the
    // error list.
    if (!r.datapresent()) return false;
    if (rightentered() && errorlist.empty())
      checkeye({inp.rsph, inp.rcyl, inp.rpd, inp.radd, inp.rlenscode, inp.rbase, false});
    if (leftentered() && errorlist.empty())
      checkeye({inp.lsph, inp.lcyl, inp.lpd, inp.ladd, inp.llenscode, inp.lbase, true});
    return errorlist.empty();
  };

  if (d.RestrictbyModel) {
    if (errorlist.empty()) lookup(inp.libframecode);
  } else {
    // Library code ABC with eye 52 and DBL 18 gives "FABC5218", to which the lens code is added
    // for the first search.
    const std::string F = "F" + inp.libframecode + inp.libframeeye + inp.libframedbl;
    const std::string key = F + (inp.rlenscode.empty() ? inp.llenscode : inp.rlenscode);
    // The general frame key is tried only when the key with the lens code had no record; an error
    // found under the specific key ends the search.
    if (errorlist.empty() && !lookup(key) && errorlist.empty()) lookup(F);
  }
}

}  // namespace brevanth
