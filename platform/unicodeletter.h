// Whether a character is a letter of any alphabet.
//
// Classified by the C library's built-in UTF-8 character classes ("C.UTF-8"),
// never by the user's locale, so every machine answers alike; where that
// table is missing only A-Z and a-z count.
#pragma once

namespace brevanth {

bool IsUnicodeLetter(char32_t cp);

}  // namespace brevanth
