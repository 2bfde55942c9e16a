// PixelRows: a decoded picture as rows of red, green and blue bytes, the form
// the JPEG and PNG readers fill and a canvas stretches onto its pixels.
#pragma once

#include <string>

namespace brevanth {

struct PixelRows {
  int width = 0, height = 0;
  std::string rgb;  // rows of red, green and blue bytes, top row first
};

}  // namespace brevanth
