/*
 * Prints the order a session holds by way of its layout lines. printorder turns the job data into
 * name=value lines, has expandjobdatalist split the per-eye ones, then decodes each layout line
 * after the first into one reused element, gives calculated fields their value and draws it. The
 * caller's printeropened flag carries the printer job from one order to the next until closeprint
 * ends it.
 */
#include "exchange/printing/sessionprint.h"

#include <exception>
#include <stdexcept>

#include "exchange/jobdata/jobdatalist.h"
#include "exchange/jobdata/jobdatareader.h"
#include "exchange/printing/layoutdefn.h"
#include "exchange/printing/layoutfiles.h"
#include "exchange/printing/pageoutput.h"
#include "foundation/conversions.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/printer.h"

namespace brevanth {

namespace {

// A prefix test that ignores case, so "lenstype" counts as per-eye through "Lens".
bool pereye(std::string_view name) {
  static constexpr std::string_view kPrefixes[] = {
      "Lens", "Coat", "Tint",   "UV",     "Dia",   "Opt",     "Sph",  "Cyl",  "Axis", "Add",  "Hprism",
      "Vprism", "PD", "DBP",    "Nearpd", "Height", "OCHt",   "Htdir", "OChtdir", "Cent", "Edge", "Base"};
  for (std::string_view prefix : kPrefixes)
    if (name.size() >= prefix.size() && asciiequalnocase(name.substr(0, prefix.size()), prefix)) return true;
  return false;
}

// Starts the job on the printer the layout names (name or description, the
// last match wins), each step in the session log.
void beginjob(tQVRDatadefn& session, TPrinter& p, const std::string& printer) {
  if (!printer.empty()) {
    for (const std::string& name : p.Printers()) session.addsessionlog("Printer=" + name);
    for (const auto& match : matchingprinters(printer)) p.SetPrinterIndex(match.first);
    session.addsessionlog("Request=" + printer);
    session.addsessionlog("Selected=" + p.PrinterName());
  }
  // Set before BeginDoc and not again for later pages, so a job of several orders bears the first
  // one's customer number and reference.
  p.Title = trimstr(session.inp.cusno) + "_" + trimstr(session.inp.jobreference);
  p.BeginDoc();
}

}  // namespace

void expandjobdatalist(const StringList& list, StringList& expanded) {
  // Emptied before the list is read, so the two arguments must not be the same object.
  expanded.clear();
  for (const std::string& line : list) {
    const size_t eq = line.find('=');
    const std::string name = line.substr(0, eq);
    if (eq == std::string::npos || !pereye(name)) {
      expanded.push_back(line);
      continue;
    }
    // A part holding ";" comes quoted (jobdatapart); the split unquotes it.
    StringList parts;
    splitdelimited(std::string_view(line).substr(eq + 1), parts, ';');
    const std::string right = parts.empty() ? std::string() : parts[0];
    std::string left = parts.size() > 1 ? parts[1] : std::string();
    // "Sph=-1.25;-1.50" gives RSph=-1.25 and LSph=-1.50, "Add=2.00;~" gives 2.00 to both eyes, and
    // "Axis=90" leaves LAxis empty.
    if (left == "~") left = right;
    expanded.push_back("R" + name + "=" + right);
    expanded.push_back("L" + name + "=" + left);
  }
}

void printorder(tQVRDatadefn& session, bool& printeropened, bool createmode) {
  try {
    TPrinter& p = Printer();
    tlayoutdefn e;
    tlayoutbasicdefn& d = e.layoutdefaults;
    const StringList& lines = session.layoutdefnlist;
    bool portrait = true;
    double scale = 0;
    if (!lines.empty()) {
      portrait = readpageline(lines[0], 5, d, scale);
      if (!printeropened)
        p.SetOrientation(portrait ? TPrinterOrientation::poPortrait : TPrinterOrientation::poLandscape);
    }
    // A flag still set while no job is running also leads to a new job.
    if (printeropened && p.Printing()) {
      p.NewPage();
    } else {
      beginjob(session, p, d.printer);
      // Reached only when beginjob did not throw; after a failed start the next order tries again.
      printeropened = true;
    }
    // The drawing area is the page as the job prints it: the queue the
    // layout names and the orientation are the job's once it has begun.
    measureprinterpage(d, scale, portrait);
    StringList data, expanded;
    makejobdatalist(session, data, false);
    for (std::string& line : data) line = jobdatalineasread(line);
    expandjobdatalist(data, expanded);
    if (createmode) {
      StringList names;
      for (const std::string& line : expanded) names.push_back(getnamepart(line));
      const std::string catalogue = session.filesfolder() + "printorder.layoutfields";
      // The throw ends in the catch below: the page has begun by then, but no element is drawn on
      // it.
      if (!writefieldcatalogue(names, true, catalogue)) throw std::runtime_error("writing " + catalogue);
    }
    // Index 0 is the page line, read above by readpageline.
    for (size_t i = 1; i < lines.size(); ++i) {
      e.layoutdecode(elementtext(lines[i]));
      if (e.calcfield()) {
        std::string value;
        // Takes off the first and last character: "<RSph>" has six, so substr(1, 4) looks up
        // "RSph".
        if (findnamevalue(expanded, e.lyfield.substr(1, e.lyfield.size() - 2), value)) e.lypreview = value;
        else e.lypreview = e.lyfield;
      }
      e.draw(p.Canvas());
    }
  } catch (const std::exception& x) {
    session.addsessionlog(std::string("Error ") + x.what() + " printing order");
  }
}

void closeprint(tQVRDatadefn& session) {
  try {
    // Without a running job this does nothing. The caller's flag stays as it was, which printorder
    // allows for by testing Printing() as well.
    if (Printer().Printing()) Printer().EndDoc();
  } catch (const std::exception& x) {
    session.addsessionlog(std::string("Error ") + x.what() + " printing order");
  }
}

}  // namespace brevanth
