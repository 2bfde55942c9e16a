// Order printing: a paged print file (name=value lines, "<NEWPAGE>" between
// pages) drawn through an order layout on the selected printer, into JPEG
// files or into one PDF document.
//
// printorderjob prints one file; the first page of a run (printeropened
// false) selects the printer the layout names (a queue whose name or
// description holds the text), sets paper, copies and orientation and
// starts the printer job, later pages and files add pages to it, and
// end_printOrder ends the job and puts the printer back as the run found
// it. PDF output is asked for by "pdf" in the options' output words or
// ReqPDF; JPEG by "jpeg" in them or a layout printer "JPEG" (the words lie
// outside the definition file's path, printoptions.h). Printer problems are
// logged and never stop a job.
#pragma once

#include <string>
#include <string_view>

#include "exchange/printing/printersettings.h"
#include "foundation/delimited.h"

namespace brevanth {

struct saveorderprintdefn {
  Saveprinterdefn savedsettings;  // selectedprintername: the remembered printer
  bool printerasked = false;
  bool ReqPDF = false;
  bool ignoreimage = false;  // for the next page only
  std::string PDFfilename;   // names the output files when set
  int beforeprinterindex = 0;
  bool ReqAskforPrinter = false;
  int sleepbetweenpages = 0;  // milliseconds after each "<NEWPAGE>"; one job
  bool forcecopiesset = false;
  int forcecopies = 0;  // 0 with forcecopiesset prints nothing

  void clear() { *this = saveorderprintdefn{}; }
  void clearPDF() {
    PDFfilename.clear();
    ReqPDF = false;
  }
  void clearprinterasked() { printerasked = false; }
};

// The process-wide settings; startorderprinting fills its saved font,
// copies and paper from the printer at program start.
saveorderprintdefn& orderprintsettings();
void startorderprinting();

void printorderjob(const std::string& printfilename, bool& printeropened, StringList& loglist,
                   saveorderprintdefn& settings, std::string_view options);
void end_printOrder(bool printeropened, saveorderprintdefn& settings, StringList& loglist);

}  // namespace brevanth
