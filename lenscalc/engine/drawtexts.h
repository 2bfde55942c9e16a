// The figures written on the calculation's pictures.
#pragma once

#include <cstdint>
#include <string>

namespace brevanth {

// A length (1/100 mm) rounded to 0.50 mm with one decimal: 5230 gives "52.5".
std::string dimensiontext(int32_t length);
// An edge (1/100 mm) rounded to 0.10 mm with one decimal: 234 gives "2.3".
std::string edgetext(int32_t edge);

}  // namespace brevanth
