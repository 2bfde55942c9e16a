/*
 * Saves a small drawing as a PNG and reads it back to check its size and pixels and that no other
 * file stays in the folder, then checks that failed reads and a failed save return false and name
 * the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/canvas.h"
#include "platform/pngfile.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

TEST(PngFile, WritesWholeAndReadsBackExactPixels) {
  test::TempDir dir;
  TBitmapImage image(30, 20);
  TCanvas& t = image.Canvas();
  t.Pen.Color = clRed;
  t.Brush.Color = clBlue;
  t.Rectangle(5, 5, 15, 12);
  const std::string path = (dir.path() / "p.png").string();
  std::string error;
  ASSERT_TRUE(SavePngFile(image, path, &error)) << error;
  PixelRows back;
  ASSERT_TRUE(ReadPngFile(path, back, &error)) << error;
  EXPECT_EQ(back.width, 30);
  EXPECT_EQ(back.height, 20);
  EXPECT_EQ(back.rgb, image.RGBRows());
  // Byte 0 of a PNG is 0x89; the letters follow it.
  EXPECT_EQ(dir.read("p.png").substr(1, 3), "PNG");
  // No temporary is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(PngFile, FailuresNameTheFile) {
  test::TempDir dir;
  dir.write("not.png", "hello");
  PixelRows back;
  std::string error;
  EXPECT_FALSE(ReadPngFile((dir.path() / "not.png").string(), back, &error));
  EXPECT_NE(error.find("not.png"), std::string::npos);
  EXPECT_FALSE(ReadPngFile((dir.path() / "missing.png").string(), back, &error));
  // The string is reused, but a message left from the call before would not hold this name.
  EXPECT_NE(error.find("missing.png"), std::string::npos);
  TBitmapImage image(4, 4);
  EXPECT_FALSE(SavePngFile(image, (dir.path() / "no" / "p.png").string(), &error));
  EXPECT_NE(error.find("p.png"), std::string::npos);
}

}  // namespace
}  // namespace brevanth
