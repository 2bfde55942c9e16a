// TDBorder: selections that replace the dataset's rows, and the counts and
// job-number ranges answered through the module's request.
#include <exception>
#include <memory>
#include <string>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "orderdb/dbaccess.h"
#include "orderdb/dborder.h"
#include "orderdb/lookuplist.h"
#include "orderdb/ordermodule.h"
#include "orderdb/sqlliteral.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/db/clientdataset.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/zydataapp.h"

namespace brevanth {


// Builds SQL text and uses it to replace the rows held in the client dataset, or to fetch counts
// and job-number limits. Most selections follow one path: run applybeforeselection, close cds,
// hand the text to sqlds, log it, and open cds again. Text values are quoted through literal, and
// long value lists can be joined through a lookup table instead of being written into the
// statement. The count methods send their query through the module and read the answer from the
// module's own dataset, so a later request there replaces what they left.
std::string TDBorder::literal(std::string_view value) const { return sqlliteral(cds, value); }

// Returns 1 when the rows opened, 0 when the open reported failure, and -1 when a dataset is
// missing or something threw. An exception is logged here with suffix, but a 0 is not, which is
// why callers add their own "Open Error" line for 0 alone.
int TDBorder::reopen(const std::string& sql, const std::string& suffix) {
  if (!cds || !sqlds) return -1;
  try {
    // Runs while the old rows are still loaded; if it throws, the close below is not reached and
    // the result is -1.
    applybeforeselection(*this);
    sqlds->closecds(*cds);
    sqlds->setsql(sql);
    reporterror(sqlds->currentsql());
    return sqlds->opencds(*cds) ? 1 : 0;
  } catch (const std::exception& e) {
    reporterror(std::string("Error ") + e.what() + suffix);
    return -1;
  }
}

// Unlike reopen, success gives the row count, so 0 means an empty selection rather than a failed
// open. A missing dataset or a failed open gives -1, an exception -2; callers should test for a
// negative value.
int TDBorder::runsql(const std::string& sqlstr) {
  if (!cds || !sqlds) return -1;
  try {
    applybeforeselection(*this);
    sqlds->closecds(*cds);
    sqlds->setsql(sqlstr);
    reporterror(sqlds->currentsql());
    if (!sqlds->opencds(*cds)) return -1;
    return cds->RecordCount();
  } catch (const std::exception& e) {
    reporterror(std::string("Error ") + e.what() + " Run SQL " + sqlstr);
    return -2;
  }
}

// The condition 1>1 is false for every row, so the dataset ends up open but empty, and a count of
// 0 is success.
bool TDBorder::clearcds() { return runsql("select * from orders where 1>1") >= 0; }

void TDBorder::RerunSQL() {
  if (!sqlds) return;
  if (reopen(sqlds->Lastsql, " rerunsql qvrorder") == 0) reporterror("Open Error rerunsql qvrorder");
}

// The server selects by exact OrderId, then findrecord places the cursor on the row and sets the
// result fields. An empty key still ends in false, because findrecord then only moves to the first
// row.
bool TDBorder::readOrderdataviaSQL(const std::string& Reqkey) {
  if (!cds || !sqlds) return false;
  const std::string key = trimstr(Reqkey);
  // A selection that does not open is a search that could not be made, not
  // an order without a row.
  try {
    applybeforeselection(*this);
    sqlds->closecds(*cds);
    sqlds->setsql("SELECT * FROM orders WHERE `OrderId` = " + literal(key));
    reporterror(sqlds->currentsql());
    if (!sqlds->opencds(*cds)) {
      setsearchfailed(std::string(),
                      sqlds->lastfailedstep.empty() ? "the selection did not open" : sqlds->lastfailedstep);
      return false;
    }
  } catch (const std::exception& e) {
    reporterror(std::string("Error ") + e.what() + " read_order_data_from_SQL " + Reqkey);
    setsearchfailed(std::string(), e.what());
    return false;
  }
  return findrecord(key);
}

// Null means the table could not be made, and callers then write the values into the statement.
// The caller owns the result and must hold it until the select has opened, because the SQL names
// its table.
std::unique_ptr<tlookuplist> TDBorder::makelookuptable(const std::string& userid, const StringList& values) {
  std::string why;
  std::unique_ptr<tlookuplist> table = tlookuplist::make(userid, values, false, why);
  if (!table && zyapp) reporterror(why);
  return table;
}

bool TDBorder::selectordersfromalist(const StringList& jobnumlist, const std::string& userid,
                                     const tordersfilter& additional) {
  // The rows of the list, or why not (in the log): a read that failed is no list without rows.
  auto opened = [this](const std::string& sql) {
    const int result = reopen(sql, " read_jobs_from a list");
    if (result == 0) reporterror("Open Error read_jobs_from a list");
    return result == 1;
  };
  if (jobnumlist.empty()) return true;
  StringList rejected;
  // Only entries that pass this check reach the SQL, which is why they can be joined below without
  // quotes. Rejected ones are logged and the rest are still selected.
  const StringList numbers = validjobnumbers(jobnumlist, rejected);
  for (const std::string& entry : rejected) reporterror("Not a job number: " + entry);
  std::unique_ptr<tlookuplist> lookup;
  std::string sql;
  // When every entry was rejected the selection is made empty, so rows from an earlier selection
  // are not mistaken for the answer.
  if (numbers.empty()) {
    sql = "select * from orders where 1>1";
  } else {
    // Short lists go straight into the statement: 12 and 15 give `autojobnum` in (12,15). From
    // kLookupListSize entries on a lookup table is tried first, with the same form as the
    // fallback.
    if (numbers.size() >= kLookupListSize) lookup = makelookuptable(userid, numbers);
    if (lookup) {
      const std::string& t = lookup->name();
      sql = "select orders.* from orders JOIN " + t + " ON orders.autojobnum = " + t + ".LookID";
    } else {
      sql = "select * from orders where `autojobnum` in (" + joindelimited(numbers, ',') + ")";
    }
    // The parentheses keep an OR inside the filter from escaping the list condition.
    if (!additional.empty()) sql += " and (" + additional.sql(cds) + ")";
  }
  return opened(sql);
}

// A lookup table is tried whatever the length of the list. The fallback quotes each id, since ids
// are text, unlike job numbers. An empty list opens an empty selection.
bool TDBorder::selectorderidsfromalist(const StringList& orderidlist, const std::string& userid) {
  // The rows of the list, or why not (in the log): a read that failed is no list without rows.
  auto opened = [this](const std::string& sql) {
    const int result = reopen(sql, " read_jobs_from a list");
    if (result == 0) reporterror("Open Error read_jobs_from a list");
    return result == 1;
  };
  if (orderidlist.empty()) return opened("select * from orders where 1>1");
  std::unique_ptr<tlookuplist> lookup = makelookuptable(userid, orderidlist);
  if (lookup) {
    const std::string& t = lookup->name();
    return opened("select orders.* from orders JOIN " + t + " ON orders.orderid = " + t + ".LookID");
  }
  StringList literals;
  for (const std::string& id : orderidlist) literals.push_back(literal(id));
  return opened("select * from orders where `orderid` in (" + joindelimited(literals, ',') + ")");
}

// Writes the ids into the statement without trying a lookup table, and leaves the second parameter
// unused. The outcome is visible only in the log, as nothing is returned.
void TDBorder::selectorderidsfromastr(const StringList& orderids, const std::string&) {
  std::string sql = "select * from orders where 1>1";
  if (!orderids.empty()) {
    StringList literals;
    for (const std::string& id : orderids) literals.push_back(literal(id));
    sql = "select * from orders where `orderid` in (" + joindelimited(literals, ',') + ")";
  }
  if (reopen(sql, " read_orders_from order string") == 0) reporterror("Open Error read_orders_from order string");
}

void TDBorder::selectordersforcustomers(const StringList& customerlist, const std::string&) {
  std::string sql = "Select * from orders where 1>1";
  if (!customerlist.empty()) {
    std::string conditions;
    for (const std::string& account : customerlist) {
      if (!conditions.empty()) conditions += " OR ";
      conditions += "(`AccountNo` = " + literal(account) + ")";
    }
    sql = "Select * from orders where " + conditions;
  }
  // With a module the request goes through it, and this object's own reopen is used only when
  // there is none.
  if (tordermodule* m = module())
    m->RunSQLRequest(sql);
  else if (reopen(sql, " read_jobs_from a list") == 0)
    reporterror("Open Error read_jobs_from a list");
}

bool TDBorder::ReadWIP(const std::string& ayymmdd, const std::string& UserAccount, const std::string& Userstr,
                       const StringList& cusnolist, const std::string& attributes, const std::string& lastactivity) {
  const std::string D = trimstr(ayymmdd);
  const TDateTime day = yymmddtodate(D);
  // Converting to a date and back must give the same six characters, so a text such as one with
  // month 13 is refused before any SQL is built.
  if (D.size() != 6 || datetoyymmdd(day) != D) {
    reporterror("Read WIP: not a day: " + ayymmdd);
    return false;
  }
  // Orders entered more than 120 days before the day asked for fall outside the window, which is
  // inclusive at both ends.
  const std::string F = datetoyymmdd(day - 120);
  const bool today = D == getyymmdd(Now());
  // For today only orders not yet received by the end of the day count as open. For an earlier day
  // the limit is its start, so an order received on that day or later still counts as open then.
  const std::string E = today ? "2359" : "0000";
  auto lit = [this](const std::string& v) { return literal(v); };
  const std::string entered =
      "(`Entereddate` <= " + lit(D + "2359") + ") and (`Entereddate` >= " + lit(F + "0000") + ")";
  // An order never received may hold NULL there as well as the empty text.
  const std::string M = entered + " and ((`Receiveddate` >= " + lit(D + E) + ") or (`Receiveddate` = " + lit("") +
                        ") or (`Receiveddate` IS NULL))";
  std::string S = today ? "(`orderstatus` < 95) and (`orderstatus` <> 13)" : "(`orderstatus` <> 95)";
  std::string C;
  // For a past day, orders now at status 13 but cancelled on that day or later are let in whatever
  // their received date.
  if (!today) C = "(`orderstatus` = 13) and " + entered + " and (`Cancelled` >= " + lit(D + E) + ")";
  std::string X;
  // "!INOUT" is a mode, not attribute text: it adds orders entered or received on the day. Other
  // non-empty text must occur somewhere in Attributes.
  if (attributes == "!INOUT") {
    X = "((`Entereddate` >= " + lit(D + "0000") + ") and (`Entereddate` <= " + lit(D + "2359") +
        ")) or ((`Receiveddate` >= " + lit(D + "0000") + ") and (`Receiveddate` <= " + lit(D + "2359") + "))";
  } else if (!attributes.empty()) {
    S += " and (`Attributes` like " + sqllikeliteral(cds, "%", attributes, "%") + ")";
  }
  std::string W = M + " and " + S;
  if (!C.empty()) W = "(" + W + ") or (" + C + ")";
  // The order of these wrappings matters: the activity limit is applied before X is joined with
  // OR, so the day's entries and receipts are not held to it.
  if (!lastactivity.empty()) W = "(" + W + ") and (`LastActivity` >= " + lit(Utf8Left(lastactivity, 10)) + ")";
  if (!X.empty()) W = "(" + W + ") or (" + X + ")";
  // One account's work in progress holds that account's orders only, its
  // cancellations and the day's entries included.
  if (!UserAccount.empty()) W = "(`Accountno` = " + lit(UserAccount) + ") and (" + W + ")";

  std::unique_ptr<tlookuplist> lookup;
  std::string sql = "Select * from orders ";
  if (!cusnolist.empty()) {
    lookup = makelookuptable(Userstr, cusnolist);
    if (lookup) {
      const std::string& t = lookup->name();
      sql = "Select orders.* from orders  JOIN " + t + " ON orders.AccountNo = " + t + ".LookID ";
    } else {
      StringList literals;
      for (const std::string& account : cusnolist) literals.push_back(lit(account));
      // Without a lookup table the account list becomes a condition around all of W, so it limits
      // every OR branch just as the join would.
      W = "(`AccountNo` in (" + joindelimited(literals, ',') + ")) and (" + W + ")";
    }
  }
  sql += " where " + W;
  reporterror("Read WIP:" + sql);

  tordermodule* m = module();
  if (!cds || !sqlds || (m && !m->dbconnected())) return false;
  bool opened = false;
  try {
    applybeforeselection(*this);
    sqlds->closecds(*cds);
    // Cleared once the old rows are closed, so it stays false even when the open fails;
    // JobHeadersread and the reload time change only on success.
    if (m) m->JobDetailsread = false;
    sqlds->setsql(sql);
    if (m) m->reporterror("Read WIP Completed:" + sql);
    opened = sqlds->opencds(*cds);
    if (opened) {
      if (m) {
        m->Lastorderreloadtime = Now();
        m->JobHeadersread = false;
      }
    } else if (m) {
      m->reporterror("Open Error connecting to the database(read completed)");
    }
  } catch (const std::exception& e) {
    if (m) m->reporterror(std::string("Error ") + e.what() + " connecting to the database(read completed)");
  }
  // Runs after success and failure alike, taking the connected state from whether the module's
  // dataset is active.
  if (m) m->setdbconnected(m->ordersdataset().Active());
  return opened;
}

// The select text must end in WHERE and name its result column as field. An empty filter becomes
// 1=1 to complete the statement. Throws EDatabaseError when there is no module, since no returned
// number could be told from a real count.
int TDBorder::countquery(const std::string& select, const tordersfilter& where, const char* field) {
  tordermodule* m = module();
  if (!m) throw EDatabaseError("No database module for the count");
  const std::string condition = where.empty() ? std::string("1=1") : where.sql(&m->ordersdataset());
  m->RunSQLRequest(select + condition);
  return m->ordersdataset().FieldByName(field).AsInteger();
}

int TDBorder::countrecords(const tordersfilter& where) {
  return countquery("SELECT COUNT(`autojobnum`) AS `FoundCount` FROM `orders` WHERE ", where, "FoundCount");
}

int TDBorder::minjobnumber(const tordersfilter& where) {
  return countquery("SELECT MIN(`autojobnum`) AS `MinJobnum` FROM `orders` WHERE ", where, "MinJobnum");
}

int TDBorder::maxjobnumber(const tordersfilter& where) {
  return countquery("SELECT MAX(`autojobnum`) AS `MaxJobnum` FROM `orders` WHERE ", where, "MaxJobnum");
}

// One query yields all three values. The limits are read straight after countquery, while its row
// is still in the module's dataset; the module cannot be null here because countquery would have
// thrown.
int TDBorder::findjobnumberrange(const tordersfilter& where, int64_t& minnum, int64_t& maxnum) {
  const int count = countquery(
      "SELECT MAX(`autojobnum`) AS `MaxJobnum`, MIN(`autojobnum`) AS `MinJobnum`, COUNT(`autojobnum`) AS "
      "`JobCount` FROM `orders` WHERE ",
      where, "Jobcount");
  tordermodule* m = module();
  minnum = m->ordersdataset().FieldByName("MinJobnum").AsInteger();
  maxnum = m->ordersdataset().FieldByName("MaxJobnum").AsInteger();
  return count;
}

}  // namespace brevanth
