// Random texts for the round-trip properties of the exchange files: made of
// the pieces that matter to line formats (backslashes, both quotes, the
// separators, line breaks) among letters and non-ASCII characters, from a
// seeded engine so that a failure repeats.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "foundation/conversions.h"
#include "foundation/delimited.h"

namespace brevanth::test {

class RandomTexts {
 public:
  explicit RandomTexts(unsigned seed) : engine_(seed) {}

  // Up to `longest` pieces; may be empty or blank.
  std::string any(size_t longest = 12) {
    static constexpr std::string_view kPieces[] = {
        "a",  "b",  "x", "Z",  "0",    "7",  " ",  "  ", "\\", "\\\\", "\\n", "\"", "'",
        ",",  ";",  "|", "=",  "~",    "%",  "\r", "\n", "\r\n", "\t", "é",  "€",  "中", "ß"};
    std::uniform_int_distribution<size_t> length(0, longest), piece(0, std::size(kPieces) - 1);
    std::string text;
    for (size_t n = length(engine_); n > 0; --n) text += kPieces[piece(engine_)];
    return text;
  }

  // A text that still holds something once its line breaks are blanks and
  // its ends are trimmed, so that no reader's default for an empty value
  // takes its place.
  std::string filled(size_t longest = 12) {
    for (;;) {
      std::string text = any(longest);
      if (!trimstr(linebreakstoblanks(text)).empty()) return text;
    }
  }

 private:
  std::mt19937 engine_;
};

// What a line-structured file gives back of a value: its line breaks as
// blanks.
inline std::string asblanks(std::string_view value) { return linebreakstoblanks(value); }

// The same with its ends trimmed, as name=value readers give values.
inline std::string astrimmed(std::string_view value) { return trimstr(linebreakstoblanks(value)); }

// Whether `got` is `want` with its double quotes as single quotes: the one
// change a delimited field makes, and only to a value holding both the
// separator and a double quote, which no quoting can carry.
inline bool asquotesreplaced(const std::string& got, std::string want, char separator) {
  if (want.find(separator) == std::string::npos || want.find('"') == std::string::npos) return false;
  std::replace(want.begin(), want.end(), '"', '\'');
  return got == want;
}

}  // namespace brevanth::test
