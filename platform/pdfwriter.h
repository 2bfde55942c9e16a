// TPdfWriter: a PDF document made of page images.
//
// Each page is a picture stretched over a page of the given size in points
// (1/72 inch), so a 300 dpi image of an A4 sheet becomes an A4 page. The
// picture goes in losslessly (its red, green and blue samples run-length
// encoded and deflated), so the page shows exactly the pixels drawn. Pages
// are compressed into the document as they are added, a row at a time; the
// picture is not kept. The document is written whole
// through WriteFileAtomic or handed over as bytes. Failures answer false
// with a message; nothing throws.
#pragma once

#include <memory>
#include <string>

namespace brevanth {

class TBitmapImage;

class TPdfWriter {
 public:
  TPdfWriter();
  ~TPdfWriter();
  TPdfWriter(const TPdfWriter&) = delete;
  TPdfWriter& operator=(const TPdfWriter&) = delete;

  bool AddPage(const TBitmapImage& image, double widthpt, double heightpt,
               std::string* error = nullptr);
  int PageCount() const { return pages_; }
  // Ends the document; no page can be added afterwards. A document without
  // pages is refused.
  bool Finish(std::string& bytes, std::string* error = nullptr);
  bool SaveToFile(const std::string& path, std::string* error = nullptr);

 private:
  struct Document;
  std::unique_ptr<Document> doc_;
  int pages_ = 0;
};

}  // namespace brevanth
