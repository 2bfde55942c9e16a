/*
 * Folds, compares, searches and replaces text byte by byte, without a locale. Equality, prefix
 * test and search all rest on asciicomparenocase, so a change to its folding reaches each of them.
 */
#include "platform/asciicase.h"

namespace brevanth {

std::string asciilowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciilower(c);
  return out;
}

std::string asciiuppercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiupper(c);
  return out;
}

bool asciiequalnocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && asciicomparenocase(a, b) == 0;
}

int asciicomparenocase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Without the unsigned cast, UTF-8 bytes from 0x80 up would sort before the letters where char
    // is signed.
    const auto x = static_cast<unsigned char>(asciiupper(a[i]));
    const auto y = static_cast<unsigned char>(asciiupper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With a common prefix the shorter text comes first: "ab" against "ABC" gives -1.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool asciistartsnocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && asciiequalnocase(text.substr(0, prefix.size()), prefix);
}

size_t asciifindnocase(std::string_view text, std::string_view needle, size_t from) {
  // Testing `from` first keeps the subtraction from wrapping around.
  if (from > text.size() || needle.size() > text.size() - from) return std::string_view::npos;
  for (size_t i = from; i + needle.size() <= text.size(); ++i)
    if (asciiequalnocase(text.substr(i, needle.size()), needle)) return i;
  return std::string_view::npos;
}

bool asciicontainsnocase(std::string_view text, std::string_view needle) {
  return asciifindnocase(text, needle) != std::string_view::npos;
}

std::string asciireplaceallnocase(std::string_view text, std::string_view needle,
                                  std::string_view replacement) {
  // An empty needle would match at the same place forever.
  if (needle.empty()) return std::string(text);
  std::string out;
  size_t from = 0;
  for (size_t at = asciifindnocase(text, needle); at != std::string_view::npos;
       at = asciifindnocase(text, needle, from)) {
    out.append(text.substr(from, at - from));
    out.append(replacement);
    // The search goes on behind the match in the source, so replacements are not searched again:
    // "aa" to "b" turns "aaa" into "ba".
    from = at + needle.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace brevanth
