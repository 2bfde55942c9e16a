// The printer state a print run saves and puts back, and the paper list of
// a printer by its common names and numbers.
//
// The state is this program's own (copies, canvas font, orientation, paper
// and the selected queue of the process's TPrinter); CUPS settings are never
// changed. The state methods themselves are tlayoutdefn's
// (layoutdefn_printer.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/printer.h"

namespace brevanth {

struct Saveprinterdefn {
  TFont font;
  int copies = 0;
  std::string papername;
  TPrinterOrientation orientation = TPrinterOrientation::poPortrait;
  std::string selectedprintername;
  bool ReqAskforPrinter = false;

  // Copies font, copies and paper name only.
  void copyself(const Saveprinterdefn& from);
  // Copies, font, orientation and the selected queue's name from the
  // printer; errors leave what was read so far.
  void ReadPrinterSettings();
};

// Selects the printer of that index and fills `list` with its papers in
// the printer's order; a printer without papers leaves the list as it was.
// Throws EPrinter when the printer cannot be asked.
void getprinterpapers(std::vector<TPaper>& list, int printerindex);

}  // namespace brevanth
