// Whether a blank suits a lens: the thickness a semi-finished blank must
// have at a diameter, and whether a larger stock blank costs too much
// substance over the ordered one.
//
// Sphere and cylinder in hundredths of a dioptre (the most plus meridian is
// used), diameters in whole millimetres, thicknesses in hundredths of a mm,
// index in thousandths. A non-zero skip number or the skip flag answers
// false at once and leaves the outputs alone (except the saving, which is
// -9999 until computed).
#pragma once

#include <cstdint>

namespace brevanth {

// The needed thickness is the front sag over the diameter (none for a minus
// lens) plus the minimum edge the calculation asks at that power. False when
// a wanted thickness over 0.50 mm is more than needed, or the needed one is
// over wanted + allowance.
bool blankthicknesscheck(int32_t sphere, int32_t cylinder, int32_t skip1, int32_t skip2,
                         bool skipflag, int32_t diameter, int32_t index, int32_t wanted,
                         int32_t allowance, int32_t& needed);

// The sags over the stock and the blank diameter (a stock diameter of 0
// takes the blank's, rounded up to a multiple of 5 mm) and their difference.
// False when a plus blank's substance differs from the stock's by more than
// the allowance.
bool edgesubstancecheck(int32_t sphere, int32_t cylinder, int32_t skip1, int32_t skip2,
                        bool skipflag, int32_t stockdiameter, int32_t blankdiameter,
                        int32_t index, int32_t allowance, int32_t& stocksubstance,
                        int32_t& blanksubstance, int32_t& saving);

}  // namespace brevanth
