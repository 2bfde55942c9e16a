// PNG files of pictures: writing a TBitmapImage and reading a file back into
// rows of pixels, through cairo.
//
// Writing encodes in memory and replaces the file whole through
// WriteFileAtomic, as JPEG files are written: a reader never sees half a
// picture and a failed write leaves an older file as it was. Failures are
// reported through `error`, naming the file; nothing throws.
#pragma once

#include <string>

#include "platform/pixelrows.h"

namespace brevanth {

class TBitmapImage;

bool SavePngFile(const TBitmapImage& image, const std::string& path, std::string* error = nullptr);

// Decodes a PNG file into the same rows of red, green and blue bytes a JPEG
// reads into; false with `error` set when it is missing or not a PNG.
bool ReadPngFile(const std::string& path, PixelRows& out, std::string* error = nullptr);

}  // namespace brevanth
