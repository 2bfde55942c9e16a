// The business database as the daily export uses it: opened in prices-only
// mode with a connection of its own, closed again at the end of the run.
//
// Kept in one place so that the run itself does not depend on how the
// application database object is set up.
#pragma once

namespace brevanth {

// Creates the global application database object and opens it; the result
// tells whether it opened (the run goes on either way).
bool openbusinessdatabase();
// Closes the global application database object and frees it.
void closebusinessdatabase();

}  // namespace brevanth
