// tzyinvsnap: the table, its finders and the snapshot of one period.
#include "recordtables/tables/snapshot.h"

#include <cctype>
#include <exception>
#include <utility>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "platform/asciicase.h"
#include "platform/db/transactionscope.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarerror.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/stocktrans.h"

namespace brevanth {

namespace {

constexpr int32_t kKeyWidth = 45;
constexpr int32_t kSnapFlushCount = 25;

// The two-digit number at [at, at + 2) of an id; -1 when those are not digits.
int idnumber(const std::string& id, size_t at) {
  if (id.size() < at + 2 || !isdigit(static_cast<unsigned char>(id[at])) ||
      !isdigit(static_cast<unsigned char>(id[at + 1])))
    return -1;
  return (id[at] - '0') * 10 + (id[at + 1] - '0');
}

// The first and last day (yymmdd) of the period of a week or month id;
// false for an id that names no whole period.
bool perioddates(const std::vector<std::string>& weeknodaylist, const std::string& id, std::string& first,
                 std::string& last) {
  const char kind = id.empty() ? '\0' : asciiupper(id[0]);
  const int yy = idnumber(id, 1), nn = idnumber(id, 3);
  if (kind == 'W') {
    std::string days;
    if (findnamevalue(weeknodaylist, id.substr(1, 4), days)) {
      StringList list;
      splitdelimited(days, list, ':');
      if (list.size() < 7) return false;
      first = std::move(list[6]);
      last = std::move(list[0]);
      return true;
    }
    TDateTime from = 0, to = 0;
    if (yy < 0 || nn < 0 || !TryEncodeDate(2000 + yy, 1, 1, from) || !TryEncodeDate(2001 + yy, 1, 4, to))
      return false;
    for (TDateTime day = to; day >= from; day -= 1) {
      if (WeekOfTheYear(day) != nn) continue;
      if (last.empty()) last = datetoyymmdd(day);
      first = datetoyymmdd(day);
    }
    return !first.empty();
  }
  if (kind == 'M') {
    TDateTime start = 0;
    if (yy < 0 || nn < 0 || !TryEncodeDate(2000 + yy, nn, 1, start)) return false;
    const DateTimeParts next = DecodeDateTime(start + 32);
    first = datetoyymmdd(start);
    last = datetoyymmdd(EncodeDate(next.year, next.month, 1) - 1);
    return true;
  }
  return false;
}

constexpr tjarcolumn<invsnapdefn> kInvsnapColumnTable[] = {
    {1, &invsnapdefn::prodcode},
    {2, &invsnapdefn::period},
    {3, &invsnapdefn::issue},
    {4, &invsnapdefn::order},
    {5, &invsnapdefn::receive},
    {6, &invsnapdefn::reject},
    {7, &invsnapdefn::adjust},
    {8, &invsnapdefn::closing},
    {9, &invsnapdefn::closecost},
    {10, &invsnapdefn::closedatetime},
};

}  // namespace

bool tzyinvsnap::createinvsnaptable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `inv_snap` (";
  addvarcharnotnullcolumn(sql, "Keycode", 45);
  addvarcharcolumn(sql, "Product", 40);
  addcharcolumn(sql, "Period", 5);
  addintcolumn(sql, "Issue", 5);
  addintcolumn(sql, "Order", 5);
  addintcolumn(sql, "Receive", 5);
  addintcolumn(sql, "Reject", 5);
  addintcolumn(sql, "Adjust", 5);
  addcharcolumn(sql, "Closing", 5);
  addfloatcolumn(sql, "Closecost");
  addvarcharcolumn(sql, "Closedatetime", 12);
  sql += "PRIMARY KEY (`Keycode`))";
  return createzytable(*this, db, "inv_snap", sql);
}

bool tzyinvsnap::openprimary(const std::string& database) {
  open(database, "inv_snap", 0);
  if (TableOpen && zycolumnwidth(*this, 0) < kKeyWidth) {
    altertable();
    close();
    limitcount = -1;
    open(database, "inv_snap", 0);
  }
  discarderrors = true;
  if (dayweeknolist.empty()) buildcalendars(Today());
  return TableOpen;
}

bool tzyinvsnap::altertable() {
  if (zycolumnwidth(*this, 0) < kKeyWidth) Amendfields({"Keycode=VARCHAR(45) NOT NULL"});
  return Amendfields({"Product=VARCHAR(40) NULL DEFAULT NULL"});
}

std::string tzyinvsnap::makekey() {
  d.keycode = uppercasestr(d.prodcode) + fixedwidthupper(d.period, 5, '.');
  return d.keycode;
}

bool tzyinvsnap::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzyinvsnap::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyinvsnap::mapfields() {
  d.keycode = getfield(0);
  jarreadcolumns(*this, d, kInvsnapColumnTable);
}

void tzyinvsnap::loadfields() {
  jarwritecolumns(*this, d, kInvsnapColumnTable, {{0, makekey()}});
}

bool tzyinvsnap::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyinvsnap::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

int32_t tzyinvsnap::loadscope(const std::string& ascope) {
  if (!runsql("select * from `inv_snap` where period = " + zysqlliteral(ascope))) return 0;
  return numberofrecords();
}

bool tzyinvsnap::getlastentrybefore(const std::string& weekid) {
  return runsql(
      "SELECT t1.* FROM `inv_snap` t1 WHERE t1.keycode = (SELECT MAX(t2.keycode) FROM `inv_snap` t2 WHERE "
      "t1.Product = t2.product AND t2.period <= " +
      zysqlliteral(weekid) + ")");
}

bool tzyinvsnap::makesnap(tzyinvtx& invtx, const std::string& aweekid, std::string& progresslab) {
  try {
    std::string first, last;
    if (!perioddates(weeknodaylist, aweekid, first, last)) return true;
    TCustomConnection* link = mysqldb ? mysqldb->link() : nullptr;
    if (!link) {
      jarsession().jarerror->seterror(17, "Snapshot " + aweekid + " not made: no connection");
      return false;
    }
    std::string why;
    {
      // The period's rows are replaced as one: a failure keeps the old ones.
      TTransactionScope unit(*link, "invsnap");
      if (rebuildperiod(invtx, aweekid, first, last, progresslab)) {
        unit.Commit();
        return true;
      }
      // A statement the server refused answered false and left its reason as the newest error.
      why = jarsession().jarerror->lasterror();
    }
    jarsession().jarerror->seterror(17, "Snapshot " + aweekid + " not made, its old rows kept: " + why);
    dropunwritten();
    return false;
  } catch (const std::exception& e) {
    // The unit's rows were not kept, nor may their batch be sent later.
    jarsession().jarerror->seterror(17, "Snapshot " + aweekid + " not made, its old rows kept: " + e.what());
    dropunwritten();
    return false;
  } catch (...) {
    dropunwritten();
    return false;
  }
}

void tzyinvsnap::dropunwritten() {
  cancelupdates();
  // The loaded rows may be the unit's, gone with it: a find reads again.
  (void)clearcds();
}

bool tzyinvsnap::rebuildperiod(tzyinvtx& invtx, const std::string& aweekid, const std::string& first,
                               const std::string& last, std::string& progresslab) {
  progresslab = "Deleting last extract " + aweekid;
  // Rows the delete left would take the new rows' keys.
  if (!zyexecsql(*this, "delete from `inv_snap` where `period` = " + zysqlliteral(aweekid), true)) return false;
  // The loaded rows may still hold the period's old rows, whose keys the
  // new rows take again: start from an empty result, asked of the server
  // even when the last query was the same.
  clearlastsql();
  if (!clearcds()) return false;

  progresslab = "Scan Tx table";
  invtx.clearlastsql();
  if (!invtx.runsql("select * from `inv_tx` where datetime >= " + zysqlliteral(first + "000000") +
                    " and datetime <= " + zysqlliteral(last + "235959")))
    return false;

  flushcount = kSnapFlushCount;
  std::string current, latest;
  invsnapdefn sums;
  // A refused row takes the rows batched with it: the period is short.
  bool allwritten = true;
  auto writeitem = [&] {
    cleardata();
    if (current.empty()) return;
    d = sums;
    d.prodcode = current;
    d.period = aweekid;
    allwritten = adddata() && allwritten;
  };
  const int32_t rows = invtx.numberofrecords();
  int32_t row = 0;
  for (bool more = invtx.gotofirst(); more; more = invtx.gotonext()) {
    if (++row % 100 == 0) progresslab = inttostrsafe(row) + "/" + inttostrsafe(rows) + " " + aweekid;
    invtx.readdata();
    const invtxdefn& tx = invtx.d;
    if (tx.prodcode != current) {
      writeitem();
      sums.clear();
      latest.clear();
      current = tx.prodcode;
    }
    switch (tx.txtype) {
      case U'I':
        sums.issue += tx.Qty;
        break;
      case U'J':
        sums.reject += tx.Qty;
        break;
      case U'O':
        sums.order += tx.Qty;
        break;
      case U'R':
        sums.receive += tx.Qty;
        break;
      default:
        break;
    }
    if (tx.DateTime > latest) {
      latest = tx.DateTime;
      sums.closing = tx.NewLevel;
      sums.closedatetime = tx.DateTime;
    }
  }
  writeitem();
  progresslab.clear();
  return forceflush() && allwritten;
}

}  // namespace brevanth
