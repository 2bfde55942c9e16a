// The order's freeform questions and its job reference and order type.
#include <algorithm>
#include <iterator>

#include "catalogue/dataobj.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "lenscalc/vca/omafile.h"
#include "orderdb/dborder.h"
#include "orderdb/qvrdatamodule.h"
#include "orderrules/input/macrodefn.h"
#include "orderrules/jobs/neworderhead.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "platform/inifile.h"

namespace brevanth {

namespace {

// Judges the freeform answers of an order, then the reference and order type it is entered under.
// InpCheckFreeform looks up each lens code's design in the macro file, loads the questions and
// stored answers into the caller's macro object and keeps the resulting message in the order.
// inpcheckreference tests the texts first and turns to the order database only for a reference
// that passed, because that search overwrites the database object's current order record. Both
// methods clear their own labels at the start, so they can be repeated after a correction.
constexpr int kValidOrderTypes[] = {0, 1, 11, 21, 31, 41, 51, 61};
constexpr std::string_view kRefusedInReference = "\"%&*,./?\\";

// The catalogue's macro file, loaded on first use.
TIniFile* macroini(tdataobj* d) {
  if (d == nullptr) return nullptr;
  // A known file name means a load was already made, so it is not repeated. The messages of the
  // load are dropped, and the result may still be null, which callers must allow for.
  if (!d->Macroini && d->CurrentMacrofilename.empty()) {
    StringList discarded;
    d->LoadMacro(&discarded);
  }
  return d->Macroini.get();
}

}  // namespace

void tQVRDatadefn::InpCheckFreeform(tmacrodefn& macro, const userconstdefn& amess) {
  tInputdefn& i = inp;
  i.Freeformerrlab.clear();
  const bool D = strtointsafe(i.shapesource) == 0;
  const bool F = !i.freeformanswerstr.empty();
  TIniFile* ini = macroini(dataobj.get());
  const auto macroname = [ini](const std::string& lenscode) {
    if (ini == nullptr || trimview(lenscode).empty()) return std::string();
    return ini->ReadString("Lenses", lenscode, "");
  };
  macro.SetQVRMacroIni(ini);
  const bool rightcode = !i.rlenscode.empty();
  // The right lens leads, and the left is used only when there is no right code. An empty result
  // means the lens has no freeform design.
  i.freeformcode = macroname(rightcode ? i.rlenscode : i.llenscode);
  if (!i.freeformcode.empty()) {
    macro.loadmacroquestion(i.freeformcode);
    // The left design's questions are added only when both the code and the design differ,
    // ignoring case, so shared questions are not loaded twice.
    if (rightcode && !i.llenscode.empty() && i.llenscode != i.rlenscode) {
      const std::string left = macroname(i.llenscode);
      if (!left.empty() && !asciiequalnocase(left, i.freeformcode)) macro.addmacroquestion(left, false, false);
    }
  } else {
    // Without a right code the left lens was already looked up above, so only an order with two
    // different codes needs this second search.
    if (rightcode && i.llenscode != i.rlenscode) i.freeformcode = macroname(i.llenscode);
    // The questions of the left lens's design, or none at all: an earlier
    // order's design must not judge this one.
    if (i.freeformcode.empty()) {
      macro.nomacro();
      i.freeformanswerstr.clear();
      i.freeformerror.clear();
    } else {
      macro.loadmacroquestion(i.freeformcode);
    }
  }

  // One PD is enough here, but a design that needs PDs is also refused without a shape source.
  if (macro.needspd() && ((i.rpd.empty() && i.lpd.empty()) || D) && i.Freeformerrlab.empty())
    i.Freeformerrlab = amess.NeedsPDmess;
  if (D && macro.needsshape(D, F) && i.Freeformerrlab.empty()) i.Freeformerrlab = amess.NeedsShapemess;
  // Unlike the two tests before it, this one replaces a message already set.
  if (macro.NeedsBothRX() && (i.rsph.empty() || i.lsph.empty())) i.Freeformerrlab = amess.NeedsBothRXMess;
  if (!i.Freeformerrlab.empty() || (!F && i.freeformcode.empty())) return;

  const inpdatadefn inpdata{i.rpd, i.lpd, i.rcorridor, i.lcorridor};
  macro.loadmacroanswers(i.freeformanswerstr, inpdata);
  // Defaults are applied after the stored answers are loaded and then written back, so the order
  // holds the same answers that checkmacro judges.
  if (macro.defaultspresent) {
    macro.Applydefaults();
    macro.savemacroanswers(i.freeformanswerstr);
  }
  macro.rightentered = rightentered() && !i.rlenscode.empty();
  macro.leftentered = leftentered() && !i.llenscode.empty();
  i.Freeformerrlab = macro.checkmacro();
}

void tQVRDatadefn::inpcheckreference(bool viewmode, bool creditmode, std::string_view Referlab,
                                     std::string_view OTLab, std::string_view Sourcelab,
                                     std::string_view Allowedref, const userconstdefn& mess) {
  tInputdefn& i = inp;
  i.refererrlab.clear();
  i.oterrlab.clear();
  if (i.jobreference.empty()) i.refererrlab = std::string(Referlab) + " " + mess.Blankjobreferencemess;
  const usersessiondefn* u = Usersessiondata.get();
  if (!(u && u->LabAllowanycharinreference) &&
      i.jobreference.find_first_of(kRefusedInReference) != std::string::npos)
    i.refererrlab = mess.Invalidcharinreferencemess;
  // Removes a single trailing slash, "A12/" becoming "A12", so that the key made below is built
  // without it. This matters when the lab allows any character; otherwise the reference has
  // already been refused.
  if (!i.jobreference.empty() && (i.jobreference.back() == '/' || i.jobreference.back() == '\\'))
    i.jobreference.pop_back();

  const int ordertype = strtointsafe(i.ordertypecode);
  if (std::find(std::begin(kValidOrderTypes), std::end(kValidOrderTypes), ordertype) ==
      std::end(kValidOrderTypes))
    i.oterrlab = std::string(OTLab) + " " + mess.InvalidOrdertypemess;
  // A trace counts as loaded only with more than ten entries in its list.
  const bool omaloaded = omafile && omafile->omalist.size() > 10;
  if (i.oterrlab.empty() && !i.CheckOTandShapeSource(u && u->Edgedmusthaveashape, omaloaded))
    i.oterrlab = std::string(OTLab) + " + " + std::string(Sourcelab) + " " + mess.notcompatiblemess;

  TQVRDataModule* m = QVRDataModule;
  if (m == nullptr || !m->DBOrder || !m->dbconnected() || !i.refererrlab.empty() || viewmode) return;
  TDBorder& o = *m->DBOrder;
  // A reference that could not be looked up is no reference free to use:
  // the input is refused, saying why, rather than let through unchecked.
  auto notchecked = [&](const std::string& why) {
    i.refererrlab = std::string(Referlab) + " could not be checked against the orders on file: " + why;
  };
  if (!o.rowsloaded()) {
    notchecked("the orders are not loaded");
    return;
  }
  if (o.numberofrecords() < 1) return;
  // The key this order would be stored under, made as a new order's is.
  o.cleardborder();
  makeneworderhead(u ? u->UserAccount : std::string(), i.jobreference, o);
  // Copied because readrecord below replaces the order record this key was made in.
  const std::string R = o.orderrec.OrderId;
  if (!o.findrecord(trimstr(R))) {
    // A plain "not found" from a completed search is the good outcome: the reference is free and
    // the label stays empty.
    if (o.pperr != dberrnotfound || o.searchfailed)
      notchecked(o.perrmess.empty() ? std::string("the search failed") : o.perrmess);
    return;
  }
  o.readrecord();
  const std::string found = o.orderrec.OrderId;
  // The search may stop at a record with another key, so the found key is brought to the length
  // and capitals of R and compared before it counts as a duplicate.
  if (fixedwidthupper(found, static_cast<int>(R.size()), ' ') != R) return;
  // An order being changed may keep its own reference, passed in as `Allowedref`; in credit mode
  // this exception does not apply.
  if (trimstr(found) == trimstr(Allowedref) && !creditmode) return;
  // The date, compared by its first six characters as yymmdd, only chooses the wording; the
  // reference is refused either way.
  i.refererrlab = o.orderrec.EnteredDate.substr(0, 6) == getyymmdd(Now()) ? mess.orderenteredtodaymess
                                                                          : mess.orderonfilemess;
}

}  // namespace brevanth
