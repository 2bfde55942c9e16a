// Reading the pages of a PDF file back as the pixels poppler draws of them
// (pdftoppm), for tests that check what a document shows rather than how
// it is written.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/pixelrows.h"
#include "tests/platform/programoutput.h"

namespace brevanth::test {

// Page `page` (from 1) at `dpi` pixels per inch, with no smoothing of
// edges; an empty picture when pdftoppm cannot draw it.
inline PixelRows pdfpagepixels(const std::string& pdf, int page, int dpi) {
  const std::string n = std::to_string(page);
  const std::string ppm = programoutput({"pdftoppm", "-r", std::to_string(dpi), "-f", n, "-l", n, "-aa", "no",
                                         "-aaVector", "no", pdf});
  PixelRows rows;
  std::istringstream in(ppm);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  if (!(in >> magic >> width >> height >> maxval) || magic != "P6" || maxval != 255) return rows;
  in.get();  // the one blank between the head and the pixels
  const size_t at = static_cast<size_t>(in.tellg());
  const size_t bytes = size_t(width) * size_t(height) * 3;
  if (ppm.size() < at + bytes) return rows;
  rows.width = width;
  rows.height = height;
  rows.rgb = ppm.substr(at, bytes);
  return rows;
}

}  // namespace brevanth::test
