// The upgrade scripts of the order tables: saved under their file name,
// the name shown to the user, and run through the database module so that
// missing optional columns are added in place.
#pragma once

#include <functional>
#include <string>

#include "foundation/delimited.h"

namespace brevanth {

class tordermodule;

// Failures (the file not written, the script refused, no module) go to
// `report`, once each; the script runs even when the file could not be saved.
void saveandrunupgradescript(tordermodule* m, const StringList& script, const std::string& filename,
                             const std::function<void(const std::string&)>& report);

}  // namespace brevanth
