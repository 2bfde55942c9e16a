// The field validator with its limit scaling made optional, for the order
// record's own checks.
//
// The validator reads limits above 100 as hundredths when the step is small
// or the value is small. That guess is wrong for limits that really are
// above 100 in the field's own unit, such as the axis (0 to 180 degrees with
// a step of 0.25); those checks pass `scalelimits` false.
#pragma once

#include <string>
#include <string_view>

#include "orderrules/input/messages.h"

namespace brevanth {

void checkvaluelimits(std::string& errstr, std::string_view tocheck, double minval,
                      double maxval, double incval, std::string_view edname,
                      const userconstdefn& amess, bool scalelimits);

}  // namespace brevanth
