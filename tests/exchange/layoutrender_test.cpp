/*
 * Draws single layout elements on a white bitmap in memory and checks the pixels, the extent of
 * the ink and the messages left behind. In RenderTest, page makes a new bitmap and gives its size
 * to the layout, then draw decodes one element line and paints it; positions are percentages of
 * that size. The element e lives for a whole test while page replaces only the bitmap, so its
 * lists of drawn texts and messages keep growing until a test clears them.
 */
#include <gtest/gtest.h>

#include "exchange/printing/layoutdefn.h"
#include "lenscalc/shapes/radiilist.h"
#include "platform/jpegfile.h"
#include "platform/pngfile.h"
#include "platform/process.h"
#include "tests/exchange/pageink.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::inkbox;
using test::Ink;

// One element drawn on a white page of the given size.
class RenderTest : public ::testing::Test {
 protected:
  // Must run before draw, which uses image. The clear brush keeps the inside of a box white, so
  // the ink checks see its outline alone.
  void page(int w, int h) {
    image = std::make_unique<TBitmapImage>(w, h);
    e.layoutdefaults.width = w;
    e.layoutdefaults.height = h;
    image->Canvas().Brush.Style = TBrushStyle::bsClear;
  }
  // The preview argument counts only with keeppreview set. It is assigned after decoding because
  // layoutdecode would overwrite it, and this way a text needs no escaping for the element line.
  void draw(const std::string& line, const std::string& preview = "", bool keeppreview = false) {
    e.layoutdecode(line);
    if (keeppreview) e.lypreview = preview;
    e.draw(image->Canvas());
  }
  tlayoutdefn e{tlayoutdefn::kNoPrinterState};
  std::unique_ptr<TBitmapImage> image;
};

TEST_F(RenderTest, BoxesAndLinesLandOnTheirPercentages) {
  page(1000, 2000);
  // 10 and 90 percent of 1000 give x from 100 to 900; 10 and 20 percent of 2000 give y from 200 to
  // 400.
  draw("0:::10:10:90:20");
  EXPECT_EQ(image->Pixel(100, 300), clBlack);  // left side
  EXPECT_EQ(image->Pixel(500, 200), clBlack);  // top
  // The right side may fall on either of two columns, depending on whether the end is counted in.
  EXPECT_TRUE(image->Pixel(899, 300) == clBlack || image->Pixel(900, 300) == clBlack);
  EXPECT_EQ(image->Pixel(500, 300), clWhite);  // inside stays empty
  const Ink all = inkbox(*image);
  EXPECT_EQ(all.left, 100);
  EXPECT_EQ(all.top, 200);
  EXPECT_LE(std::abs(all.right - 900), 1);
  EXPECT_LE(std::abs(all.bottom - 400), 1);

  page(1000, 2000);
  draw("1:::0:50:100:50::12");  // size 12: a 12-pixel line
  const Ink line = inkbox(*image);
  EXPECT_EQ(line.bottom - line.top + 1, 12);
  EXPECT_TRUE(e.lydrawn);
}

TEST_F(RenderTest, TextsShowTheirPreviewInTheirField) {
  page(800, 200);
  // The field is quoted because it contains a colon. The preview takes the place of the tag only,
  // so the words around it stay.
  draw("2:\"Total: <TOTAL>\":12.50:1:10:0:0");
  EXPECT_EQ(e.textdrawn, "Total: 12.50");
  EXPECT_GT(inkbox(*image).count, 0);
  draw("2:Plain words::1:10:0:0");
  EXPECT_EQ(e.textdrawn, "Plain words");
  draw("2:<JOBNO>::1:10:0:0");
  EXPECT_EQ(e.textdrawn, "");
  // An element with nothing to show still adds an entry, so the list keeps one per drawn text.
  EXPECT_EQ(e.textdrawnlist, (StringList{"Total: 12.50", "Plain words", ""}));

  // Drawn already by the print run: not again.
  page(800, 200);
  e.layoutdecode("2:<A>:x:1:10:0:0");
  // Set after decoding, which resets it; the draw helper decodes and paints in one go and so
  // cannot be used here.
  e.lydrawn = true;
  e.draw(image->Canvas());
  EXPECT_EQ(inkbox(*image).count, 0);
}

TEST_F(RenderTest, RepeatsGoOneLineBelowTheOtherAndRightAlignedEndAtX) {
  page(1000, 400);
  draw("2:<CODES>:a|b|c:50:10:0:0:::::::1");
  const int h = image->Canvas().TextHeight("My");
  const Ink lines = inkbox(*image);
  EXPECT_GE(lines.left, 500);
  // Letters fill less than the full line height, so three lines are proven by ink deeper than one
  // and a half heights and shallower than three.
  EXPECT_GT(lines.bottom - lines.top, 2 * h - h / 2);  // three lines deep
  EXPECT_LT(lines.bottom - lines.top, 3 * h + 2);

  page(1000, 400);
  // The last field aligns to the right: x is now where the lines end, 50 percent of 1000 = 500,
  // and the ink must come within ten pixels of it.
  draw("2:<CODES>:abc|defgh:50:10:0:0:::::::1:1");
  const Ink right = inkbox(*image);
  EXPECT_LE(right.right, 500);
  EXPECT_GE(right.right, 490);
  EXPECT_LT(right.left, 500);
}

