#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "foundation/delimited.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/calcresults.h"
#include "lenscalc/engine/drawtexts.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/shapes/radiilist.h"
#include "platform/canvas.h"
#include "platform/jpegfile.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// A +3.00 D lens in a traced round frame of 50 mm, centred unless the PD moves it.
void roundjob(Tcalcsi& e, int32_t pd = 3500) {
  rxrecdefn& r = e.rxrec;
  r.sph = 300;
  r.refindex = 1498;
  r.lensform = '1';
  r.htdir = '0';
  r.frametype = "Metal";
  r.farpd = r.nearpd = pd;
  r.shapea = r.shapeb = 5000;
  r.shapedbl = 2000;
  e.Radiilist->clear();
  for (int a = 0; a < 360; ++a) e.Radiilist->addradiilist(a, 2500);
  ASSERT_EQ(e.SimpleCalculate(true), "");
}

bool isgrey(TColor c) { return c == clGray; }

TEST(CalcPictures, FiguresOnThePictures) {
  EXPECT_EQ(dimensiontext(5230), "52.5");
  EXPECT_EQ(dimensiontext(5224), "52.0");
  EXPECT_EQ(dimensiontext(5200), "52.0");
  EXPECT_EQ(edgetext(234), "2.3");
  EXPECT_EQ(edgetext(236), "2.4");
}

TEST(CalcPictures, MsuDiagramTakesTheSmallerScaleUnlessNearlySquare) {
  Tcalcsi e;
  roundjob(e);
  ASSERT_EQ(e.rxrec.hmove, 0);
  {
    // 400 x 300 (1.33): 0.0375 pixels per 1/100 mm, the 25 mm radius 94 pixels.
    TBitmapImage image(400, 300);
    e.drawmsu(image.Canvas(), 400, 300, 0);
    EXPECT_TRUE(isgrey(image.Pixel(200, 60)));
    EXPECT_EQ(image.Pixel(200, 54), clWhite);
    EXPECT_EQ(image.Pixel(200, 52), clRed);  // the MSU circle, 52.00 mm across
  }
  {
    // 300 x 260 (1.15): the larger of 0.0375 and 0.0325.
    TBitmapImage image(300, 260);
    e.drawmsu(image.Canvas(), 300, 260, 0);
    EXPECT_TRUE(isgrey(image.Pixel(150, 40)));
    EXPECT_EQ(image.Pixel(150, 34), clWhite);
  }
}

TEST(CalcPictures, LeftEyeDiagramMirrorsTheRightOne) {
  Tcalcsi e;
  roundjob(e, 3200);  // decentred 3.00 mm
  ASSERT_EQ(e.rxrec.hmove, 300);
  TBitmapImage right(400, 300), left(400, 300);
  e.drawmsu(right.Canvas(), 400, 300, 0);
  e.rxrec.eyecode = 1;
  e.drawmsu(left.Canvas(), 400, 300, 1);
  int differences = 0, coloured = 0;
  // Inside the border; the legends at the bottom are written, not mirrored.
  for (int y = 1; y < 300 - 45; ++y)
    for (int x = 2; x < 399; ++x) {
      if (right.Pixel(x, y) != left.Pixel(400 - x, y) && differences < 20)
        ADD_FAILURE() << x << "," << y << " " << right.Pixel(x, y) << " " << left.Pixel(400 - x, y);
      differences += right.Pixel(x, y) != left.Pixel(400 - x, y);
      coloured += right.Pixel(x, y) != clWhite;
    }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(coloured, 20000);
  // The centre cross lies 3.00 mm to the right for the right eye, to the left for the left.
  EXPECT_EQ(right.Pixel(200 + 11, 145), clBlue);
  EXPECT_EQ(left.Pixel(200 - 11, 145), clBlue);
}

