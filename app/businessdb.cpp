#include "app/businessdb.h"

#include "recordtables/zydataapp.h"

namespace brevanth {

bool openbusinessdatabase() {
  zyapp = new zydataapp();
  return zyapp->openzydatabase(true, nullptr);
}

void closebusinessdatabase() { closezydataapp(); }

}  // namespace brevanth
