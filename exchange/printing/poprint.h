// Purchase-order printing: a paged print file drawn through a purchase-order
// layout on a printer, into JPEG files or into one PDF document, as order
// printing does, with these differences: the layout's tags take the page
// value of their name as it stands (no per-eye items, number formats or
// messages), "<DATE>", "<PRINTEDDATE>" and "<DELIVERED>" show dates and
// "<LINE...>" tags are multi-line values one "<LINEDROP>" step apart; no
// printer dialog, no copies override, nothing restored but the document.
//
// Errors while setting copies or starting the printer job throw EPrinter to
// the caller, who ends the document with endpoprintdoc all the same.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

struct tprintposettings {
  bool forcepdf = false;
  std::string pdffilename;  // the last PDF written
  void clear() { *this = tprintposettings{}; }
};

tprintposettings& printposettings();

// `options` names the layout (a bare path or the "defn=" form) and may add
// output words (printoptions.h): PDF with "pdf" in them or forcepdf, JPEG
// with "jpeg" or a layout printer "JPEG"; the PDF is the print file's name
// with ".pdf".
void printpojob(const std::string& printfilename, bool& printeropened, StringList& loglist,
                std::string_view options);
void endpoprintdoc(bool printeropened);

class tlayoutdefn;
// Sets a tag element's preview from the page's name=value lines; true for
// a "<LINE...>" tag, whose "|"-separated items are then in `items`.
bool fillpopreview(tlayoutdefn& e, const StringList& page, std::string& items);

}  // namespace brevanth
