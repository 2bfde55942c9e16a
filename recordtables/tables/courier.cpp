#include "recordtables/tables/courier.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/dialogs.h"
#include "foundation/namevaluelist.h"
#include "platform/codepage.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"
#include "recordtables/serverlock.h"
#include "recordtables/tables/lostanswer.h"
#include "recordtables/tables/settings.h"

namespace brevanth {

namespace {

constexpr const char* kDefaultCounter = "1000";
constexpr int kCourierTries = 4;
constexpr int kServiceTries = 6;
constexpr size_t kOrderPrefix = 10;
constexpr int32_t kOrderIdColumn = 0;
constexpr int32_t kCourierIdColumn = 5;
constexpr int32_t kCourierNumColumn = 6;
// The server lock the counters are taken and the rows written under.
constexpr const char* kCounterLock = "courier";

constexpr tjarcolumn<Courierdefn> kCourierColumnTable[] = {
    {0, &Courierdefn::OrderID},    {1, &Courierdefn::Veza},           {2, &Courierdefn::Customer},
    {3, &Courierdefn::Jobnum},     {4, &Courierdefn::Postcode},       {5, &Courierdefn::CourierID},
    {6, &Courierdefn::CourierNum}, {7, &Courierdefn::CourierService}, {8, &Courierdefn::CourierStatus},
};

// The settings as stored now: another program may have moved a counter
// since the object loaded its rows. False, recorded, when they could not
// be read: a counter read from the rows loaded before may be behind.
bool freshsettings(tzysettings& settings) {
  settings.repeatlastsql = true;
  bool read = false;
  try {
    read = settings.reload();
  } catch (const std::exception& e) {
    zyseterror(10, std::string("No consignment number: the counters could not be read: ") + e.what());
    return false;
  }
  if (!read) zyseterror(10, "No consignment number: the counters could not be read: " + zylayererror());
  return read;
}

// The counter `id` into `value` (empty when not yet stored): false, the
// failure recorded, when its row could not be read, as a search that could
// not be made rather than a counter not yet stored, which another
// counter's number must not stand for.
bool counterread(tzysettings& settings, const std::string& id, std::string& value) {
  const treadanswer read = settings.readid(id, value);
  if (read == treadanswer::found && !value.empty()) return true;
  if (readcame(read) && !settings.rowsstale()) return true;
  zyseterror(10, "No consignment number: the counter " + id + " could not be read: " + zylayererror());
  return false;
}

}  // namespace

bool tzycourier::createcouriertable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `courier` (";
  addcharcolumn(sql, "OrderID", 40);
  addcharcolumn(sql, "Veza", 6);
  addvarcharcolumn(sql, "Customer", 10);
  addintcolumn(sql, "Jobnum", 10);
  addvarcharcolumn(sql, "Postcode", 10);
  addvarcharcolumn(sql, "CourierID", 3);
  addvarcharcolumn(sql, "CourierNum", 20);
  addvarcharcolumn(sql, "CourierService", 12);
  addvarcharcolumn(sql, "CourierStatus", 4);
  sql += "PRIMARY KEY (`OrderID`))";
  return createzytable(*this, db, "courier", sql);
}

bool tzycourier::openprimary(const std::string& database) {
  open(database, "courier", 0);
  if (TableOpen && std::none_of(indexnames.begin(), indexnames.end(),
                                [](const std::string& n) { return sametextignorecase(n, "CourierNum"); }))
    Addnewindex("Index2", "CourierNum");
  return TableOpen;
}

bool tzycourier::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzycourier::mapfields() { jarreadcolumns(*this, d, kCourierColumnTable); }

void tzycourier::loadfields() { jarwritecolumns(*this, d, kCourierColumnTable); }

bool tzycourier::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzycourier::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzycourier::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzycourier::trackingnumberexists(const std::string& acourierid, const std::string& acouriernum) {
  return zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `CourierID` = " +
                             zysqlliteral(acourierid) + " and `CourierNum` = " + zysqlliteral(acouriernum)) &&
         numberofrecords() > 0;
}

