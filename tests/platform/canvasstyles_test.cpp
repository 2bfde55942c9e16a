/*
 * Draws into small in-memory bitmaps and checks the result by counting or reading pixels, so no
 * reference images are needed. Styled text is compared with a plain rendering of the same string,
 * and font resolution is checked through measured widths. Picture loading goes through a real PNG
 * file, written to a temporary directory and read back before it is stretched onto a larger
 * bitmap.
 */
#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/picture.h"
#include "platform/pngfile.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// The count of pixels that are not white.
int inked(const TBitmapImage& image) {
  int n = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) != clWhite;
  return n;
}

// Counts the non-white pixels of a band of rows; from is included, to is not, and neither is
// clipped to the image.
int inkedrows(const TBitmapImage& image, int from, int to) {
  int n = 0;
  for (int y = from; y < to; ++y)
    for (int x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) != clWhite;
  return n;
}

TEST(CanvasStylesTest, BoldItalicAndUnderlineChangeTheText) {
  TBitmapImage plain(400, 60), bold(400, 60), underline(400, 60), italic(400, 60);
  for (TBitmapImage* image : {&plain, &bold, &underline, &italic}) {
    image->Canvas().Brush.Style = TBrushStyle::bsClear;
    image->Canvas().Font.Size = 16;
  }
  bold.Canvas().Font.Style.Bold = true;
  underline.Canvas().Font.Style.Underline = true;
  italic.Canvas().Font.Style.Italic = true;
  for (TBitmapImage* image : {&plain, &bold, &underline, &italic}) image->Canvas().TextOut(5, 5, "Hamburg 42");
  EXPECT_GT(inked(bold), inked(plain) * 11 / 10);
  EXPECT_NE(plain.RGBRows(), italic.RGBRows());
  // The line lies below the base line, where plain text has only descenders.
  const int h = plain.Canvas().TextHeight("My");
  // With h = 24 the band covers rows 23 to 30: the lowest quarter of the text and two rows below
  // it.
  EXPECT_GT(inkedrows(underline, 5 + h * 3 / 4, 5 + h + 2), inkedrows(plain, 5 + h * 3 / 4, 5 + h + 2) + 50);
}

TEST(CanvasStylesTest, FontsFollowTheCanvasResolution) {
  TBitmapImage screen(10, 10), page(10, 10);
  page.Canvas().PixelsPerInch = 300;
  screen.Canvas().Font.Size = page.Canvas().Font.Size = 12;
  // Eight letters keep whole-pixel rounding of the widths small against the expected ratio of
  // 3.125.
  const double ratio = double(page.Canvas().TextWidth("MMMMMMMM")) / screen.Canvas().TextWidth("MMMMMMMM");
  EXPECT_NEAR(ratio, 300.0 / 96.0, 0.1);
}

TEST(CanvasStylesTest, PicturesStretchIntoTheirRectangle) {
  test::TempDir dir;
  TBitmapImage source(2, 2);
  source.Canvas().Pen.Color = clRed;
  source.Canvas().MoveTo(0, 0);
  // The end point of a line is not painted, so pixel (1, 0) stays white.
  source.Canvas().LineTo(1, 0);  // top left red, the rest white
  const std::string path = (dir.path() / "two.png").string();
  ASSERT_TRUE(SavePngFile(source, path));
  TPicture picture;
  std::string error;
  ASSERT_TRUE(picture.LoadFromFile(path, &error)) << error;
  EXPECT_EQ(picture.Width(), 2);
  TBitmapImage target(200, 200);
  // Right and bottom are exclusive: 100 by 80 pixels, so each source pixel becomes 50 by 40 and
  // red ends at (99, 89).
  target.Canvas().StretchDraw(TRect{50, 50, 150, 130}, picture.Pixels());
  EXPECT_EQ(target.Pixel(50, 50), clRed);
  EXPECT_EQ(target.Pixel(99, 89), clRed);
  EXPECT_EQ(target.Pixel(100, 89), clWhite);
  EXPECT_EQ(target.Pixel(99, 90), clWhite);
  EXPECT_EQ(target.Pixel(49, 50), clWhite);
}

TEST(CanvasStylesTest, FilesThatAreNoPicturesAreRefused) {
  test::TempDir dir;
  TPicture picture;
  std::string error;
  EXPECT_FALSE(picture.LoadFromFile(dir.write("logo.jpg", "plain text").string(), &error));
  EXPECT_NE(error.find("logo.jpg"), std::string::npos);
  EXPECT_FALSE(picture.LoadFromFile((dir.path() / "missing.png").string(), &error));
  EXPECT_NE(error.find("missing.png"), std::string::npos);
  EXPECT_EQ(picture.Width(), 0);
}

}  // namespace
}  // namespace brevanth
