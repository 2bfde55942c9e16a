/*
 * Copies saved print settings between records, reads the current ones from the process's printer,
 * and lists a queue's papers with over-long names cut short.
 */
#include "exchange/printing/printersettings.h"

namespace brevanth {

namespace {

constexpr size_t kPaperNameLength = 64;

}  // namespace

void Saveprinterdefn::copyself(const Saveprinterdefn& from) {
  font = from.font;
  copies = from.copies;
  papername = from.papername;
}

void Saveprinterdefn::ReadPrinterSettings() {
  TPrinter& p = Printer();
  copies = p.Copies();
  font = p.Canvas().Font;
  orientation = p.Orientation();
  selectedprintername = p.PrinterName();
}

void getprinterpapers(std::vector<TPaper>& list, int printerindex) {
  TPrinter& p = Printer();
  // The index stays selected after the return, so a caller that needs the former queue must select
  // it again.
  p.SetPrinterIndex(printerindex);
  std::vector<TPaper> papers = p.Papers();
  if (papers.empty()) return;
  for (TPaper& paper : papers)
    if (paper.name.size() > kPaperNameLength) paper.name.resize(kPaperNameLength);
  list = std::move(papers);
}

}  // namespace brevanth