bool tzycourier::numberused(const std::string& courier, int64_t n, bool& ok) {
  repeatlastsql = true;
  ok = zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `CourierID` = " + zysqlliteral(courier) +
                           " and `CourierNum` = " + zysqlliteral(int64tostrsafe(n)));
  return ok && numberofrecords() > 0;
}

std::string tzycourier::lasttrackingnumber(const std::string& acourierid, const std::string& acouriernum) {
  if (!zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `CourierID` = " +
                           zysqlliteral(acourierid) + " and `CourierNum` >= " + zysqlliteral(acouriernum)))
    return {};
  if (numberofrecords() == 0) return acouriernum;
  StringList numbers;
  WhileNotEOF([&]() { numbers.push_back(getfield(6)); });
  sortlinesnocase(numbers);
  return numbers.back();
}

std::string tzycourier::GetTrackingNumber(const std::string& acourierid, const std::string& ayymmdd,
                                          const std::string& acusno, const std::string& aservicecode,
                                          const std::string& aorderid) {
  repeatlastsql = true;
  // After a read that failed the table holds the earlier statement's rows,
  // another customer's consignment perhaps: no number then.
  if (!zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `OrderID` like " +
                           zysqllikeprefix(Utf8Left(aorderid, kOrderPrefix)) + " and `CourierID` = " +
                           zysqlliteral(acourierid) + " and `CourierService` = " + zysqlliteral(aservicecode) +
                           " and `Veza` = " + zysqlliteral(ayymmdd) + " and `Customer` = " + zysqlliteral(acusno)))
    return {};
  const int32_t rows = numberofrecords();
  if (rows == 0) return {};
  gotofirst();
  readdata();
  if (maxperbox <= 0 || rows < maxperbox) return d.CourierNum;
  // The consignment is full: a new number is wanted.
  if (rows % maxperbox == 0) return {};
  std::string greatest;
  WhileNotEOF([&]() {
    mapfields();
    if (d.CourierNum > greatest) greatest = d.CourierNum;
  });
  return greatest;
}

std::string tzycourier::allocatedefnumber(const std::string& code, tzysettings& settingstable) {
  if (!freshsettings(settingstable)) return {};
  const std::string id = MakeCourierSettingsid(code) + "Nextnum";
  std::string value;
  if (!counterread(settingstable, id, value)) return {};
  if (value.empty()) value = kDefaultCounter;
  if (!isnumericstr(value)) {
    showwarningbox("Not numeric", "");
    return {};
  }
  int64_t n = strtoint64safe(value);
  for (int t = 0; t < kCourierTries; ++t) {
    if (n == 0) continue;
    bool ok = false;
    if (numberused(code, n, ok)) {
      ++n;
      continue;
    }
    if (!ok) return {};
    if (!settingstable.setid(id, int64tostrsafe(n))) {
      zyseterror(10, "No consignment number: the counter " + id + " could not be stored");
      return {};
    }
    return int64tostrsafe(n);
  }
  return {};
}

std::unique_ptr<tjarserverlock> tzycourier::lockcounters() {
  auto lock = std::make_unique<tjarserverlock>(mysqldb, kCounterLock);
  if (lock->held()) return lock;
  zyseterror(10, "No consignment number: " + lock->error());
  return nullptr;
}

std::string tzycourier::allocatenextdefnumber(const std::string& CourierCode, tzysettings& settingstable) {
  const auto lock = lockcounters();
  return lock ? allocatedefnumber(CourierCode, settingstable) : std::string();
}

std::string tzycourier::allocatenextservicenumber(const std::string& couriercode, const std::string& servicecode,
                                                  tzysettings& settingstable) {
  lasterrcode = 0;
  const auto lock = lockcounters();
  if (!lock) {
    lasterrcode = 2;
    return {};
  }
  return allocateservicenumber(couriercode, servicecode, settingstable);
}

