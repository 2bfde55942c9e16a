// Base64 (the standard alphabet A-Z a-z 0-9 + /, "=" padding, no line
// breaks) of byte strings, through OpenSSL. The one routine for every Base64
// text the system makes: mail bodies and headers, the VCA record's stored
// form and the trace table's copy of it.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

std::string base64encode(std::string_view bytes);

// Characters outside the alphabet (line breaks, blanks, anything else) are
// skipped, so wrapped or padded texts decode; decoding stops at the first
// "=". A last group of one character carries no whole byte and is dropped.
// Never fails: an empty or foreign text gives an empty result.
std::string base64decode(std::string_view text);

}  // namespace brevanth
