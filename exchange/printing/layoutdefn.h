// tlayoutdefn: one element of a print layout (a box, line, text, image or
// the pair of lens shapes, placed in percent of the page), its page
// defaults, and the drawing of it on a canvas.
//
// A layout definition file is a page line (orientation, fonts, shape scale,
// printer correction, printer, paper, barcode font, copies, ask-for-printer;
// ":"-separated) followed by one element line per element (sixteen
// ":"-separated fields; the delimited-text rule quotes a field holding ":").
// One object is decoded and drawn for every element of a page and is reused;
// creating it saves the printer's state and freeing it puts that state back
// unless a job is running (layoutdefn_printer.cpp). Drawing never throws: image
// and barcode problems go to `errorloglist` and the page goes on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/printing/printersettings.h"
#include "foundation/delimited.h"
#include "platform/canvas.h"

namespace brevanth {

// Offsets of the fitting crosses, 1/100 mm: per eye the distance PD
// (crossx), the near PD (crossinsx) and the cross height (crossy). The
// segment fields are carried along only.
struct shapedrawdata {
  int rcrossx = 0, rcrossy = 0, rsegwidth = 0, rdropy = 0, rcrossfarx = 0, rsegwid = 0, rcrossinsx = 0;
  int lcrossx = 0, lcrossy = 0, lsegwidth = 0, ldropy = 0, lcrossfarx = 0, lsegwid = 0, lcrossinsx = 0;
  void clear();
};

// The page defaults of a layout.
class tlayoutbasicdefn {
 public:
  std::string standardfont, fixedfont, barcodefont;
  std::string printer;
  std::string papername;
  std::string copies;
  bool askforprinter = false;
  TColor standardcolour = clBlack;
  int width = 0, height = 0;  // the drawing area in pixels
  double printercorr = 1.0;
  double localshapeskale = 0;
  double shapeskale = 0.05;  // pixels per mm once a page is set up
  int fontscale = 0;         // above 0: font sizes and shape pens times this
  shapedrawdata sd;
  int dbl = 0;               // 1/100 mm
  double pricedrop = 2.0;    // percent of the page height
  std::string thislayoutname;
};

struct tlayoutjpegdata {
  std::unique_ptr<TBitmapImage> Jpeg;
};

struct tlayoutpdfsettings {
  unsigned char pdforientation = 0;  // 0 portrait, 1 landscape
};

class tlayoutdefn {
 public:
  struct tnoprinterstate {};
  static constexpr tnoprinterstate kNoPrinterState{};

  // create: saves the printer's state.
  tlayoutdefn();
  // An element that only decodes lines: the printer is neither read nor
  // put back.
  explicit tlayoutdefn(tnoprinterstate) : keepprinter_(false) {}
  // done: restores it (nothing while a job runs).
  ~tlayoutdefn();
  tlayoutdefn(const tlayoutdefn&) = delete;
  tlayoutdefn& operator=(const tlayoutdefn&) = delete;

  char lttype = '2';
  std::string lyfield, lypreview;
  double lyx = 0, lyy = 0, lyendx = 0, lyendy = 0;
  std::string lyfont;
  int lysize = 0;
  bool lyrepeatingfield = false, lybold = false, lyitalic = false, lyunderline = false;
  bool lybarcode = false;
  bool lywordwrap = false;
  int lycolour = 0, lyjust = 0;
  bool lydrawn = false;
  tlayoutbasicdefn layoutdefaults;
  Saveprinterdefn Saveprinter;
  tlayoutjpegdata jpegdata;
  tlayoutpdfsettings pdfsettings;
  int partcalcstart = 0, partcalcend = 0;
  bool discovermode = false;
  TRect discoverrect;
  StringList discoverlist;
  int discoverx = 0, discovery = 0;
  std::string textdrawn;
  StringList textdrawnlist;
  bool csvmode = false;
  bool discardimage = false;
  std::vector<TPaper> papersizes;
  bool printersettingssaved = false;
  StringList errorloglist;

  // --- the element line ---
  void layoutdecode(std::string_view s);
  std::string layoutencode() const;
  std::string decodelytype() const;
  bool calcfield() const;
  bool partcalcfield();
  bool iscalcfield();
  void clear();
  void lycopy(const tlayoutdefn& copyfrom);
  // The shape scale of this workstation ("layouts.ini" in the local data
  // folder, key Localscale of the layout's section, else of "PrintOrder").
  void readlocal(std::string_view layoutname);
  void savelocal(std::string_view layoutname);

  // --- drawing (layoutrender.cpp) ---
  void draw(TCanvas& c);
  void setdiscoverrect(int ax, int ay, int bx, int by);
  void writebarcode();
  // The page image at the printer's page size, its font enlarged by the
  // printer-to-screen resolution ratio.
  void setasjpeg();
  // Writes the page image as a JPEG and releases it; false when it failed
  // (the reason in errorloglist).
  bool saveasjpeg(const std::string& ajpegname);
  void setforpdf();
  void setforpdflargerpage();
  void setforpdfstandard();

  // --- the printer (layoutdefn_printer.cpp) ---
  std::string getprintersettings();
  void setprintersettings(std::string_view Papersizestr);
  void saveprintersettings();
  void restoreprintersettings();
  // The print dialog (the process's UI) over the printer names; true when
  // a printer was chosen, which is then the selected one.
  bool selectprinter();

 private:
  bool keepprinter_ = true;
  void drawtext(TCanvas& c, int x, int y, int endx);
  void drawshapes(TCanvas& c, int x, int y);
  void drawimage(TCanvas& c, int x, int y, int endx, int endy);
};

// The font rule of page images: the size raised until "MMMM" is `ratio`
// times as wide as at the start, in steps of 1 point (with `largesteps`, 4
// points from 17 and 8 from 25).
void scaleimagefont(TCanvas& c, int ratio, bool largesteps);

}  // namespace brevanth
