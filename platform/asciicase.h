// ASCII case folding: the one place where text is compared or changed
// "without regard to case".
//
// Only the letters A-Z and a-z are folded; every other byte, UTF-8 sequences
// included, is left as it is, so lengths and byte positions found in a
// folded text hold in the unfolded one. Comparisons order by the upper-case
// form of each byte, taken as unsigned.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brevanth {

constexpr char asciilower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char asciiupper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The letters A-Z and a-z, and the digits 0-9: whatever the locale says.
constexpr bool asciiletter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool asciidigit(char c) { return c >= '0' && c <= '9'; }

std::string asciilowercase(std::string_view text);
std::string asciiuppercase(std::string_view text);

// Equal texts once A-Z and a-z are folded.
bool asciiequalnocase(std::string_view a, std::string_view b);
// <0, 0 or >0, like std::string_view::compare of the upper-cased texts.
int asciicomparenocase(std::string_view a, std::string_view b);
bool asciistartsnocase(std::string_view text, std::string_view prefix);
// Byte position of `needle` in `text` from `from` on, or npos; an empty
// needle is found at `from` when that lies within the text.
size_t asciifindnocase(std::string_view text, std::string_view needle, size_t from = 0);
bool asciicontainsnocase(std::string_view text, std::string_view needle);
// Every occurrence of a non-empty `needle` replaced, left to right.
std::string asciireplaceallnocase(std::string_view text, std::string_view needle,
                                  std::string_view replacement);

}  // namespace brevanth
