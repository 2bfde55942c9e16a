/*
 * Supplies print runs with queue lookup, element drawing and page output. A run takes a page image
 * from newimage, lets drawlayoutelements draw the layout on its canvas, then hands it to savejpeg
 * or addpdfpage; savepdf comes after the last page. One tpageoutput serves one job, because its
 * counters and the open document carry over from page to page. A failed JPEG or PDF save is logged
 * and answered with an empty path.
 */
#include "exchange/printing/pageoutput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "exchange/printing/layoutfiles.h"
#include "platform/jpegfile.h"
#include "platform/pdfwriter.h"
#include "platform/printer.h"

namespace brevanth {

namespace {

bool containsnocase(std::string_view text, std::string_view part) {
  // std::search finds an empty part at the start of a non-empty text, so without this test an
  // empty printer text would match queues by name.
  if (part.empty()) return false;
  const auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

constexpr int kScreenPixelsPerInch = 96;

}  // namespace

std::vector<std::pair<int, std::string>> matchingprinters(std::string_view text) {
  std::vector<std::pair<int, std::string>> found;
  TPrinter& p = Printer();
  const std::vector<std::string> names = p.Printers();
  const std::vector<std::string> descriptions = p.Descriptions();
  for (size_t i = 0; i < names.size(); ++i)
    if (containsnocase(names[i], text) || containsnocase(descriptions[i], text))
      found.emplace_back(static_cast<int>(i), names[i]);
  return found;
}

void measureprinterpage(tlayoutbasicdefn& d, double scale, bool portrait) {
  TPrinter& p = Printer();
  d.width = p.PageWidth();
  d.height = p.PageHeight();
  setpageshapescale(d, scale, portrait, d.width, d.height);
}

std::string replaceextension(std::string_view path, std::string_view extension) {
  std::filesystem::path p(path);
  p.replace_extension(extension);
  return p.string();
}

void drawlayoutelements(const StringList& lines, tlayoutdefn& e, TCanvas& c, double step,
                        const std::function<bool(tlayoutdefn&, std::string& items)>& fill) {
  for (size_t i = 1; i < lines.size(); ++i) {
    e.layoutdecode(elementtext(lines[i]));
    std::string values;
    if (fill(e, values)) {
      StringList items;
      splitdelimited(values, items, '|');
      // Items are placed from this saved position, not from the previous item: with lyy 20 and a
      // step of 2.5, three items land at 20, 22.5 and 25.
      const double y = e.lyy;
      for (size_t n = 0; n < items.size(); ++n) {
        e.lypreview = items[n];
        e.lyy = y + n * step;
        e.lydrawn = false;
        e.draw(c);
      }
      e.lyy = y;
      e.lydrawn = true;
    }
    e.draw(c);
  }
}

// Defined here, where TPdfWriter is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
tpageoutput::tpageoutput() = default;
tpageoutput::~tpageoutput() = default;

std::unique_ptr<TBitmapImage> tpageoutput::newimage(bool pdf, tlayoutbasicdefn& d) {
  ++pages_;
  if (pdf) {
    auto image = std::make_unique<TBitmapImage>(d.width, d.height);
    image->Canvas().Font.Name = "Arial";
    return image;
  }
  d.width = Printer().PageWidth();
  d.height = Printer().PageHeight();
  auto image = std::make_unique<TBitmapImage>(d.width, d.height);
  const int ratio = static_cast<int>(std::lround(double(TPrinter::kPixelsPerInch) / kScreenPixelsPerInch));
  scaleimagefont(image->Canvas(), ratio, true);
  return image;
}

std::string tpageoutput::savejpeg(const TBitmapImage& image, const std::string& name, StringList& log) {
  // Counted before the save, so a failed page keeps its number: if the second fails, the third is
  // still "_3".
  ++jpegs_;
  std::string path = replaceextension(name, ".jpeg");
  if (jpegs_ > 1) path = replaceextension(name, "") + "_" + std::to_string(jpegs_) + ".jpeg";
  std::string error;
  if (!SaveJpegFile(image, path, &error)) {
    log.push_back(error);
    return {};
  }
  return path;
}

void tpageoutput::addpdfpage(const TBitmapImage& image, StringList& log) {
  if (!pdf_) pdf_ = std::make_unique<TPdfWriter>();
  // PDF sizes are in points, 72 to the inch: at 300 pixels per inch, 2481 pixels become 595.44
  // points.
  const double perpixel = 72.0 / TPrinter::kPixelsPerInch;
  std::string error;
  if (!pdf_->AddPage(image, image.Width() * perpixel, image.Height() * perpixel, &error)) log.push_back(error);
}

std::string tpageoutput::savepdf(const std::string& path, StringList& log) {
  if (!pdf_ || pdf_->PageCount() == 0) return {};
  std::string error;
  const bool ok = pdf_->SaveToFile(path, &error);
  // Dropped even when the save failed, so a second call finds no document and returns an empty
  // path.
  pdf_.reset();
  if (!ok) {
    log.push_back(error);
    return {};
  }
  return path;
}

}  // namespace brevanth
