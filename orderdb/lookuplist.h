// A value list for one read, held in a lookup table on the application
// database so that a long list joins on the server instead of travelling as
// an IN list of hundreds of literals.
//
// `make` creates and fills the table (`tmysqltemptable`); the object drops
// the table when it goes, so no lookup table outlives the read that made it.
// Without an open application database, or when the table could not be made,
// `make` answers null with the reason, and the caller falls back to an IN
// list of literals. The name for joins carries the application database's
// name, since the read may run on another database.
#pragma once

#include <memory>
#include <string>

#include "foundation/delimited.h"

namespace brevanth {

class tmysqltemptable;

class tlookuplist {
 public:
  static std::unique_ptr<tlookuplist> make(const std::string& userid, const StringList& values, bool integerkey,
                                           std::string& why);
  ~tlookuplist();
  tlookuplist(const tlookuplist&) = delete;
  tlookuplist& operator=(const tlookuplist&) = delete;

  // `database`.`table`, ready for a join.
  const std::string& name() const { return qualified_; }

 private:
  tlookuplist() = default;
  std::unique_ptr<tmysqltemptable> table_;
  std::string qualified_;
};

}  // namespace brevanth
