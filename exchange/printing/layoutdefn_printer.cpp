// The printer side of a layout: saving, choosing and putting back the
// process's printer state around a print run.
#include "exchange/printing/layoutdefn.h"

#include <exception>

#include "exchange/printing/printersettings.h"
#include "foundation/dialogs.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// The number the list pairs with a paper name (ignoring case); 0 when none.
int numberofpaper(const std::vector<TPaper>& list, std::string_view name) {
  for (const TPaper& p : list)
    if (asciiequalnocase(p.name, name)) return p.number;
  return 0;
}

}  // namespace

tlayoutdefn::tlayoutdefn() { saveprintersettings(); }

tlayoutdefn::~tlayoutdefn() {
  jpegdata.Jpeg.reset();
  if (keepprinter_) restoreprintersettings();
}

std::string tlayoutdefn::getprintersettings() {
  TPrinter& p = Printer();
  if (p.Printing()) return {};
  try {
    if (p.PrinterIndex() < 0) return {};
    getprinterpapers(papersizes, p.PrinterIndex());
    const int number = p.PaperNumber();
    for (const TPaper& paper : papersizes)
      if (paper.number == number) return paper.name;
  } catch (const std::exception&) {
    // A printer that cannot tell its paper gives no name, as one whose
    // paper is not in its list: the settings saved then leave the paper as
    // it is when they are restored.
  }
  return {};
}

void tlayoutdefn::setprintersettings(std::string_view Papersizestr) {
  TPrinter& p = Printer();
  if (p.Printing()) return;
  try {
    if (p.PrinterIndex() < 0) throw EPrinter("there is no printer");
    int number = 0;
    try {
      getprinterpapers(papersizes, p.PrinterIndex());
      number = numberofpaper(papersizes, Papersizestr);
    } catch (const std::exception& e) {
      showwarningbox(std::string("Error on getting Printer Paper sizes:") + e.what(), "");
    }
    if (asciiequalnocase(Papersizestr, "A5")) number = 11;
    else if (asciiequalnocase(Papersizestr, "A4")) number = 9;
    // A paper the printer does not list leaves its paper as it is.
    if (number == 0) {
      errorloglist.push_back("Printer " + p.PrinterName() + " has no paper " + std::string(Papersizestr) +
                             "; its paper is kept");
      return;
    }
    p.SetPaperNumber(number);
  } catch (const std::exception& e) {
    showwarningbox(std::string("Error on setting printer settings ") + e.what(), "");
  }
}

void tlayoutdefn::saveprintersettings() {
  printersettingssaved = true;
  try {
    TPrinter& p = Printer();
    Saveprinter.copies = p.Copies() < 1 ? 1 : p.Copies();
    Saveprinter.font = p.Canvas().Font;
    Saveprinter.orientation = p.Orientation();
    Saveprinter.selectedprintername = p.PrinterName();
    Saveprinter.papername = getprintersettings();
  } catch (const std::exception&) {
    printersettingssaved = false;
  }
}

void tlayoutdefn::restoreprintersettings() {
  TPrinter& p = Printer();
  if (p.Printing()) return;
  try {
    try {
      p.SetCopies(Saveprinter.copies);
    } catch (const EPrinter&) {
      // A count of copies the printer will not take back leaves the one it
      // has; the font, orientation and paper are restored all the same.
    }
    p.Canvas().Font = Saveprinter.font;
    p.SetOrientation(Saveprinter.orientation);
    if (!Saveprinter.papername.empty()) setprintersettings(Saveprinter.papername);
  } catch (const std::exception&) {
    printersettingssaved = false;
  }
}

bool tlayoutdefn::selectprinter() {
  TPrinter& p = Printer();
  const std::vector<std::string>& names = p.Printers();
  if (names.empty()) return false;
  UIDialog dialog;
  dialog.DlgType = TMsgDlgType::mtConfirmation;
  dialog.Title = "Print";
  dialog.Message = "Printer";
  dialog.Buttons = {UIButton{"OKBtn", "OK", mrOk, 0, true}, UIButton{"CancelBtn", "Cancel", mrCancel, 0, false}};
  dialog.Input = TDialogInput::Combo;
  dialog.Choices = names;
  dialog.Value = p.PrinterName();
  const UIAnswer answer = CurrentUI().ShowModal(dialog, CurrentUI().MainForm() ? *CurrentUI().MainForm() : TForm{});
  if (answer.Button != "OKBtn") return false;
  for (size_t i = 0; i < names.size(); ++i)
    if (asciiequalnocase(names[i], answer.Value)) {
      p.SetPrinterIndex(static_cast<int>(i));
      return true;
    }
  return false;
}

}  // namespace brevanth
