/*
 * Draws into an RGB24 picture in memory by two routes: thin lines, rectangle insides and stretched
 * pictures are written straight into the pixel words, while wide lines, polygon insides, ellipses
 * and text go through cairo. TBitmapImage makes the surface and its context, paints it white and
 * lends both to its TCanvas, so the two routes share one Surface. Pen, brush and font are plain
 * fields read at each drawing call, so a change counts from the next call on.
 */
#include "platform/canvas.h"


#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace brevanth {

namespace {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Cairo takes each colour part as 0 to 1, and TColor has red in its low byte: 0x0000FF gives red
// 1.0, green 0 and blue 0.
double red(TColor c) { return (c & 0xFF) / 255.0; }
double green(TColor c) { return ((c >> 8) & 0xFF) / 255.0; }
double blue(TColor c) { return ((c >> 16) & 0xFF) / 255.0; }

// The pixel word of an RGB24 surface: 0x00RRGGBB.
uint32_t toword(TColor c) {
  // Red and blue change places and green stays: clRed 0x0000FF becomes 0x00FF0000. Bits above the
  // low 24 are dropped.
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
TColor fromword(uint32_t w) {
  return ((w >> 16) & 0xFF) | (w & 0xFF00) | ((w & 0xFF) << 16);
}

// The dash pattern of a thin pen, in pixels on and off.
bool dashon(TPenStyle style, int step) {
  switch (style) {
    // Steps 0 to 17 of every 24 are drawn and 18 to 23 left out. LineTo counts from its own start,
    // so the pattern begins anew with each line.
    case TPenStyle::psDash: return step % 24 < 18;
    case TPenStyle::psDot: return step % 6 < 3;
    default: return true;
  }
}

}  // namespace

struct TCanvas::Surface {
  int width = 0, height = 0;
  std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface;
  // Declared after `surface`, so it is destroyed first: the context goes before the surface it
  // draws on.
  std::unique_ptr<cairo_t, CairoDeleter> cr;

  uint32_t* row(int y) {
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    // The stride counts bytes, so it is added before the cast to pixel words.
    return reinterpret_cast<uint32_t*>(data + size_t(y) * cairo_image_surface_get_stride(surface.get()));
  }
  // Direct pixel writes go between begin and end so cairo sees them.
  void begin() { cairo_surface_flush(surface.get()); }
  void end() { cairo_surface_mark_dirty(surface.get()); }
  // Drops points outside the picture, so callers may pass shapes that reach over its edges.
  void put(int x, int y, uint32_t word) {
    if (x >= 0 && y >= 0 && x < width && y < height) row(y)[x] = word;
  }
  void setcolour(TColor c) { cairo_set_source_rgb(cr.get(), red(c), green(c), blue(c)); }
};

TCanvas::TCanvas(Surface* surface) : surface_(surface) {}
TCanvas::~TCanvas() = default;

void TCanvas::MoveTo(int x, int y) { PenPos = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  const int x0 = PenPos.X, y0 = PenPos.Y;
  PenPos = {x, y};
  if (Pen.Width <= 1) {
    // One-pixel lines step pixel by pixel and leave out the end point.
    const uint32_t word = toword(Pen.Color);
    // Bresenham's line, with dy kept negative so that one error term serves both axes. From (0,0)
    // to (3,1), dx is 3, dy -1 and err starts at 2; the pixels drawn are (0,0), (1,0) and (2,1).
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    int err = dx + dy, cx = x0, cy = y0;
    surface_->begin();
    for (int step = 0; !(cx == x && cy == y); ++step) {
      if (dashon(Pen.Style, step)) surface_->put(cx, cy, word);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        cx += sx;
      }
      if (e2 <= dx) {
        err += dx;
        cy += sy;
      }
    }
    surface_->end();
    return;
  }
  cairo_t* cr = surface_->cr.get();
  cairo_save(cr);
  surface_->setcolour(Pen.Color);
  cairo_set_line_width(cr, Pen.Width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Half a pixel is added because whole numbers are pixel corners to cairo, while a TCanvas point
  // means the pixel's centre.
  cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
  cairo_line_to(cr, x + 0.5, y + 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 == x1 || y2 == y1) return;
  if (Brush.Style == TBrushStyle::bsSolid) {
    const uint32_t word = toword(Brush.Color);
    // The fill covers the border's pixels too; the border is drawn over it, and the gaps of a
    // dashed pen show the brush colour.
    surface_->begin();
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) surface_->put(x, y, word);
    surface_->end();
  }
  const TPoint saved = PenPos;
  // Each side leaves out its end, where the next one starts, so corners are not drawn twice. A
  // thin solid pen on (0, 0, 4, 3) draws 3 + 2 + 3 + 2 = 10 pixels, the whole border.
  MoveTo(x1, y1);
  LineTo(x2 - 1, y1);
  LineTo(x2 - 1, y2 - 1);
  LineTo(x1, y2 - 1);
  LineTo(x1, y1);
  PenPos = saved;
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  if (points.size() < 2) return;
  cairo_t* cr = surface_->cr.get();
  if (Brush.Style == TBrushStyle::bsSolid) {
    cairo_save(cr);
    surface_->setcolour(Brush.Color);
    cairo_move_to(cr, points[0].X + 0.5, points[0].Y + 0.5);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].X + 0.5, points[i].Y + 0.5);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  const TPoint saved = PenPos;
  // Starting from the last point makes the first LineTo the closing side.
  MoveTo(points.back().X, points.back().Y);
  for (const TPoint& p : points) LineTo(p.X, p.Y);
  PenPos = saved;
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  // The distance between the centres of the outermost pixels: x1 = 0 and x2 = 11 give w = 10, a
  // centre at 5.5 and a radius of 5. A box one pixel wide or high has no such distance and draws
  // nothing.
  const double w = x2 - x1 - 1, h = y2 - y1 - 1;
  if (w <= 0 || h <= 0) return;
  cairo_t* cr = surface_->cr.get();
  cairo_save(cr);
  cairo_translate(cr, x1 + 0.5 + w / 2, y1 + 0.5 + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restored before the stroke, so that the scaling shapes the path but not the pen's width. The
  // path itself outlives the restore.
  cairo_restore(cr);
  if (Brush.Style == TBrushStyle::bsSolid) {
    surface_->setcolour(Brush.Color);
    cairo_fill_preserve(cr);
  }
  surface_->setcolour(Pen.Color);
  cairo_set_line_width(cr, std::max(Pen.Width, 1));
  const double dashes[] = {18.0, 6.0};
  if (Pen.Style == TPenStyle::psDash) cairo_set_dash(cr, dashes, 2, 0);
  cairo_stroke(cr);
  // The dash was set outside any save and restore; left on, it would carry over into later wide
  // lines.
  cairo_set_dash(cr, nullptr, 0, 0);
}

