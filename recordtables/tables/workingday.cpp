#include "recordtables/tables/workingday.h"

#include <algorithm>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"

namespace brevanth {

namespace {

constexpr int kPrefetchDays = 30;
constexpr int kPrefetchRows = 50;

constexpr tjarcolumn<workingdaydefn> kWorkingdayColumnTable[] = {
    {0, &workingdaydefn::yymmdd},
};

}  // namespace

bool tzyworkingday::createworkingdaytable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `workingday` (";
  sql += "`YYMMDD` CHAR(6) NULL,";
  sql += "`Workingday` CHAR(6) NULL,";
  sql += "PRIMARY KEY (`YYMMDD`), INDEX `Index 2` (`Workingday`))";
  return createzytable(*this, db, "workingday", sql);
}

bool tzyworkingday::openprimary(const std::string& database) {
  limitcount = -1;
  open(database, "workingday", 0);
  primaryopened = true;
  return TableOpen;
}

bool tzyworkingday::opensecondary(const std::string& database) {
  open(database, "workingday", 1);
  primaryopened = false;
  return TableOpen;
}

bool tzyworkingday::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyworkingday::mapfields() {
  jarreadcolumns(*this, d, kWorkingdayColumnTable);
  d.workingdaystr = getfield(1);
}

void tzyworkingday::loadfields() {
  jarwritecolumns(*this, d, kWorkingdayColumnTable, {{1, daynotostr(strtointsafe(d.workingdaystr))}});
}

bool tzyworkingday::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyworkingday::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

void tzyworkingday::cleardata() { d = workingdaydefn(); }

bool tzyworkingday::getself() {
  std::string number;
  return findworkingday(d.yymmdd, number) == treadanswer::found;
}

std::string tzyworkingday::daynotostr(int32_t x) { return padzeros(inttostrsafe(x), 6); }

void tzyworkingday::addtocache(const std::string& line) {
  auto at = std::lower_bound(workingdaylist.begin(), workingdaylist.end(), line);
  if (at != workingdaylist.end() && *at == line) return;
  workingdaylist.insert(at, line);
}

treadanswer tzyworkingday::findworkingday(const std::string& yymmdd, std::string& number) {
  number.clear();
  // Dates are digits, so the lines of one date sit together in the sorted cache.
  const std::string prefix = yymmdd + "=";
  for (auto at = std::lower_bound(workingdaylist.begin(), workingdaylist.end(), prefix);
       at != workingdaylist.end() && at->compare(0, prefix.size(), prefix) == 0; ++at) {
    std::string value = trimstr(at->substr(prefix.size()));
    if (!value.empty()) {
      number = value;
      return treadanswer::found;
    }
  }
  if (!primaryopened || !TableOpen) {
    const std::string database = databasename;
    close();
    openprimary(database);
  }
  setkeys(yymmdd);
  // A search answers false without a failure only for an empty key on no rows.
  if (!searchkey()) return jarok() ? treadanswer::none : treadanswer::notread;
  readdata();
  if (d.yymmdd == yymmdd) number = d.workingdaystr;
  addtocache(yymmdd + "=" + number);
  setkeys(datetoyymmdd(yymmddtodate(yymmdd) - kPrefetchDays));
  bool more = searchkey() && numberofrecords() > 0;
  for (int i = 0; more && i < kPrefetchRows; ++i) {
    readdata();
    addtocache(d.yymmdd + "=" + d.workingdaystr);
    more = gotonext();
  }
  return number.empty() ? treadanswer::none : treadanswer::found;
}

treadanswer tzyworkingday::finddateofworkingday(int32_t dayno, std::string& date) {
  date.clear();
  if (primaryopened || !TableOpen) {
    const std::string database = databasename;
    close();
    opensecondary(database);
  }
  const std::string key = daynotostr(dayno);
  setkeys(key);
  if (!searchkey()) return jarok() ? treadanswer::none : treadanswer::notread;
  bool more = numberofrecords() > 0;
  while (more) {
    readdata();
    if (d.workingdaystr != key) break;
    if (d.yymmdd > date) date = d.yymmdd;
    more = gotonext();
  }
  return date.empty() ? treadanswer::none : treadanswer::found;
}

bool tzyworkingday::findworkdaysbetween(const std::string& fromyymmdd, const std::string& toyymmdd, int32_t& days) {
  days = 0;
  std::string from, to;
  if (!readcame(findworkingday(toyymmdd.substr(0, 6), to)) || !readcame(findworkingday(fromyymmdd.substr(0, 6), from)))
    return false;
  days = strtointsafe(to) - strtointsafe(from);
  return true;
}

bool tzyworkingday::gotodate(const std::string& ayymmdd) {
  if (!primaryopened) {
    const std::string database = databasename;
    close();
    openprimary(database);
  }
  setkeys(ayymmdd);
  if (!searchkey() || numberofrecords() == 0) return false;
  readrecord();
  return getfield(0) == ayymmdd;
}

bool tzyworkingday::setworkingday(const std::string& ayymmdd, int32_t adayno) {
  d.yymmdd = ayymmdd;
  d.workingdaystr = daynotostr(adayno);
  // A cached answer leaves the table's current row wherever the last search
  // left it; the write must land on the row of this date, so find it first.
  // A row whose number is empty still is the date's row: adding another
  // would be refused by the key and the number lost.
  if (gotodate(ayymmdd)) return updatedata();
  // A look-up that could not be made is no missing date: an add could be a
  // second row of it.
  if (!jarok()) return false;
  return adddata();
}

}  // namespace brevanth
