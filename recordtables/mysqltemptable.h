// A temporary lookup table on the server for joins with long value lists.
//
// Rather than a WHERE clause with hundreds of values, a query loads the
// values into a table of its own ("__TMP" + date, time to the millisecond and
// the user id, every other character made "_") and joins with it. The table
// is made at construction, filled in batches of 100 inside a table lock, and
// left to the database's clean-up of "__TMP" tables when the object goes
// (the database drops every table of its temptablelist when it is done).
// Values are escaped for string literals, so any text is stored exactly.
// The settings layout (Id, Setting) serves as a small key/value table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "recordtables/readanswer.h"

namespace brevanth {

class tMysqlJardatabase;
class tmysqljartable;

class tmysqltemptable {
 public:
  std::unique_ptr<tmysqljartable> worktable;
  std::string tablename;

  // Integer key wins over text key; with neither, the settings layout.
  tmysqltemptable(tMysqlJardatabase* db, const std::string& userid, bool textkey, bool integerkey);
  ~tmysqltemptable();  // done
  tmysqltemptable(const tmysqltemptable&) = delete;
  tmysqltemptable& operator=(const tmysqltemptable&) = delete;

  // False when the table was not made or not every value reached it (the
  // error record says why): a join with it would miss rows.
  bool loadvalues(const std::vector<std::string>& values);
  std::string makesql(tmysqljartable* source, int fieldno);
  std::string makelikesql(tmysqljartable* source, int fieldno);
  // The value of the row `id` into `value`: found, none (`value`
  // unchanged), or notread when the table could not be opened or read (the
  // error record says why).
  treadanswer readid(const std::string& id, std::string& value);
  // readid's value, or `defaultval` for none and for notread alike.
  std::string findid(const std::string& id, const std::string& defaultval);
  // False when the row was not stored (the error record says why).
  [[nodiscard]] bool setid(const std::string& id, const std::string& value);
  std::string currentlookid();
  static void cleartemptables(tMysqlJardatabase* db);

  // The name the table gets for `userid` at the given moment.
  static std::string maketablename(const std::string& userid, double when);

 private:
  tMysqlJardatabase* db_ = nullptr;
  bool made_ = false;
};

}  // namespace brevanth
