// What the print runs share: the queues a layout's printer text names, and
// a job's page images written as JPEG files or gathered into one PDF.
//
// JPEG pages are "<name>.jpeg", the later pages of a job "<name>_2.jpeg",
// "<name>_3.jpeg" and so on, so no page is lost. PDF pages are the paper of
// the image at 300 pixels per inch (a 2481 x 3507 image is an A4 page). The
// document is written when the job ends, through a temporary name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/printing/layoutdefn.h"
#include "foundation/delimited.h"

namespace brevanth {

class TPdfWriter;

// Index and name of every queue whose name or description holds the text
// (ignoring case), in list order: the last one is the one a run keeps.
std::vector<std::pair<int, std::string>> matchingprinters(std::string_view text);

// The printer's page as the drawing area, with the shape scale for it
// (the page line's `scale` and orientation). Read once the printer job has
// begun: the queue the layout names, the layout's paper and the orientation
// are the job's only then, and every page is laid out for the paper it
// prints on.
void measureprinterpage(tlayoutbasicdefn& d, double scale, bool portrait);

// The path with its extension replaced (or added).
std::string replaceextension(std::string_view path, std::string_view extension);

// Draws every element line after the page line: `fill` sets an element's
// preview and answers true for a multi-line value, given in `items`, whose
// items are drawn one below the other `step` percent of the page apart.
void drawlayoutelements(const StringList& lines, tlayoutdefn& e, TCanvas& c, double step,
                        const std::function<bool(tlayoutdefn&, std::string& items)>& fill);

class tpageoutput {
 public:
  tpageoutput();
  ~tpageoutput();

  bool started() const { return pages_ > 0; }
  // A page image: PDF pages take the drawing area of `d` and the font
  // "Arial"; JPEG pages the printer's page size (set into `d`) and a font
  // grown by the printer-to-screen resolution ratio.
  std::unique_ptr<TBitmapImage> newimage(bool pdf, tlayoutbasicdefn& d);
  // The path written, empty (and the reason logged) when it failed.
  std::string savejpeg(const TBitmapImage& image, const std::string& name, StringList& log);
  void addpdfpage(const TBitmapImage& image, StringList& log);
  // Writes the document when it has pages; the path written or empty.
  std::string savepdf(const std::string& path, StringList& log);

 private:
  int pages_ = 0;
  int jpegs_ = 0;
  std::unique_ptr<TPdfWriter> pdf_;
};

}  // namespace brevanth
