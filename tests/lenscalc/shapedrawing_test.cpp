#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "platform/canvas.h"
#include "platform/jpegfile.h"
#include "platform/pngfile.h"
#include "tests/lenscalc/shapes.h"
#include "tests/support/plantednames.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::LoadCircle;

TColor rgbat(const PixelRows& p, int x, int y) {
  const size_t i = (size_t(y) * p.width + x) * 3;
  const auto c = [&](size_t k) { return static_cast<TColor>(static_cast<unsigned char>(p.rgb[i + k])); };
  return c(0) | (c(1) << 8) | (c(2) << 16);
}

bool near(TColor a, TColor b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  }
  return true;
}

TEST(ShapeDrawingTest, PointsLandWhereTheScaleSays) {
  struct Case {
    int width, height;
    uint8_t eye;
    TPoint at0, at90;
  };
  const Case cases[] = {
      {110, 110, 0, {89, 55}, {55, 21}},  // scale 0.01375: 2500 is 34 pixels
      {110, 110, 1, {21, 55}, {55, 21}},  // the left eye mirrors x
      {200, 100, 0, {131, 50}, {100, 19}},  // the smaller side: 100 / 8000
  };
  for (const Case& c : cases) {
    tradiilist shape;
    LoadCircle(shape, 2500, 4);
    shape.polygondraw = false;
    shape.borderdraw = false;
    TBitmapImage image(c.width, c.height);
    shape.drawshape(image.Canvas(), c.width, c.height, c.eye, false);
    EXPECT_EQ(image.Pixel(c.at0.X, c.at0.Y), shape.shapecolor) << c.width << " eye " << int(c.eye);
    EXPECT_EQ(image.Pixel(c.at90.X, c.at90.Y), shape.shapecolor) << c.width << " eye " << int(c.eye);
  }
}

TEST(ShapeDrawingTest, FillEdgeMarksAndLabel) {
  tradiilist shape;
  LoadCircle(shape, 2500, 360);
  shape.adddrawedgedata(0, 2500, static_cast<int32_t>(clRed));
  EXPECT_EQ(shape.drawedgeslist.back(), "0.00:2500:255");

  // Polygon mode: filled, edge marks left out.
  TBitmapImage filled(110, 110);
  shape.drawshape(filled.Canvas(), 110, 110, 0, false);
  EXPECT_EQ(filled.Pixel(55, 55), shape.shapecolor);
  EXPECT_EQ(filled.Pixel(91, 55), clWhite);
  EXPECT_EQ(filled.Pixel(0, 0), clBlack);  // the border

  // Line mode: the mark runs 3.00 mm outwards from the edge (34 to 38 pixels).
  shape.polygondraw = false;
  TBitmapImage lines(110, 110);
  shape.drawshape(lines.Canvas(), 110, 110, 0, false);
  EXPECT_EQ(lines.Pixel(91, 55), clRed);
  EXPECT_EQ(lines.Pixel(94, 55), clWhite);
  EXPECT_EQ(lines.Pixel(55, 55), clWhite);

  // The label, only with ShowText and a box (text is smoothed: dark, not black).
  const auto blackinmiddle = [](TBitmapImage& image) {
    for (int y = 45; y < 65; ++y)
      for (int x = 30; x < 80; ++x)
        if (near(image.Pixel(x, y), clBlack, 120)) return true;
    return false;
  };
  shape.polygondraw = true;
  TBitmapImage quiet(110, 110), labelled(110, 110);
  shape.drawshape(quiet.Canvas(), 110, 110, 0, false);
  shape.drawshape(labelled.Canvas(), 110, 110, 0, true);
  EXPECT_FALSE(blackinmiddle(quiet));
  EXPECT_TRUE(blackinmiddle(labelled));
  shape.b = 0;
  TBitmapImage nobox(110, 110);
  shape.drawshape(nobox.Canvas(), 110, 110, 0, true);
  EXPECT_FALSE(blackinmiddle(nobox));
}

