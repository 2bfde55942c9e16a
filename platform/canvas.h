// TBitmapImage and TCanvas: a picture of a given size in memory and the
// drawing surface on it, with a pen, a brush and a font.
//
// Coordinates are whole pixels, x to the right and y downwards from the top
// left corner. Lines, rectangles, polygons and ellipses are drawn without
// anti-aliasing, so that a picture's pixels follow from its drawing calls
// alone and the rules below hold exactly: a line
// covers the pixels from its start up to, but not including, its end; a
// rectangle (x1, y1, x2, y2) covers x1..x2-1 and y1..y2-1, its border in the
// pen and its inside in the brush. Text is drawn with its top left corner at
// the given point, on a background of the brush colour unless the brush is
// clear. Font sizes are points at the canvas's PixelsPerInch (96 unless its
// owner says otherwise: a printer page has its printer's resolution); bold,
// italic and underline follow the font's style. A picture is stretched into
// a rectangle with StretchDraw.
//
// Colours are the platform's integers 0x00BBGGRR (red in the low byte).
// A new image is white. The image owns its canvas; nothing here throws
// except the constructor, when the picture's memory cannot be had.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/pixelrows.h"

namespace brevanth {

using TColor = uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clOlive = 0x008080;

enum class TPenStyle { psSolid, psDash, psDot };
enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

struct TFontStyles {
  bool Bold = false, Italic = false, Underline = false;
};

struct TFont {
  TColor Color = clBlack;
  int Size = 8;  // points
  std::string Name = "DejaVu Sans";
  TFontStyles Style;
};

struct TPoint {
  int X = 0, Y = 0;
};

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TBitmapImage;

class TCanvas {
 public:
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TPoint PenPos;
  int PixelsPerInch = 96;

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // The closed polygon through the points; nothing for fewer than two.
  void Polygon(std::span<const TPoint> points);
  // The ellipse inside the bounding rectangle.
  void Ellipse(int x1, int y1, int x2, int y2);
  void TextOut(int x, int y, std::string_view text);
  int TextWidth(std::string_view text);
  int TextHeight(std::string_view text);
  // The picture scaled to fill the rectangle (x1..x2-1, y1..y2-1); nothing
  // for an empty rectangle or picture.
  void StretchDraw(const TRect& r, const PixelRows& picture);

 private:
  friend class TBitmapImage;
  struct Surface;
  explicit TCanvas(Surface* surface);
  Surface* surface_;  // owned by the image
};

class TBitmapImage {
 public:
  // A white picture; a size under 1 pixel counts as 1. Throws
  // std::runtime_error when the picture cannot be made.
  TBitmapImage(int width, int height);
  ~TBitmapImage();
  TBitmapImage(const TBitmapImage&) = delete;
  TBitmapImage& operator=(const TBitmapImage&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  TCanvas& Canvas() { return *canvas_; }

  // The colour of one pixel; 0 outside the picture.
  TColor Pixel(int x, int y) const;
  // The pixels as rows of red, green and blue bytes, top row first.
  std::string RGBRows() const;
  // Row y's pixels as red, green and blue bytes into the first 3 x Width()
  // bytes of `out` (nothing when it is shorter or the row is outside), so
  // a writer can take a large picture a row at a time.
  void RGBRow(int y, std::span<unsigned char> out) const;

 private:
  int width_, height_;
  std::unique_ptr<TCanvas::Surface> surface_;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace brevanth
