/*
 * Creates a temporary table of values on the application database, checks that it exists and is
 * completely filled, and only then gives out its quoted name. Each failure sets `why` and returns
 * null, and the half-built object's destructor drops whatever table was made. The caller must keep
 * the object alive until the join has run.
 */
#include "orderdb/lookuplist.h"

#include <exception>

#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"
#include "recordtables/mysqltemptable.h"
#include "recordtables/tables/zytable.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

std::unique_ptr<tlookuplist> tlookuplist::make(const std::string& userid, const StringList& values, bool integerkey,
                                               std::string& why) {
  why.clear();
  if (!zyapp || !zyapp->dbobj) {
    why = "no application database is open";
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<tlookuplist> list(new tlookuplist());
  try {
    // The two flags are opposites, so the values are held either as text or as integers.
    list->table_ = std::make_unique<tmysqltemptable>(zyapp->dbobj.get(), userid, !integerkey, integerkey);
    const bool filled = list->table_->loadvalues(values);
    const std::string& t = list->table_->tablename;
    const treadanswer made = zyapp->dbobj->tableexistsindatabase(t);
    if (made != treadanswer::found) {
      why = made == treadanswer::none ? "Lookup table not made: " + t
                                      : "Lookup table " + t + " not seen: the table list could not be read";
      return nullptr;  // the destructor drops whatever was made
    }
    // A table missing some values would join fewer rows than asked for.
    if (!filled) {
      why = "Lookup table not filled: " + t + ": " + zylayererror();
      return nullptr;
    }
    const std::string& database = zyapp->dbobj->databasename;
    list->qualified_ = (database.empty() ? std::string() : quoteidentifier(database) + ".") + quoteidentifier(t);
  } catch (const std::exception& e) {
    why = std::string("Lookup table: ") + e.what();
    return nullptr;
  }
  return list;
}

tlookuplist::~tlookuplist() {
  if (!table_) return;
  // The name lives inside the table object, so it is copied before the reset and used for the drop
  // afterwards.
  const std::string t = table_->tablename;
  table_.reset();
  try {
    if (zyapp && zyapp->dbobj) zyapp->dbobj->Droptable(t);
  } catch (const std::exception&) {
    // The database's own clean-up of "__TMP" tables takes it later.
  }
}

}  // namespace brevanth