TEST(ShapeDrawingTest, DrillHoles) {
  // 400 x 400: scale 0.05; a 2.00 mm hole at (10.00, 5.00) covers 245..255 x 170..180.
  struct Case {
    const char* line;
    char32_t drilleye;
    bool right, mirrored;
  };
  const Case cases[] = {
      {"DRILL=B;10.00;5.00;2.00", U'R', true, false},
      {"DRILL=B;10.00;5.00;2.00", U'L', false, true},   // a "both" hole mirrored on a left shape
      {"DRILL=L;10.00;5.00;2.00", U'R', false, false},  // the other eye's hole
      {"DRILL=R;10.00;5.00;2.00", U'R', true, false},
      {"DRILL=R;10.00;5.00;2.00;10.60;5.00", U'R', true, false},  // a slot
      {"DRILL=R;1.00", U'R', false, false},                        // cannot be decoded
  };
  for (const Case& c : cases) {
    tradiilist shape;
    LoadCircle(shape, 2500, 360);
    shape.drawdrilllist = {c.line};
    shape.drilleye = c.drilleye;
    TBitmapImage image(400, 400);
    shape.drawshape(image.Canvas(), 400, 400, 0, false);
    EXPECT_EQ(image.Pixel(250, 175) == shape.drillcolor, c.right) << c.line;
    EXPECT_EQ(image.Pixel(150, 175) == shape.drillcolor, c.mirrored) << c.line;
    EXPECT_EQ(image.Pixel(200, 200), shape.shapecolor) << c.line;
  }
  // A slot is a row of circles reaching its end.
  tradiilist slot;
  LoadCircle(slot, 2500, 360);
  slot.drawdrilllist = {"DRILL=R;10.00;5.00;1.00;11.50;5.00"};
  TBitmapImage image(400, 400);
  slot.drawshape(image.Canvas(), 400, 400, 0, false);
  EXPECT_EQ(image.Pixel(250, 175), slot.drillcolor);
  EXPECT_EQ(image.Pixel(257, 175), slot.drillcolor);

  // A hole measured from the nasal edge: 2.00 mm in from the edge at its height.
  tradiilist edge;
  LoadCircle(edge, 2500, 360);
  edge.drawdrilllist = {"DRILLE=R;EN;2.00;0.00;1.00"};
  TBitmapImage edged(400, 400);
  edge.drawshape(edged.Canvas(), 400, 400, 0, false);
  EXPECT_EQ(edged.Pixel(315, 200), edge.drillcolor);  // 25.00 - 2.00 mm = 115 pixels right
}

TEST(ShapeDrawingTest, PicturesAreRealFiles) {
  test::TempDir dir;
  tradiilist shape;
  LoadCircle(shape, 2500, 360);

  // JPEG: decodes at the size asked, the fill inside the radius, white outside.
  std::string name = (dir.path() / "sub" / "deeper" / "shape.jpg").string();
  ASSERT_TRUE(shape.makejpeg(400, 300, 0, name));
  PixelRows jpeg;
  ASSERT_TRUE(ReadJpegFile(name, jpeg));
  EXPECT_EQ(jpeg.width, 400);
  EXPECT_EQ(jpeg.height, 300);
  // Scale 300 / 8000: radius 2500 is 94 pixels from the centre (200, 150).
  EXPECT_TRUE(near(rgbat(jpeg, 200 + 80, 150), shape.shapecolor, 16));
  EXPECT_TRUE(near(rgbat(jpeg, 200 + 104, 150), clWhite, 16));

  // PNG: exact pixels, the outline at the radius.
  const std::string png = (dir.path() / "shape.png").string();
  ASSERT_TRUE(shape.saveaspng(400, 300, 0, png, false));
  PixelRows pixels;
  ASSERT_TRUE(ReadPngFile(png, pixels));
  EXPECT_EQ(pixels.width, 400);
  EXPECT_EQ(pixels.height, 300);
  EXPECT_EQ(rgbat(pixels, 200 + 80, 150), shape.shapecolor);
  EXPECT_EQ(rgbat(pixels, 200 + 94, 150), clBlack);
  EXPECT_EQ(rgbat(pixels, 200 + 96, 150), clWhite);

  ASSERT_TRUE(shape.saveasjpeg(120, 90, 1, (dir.path() / "label.jpg").string(), true));
  ASSERT_TRUE(ReadJpegFile((dir.path() / "label.jpg").string(), jpeg));
  EXPECT_EQ(jpeg.width, 120);

  // Something that cannot be replaced in the way: a name of its own beside it.
  std::filesystem::create_directory(dir.path() / "taken.jpg");
  std::string taken = (dir.path() / "taken.jpg").string();
  ASSERT_TRUE(shape.makejpeg(50, 50, 0, taken));
  EXPECT_EQ(std::filesystem::path(taken).parent_path(), dir.path());
  EXPECT_EQ(std::filesystem::path(taken).filename().string().substr(0, 5), "__TMP");
  EXPECT_EQ(std::filesystem::path(taken).extension(), ".jpg");
  EXPECT_TRUE(ReadJpegFile(taken, jpeg));

  // Nowhere to write: false, nothing thrown.
  dir.write("blocker", "x");
  std::string nowhere = (dir.path() / "blocker" / "y.jpg").string();
  EXPECT_FALSE(shape.makejpeg(50, 50, 0, nowhere));
  EXPECT_FALSE(shape.saveaspng(50, 50, 0, (dir.path() / "blocker" / "y.png").string(), false));
}

