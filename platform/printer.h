// TPrinter: the printers of this machine (CUPS queues) and one print job at
// a time, drawn page by page on 300 dpi page images.
//
// The printer list holds each queue's name and description; PrinterIndex
// selects one (the CUPS default queue at first). Copies, orientation and the
// paper are this object's own settings for the selected queue: changing
// them changes nothing in CUPS, and they go with the job as its options.
// Papers are listed by their common names ("A4", "Letter") with the number
// the platform gives each size (1 Letter, 9 A4, 11 A5 ...; sizes without one
// count from 256 up).
//
// BeginDoc opens the job on a blank first page; Canvas is the current
// page's; NewPage starts the next; EndDoc makes one PDF of the pages (each
// page the paper in the job's orientation) and hands it to CUPS with the
// copies, paper and orientation, Abort drops the job. Failures throw
// EPrinter with a message naming the queue; reading a property never does.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace brevanth {

class EPrinter : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TPrinterOrientation { poPortrait, poLandscape };

struct TPaper {
  std::string name;   // the common name, else the CUPS media name
  int number = 0;
  std::string media;  // the CUPS media name, sent with the job
  int widthmm100 = 0, lengthmm100 = 0;  // hundredths of a millimetre
};

class TPrinter {
 public:
  static constexpr int kPixelsPerInch = 300;

  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // Queue names and descriptions, in CUPS's order (read once; Refresh reads
  // them again, from the print server named then, and selects the default
  // queue).
  const std::vector<std::string>& Printers();
  const std::vector<std::string>& Descriptions();
  void Refresh();
  // -1 when there is no queue. Setting an index outside the list throws.
  int PrinterIndex();
  void SetPrinterIndex(int index);
  std::string PrinterName();

  int Copies() const { return copies_; }
  void SetCopies(int copies);  // at least 1; throws while printing
  TPrinterOrientation Orientation() const { return orientation_; }
  void SetOrientation(TPrinterOrientation o);  // throws while printing

  // The selected queue's papers; throws when CUPS cannot tell them.
  std::vector<TPaper> Papers();
  // The paper number of the job (the queue's default paper at first, A4
  // without a queue); setting one the queue does not list throws.
  int PaperNumber();
  void SetPaperNumber(int number);

  // The page in pixels at kPixelsPerInch, in the current orientation.
  int PageWidth();
  int PageHeight();

  bool Printing() const { return printing_; }
  std::string Title;
  // The current page's canvas while printing; otherwise a canvas for
  // measuring text in the printer's resolution. Its font carries over to
  // later pages and jobs.
  TCanvas& Canvas();
  void BeginDoc();
  void NewPage();
  // Submits the job; its CUPS job id.
  int EndDoc();
  void Abort();
  int PageNumber() const { return pagecount_; }

 private:
  struct Job;
  void loadqueues();
  void loadpapers();
  void finishpage();
  std::vector<std::string> names_, descriptions_;
  bool loaded_ = false;
  int index_ = -1;
  int copies_ = 1;
  TPrinterOrientation orientation_ = TPrinterOrientation::poPortrait;
  std::vector<TPaper> papers_;
  bool papersloaded_ = false;
  int paper_ = -1;  // index into papers_, -1 for A4
  bool printing_ = false;
  int pagecount_ = 0;
  TFont font_;
  std::unique_ptr<TBitmapImage> info_;
  std::unique_ptr<Job> job_;
};

// The process-wide printer.
TPrinter& Printer();

// The platform's number of a paper size by its common name ("A4" 9); 0 for
// names it has none for. Names compare ignoring case.
int papernumberofname(std::string_view name);

}  // namespace brevanth
