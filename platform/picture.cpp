/*
 * Tells JPEG from PNG by the leading bytes and lets the matching reader decode into a local, which
 * replaces the emptied picture only on success.
 */
#include "platform/picture.h"

#include <cstdio>
#include <memory>

#include "platform/jpegfile.h"
#include "platform/pngfile.h"

namespace brevanth {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { fclose(f); }
};

}  // namespace

bool TPicture::LoadFromFile(const std::string& path, std::string* error) {
  pixels_ = PixelRows{};
  unsigned char head[8] = {};
  size_t got = 0;
  {
    // The handle lives only inside this block, so it is closed before a reader is given the path.
    std::unique_ptr<FILE, FileCloser> f(fopen(path.c_str(), "rb"));
    if (!f) {
      if (error) *error = "cannot open picture " + path;
      return false;
    }
    got = fread(head, 1, sizeof head, f.get());
  }
  PixelRows pixels;
  bool ok = false;
  // A shorter file fails the length tests and is reported as neither format.
  if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
    ok = ReadJpegFile(path, pixels, error);
  } else if (got == 8 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') {
    ok = ReadPngFile(path, pixels, error);
  } else {
    if (error) *error = "not a JPEG or PNG picture: " + path;
    return false;
  }
  if (!ok) return false;
  pixels_ = std::move(pixels);
  return true;
}

}  // namespace brevanth
