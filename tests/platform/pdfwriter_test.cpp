/*
 * Draws page images on a canvas, writes each as a one-page PDF through TPdfWriter, and reads the
 * file back with pdfinfo and pdfimages. A table of cases gives the image's size, the page size
 * expected in points and the drawing; one loop takes each case through AddPage, SaveToFile, the
 * page size, the resolution and then the pixels. The source image is kept for the whole pass, as
 * it is what the decoded picture is compared with.
 */
#include "platform/pdfwriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/canvas.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "tests/platform/pdfpages.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// A page as the print runs draw them: boxes, lines and smoothed text.
void drawpage(TCanvas& c, int width, int height) {
  c.Font.Name = "DejaVu Sans";
  c.PixelsPerInch = 300;
  c.Rectangle(width / 20, height / 20, width * 19 / 20, height * 19 / 20);
  // Sizes 6 to 17, bold at i = 0, 3, 6 and 9. On a page 3507 high the last line starts at 350 +
  // 2411 = 2761, just above the slanted line's start at 2805.
  for (int i = 0; i < 12; ++i) {
    c.Font.Size = 6 + i;
    c.Font.Style.Bold = i % 3 == 0;
    c.TextOut(width / 10, height / 10 + i * height / 16, "Job 10042 SMITH 12 -1.25 +0.50 2.00 PROG16");
  }
  c.Brush.Color = 0x808080;
  c.Rectangle(width / 2, height / 2, width * 3 / 4, height * 3 / 5);
  c.Brush.Color = clWhite;
  c.Pen.Width = 5;
  c.MoveTo(width / 10, height * 4 / 5);
  c.LineTo(width * 9 / 10, height * 17 / 20);
  c.Pen.Width = 1;
}

// The page image drawn into a PDF is a page of its paper's size holding the
// very same pixels at 300 pixels per inch, grey pages and coloured ones
// alike, a colour met first at the last pixel too.
TEST(PdfWriterPixelsTest, APageShowsThePixelsOfItsImage) {
  if (FindOnPath("pdfimages").empty()) GTEST_SKIP() << "no pdfimages";
  struct Case {
    const char* name;
    int width, height;
    std::string size;  // pdfinfo's page size in points
    std::function<void(TBitmapImage&)> draw;
  };
  const Case cases[] = {
      {"grey order page", 2481, 3507, "595.44 x 841.68", [](TBitmapImage& i) { drawpage(i.Canvas(), i.Width(), i.Height()); }},
      {"coloured order page", 2481, 3507, "595.44 x 841.68",
       [](TBitmapImage& i) {
         // drawpage sets neither the font's colour nor the pen's, so both set here last through
         // the page.
         i.Canvas().Font.Color = 0x2040C0;
         i.Canvas().Pen.Color = clRed;
         drawpage(i.Canvas(), i.Width(), i.Height());
       }},
      {"colour in the last pixel", 600, 840, "144 x 201.6",
       [](TBitmapImage& i) {
         drawpage(i.Canvas(), i.Width(), i.Height());
         i.Canvas().Brush.Color = 0x00FFFE;
         i.Canvas().Rectangle(i.Width() - 1, i.Height() - 1, i.Width(), i.Height());
       }},
      {"white page", 240, 360, "57.6 x 86.4", [](TBitmapImage&) {}},
      {"noise", 240, 360, "57.6 x 86.4",
       [](TBitmapImage& i) {
         // Pixels that never repeat their neighbour, then runs of every
         // length up to a row.
         PixelRows noise{240, 180, std::string(240 * 180 * 3, '\0')};
         // The fixed seed gives the same noise on every run. The top byte is taken because the low
         // bits of such a generator repeat after short periods.
         uint32_t seed = 12345;
         for (char& c : noise.rgb) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
         i.Canvas().StretchDraw(TRect{0, 0, 240, 180}, noise);
         for (int y = 180; y < 360; ++y) {
           i.Canvas().Pen.Color = static_cast<TColor>(y * 0x010203);
           i.Canvas().MoveTo(0, y);
           i.Canvas().LineTo(y - 120, y);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case: pdfimages writes under the same name each time, and a leftover
    // picture could be read in its place.
    test::TempDir dir;
    TBitmapImage image(c.width, c.height);
    c.draw(image);
    TPdfWriter pdf;
    // Points per pixel: at 300 per inch 0.24, so 2481 pixels make 595.44 points.
    const double perpixel = 72.0 / TPrinter::kPixelsPerInch;
    std::string error;
    ASSERT_TRUE(pdf.AddPage(image, c.width * perpixel, c.height * perpixel, &error)) << error;
    const std::string path = (dir.path() / "page.pdf").string();
    ASSERT_TRUE(pdf.SaveToFile(path, &error)) << error;
    const std::string info = test::programoutput({"pdfinfo", path});
    EXPECT_EQ(test::pdfinfovalue(info, "Page size").substr(0, c.size.size()), c.size) << info;
    const test::PdfPicture shown = test::pdfpagepicture(path, 1, dir.path());
    EXPECT_EQ(shown.xppi, TPrinter::kPixelsPerInch);
    EXPECT_EQ(shown.yppi, TPrinter::kPixelsPerInch);
    // The loop below indexes by the case's size, so a smaller or empty picture must end the test
    // here.
    ASSERT_EQ(shown.pixels.width, c.width);
    ASSERT_EQ(shown.pixels.height, c.height);
    int differ = 0, firstx = -1, firsty = -1;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const size_t at = (size_t(y) * c.width + x) * 3;
        const std::string& rgb = shown.pixels.rgb;
        // TColor keeps red in the low byte: bytes C0 40 20 make 0x2040C0. Without the casts a
        // signed char from 0x80 up would spread its sign over the other channels.
        const TColor seen = uint8_t(rgb[at]) | uint8_t(rgb[at + 1]) << 8 | uint8_t(rgb[at + 2]) << 16;
        // differ counts only mismatches, so the first one alone sets the position.
        if (image.Pixel(x, y) != seen && differ++ == 0) {
          firstx = x;
          firsty = y;
        }
      }
    EXPECT_EQ(differ, 0) << "first at " << firstx << ", " << firsty;
  }
}

}  // namespace
}  // namespace brevanth
