/*
 * Draws on small pictures and reads single pixels or rows back to pin down which pixels a shape
 * covers and in what order colours are stored. The JPEG tests save such a picture and decode it
 * again, with tolerances because the format loses detail. They also check what a failed save or
 * read reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string>
#include <filesystem>

#include "platform/canvas.h"
#include "platform/jpegfile.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

TEST(Canvas, LinesCoverTheirStartButNotTheirEnd) {
  struct Case {
    TPoint from, to;
    std::vector<TPoint> drawn, blank;
  };
  // The last case runs from right to left and leaves column 2 blank, so it is the end point that
  // is left out and not simply the right-hand one.
  const Case cases[] = {
      {{2, 5}, {8, 5}, {{2, 5}, {5, 5}, {7, 5}}, {{8, 5}, {1, 5}, {5, 4}}},
      {{4, 1}, {4, 6}, {{4, 1}, {4, 5}}, {{4, 6}, {3, 3}}},
      {{1, 1}, {5, 5}, {{1, 1}, {3, 3}, {4, 4}}, {{5, 5}, {2, 1}}},
      {{8, 2}, {2, 2}, {{8, 2}, {3, 2}}, {{2, 2}, {9, 2}}},
  };
  for (const Case& c : cases) {
    TBitmapImage image(10, 10);
    TCanvas& t = image.Canvas();
    t.Pen.Color = clBlue;
    t.MoveTo(c.from.X, c.from.Y);
    t.LineTo(c.to.X, c.to.Y);
    for (const TPoint& p : c.drawn) EXPECT_EQ(image.Pixel(p.X, p.Y), clBlue) << p.X << "," << p.Y;
    for (const TPoint& p : c.blank) EXPECT_EQ(image.Pixel(p.X, p.Y), clWhite) << p.X << "," << p.Y;
    // The pen still moves to the end point although that pixel stays blank, so a following line
    // begins there and fills it.
    EXPECT_EQ(t.PenPos.X, c.to.X);
    EXPECT_EQ(t.PenPos.Y, c.to.Y);
  }
}

TEST(Canvas, PixelsComeAsRowsOfRedGreenAndBlue) {
  TBitmapImage image(3, 2);
  image.Canvas().Pen.Color = 0x332211;  // red 0x11, green 0x22, blue 0x33
  image.Canvas().MoveTo(1, 1);
  // The end lies one past the last column, so pixels 1 and 2 of the lower row are coloured.
  image.Canvas().LineTo(3, 1);
  const std::string white(3, '\xff'), colour("\x11\x22\x33");
  EXPECT_EQ(image.RGBRows(), white + white + white + white + colour + colour);
  // A row of 3 pixels takes 9 bytes. The tenth shows whether anything is written past them.
  unsigned char row[10];
  std::fill(std::begin(row), std::end(row), 7);
  image.RGBRow(1, row);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(row), 10), white + colour + colour + "\x07");
  // A row outside the picture, or too short a buffer, is left alone.
  std::fill(std::begin(row), std::end(row), 7);
  image.RGBRow(2, row);
  image.RGBRow(-1, row);
  // Eight bytes are one short of a row, so nothing at all may be written, not even the pixels that
  // would fit.
  image.RGBRow(0, std::span<unsigned char>(row, 8));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(row), 10), std::string(10, '\x07'));
}

TEST(Canvas, RectanglePolygonAndTextUsePenBrushAndFont) {
  TBitmapImage image(40, 30);
  TCanvas& t = image.Canvas();
  t.Pen.Color = clRed;
  t.Brush.Color = clGray;
  // The second corner is outside: the shape covers columns 2 to 11 and rows 2 to 9.
  t.Rectangle(2, 2, 12, 10);
  EXPECT_EQ(image.Pixel(2, 2), clRed);     // border
  EXPECT_EQ(image.Pixel(11, 9), clRed);    // last pixel inside the corner
  EXPECT_EQ(image.Pixel(6, 6), clGray);    // inside
  EXPECT_EQ(image.Pixel(12, 10), clWhite); // the corner itself is outside

  // The long side follows y = x - 15. At x = 32 it is at 17, so row 9 lies inside; at x = 22 it is
  // at 7, so row 18 lies outside.
  const TPoint triangle[] = {{20, 5}, {35, 5}, {35, 20}};
  t.Brush.Color = clLime;
  t.Pen.Color = clBlack;
  t.Polygon(triangle);
  EXPECT_EQ(image.Pixel(32, 9), clLime);
  EXPECT_EQ(image.Pixel(22, 18), clWhite);
  EXPECT_EQ(image.Pixel(25, 5), clBlack);

  t.Font.Size = 7;
  EXPECT_GT(t.TextWidth("52.5"), t.TextWidth("2"));
  EXPECT_GT(t.TextHeight("52.5"), 5);
}

// The share of a colour channel at a pixel of decoded rows.
int channel(const PixelRows& p, int x, int y, int c) {
  // Rows follow one another at three bytes a pixel: in a picture 64 wide, pixel (30, 20) starts at
  // (20 * 64 + 30) * 3 = 3930. The cast matters where char is signed, as 255 would otherwise read
  // as -1.
  return static_cast<unsigned char>(p.rgb[(size_t(y) * p.width + x) * 3 + c]);
}

TEST(JpegFile, SavedPictureDecodesWithItsSizeAndColours) {
  test::TempDir dir;
  TBitmapImage image(64, 48);
  TCanvas& t = image.Canvas();
  t.Pen.Color = clBlue;
  t.MoveTo(0, 20);
  t.LineTo(64, 20);
  const std::string path = (dir.path() / "pic.jpeg").string();
  std::string error;
  ASSERT_TRUE(SaveJpegFile(image, path, &error)) << error;

  PixelRows pixels;
  ASSERT_TRUE(ReadJpegFile(path, pixels, &error)) << error;
  EXPECT_EQ(pixels.width, 64);
  EXPECT_EQ(pixels.height, 48);
  // The blue line survives the compression; the rows around it stay white.
  EXPECT_GT(channel(pixels, 30, 20, 2), 180);
  // Compression shifts the colours of a thin line, so the limits ask for clearly blue and not for
  // exact values. Row 10 is far enough away to stay nearly white.
  EXPECT_LT(channel(pixels, 30, 20, 0), 90);
  EXPECT_GT(channel(pixels, 30, 10, 0), 230);
}

TEST(JpegFile, FailuresNameTheFileAndLeaveNothingBehind) {
  test::TempDir dir;
  TBitmapImage image(8, 8);
  std::string error;
  const std::string missing = (dir.path() / "no such folder" / "pic.jpeg").string();
  EXPECT_FALSE(SaveJpegFile(image, missing, &error));
  EXPECT_NE(error.find("pic.jpeg"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(missing));

  const auto text = dir.write("note.jpeg", "not a picture");
  PixelRows pixels;
  // Clears the message of the failed save, so the text checked below comes from the read.
  error.clear();
  EXPECT_FALSE(ReadJpegFile(text.string(), pixels, &error));
  EXPECT_NE(error.find("note.jpeg"), std::string::npos) << error;
}

}  // namespace
}  // namespace brevanth
