// Country names and their two-letter codes, both ways.
//
// The table is built in: ISO 3166-1 alpha-2 codes with the standard's English
// short names as its list spelled them before 2014 (addresses already stored
// use those spellings). The look-up list belongs to the caller, who keeps it
// between calls so that it is filled once.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/namevaluelist.h"

namespace brevanth {

// The value held for the text (a name gives its code, a code its name), or
// the text itself. Creates the list when the variable holds none and fills it
// when it is empty; a list with entries is used as it is. Exact match only.
std::string lookupcountry(std::unique_ptr<tnamevaluelist>& list, std::string_view text);

// Replaces the list's contents with every code=name and name=code line
// (creating the list when the variable holds none).
void loadcountrylist(std::unique_ptr<tnamevaluelist>& list);

}  // namespace brevanth