std::string tzycourier::allocateservicenumber(const std::string& couriercode, const std::string& servicecode,
                                              tzysettings& settingstable) {
  if (!freshsettings(settingstable)) {
    lasterrcode = 2;
    return {};
  }
  const std::string prefix = MakeCourierSettingsid(couriercode);
  std::string value;
  if (!counterread(settingstable, prefix + "ServiceNum" + servicecode, value)) {
    lasterrcode = 2;
    return {};
  }
  if (value.empty()) value = allocatedefnumber(couriercode, settingstable);
  if (!isnumericstr(value)) {
    lasterrcode = value.empty() ? 2 : 1;
    return {};
  }
  int64_t n = strtoint64safe(value);
  for (int t = 1; t <= kServiceTries; ++t) {
    if (n != 0) {
      bool ok = false;
      if (numberused(couriercode, n, ok)) {
        ++n;
      } else if (!ok) {
        break;
      } else if (settingstable.setid(prefix + "Servicenum" + servicecode, int64tostrsafe(n))) {
        return int64tostrsafe(n);
      } else {
        zyseterror(
            10, "No consignment number: the counter " + prefix + "Servicenum" + servicecode + " could not be stored");
        break;
      }
    }
    // Far behind the numbers in use: go on after the last one.
    if (t >= kServiceTries - 1) {
      const std::string last = lasttrackingnumber(couriercode, int64tostrsafe(n));
      if (last.empty()) break;
      n = strtoint64safe(last) + 1;
    }
  }
  lasterrcode = 2;
  return {};
}

std::string tzycourier::addwithnumber(const std::function<std::string()>& allocate) {
  lasterrcode = 0;
  // The number whose row's write lost its answer with the link, and the
  // row's text columns as written.
  std::string unanswered;
  std::vector<std::pair<int32_t, std::string>> written;
  const std::string taken = [&]() -> std::string {
    const auto lock = lockcounters();
    if (!lock) return {};
    const std::string number = allocate();
    if (number.empty()) return {};
    d.CourierNum = number;
    // The row reserves the number: the lock goes only once it is on the server.
    if (adddata()) return number;
    if (zylinklost(*this)) {
      unanswered = number;
      // Every text column (all but Jobnum).
      written = zywrittenvalues(*this, {kOrderIdColumn, 1, 2, 4, kCourierIdColumn, kCourierNumColumn, 7, 8});
    } else {
      // The counter already holds the number: no row uses it, so it is
      // handed out again.
      zyseterror(10, "No consignment number: the row reserving " + number + " for order " + d.OrderID +
                         " was not written (the counter holds " + number + ")");
    }
    return {};
  }();
  if (!unanswered.empty()) {
    // The lock has gone with the link: the server is asked on a new one. The
    // order is the row's key and the caller's own: another program's row
    // with the same number is another order's.
    const zyrowstate state = zylookforrow(*this, {kCounterLock, written, kOrderIdColumn});
    if (state == zyrowstate::stored) return unanswered;
    zyseterror(10, zylostanswererror("No consignment number", unanswered + " for order " + d.OrderID, state));
  }
  if (taken.empty() && lasterrcode == 0) lasterrcode = 2;
  return taken;
}

std::string tzycourier::addwithnextdefnumber(tzysettings& settingstable) {
  return addwithnumber([&]() { return allocatedefnumber(d.CourierID, settingstable); });
}

std::string tzycourier::addwithnextservicenumber(tzysettings& settingstable) {
  return addwithnumber([&]() { return allocateservicenumber(d.CourierID, d.CourierService, settingstable); });
}

std::string tzycourier::reportlasterror() const {
  if (lasterrcode == 1) return errnotnumericstr;
  if (lasterrcode == 2) return errnotallocatedstr;
  return "Error code:" + inttostrsafe(lasterrcode);
}

int32_t tzycourier::LoadJobs(const std::string& ayymmdd, const std::string& CourierCode) {
  if (!zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `Veza` = " + zysqlliteral(ayymmdd) +
                           " and `CourierID` = " + zysqlliteral(CourierCode)))
    return 0;
  return numberofrecords();
}

int32_t tzycourier::LoadOrderid(const std::string& aOrderid) {
  if (!zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `OrderID` = " + zysqlliteral(aOrderid)))
    return 0;
  return numberofrecords();
}

}  // namespace brevanth
