/*
 * Steps an order through alternative lenses for both eyes. loadrequestedlens takes the codes in
 * the order record as the requested ones and looks up their alternatives; selectnext then moves
 * each eye to its next acceptable item and, if either moved, has setselection write the choice
 * back. The steps work on eye views, which are bundles of references, so a change through a view
 * lands directly in the order record or in this object. loadrequestedlens has to run before
 * stepping, because a selection overwrites the codes it reads.
 */
#include "operations/common/altlens.h"

#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "catalogue/treatdetail.h"
#include "foundation/conversions.h"
#include "foundation/listfiles.h"
#include "foundation/namevaluelist.h"
#include "operations/common/zyglobals.h"
#include "orderrules/session/qvrdatadefn.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

tzyAltlensobj::tzyAltlensobj(tQVRDatadefn* /*aqvr*/)
    : objlensdetail(std::make_unique<lens_detaildefn>()),
      objtreatdetail(std::make_unique<treatdetaildefn>()),
      qvr(zyorderdata) {
  if (qvr) notwantedmess = qvr->genNotWantedmess;
}

tzyAltlensobj::~tzyAltlensobj() = default;

tzyAltlensobj::eye tzyAltlensobj::righteye() {
  tInputdefn& in = qvr->inp;
  // The fields are bound by position, so this list has to follow the order of struct eye; many are
  // string references, and swapping two of them would still compile. qvr must not be null here.
  return eye{in.rlenscode,    in.rlensdescrip,  in.rcoatcode,   in.rcoatdescrip, in.rtintcode,
             in.rtintdescrip, in.rusertintdescrip, in.ruvcode,  in.ruvdescrip,   in.rmanuf,
             in.rminfittht,   in.rfittfromtop,  in.rtargetdays, in.rlensform,    in.rrefindex,
             in.rlensmat,     rreqlens,         rreqcoat,       rreqtint,        rrequv,
             rAltItems,       raltcoatitems,    ralttintitems,  raltuvitems,     rselected,
             rcoatselected,   rtintselected,    ruvselected,    rcoatdrop,       rtintdrop,
             ruvdrop,         rchanged};
}

tzyAltlensobj::eye tzyAltlensobj::lefteye() {
  tInputdefn& in = qvr->inp;
  return eye{in.llenscode,    in.llensdescrip,  in.lcoatcode,   in.lcoatdescrip, in.ltintcode,
             in.ltintdescrip, in.lusertintdescrip, in.luvcode,  in.luvdescrip,   in.lmanuf,
             in.lminfittht,   in.lfittfromtop,  in.ltargetdays, in.llensform,    in.lrefindex,
             in.llensmat,     lreqlens,         lreqcoat,       lreqtint,        lrequv,
             lAltItems,       laltcoatitems,    lalttintitems,  laltuvitems,     lselected,
             lcoatselected,   ltintselected,    luvselected,    lcoatdrop,       ltintdrop,
             luvdrop,         lchanged};
}

bool tzyAltlensobj::realcode(const std::string& code) const { return !qvr->nullcode(code); }

void tzyAltlensobj::loadalternatives(const std::string& afilesfolder) {
  if (loaded) return;
  loadlistfromfile(altlist, afilesfolder + "Altlenslookup.txt");
  if (altnv) {
    altnv->importlist(&altlist);
  } else {
    altnv = std::make_unique<tnamevaluelist>(&altlist);
  }
  loaded = true;
}

void tzyAltlensobj::takerequested() {
  for (const eye& e : {righteye(), lefteye()}) {
    e.reqlens = e.lenscode;
    e.reqcoat = e.coatcode;
    e.reqtint = e.tintcode;
    e.requv = e.uvcode;
    e.items.clear();
    e.coatitems.clear();
    e.tintitems.clear();
    e.uvitems.clear();
  }
}

void tzyAltlensobj::clear() {
  if (!qvr) return;
  takerequested();
  rselected = lselected = 0;
  rcoatdrop = lcoatdrop = rtintdrop = ltintdrop = ruvdrop = luvdrop = false;
  cleared = true;
  lasttimeerror.clear();
}

void tzyAltlensobj::loadeye(const eye& e) {
  // The coating leads; the tint goes into the key when the coating is null and the tint is real.
  // For lens L1 with no coating and tint T2 the lookup tries "L1+T2", then plain "L1".
  const std::string treat = realcode(e.reqcoat) || !realcode(e.reqtint) ? e.reqcoat : e.reqtint;
  std::string value = altnv->getvalue(e.reqlens + "+" + treat);
  if (value.empty()) value = altnv->getvalue(e.reqlens);
  splitdelimited(value, e.items, ':');
  const auto treatments = [&](StringList& list, const std::string& code) {
    StringList alternatives;
    splitdelimited(altnv->getvalue(code), alternatives, ':');
    list.assign(1, code);
    list.insert(list.end(), alternatives.begin(), alternatives.end());
  };
  treatments(e.coatitems, e.reqcoat);
  treatments(e.tintitems, e.reqtint);
  treatments(e.uvitems, e.requv);
}

