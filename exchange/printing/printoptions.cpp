#include "exchange/printing/printoptions.h"

#include "foundation/conversions.h"
#include "foundation/fileops.h"
#include "platform/asciicase.h"

namespace brevanth {

bool tprintoptions::askspdf() const { return asciicontainsnocase(words, "pdf"); }

bool tprintoptions::asksjpeg() const { return asciicontainsnocase(words, "jpeg"); }

tprintoptions readprintoptions(tprintrun run, std::string_view options) {
  tprintoptions o;
  if (options.size() >= 6 && options[0] == '"' && asciiequalnocase(options.substr(1, 5), "DEFN=")) {
    o.quoted = true;
    const size_t close = options.find('"', 6);
    if (close == std::string_view::npos) {
      o.defnpath = trimstr(options.substr(6));
    } else {
      o.defnpath = trimstr(options.substr(6, close - 6));
      o.words = std::string(options.substr(close + 1));
    }
    return o;
  }
  const std::string trimmed = trimstr(options);
  if (run == tprintrun::purchase && !trimmed.empty() &&
      (trimmed.find_first_of("/\\") != std::string::npos || fileexists(trimmed))) {
    o.defnpath = trimmed;
  } else {
    o.words = std::string(options);
  }
  return o;
}

}  // namespace brevanth
