// Writing the chosen alternative into the order input record.
#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "catalogue/treatdetail.h"
#include "foundation/conversions.h"
#include "operations/common/altlens.h"
#include "orderrules/session/qvrdatadefn.h"

namespace brevanth {

// parts: the coating, tint and UV parts the lens item gives (empty when it
// gives none).
void tzyAltlensobj::applyitem(const eye& e, std::string parts[3]) {
  // Without a selected item the eye goes back to its requested codes, undoing an alternative
  // written earlier; parts stays empty.
  if (e.selected < 0 || e.selected >= static_cast<int>(e.items.size())) {
    e.lenscode = e.reqlens;
    e.coatcode = e.reqcoat;
    e.tintcode = e.reqtint;
    e.uvcode = e.requv;
    return;
  }
  StringList fields;
  splitdelimited(e.items[static_cast<size_t>(e.selected)], fields, '+');
  e.lenscode = getlistitem(fields, 0);
  int* selected[3] = {&e.coatselected, &e.tintselected, &e.uvselected};
  for (int i = 0; i < 3; ++i) {
    parts[i] = getlistitem(fields, i + 1);
    // An item "L2+C1" sets lens L2 and parts[0] to C1. The -1 lets C1 win in choosetreatment,
    // where a selection of 0 or more would replace it; the tint and UV selections stay as they
    // are.
    if (!parts[i].empty()) *selected[i] = -1;
  }
}

void tzyAltlensobj::readlens(const eye& e) {
  if (e.lenscode.empty()) return;
  if (qvr->dataobj && qvr->dataobj->Readlensdata(e.lenscode, *objlensdetail, false)) {
    const lens_detaildefn& lens = *objlensdetail;
    e.lensdescrip = lens.indescrip;
    e.lensform = strtointsafe(lens.inlensform);
    e.refindex = strtointsafe(lens.inrefindex);
    e.manuf = lens.inmanuf;
    e.minfittht = lens.inminfittht;
    e.fittfromtop = lens.infitthtfromtop;
    e.targetdays = lens.indays;
    e.lensmat = lens.inorganicmineral.empty() ? '\0' : lens.inorganicmineral.front();
  }
  // Has to run before the coating is chosen, because it sets coatdrop: a null coating then stays
  // not wanted unless the item gives one.
  if (!realcode(e.coatcode)) {
    e.coatcode = qvr->genNotWantedCode;
    e.coatdescrip = notwantedmess;
    e.coatdrop = true;
  } else if (qvr->dataobj && qvr->dataobj->Readtreatdata(e.coatcode, *objtreatdetail)) {
    e.coatdescrip = objtreatdetail->indescrip;
  }
}

void tzyAltlensobj::choosetreatment(std::string& code, std::string& descrip, bool drop,
                                    const std::string& part, int selected,
                                    const StringList& items) {
  // A treatment survives if it is real and not dropped, or if the item brings one; otherwise the
  // not-wanted code is written. A selection of 0 picks the requested code and 2 the second
  // alternative; with -1 the item's part is used, and an empty part leaves the code alone.
  if ((!drop && realcode(code)) || !part.empty()) {
    std::string choice = part;
    if (selected >= 0) choice = getlistitem(items, selected);
    // Code and description change together, after the catalogue has found the choice; a failed
    // read leaves both as they were.
    if (!choice.empty() && qvr->dataobj && qvr->dataobj->Readtreatdata(choice, *objtreatdetail)) {
      code = choice;
      descrip = objtreatdetail->indescrip;
    }
  } else {
    code = qvr->genNotWantedCode;
    descrip.clear();
  }
}

void tzyAltlensobj::setselection() {
  if (!qvr) return;
  // The views are references, so the codes and selections applyitem sets are what the later passes
  // read; that is why it has to run before them.
  const eye right = righteye();
  const eye left = lefteye();
  std::string rparts[3], lparts[3];
  applyitem(right, rparts);
  applyitem(left, lparts);
  readlens(right);
  readlens(left);
  choosetreatment(right.coatcode, right.coatdescrip, right.coatdrop, rparts[0], right.coatselected,
                  right.coatitems);
  choosetreatment(left.coatcode, left.coatdescrip, left.coatdrop, lparts[0], left.coatselected,
                  left.coatitems);
  choosetreatment(right.tintcode, right.tintdescrip, right.tintdrop, rparts[1], right.tintselected,
                  right.tintitems);
  choosetreatment(left.tintcode, left.tintdescrip, left.tintdrop, lparts[1], left.tintselected,
                  left.tintitems);
  // Has to follow the tint choice, whose description it copies; text the user entered is kept.
  for (const eye& e : {right, left})
    if (e.usertintdescrip.empty()) e.usertintdescrip = e.tintdescrip;
  choosetreatment(right.uvcode, right.uvdescrip, right.uvdrop, rparts[2], right.uvselected,
                  right.uvitems);
  choosetreatment(left.uvcode, left.uvdescrip, left.uvdrop, lparts[2], left.uvselected,
                  left.uvitems);
}

}  // namespace brevanth