TEST_F(RenderTest, LongTextsWrapBetweenWordsOnlyAboveThirtyCharacters) {
  const std::string thirty = "aaaa bbbb cccc dddd eeee fffff";  // 30 characters
  ASSERT_EQ(thirty.size(), 30u);
  page(1000, 400);
  // The field is only 50 pixels wide (10 to 15 percent of 1000), far too narrow for the text, yet
  // 30 characters stay on one line. The added "g" below makes 31 and starts the wrapping.
  draw("2:" + thirty + "::10:10:15:50:::::::::1");
  const int h = image->Canvas().TextHeight("My");
  EXPECT_LT(inkbox(*image).bottom - inkbox(*image).top, h + 2);

  page(1000, 400);
  draw("2:" + thirty + "g::10:10:15:50:::::::::1");
  EXPECT_GT(inkbox(*image).bottom - inkbox(*image).top, h + 2);
  EXPECT_LE(inkbox(*image).right, 200);  // each line starts at x; a lone long word may overrun

  page(1000, 400);  // without the wrap flag one line
  draw("2:" + thirty + "g::10:10:15:50");
  EXPECT_LT(inkbox(*image).bottom - inkbox(*image).top, h + 2);
}

TEST_F(RenderTest, SizesColoursAndStyles) {
  page(1000, 200);
  draw("2:MMMM::1:10:0:0::0");
  const int normal = inkbox(*image).right - inkbox(*image).left;
  page(1000, 200);
  draw("2:MMMM::1:10:0:0::4");  // eight points more
  EXPECT_GT(inkbox(*image).right - inkbox(*image).left, normal * 3 / 2);
  page(1000, 200);
  // TColor keeps red in its lowest byte, so 255 equals clRed.
  draw("2:MMMM::1:10:0:0::20:0:0:0:255");  // red
  int red = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 1000; ++x) red += image->Pixel(x, y) == clRed;
  EXPECT_GT(red, 20);
  // Elements share the canvas, so a size or colour left behind would change whatever is drawn
  // next.
  EXPECT_EQ(image->Canvas().Font.Size, 8);  // the canvas font comes back
  EXPECT_EQ(image->Canvas().Pen.Color, clBlack);
}

TEST_F(RenderTest, BarcodeFontsDrawBarsThatDecode) {
  // Reading the bars needs an outside program, so the test is skipped rather than failed where it
  // is not installed.
  if (FindOnPath("zbarimg").empty()) GTEST_SKIP() << "no zbarimg";
  test::TempDir dir;
  for (const char* font : {"Code128bWin", "Free 3 of 9"}) {
    page(1200, 300);
    e.layoutdefaults.barcodefont = font;
    // The font name "Barcode" stands for the layout's own barcode font, which is how one element
    // line serves both fonts.
    draw("2:<JOBNO>:JOB4711:5:20:0:0:Barcode:20");
    const std::string path = (dir.path() / "bars.png").string();
    ASSERT_TRUE(SavePngFile(*image, path));
    EXPECT_EQ(test::decoded(path), "JOB4711") << font;
  }
  // Left from the last round of the loop: Code 39 needs an asterisk as its start and stop mark,
  // and the decoder does not return them.
  EXPECT_EQ(e.textdrawn, "*JOB4711*");
  page(1200, 300);
  draw("2:<JOBNO>:A12:5:20:0:0:SBF_Code128:20");
  // The layout's font is still the Code 39 one here, so the missing asterisks show that a barcode
  // font named by the element itself is used instead.
  EXPECT_NE(e.textdrawn, "*A12*");
  const std::string path = (dir.path() / "bars2.png").string();
  ASSERT_TRUE(SavePngFile(*image, path));
  EXPECT_EQ(test::decoded(path), "A12");
}

