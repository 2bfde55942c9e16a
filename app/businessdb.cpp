#include "app/businessdb.h"

namespace brevanth {

// PENDING(zydataapp): the application database object is not in the tree
// yet. Until it is, the export runs without the business database, which it
// only opens and closes; wire zydataapp.create, openzydatabase(prices-only,
// no shared connection) and closezydataapp in here when it lands.
bool openbusinessdatabase() { return false; }

void closebusinessdatabase() {}

}  // namespace brevanth