TEST(ShapeDrawingTest, RecordPictures) {
  test::TempDir dir;
  tradiilist right;
  LoadCircle(right, 2500, 400);
  tomafileobj oma;
  tradiilist writer;
  writer.passradiilisttoomalist2(oma.omalist, &right, nullptr, true);
  oma.listtoomastr();
  oma.omalist.clear();  // the pictures split the text themselves

  ASSERT_TRUE(oma.makepng(160, 160, (dir.path() / "r.png").string()));
  PixelRows pixels;
  ASSERT_TRUE(ReadPngFile((dir.path() / "r.png").string(), pixels));
  EXPECT_EQ(pixels.width, 160);
  // Scale 0.02: radius 2500 is 50 pixels from the centre (80, 80).
  EXPECT_EQ(rgbat(pixels, 80 + 40, 80), right.shapecolor);
  EXPECT_EQ(rgbat(pixels, 80 + 55, 80), clWhite);

  ASSERT_TRUE(oma.makejpeg(160, 120, (dir.path() / "r.jpg").string()));
  PixelRows jpeg;
  ASSERT_TRUE(ReadJpegFile((dir.path() / "r.jpg").string(), jpeg));
  EXPECT_EQ(jpeg.width, 160);
  EXPECT_EQ(jpeg.height, 120);
}

// Another program shares the folder and made its pictures there in the same
// seconds, under every name the clock alone gave to the millisecond (files
// of their own, or links to files elsewhere). A picture whose name is taken
// goes to a name of its own and leaves those as they were.
TEST(ShapeDrawingTest, AFallbackPictureTakesANameOfItsOwn) {
  test::TempDir dir;
  tradiilist shape;
  LoadCircle(shape, 1000, 36);
  std::filesystem::create_directory(dir.path() / "taken.jpg");
  for (const auto what : {test::PlantedNames::kind::file, test::PlantedNames::kind::link}) {
    SCOPED_TRACE(what == test::PlantedNames::kind::file ? "files" : "links");
    const test::PlantedNames planted(what, [&](TDateTime second) {
      std::vector<std::string> names;
      const std::string hhmmss = datetimetoyymmddhhmmss(second).substr(6);
      for (int ms = 0; ms < 1000; ++ms)
        names.push_back((dir.path() / ("__TMP" + hhmmss + inttostr4digits(ms) + ".jpg")).string());
      return names;
    });
    std::string taken = (dir.path() / "taken.jpg").string();
    ASSERT_TRUE(shape.makejpeg(50, 50, 0, taken));
    EXPECT_EQ(std::filesystem::path(taken).filename().string().substr(0, 5), "__TMP");
    PixelRows jpeg;
    EXPECT_TRUE(ReadJpegFile(taken, jpeg)) << taken;
    EXPECT_EQ(planted.changed(), "");
  }
}

}  // namespace
}  // namespace brevanth
