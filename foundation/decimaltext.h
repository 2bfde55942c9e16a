// The fixed-point text of a value, rounded as the system's number texts are.
//
// At most `precision` significant digits (1..18) and `decimals` decimals
// (0..18), halves away from zero decided on the exact value held, exactly
// `decimals` decimals written, no thousand separators, `decsep` as the
// decimal separator. A value that rounds to zero has no sign; one that needs
// more than `precision` digits before the separator is written as d.dddE+xx;
// a value that is not finite gives the empty text.
#pragma once

#include <string>

namespace brevanth {

std::string fixedpointtext(long double v, int decimals, int precision, char decsep);

}  // namespace brevanth
