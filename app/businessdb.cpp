#include "app/businessdb.h"

#include "recordtables/zydataapp.h"

namespace brevanth {

bool openbusinessdatabase() {
  return makezydataapp().openzydatabase(true, nullptr);
}

void closebusinessdatabase() { closezydataapp(); }

}  // namespace brevanth
