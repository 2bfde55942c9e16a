#include "recordtables/listload.h"

#include "platform/db/clientdataset.h"
#include "platform/sqlidentifier.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqljartable_internals.h"
#include "recordtables/mysqltemptable.h"

namespace brevanth {

namespace {

treadanswer loadlisted(tmysqljartable& t, const std::string& fieldname, const std::vector<std::string>& values,
                       const std::string& userid, bool partial) {
  std::string table = jarimpl::quoteident(t.tablename), column = jarimpl::quoteident(fieldname);
  if (table.empty() || column.empty() || !t.mysqldb) {
    jarimpl::sqlerror(t, 17, "SQL Error invalid name " + t.tablename + "." + fieldname);
    return treadanswer::notread;
  }
  const std::string none = "select * from " + table + " where 1>1";
  bool read = false;
  if (!values.empty()) {
    tmysqltemptable lookup(t.mysqldb, userid, true, false);
    const std::string tmp = quoteidentifier(lookup.tablename);
    // A lookup not made or not filled joins fewer rows than listed: no answer.
    if (!lookup.loadvalues(values)) {
      read = false;
    } else if (partial) {
      read = t.runsql("select " + table + ".* from " + table + "," + tmp + " Where  " + tmp + ".LookID = substr(" +
                      table + "." + column + ",1,length(" + tmp + ".LookID))");
    } else {
      read = t.runsql("select " + table + ".* from " + table + " JOIN " + tmp + " ON " + table + "." + column + " = " +
                      tmp + ".LookID");
    }
  } else {
    read = t.runsql(none);
  }
  // After a read that failed the rows are the earlier statement's, not these.
  const bool found = read && t.numberofrecords() > 0;
  try {
    if (t.cds && t.cds->Active() && t.cds->IndexFieldNames().empty() && !t.cds->FieldDefs().empty())
      t.cds->SetIndexFieldNames(t.cds->FieldDefs()[0].Name);
  } catch (...) {
    // Rows that cannot be ordered by their first column (one no index
    // takes) keep the server's order: they are all loaded either way.
  }
  // None found leaves the table on no rows; the answer is the list's read
  // all the same.
  if (!found && !values.empty()) {
    (void)t.runsql(none);
    // No rows then, but not the list's answer: the rows stay stale.
    if (!read) jarimpl::setreadfailed(t);
  }
  if (!read) return treadanswer::notread;
  return found ? treadanswer::found : treadanswer::none;
}

}  // namespace

treadanswer loadfromlist(tmysqljartable& table, const std::string& fieldname,
                         const std::vector<std::string>& values, const std::string& userid) {
  return loadlisted(table, fieldname, values, userid, false);
}

treadanswer loadfrompartlist(tmysqljartable& table, const std::string& fieldname,
                             const std::vector<std::string>& values, const std::string& userid) {
  return loadlisted(table, fieldname, values, userid, true);
}

}  // namespace brevanth