TEST(CalcPictures, WorkedToADiameterHasNoMsuCircleOrKnifeLine) {
  for (bool worktodia : {false, true}) {
    Tcalcsi e;
    roundjob(e);
    e.rxrec.worktodia = worktodia;
    e.DrawMSUSettings.DrawShapeCent = false;
    e.DrawMSUSettings.DrawKnife = true;
    for (int a = 5; a <= 360; a += 5) e.rxrec.blankknifedia[a] = 6000;
    TBitmapImage image(300, 300);
    e.drawmsu(image.Canvas(), 300, 300, 0);
    int red = 0, blue = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x) {
        red += image.Pixel(x, y) == clRed;
        blue += image.Pixel(x, y) == clBlue;
      }
    EXPECT_EQ(red > 0, !worktodia);
    EXPECT_EQ(blue > 0, !worktodia);
  }
}

// The share of a colour channel of a decoded pixel.
int channel(const PixelRows& p, int x, int y, int c) {
  return static_cast<unsigned char>(p.rgb[(size_t(y) * p.width + x) * 3 + c]);
}

TEST(CalcPictures, PicturesAreSavedAsJpegWithTheirLines) {
  test::TempDir dir;
  Tcalcsi e;
  roundjob(e);
  teyeCalcresults eye;
  const std::string msu = (dir.path() / "RMSU1.jpeg").string();
  const std::string xsect = (dir.path() / "RXSECT1.jpeg").string();
  eye.setmsuimage(nullptr, 400, 300, msu);
  eye.setxsectimage(nullptr, 400, 200, xsect);
  std::string error;
  ASSERT_TRUE(eye.savemsuimage(e, &error)) << error;
  ASSERT_TRUE(eye.savexsectimage(e, &error)) << error;
  EXPECT_EQ(eye.msuimagefilename, msu);

  PixelRows pixels;
  ASSERT_TRUE(ReadJpegFile(msu, pixels, &error)) << error;
  EXPECT_EQ(pixels.width, 400);
  EXPECT_EQ(pixels.height, 300);
  // The blue centre cross, 2.00 mm arms, on the grey lens: left arm and upper arm.
  for (const auto& [x, y] : {std::pair{195, 150}, std::pair{200, 145}}) {
    EXPECT_GT(channel(pixels, x, y, 2), 170) << x << "," << y;
    EXPECT_LT(channel(pixels, x, y, 0), 100) << x << "," << y;
  }
  EXPECT_GT(channel(pixels, 200, 140, 0), 100);  // grey again beyond the arm

  ASSERT_TRUE(ReadJpegFile(xsect, pixels, &error)) << error;
  EXPECT_EQ(pixels.width, 400);
  EXPECT_EQ(pixels.height, 200);
  // Through the middle of the lens at its centre: grey between the front and back apex.
  const double s = 0.05;  // the smaller of 200 / 2000 and 400 / 8000
  const int32_t zb = e.rxrec.backsag, z0 = zb + e.rxrec.centsub;
  const int middle = static_cast<int>(std::lround(180 - (z0 + zb) / 2.0 * s));
  EXPECT_NEAR(channel(pixels, 200, middle, 1), 128, 25);
  EXPECT_GT(channel(pixels, 200, 180 - static_cast<int>(z0 * s) - 5, 1), 230);  // above the lens
}

