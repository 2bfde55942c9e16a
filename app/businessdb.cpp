/*
 * Pairs opening the global application database object with closing it.
 */
#include "app/businessdb.h"

#include "recordtables/zydataapp.h"

namespace brevanth {

std::string openbusinessdatabase() {
  zydataapp& app = makezydataapp();
  app.openzydatabase(true, nullptr);
  // A copy, so it outlives the object.
  return app.Connectfailure;
}

void closebusinessdatabase() { closezydataapp(); }

}  // namespace brevanth
