// The business database as the daily export uses it: opened in prices-only
// mode with a connection of its own, closed again at the end of the run.
//
// Kept in one place so that the run itself does not depend on how the
// application database object is set up.
#pragma once

#include <string>

namespace brevanth {

// Creates the global application database object and opens it; the run goes
// on either way. Answers why its connection could not be made (the server's
// words), empty when it was made: a table that did not open is named in the
// day's database log only, the export reading none of their rows.
std::string openbusinessdatabase();
// Closes the global application database object and frees it.
void closebusinessdatabase();

}  // namespace brevanth
