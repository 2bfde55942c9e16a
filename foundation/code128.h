// Text for a Code 128 (code set B) barcode font.
//
// The font draws a whole symbol from one string: start character, the data
// as typed, the check character and the stop character. The font puts the
// symbol values 95..102 and the start/stop codes above the printable range,
// at Latin-1 code points, which we return as UTF-8 like every other text.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

// Empty when `data` is empty or holds any character outside codes 32..125,
// which code set B cannot carry in this font.
std::string makecode128text(std::string_view data);

}  // namespace brevanth