void tzyAltlensobj::loadrequestedlens() {
  if (!qvr) return;
  if (!loaded) loadalternatives(zyfilesfolder);
  takerequested();
  // -1 stands for the requested lens itself: applyitem then writes the requested codes back, and
  // the next step starts at item 0.
  rselected = lselected = -1;
  if (!rreqlens.empty()) loadeye(righteye());
  if (lreqlens != rreqlens) {
    if (!lreqlens.empty()) loadeye(lefteye());
  } else {
    lAltItems = rAltItems;
    laltcoatitems = raltcoatitems;
    lalttintitems = ralttintitems;
    laltuvitems = raltuvitems;
  }
  cleared = false;
}

int tzyAltlensobj::nextchoice() const {
  const auto more = [](const StringList& items, int selected) {
    // The cast keeps the comparison signed; against an unsigned size a selection of -1 would count
    // as a huge number and find no next item.
    return items.size() > 1 && selected < static_cast<int>(items.size()) - 1;
  };
  if (more(rAltItems, rselected)) return rselected + 1;
  if (more(lAltItems, lselected)) return lselected + 1;
  return -1;
}

void tzyAltlensobj::selectaltnext(int x) {
  // Stepping starts one past the selection, so x - 1 makes item x the first one tested; an
  // unacceptable x is passed over for a later one.
  rselected = lselected = x - 1;
  selectnext();
}

bool tzyAltlensobj::acceptable(const std::string& item, const eye& e) {
  if (item.empty()) return false;
  if (!realcode(e.tintcode) && !realcode(e.uvcode)) return true;
  if (!qvr->dataobj) return false;
  const std::string lens = item.substr(0, item.find('+'));
  // Overwrites objlensdetail with the tested lens, so dropeye has to compare incode before relying
  // on the record.
  if (!qvr->dataobj->Readlensdata(lens, *objlensdetail, false)) return false;
  if (realcode(e.tintcode) && objlensdetail->intint == "0") return false;
  return !(realcode(e.uvcode) && objlensdetail->inuv == "0");
}

bool tzyAltlensobj::stepeye(const eye& e) {
  const int former = e.selected;
  if (!e.items.empty()) {
    // Moves forward without wrapping; when nothing acceptable follows, the selection stays and the
    // eye counts as unchanged.
    for (int i = e.selected + 1; i < static_cast<int>(e.items.size()); ++i) {
      if (acceptable(e.items[static_cast<size_t>(i)], e)) {
        e.selected = i;
        break;
      }
    }
  }
  e.changed = e.selected != former;
  return e.changed;
}

void tzyAltlensobj::selectnext() {
  if (!qvr) return;
  // Comes first because acceptable() looks at the codes still in the record: a dropped UV no
  // longer rules out lenses that cannot take UV.
  dropnotrequiredtreatments();
  const bool right = stepeye(righteye());
  const bool left = stepeye(lefteye());
  if (right || left) setselection();
}

void tzyAltlensobj::dropeye(const eye& e) {
  if (!realcode(e.tintcode) && !realcode(e.uvcode)) return;
  // A lens the catalogue does not hold gives no reason to drop anything; the
  // record would still describe the lens read before.
  if (objlensdetail->incode != e.lenscode &&
      (!qvr->dataobj || !qvr->dataobj->Readlensdata(e.lenscode, *objlensdetail, false)))
    return;
  const bool filtering = objlensdetail->transitionlens() || objlensdetail->polarisedlens();
  // An index of 1510 keeps the UV code, 1511 drops it.
  if (realcode(e.uvcode) && (strtointsafe(objlensdetail->inrefindex) > 1510 || filtering)) {
    e.uvcode.clear();
    e.uvdescrip.clear();
    e.uvselected = -1;
    // Makes choosetreatment write the not-wanted code unless the lens item brings a UV part of its
    // own; in this class it is clear() that resets the flag.
    e.uvdrop = true;
  }
  if (realcode(e.tintcode) && filtering) {
    e.tintcode.clear();
    e.tintdescrip.clear();
    e.usertintdescrip.clear();
    e.tintselected = -1;
    e.tintdrop = true;
  }
}

void tzyAltlensobj::dropnotrequiredtreatments() {
  if (!qvr) return;
  dropeye(righteye());
  dropeye(lefteye());
}

}  // namespace brevanth