namespace {

void setfont(cairo_t* cr, const TFont& font, int pixelsperinch) {
  cairo_select_font_face(cr, font.Name.c_str(),
                         font.Style.Italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.Style.Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // Points to pixels at 72 points an inch: size 8 at 96 pixels per inch is 10.67. Sizes and
  // resolutions under 1 count as 1.
  cairo_set_font_size(cr, std::max(font.Size, 1) * std::max(pixelsperinch, 1) / 72.0);
}

}  // namespace

int TCanvas::TextWidth(std::string_view text) {
  cairo_t* cr = surface_->cr.get();
  setfont(cr, Font, PixelsPerInch);
  // A string_view need not end in a NUL, which cairo's text calls require.
  const std::string s(text);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, s.c_str(), &ext);
  // The advance, not the inked width, so blanks at the end count and TextOut can set PenPos where
  // the next text goes.
  return static_cast<int>(std::lround(ext.x_advance));
}

// Depends on the font alone; the text is not looked at.
int TCanvas::TextHeight(std::string_view) {
  cairo_t* cr = surface_->cr.get();
  setfont(cr, Font, PixelsPerInch);
  cairo_font_extents_t ext;
  cairo_font_extents(cr, &ext);
  return static_cast<int>(std::lround(ext.ascent + ext.descent));
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return;
  const int w = TextWidth(text), h = TextHeight(text);
  if (Brush.Style == TBrushStyle::bsSolid) {
    // Rectangle draws its border with the pen, so the pen takes the brush colour for the
    // background and is put back afterwards.
    const TPen saved = Pen;
    Pen.Color = Brush.Color;
    Pen.Style = TPenStyle::psSolid;
    Pen.Width = 1;
    Rectangle(x, y, x + w, y + h);
    Pen = saved;
  }
  cairo_t* cr = surface_->cr.get();
  cairo_save(cr);
  setfont(cr, Font, PixelsPerInch);
  cairo_font_extents_t ext;
  cairo_font_extents(cr, &ext);
  surface_->setcolour(Font.Color);
  const std::string s(text);
  // `y` is the top of the text, but cairo wants the base line, one ascent lower.
  cairo_move_to(cr, x, y + ext.ascent);
  cairo_show_text(cr, s.c_str());
  cairo_restore(cr);
  if (Font.Style.Underline) {
    // One stroke a tenth of the ascent below the base line, as thick as a
    // bold pen of the font's size.
    const TPen saved = Pen;
    Pen.Color = Font.Color;
    Pen.Style = TPenStyle::psSolid;
    Pen.Width = std::max(1, static_cast<int>(std::lround(ext.ascent / 14)));
    // With an ascent of 20 the line lies 22 pixels below `y` and is 1 pixel thick.
    const int under = y + static_cast<int>(std::lround(ext.ascent * 1.1));
    const TPoint at = PenPos;
    MoveTo(x, under);
    LineTo(x + w, under);
    PenPos = at;
    Pen = saved;
  }
  PenPos = {x + w, y};
}

