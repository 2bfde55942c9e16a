// The options text a caller hands a print run: the definition file it
// names and the output it asks for.
//
// A definition file is named as a double quote, "defn=" in any case, the
// path and a closing double quote; blanks may stand before the quote, and
// output words may follow the closing quote
// ("\"defn=/srv/lab/order.layoutdefs\" pdf"). A quote that never closes
// leaves the whole rest as the path. The purchase-order print also takes a
// bare path, as the purchase-order code names its layout: a text that names
// an existing file is such a path; otherwise the words "pdf" and "jpeg" (any
// case) at its end after a blank are output words, and what stands before
// them is the path when it names an existing file or holds a folder
// separator ("/srv/lab/purchase.layoutdefs pdf"). Any other text is output
// words alone ("pdf", "jpeg").
//
// Output words are read only outside the path, so a layout in a folder
// named "pdfcheck" asks for nothing: "pdf" in the words (any case) asks for
// PDF output, "jpeg" for JPEG pages.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

enum class tprintrun { order, purchase };

struct tprintoptions {
  std::string defnpath;  // trimmed; empty when the text names no file
  std::string words;     // the text outside the path
  bool quoted = false;   // named in the "defn=" form
  bool askspdf() const;
  bool asksjpeg() const;
};

tprintoptions readprintoptions(tprintrun run, std::string_view options);

}  // namespace brevanth
