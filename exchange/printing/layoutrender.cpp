/*
 * Draws one layout element onto a canvas: a line, a box, text, an image file or a pair of lens
 * shapes. draw turns the element's percentages into pixels of the page in layoutdefaults, sets the
 * pen and hands the harder kinds over to drawtext, drawimage or drawshapes. Discover mode records
 * the element's rectangle instead of painting, and csv mode works on a fixed page size and paints
 * nothing. Image and barcode failures are gathered in errorloglist.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "exchange/printing/layoutdefn.h"
#include "foundation/conversions.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/radiilist.h"
#include "platform/asciicase.h"
#include "platform/barcode.h"
#include "platform/jpegfile.h"
#include "platform/picture.h"
#include "platform/printer.h"

namespace brevanth {

namespace {

// Percent of a side to pixels, halves to even.
int topixels(double percent, int side) { return static_cast<int>(std::lrint(percent / 100.0 * side)); }

std::string sixwide(int v) { return padleftwith(inttostrsafe(v), 6, ' '); }

// The screen the page images are measured against.
constexpr int kScreenPixelsPerInch = 96;

}  // namespace

void scaleimagefont(TCanvas& c, int ratio, bool largesteps) {
  // Grows the font until four Ms are at least ratio times as wide as before. Large steps need
  // fewer passes but can overshoot further: sizes from 17 grow by 4 and sizes from 25 by 8.
  const int base = c.TextWidth("MMMM");
  const int target = base * ratio;
  // A font that never grows (no glyphs) must not loop for ever.
  for (int guard = 0; guard < 400 && c.TextWidth("MMMM") < target; ++guard) {
    int step = 1;
    if (largesteps) step = c.Font.Size >= 25 ? 8 : c.Font.Size >= 17 ? 4 : 1;
    c.Font.Size += step;
  }
}

void tlayoutdefn::setdiscoverrect(int ax, int ay, int bx, int by) {
  // Sorts the corners, so a line that runs leftwards or upwards still gives a rectangle with Left
  // <= Right and Top <= Bottom.
  discoverrect = TRect{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

void tlayoutdefn::writebarcode() {}

void tlayoutdefn::setasjpeg() {
  jpegdata.Jpeg = std::make_unique<TBitmapImage>(Printer().PageWidth(), Printer().PageHeight());
  TCanvas& c = jpegdata.Jpeg->Canvas();
  const int ratio = static_cast<int>(std::lround(double(TPrinter::kPixelsPerInch) / kScreenPixelsPerInch));
  scaleimagefont(c, ratio, false);
}

bool tlayoutdefn::saveasjpeg(const std::string& ajpegname) {
  // No image means nothing to save and counts as success. The image is released after the attempt
  // whether or not it worked, so setasjpeg must run again before another save.
  if (!jpegdata.Jpeg) return true;
  std::string error;
  const bool ok = SaveJpegFile(*jpegdata.Jpeg, ajpegname, &error);
  if (!ok) errorloglist.push_back(error);
  jpegdata.Jpeg.reset();
  return ok;
}

void tlayoutdefn::setforpdflargerpage() {
  // The page is about 4.17 times as large each way as the standard one of 595 by 842, and the font
  // scale of 4 keeps the text roughly in proportion.
  layoutdefaults.width = 2481;
  layoutdefaults.height = 3507;
  layoutdefaults.fontscale = 4;
  layoutdefaults.shapeskale = 1.0;
}

void tlayoutdefn::setforpdfstandard() {
  layoutdefaults.width = 595;
  layoutdefaults.height = 842;
  layoutdefaults.fontscale = 1;
  layoutdefaults.shapeskale = 1.0;
}

void tlayoutdefn::setforpdf() { setforpdflargerpage(); }

void tlayoutdefn::draw(TCanvas& c) {
  textdrawn.clear();
  int width = layoutdefaults.width, height = layoutdefaults.height;
  const TPen savedpen = c.Pen;
  if (csvmode) {
    width = 1920;
    height = 1080;
  } else {
    c.Pen.Color = static_cast<TColor>(lycolour);
    // Sizes from 5 are the pen width itself; 1 to 4 are steps on the current width, and 0 leaves
    // it alone.
    if (lysize >= 5) c.Pen.Width = lysize;
    else if (lysize == 1) c.Pen.Width *= 2;
    else if (lysize == 2) c.Pen.Width /= 2;
    else if (lysize == 3) c.Pen.Width *= 4;
    else if (lysize == 4) c.Pen.Width *= 8;
  }
  // On a page 2481 wide, 50 percent is 1240.5, which rounds to the even 1240.
  const int x = topixels(lyx, width), y = topixels(lyy, height);
  const int endx = topixels(lyendx, width), endy = topixels(lyendy, height);
  const bool paint = !csvmode && !discovermode;
  switch (lttype) {
    case '1':
      if (discovermode) setdiscoverrect(x, y, endx, endy);
      else if (paint) {
        c.MoveTo(x, y);
        c.LineTo(endx, endy);
      }
      break;
    case '0':
      if (discovermode) setdiscoverrect(x, y, endx, endy);
      else if (paint) {
        c.MoveTo(x, y);
        c.LineTo(endx, y);
        c.LineTo(endx, endy);
        c.LineTo(x, endy);
        c.LineTo(x, y);
      }
      break;
    case '2': {
      const std::string inner = lyfield.size() >= 2 ? lyfield.substr(1, lyfield.size() - 2) : std::string();
      if (calcfield() && asciiequalnocase(inner, "SHAPE")) {
        if (!csvmode) drawshapes(c, x, y);
      } else if (lybarcode) {
        drawtext(c, x, y, endx);
        writebarcode();
      } else if (!lydrawn) {
        // Plain text is drawn only while lydrawn is false, so drawing the same element again does
        // not repeat it. Shapes and barcodes are not held back this way.
        drawtext(c, x, y, endx);
      }
      break;
    }
    case '3':
      drawimage(c, x, y, endx, endy);
      break;
    default:
      break;
  }
  if (!csvmode) c.Pen = savedpen;
  lydrawn = true;
}

void tlayoutdefn::drawimage(TCanvas& c, int x, int y, int endx, int endy) {
  if (discardimage) {
    errorloglist.push_back("Discard image " + lyfield);
    return;
  }
  std::error_code ec;
  if (lyfield.empty() || !std::filesystem::is_regular_file(lyfield, ec)) {
    errorloglist.push_back("image file not found " + lyfield);
    drawtext(c, x, y, endx);
    return;
  }
  TPicture picture;
  std::string error;
  if (!picture.LoadFromFile(lyfield, &error)) {
    // Added to the preview so that drawtext shows the reason on the page where the picture would
    // have been.
    lypreview += " " + error;
    errorloglist.push_back("Error " + error + " loading image " + lyfield);
    drawtext(c, x, y, endx);
    return;
  }
  if (discovermode) {
    setdiscoverrect(x, y, endx, endy);
    return;
  }
  if (!csvmode) c.StretchDraw(TRect{x, y, endx, endy}, picture.Pixels());
  errorloglist.push_back("Image loaded " + lyfield + sixwide(x) + sixwide(y) + sixwide(endx) + sixwide(endy) +
                         sixwide(picture.Width()) + sixwide(picture.Height()));
}

void tlayoutdefn::drawshapes(TCanvas& c, int x, int y) {
  tlayoutbasicdefn& d = layoutdefaults;
  auto right = std::make_unique<tradiilist>();
  right->loadfromradiistr(lypreview);
  right->dbl = d.dbl;
  // The frame distance below reads a, so the radii and dbl have to be set and findabed called
  // before it.
  right->findabed();
  const int32_t rframepd = right->a + d.dbl;
  right->crossx = pdtodecentration(d.sd.rcrossx, rframepd);
  // A near decentration above 0 replaces the distance one; otherwise the cross stays where the
  // distance value put it.
  if (const int32_t near = pdtodecentration(d.sd.rcrossinsx, rframepd); near > 0) right->crossx = near;
  right->crossy = d.sd.rcrossy;

  if (d.shapeskale == 0) d.shapeskale = 2.0;
  readlocal(d.thislayoutname);
  const double local = d.localshapeskale == 0 ? 1.0 : d.localshapeskale;
  // f is pixels per hundredth of a millimetre, the unit of the shape's measures, so the box is 80
  // mm square. With a shapeskale of 11.81 and both corrections at 1, f is 0.1181 and the box 945
  // pixels.
  const double f = local * d.shapeskale / 100.0 * d.printercorr;
  const int box = static_cast<int>(std::lround(f * 8000));

  const int savedwidth = c.Pen.Width;
  int pen = c.Pen.Width;
  if (lysize < 5) {
    // The division is in whole numbers: a page 2481 wide gives 3, and one below 800 gives 0, which
    // is raised to 1 before the halving and the bold rule. A pen of 3 with a fontscale of 4 ends
    // up 12 wide.
    pen = (d.width / 800) * c.Pen.Width;
    if (lysize == 1) pen *= 2;
    else if (lysize == 3) pen *= 4;
    else if (lysize == 4) pen *= 8;
    if (pen == 0) pen = 1;
    if (lysize == 2) pen = std::max(1, pen / 2);
    if (lybold && pen == 1) pen = 2;
  } else {
    pen = lysize;
  }
  if (d.fontscale > 0) pen *= d.fontscale;
  c.Pen.Width = pen;

  right->polygondraw = false;
  right->borderdraw = false;
  right->drawcross = true;
  right->drawcentring = lyunderline;
  auto left = std::make_unique<tradiilist>();
  // The left shape is the right one mirrored, so the right must be complete first. Its horizontal
  // cross offset is negated for the same reason.
  left->mirrorshape(right.get());
  left->dbl = d.dbl;
  left->findabed();
  const int32_t lframepd = left->a + d.dbl;
  left->crossx = -pdtodecentration(d.sd.lcrossx, lframepd);
  if (const int32_t near = pdtodecentration(d.sd.lcrossinsx, lframepd); near > 0) left->crossx = -near;
  left->crossy = d.sd.lcrossy;
  left->polygondraw = false;
  left->borderdraw = false;
  left->drawcross = true;
  left->drawcentring = lyunderline;

  // A dbl of 0 is drawn with a gap of 20 mm, while the decentrations above still use the 0.
  const int32_t distance = (d.dbl == 0 ? 2000 : d.dbl) + right->a;
  const int leftx = x + static_cast<int>(std::lround(f * distance));
  if (discovermode) {
    setdiscoverrect(x, y, leftx + box, y + box);
  } else {
    right->drawshaperel(c, x, y, box, box, 0, false);
    if (lyunderline) {
      // The centring line stands halfway between the centres of the two boxes and reaches 20 mm up
      // and down.
      const int bx = x + box / 2 + static_cast<int>(std::lround(f * distance / 2));
      const int cy = y + box / 2, reach = static_cast<int>(std::lround(f * 2000));
      c.MoveTo(bx, cy - reach);
      c.LineTo(bx, cy + reach);
    }
    left->drawshaperel(c, leftx, y, box, box, 0, false);
  }
  c.Pen.Width = savedwidth;
}

}  // namespace brevanth
