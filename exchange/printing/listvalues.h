// Look-ups in the name=value lines of print files and job data lists: the
// first line of a name (ignoring case) wins, a missing name is empty.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

inline std::string valueof(const StringList& list, std::string_view name) {
  std::string v;
  findnamevalue(list, name, v);
  return v;
}

// The right (0) or left (1) part of a "right;left" value ("~" repeats the right).
inline std::string eyepart(std::string_view value, int eye) {
  return eye == 0 ? getrightvalue(value) : getleftvalue(value);
}

}  // namespace brevanth
