/*
 * Converts between packed three-byte pixels and cairo's 32-bit ones, with cairo doing the PNG
 * coding. Both directions pass through a string in memory: cairo calls back to append or fetch
 * bytes, while WriteFileAtomic and ReadFileBytes handle the file itself.
 */
#include "platform/pngfile.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/atomicfile.h"
#include "platform/canvas.h"

namespace brevanth {

namespace {

// Cairo answers a failed create with an error surface, not null, so callers test the status and
// the deleter runs either way.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

cairo_status_t appendbytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct Reader {
  const std::string* bytes;
  size_t pos = 0;
};

// Since pos never passes the size, the subtraction cannot wrap. A request for 16 bytes with 10
// left is an error, not a short read, and this is how a truncated file is noticed.
cairo_status_t readbytes(void* closure, unsigned char* data, unsigned int length) {
  Reader* r = static_cast<Reader*>(closure);
  if (r->bytes->size() - r->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes->data() + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool SavePngFile(const TBitmapImage& image, const std::string& path, std::string* error) {
  const int width = image.Width(), height = image.Height();
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot make the picture for " + path;
    return false;
  }
  const std::string rgb = image.RGBRows();
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    // Rows start a stride apart, as cairo chooses, while the source rows are packed at three bytes
    // a pixel.
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    const auto* from = reinterpret_cast<const unsigned char*>(rgb.data()) + size_t(y) * width * 3;
    // Bytes 12, 34, 56 (hex) become the word 00123456; the top byte is unused in this format.
    for (int x = 0; x < width; ++x, from += 3)
      row[x] = (uint32_t{from[0]} << 16) | (uint32_t{from[1]} << 8) | from[2];
  }
  // Tells cairo that the pixels were changed behind its back, the counterpart of the flush before
  // the direct access.
  cairo_surface_mark_dirty(surface.get());
  std::string bytes;
  const cairo_status_t status =
      cairo_surface_write_to_png_stream(surface.get(), appendbytes, &bytes);
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot encode the picture for " + path + ": " + cairo_status_to_string(status);
    return false;
  }
  return WriteFileAtomic(path, bytes, error);
}

bool ReadPngFile(const std::string& path, PixelRows& out, std::string* error) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  Reader reader{&bytes};
  SurfacePtr surface(cairo_image_surface_create_from_png_stream(readbytes, &reader));
  const cairo_status_t status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = path + " is not a readable PNG picture: " + cairo_status_to_string(status);
    return false;
  }
  // Whatever form the file had, read the pixels through one 24-bit copy.
  const int width = cairo_image_surface_get_width(surface.get());
  const int height = cairo_image_surface_get_height(surface.get());
  SurfacePtr rgb(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  cairo_t* cr = cairo_create(rgb.get());
  // The copy has no alpha, so the picture is laid over white: a transparent pixel comes out white
  // and half-transparent black a middle grey.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_surface(cr, surface.get(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(rgb.get());
  const unsigned char* data = cairo_image_surface_get_data(rgb.get());
  const int stride = cairo_image_surface_get_stride(rgb.get());
  // The caller's rows are first touched here, so a file that fails to open or decode leaves them
  // as they were.
  out.width = width;
  out.height = height;
  out.rgb.clear();
  out.rgb.reserve(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < width; ++x) {
      // Shifting whole words gives red, green, blue on either byte order.
      out.rgb.push_back(static_cast<char>((row[x] >> 16) & 0xFF));
      out.rgb.push_back(static_cast<char>((row[x] >> 8) & 0xFF));
      out.rgb.push_back(static_cast<char>(row[x] & 0xFF));
    }
  }
  return true;
}

}  // namespace brevanth
