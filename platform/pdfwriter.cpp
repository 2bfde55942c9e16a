#include "platform/pdfwriter.h"

#include <fmt/format.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/canvas.h"

namespace brevanth {

namespace {

// A length in points as the document writes it: no exponent, at most four
// decimals, whatever the locale.
std::string points(double value) {
  std::string text = fmt::format("{:.4f}", value);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// Appends the bytes run-length encoded as the RunLengthDecode filter reads
// them: a length byte 0..127 before that many bytes plus one as they are,
// 129..255 before one byte repeated 257 less that many times.
void runlength(const unsigned char* p, size_t n, std::string& out) {
  constexpr size_t kLongest = 128;
  size_t i = 0;
  while (i < n) {
    // Blank paper is most of a page: a whole longest run is found at once.
    if (i + kLongest <= n && std::memcmp(p + i, p + i + 1, kLongest - 1) == 0) {
      out.push_back(static_cast<char>(257 - kLongest));
      out.push_back(static_cast<char>(p[i]));
      i += kLongest;
      continue;
    }
    size_t run = 1;
    while (i + run < n && run < kLongest && p[i + run] == p[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<char>(257 - run));
      out.push_back(static_cast<char>(p[i]));
      i += run;
      continue;
    }
    size_t literal = 1;  // up to where a run begins
    while (i + literal < n && literal < kLongest && !(i + literal + 1 < n && p[i + literal] == p[i + literal + 1]))
      ++literal;
    out.push_back(static_cast<char>(literal - 1));
    out.append(reinterpret_cast<const char*>(p + i), literal);
    i += literal;
  }
}

class tdeflater {
 public:
  tdeflater() { ok_ = deflateInit(&z_, Z_BEST_SPEED) == Z_OK; }
  ~tdeflater() {
    if (ok_) deflateEnd(&z_);
  }
  tdeflater(const tdeflater&) = delete;
  tdeflater& operator=(const tdeflater&) = delete;

  bool ok() const { return ok_; }
  // Packs the bytes onto `out`; the last call finishes the stream.
  bool add(std::string_view data, bool last, std::string& out) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z_.avail_in = static_cast<uInt>(data.size());
    unsigned char piece[64 * 1024];
    while (true) {
      z_.next_out = piece;
      z_.avail_out = sizeof piece;
      const int rc = deflate(&z_, last ? Z_FINISH : Z_NO_FLUSH);
      if (rc == Z_STREAM_ERROR) return false;
      out.append(reinterpret_cast<const char*>(piece), sizeof piece - z_.avail_out);
      if (last ? rc == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out != 0) return true;
    }
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

// The picture's rows as the samples of a PDF image (red, green and blue
// bytes), run-length encoded, then deflated: the runs take the blank paper
// in a fraction of the time deflating it alone takes, and pack it smaller.
bool packrows(const TBitmapImage& image, std::string& samples) {
  tdeflater packer;
  if (!packer.ok()) return false;
  const int h = image.Height();
  std::vector<unsigned char> rgb(size_t(image.Width()) * 3);
  std::string runs;
  for (int y = 0; y < h; ++y) {
    image.RGBRow(y, rgb);
    runs.clear();
    runlength(rgb.data(), rgb.size(), runs);
    if (y == h - 1) runs.push_back(static_cast<char>(128));  // the end of the data
    if (!packer.add(runs, y == h - 1, samples)) return false;
  }
  return true;
}

}  // namespace

struct TPdfWriter::Document {
  std::string bytes = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  // Where each object begins, object 1 (the catalogue) first; the catalogue
  // and the page tree (2) are written last, when the pages are known.
  std::vector<size_t> offsets{0, 0};
  std::vector<size_t> pages;  // the page objects' numbers
  bool finished = false;

  // Starts the next object here.
  void begin() { offsets.push_back(bytes.size()); }
};

TPdfWriter::TPdfWriter() : doc_(std::make_unique<Document>()) {}
TPdfWriter::~TPdfWriter() = default;

bool TPdfWriter::AddPage(const TBitmapImage& image, double widthpt, double heightpt,
                         std::string* error) {
  if (doc_->finished) {
    if (error) *error = "the PDF document is already finished";
    return false;
  }
  if (!(widthpt > 0) || !(heightpt > 0) || !std::isfinite(widthpt) || !std::isfinite(heightpt)) {
    if (error) *error = "a PDF page needs a size";
    return false;
  }
  std::string samples;
  if (!packrows(image, samples)) {
    if (error) *error = "cannot compress a page image of " + std::to_string(image.Width()) + " x " +
                        std::to_string(image.Height()) + " for the PDF document";
    return false;
  }
  Document& d = *doc_;
  const std::string width = points(widthpt), height = points(heightpt);
  const size_t page = d.offsets.size() + 1, contents = page + 1, picture = page + 2;
  d.begin();
  d.bytes += fmt::format(
      "{} 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {} {}] /Resources << /XObject << /Im{} {} 0 R >> >> "
      "/Contents {} 0 R >>\nendobj\n",
      page, width, height, picture, picture, contents);
  // The picture stretched over the whole page, its first row at the top.
  const std::string draw = fmt::format("q {} 0 0 {} 0 0 cm /Im{} Do Q", width, height, picture);
  d.begin();
  d.bytes += fmt::format("{} 0 obj\n<< /Length {} >>\nstream\n{}\nendstream\nendobj\n", contents, draw.size(), draw);
  d.begin();
  d.bytes += fmt::format(
      "{} 0 obj\n<< /Type /XObject /Subtype /Image /Width {} /Height {} /ColorSpace /DeviceRGB "
      "/BitsPerComponent 8 /Interpolate false /Filter [/FlateDecode /RunLengthDecode] /Length {} >>\nstream\n",
      picture, image.Width(), image.Height(), samples.size());
  d.bytes += samples;
  d.bytes += "\nendstream\nendobj\n";
  d.pages.push_back(page);
  ++pages_;
  return true;
}

bool TPdfWriter::Finish(std::string& bytes, std::string* error) {
  if (pages_ == 0) {
    if (error) *error = "a PDF document needs at least one page";
    return false;
  }
  Document& d = *doc_;
  if (!d.finished) {
    d.offsets[0] = d.bytes.size();
    d.bytes += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    d.offsets[1] = d.bytes.size();
    d.bytes += "2 0 obj\n<< /Type /Pages /Kids [";
    for (size_t page : d.pages) d.bytes += fmt::format("{} 0 R ", page);
    d.bytes += fmt::format("] /Count {} >>\nendobj\n", d.pages.size());
    const size_t xref = d.bytes.size();
    // Each cross-reference entry is exactly 20 bytes, its line end included.
    d.bytes += fmt::format("xref\n0 {}\n0000000000 65535 f \n", d.offsets.size() + 1);
    for (size_t offset : d.offsets) d.bytes += fmt::format("{:010} 00000 n \n", offset);
    d.bytes += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", d.offsets.size() + 1, xref);
    d.finished = true;
  }
  bytes = d.bytes;
  return true;
}

bool TPdfWriter::SaveToFile(const std::string& path, std::string* error) {
  std::string bytes;
  if (!Finish(bytes, error)) return false;
  return WriteFileAtomic(path, bytes, error);
}

}  // namespace brevanth
