/*
 * Encodes texts as bars, draws them on a picture and has the separate program zbarimg read them
 * back, so the encoder is judged by an independent reader. That test is skipped where the program
 * is not installed; the refusals are checked without it.
 */
#include "platform/barcode.h"

#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/pngfile.h"
#include "platform/process.h"
#include "tests/platform/programoutput.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Draws the text's bars on a picture and reads them back with zbarimg.
std::string decoded(TBarcodeKind kind, const std::string& text) {
  std::vector<bool> modules;
  std::string error;
  EXPECT_TRUE(EncodeBarcode(kind, text, modules, &error)) << error;
  test::TempDir dir;
  // A module is 3 pixels wide, and 40 blank pixels on either side give the reader its quiet zone:
  // 100 modules make a picture 380 wide.
  TBitmapImage image(int(modules.size()) * 3 + 80, 120);
  DrawBarcode(image.Canvas(), 40, 20, 3, 80, modules);
  const std::string path = (dir.path() / "bars.png").string();
  EXPECT_TRUE(SavePngFile(image, path));
  int status = -1;
  std::string out = test::programoutput({"zbarimg", "--quiet", "--raw", path}, &status);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(BarcodeTest, BarsDecodeToTheirText) {
  if (FindOnPath("zbarimg").empty()) GTEST_SKIP() << "no zbarimg";
  EXPECT_EQ(decoded(TBarcodeKind::Code128, "Job 4711-a"), "Job 4711-a");
  EXPECT_EQ(decoded(TBarcodeKind::Code39, "T12345"), "T12345");
}

TEST(BarcodeTest, TextsTheSymbologyLacksAreRefused) {
  std::vector<bool> modules;
  std::string error;
  EXPECT_FALSE(EncodeBarcode(TBarcodeKind::Code39, "lower~", modules, &error));
  EXPECT_FALSE(error.empty());
  // A refused text must leave no modules that a caller could draw by mistake.
  EXPECT_TRUE(modules.empty());
  EXPECT_FALSE(EncodeBarcode(TBarcodeKind::Code128, "", modules, &error));
}

}  // namespace
}  // namespace brevanth
