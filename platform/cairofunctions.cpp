// The cairo functions the platform's drawing uses, passed on to the library
// loaded at the first of them (platform/lazylibrary.h). A library that
// cannot be loaded raises std::runtime_error from the call.
#include <cairo/cairo.h>

#include "platform/lazylibrary.h"

// Declares `real`, a pointer typed from the header's declaration and looked up under the same name
// as text. As a function static it is set on the first call of its forward and reused afterwards;
// when that first call throws, it stays unset and the next call tries again. The namespace is
// spelled out because the forwards stand outside it.
#define BREVANTH_CAIRO(name) \
  static const auto real = brevanth::cairolibrary().function<decltype(&name)>(#name)

namespace brevanth {
namespace {

// One library object shared by the forwards, made at the first use rather than at program start,
// so a program that never draws does not need it.
tlazylibrary& cairolibrary() {
  static tlazylibrary library("libcairo.so.2");
  return library;
}

}  // namespace
}  // namespace brevanth

// Each forward below finds the library's function of its own name once.
extern "C" {

// The definition has cairo's own name and C linkage, so code written against the cairo header
// links to it unchanged. The angles are radians: TCanvas::Ellipse passes 0 to 2 * M_PI for a full
// turn.
void cairo_arc(cairo_t* cr, double xc, double yc, double radius, double angle1, double angle2) {
  BREVANTH_CAIRO(cairo_arc);
  real(cr, xc, yc, radius, angle1, angle2);
}

void cairo_close_path(cairo_t* cr) {
  BREVANTH_CAIRO(cairo_close_path);
  real(cr);
}

// The caller releases the context with cairo_destroy. A failure shows in cairo_status of the
// result, not as a null pointer, which is why TBitmapImage asks for the status.
cairo_t* cairo_create(cairo_surface_t* target) {
  BREVANTH_CAIRO(cairo_create);
  return real(target);
}

void cairo_destroy(cairo_t* cr) {
  BREVANTH_CAIRO(cairo_destroy);
  real(cr);
}

void cairo_fill(cairo_t* cr) {
  BREVANTH_CAIRO(cairo_fill);
  real(cr);
}

// Keeps the path where cairo_fill clears it, so TCanvas::Ellipse can stroke the outline it has
// just filled.
void cairo_fill_preserve(cairo_t* cr) {
  BREVANTH_CAIRO(cairo_fill_preserve);
  real(cr);
}

void cairo_font_extents(cairo_t* cr, cairo_font_extents_t* extents) {
  BREVANTH_CAIRO(cairo_font_extents);
  real(cr, extents);
}

cairo_font_options_t* cairo_font_options_create(void) {
  BREVANTH_CAIRO(cairo_font_options_create);
  return real();
}

// May follow cairo_set_font_options at once, since the context takes a copy of the options.
void cairo_font_options_destroy(cairo_font_options_t* options) {
  BREVANTH_CAIRO(cairo_font_options_destroy);
  real(options);
}

void cairo_font_options_set_antialias(cairo_font_options_t* options, cairo_antialias_t antialias) {
  BREVANTH_CAIRO(cairo_font_options_set_antialias);
  real(options, antialias);
}

cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height) {
  BREVANTH_CAIRO(cairo_image_surface_create);
  return real(format, width, height);
}

// The library calls `read_func` with `closure` before this returns, so both need to live only as
// long as the call.
cairo_surface_t* cairo_image_surface_create_from_png_stream(cairo_read_func_t read_func, void* closure) {
  BREVANTH_CAIRO(cairo_image_surface_create_from_png_stream);
  return real(read_func, closure);
}

// The pointer leads into the surface's own memory: flush before touching it, mark the surface
// dirty after writing, and do not use it once the surface is destroyed.
unsigned char* cairo_image_surface_get_data(cairo_surface_t* surface) {
  BREVANTH_CAIRO(cairo_image_surface_get_data);
  return real(surface);
}

int cairo_image_surface_get_height(cairo_surface_t* surface) {
  BREVANTH_CAIRO(cairo_image_surface_get_height);
  return real(surface);
}

// Bytes from one row to the next, which may be more than the pixels of a row take.
int cairo_image_surface_get_stride(cairo_surface_t* surface) {
  BREVANTH_CAIRO(cairo_image_surface_get_stride);
  return real(surface);
}

int cairo_image_surface_get_width(cairo_surface_t* surface) {
  BREVANTH_CAIRO(cairo_image_surface_get_width);
  return real(surface);
}

void cairo_line_to(cairo_t* cr, double x, double y) {
  BREVANTH_CAIRO(cairo_line_to);
  real(cr, x, y);
}

void cairo_move_to(cairo_t* cr, double x, double y) {
  BREVANTH_CAIRO(cairo_move_to);
  real(cr, x, y);
}

void cairo_new_path(cairo_t* cr) {
  BREVANTH_CAIRO(cairo_new_path);
  real(cr);
}

void cairo_paint(cairo_t* cr) {
  BREVANTH_CAIRO(cairo_paint);
  real(cr);
}

// Undoes state changes since the matching cairo_save, but leaves the current path alone;
// TCanvas::Ellipse depends on that.
void cairo_restore(cairo_t* cr) {
  BREVANTH_CAIRO(cairo_restore);
  real(cr);
}

void cairo_save(cairo_t* cr) {
  BREVANTH_CAIRO(cairo_save);
  real(cr);
}

void cairo_scale(cairo_t* cr, double sx, double sy) {
  BREVANTH_CAIRO(cairo_scale);
  real(cr, sx, sy);
}

void cairo_select_font_face(cairo_t* cr, const char* family, cairo_font_slant_t slant, cairo_font_weight_t weight) {
  BREVANTH_CAIRO(cairo_select_font_face);
  real(cr, family, slant, weight);
}

void cairo_set_antialias(cairo_t* cr, cairo_antialias_t antialias) {
  BREVANTH_CAIRO(cairo_set_antialias);
  real(cr, antialias);
}

// A `num_dashes` of 0 turns dashing off, and `dashes` may then be null.
void cairo_set_dash(cairo_t* cr, const double* dashes, int num_dashes, double offset) {
  BREVANTH_CAIRO(cairo_set_dash);
  real(cr, dashes, num_dashes, offset);
}

void cairo_set_font_options(cairo_t* cr, const cairo_font_options_t* options) {
  BREVANTH_CAIRO(cairo_set_font_options);
  real(cr, options);
}

void cairo_set_font_size(cairo_t* cr, double size) {
  BREVANTH_CAIRO(cairo_set_font_size);
  real(cr, size);
}

void cairo_set_line_cap(cairo_t* cr, cairo_line_cap_t line_cap) {
  BREVANTH_CAIRO(cairo_set_line_cap);
  real(cr, line_cap);
}

void cairo_set_line_width(cairo_t* cr, double width) {
  BREVANTH_CAIRO(cairo_set_line_width);
  real(cr, width);
}

void cairo_set_source_rgb(cairo_t* cr, double red, double green, double blue) {
  BREVANTH_CAIRO(cairo_set_source_rgb);
  real(cr, red, green, blue);
}

void cairo_set_source_surface(cairo_t* cr, cairo_surface_t* surface, double x, double y) {
  BREVANTH_CAIRO(cairo_set_source_surface);
  real(cr, surface, x, y);
}

// Takes text ending in a NUL and starts at the current point, which lies on the base line.
void cairo_show_text(cairo_t* cr, const char* utf8) {
  BREVANTH_CAIRO(cairo_show_text);
  real(cr, utf8);
}

cairo_status_t cairo_status(cairo_t* cr) {
  BREVANTH_CAIRO(cairo_status);
  return real(cr);
}

const char* cairo_status_to_string(cairo_status_t status) {
  BREVANTH_CAIRO(cairo_status_to_string);
  return real(status);
}

void cairo_stroke(cairo_t* cr) {
  BREVANTH_CAIRO(cairo_stroke);
  real(cr);
}

void cairo_surface_destroy(cairo_surface_t* surface) {
  BREVANTH_CAIRO(cairo_surface_destroy);
  real(surface);
}

void cairo_surface_flush(cairo_surface_t* surface) {
  BREVANTH_CAIRO(cairo_surface_flush);
  real(surface);
}

void cairo_surface_mark_dirty(cairo_surface_t* surface) {
  BREVANTH_CAIRO(cairo_surface_mark_dirty);
  real(surface);
}

// Also the way to learn that making a surface failed, as cairo returns a surface in an error state
// then.
cairo_status_t cairo_surface_status(cairo_surface_t* surface) {
  BREVANTH_CAIRO(cairo_surface_status);
  return real(surface);
}

cairo_status_t cairo_surface_write_to_png_stream(cairo_surface_t* surface, cairo_write_func_t write_func, void* closure) {
  BREVANTH_CAIRO(cairo_surface_write_to_png_stream);
  return real(surface, write_func, closure);
}

void cairo_text_extents(cairo_t* cr, const char* utf8, cairo_text_extents_t* extents) {
  BREVANTH_CAIRO(cairo_text_extents);
  real(cr, utf8, extents);
}

void cairo_translate(cairo_t* cr, double tx, double ty) {
  BREVANTH_CAIRO(cairo_translate);
  real(cr, tx, ty);
}

}  // extern "C"
