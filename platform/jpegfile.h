// JPEG files of pictures: writing a TBitmapImage and reading a file back into
// rows of pixels.
//
// Writing encodes in memory (baseline, no chroma subsampling, so the thin
// coloured lines of diagrams keep their colour) and replaces the file whole
// through WriteFileAtomic: a reader never sees half a picture, and a failed
// write leaves any older file as it was. Failures are reported through
// `error`, naming the file; nothing throws.
#pragma once

#include <string>

#include "platform/pixelrows.h"

namespace brevanth {

class TBitmapImage;

// Quality 1..100 (values outside are brought into range).
bool SaveJpegFile(const TBitmapImage& image, const std::string& path, std::string* error = nullptr,
                  int quality = 90);

// Decodes a JPEG file; false with `error` set when it is missing or not a JPEG.
bool ReadJpegFile(const std::string& path, PixelRows& out, std::string* error = nullptr);

}  // namespace brevanth
