// Reading drawn pages back in tests: where the ink lies, and what a barcode
// on a picture file says (zbarimg).
#pragma once

#include <string>

#include "platform/canvas.h"
#include "tests/platform/programoutput.h"

namespace brevanth::test {

struct Ink {
  int left = -1, top = -1, right = -1, bottom = -1;
  int count = 0;
};

// The bounding box of the pixels that are not white.
inline Ink inkbox(const TBitmapImage& image) {
  Ink ink;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      if (image.Pixel(x, y) == clWhite) continue;
      if (ink.count++ == 0) {
        ink.left = ink.right = x;
        ink.top = ink.bottom = y;
      }
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.bottom = y;
    }
  return ink;
}

// The text of the barcode zbarimg finds on the picture, empty when none.
inline std::string decoded(const std::string& path) {
  std::string out = programoutput({"zbarimg", "--quiet", "--raw", path});
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace brevanth::test