TEST(CalcPictures, APictureThatCannotBeSavedLosesItsFileName) {
  test::TempDir dir;
  Tcalcsi e;
  roundjob(e);
  teyeCalcresults eye;
  const std::string bad = (dir.path() / "missing" / "RMSU1.jpeg").string();
  eye.setmsuimage(nullptr, 200, 200, bad);
  std::string error;
  EXPECT_FALSE(eye.savemsuimage(e, &error));
  EXPECT_TRUE(eye.msuimagefilename.empty());
  EXPECT_NE(error.find("RMSU1.jpeg"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(bad));

  // No picture asked for: nothing to draw, and the caller hears so.
  eye.xsectimagefilename = (dir.path() / "RXSECT1.jpeg").string();
  EXPECT_FALSE(eye.savexsectimage(e, &error));
  EXPECT_TRUE(eye.xsectimagefilename.empty());
}

TEST(CalcPictures, PolygonBufferHoldsAtMost5001Points) {
  Tcalcsi e;
  e.clearpolygon();
  for (int i = 0; i < 6000; ++i) e.addpolygonpoint(i % 100, i / 100);
  EXPECT_EQ(e.polygonptr, 5001);
  EXPECT_EQ(e.polygonpointarray[5000].X, 0);
  EXPECT_EQ(e.polygonpointarray[5000].Y, 50);
}

TEST(CalcMesh, ForcedMeshesAreMadeWithTheFinalEdgesAndTracedToTheLogFolder) {
  test::TempDir dir;
  for (int eye : {0, 1}) {
    Durnevelcalcdefn settings;
    settings.dataloaded = true;
    settings.ClearForceValues();
    settings.ForceMesh = true;
    settings.actualcurve = 800;
    for (auto& row : settings.EdgeSubsChart) row.fill(80);
    Tcalcsi e;
    e.Durneveldata = &settings;
    e.meshfolder = dir.path().string();
    e.rxrec.eyecode = eye;
    roundjob(e);
    const rxrecdefn& r = e.rxrec;
    const int mirror = eye == 1 ? -1 : 1;
    // Slot of angle 0: 0 for the right eye, 64 for the left (turned over).
    const size_t slot = eye == 1 ? 64 : 0;
    const xyzdefn& centre = r.frontxyzdata.points[slot * 37];
    EXPECT_EQ(centre.x, 0);
    EXPECT_EQ(centre.z, 1000);
    EXPECT_EQ(r.backxyzdata.points[slot * 37].z, 1000 - r.centsub);
    // 0, 2.00 ... 24.00 mm, then the 25.00 mm radius itself.
    const xyzdefn& edge = r.frontxyzdata.points[slot * 37 + 13];
    EXPECT_EQ(edge.x, 2500 * mirror);
    EXPECT_EQ(edge.y, 0);
    EXPECT_LT(edge.z, 1000);  // the front falls away towards the edge
    EXPECT_EQ(r.frontxyzdata.points[slot * 37 + 14].x, 0);  // nothing after the edge
  }
  StringList trace;
  ASSERT_TRUE(loadlistfromfile(trace, (dir.path() / "xyzdebug.txt").string()));
  // Right eye: the time; left eye: the time and a line per angle with its slot.
  ASSERT_EQ(trace.size(), 1u + 1u + 128u);
  EXPECT_EQ(trace[0].size(), 6u);
  EXPECT_EQ(trace[2], "     0    64");
  EXPECT_EQ(trace[2 + 64], "    64     0");
  EXPECT_EQ(trace[2 + 65], "    65   127");
  EXPECT_EQ(trace[2 + 127], "   127    65");
}

// A record without meshes reads them as zeros; a copy of one with meshes has
// meshes of its own; clearing the record clears them.
TEST(CalcMesh, MeshesReadAsZerosUntilMadeAndGoWithTheirRecord) {
  rxrecdefn r;
  const rxrecdefn& view = r;
  EXPECT_EQ(view.frontxyzdata.points.size(), size_t{128 * 37});
  for (size_t i : {size_t{0}, size_t{100}, size_t{128 * 37 - 1}}) {
    EXPECT_EQ(view.frontxyzdata.points[i].x, 0);
    EXPECT_EQ(view.backxyzdata.points[i].z, 0);
  }
  r.frontxyzdata.points[37] = {1, 2, 3};
  rxrecdefn copy = r;
  copy.frontxyzdata.points[37].x = 9;
  EXPECT_EQ(view.frontxyzdata.points[37].x, 1);
  EXPECT_EQ(copy.frontxyzdata.points[37].y, 2);
  EXPECT_EQ(copy.frontxyzdata.points[38].z, 0);
  r.clear();
  EXPECT_EQ(view.frontxyzdata.points[37].x, 0);
  EXPECT_EQ(copy.frontxyzdata.points[37].x, 9);
}

TEST(CalcMesh, TheTraceGoesToTheFilesFoldersLogsByDefault) {
  Tcalcsi e;
  EXPECT_EQ(e.meshtracefile(), getfilesfolder() + "logs/xyzdebug.txt");
}

}  // namespace
}  // namespace brevanth
