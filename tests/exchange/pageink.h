// Reading drawn pages back in tests: where the ink lies (on a page image or
// on a page of a printed PDF), and what a barcode on a picture file says
// (zbarimg).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/canvas.h"
#include "tests/platform/pdfpages.h"
#include "tests/platform/programoutput.h"

namespace brevanth::test {

struct Ink {
  int left = -1, top = -1, right = -1, bottom = -1;
  int count = 0;

  // Takes in one inked pixel; pixels come row by row, top row first.
  void add(int x, int y) {
    if (count++ == 0) {
      left = right = x;
      top = bottom = y;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = y;
  }
};

// The bounding box of the pixels that are not white.
inline Ink inkbox(const TBitmapImage& image) {
  Ink ink;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (image.Pixel(x, y) != clWhite) ink.add(x, y);
  return ink;
}

// The bounding box of the pixels of a page read back from a PDF that have
// a channel below `below` (128: the dark ones), with the page's size in the
// same pixels.
struct PageInk {
  Ink ink;
  int width = 0, height = 0;
};

inline PageInk pdfpageink(const std::string& pdf, int page, int dpi = 150, int below = 128) {
  const PixelRows px = pdfpagepixels(pdf, page, dpi);
  PageInk found{{}, px.width, px.height};
  Ink& ink = found.ink;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x) {
      const size_t at = (size_t(y) * px.width + x) * 3;
      bool dark = false;
      for (int c = 0; c < 3; ++c) dark = dark || static_cast<unsigned char>(px.rgb[at + c]) < below;
      if (dark) ink.add(x, y);
    }
  return found;
}

// The ink spans `from` to `to` percent of the page across and down, to
// within `tolerance` percent of each side.
inline ::testing::AssertionResult inkspans(const PageInk& p, double from, double to, double tolerance) {
  if (p.ink.count == 0 || p.width == 0 || p.height == 0) return ::testing::AssertionFailure() << "no ink";
  const double left = 100.0 * p.ink.left / p.width, right = 100.0 * (p.ink.right + 1) / p.width;
  const double top = 100.0 * p.ink.top / p.height, bottom = 100.0 * (p.ink.bottom + 1) / p.height;
  const bool ok = std::abs(left - from) <= tolerance && std::abs(right - to) <= tolerance &&
                  std::abs(top - from) <= tolerance && std::abs(bottom - to) <= tolerance;
  auto result = ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
  return result << "ink across " << left << "-" << right << " %, down " << top << "-" << bottom
                << " % of a page of " << p.width << " x " << p.height << " pixels";
}

// The text of the barcode zbarimg finds on the picture, empty when none.
inline std::string decoded(const std::string& path) {
  std::string out = programoutput({"zbarimg", "--quiet", "--raw", path});
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace brevanth::test
