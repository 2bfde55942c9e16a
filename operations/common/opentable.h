// Opening one business table of zydataapp into the slot that holds it.
//
// The business objects (purchase orders, promotions, returns, safety orders)
// open (and flush) their tables the same way: a table the database lacks is made first,
// reads go to the server only when asked (refreshonfind off), and a table
// that cannot be opened is reported once, as "Open failed <name> <reason>",
// and leaves its slot empty so the next open tries again. A slot already
// holding a table is left as it is.
#pragma once

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "recordtables/jardatabase.h"
#include "recordtables/tables/zytable.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

// True when the table is open. `a.dbobj` must be set.
template <typename T>
bool openbusinesstable(zydataapp& a, std::unique_ptr<T>& slot, const std::string& name,
                       bool (T::*create)(tMysqlJardatabase&), const std::function<void(const std::string&)>& report) {
  if (slot) return slot->TableOpen;
  slot = std::make_unique<T>();
  std::string failure;
  try {
    if (a.dbobj->tableexistsindatabase(name) == treadanswer::none && ((*slot).*create)(*a.dbobj)) slot->close();
    slot->openprimary(a.dbobj->databasename);
    slot->refreshonfind = false;
    if (slot->TableOpen) return true;
    failure = zylayererror();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  report("Open failed " + name + (failure.empty() ? "" : " " + failure));
  slot.reset();
  return false;
}

// Applies what each of an object's tables holds pending (a table not open
// is passed over); each one whose apply fails is reported as "<table> not
// stored: <reason>". True when every one was stored.
inline bool flushbusinesstables(std::initializer_list<tmysqljartable*> tables,
                                const std::function<void(const std::string&)>& report) {
  bool stored = true;
  for (tmysqljartable* t : tables) {
    if (!t || t->flush()) continue;
    report(t->tablename + " not stored: " + zylayererror());
    stored = false;
  }
  return stored;
}

}  // namespace brevanth
