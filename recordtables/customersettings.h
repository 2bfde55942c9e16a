// The customers' shipping groups: codes and descriptions kept as "_SHIP"
// rows of the settings table (id "_SHIP" + code, value the description).
//
// Prints and the business operations read them through one process-wide
// pair of lists. loadcustomersettings reads them afresh on every call; with
// no open settings table both lists are empty and not loaded. findcustomersetting looks a
// name up in either list and answers the name itself when it has no value,
// so an unknown group prints as its own code.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "recordtables/readanswer.h"

namespace brevanth {

struct zycustomersettingsdefn {
  StringList shippingcodelist;     // code=description
  StringList shippingdescriplist;  // description=code
  bool customersettingsloaded = false;
};

extern zycustomersettingsdefn zycustomersettings;

// Empties both lists, fills them from the settings table of the open
// business database and marks them loaded when the rows were read. A read
// that did not come (no settings object, or the error record says why)
// leaves them empty and not loaded, so their next use reads again.
treadanswer loadcustomersettings();

// The value (after the first "=", trimmed) of the entry `avalue` of a
// name=value list, the name matched ignoring case; `avalue` itself when that
// value is empty or the entry is missing.
std::string findcustomersetting(std::string_view avalue, const StringList& acodelist);

}  // namespace brevanth
