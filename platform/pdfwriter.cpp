#include "platform/pdfwriter.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstring>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/canvas.h"

namespace brevanth {

namespace {

cairo_status_t appendbytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

}  // namespace

struct TPdfWriter::Document {
  std::string bytes;
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface;
  bool finished = false;
};

TPdfWriter::TPdfWriter() : doc_(std::make_unique<Document>()) {}
TPdfWriter::~TPdfWriter() = default;

bool TPdfWriter::AddPage(const TBitmapImage& image, double widthpt, double heightpt,
                         std::string* error) {
  if (doc_->finished) {
    if (error) *error = "the PDF document is already finished";
    return false;
  }
  if (widthpt <= 0 || heightpt <= 0) {
    if (error) *error = "a PDF page needs a size";
    return false;
  }
  if (!doc_->surface) {
    doc_->surface.reset(cairo_pdf_surface_create_for_stream(appendbytes, &doc_->bytes, widthpt, heightpt));
  } else {
    cairo_pdf_surface_set_size(doc_->surface.get(), widthpt, heightpt);
  }
  if (cairo_surface_status(doc_->surface.get()) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = std::string("cannot make a PDF page: ") +
                        cairo_status_to_string(cairo_surface_status(doc_->surface.get()));
    return false;
  }
  // The image's pixels as a cairo picture of the same size.
  const int w = image.Width(), h = image.Height();
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> picture(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
  if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot hold a page image of " + std::to_string(w) + " x " + std::to_string(h);
    return false;
  }
  {
    const std::string rgb = image.RGBRows();
    unsigned char* data = cairo_image_surface_get_data(picture.get());
    const int stride = cairo_image_surface_get_stride(picture.get());
    for (int y = 0; y < h; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
      const unsigned char* src = reinterpret_cast<const unsigned char*>(rgb.data()) + size_t(y) * w * 3;
      for (int x = 0; x < w; ++x) row[x] = (uint32_t(src[3 * x]) << 16) | (uint32_t(src[3 * x + 1]) << 8) | src[3 * x + 2];
    }
    cairo_surface_mark_dirty(picture.get());
  }
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(doc_->surface.get()));
  cairo_scale(cr.get(), widthpt / w, heightpt / h);
  cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_FAST);
  cairo_paint(cr.get());
  cairo_show_page(cr.get());
  const cairo_status_t status = cairo_status(cr.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = std::string("cannot draw a PDF page: ") + cairo_status_to_string(status);
    return false;
  }
  ++pages_;
  return true;
}

bool TPdfWriter::Finish(std::string& bytes, std::string* error) {
  if (!doc_->surface || pages_ == 0) {
    if (error) *error = "a PDF document needs at least one page";
    return false;
  }
  if (!doc_->finished) {
    cairo_surface_finish(doc_->surface.get());
    doc_->finished = true;
    if (cairo_surface_status(doc_->surface.get()) != CAIRO_STATUS_SUCCESS) {
      if (error) *error = std::string("cannot finish the PDF document: ") +
                          cairo_status_to_string(cairo_surface_status(doc_->surface.get()));
      return false;
    }
  }
  bytes = doc_->bytes;
  return true;
}

bool TPdfWriter::SaveToFile(const std::string& path, std::string* error) {
  std::string bytes;
  if (!Finish(bytes, error)) return false;
  return WriteFileAtomic(path, bytes, error);
}

}  // namespace brevanth
