// The XFR order file reader, first step: the file into NAME=value lines.
//
// Every field of the fixed table is read from the first line of its record
// letter (an absent line gives the name with an empty value), converted
// (signed hundredths, prism bases, order type, frame type, the case code
// that shares the left UV columns), followed by the values worked out from
// the remarks, the prisms and the shape lines, and TRACE, the Base64 text of
// the VCA record the Z line carries from column 18 as the writer puts it.
// Names are compared without regard to case; lines are appended, the list
// is not cleared first. Texts are read as single-byte text.
#pragma once

#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

// False when the file cannot be read; the list then still gets every name,
// with the values worked out from empty fields.
bool xfrtonamevalues(std::string_view filename, StringList& list);

}  // namespace brevanth
