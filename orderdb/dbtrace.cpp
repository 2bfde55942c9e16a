/*
 * Moves rows of the trace table between the dataset and one shared record, tracerec. Reads copy
 * the current row into it; stores fill it first, and putrow then calls back writerow to copy it
 * into the columns. Selections replace the open rows by one of two routes: reopenladder logs a
 * failure and answers false, while reopendirect throws and leaves the catching to its caller. A
 * read reports its outcome through pp, so code that goes on to use tracerec tests pp and the row's
 * key first.
 */
#include "orderdb/dbtrace.h"

#include <exception>
#include <memory>
#include <string>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "orderdb/dbaccess.h"
#include "orderdb/lookuplist.h"
#include "orderdb/sqlliteral.h"
#include "platform/base64.h"
#include "platform/datetime.h"
#include "platform/db/clientdataset.h"
#include "recordtables/datasetdefn.h"

namespace brevanth {

TDBTrace::TDBTrace() : tdbkeyedtable("OrderId", "trace", "dbtrace") {
  exactsearch_ = false;
  init();
}

TDBTrace::~TDBTrace() { done(); }

void TDBTrace::init() { initbase(); }

void TDBTrace::done() {
  closedown();
  cleardbtrace();
}

// The record is cleared first, so a failed read cannot leave the previous row's values behind. A
// column that throws part way leaves the fields already copied in place, which is why callers test
// pp and not just the key.
void TDBTrace::readrecord() {
  clearerror();
  cleardbtrace();
  try {
    if (!cds || !cds->Active()) throw EDatabaseError("no open dataset");
    tracerec.Jobnum = static_cast<int32_t>(strtoint64safe(cds->FieldByName("Jobnum").AsString()));
    tracerec.OrderId = cds->FieldByName("OrderId").AsString();
    tracerec.Added = cds->FieldByName("Updated").AsString();
    tracerec.Tracedata = cds->FieldByName("Tracedata").AsString();
  } catch (const std::exception&) {
    seterror(dberrread);
  }
}

// Tracedata stays empty after this read. Calling updaterecord next would write that empty text
// over the stored trace, because writerow copies the whole record.
void TDBTrace::simplereadrecord() {
  clearerror();
  cleardbtrace();
  try {
    if (!cds || !cds->Active()) throw EDatabaseError("no open dataset");
    tracerec.Jobnum = strtointsafe(cds->FieldByName("Jobnum").AsString());
    tracerec.OrderId = cds->FieldByName("OrderId").AsString();
    tracerec.Added = cds->FieldByName("Updated").AsString();
  } catch (const std::exception&) {
    seterror(dberrread);
  }
}

// Runs as the callback of putrow for adds and updates alike. It writes the four columns together,
// so tracerec must be complete before either is called.
void TDBTrace::writerow() {
  cds->FieldByName("Jobnum").SetAsInteger(tracerec.Jobnum);
  cds->FieldByName("OrderId").SetAsString(tracerec.OrderId);
  cds->FieldByName("Updated").SetAsString(tracerec.Added);
  cds->FieldByName("Tracedata").SetAsString(tracerec.Tracedata);
}

// The error list is dropped here; the outcome remains in pp and pperr.
void TDBTrace::addrecord() {
  StringList errlist;
  addrecord(errlist);
}

void TDBTrace::addrecord(StringList& errlist) {
  putrow(true, tracerec.OrderId, "Blank order key: no trace added", [this] { writerow(); }, &errlist,
         "Trace of " + trimstr(tracerec.OrderId) + " not stored");
}

void TDBTrace::updaterecord() {
  putrow(false, tracerec.OrderId, "", [this] { writerow(); }, nullptr,
         "Trace of " + trimstr(tracerec.OrderId) + " not stored");
}

void TDBTrace::cleartrace(const std::string& tracekey) { clearkey(tracekey); }

void TDBTrace::updatetrace(const std::string& orderid, int32_t jobnum, const std::string& tracedata) {
  const keysearch search = findforstore(orderid, nullptr, "Trace of " + trimstr(orderid) + " not stored");
  if (search == keysearch::notsearched) return;
  const bool found = search == keysearch::found;
  if (found) {
    readrecord();
    // The stamp is not compared, so storing an identical trace on a later day writes nothing and
    // the row keeps its older stamp. A row that could not be read, or whose key differs, goes on
    // to the store.
    if (pp && samekey(tracerec.OrderId, orderid) && tracerec.Jobnum == jobnum && tracerec.Tracedata == tracedata) return;
  }
  // Filled only after the search and the read, since readrecord replaces the contents of tracerec.
  tracerec.OrderId = orderid;
  tracerec.Jobnum = jobnum;
  tracerec.Added = getyymmdd(Now());
  tracerec.Tracedata = tracedata;
  if (found)
    updaterecord();
  else
    addrecord();
}

// Hands searchexact a reader that returns the row's own key beside its text. tracerec is cleared
// beforehand, so it holds no earlier order's trace if the reader is not run.
std::string TDBTrace::readtracedata(const std::string& reqkey) {
  cleardbtrace();
  return searchexact(reqkey, [this] {
    readrecord();
    return std::make_pair(tracerec.OrderId, tracerec.Tracedata);
  });
}

// The failure text is appended to each message logged here and so names the calling read. Both
// ways of failing, an open that answers false and an exception, end as false.
bool TDBTrace::reopenladder(const std::string& sql, const std::string& failure) {
  if (!cds || !pds) {
    reporterror("Error no dataset bound" + failure);
    return false;
  }
  try {
    applybeforeselection(*this);
    pds->closecds(*cds);
    pds->setsql(sql);
    // Logged before the open, so the statement is in the log even when opening it fails.
    reporterror(pds->currentsql());
    if (pds->opencds(*cds)) return true;
    reporterror("Open Error" + failure);
  } catch (const std::exception& e) {
    reporterror(std::string("Error ") + e.what() + failure);
  }
  return false;
}

// Each completed step moves the letter on, so after an exception it tells how far the work got: K
// means that Opendb threw, L that the dataset's Open did. Until the first close is over it keeps
// the value the caller gave it.
void TDBTrace::reopendirect(const std::string& sql, std::string& letter) {
  if (!cds || !pds) throw EDatabaseError("no dataset bound");
  applybeforeselection(*this);
  try {
    // A Close that throws is followed by a second attempt through SetActive; if that throws too,
    // the exception goes to the caller.
    cds->Close();
  } catch (const std::exception&) {
    cds->SetActive(false);
  }
  letter = "G";
  pds->Closedb();
  letter = "H";
  pds->setsql(sql);
  letter = "I";
  reporterror(pds->currentsql());
  letter = "J";
  letter = "K";
  pds->Opendb();
  letter = "L";
  cds->Open();
  letter = "M";
}

bool TDBTrace::readtraceorderidsfromalist(const StringList& orderlist, const std::string& userid) {
  // An empty list still opens a selection, so the rows of an earlier one do not stay in the
  // dataset.
  if (orderlist.empty())
    return reopenladder("select * from trace where `orderid` = " + sqlliteral(cds, "1"), " read_trace_from orderid list");
  std::string why;
  std::unique_ptr<tlookuplist> lookup = tlookuplist::make(userid, orderlist, false, why);
  if (!lookup) {
    reporterror(why);
    // Without a lookup table the same keys are sent as literals inside the statement.
    return readtraceorderidsfromastr(orderlist, userid);
  }
  // The lookup object must outlive the reopen: the statement joins its table, and this reference
  // is to a name taken from it.
  const std::string& t = lookup->name();
  return reopenladder("select trace.* from trace JOIN " + t + " ON trace.orderid = " + t + ".LookID",
                      " read_trace_from orderid list");
}

void TDBTrace::readtracesromalist(const StringList& jobnumlist, const std::string& userid) {
  StringList rejected;
  const StringList numbers = validjobnumbers(jobnumlist, rejected);
  for (const std::string& entry : rejected) reporterror("Not a job number: " + entry);
  if (numbers.empty()) {
    reopenladder("select * from trace where `jobnum` = 0", " read_trace_from orderid list");
    return;
  }
  std::string why;
  std::unique_ptr<tlookuplist> lookup = tlookuplist::make(userid, numbers, true, why);
  if (!lookup) {
    reporterror(why);
    // The entries can stand unquoted in the statement because validjobnumbers has already taken
    // out those that are not numbers.
    reopenladder("select * from trace where `jobnum` in (" + joindelimited(numbers, ',') + ")",
                 " read_trace_from orderid list");
    return;
  }
  const std::string& t = lookup->name();
  reopenladder("select trace.* from trace JOIN " + t + " ON trace.jobnum = " + t + ".LookID",
               " read_trace_from orderid list");
}

bool TDBTrace::readtraceorderidsfromastr(const StringList& orderids, const std::string&) {
  // The condition 1>1 is never true, so an empty list opens a selection without rows.
  std::string sql = "select * from trace where 1>1";
  if (!orderids.empty()) {
    StringList literals;
    for (const std::string& id : orderids) literals.push_back(sqlliteral(cds, id));
    sql = "select * from trace where `orderid` in (" + joindelimited(literals, ',') + ")";
  }
  return reopenladder(sql, " read_trace_from order string");
}

// Both ends of the range are included. A limit of zero or less adds no LIMIT clause, so the whole
// range is selected.
int TDBTrace::readtraces(int64_t startjobnum, int64_t endjobnum, int64_t limit) {
  std::string sql = "SELECT * FROM `trace` WHERE (`Jobnum` >= " + int64tostrsafe(startjobnum) +
                    ") AND (`JobNum` <= " + int64tostrsafe(endjobnum) + ") ORDER BY `jobnum` ASC";
  if (limit > 0) sql += " LIMIT " + int64tostrsafe(limit);
  std::string letter;
  try {
    reopendirect(sql, letter);
  } catch (const std::exception& e) {
    reporterror(std::string("Error ") + e.what() + " read_traces");
  }
  return numberofrecords();
}

// For "240315", 20 and 500 the statement asks for stamps from 2403150000, job numbers above 500
// and at most 20 rows. Unlike the start of readtraces, startnum itself is excluded; zero or less
// switches either condition off.
int TDBTrace::readtracessince(const std::string& ayymmdd, int limitval, int64_t startnum) {
  std::string sql = "select * from trace where `Updated` >= " + sqlliteral(cds, ayymmdd + "0000");
  if (startnum > 0) sql += " AND `Jobnum` > " + int64tostrsafe(startnum);
  if (limitval > 0) sql += " LIMIT " + inttostrsafe(limitval);
  std::string letter;
  try {
    reopendirect(sql, letter);
  } catch (const std::exception& e) {
    reporterror(std::string("Error ") + e.what() + " read_tracesince");
  }
  return numberofrecords();
}

// Empty text is the answer for a failed open, no rows, a failed read and a row whose key is not
// the one asked for; only the failed open is logged here.
std::string TDBTrace::gettrace(const std::string& pOrderID) {
  const std::string key = trimstr(pOrderID);
  std::string letter = "G";
  try {
    reopendirect("select * from trace where `OrderID` = " + sqlliteral(cds, key), letter);
  } catch (const std::exception& e) {
    reporterror("Error " + letter + " " + e.what() + " gettrace");
    return std::string();
  }
  if (numberofrecords() <= 0) return std::string();
  firstrecord();
  readrecord();
  return pp && samekey(tracerec.OrderId, key) ? tracerec.Tracedata : std::string();
}

std::string TDBTrace::writetrace(bool amendmode, const std::string& pOrderID, int32_t pjobnum,
                                 const std::string& omastr) {
  std::string error;
  std::string letter = "G";
  // The letter is captured by reference, so the message names the step reached when fail is
  // called, not the one current here.
  auto fail = [&](const std::string& message) {
    error = "Error " + letter + " " + message + " writetrace";
    reporterror(error);
  };
  const std::string tracedata = ansistringtostr(base64encode(strtoansistring(omastr)));
  const std::string stamp = getyymmdd(Now()) + nowhhmm(false);
  if (amendmode) {
    try {
      reopendirect("select * from trace where `OrderID` = " + sqlliteral(cds, pOrderID), letter);
    } catch (const std::exception& e) {
      fail(e.what());
      return error;
    }
  }
  try {
    // Amending replaces only the text and the stamp: the row keeps its own job number, and pjobnum
    // is used just for an add. When no row is found, or its key is not confirmed, control falls
    // through to the add below.
    if (amendmode && numberofrecords() > 0) {
      letter = "N";
      firstrecord();
      letter = "O";
      readrecord();
      letter = "P";
      if (pp && samekey(tracerec.OrderId, pOrderID)) {
        tracerec.Tracedata = tracedata;
        tracerec.Added = stamp;
        letter = "Q";
        updaterecord();
        // A row the server did not take is a failed store, not a success.
        if (!pp) fail("update failed, code " + inttostrsafe(pperr));
        letter = "R";
        return error;
      }
    }
    letter = "S";
    tracerec.Tracedata = tracedata;
    tracerec.Added = stamp;
    tracerec.OrderId = pOrderID;
    tracerec.Jobnum = pjobnum;
    letter = "T";
    addrecord();
    // putrow's outcome is read from pp, so a refused add has to be turned into text here; the
    // catch below covers exceptions only.
    if (!pp) fail("add failed, code " + inttostrsafe(pperr));
    letter = "U";
  } catch (const std::exception& e) {
    fail(e.what());
  }
  return error;
}

}  // namespace brevanth
