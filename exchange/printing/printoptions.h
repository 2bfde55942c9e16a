// The options text a caller hands a print run: the definition file it
// names and the output it asks for.
//
// A definition file is named as a double quote, "defn=" in any case, the
// path and a closing double quote; output words may follow the closing
// quote ("\"defn=/srv/lab/order.layoutdefs\" pdf"). A quote that never
// closes leaves the whole rest as the path. The purchase-order print also
// takes a bare path, as the purchase-order code names its layout: a text
// that names an existing file or holds a folder separator is such a path.
// Any other text is output words alone ("pdf", "jpeg").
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
