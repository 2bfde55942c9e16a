// Job status numbers and their English names.
//
// The names are shown and stored as they stand, never translated. Two
// numbers share the name "Invoiced"; the name gives the first of them (120).
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

// The name of a status number; a number without one gives its decimal text.
std::string jobstatusmess(int pstatus);
// The number whose name equals the text exactly (case-sensitive); -1 when
// no status has that name.
int jobstatusnum(std::string_view aStatusMess);

}  // namespace brevanth
