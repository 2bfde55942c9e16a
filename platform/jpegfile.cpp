/*
 * Turns pictures into JPEG bytes and back through libjpeg, holding the whole file in memory both
 * ways. The two inner functions make the libjpeg calls and report by return value and a message
 * buffer; the outer two own the strings and files and put the path into the message. Between them
 * pixels travel as packed RGB, three bytes each, with no padding between rows. Saving encodes
 * fully before the file is touched, and reading fills the caller's picture only after decoding has
 * succeeded.
 */
#include "platform/jpegfile.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <csetjmp>
#include <jpeglib.h>

#include <algorithm>

#include "platform/atomicfile.h"
#include "platform/canvas.h"

namespace brevanth {

namespace {

// libjpeg reports a fatal error by calling error_exit; it must not return, so
// it jumps back to the call that set the point. The jumps stay inside the
// functions below, which hold no object with a destructor across them.
struct JpegError {
  // Must stay the first member: libjpeg hands back only a pointer to this part, and onjpegerror
  // casts it to the whole JpegError.
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onjpegerror(j_common_ptr info) {
  JpegError* err = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  longjmp(err->jump, 1);
}

// libjpeg's own version prints to stderr. Warnings pass through here too and do not reach
// error_exit, so a picture that raises only warnings still counts as a success.
void silentmessage(j_common_ptr) {}

// The error manager that jumps back instead of ending the process.
jpeg_error_mgr* jumpingerrors(JpegError& err) {
  // jpeg_std_error fills in the whole table of handlers, so the two replacements have to be set
  // after it.
  jpeg_error_mgr* mgr = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onjpegerror;
  err.mgr.output_message = silentmessage;
  err.message[0] = 0;
  return mgr;
}

// Encodes rows of RGB bytes; the buffer comes from libjpeg (free() it).
// False with the library's message on failure.
bool encode(const unsigned char* rgb, int width, int height, int quality, unsigned char** buffer,
            unsigned long* size, char* message) {
  jpeg_compress_struct info;
  JpegError err;
  info.err = jumpingerrors(err);
  // Gives 0 when the point is set and 1 when onjpegerror jumps here. It stands before
  // jpeg_create_compress because that call can already raise an error.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // jpeg_set_defaults has filled comp_info with halved colour resolution, so the factors are set
  // after it and before the start. With 1 by 1 everywhere, each component keeps one sample per
  // pixel.
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Widened to size_t before multiplying, so large pictures do not overflow int: row 2 of a
    // picture 100 wide starts at byte 600. libjpeg's row type has no const, though the encoder
    // only reads the row.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(info.next_scanline) * width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Flushes the last bytes and stores the final buffer and size; neither is complete before this.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// Decodes into a malloc'ed RGB buffer (free() it).
bool decode(const unsigned char* data, unsigned long size, unsigned char** rgb, int* width,
            int* height, char* message) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jumpingerrors(err);
  *rgb = nullptr;
  // The pixel buffer is reached through the caller's pointer, so its value survives the jump; it
  // is null when the error came before the allocation, and free then does nothing.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    std::free(*rgb);
    *rgb = nullptr;
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  jpeg_read_header(&info, TRUE);
  // Reading the header chooses a default output colour space, so this comes after it and before
  // the start. Grey pictures also come out as three bytes a pixel; a conversion libjpeg lacks ends
  // in the jump above.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  const size_t stride = size_t(info.output_width) * 3;
  *rgb = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
  // A failed malloc here is no libjpeg error and causes no jump, so the decoder is released by
  // hand.
  if (!*rgb) {
    jpeg_destroy_decompress(&info);
    std::snprintf(message, JMSG_LENGTH_MAX, "out of memory");
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = *rgb + size_t(info.output_scanline) * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool SaveJpegFile(const TBitmapImage& image, const std::string& path, std::string* error,
                  int quality) {
  const std::string rgb = image.RGBRows();
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {0};
  if (!encode(reinterpret_cast<const unsigned char*>(rgb.data()), image.Width(), image.Height(),
              std::clamp(quality, 1, 100), &buffer, &size, message)) {
    std::free(buffer);
    if (error) *error = "cannot encode the picture for " + path + ": " + message;
    return false;
  }
  const std::string bytes(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return WriteFileAtomic(path, bytes, error);
}

bool ReadJpegFile(const std::string& path, PixelRows& out, std::string* error) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  unsigned char* rgb = nullptr;
  char message[JMSG_LENGTH_MAX] = {0};
  int width = 0, height = 0;
  // On failure decode has already freed its buffer and `out` is left as it was.
  if (!decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &rgb, &width,
              &height, message)) {
    if (error) *error = path + " is not a readable JPEG picture: " + message;
    return false;
  }
  out.width = width;
  out.height = height;
  out.rgb.assign(reinterpret_cast<const char*>(rgb), size_t(width) * height * 3);
  std::free(rgb);
  return true;
}

}  // namespace brevanth
