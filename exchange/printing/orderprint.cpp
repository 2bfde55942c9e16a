/*
 * Prints order files through a layout, to the printer, to PDF or to JPEG. printorderjob loads the
 * layout once, splits the file into pages at its "<NEWPAGE>" lines and gives each to printpage,
 * which sets up the page, picks an output and draws the elements with their values filled in. The
 * caller's printeropened flag stays true between calls, so several files can share one printer job
 * until end_printOrder closes it. startorderprinting resets the shared settings and belongs before
 * the first file. Printer failures caught on the way are written to the log list, and the run goes
 * on.
 */
#include "exchange/printing/orderprint.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "exchange/printing/layoutdefn.h"
#include "exchange/printing/layoutfiles.h"
#include "exchange/printing/orderpreview.h"
#include "exchange/printing/pageoutput.h"
#include "exchange/printing/printoptions.h"
#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "platform/asciicase.h"
#include "platform/printer.h"

namespace brevanth {

namespace {

// Lives for one call of printorderjob and is shared by its pages. The output has to outlast the
// single page because PDF pages are collected there and saved at the end.
struct tjob {
  tlayoutfile defs;
  std::string printfilename;
  tprintoptions options;  // what the output words ask for
  int copies = -1;  // the override; -1 none
  tpageoutput output;
  StringList names;  // of the last page, for the field catalogue
};

void logstate(StringList& log, const std::string& step, const tlayoutdefn& e) {
  TPrinter& p = Printer();
  const tlayoutbasicdefn& d = e.layoutdefaults;
  log.push_back(step + " Current printer =" + std::to_string(p.PrinterIndex()) + " " + p.PrinterName());
  // After a page only the current printer is of interest; the page measures were logged at the
  // earlier steps.
  if (step == "(C)") return;
  log.push_back(step + " Papername = " + d.papername);
  log.push_back(step + " Page Width = " + std::to_string(d.width) + " Page Height = " + std::to_string(d.height));
  log.push_back(step + " Shape scale = " + floattostr2dp(d.shapeskale));
  log.push_back(step + " Printer correction = " + floattostr2dp(d.printercorr));
  log.push_back(step + " Printer orientation Landscape = " +
                booltotruefalse(p.Orientation() == TPrinterOrientation::poLandscape));
}

void logsaved(StringList& log, const std::string& step, const tlayoutdefn& e) {
  TPrinter& p = Printer();
  log.push_back(step + " Saved printer = " + e.Saveprinter.selectedprintername);
  log.push_back(step + " Printer data = " + std::to_string(p.PrinterIndex()) + " " +
                booltotruefalse(p.Printing()) + " " + p.Title);
}

// The page line's shape scale and orientation.
struct tpageline {
  double scale = 0;
  bool portrait = false;
};

// The first page of a run: the printer the layout names, its paper, the
// printer asked for, copies, then the printer job, whose page is the one
// laid out.
void openprinter(tjob& job, tlayoutdefn& e, const tpageline& line, bool& printeropened, StringList& log,
                 saveorderprintdefn& settings) {
  TPrinter& p = Printer();
  tlayoutbasicdefn& d = e.layoutdefaults;
  if (!d.printer.empty()) {
    // When several printers match, each is selected in turn and the last one stays.
    for (const auto& [index, name] : matchingprinters(d.printer)) {
      p.SetPrinterIndex(index);
      log.push_back("(F1) Found printer " + d.printer + " set to " + name + " index =" + std::to_string(index));
    }
  }
  // A paper the printer refuses is logged and the page goes on with the settings it has.
  if (!d.papername.empty()) {
    try {
      e.setprintersettings(d.papername);
    } catch (const std::exception& x) {
      log.push_back(std::string("Set printer setting exception ") + x.what());
    }
  }
  // The user is asked once. Later pages reuse the remembered name as long as that printer is still
  // in the list, and the question comes back only when it is gone.
  if (d.askforprinter || settings.ReqAskforPrinter) {
    const std::string remembered = settings.savedsettings.selectedprintername;
    const std::vector<std::string>& names = p.Printers();
    int found = -1;
    if (settings.printerasked && !remembered.empty())
      for (size_t i = 0; i < names.size(); ++i)
        if (asciiequalnocase(names[i], remembered)) found = static_cast<int>(i);
    if (found >= 0) {
      p.SetPrinterIndex(found);
      log.push_back("(F2) Found printer " + remembered + " set to " + names[found] + " index =" +
                    std::to_string(found));
    } else {
      e.selectprinter();
      settings.printerasked = true;
      settings.savedsettings.selectedprintername = p.PrinterName();
    }
  } else if (settings.savedsettings.selectedprintername.empty()) {
    // Without a question, the first printer used is noted as the remembered one.
    settings.savedsettings.selectedprintername = p.PrinterName();
    log.push_back("(F4) saved printer set to " + p.PrinterName());
  }
  try {
    // A forced number of copies comes before the layout's own. A layout value that is no number is
    // thrown as a printer error so that it ends in the same log line as a refusal by the printer.
    if (job.copies > 0) p.SetCopies(job.copies);
    else if (isnumericstr(trimstr(d.copies))) p.SetCopies(strtointsafe(d.copies));
    else throw EPrinter("'" + d.copies + "' is not a valid integer value");
  } catch (const EPrinter& x) {
    log.push_back(std::string("Set copies ") + x.what());
  }
  // Just the file name without its folder, as the title of the print job.
  p.Title = std::filesystem::path(job.printfilename).filename().string();
  try {
    p.BeginDoc();
    log.push_back("(B)Printer begin");
    // Measured again once the job is open, because the printer or paper chosen above can have
    // another page size than the one setuppage worked with.
    measureprinterpage(d, line.scale, line.portrait);
  } catch (const EPrinter& x) {
    log.push_back(std::string("(B) Printer begin failed: ") + x.what());
  }
  // Taken from the printer itself, so a failed start leaves the flag false and printpage draws
  // nothing.
  printeropened = p.Printing();
  log.push_back("(B) Printer Specified = " + d.printer + " opened= " + booltotruefalse(printeropened));
  logstate(log, "(B)", e);
  logsaved(log, "(B)", e);
}

// The page line, the orientation of a job's first page and the shape scale.
tpageline setuppage(tjob& job, tlayoutdefn& e, bool printeropened, bool pdf, bool& jpeg, StringList& log) {
  TPrinter& p = Printer();
  tlayoutbasicdefn& d = e.layoutdefaults;
  tpageline line;
  // An empty definition file leaves the defaults alone and counts as landscape with a scale of 0.
  if (!job.defs.lines.empty()) line.portrait = readpageline(job.defs.lines[0], 9, d, line.scale);
  const bool portrait = line.portrait;
  // Done after the page line is read, which would otherwise put the layout's number back.
  if (job.copies > 0) d.copies = std::to_string(job.copies);
  // PDF wins over JPEG when both are asked for. A page line may also ask for JPEG by giving that
  // word as its printer.
  jpeg = !pdf && (asciiequalnocase(d.printer, "JPEG") || job.options.asksjpeg());
  d.thislayoutname = getfilenamenoext(job.defs.path);
  e.readlocal(d.thislayoutname);
  log.push_back("(A) Printer = " + d.printer);
  logstate(log, "(A)", e);
  logsaved(log, "(A)", e);
  // The orientation is set for the first page only; once the printer job or the collected output
  // has begun, later pages keep it.
  if (!printeropened && !job.output.started()) {
    if (pdf) {
      e.pdfsettings.pdforientation = portrait ? 0 : 1;
    } else {
      try {
        p.SetOrientation(portrait ? TPrinterOrientation::poPortrait : TPrinterOrientation::poLandscape);
      } catch (const EPrinter& x) {
        log.push_back(std::string(portrait ? "Set Portrait:" : "Set Land:") + x.what());
      }
    }
  }
  // Images are scaled by their own width, printed pages by the width of the printer's page.
  setpageshapescale(d, line.scale, portrait, pdf || jpeg ? d.width : p.PageWidth(), p.PageHeight());
  return line;
}

void printpage(tjob& job, torderpage& page, bool& printeropened, StringList& log, saveorderprintdefn& settings) {
  TPrinter& p = Printer();
  // A new element for each page, so that nothing set by one page's layout values or errors reaches
  // the next.
  tlayoutdefn e;
  settings.savedsettings.copyself(e.Saveprinter);
  const bool pdf = job.options.askspdf() || settings.ReqPDF;
  // The request to leave out images holds for a single page and is used up here.
  if (settings.ignoreimage) {
    e.discardimage = true;
    settings.ignoreimage = false;
  }
  tlayoutbasicdefn& d = e.layoutdefaults;
  if (pdf) {
    e.setforpdflargerpage();
  } else {
    // Returning here leaves the page unprinted, but the busy job of the other user of the printer
    // is not disturbed.
    if (p.Printing() && !printeropened) return;  // another job has the printer
    d.width = p.PageWidth();
    d.height = p.PageHeight();
  }
  // The step found in the layout replaces the default distance between the lines of multi-line
  // values; 0 means the layout has none.
  if (job.defs.linestep != 0) d.pricedrop = job.defs.linestep;
  bool jpeg = false;
  const tpageline line = setuppage(job, e, printeropened, pdf, jpeg, log);
  std::unique_ptr<TBitmapImage> image;
  // There are three ways to get a page: a new image, a further page of the open printer job, or
  // opening the job for the first one.
  if (pdf || jpeg) {
    image = job.output.newimage(pdf, d);
  } else if (printeropened && p.Printing()) {
    p.NewPage();
  } else {
    openprinter(job, e, line, printeropened, log, settings);
  }
  // Decided before the elements are drawn, because the delivery and credit tags show or hide their
  // messages by it. A TotalNett of -12.50 makes the page a credit.
  page.credit = strtofloatsafe(page.value("TotalNett")) < 0;
  page.calcfields = &job.defs.calcfields;
  // Called for the elements as they are drawn. True tells the drawing that items holds a
  // multi-line value; false means the element's preview is all there is.
  const auto fill = [&page](tlayoutdefn& el, std::string& items) {
    std::string name;
    if (!fillorderpreview(el, page, name)) return false;
    items = page.value(name);
    return true;
  };
  // No canvas is left when the printer could not be opened. The drawing is then skipped, but the
  // log and the field names are still kept.
  TCanvas* canvas = image ? &image->Canvas() : printeropened && p.Printing() ? &p.Canvas() : nullptr;
  if (canvas) drawlayoutelements(job.defs.lines, e, *canvas, d.pricedrop, fill);
  // Cleared for each page, so the catalogue ends up with the last page's names.
  job.names.clear();
  for (const std::string& line : page.lines) job.names.push_back(getnamepart(line));
  e.restoreprintersettings();
  if (!e.errorloglist.empty()) {
    log.push_back("Error loglist contents :");
    log.insert(log.end(), e.errorloglist.begin(), e.errorloglist.end());
  }
  logsaved(log, "(C)", e);
  logstate(log, "(C)", e);
  // A printed page is complete at this point; what follows stores images.
  if (!image) return;
  // A name set by the caller comes before the name of the print file.
  const std::string base = settings.PDFfilename.empty() ? job.printfilename : settings.PDFfilename;
  if (jpeg) {
    // When savejpeg returns a name, the shared settings get the matching ".pdf" name, which the
    // next page then uses as its base.
    if (!job.output.savejpeg(*image, base, log).empty()) settings.PDFfilename = replaceextension(base, ".pdf");
  } else {
    job.output.addpdfpage(*image, log);
  }
}

}  // namespace

saveorderprintdefn& orderprintsettings() {
  // One set of settings for the whole process, created at the first call and handed out by
  // reference, so changes last beyond a single job.
  static saveorderprintdefn settings;
  return settings;
}

void startorderprinting() {
  tlayoutdefn e;
  saveorderprintdefn& s = orderprintsettings();
  s.clear();
  s.savedsettings.copyself(e.Saveprinter);
}

void printorderjob(const std::string& printfilename, bool& printeropened, StringList& loglist,
                   saveorderprintdefn& settings, std::string_view options) {
  tjob job;
  job.printfilename = printfilename;
  job.options = readprintoptions(tprintrun::order, options);
  // A forced count of 0 means this file is not printed at all. The request is cleared before
  // returning so that it does not also stop the next file.
  if (settings.forcecopiesset) {
    job.copies = settings.forcecopies;
    if (job.copies == 0) {
      settings.forcecopiesset = false;
      return;
    }
  }
  loglist.push_back("Start orderprint");
  // Noted before a layout can select another printer; end_printOrder goes back to this index.
  settings.beforeprinterindex = Printer().PrinterIndex();
  StringList defnlog{"Starting printer index = " + std::to_string(settings.beforeprinterindex)};
  loadorderprintdefinitions(options, job.defs, defnlog);
  defnlog.push_back("Defn loaded");
  loglist.insert(loglist.end(), defnlog.begin(), defnlog.end());
  StringList lines;
  loadlistfromfile(lines, printfilename);
  loglist.push_back("Filename=" + printfilename);
  torderpage page;
  for (const std::string& line : lines) {
    // The marker must be the whole line in exactly this spelling. It ends the page before it, so
    // the last page needs none and is printed after the loop if it has lines.
    if (line != "<NEWPAGE>") {
      page.lines.push_back(line);
      continue;
    }
    printpage(job, page, printeropened, loglist, settings);
    if (settings.sleepbetweenpages > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(settings.sleepbetweenpages));
    // A fresh page also drops the split kit and the credit state, which belong to the old lines.
    page = torderpage{};
  }
  if (!page.lines.empty()) printpage(job, page, printeropened, loglist, settings);
  const std::string base = settings.PDFfilename.empty() ? printfilename : settings.PDFfilename;
  // The name is worked out again here because the pages may have changed PDFfilename in the
  // meantime.
  job.output.savepdf(replaceextension(base, ".pdf"), loglist);
  // The pause and the forced copies hold for one file and are reset for the next.
  settings.sleepbetweenpages = 0;
  settings.forcecopiesset = false;
  if (job.defs.createmode)
    writefieldcatalogue(job.names, false, getlocalfolder() + "printorder.layoutfields");
  settings.forcecopies = -1;
}

void end_printOrder(bool printeropened, saveorderprintdefn& settings, StringList& loglist) {
  TPrinter& p = Printer();
  if (printeropened) {
    try {
      // The printer is asked again, since the job may have ended since the flag was set, and
      // ending is only right for a job that is running.
      if (p.Printing()) p.EndDoc();
    } catch (const EPrinter& x) {
      loglist.push_back(std::string("(D) Printer end failed: ") + x.what());
    }
    loglist.push_back("(D end_printOrder called");
    loglist.push_back("(D) Printer end Current Printer index = " + std::to_string(p.PrinterIndex()) +
                      " Saved PrinterIndex =" + std::to_string(settings.beforeprinterindex));
  }
  // Also done when no job was opened, as a layout may have changed the printer before the start
  // failed. A negative index means there is no printer to go back to.
  if (p.PrinterIndex() != settings.beforeprinterindex && settings.beforeprinterindex >= 0) {
    try {
      p.SetPrinterIndex(settings.beforeprinterindex);
      loglist.push_back("(D) Printer index restored to " + std::to_string(settings.beforeprinterindex));
    } catch (const EPrinter& x) {
      loglist.push_back(std::string("(D) Printer index not restored: ") + x.what());
    }
  }
  tlayoutdefn e;
  e.Saveprinter.copyself(settings.savedsettings);
  // Reads the printer afresh at each call, so the two log lines show the state on either side of
  // the restore.
  const auto state = [&] {
    return std::to_string(p.PrinterIndex()) + " " + booltotruefalse(p.Printing()) + " " + p.PrinterName();
  };
  loglist.push_back("(D) Before Restoreprintersettings " + state());
  e.restoreprintersettings();
  loglist.push_back("(D) After Restoreprintersettings " + state());
}

}  // namespace brevanth
