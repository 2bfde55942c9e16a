// The job data list as a print file shows it, and the extras of page 1.
#include <cmath>

#include "catalogue/compresults.h"
#include "exchange/printing/jobprintdata.h"
#include "exchange/printing/listvalues.h"
#include "foundation/conversions.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/input/jobdatakeys.h"
#include "platform/asciicase.h"
#include "platform/paths.h"
#include "recordtables/firmswitches.h"

namespace brevanth {

namespace {

namespace k = jobdatakey;

// Two lines the print writes into the job data list keep the spellings its
// files have always had: the layouts find names without regard to case,
// and a file made for the same job stays the same file.
constexpr std::string_view kRadiiLine = "RADII";
// The description keys share one loop in adjustjobprintlist except UVDesc, which needs its own
// call to be written under this name.
constexpr std::string_view kUVdescLine = "UVdesc";

// Replaces the first line of that name, or adds one.
void setvalue(StringList& list, std::string_view name, std::string_view value) {
  for (std::string& line : list)
    if (asciiequalnocase(getnamepart(line), name)) {
      // The whole line is rewritten, not just its value, so the name takes the caller's spelling.
      // That is how "RADII" and "UVdesc" reach the file even when the list held the name in
      // another case.
      line = std::string(name) + "=" + std::string(value);
      return;
    }
  list.push_back(std::string(name) + "=" + std::string(value));
}

// Tells a line that is present with an empty value from no line at all. A line without "=" does
// not count as present.
bool hasline(const StringList& list, std::string_view name) {
  for (const std::string& line : list)
    if (line.find('=') != std::string::npos && asciiequalnocase(getnamepart(line), name)) return true;
  return false;
}

// An eye's part emptied when it says "no treatment" in its own words; the
// line is written again under `written`, the key's name unless given.
void cleartreatment(StringList& list, std::string_view name, std::string_view none,
                    std::string_view written = {}) {
  // A missing line must stay missing; without this check setvalue could add one to the list.
  if (!hasline(list, name)) return;
  const std::string v = valueof(list, name);
  std::string r, l;
  splitrlvalue(v, r, l);
  bool changed = false;
  for (std::string* part : {&r, &l})
    if (asciiequalnocase(*part, none)) {
      part->clear();
      changed = true;
    }
  // The line is rewritten only when a part matched: "None;Blue" becomes ";Blue", while a line with
  // nothing to clear keeps its exact text and name.
  if (changed) setvalue(list, written.empty() ? name : written, r + ";" + l);
}

// The radii of the job's trace in the glazing folder; empty when none.
std::string glazingradii(const tdborderrec& orderrec, const tlabconfigrec& lab, StringList& messages) {
  // The trace is looked up by tray when the order has one, otherwise by job number.
  const std::string jobnum = orderrec.getjobnum();
  const std::string name = orderrec.JobTray.empty() ? jobnum : orderrec.JobTray;
  // The tray text comes from outside: only a plain file name is looked up.
  if (!IsSafeFileName(name + lab.glazingext)) {
    messages.push_back("Trace name refused: " + name + lab.glazingext);
    return {};
  }
  const std::string path = lab.glazingfolder + name + lab.glazingext;
  // Logged before loading, so the messages show where the trace was sought even when it cannot be
  // read.
  messages.push_back(path);
  tradiilist trace;
  if (!trace.extractradiilistfromomafile(path, false)) return {};
  messages.push_back(trace.loadedjobnum + " " + std::to_string(trace.count()));
  // A file found by tray may hold another job's trace. One that names a different job number is
  // dropped; one that names none is accepted.
  if (!trace.loadedjobnum.empty() && trace.loadedjobnum != jobnum) return {};
  return trace.makeradiistr(true);
}

std::string twodp(int32_t hundredths) { return hundredthstostr(hundredths); }

// Rounds to the nearest whole number, halves away from zero: "89.5" gives 90.
std::string whole(std::string_view v) {
  return inttostrsafe(static_cast<int32_t>(std::lround(strtofloatsafe(v))));
}

// A compensated power: whole hundredths in the list's mode-100 form.
std::string power(std::string_view v, bool mode100) {
  // A blank stays blank, so a power that was not given is not printed as zero.
  if (trimview(v).empty()) return {};
  // "125" in mode 100 and "1.25" otherwise both become 125 hundredths and print alike.
  return twodp(mode100 ? strtointsafe(v) : strtohundredths(v));
}

// Appends twelve lines per eye, right eye first, with names such as "RCMP_MSPH". Fields without a
// value still get their line, with nothing after the "=".
void addcompresults(const std::string& prefix, std::string_view coded, StringList& out) {
  CompResDefn comp;
  comp.CompDecode(coded);
  const bool mode100 = comp.Mode100();
  for (int eye = 0; eye < 2; ++eye) {
    const TCOMPEyeRec& r = eye == 0 ? comp.RightEye : comp.LeftEye;
    const std::string p = (eye == 0 ? "R" : "L") + prefix;
    // Axes and prism angles are not held in hundredths in either mode, so they bypass power and
    // print as whole numbers.
    const auto axis = [](std::string_view v) { return trimview(v).empty() ? std::string() : whole(v); };
    out.push_back(p + "MSPH=" + power(r.MSph, mode100));
    out.push_back(p + "MCYL=" + power(r.MCyl, mode100));
    out.push_back(p + "MAXIS=" + axis(r.MAxis));
    out.push_back(p + "MADD=" + power(r.MAdd, mode100));
    out.push_back(p + "MPRVM=" + power(r.MPRVM, mode100));
    out.push_back(p + "MPRVA=" + axis(r.MPRVA));
    out.push_back(p + "DRSPH=" + power(r.DRSph, mode100));
    out.push_back(p + "DRCYL=" + power(r.DRCyl, mode100));
    out.push_back(p + "DRAXIS=" + axis(r.DRAxis));
    out.push_back(p + "NRSPH=" + power(r.NRSph, mode100));
    out.push_back(p + "NRCYL=" + power(r.NRCyl, mode100));
    out.push_back(p + "NRAXIS=" + axis(r.NRAxis));
  }
}

}  // namespace

void adjustjobprintlist(StringList& jobdata, const tdborderrec& orderrec, const tlabconfigrec& lab,
                        StringList& messages) {
  // A default taken from Dia; the middle branch below overwrites it with "Shape;Shape".
  setvalue(jobdata, "Shapedia", valueof(jobdata, k::Dia.name));
  const std::string source = valueof(jobdata, k::Shapesource.name);
  if (!source.empty() && valueof(jobdata, k::Radii.name).empty()) {
    messages.push_back("No radii " + source + " " + booltotruefalse(lab.useglazingshape) + " " +
                       std::to_string(orderrec.OrderStatus));
    if (source != "0" && lab.useglazingshape && orderrec.OrderStatus < 89) {
      const std::string radii = glazingradii(orderrec, lab, messages);
      // When no trace is found or it is refused, the list stays as it was.
      if (!radii.empty()) setvalue(jobdata, kRadiiLine, radii);
    }
  } else if (source != "0") {
    setvalue(jobdata, "Shapedia", "Shape;Shape");
  } else {
    // Reached only when the source is "0" and the list has radii: they are removed, and Shapedia
    // keeps the value from Dia.
    deletenamevalue(k::Radii.name, jobdata);
  }
  // The code lines say "None" where the description lines say "No treatment", so each group is
  // cleared with its own wording.
  for (const teyetextkey& key : {k::Coat, k::Tint, k::UV}) cleartreatment(jobdata, key.name, "None");
  for (const teyetextkey& key : {k::Coatdesc, k::Tintdesc}) cleartreatment(jobdata, key.name, "No treatment");
  cleartreatment(jobdata, k::UVDesc.name, "No treatment", kUVdescLine);
  // Each eye without a requested tint text takes the one from Tintdesc: "Brown;" with "Grey;Grey"
  // gives "Brown;Grey". This must follow the clearing above, or "No treatment" would be copied
  // into the requested text.
  if (hasline(jobdata, k::Reqtintdesc.name) || hasline(jobdata, k::Tintdesc.name)) {
    std::string r, l, tr, tl;
    splitrlvalue(valueof(jobdata, k::Reqtintdesc.name), r, l);
    splitrlvalue(valueof(jobdata, k::Tintdesc.name), tr, tl);
    if (r.empty()) r = tr;
    if (l.empty()) l = tl;
    // With no text for either eye, an existing line is still rewritten, but a new one is not
    // added.
    if (!r.empty() || !l.empty() || hasline(jobdata, k::Reqtintdesc.name))
      setvalue(jobdata, k::Reqtintdesc.name, r + ";" + l);
  }
  const std::string trf = valueof(jobdata, k::Trf.name);
  if (!trf.empty()) {
    // Only the first character decides; any other value leaves the Traffic line untouched.
    if (trf[0] == '1') setvalue(jobdata, "Traffic", lab.TrafficNorestrictionsmess);
    else if (trf[0] == '2') setvalue(jobdata, "Traffic", lab.TrafficNotSuitablemess);
    else if (trf[0] == '3') setvalue(jobdata, "Traffic", lab.TrafficDaytimeOnlymess);
  }
}

void addjobprintextras(const StringList& jobdata, const tdborderrec& orderrec, const tdbjobsrec& jobsrec,
                       const tlabconfigrec& lab, StringList& out) {
  const std::string sph = valueof(jobdata, k::Sph.name), cyl = valueof(jobdata, k::Cyl.name),
                    ax = valueof(jobdata, k::Axis.name);
  for (int eye = 0; eye < 2; ++eye) {
    const std::string e = eye == 0 ? "R" : "L";
    for (char form : {'+', '-'}) {
      // Read afresh for each form, because transposecyl changes its arguments and the second form
      // must start from the ordered values. Sphere 2.00, cylinder -1.00, axis 180 is sphere 1.00,
      // cylinder 1.00, axis 90 in plus form.
      int32_t s = strtohundredths(eyepart(sph, eye)), c = strtohundredths(eyepart(cyl, eye));
      int32_t a = strtointsafe(eyepart(ax, eye));
      transposecyl(s, c, a, form);
      out.push_back(e + "SPH" + form + "=" + twodp(s));
      out.push_back(e + "CYL" + form + "=" + twodp(c));
      out.push_back(e + "AXIS" + form + "=" + inttostrsafe(a));
    }
  }
  const std::string sup = valueof(jobdata, k::Sup.name);
  std::string route;
  for (int eye = 0; eye < 2; ++eye) {
    const std::string s = eyepart(sup, eye);
    route += eye == 0 ? "" : ";";
    // Chosen per eye: an empty supplier means in-house, "Stock" in any case means finished, and
    // any other text means ordered in.
    route += s.empty() ? lab.Inhousemess : asciiequalnocase(s, "Stock") ? lab.Finishedmess : lab.Orderedinmess;
  }
  out.push_back("ROUTE=" + route);
  const std::string pd = valueof(jobdata, k::pd.name), near = valueof(jobdata, k::Nearpd.name);
  for (int eye = 0; eye < 2; ++eye) {
    const std::string p = eyepart(pd, eye), n = eyepart(near, eye);
    // An eye lacking either distance gets no INSET line, since a missing one would count as 0 and
    // give a false difference.
    if (p.empty() || n.empty()) continue;
    // Both distances pass through makemonopd first, so like is subtracted from like. A difference
    // of 250 prints as 2.50; zero, negative or above 1000 leaves the line out.
    const int32_t inset = makemonopd(strtohundredths(p)) - makemonopd(strtohundredths(n));
    if (inset > 0 && inset <= 1000) out.push_back(std::string(eye == 0 ? "R" : "L") + "INSET=" + twodp(inset));
  }
  const std::string tray = valueof(jobdata, k::tray.name);
  if (!tray.empty()) {
    out.push_back("TRAY+=" + tray + "+");
    out.push_back("TRAY-=" + tray + "-");
  }
  const std::string jobnum = orderrec.getjobnum();
  // Job number "123456" gives "3456"; a shorter one such as "27" is padded to "0027".
  out.push_back("ORD4=" + (jobnum.size() >= 4 ? jobnum.substr(jobnum.size() - 4) : padzeros(jobnum, 4)));
  // The EDI text only stands in for a missing comment: a Comment line in the job data, even an
  // empty one, keeps it out.
  if (!hasline(jobdata, k::Comment.name)) {
    StringList entries;
    splitdelimited(jobsrec.CommentData, entries, '|');
    for (const std::string& entry : entries) {
      const int at = posignorecase("Entered EDI:", entry);
      if (at > 0) {
        // The position counts from 1 and the marker is 12 characters long, so "Entered EDI:Rush"
        // has position 1 and yields "Rush". Only the first entry with the marker is used.
        out.push_back("COMMENT=" + entry.substr(at - 1 + 12));
        break;
      }
    }
  }
  const std::string cmp = valueof(jobdata, k::CMP.name);
  if (!cmp.empty()) {
    addcompresults("CMP_", cmp, out);
    const std::string trial = valueof(jobdata, k::TrialData.name);
    // Trial results are written only for a job that also has CMP data, and only with the firm
    // switch on. Their "VIS_" prefix keeps them apart from the compensated ones.
    if (zyspecifics.Quellbrand && !trial.empty()) addcompresults("VIS_", trial, out);
  }
}

}  // namespace brevanth
