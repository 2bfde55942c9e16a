// Whether the order's lens and treatment codes exist in the catalogue, and
// whether the chosen treatments are allowed on the chosen lens.
#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "catalogue/treatdetail.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// A family field that allows something: given and not "0".
bool allowsany(std::string_view families) { return !families.empty() && families != "0"; }

// The treatment list, loaded when the catalogue has not read it yet.
const StringList& treatments(tdataobj& catalogue) {
  if (catalogue.CurrentTreatDatafilename.empty()) catalogue.LoadTreatlist();
  return catalogue.TreatDatalist;
}

// The family test of one treatment: `allowed` the lens's families for its
// kind, `family` the treatment's own (none reads as "1"); empty when it fits.
std::string treatmentfamilymessage(tQVRDatadefn& s, std::string_view allowed,
                                   std::string_view chosen, std::string_view family,
                                   std::string_view label) {
  const std::string F = family.empty() ? std::string("1") : std::string(family);
  if (allowed == "0" && !chosen.empty()) return s.getmess(label) + " " + s.getmess("Not allowed");
  StringList allowedlist, familylist;
  splitdelimited(allowed, allowedlist, ':');
  splitdelimited(F, familylist, ':');
  std::string common;
  if (findcommonitem(allowedlist, familylist, common)) return {};
  return s.getmess("Invalid") + " " + s.getmess(label) + " (" + s.getmess("Different") +
         " Family " + std::string(allowed) + " v " + F + ")";
}

// One eye's treatments on its lens: what the lens requires, then at most one
// family message.
void checkeyetreatments(tQVRDatadefn& s, const lens_detaildefn& L, const std::string& coat,
                        const std::string& tint, const std::string& uv, StringList& errorlist) {
  const std::string& required = L.incoatreqd;
  // "TINT" alone asks for a tint, a coating family with ":TINT" for both,
  // any other family for a coating.
  const bool anyrequired = !required.empty() && required != "0";
  const bool tintonly = asciiequalnocase(required, "TINT");
  const bool tintrequired = anyrequired && (tintonly || asciicontainsnocase(required, ":TINT"));
  const bool coatrequired = anyrequired && !tintonly;
  const bool nocoat = s.nullcode(coat), notint = s.nullcode(tint), nouv = s.nullcode(uv);
  if (coatrequired && nocoat && (allowsany(L.inarcoat) || allowsany(L.inhardcoat)))
    errorlist.push_back(s.getmess("Coat") + " " + s.getmess("Wanted"));
  if (tintrequired && notint && allowsany(L.intint))
    errorlist.push_back(s.getmess("Tint") + " " + s.getmess("Wanted"));

  std::string coatfamily, coattype, tintfamily, uvfamily;
  bool coatfound = nocoat, tintfound = notint, uvfound = nouv;
  if (s.dataobj) {
    treatdetaildefn treat;
    for (const std::string& line : treatments(*s.dataobj)) {
      if (coatfound && tintfound && uvfound) break;
      treat.treatdecode(line);
      if (!coatfound && asciiequalnocase(treat.incode, coat)) {
        coatfound = true;
        coatfamily = treat.inbrand;
        coattype = treat.intype;
      }
      if (!tintfound && asciiequalnocase(treat.incode, tint)) {
        tintfound = true;
        tintfamily = treat.inbrand;
      }
      if (!uvfound && asciiequalnocase(treat.incode, uv)) {
        uvfound = true;
        uvfamily = treat.inbrand;
      }
    }
  }
  std::string message;
  if (coattype == "0")
    message = treatmentfamilymessage(s, L.inarcoat, coat, coatfamily, "AR Coating");
  else if (coattype == "1")
    message = treatmentfamilymessage(s, L.inhardcoat, coat, coatfamily, "Hard Coating");
  if (message.empty() && !notint)
    message = treatmentfamilymessage(s, L.intint, tint, tintfamily, "Tinting");
  if (message.empty() && !nouv) message = treatmentfamilymessage(s, L.inuv, uv, uvfamily, "UV");
  if (!message.empty()) errorlist.push_back(message);
}

}  // namespace

void tQVRDatadefn::inpchecklens() {
  tInputdefn& i = inp;
  bool rvalid = i.rlenscode.empty() && i.rlensdescrip.empty();
  bool lvalid = i.llenscode.empty() && i.llensdescrip.empty();
  i.Notwantedcode = getmess("None");
  std::string* codes[] = {&i.rcoatcode, &i.lcoatcode, &i.rtintcode,
                          &i.ltintcode, &i.ruvcode,   &i.luvcode};
  bool valid[6];
  for (int n = 0; n < 6; ++n) valid[n] = codes[n]->empty() || *codes[n] == i.Notwantedcode;

  lens_detaildefn lens;
  if (!i.rlenscode.empty() && dataobj && dataobj->Readlensdata(i.rlenscode, lens, true))
    rvalid = true;
  if (i.llenscode == i.rlenscode)
    lvalid = rvalid;
  else if (!i.llenscode.empty() && dataobj && dataobj->Readlensdata(i.llenscode, lens, true))
    lvalid = true;
  const std::string invalidlens = getmess("Invalid") + " " + getmess("Lens");
  i.rlenserrlab = rvalid ? std::string() : invalidlens;
  i.llenserrlab = lvalid ? std::string() : invalidlens;

  if (dataobj) {
    const StringList& list = treatments(*dataobj);
    treatdetaildefn treat;
    // The first line names the columns.
    for (size_t n = 1; n < list.size(); ++n) {
      treat.treatdecode(list[n]);
      for (int c = 0; c < 6; ++c)
        if (treat.incode == *codes[c]) valid[c] = true;
    }
  }
  auto label = [&](bool right, bool left, std::string_view what) {
    return right && left ? std::string() : getmess("Invalid") + " " + getmess(what);
  };
  i.coaterrlab = label(valid[0], valid[1], "Coat");
  i.tinterrlab = label(valid[2], valid[3], "Tint");
  i.uverrlab = label(valid[4], valid[5], "UV");

  if (dataobj && dataobj->TechnicalExists) {
    // A virtual lens stands for a pair: the other eye's prescription is needed.
    if (dataobj->RTechdata.d.invirtuallens && i.lsph.empty())
      i.llenserrlab = getmess("Left") + " " + getmess("Missing");
    if (dataobj->LTechdata.d.invirtuallens && i.rsph.empty())
      i.llenserrlab = getmess("Right") + " " + getmess("Missing");
  }
}

bool tQVRDatadefn::checkvalidtreatments(StringList* errorlist, bool /*simplecheck*/) {
  if (errorlist == nullptr) return false;
  const tInputdefn& i = inp;
  lens_detaildefn lens;
  auto checkeye = [&](const std::string& lenscode, const std::string& coat, const std::string& tint,
                      const std::string& uv) {
    if (dataobj && dataobj->Readlensdata(lenscode, lens, false))
      checkeyetreatments(*this, lens, coat, tint, uv, *errorlist);
    else
      errorlist->push_back(getmess("Invalid") + " " + getmess("Lens"));
  };
  if (!i.rsph.empty()) checkeye(i.rlenscode, i.rcoatcode, i.rtintcode, i.ruvcode);
  const bool sameasright = i.llenscode == i.rlenscode && i.lcoatcode == i.rcoatcode &&
                           i.ltintcode == i.rtintcode && i.luvcode == i.ruvcode;
  if (!i.lsph.empty() && !sameasright) checkeye(i.llenscode, i.lcoatcode, i.ltintcode, i.luvcode);
  return errorlist->empty();
}

}  // namespace brevanth
