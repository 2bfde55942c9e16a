/*
 * Prints a purchase-order file page by page. printpojob reads the output words and the layout,
 * gathers lines up to each page marker and passes them to printpopage, which reads the layout's
 * page line, picks an image or the printer canvas and draws the elements with values from
 * fillpopreview. The caller's printeropened ties calls together: while it is true and the printer
 * is printing, pages join the running job, which endpoprintdoc must close after the last file. A
 * PDF is finished within its own printpojob call.
 */
#include "exchange/printing/poprint.h"

#include <filesystem>
#include <memory>

#include "exchange/printing/layoutdefn.h"
#include "exchange/printing/layoutfiles.h"
#include "exchange/printing/listvalues.h"
#include "exchange/printing/pageoutput.h"
#include "exchange/printing/printoptions.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "platform/asciicase.h"
#include "platform/printer.h"

namespace brevanth {

namespace {

struct tpojob {
  tlayoutfile defs;
  std::string printfilename;
  tprintoptions options;  // what the output words ask for
  tpageoutput output;
  StringList names;  // the field catalogue of the last page
};

}  // namespace

bool fillpopreview(tlayoutdefn& e, const StringList& page, std::string& items) {
  if (!e.iscalcfield()) return false;
  // For a whole tag such as "<PONUM>", 7 characters long, substr(1, 5) gives PONUM.
  const std::string& f = e.lyfield;
  // An embedded tag ("Order <PONUM>") is named by the text between its brackets.
  const std::string name = e.calcfield() ? f.substr(1, f.size() - 2)
                                         : f.substr(e.partcalcstart, e.partcalcend - e.partcalcstart - 1);
  e.lypreview = valueof(page, name);
  // Only the first six characters are taken as the date; a shorter or empty value passes substr(0,
  // 6) without throwing.
  if (asciiequalnocase(f, "<DATE>")) e.lypreview = formatlocaldateyy(valueof(page, "DATE").substr(0, 6), true);
  else if (asciiequalnocase(f, "<PRINTEDDATE>") || asciiequalnocase(f, "<DELIVERED>"))
    e.lypreview = formatlocaldateyy(e.lypreview, true);
  else if (e.calcfield() && f.size() > 5 && asciiequalnocase(f.substr(0, 5), "<LINE")) {
    items = e.lypreview;
    return true;
  }
  return false;
}

namespace {

// The first page: the printer the layout names, paper, copies, the job.
void openpoprinter(tpojob& job, tlayoutdefn& e, bool& printeropened, StringList& log) {
  TPrinter& p = Printer();
  const tlayoutbasicdefn& d = e.layoutdefaults;
  log.push_back("B1 " + booltotruefalse(printeropened));
  for (const std::string& name : p.Printers()) log.push_back("Printer=" + name);
  log.push_back("Printerindex=" + std::to_string(p.PrinterIndex()));
  if (!d.printer.empty()) {
    for (const std::string& name : p.Printers()) log.push_back("Printer=" + name);
    // When nothing matches, the loop does not run and the queue selected before stays.
    for (const auto& match : matchingprinters(d.printer)) p.SetPrinterIndex(match.first);
    log.push_back("Request=" + d.printer);
    log.push_back("Selected=" + p.PrinterName());
  }
  log.push_back("Start");
  if (!d.papername.empty()) {
    // A paper that cannot be set is logged and the job still starts, unlike a bad copies text,
    // which stops it.
    try {
      e.setprintersettings(d.papername);
    } catch (const std::exception& x) {
      log.push_back(std::string("Set printer setting exception ") + x.what());
    }
  }
  // Checked ahead of BeginDoc, so a bad copies text throws before this page has begun a job.
  if (!isnumericstr(trimstr(d.copies))) throw EPrinter("'" + d.copies + "' is not a valid number of copies");
  p.SetCopies(strtointsafe(d.copies));
  p.Title = std::filesystem::path(job.printfilename).filename().string();
  p.BeginDoc();
  log.push_back("Started");
  log.push_back(p.Title);
  printeropened = p.Printing();
}

void printpopage(tpojob& job, const StringList& page, bool& printeropened, StringList& log) {
  TPrinter& p = Printer();
  tlayoutdefn e;
  tlayoutbasicdefn& d = e.layoutdefaults;
  if (job.defs.createmode) {
    job.names.clear();
    for (const std::string& line : page) job.names.push_back(getnamepart(line));
  }
  const bool pdf = job.options.askspdf() || printposettings().forcepdf;
  if (pdf) {
    e.setforpdflargerpage();
  } else {
    d.width = p.PageWidth();
    d.height = p.PageHeight();
  }
  if (job.defs.linestep != 0) d.pricedrop = job.defs.linestep;
  double scale = 0;
  bool portrait = false;
  if (!job.defs.lines.empty()) {
    log.push_back("A1");
    portrait = readpageline(job.defs.lines[0], 8, d, scale);
    log.push_back("A2");
  }
  // The printer's orientation is set here, ahead of BeginDoc in openpoprinter, and not again once
  // the job is open.
  if (!printeropened && !job.output.started()) {
    log.push_back(portrait ? "A3" : "A4");
    if (pdf) e.pdfsettings.pdforientation = portrait ? 0 : 1;
    else p.SetOrientation(portrait ? TPrinterOrientation::poPortrait : TPrinterOrientation::poLandscape);
  }
  // PDF wins when both are asked for: with the words "pdf jpeg", jpeg is false.
  const bool jpeg = !pdf && (asciiequalnocase(d.printer, "JPEG") || job.options.asksjpeg());
  setpageshapescale(d, scale, portrait, pdf || jpeg ? d.width : p.PageWidth(), p.PageHeight());
  log.push_back("A5");
  log.push_back("A6 " + d.printer);
  std::unique_ptr<TBitmapImage> image;
  // Image output is tested first, so an image page neither begins a printer job nor adds a page to
  // an open one.
  if (pdf || jpeg) image = job.output.newimage(pdf, d);
  else if (printeropened && p.Printing()) p.NewPage();
  else openpoprinter(job, e, printeropened, log);
  // The first page took the queue's paper above; the job has the layout's.
  if (!image && p.Printing()) measureprinterpage(d, scale, portrait);
  const auto fill = [&page](tlayoutdefn& el, std::string& items) { return fillpopreview(el, page, items); };
  // Stays null when there is no image and the printer job is not running; the page is then not
  // drawn.
  TCanvas* canvas = image ? &image->Canvas() : printeropened && p.Printing() ? &p.Canvas() : nullptr;
  if (canvas) drawlayoutelements(job.defs.lines, e, *canvas, d.pricedrop, fill);
  if (image) {
    job.output.savejpeg(*image, job.printfilename, log);
    if (pdf) job.output.addpdfpage(*image, log);
  }
  e.restoreprintersettings();
  log.push_back("done");
}

}  // namespace

tprintposettings& printposettings() {
  // One object for the whole process, so forcepdf, once set, holds for later files until it is
  // cleared.
  static tprintposettings settings;
  return settings;
}

void printpojob(const std::string& printfilename, bool& printeropened, StringList& loglist,
                std::string_view options) {
  // New for each file, so JPEG numbers and the PDF start afresh, while printeropened belongs to
  // the caller and lasts across files.
  tpojob job;
  job.printfilename = printfilename;
  job.options = readprintoptions(tprintrun::purchase, options);
  loglist.push_back("Start POprint");
  StringList defnlog;
  loadpoprintdefinitions(options, job.defs, defnlog);
  defnlog.push_back("Defn loaded");
  loglist.insert(loglist.end(), defnlog.begin(), defnlog.end());
  StringList lines;
  loadlistfromfile(lines, printfilename);
  loglist.push_back("Filename=" + printfilename);
  StringList page;
  for (const std::string& line : lines) {
    if (line != "<NEWPAGE>") {
      page.push_back(line);
      continue;
    }
    printpopage(job, page, printeropened, loglist);
    page.clear();
  }
  // Lines after the last marker form a page of their own, and a file ending in the marker gets no
  // extra blank one: A, marker, B gives two pages; A, marker gives one.
  if (!page.empty()) printpopage(job, page, printeropened, loglist);
  if (job.defs.createmode) writefieldcatalogue(job.names, false, getlocalfolder() + "purchase.layoutfields");
  const std::string pdf = job.output.savepdf(replaceextension(printfilename, ".pdf"), loglist);
  // The path is empty when no PDF page was made or the save failed; the former name is then kept.
  if (!pdf.empty()) printposettings().pdffilename = pdf;
}

void endpoprintdoc(bool printeropened) {
  TPrinter& p = Printer();
  // Both tests must hold, so a call after a job that never started does nothing.
  if (printeropened && p.Printing()) p.EndDoc();
}

}  // namespace brevanth