void TCanvas::StretchDraw(const TRect& r, const PixelRows& picture) {
  const int x1 = std::min(r.Left, r.Right), x2 = std::max(r.Left, r.Right);
  const int y1 = std::min(r.Top, r.Bottom), y2 = std::max(r.Top, r.Bottom);
  const int width = picture.width, height = picture.height;
  if (x2 == x1 || y2 == y1 || width < 1 || height < 1) return;
  if (picture.rgb.size() < size_t(width) * size_t(height) * 3) return;  // rows cut short: nothing to draw from
  const double sx = double(width) / (x2 - x1), sy = double(height) / (y2 - y1);
  const std::string& rgb = picture.rgb;
  surface_->begin();
  // Nearest pixel: a stretched logo keeps its hard edges, as on paper.
  for (int y = std::max(y1, 0); y < std::min(y2, surface_->height); ++y) {
    const int py = std::min(height - 1, static_cast<int>((y - y1 + 0.5) * sy));
    for (int x = std::max(x1, 0); x < std::min(x2, surface_->width); ++x) {
      // Samples at the target pixel's centre: 2 pixels stretched over 4 give 0.25, 0.75, 1.25 and
      // 1.75, so columns 0, 0, 1, 1. The min keeps rounding from passing the last column.
      const int px = std::min(width - 1, static_cast<int>((x - x1 + 0.5) * sx));
      const size_t at = (size_t(py) * width + px) * 3;
      // Through uint8_t first, since a signed char above 0x7F would spread its sign bits over the
      // other colours.
      const uint32_t word = (uint32_t(uint8_t(rgb[at])) << 16) | (uint32_t(uint8_t(rgb[at + 1])) << 8) |
                            uint8_t(rgb[at + 2]);
      surface_->put(x, y, word);
    }
  }
  surface_->end();
}

TBitmapImage::TBitmapImage(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      surface_(std::make_unique<TCanvas::Surface>()) {
  surface_->width = width_;
  surface_->height = height_;
  surface_->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_));
  // Cairo hands back a surface in an error state rather than null, so the status has to be asked
  // for.
  if (cairo_surface_status(surface_->surface.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot make a picture of " + std::to_string(width_) + " x " +
                             std::to_string(height_) + " pixels");
  surface_->cr.reset(cairo_create(surface_->surface.get()));
  if (cairo_status(surface_->cr.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot draw on a picture of " + std::to_string(width_) + " x " +
                             std::to_string(height_) + " pixels");
  // Shapes are drawn pixel for pixel; text keeps grey smoothing.
  cairo_set_antialias(surface_->cr.get(), CAIRO_ANTIALIAS_NONE);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(surface_->cr.get(), options);
  cairo_font_options_destroy(options);
  surface_->begin();
  for (int y = 0; y < height_; ++y) std::fill_n(surface_->row(y), width_, toword(clWhite));
  surface_->end();
  // Plain new, because TCanvas's constructor is private and open to this class as a friend, but
  // not to make_unique.
  canvas_.reset(new TCanvas(surface_.get()));
}

// Defined here, where Surface is a complete type, as its unique_ptr needs to delete it.
TBitmapImage::~TBitmapImage() = default;

TColor TBitmapImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // Flushes drawing cairo may still hold back before the pixels are read. Nothing is written, so
  // no end() follows.
  surface_->begin();
  return fromword(surface_->row(y)[x]);
}

std::string TBitmapImage::RGBRows() const {
  const size_t rowbytes = size_t(width_) * 3;
  std::string out(rowbytes * height_, '\0');
  unsigned char* data = reinterpret_cast<unsigned char*>(out.data());
  for (int y = 0; y < height_; ++y) RGBRow(y, {data + y * rowbytes, rowbytes});
  return out;
}

void TBitmapImage::RGBRow(int y, std::span<unsigned char> out) const {
  // A refused row leaves `out` untouched.
  if (y < 0 || y >= height_ || out.size() < size_t(width_) * 3) return;
  surface_->begin();
  const uint32_t* row = surface_->row(y);
  unsigned char* to = out.data();
  for (int x = 0; x < width_; ++x, to += 3) {
    // The casts keep the low byte of each shift: 0x00123456 gives 0x12, 0x34, 0x56.
    to[0] = static_cast<unsigned char>(row[x] >> 16);
    to[1] = static_cast<unsigned char>(row[x] >> 8);
    to[2] = static_cast<unsigned char>(row[x]);
  }
}

}  // namespace brevanth
