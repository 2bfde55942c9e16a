#include "exchange/printing/printoptions.h"

#include <algorithm>

#include "foundation/conversions.h"
#include "foundation/fileops.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

bool isoutputword(std::string_view word) {
  return asciiequalnocase(word, "pdf") || asciiequalnocase(word, "jpeg");
}

// A purchase order's bare path, with the output words that may follow it
// after a blank (a file that exists keeps every word of its name); false
// when the text names no path.
bool splitbarepath(const std::string& trimmed, tprintoptions& o) {
  std::string_view path = trimmed;
  size_t words = path.size();
  bool exists = fileexists(path);
  while (!exists) {
    const size_t blank = path.find_last_of(" \t");
    if (blank == std::string_view::npos || !isoutputword(path.substr(blank + 1))) break;
    words = blank;
    path = trimview(path.substr(0, blank));
    exists = fileexists(path);
  }
  if (path.empty() || (!exists && path.find_first_of("/\\") == std::string_view::npos)) return false;
  o.defnpath = std::string(path);
  o.words = trimmed.substr(words);
  return true;
}

}  // namespace

bool tprintoptions::askspdf() const { return asciicontainsnocase(words, "pdf"); }

bool tprintoptions::asksjpeg() const { return asciicontainsnocase(words, "jpeg"); }

tprintoptions readprintoptions(tprintrun run, std::string_view options) {
  tprintoptions o;
  // Blanks before the quote are no part of the request.
  const std::string_view quoted = options.substr(std::min(options.size(), options.find_first_not_of(" \t")));
  if (quoted.size() >= 6 && quoted[0] == '"' && asciiequalnocase(quoted.substr(1, 5), "DEFN=")) {
    o.quoted = true;
    const size_t close = quoted.find('"', 6);
    if (close == std::string_view::npos) {
      o.defnpath = trimstr(quoted.substr(6));
    } else {
      o.defnpath = trimstr(quoted.substr(6, close - 6));
      o.words = std::string(quoted.substr(close + 1));
    }
    return o;
  }
  const std::string trimmed = trimstr(options);
  if (run != tprintrun::purchase || trimmed.empty() || !splitbarepath(trimmed, o)) o.words = std::string(options);
  return o;
}

}  // namespace brevanth
