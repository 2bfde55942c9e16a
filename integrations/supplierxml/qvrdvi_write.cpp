// tQVRDVIObj::makeDVIPrefRXfile: the order file of one job, step by step.
// Elements stand in the file in the order the steps first reach them.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "integrations/supplierxml/qvrdvi.h"
#include "integrations/supplierxml/rxpo.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderdb/vocabularies.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/xmltext.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/zytable.h"
#include "recordtables/zydataapp.h"

namespace brevanth {
namespace {

// Decimal texts for the supplier always use ".".
std::string hundredths(int32_t value) { return dotdecimal(hundredthstostr(value)); }

// Passes through integer hundredths, so the text is rebuilt in one signed form instead of being
// copied as typed.
std::string signedform(std::string_view text) {
  return dotdecimal(hundredthstosignedstr(strtohundredths(text), false));
}

// Code 2 lies below the box centre, so a height of 3.00 becomes -300 hundredths; every other code
// hands the text back unparsed.
std::string signedheight(const std::string& height, int dircode) {
  return dircode == 2 ? hundredths(-strtohundredths(height)) : height;
}

// Codes 0 to 2 give M and 3 gives B; any other code, a negative one included, gives S.
std::string heightform(int dircode) {
  if (dircode >= 0 && dircode <= 2) return "M";
  return dircode == 3 ? "B" : "S";
}

// Dividing by 25.0 keeps the fraction for lround: 1.15 is 115, or 4.6 quarters, which rounds to 5
// and gives 125. Integer division would cut it to 4 and give 100.
std::string nearestquarter(std::string_view prism) {
  const int32_t value = strtohundredths(prism);
  return hundredths(static_cast<int32_t>(std::lround(value / 25.0)) * 25);
}

// Cuts the word out whatever its case, and trims afterwards, so a word at the start of the name
// leaves no blank behind.
std::string stripplaceword(std::string_view text) {
  return trimstr(asciireplaceallnocase(text, "TELMAR", ""));
}

// The supplier codes of one look-up.
struct Codes {
  // All five stay empty when the table has no line for the code and kind, so callers test the
  // field they need.
  std::string mat, style, color, treatment, descrip;
};

// Builds the document for one job. It keeps references to the table object and the order, so both
// must outlive it. The write methods share `job`, which is an unattached handle until
// writejobheader has run; that call must come first.
class Writer {
 public:
  Writer(tQVRDVIObj& dvi, const tDVIorderdefn& order) : dvi_(dvi), o_(order) {}

  // The kind keeps equal codes of different sorts apart in the one table: C customer, L lens, T
  // tint, coat or UV, F frame, Z frame type. A look-up that finds lines also overwrites the table
  // object's `d`.
  Codes lookup(std::string_view code, char kind) {
    Codes c;
    dvi_.getDVICodes(code, kind, c.mat, c.style, c.color, c.treatment, c.descrip);
    return c;
  }
  // The session's not-wanted code counts as no product, just as an empty code does.
  bool codewanted(const std::string& code) const { return !code.empty() && code != o_.notwantedcode; }
  // The prescription, frame and box steps all branch on this one test, so the fixed values for a
  // blank and the real sizes are not mixed in one file.
  bool hasshape() const { return strtointsafe(o_.shapesource) != 0; }

  void writejobheader(bool redoorder);
  void writeeye(const tDVIeyedefn& e, const char* letter);
  void writeeyerx(const tDVIeyedefn& e, TXMLRxType rx);
  void writeframe();
  void writeshapebox(tomafileobj& omafile, tradiilist& inpshape);
  void writeservices();

  TXMLRxPO rxpo = NewRxPO();
  TXMLJob job;
  std::string unread;  // why a row the file needs was not read; empty when all were