TEST_F(RenderTest, ImagesStretchOrFallBackToTheirText) {
  test::TempDir dir;
  TBitmapImage logo(20, 10);
  logo.Canvas().Brush.Color = clBlue;
  logo.Canvas().Pen.Color = clBlue;
  logo.Canvas().Rectangle(0, 0, 20, 10);
  const std::string logopath = (dir.path() / "logo.jpg").string();
  ASSERT_TRUE(SaveJpegFile(logo, logopath));
  page(1000, 1000);
  draw("3:" + logopath + "::10:10:30:20");
  const TColor mid = image->Pixel(200, 150);
  // Blue is the third byte of a TColor. JPEG loses some accuracy, so a strong blue is asked for
  // rather than the exact colour.
  EXPECT_GT((mid >> 16) & 0xFF, 0xC0u);  // blue
  EXPECT_EQ(image->Pixel(99, 150), clWhite);
  ASSERT_EQ(e.errorloglist.size(), 1u);
  // The message lists the target box in pixels, 100,100 to 300,200, and then the picture's own
  // size of 20 by 10.
  EXPECT_EQ(e.errorloglist[0], "Image loaded " + logopath + "   100   100   300   200    20    10");

  page(1000, 1000);
  // Cleared before each further case, since the element keeps the messages of earlier draws.
  e.errorloglist.clear();
  const std::string missing = (dir.path() / "none.jpg").string();
  draw("3:" + missing + ":LOGO:10:10:30:20");
  EXPECT_EQ(e.errorloglist, (StringList{"image file not found " + missing}));
  EXPECT_EQ(e.textdrawn, "LOGO");
  EXPECT_GT(inkbox(*image).count, 0);

  e.errorloglist.clear();
  // The file exists but is no JPEG: the preview is shown with more text after it, whereas a
  // missing file shows the bare preview.
  const std::string bad = dir.write("bad.jpg", "not a picture").string();
  draw("3:" + bad + ":LOGO:10:10:30:20");
  ASSERT_EQ(e.errorloglist.size(), 1u);
  EXPECT_EQ(e.errorloglist[0].rfind("Error ", 0), 0u);
  EXPECT_NE(e.textdrawn.find("LOGO "), std::string::npos);

  e.errorloglist.clear();
  // The picture is good, but with this set it is logged and not loaded.
  e.discardimage = true;
  draw("3:" + logopath + "::10:10:30:20");
  EXPECT_EQ(e.errorloglist, (StringList{"Discard image " + logopath}));
}

TEST_F(RenderTest, LensShapesDrawBothEyesWithTheBridgeLine) {
  tradiilist round;
  // One radius per degree in hundredths of a millimetre: a circle of 25 mm radius, 125 pixels at
  // the scale below.
  for (int i = 0; i < 360; ++i) round.addradiilist(i, 2500);
  const std::string radii = round.makeradiistr(false);
  page(2000, 1000);
  e.layoutdefaults.shapeskale = 5;  // 5 pixels a millimetre: a box of 400 pixels
  e.layoutdefaults.dbl = 1800;
  e.layoutdefaults.sd.rcrossx = 3200;
  e.layoutdefaults.sd.lcrossx = 3200;
  draw("2:<SHAPE>::10:10:0:0:::::1", radii, true);
  // Right eye box from 200, left eye 5 * (18 + 50) = 340 pixels further.
  int rightink = 0, leftink = 0, bridge = 0;
  for (int y = 100; y < 500; ++y) {
    // The two boxes overlap from 540 to 600, so the bridge line counts towards both eyes.
    for (int x = 200; x < 600; ++x) rightink += image->Pixel(x, y) != clWhite;
    for (int x = 540; x < 940; ++x) leftink += image->Pixel(x, y) != clWhite;
  }
  // The right lens ends at 400 + 125 = 525 and the left one starts at 740 - 125 = 615. Column 570
  // is the middle of that gap, so ink there belongs to the bridge line.
  for (int y = 200; y < 400; ++y) bridge += image->Pixel(570, y) != clWhite;
  EXPECT_GT(rightink, 500);
  EXPECT_GT(leftink, 500);
  EXPECT_GT(bridge, 150);
  EXPECT_EQ(e.textdrawn, "");
}

TEST(RenderPresetsTest, PdfPresetsAndDiscoverRectangles) {
  tlayoutdefn e(tlayoutdefn::kNoPrinterState);
  e.setforpdf();
  EXPECT_EQ(e.layoutdefaults.width, 2481);
  EXPECT_EQ(e.layoutdefaults.height, 3507);
  EXPECT_EQ(e.layoutdefaults.fontscale, 4);
  e.setforpdfstandard();
  EXPECT_EQ(e.layoutdefaults.width, 595);
  EXPECT_EQ(e.layoutdefaults.fontscale, 1);
  // The corners are given in reverse and come back sorted, with the smaller x on the left and the
  // larger y at the bottom.
  e.setdiscoverrect(50, 80, 10, 20);
  EXPECT_EQ(e.discoverrect.Left, 10);
  EXPECT_EQ(e.discoverrect.Bottom, 80);
  // In this mode an element reports where it would land, 90 percent of 1000 = 900, and paints
  // nothing: the left side of the box at x 100 stays white.
  e.discovermode = true;
  e.layoutdefaults.width = e.layoutdefaults.height = 1000;
  TBitmapImage page(1000, 1000);
  e.layoutdecode("0:::10:10:90:20");
  e.draw(page.Canvas());
  EXPECT_EQ(e.discoverrect.Right, 900);
  EXPECT_EQ(page.Pixel(100, 150), clWhite);
}

}  // namespace
}  // namespace brevanth
