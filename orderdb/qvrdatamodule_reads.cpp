// TQVRDataModule: read requests that reload the orders dataset with one
// selection, and the reads of the jobs and traces of the loaded orders.
//
// Every value a caller passes becomes a literal of the dataset's engine;
// LIKE patterns keep "%" and "_" of the value literal. An order never
// received may hold NULL in `ReceivedDate` as well as the empty text: both
// count as not received.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/randomwait.h"
#include "orderdb/lookuplist.h"
#include "orderdb/qvrdatamodule.h"
#include "orderdb/sqlliteral.h"
#include "platform/datetime.h"
#include "platform/db/clientdataset.h"
#include "recordtables/datasetdefn.h"

namespace brevanth {

// Selections of orders are built as SQL text and opened in the module's one orders dataset,
// cdsTarvemond, so a read that opens replaces the rows of the read before. Simple requests fill an
// OrdersRead and pass it through ordersread to readorders, which guards, closes, opens and records
// the outcome. Requests that also want jobs go through selectorders or DBOrder's own list
// selections, then collect the loaded keys with walkloadedorders and pass them to DBJobs; traces
// take the same walk over orders already loaded. Failure travels as a non-empty text, which
// ordersanswer turns into a treadanswer for callers that must tell "none" from "not read".
struct TQVRDataModule::OrdersRead {
  std::string sql;
  std::string logprefix;
  std::string failure;  // the text of an open that failed
  std::string suffix;   // after "Error " + message
  // A guard that refuses makes readorders return 0 before the dataset is closed, so the earlier
  // rows are still there; `none` goes straight to the open.
  enum class guard { connected, canconnect, none } check = guard::connected;
  // When true, JobDetailsread is cleared after the guard and before the open, so it stays false if
  // the open then fails.
  bool cleardetails = true;
  // Runs inside the try of readorders, only after an open that succeeded; an exception thrown here
  // turns the read into a failed one (-1).
  std::function<void()> onsuccess;
};

namespace {

// The outer parentheses hold the OR together when a request joins this test to others with AND.
constexpr const char* kNotReceived = "((`ReceivedDate` = \"\") OR (`ReceivedDate` IS NULL))";

// Six characters, year first, so that comparing the texts compares the days; callers append "0000"
// or "2359" where a bound needs a time.
std::string daytext(TDateTime date) { return datetoyymmdd(date); }

// The parsed day is written back and compared, so a text the parser accepts but would spell
// differently is refused.
bool isyymmdd(const std::string& text) {
  TDateTime day = 0;
  return text.size() == 6 && tryyymmddtodate(text, day) && datetoyymmdd(day) == text;
}

// Why the wrapper's ladder left its dataset closed, in its latest step's words.
std::string notreadreason(const QVRDatasetdefn& wrapper) {
  return wrapper.lastfailedstep.empty() ? std::string("the selection could not be opened") : wrapper.lastfailedstep;
}

}  // namespace

// Returns an empty text only for a result of 1. For -1 (an exception) the reason is the request's
// own failure text, for 0 it is the wrapper's latest failed step. `opened` hands out the raw
// result to a caller that must tell these two apart.
std::string TQVRDataModule::ordersread(const OrdersRead& r, int* opened) {
  const int result = readorders(r);
  if (opened) *opened = result;
  if (result == 1) return std::string();
  return ordersnotread(result < 0 ? r.failure : notreadreason(*QVROrderds));
}

// The fixed prefix keeps the result non-empty even when the reason is empty, which matters because
// callers take an empty text for success.
std::string TQVRDataModule::ordersnotread(const std::string& reason) {
  const std::string why = "Orders not read: " + reason;
  if (DBOrder) DBOrder->reporterror(why);
  return why;
}

// Uses DBJobs and DBOrder without testing them, so a caller has to have checked both first. The
// wrapper's failed step is preferred; ppreporterror serves when there is no wrapper or it noted no
// step.
std::string TQVRDataModule::jobsnotread() {
  const std::string why =
      "Jobs not read: " + (DBJobs->SQLds && !DBJobs->SQLds->lastfailedstep.empty() ? DBJobs->SQLds->lastfailedstep
                                                                                 : DBJobs->ppreporterror);
  DBOrder->reporterror(why);
  return why;
}

// Rows are counted only when `why` is empty; an open dataset without rows is then "none", which is
// an answer and not a failure.
treadanswer TQVRDataModule::ordersanswer(const std::string& why) {
  if (why.empty())
    return cdsTarvemond.Active() && cdsTarvemond.RecordCount() > 0 ? treadanswer::found : treadanswer::none;
  // A read turned away before it opened (no connection) leaves the rows of
  // the read before: they must not pass for this one's, nor for headers.
  if (cdsTarvemond.Active()) closecds();
  // An earlier read may have set this to true for rows that are now gone.
  JobHeadersread = false;
  return treadanswer::notread;
}

// Returns 1 when the dataset opened, 0 when a guard refused or the open reported failure, and -1
// when something threw. Exceptions derived from std::exception are logged here and go no further.
int TQVRDataModule::readorders(const OrdersRead& r) {
  if (r.check == OrdersRead::guard::connected && !dbconnected()) return 0;
  if (r.check == OrdersRead::guard::canconnect && !canconnect()) return 0;
  // Always closed first: opening a dataset that is open changes nothing.
  closecds();
  if (r.cleardetails) JobDetailsread = false;
  int opened = 0;
  try {
    QVROrderds->setsql(r.sql);
    reporterror(r.logprefix + r.sql);
    opened = opencds() ? 1 : 0;
    if (opened == 1) {
      Lastorderreloadtime = Now();
      if (r.onsuccess) r.onsuccess();
    } else {
      reporterror(r.failure);
    }
  } catch (const std::exception& e) {
    reporterror(std::string("Error ") + e.what() + r.suffix);
    opened = -1;
  }
  // The connection flag follows the dataset, not the cause: an open that failed for any reason, a
  // faulty selection included, records the database as not connected.
  setdbconnected(cdsTarvemond.Active());
  return opened;
}

// Reads orders received from `xdays` days before the end day up to the end day's 23:59. With
// enddate "240310" and xdays 7 the bounds are "2403030000" and "2403102359". Orders not yet
// received drop out by themselves, since an empty text sorts below the lower bound and NULL
// matches no comparison.
std::string TQVRDataModule::ReadCompletedOrders(bool, const std::string& enddate, int xdays,
                                                const StringList& cusnolist) {
  TDateTime end = 0;
  // An end date that is empty or not a proper yymmdd day falls back to today instead of failing
  // the request.
  if (!tryyymmddtodate(enddate, end) || !isyymmdd(enddate)) end = Now();
  const std::string E = daytext(end);
  auto lit = [this](const std::string& v) { return sqlliteral(&cdsTarvemond, v); };
  std::string where = " WHERE (`ReceivedDate` >= " + lit(daytext(end - xdays) + "0000") + ") AND (`ReceivedDate` <= " +
                      lit(E + "2359") + ") AND (`OrderStatus` <> 13)";
  std::string sql = MakeSQLStr(true);
  // Declared outside the block so that the lookup object lives until ordersread has run the query
  // that joins to it.
  std::unique_ptr<tlookuplist> lookup;
  if (!cusnolist.empty()) {
    std::string why;
    lookup = tlookuplist::make("Completed", cusnolist, false, why);
    if (lookup) {
      // Selecting only the columns of `orders` keeps the lookup's LookID out of the rows the
      // dataset receives.
      sql = "select `orders`.*  FROM " + Orderstablename + " JOIN " + lookup->name() +
            " ON orders.AccountNo = " + lookup->name() + ".LookID";
    } else {
      // No lookup is not a failed read: the reason is logged and the same accounts go into the
      // WHERE clause as a list of literals.
      reporterror(why);
      StringList literals;
      for (const std::string& account : cusnolist) literals.push_back(lit(account));
      where += " AND (`AccountNo` IN (" + joindelimited(literals, ',') + "))";
    }
  }
  OrdersRead r;
  r.sql = sql + where;
  r.logprefix = "Read Completed:";
  r.failure = "Open Error connecting to the database(read completed)";
  r.suffix = " connecting to the database(read completed)";
  r.check = OrdersRead::guard::canconnect;
  r.onsuccess = [this] { JobHeadersread = false; };
  return ordersread(r);
}

// The lower bound is exclusive and carries a time: on 10 March 2024 it is "2303110000", so an
// order entered on "2303110815" is read and one entered a day earlier is not.
std::string TQVRDataModule::ReadCurrentOrders() {
  OrdersRead r;
  r.sql = MakeSQLStr(true) + " WHERE " + kNotReceived + " AND (`OrderStatus` <> 13) AND (`EnteredDate` > " +
          sqlliteral(&cdsTarvemond, daytext(Now() - 365) + "0000") + ")";
  r.logprefix = "Read Current:";
  r.failure = "Open Error connecting to the database(read currentorders)";
  r.suffix = " connecting to the database(read currentorders)";
  r.onsuccess = [this] { JobHeadersread = false; };
  return ordersread(r);
}

// Both status limits are exclusive: with JobStatus 10 the statuses 11, 12 and 14 to 88 are read.
// ReceivedDate plays no part here, so a received order in that range comes too.
std::string TQVRDataModule::ReadCurrentOrdersPastStatus(int JobStatus) {
  OrdersRead r;
  r.sql = MakeSQLStr(true) + " WHERE (`OrderStatus` < 89) AND (`OrderStatus` <> 13) AND (`OrderStatus` > " +
          inttostrsafe(JobStatus) + ") AND (`EnteredDate` > " +
          sqlliteral(&cdsTarvemond, daytext(Now() - 365) + "0000") + ")";
  r.logprefix = "Read Current:";
  r.failure = "Open Error connecting to the database(read currentorders)";
  r.suffix = " connecting to the database(read currentorders)";
  r.onsuccess = [this] { JobHeadersread = false; };
  return ordersread(r);
}

// Has no date bound at all, so old orders come as long as their status is below 99 and not 13.
std::string TQVRDataModule::ReadCurrentOrderstatus() {
  OrdersRead r;
  r.sql = MakeSQLStr(true) + " WHERE (`OrderStatus` < 99) AND (`OrderStatus` <> 13)";
  r.logprefix = "Read Current:";
  r.failure = "Open Error connecting to the database(read currentorderstatus)";
  r.suffix = " connecting to the database(read currentorderstatus)";
  r.onsuccess = [this] { JobHeadersread = false; };
  return ordersread(r);
}

// Goes by the rows of `tray`, not by the order's own `jobtray` field as readordersinatray does.
// Being a join, it leaves out orders without a matching tray row and repeats an order that has
// several. JobDetailsread is left as it was.
std::string TQVRDataModule::ReadCurrentOrdersinatray(int Maxlength) {
  OrdersRead r;
  r.sql = "select orders.* from orders, tray where tray.orderid = orders.orderid and length(tray.trayid) <= " +
          inttostrsafe(Maxlength);
  r.logprefix = "Read Current:";
  r.failure = "Open Error connecting to the database(read currentorders)";
  r.suffix = " connecting to the database(read currentorders)";
  r.cleardetails = false;
  r.onsuccess = [this] { JobHeadersread = false; };
  return ordersread(r);
}

// An order qualifies by being entered since day T, by being received since T, or by being still
// open and entered up to 365 days before T. For 30 days on 10 March 2024, T is "240209" and the
// open orders reach back to "230209". A longer text sorts after its prefix, so "2402090815" counts
// as on or after T.
std::string TQVRDataModule::ReadRecentOrders(int days) {
  const TDateTime t = Now() - days;
  auto lit = [this](const std::string& v) { return sqlliteral(&cdsTarvemond, v); };
  const std::string T = lit(daytext(t));
  OrdersRead r;
  r.sql = MakeSQLStr(true) + " WHERE (`EnteredDate` >= " + T + ") OR (" + kNotReceived + " AND (`EnteredDate` >= " +
          lit(daytext(t - 365)) + ")) OR (`ReceivedDate` >= " + T + ")";
  r.logprefix = "Read Recent:";
  r.failure = "Open Error connecting to the database(read recent)";
  r.suffix = " connecting to the database(read recent)";
  r.onsuccess = [this] { JobHeadersread = false; };
  return ordersread(r);
}

// Takes the day as ddmmyy while the rows hold yymmdd, so "100324" becomes "240310". A text that is
// no day closes the dataset and returns a reason, without asking the server.
std::string TQVRDataModule::ReadOrdersenteredonaday(const std::string& addmmyy, int alimit) {
  TDateTime day = 0;
  if (!ddmmyytodate(trimstr(addmmyy), day)) {
    // Nothing of another day may pass for this one's orders.
    reporterror("Read Completed: not a day (ddmmyy): " + addmmyy);
    closecds();
    return "Orders not read: not a day (ddmmyy): " + addmmyy;
  }
  const std::string E = daytext(day);
  auto lit = [this](const std::string& v) { return sqlliteral(&cdsTarvemond, v); };
  OrdersRead r;
  // The first pair of bounds takes entries that carry a time, the second those that hold the bare
  // day. The ascending job number order is relied on by FindOrdernumberrange, which takes the
  // first and last rows as the ends of its range.
  r.sql = MakeSQLStr(true) + " WHERE ((`Entereddate` > " + lit(E + "000000") + ") AND (`EnteredDate` < " +
          lit(E + "235959") + ")) OR ((`Entereddate` >= " + lit(E) + ") AND (`Entereddate` <= " + lit(E) +
          ")) ORDER BY `AutoJobNum` ASC";
  // The limit acts as a switch: any positive value gives at most 100 rows, whatever its size, and
  // zero or less gives the whole day.
  if (alimit > 0) r.sql += " LIMIT 100";
  r.logprefix = "Read Completed:";
  r.failure = "Error connecting to the database(read completed)";
  r.suffix = " connecting to the database(read completed)";
  r.onsuccess = [this] { JobHeadersread = false; };
  return ordersread(r);
}

treadanswer TQVRDataModule::Readjob(const std::string& Jobid, const std::string& asource) {
  OrdersRead r;
  r.sql = "SELECT * FROM " + Orderstablename + " WHERE `OrderID` = " + sqlliteral(&cdsTarvemond, trimstr(Jobid));
  r.logprefix = asource + " Read Job: ";
  r.failure = "Open Error connecting to the database(read job)";
  r.suffix = " connecting to the database(read job)";
  r.cleardetails = false;
  // Set by any successful open, also one that found no row; whether the job exists is told only by
  // the returned answer.
  r.onsuccess = [this] { JobDetailsread = true; };
  const std::string why = ordersread(r);
  // Cleared outside onsuccess so that it holds after a failed read too: one job's row must not
  // pass for a header list.
  JobHeadersread = false;
  return ordersanswer(why);
}

treadanswer TQVRDataModule::ReadAlljobs(int) {
  OrdersRead r;
  r.sql = MakeSQLStr(true);
  r.logprefix = "Read All Jobs: ";
  r.failure = "Open Error connecting to the database(read ALL 1st)";
  r.suffix = " connecting to the database(read ALL 1st)";
  r.cleardetails = false;
  r.onsuccess = [this] { JobHeadersread = true; };
  int opened = 0;
  const std::string why = ordersread(r, &opened);
  // Cleared for a result of 1 and also of 0; only an exception, -1, leaves the flag alone.
  if (opened >= 0) JobDetailsread = false;
  return ordersanswer(why);
}

// Order keys start with the account filled up to 10 characters, so the pattern for "AB12" contains
// its six blanks and does not match the keys of "AB123". An empty account reads the headers of all
// orders.
treadanswer TQVRDataModule::Readjobheaders(const std::string& useraccount) {
  OrdersRead r;
  r.sql = MakeSQLStr(true);
  if (!useraccount.empty())
    r.sql += " WHERE `OrderID` LIKE " + sqllikeliteral(&cdsTarvemond, "", padrightspaces(useraccount, 10), "%");
  r.logprefix = "Read Job Headers:";
  r.failure = "Open Error connecting to the database(read 1st)";
  r.suffix = " connecting to the database(read 1st)";
  r.onsuccess = [this, useraccount] {
    JobHeadersread = true;
    // Changes only on success, so after a failed read it still names the earlier account and means
    // something only while JobHeadersread is true.
    JobheadersAccount = useraccount;
  };
  return ordersanswer(ordersread(r));
}

// Unlike ReadRecentOrders, open orders have no age limit here. The parentheses around the three
// alternatives let the account test in front apply to each of them.
treadanswer TQVRDataModule::Readrecentordersforaccount(const std::string& UserAccount, int days, bool) {
  const std::string T = sqlliteral(&cdsTarvemond, daytext(Now() - days));
  std::string where = "((`EnteredDate` >= " + T + ") OR " + kNotReceived + " OR (`ReceivedDate` >= " + T + "))";
  if (!UserAccount.empty())
    where = "(`OrderID` LIKE " + sqllikeliteral(&cdsTarvemond, "", padrightspaces(UserAccount, 10), "%") + ") AND " +
            where;
  OrdersRead r;
  r.sql = MakeSQLStr(true) + " WHERE " + where;
  r.logprefix = "Read Job Headers(C):";
  r.failure = "Error connecting to the database(read recentordersaccount)";
  r.suffix = " connecting to the database(read recentordersaccount)";
  r.onsuccess = [this, UserAccount] {
    JobHeadersread = true;
    JobheadersAccount = UserAccount;
  };
  return ordersanswer(ordersread(r));
}

// An empty list sets no condition and reads every order. Only the first account is remembered in
// JobheadersAccount, although the rows can belong to several.
treadanswer TQVRDataModule::ReadjobheadersforAccounts(const StringList& Accountlist) {
  OrdersRead r;
  r.sql = MakeSQLStr(true);
  if (!Accountlist.empty()) {
    StringList literals;
    for (const std::string& account : Accountlist) literals.push_back(sqlliteral(&cdsTarvemond, account));
    r.sql += " WHERE `AccountNo` IN (" + joindelimited(literals, ',') + ")";
  }
  r.logprefix = "Read Job Headers:";
  r.failure = "Open Error connecting to the database(read Jobheadersaccount)";
  r.suffix = " connecting to the database(readjobsheadersaccount)";
  const std::string first = getlistitem(Accountlist, 0);
  r.onsuccess = [this, first] {
    JobHeadersread = true;
    JobheadersAccount = first;
  };
  return ordersanswer(ordersread(r));
}

// Runs InitialCommandtext with no connection guard. JobHeadersread keeps its value when the read
// succeeds and is cleared by ordersanswer when it fails.
treadanswer TQVRDataModule::Reload() {
  OrdersRead r;
  r.sql = InitialCommandtext;
  r.logprefix = "Reload: ";
  r.failure = "Open Error connecting to the database (reload)";
  r.suffix = " connecting to the database (reload)";
  r.check = OrdersRead::guard::none;
  return ordersanswer(ordersread(r));
}

// Tries the open up to four times. An exception is followed by a random wait and another try; an
// open that merely reports failure is tried again at once with `testopen`, and ends the loop
// without it.
std::string TQVRDataModule::readfirst(const std::string& sql, bool testopen) {
  if (!dbconnected()) return ordersnotread("not connected");
  closecds();
  QVROrderds->setsql(sql);
  reporterror("Read First Job: " + QVROrderds->currentsql());
  std::string failure;
  for (int attempt = 1; attempt <= 4; ++attempt) {
    try {
      const bool opened = opencds();
      if (opened) {
        JobDetailsread = true;
        Lastorderreloadtime = Now();
        break;
      }
      failure = "Open Error connecting to the database(read first)" + inttostrpadded6(attempt);
      reporterror(failure);
      // Without the open tested a closed dataset is not tried again, yet it
      // is no read that came.
      if (!testopen) break;
    } catch (const std::exception& e) {
      failure = std::string("Error ") + e.what() + " connecting to the database(read first)" + inttostrpadded6(attempt);
      reporterror(failure);
      randomwait(500);
    }
  }
  setdbconnected(cdsTarvemond.Active());
  reporterror("Read First completed " + booltotruefalse(fDBConnected));
  // The dataset's state decides, not `failure`, which may still hold the text of an earlier try
  // after a later one succeeded.
  if (cdsTarvemond.Active()) return std::string();
  return ordersnotread(failure.empty() ? notreadreason(*QVROrderds) : failure);
}

// There is no ORDER BY, so with a limit it is up to the server which of the matching orders come.
treadanswer TQVRDataModule::Readfirstjob(const std::string& useraccount, int alimit) {
  std::string sql = "SELECT * FROM " + Orderstablename;
  if (!useraccount.empty())
    sql += " WHERE `OrderID` LIKE " + sqllikeliteral(&cdsTarvemond, "", padrightspaces(useraccount, 10), "%");
  if (alimit > 0) sql += " LIMIT " + inttostrsafe(alimit);
  return ordersanswer(readfirst(sql, true));
}

// The account test is always present here: an empty account looks for keys that begin with ten
// blanks, not for all orders as in the other overload.
treadanswer TQVRDataModule::Readfirstjob(const std::string& useraccount, const std::string& afterdate) {
  return ordersanswer(readfirst("SELECT * FROM " + Orderstablename + " WHERE (`OrderID` LIKE " +
                                    sqllikeliteral(&cdsTarvemond, "", padrightspaces(useraccount, 10), "%") +
                                    ") AND (`EnteredDate` >= " + sqlliteral(&cdsTarvemond, afterdate) + ")",
                                false));
}

// The job number needs no literal: it is an integer written as digits, so it cannot carry quotes
// into the statement.
treadanswer TQVRDataModule::Readfirstjobafter(const std::string& useraccount, int64_t firstjobnum) {
  return ordersanswer(readfirst("SELECT * FROM " + Orderstablename + " WHERE (`OrderID` LIKE " +
                                    sqllikeliteral(&cdsTarvemond, "", padrightspaces(useraccount, 10), "%") +
                                    ") AND (`Autojobnum` >= " + int64tostrsafe(firstjobnum) + ")",
                                true));
}

// --- orders, then their jobs or traces ---

std::string TQVRDataModule::selectorders(const std::string& sql) {
  // Has to come before the new selection, while the dataset still holds the rows of the read
  // before.
  applyorderchanges();
  // An empty text here means only that nothing was raised; the dataset must also be open before
  // the read counts as done.
  const std::string raised = QVROrderds->RunSQLstr(cdsTarvemond, sql);
  // The wrapper's ladder keeps its failures to itself: a dataset left
  // closed is a read that failed, never "no orders".
  if (raised.empty() && cdsTarvemond.Active()) return std::string();
  return ordersnotread(raised.empty() ? notreadreason(*QVROrderds) : raised);
}

// When no order matches, the result is the empty text of success and DBJobs is not touched, so its
// rows can be those of an earlier read. Callers should look at the number of orders before using
// the jobs.
std::string TQVRDataModule::ordersandjobs(const std::string& sql, const std::string& userstr) {
  const std::string failed = selectorders(sql);
  if (!failed.empty()) return failed;
  if (DBOrder && DBOrder->numberofrecords() > 0) return Readjobsforloadedorders(userstr);
  return std::string();
}

std::string TQVRDataModule::ReadOrdersandJobs(const tordersfilter& where, const std::string& userstr) {
  return ordersandjobs(MakeSQLStr(true) + (where.empty() ? std::string() : " WHERE " + where.sql(&cdsTarvemond)),
                       userstr);
}

// Takes orders entered in the range, received in the range, or entered by its first day and still
// open. The bounds are compared as passed: with a bare "240310" as the end, an order entered at
// "2403100915" lies beyond it, so a caller who wants the whole last day must add a time.
std::string TQVRDataModule::Readrelevantorders(const std::string& fromyymmdd, const std::string& toyymmdd,
                                               const std::string& UserAccount, const std::string& Userstr) {
  auto lit = [this](const std::string& v) { return sqlliteral(&cdsTarvemond, v); };
  const std::string F = lit(fromyymmdd), T = lit(toyymmdd);
  std::string where = "(((`Entereddate` >= " + F + ") AND (`Entereddate` <= " + T + ")) OR ((`Receiveddate` >= " + F +
                      ") AND (`Receiveddate` <= " + T + ")) OR ((`Entereddate` <= " + F + ") AND " + kNotReceived +
                      "))";
  if (!UserAccount.empty()) where = "(`Accountno` = " + lit(UserAccount) + ") AND " + where;
  return ordersandjobs(MakeSQLStr(true) + " WHERE " + where, Userstr);
}

// With an empty day this reads the open orders instead of the completed ones. The account, when
// given, must match exactly as well as begin the order key.
std::string TQVRDataModule::ReadCompletedordersandjobs(const std::string& ayymmdd, const std::string& UserAccount,
                                                       const std::string& CurrentOrderId, const std::string& Userstr) {
  auto lit = [this](const std::string& v) { return sqlliteral(&cdsTarvemond, v); };
  const std::string R = ayymmdd.empty() ? std::string(kNotReceived)
                                        : "((`Receiveddate` >= " + lit(ayymmdd + "0000") +
                                              ") AND (`Receiveddate` <= " + lit(ayymmdd + "2359") + "))";
  std::string where = R + " AND (`OrderId` LIKE " + sqllikeliteral(&cdsTarvemond, "", UserAccount, "%") + ")";
  if (!UserAccount.empty()) where = "(`Accountno` = " + lit(UserAccount) + ") AND " + where;
  where = "(" + where + ")";
  // The current order is added by OR, so it comes whatever its day or account; the parentheses set
  // just before keep the other tests together.
  if (!CurrentOrderId.empty()) where = "(`OrderId` = " + lit(CurrentOrderId) + ") OR " + where;
  return ordersandjobs(MakeSQLStr(true) + " WHERE " + where, Userstr);
}

// The answer is about the jobs: orders that were found without any jobs row give "none". An empty
// list is answered without a read, which leaves both datasets as they were.
treadanswer TQVRDataModule::ordersthenjobs(const StringList& olist, const std::string& userstr, bool byorderids,
                                           bool byjobnumbers) {
  if (!DBOrder) return treadanswer::notread;
  if (olist.empty()) return treadanswer::none;
  const bool read = byorderids ? DBOrder->selectorderidsfromalist(olist, userstr)
                               : DBOrder->selectordersfromalist(olist, userstr);
  if (!read) return treadanswer::notread;
  if (DBOrder->numberofrecords() == 0) return treadanswer::none;
  const std::string failed =
      byjobnumbers ? Readjobnumbersforloadedorders(userstr) : Readjobsforloadedorders(userstr);
  if (!failed.empty()) return treadanswer::notread;
  return DBJobs && DBJobs->numberofrecords() > 0 ? treadanswer::found : treadanswer::none;
}

treadanswer TQVRDataModule::ReadOrdersandJobsfromalist(const StringList& olist, const std::string& userstr) {
  return ordersthenjobs(olist, userstr, false, false);
}

treadanswer TQVRDataModule::ReadOrdersandJobsByJobNumFromalist(const StringList& olist, const std::string& userstr) {
  return ordersthenjobs(olist, userstr, false, true);
}

// ReadfromImportfile depends on the difference between the answers: it goes on after "none" but
// imports nothing after "notread".
treadanswer TQVRDataModule::ReadOrderIDsandJobsfromalist(const StringList& olist, const std::string& userstr) {
  return ordersthenjobs(olist, userstr, true, false);
}

// Fills the two lists in step, so equal positions belong to the same order; orders with a blank
// key are left out of both. It needs DBOrder, overwrites its current record and leaves it past the
// last row. The return value is the number collected, which can be less than the number loaded.
int TQVRDataModule::walkloadedorders(bool, bool todayonly) {
  TDBorder& o = *DBOrder;
  o.lastloadedorderidlist.clear();
  o.lastloadedjobnumlist.clear();
  const std::string today = daytext(Now());
  int counted = 0;
  o.firstrecord();
  while (o.pp) {
    o.readrecord();
    // Only the day part counts for `todayonly`: "2403100915" begins with "240310" and so belongs
    // to that day.
    if (!trimstr(o.orderrec.OrderId).empty() && (!todayonly || sameprefixignorecase(o.orderrec.EnteredDate, today))) {
      o.lastloadedorderidlist.push_back(o.orderrec.OrderId);
      o.lastloadedjobnumlist.push_back(o.orderrec.getjobnum());
      ++counted;
    }
    o.nextrecord();
  }
  return counted;
}

// Fewer loaded orders than SmallSearchlimit send the keys through DBJobs' string form, otherwise
// through its list form. Missing objects or no loaded orders give the empty text, with no jobs
// read.
std::string TQVRDataModule::Readjobsforloadedorders(const std::string& userstr) {
  if (!DBOrder || !DBJobs) return std::string();
  const int n = DBOrder->numberofrecords();
  if (n <= 0) return std::string();
  DBOrder->log("Loaded orders" + inttostrsafe(n));
  walkloadedorders(true, false);
  // A reference to DBOrder's own list, valid as the loaded keys only until the next walk clears
  // and refills it.
  const StringList& ids = DBOrder->lastloadedorderidlist;
  bool read = false;
  if (n < SmallSearchlimit) {
    DBOrder->log(joinquoted(ids, ','));
    read = DBJobs->readjoborderidsfromastr(ids, userstr);
  } else {
    read = DBJobs->readjoborderidsfromalist(ids, userstr);
  }
  // The orders came without their jobs: never "no jobs".
  return read ? std::string() : jobsnotread();
}

// Looks the jobs up by job number instead of order key. It does not stop at zero orders but passes
// on an empty list; ordersthenjobs rules that case out before calling.
std::string TQVRDataModule::Readjobnumbersforloadedorders(const std::string& userstr) {
  if (!DBOrder || !DBJobs) return std::string();
  const int n = DBOrder->numberofrecords();
  walkloadedorders(false, false);
  const bool read = n < SmallSearchlimit ? DBJobs->readjobnumsfromastr(DBOrder->lastloadedjobnumlist, userstr)
                                         : DBJobs->readjobsfromalist(DBOrder->lastloadedjobnumlist, userstr);
  // The orders came without their jobs: never "no jobs".
  return read ? std::string() : jobsnotread();
}

std::string TQVRDataModule::readtracesforloaded(const std::string& userstr, bool todayonly) {
  if (!DBOrder || !DBTrace) return std::string();
  const int loaded = DBOrder->numberofrecords();
  const int counted = walkloadedorders(true, todayonly);
  // With `todayonly` the list can be far shorter than the dataset, so the keys collected are
  // measured against the limit; otherwise the loaded orders are.
  const bool read = (todayonly ? counted : loaded) < SmallSearchlimit
                        ? DBTrace->readtraceorderidsfromastr(DBOrder->lastloadedorderidlist, userstr)
                        : DBTrace->readtraceorderidsfromalist(DBOrder->lastloadedorderidlist, userstr);
  // The orders came without their traces: never "no traces".
  if (read) return std::string();
  const std::string why =
      "Traces not read: " + (DBTrace->pds ? notreadreason(*DBTrace->pds) : std::string("no dataset bound"));
  DBOrder->reporterror(why);
  return why;
}

std::string TQVRDataModule::Readtracesforloadedorders(const std::string& userstr) {
  return readtracesforloaded(userstr, false);
}

std::string TQVRDataModule::Readtracesfortoday(const std::string& userstr) { return readtracesforloaded(userstr, true); }

// True means that the read came, not that the number exists; the caller finds that out from the
// number of loaded orders.
bool TQVRDataModule::ReadJobnum(int64_t Jobnum) {
  const std::string failed = selectorders("select * from orders where `AutoJobNum` = " + int64tostrsafe(Jobnum));
  Lastorderreloadtime = Now();
  return failed.empty();
}

std::string TQVRDataModule::readordersinatray() {
  if (!dbconnected()) return "Orders not read: not connected";
  return selectorders("select * from orders where (`jobtray` <> \"\") AND (`OrderStatus` < 95) AND "
                      "(`entereddate` > " +
                      sqlliteral(&cdsTarvemond, daytext(Now() - 90) + "0000") + ")");
}

// Works by two reads, so afterwards the dataset holds the orders of the second day. A day without
// orders leaves its number unchanged, so callers should set startno and endno beforehand, and a
// failure on the second day can come after startno was already set.
std::string TQVRDataModule::FindOrdernumberrange(const std::string& fromddmmyy, const std::string& toddmmyy,
                                                 int64_t& startno, int64_t& endno) {
  if (!DBOrder) return std::string();
  TDBorder& o = *DBOrder;
  // A day not read has no range: its numbers would be another read's.
  if (std::string failed = ReadOrdersenteredonaday(fromddmmyy, 10); !failed.empty()) return failed;
  if (o.numberofrecords() > 0) {
    o.firstrecord();
    o.readrecord();
    if (o.pp) startno = o.orderrec.AutoJobnum;
  }
  // The end of the range is the day's last order, however many the day has.
  if (std::string failed = ReadOrdersenteredonaday(toddmmyy, -1); !failed.empty()) return failed;
  if (o.numberofrecords() > 0) {
    o.lastrecord();
    o.readrecord();
    if (o.pp) endno = o.orderrec.AutoJobnum;
  }
  return std::string();
}

void TQVRDataModule::findsuppliers() {
  if (Suppliersfound) return;
  if (!Suppliersused) Suppliersused = std::make_unique<StringList>();
  // The supplier query runs in the orders dataset itself, so the current selection must be noted
  // before it and run again at the end to bring the orders back.
  const std::string remembered = QVROrderds->Lastsql;
  RunSQLRequest("select distinct(suppliercode) from orders");
  // Emptied whether or not the query opened, so a failed query leaves an empty list rather than
  // the earlier suppliers.
  Suppliersused->clear();
  if (cdsTarvemond.Active()) {
    for (cdsTarvemond.First(); !cdsTarvemond.Eof(); cdsTarvemond.Next()) {
      const std::string code = cdsTarvemond.Fields(0).AsString();
      Suppliersused->push_back(code.empty() ? std::string("Not Specified") : code);
    }
  }
  RunSQLRequest(remembered);
}

}  // namespace brevanth
