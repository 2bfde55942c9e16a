// TPicture: a picture read from a JPEG or PNG file, kept as rows of pixels
// for drawing on a canvas (TCanvas::StretchDraw).
//
// The format is told by the file's first bytes, not its name. A file that
// cannot be read, or holds neither format, leaves the picture empty and
// answers false with a message naming the file; nothing throws.
#pragma once

#include <string>

#include "platform/pixelrows.h"

namespace brevanth {

class TPicture {
 public:
  bool LoadFromFile(const std::string& path, std::string* error = nullptr);

  int Width() const { return pixels_.width; }
  int Height() const { return pixels_.height; }
  // Rows of red, green and blue bytes, top row first.
  const std::string& RGBRows() const { return pixels_.rgb; }
  const PixelRows& Pixels() const { return pixels_; }

 private:
  PixelRows pixels_;
};

}  // namespace brevanth