 private:
  tQVRDVIObj& dvi_;
  const tDVIorderdefn& o_;
};

// The customer's match code, else its number (no such customer, no
// application database in use, or one without customers by design: a
// prices-only or statistics database); nothing, with the reason in `why`,
// when the customers could not be read, whether the database's open, the
// table's or its read failed: the number then would stand for the
// customer's own code in a file told written.
std::optional<std::string> customercode(const std::string& cusno, std::string& why) {
  if (!zyapp) return cusno;
  tzycustomer* customers = zycustomerobj();
  if (!customers) {
    if (zyapp->nocustomersbydesign()) return cusno;
    why = "the application database did not open";
    return std::nullopt;
  }
  if (customers->TableOpen) {
    // The look-up answers from the row held only while it is the server's;
    // a customer that cannot be read must not leave another's row in use.
    const treadanswer row = customers->Readcustomerdata(cusno);
    if (row == treadanswer::notread) {
      why = zylayererror();
      return std::nullopt;
    }
    if (row == treadanswer::none) return cusno;
  } else if (customers->d.account != cusno) {
    // With the table closed, a row already held for this same account is still used; this branch
    // is for a row of some other account.
    if (zyapp->nocustomersbydesign()) return cusno;
    why = "the customer table did not open";
    return std::nullopt;
  }
  return customers->d.match.empty() ? cusno : customers->d.match;
}

// Adds the job and sets OTint, which writeeye and writeservices read later. When the customer
// could not be read it goes on with the number and fills `unread`, and makeDVIPrefRXfile then
// refuses to write the file.
void Writer::writejobheader(bool redoorder) {
  job = rxpo.Job().Add();
  dvi_.OTint = strtointsafe(o_.ordertypecode);
  std::string why;
  const std::optional<std::string> code = customercode(o_.cusno, why);
  if (!code) unread = "customer " + o_.cusno + " not read: " + why;
  const std::string customer = code.value_or(o_.cusno);
  const Codes c = lookup(customer, 'C');
  // On lines of kind C the treatment column carries the account code. The field itself is tested,
  // because getDVICodes returns true for a style only.
  job.Account().SetId(c.treatment.empty() ? customer : c.treatment);
  job.SetRxNum(o_.jobnum);
  std::string patient = o_.jobreference;
  // A reference "A12" becomes "A12+RE" for a remake; "A12+" becomes "A12+RN" when the job is no
  // remake.
  if (redoorder) {
    patient += "+RE";
  } else if (!patient.empty() && patient.back() == '+') {
    patient += "RN";
  }
  job.Patient().SetName(patient);
  job.Origin().SetText("CORV");
  job.Date().SetFormat("EU");
  job.Date().SetText(formatlocaldateyy(getyymmdd(0), true));
  job.SetStatus("NEW");
  job.SetEdge(dvi_.OTint == 0 ? "U" : "E");
}

// Adds a Lens and an Rx under the same eye letter, which is what ties the two together. Tint and
// coats hang on the lens, powers and positions on the Rx.
void Writer::writeeye(const tDVIeyedefn& e, const char* letter) {
  TXMLLensType lens = job.Lens().Add();
  lens.SetEye(letter);
  lens.SetStatus(dvi_.OTint == 41 ? "E" : "S");
  const Codes lenscodes = lookup(e.lenscode, 'L');
  lens.SetStyle(lenscodes.style);
  lens.SetMat(lenscodes.mat);
  lens.SetColor(lenscodes.color);
  if (!e.base.empty()) lens.BaseCurve().SetText(e.base);
  if (!e.cent.empty()) {
    lens.Thick().SetText(e.cent);
    lens.Thick().SetForm("C");
  }
  // Thick is a single child, so when both thicknesses are given the edge value replaces the centre
  // value and the form ends as E.
  if (!e.edge.empty()) {
    lens.Thick().SetText(e.edge);
    lens.Thick().SetForm("E");
  }
  TXMLRxType rx = job.Rx().Add();
  rx.SetEye(letter);
  writeeyerx(e, rx);
  if (codewanted(e.tintcode)) {
    lens.Tint().SetCode(lookup(e.tintcode, 'T').treatment);
    // The user's own tint text goes before the standard description.
    lens.Tint().SetInstruction(e.usertintdescrip.empty() ? e.tintdescrip : e.usertintdescrip);
  }
  // Coat and UV become separate Coat entries, the coat first, and both are looked up as kind T.
  if (codewanted(e.coatcode)) lens.Coat().Add(lookup(e.coatcode, 'T').treatment);
  if (codewanted(e.uvcode)) lens.Coat().Add(lookup(e.uvcode, 'T').treatment);
}

void Writer::writeeyerx(const tDVIeyedefn& e, TXMLRxType rx) {
  if (e.lensform == 4) {
    // For a progressive the addition is summed into the sphere: -2.00 with 1.50 gives -200 + 150 =
    // -50 hundredths.
    rx.SetSphere(dotdecimal(hundredthstosignedstr(strtohundredths(e.sph) + strtohundredths(e.add), false)));
  } else {
    rx.SetSphere(signedform(e.sph));
  }
  if (!e.cyl.empty()) {
    rx.Cylinder().SetText(signedform(e.cyl));
    rx.Cylinder().SetAxis(e.axis);
  }
  if (!e.add.empty()) rx.Add().SetPower(e.add);
  // Judged by value, not by presence: an addition of "0.00" still writes Power above but takes the
  // branches without addition below.
  const bool hasadd = strtohundredths(e.add) != 0;
  if (hasshape()) {
    if (!e.pd.empty()) rx.PD().SetText(e.pd);
    // For single vision the near PD is written here even when it is empty; otherwise it needs a
    // value and no addition.
    if ((!hasadd && !e.nearpd.empty()) || e.lensform == 1) rx.NearPD().SetText(e.nearpd);
    if (!e.ht.empty()) {
      if (!hasadd) {
        if (strtohundredths(e.ht) != 0) {
          rx.OC().SetText(signedheight(e.ht, e.htdircode));
          rx.OC().SetForm(heightform(e.htdircode));
        }
      } else {
        // With an addition the near PD belongs under Add, beside the segment height.
        if (!e.nearpd.empty()) rx.Add().NearPD().SetText(e.nearpd);
        rx.Add().SegHeight().SetText(signedheight(e.ht, e.htdircode));
        rx.Add().SegHeight().SetForm(heightform(e.htdircode));
      }
    }
  } else {
    // A blank has no frame to measure from, so the order's PD and heights give way to fixed
    // values: with an addition 2.5, and 5 for forms 3 and 4 or -5 for others; without one, 0 for
    // both.
    rx.PD().SetText(hasadd ? "2.5" : "0");
    if (!hasadd) {
      rx.OC().SetText("0");
    } else {
      rx.Add().SegHeight().SetText(e.lensform == 3 || e.lensform == 4 ? "5" : "-5");
    }
  }
  // The pairs hold pointers into the eye's fields, so no text is copied; the horizontal prism is
  // written before the vertical.
  for (const auto& [prism, direction] : {std::pair{&e.hprism, &e.hprismdir}, std::pair{&e.vprism, &e.vprismdir}}) {
    if (strtohundredths(*prism) == 0) continue;
    TXMLRxType_Prism p = rx.Prism().Add();
    p.SetText(nearestquarter(*prism));
    // An empty direction gives an empty attribute; substr from 0 does not throw on an empty
    // string.
    p.SetDirection(direction->substr(0, 1));
  }
}

// Ends in one of three forms: a round blank with fixed sizes, a frame known to the table by its
// SKU alone, or a frame described by name, sizes and type.
void Writer::writeframe() {
  TXMLFrameType frame = job.Frame();
  if (!hasshape()) {
    // A circular uncut blank.
    const int dia = std::max(strtointsafe(o_.right.physicaldia), strtointsafe(o_.left.physicaldia));
    // The larger diameter serves both eyes. For 65 the look-up code is "CRIB65", and without a
    // style the SKU becomes "15132465".
    const std::string two = inttostr2digits(dia);
    const Codes c = lookup("CRIB" + two, 'F');
    frame.SetSKU(c.style.empty() ? "151324" + two : c.style);
    frame.SetStyle(frame.SKU());
    frame.SetColor("NK");
    frame.SetEyeSize("50");
    frame.SetDBL("20");
    frame.SetBridge("20");
    frame.Box().SetA("50");
    frame.Box().SetB("50");
    frame.Box().SetED("50");
    return;
  }
  frame.SetStatus("L");
  // Stands for an order without frame type and for a frame known by SKU; a described frame
  // replaces it below with its type code.
  frame.SetEdge("U");
  if (o_.frametype.empty()) return;
  // The library code goes before the name when the order has one.
  const Codes f = lookup(o_.libframecode.empty() ? o_.framename : o_.libframecode, 'F');
  if (!f.style.empty()) {
    frame.SetSKU(f.style);
    return;
  }
  frame.SetStyle("*" + stripplaceword(o_.framename));
  frame.SetColor("NK");
  frame.SetEyeSize(o_.framea);
  frame.SetDBL(o_.framedbl);
  std::string typecode = frametypetocode(o_.frametypecode);
  const Codes z = lookup(typecode, 'Z');
  // Without a Z line the type's own code is kept.
  if (!z.treatment.empty()) typecode = z.treatment;
  frame.SetEdge(typecode);
  frame.SetMat(o_.frametypecode == 0 ? "ZYLO" : "METL");
  frame.SetBridge(o_.framedbl);
}

// Replaces the session's VCA record as well as filling the box. An existing record is preferred;
// the input shape is used when there is none.
void Writer::writeshapebox(tomafileobj& omafile, tradiilist& inpshape) {
  if (!hasshape()) return;
  TXMLFrameType frame = job.Frame();
  auto writebox = [&frame](tradiilist& shape) {
    frame.Box().SetA(hundredths(shape.a));
    frame.Box().SetB(hundredths(shape.b));
    frame.Box().SetED(hundredths(shape.ed));
    frame.SetCirc(hundredths(shape.circ()));
  };
  if (!omafile.omastr.empty()) {
    StringList ascii;
    omafile.omafileasascii(&ascii, false, 0, false);
    // The list must be replaced before listtoomastr, so that the record's text follows the new
    // ASCII lines.
    omafile.omalist = ascii;
    omafile.listtoomastr();
    tradiilist shape;
    // The box is measured on the rebuilt record, so the sizes in the order file agree with the
    // traces.
    shape.extractradiilistfromomalist(omafile.omalist, true);
    shape.findabed();
    writebox(shape);
  } else if (inpshape.radiilist.size() > 1) {
    // Sizes are found before the shape is mirrored, put in the record and written to the box.
    inpshape.findabed();
    inpshape.findcirc();
    tradiilist mirror;
    mirror.mirrorshape(&inpshape);
    omafile.MakesimpleOMA(inpshape, mirror, o_.jobnum, o_.framedbl, U'B');
    omafile.listtoomastr();
    writebox(inpshape);
  }
}

void Writer::writeservices() {
  // An empty code fits either letter, so one eye can decide alone: "X10" with an empty left gives
  // SF. With both empty the first test wins; an X with an F gives neither.
  auto startsor = [](const std::string& code, char c) { return code.empty() || code[0] == c; };
  const std::string& r = o_.right.lenscode;
  const std::string& l = o_.left.lenscode;
  bool fin = false;
  if (startsor(r, 'X') && startsor(l, 'X')) {
    job.Service().Add().SetText("SF");
  } else if (startsor(r, 'F') && startsor(l, 'F')) {
    job.Service().Add().SetText("FIN");
    fin = true;
  }
  // An order of type 0 gets its blank's diameter, such as "CR65", unless FIN was written; the left
  // diameter is used when the right eye has no sphere.
  if (dvi_.OTint == 0 && !fin)
    job.Service().Add().SetText("CR" + (o_.right.sph.empty() ? o_.left.physicaldia : o_.right.physicaldia));
}

}  // namespace

// Builds the whole document before checking the name and the customer, so the VCA record may
// already be rebuilt when no file is written. An eye with an empty sphere is left out even when it
// was chosen.
std::string tQVRDVIObj::makeDVIPrefRXfile(const tDVIorderdefn& order, tomafileobj& omafile, tradiilist& inpshape,
                                          bool doright, bool doleft, bool redoorder, std::string& logline) {
  Writer w(*this, order);
  w.writejobheader(redoorder);
  if (doright && !order.right.sph.empty()) w.writeeye(order.right, "R");
  if (doleft && !order.left.sph.empty()) w.writeeye(order.left, "L");
  w.writeframe();
  w.writeshapebox(omafile, inpshape);
  w.writeservices();

  const std::string name = order.jobnum + "_corv.xml";
  const std::string filename = DVIXMLFolder + name;
  // The job number names the file: it must not lead out of the folder.
  if (!IsSafeFileName(name)) {
    logline = "Saved:" + filename + " FALSE (not a plain file name)";
    return std::string();
  }
  if (!w.unread.empty()) {
    logline = "Saved:" + filename + " FALSE (" + w.unread + ")";
    return std::string();
  }
  std::string error;
  TXmlRepairs repairs;
  // XML fills `repairs` while making the text, so the note below is available whether or not the
  // write succeeds.
  const bool saved = WriteFileAtomic(filename, w.rxpo.XML(repairs), &error);
  logline = "Saved:" + filename + " " + booltotruefalse(saved);
  if (!saved) logline += " (" + error + ")";
  if (repairs.count != 0) logline += "; " + repairs.note();
  return saved ? filename : std::string();
}

}  // namespace brevanth
