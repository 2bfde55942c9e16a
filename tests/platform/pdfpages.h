// Reading PDF files back through poppler's tools, for tests that check what
// a document shows rather than how it is written: a page as pdftoppm draws
// it, and the picture a page holds as pdfimages decodes it, with the
// resolution it is placed at.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/pixelrows.h"
#include "tests/platform/programoutput.h"

namespace brevanth::test {

// A binary netpbm picture, black and white (P4), grey (P5) or colour
// (P6), as rows of red, green and blue bytes; an empty picture for anything
// else.
inline PixelRows netpbmpixels(const std::string& bytes) {
  PixelRows rows;
  std::istringstream in(bytes);
  std::string magic;
  int width = 0, height = 0, maxval = 255;
  if (!(in >> magic >> width >> height) || (magic != "P4" && magic != "P5" && magic != "P6")) return rows;
  if (magic != "P4" && (!(in >> maxval) || maxval != 255)) return rows;
  in.get();  // the one blank between the head and the pixels
  const size_t at = static_cast<size_t>(in.tellg());
  const size_t count = size_t(width) * size_t(height);
  const size_t rowbytes = magic == "P4" ? (size_t(width) + 7) / 8 : size_t(width) * (magic == "P6" ? 3 : 1);
  if (bytes.size() < at + rowbytes * height) return rows;
  rows.width = width;
  rows.height = height;
  if (magic == "P6") {
    rows.rgb = bytes.substr(at, count * 3);
    return rows;
  }
  rows.rgb.reserve(count * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* row = reinterpret_cast<const unsigned char*>(bytes.data() + at + y * rowbytes);
      const char v = magic == "P5" ? static_cast<char>(row[x]) : (row[x / 8] >> (7 - x % 8) & 1) ? 0 : '\xff';
      rows.rgb.append(3, v);
    }
  return rows;
}

// Page `page` (from 1) drawn at `dpi` pixels per inch, with no smoothing of
// edges; an empty picture when pdftoppm cannot draw it.
inline PixelRows pdfpagepixels(const std::string& pdf, int page, int dpi) {
  const std::string n = std::to_string(page);
  return netpbmpixels(programoutput(
      {"pdftoppm", "-r", std::to_string(dpi), "-f", n, "-l", n, "-aa", "no", "-aaVector", "no", pdf}));
}

// The first picture of page `page` as it is stored, decoded (pdfimages,
// which writes it into `folder`, a folder of its own), and the resolution
// the page places it at.
struct PdfPicture {
  PixelRows pixels;
  int xppi = 0, yppi = 0;
};

inline PdfPicture pdfpagepicture(const std::string& pdf, int page, const std::filesystem::path& folder) {
  PdfPicture picture;
  const std::string n = std::to_string(page);
  std::istringstream list(programoutput({"pdfimages", "-list", "-f", n, "-l", n, pdf}));
  std::string line;
  std::getline(list, line);  // the titles
  std::getline(list, line);  // the rule
  if (std::getline(list, line)) {
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    std::istringstream fields(line);
    std::string skip;
    for (int i = 0; i < 12; ++i) fields >> skip;
    fields >> picture.xppi >> picture.yppi;
  }
  const std::filesystem::path root = folder / ("picture" + n);
  programoutput({"pdfimages", "-f", n, "-l", n, pdf, root.string()});
  for (const char* ext : {"-000.ppm", "-000.pgm", "-000.pbm"}) {
    std::ifstream in(root.string() + ext, std::ios::binary);
    if (!in) continue;
    picture.pixels = netpbmpixels(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    break;
  }
  return picture;
}

}  // namespace brevanth::test
