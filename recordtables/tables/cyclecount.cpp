#include "recordtables/tables/cyclecount.h"

#include <algorithm>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "platform/db/clientdataset.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

// Aggregate `index` read as an integer; -1 while fewer than two are defined
// or when it has no value.
int32_t aggregatevalue(tmysqljartable& t, int index) {
  try {
    if (!t.cds || t.cds->Aggregates().Count() < 2) return -1;
    const std::string value = t.cds->Aggregates()[index].Value();
    return value.empty() ? -1 : strtointsafe(value);
  } catch (...) {
    return -1;
  }
}

}  // namespace

std::string CycleCountdefn::makecountstr() const { return padzeros(inttostrsafe(countnum), 9); }

std::string CycleCountdefn::makelinestr() const { return padzeros(inttostrsafe(linenum), 3); }

int32_t CycleCountdefn::accuracy() const {
  if (Counted == ExpLevel) return 10000;
  if (Counted == 0 || ExpLevel == 0) return 0;
  const double smaller = std::min(Counted, ExpLevel), larger = std::max(Counted, ExpLevel);
  return roundtoint(smaller * 10000.0 / larger);
}

bool tzycyclecount::createcyclecounttable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `cyclecount` (";
  addvarcharnotnullcolumn(sql, "Keyval", 12);
  addintcolumn(sql, "Countnum", 5);
  addintcolumn(sql, "Linenum", 5);
  addcharcolumn(sql, "Status", 1);
  addvarcharcolumn(sql, "Location", 12);
  addcharcolumn(sql, "Datetime", 12);
  addvarcharcolumn(sql, "User", 12);
  addvarcharcolumn(sql, "Invcode", 24);
  addvarcharcolumn(sql, "InvDescrip", 60);
  addvarcharcolumn(sql, "InvOPC", 16);
  addvarcharcolumn(sql, "Prodcode", 20);
  addvarcharcolumn(sql, "Prod1", 6);
  addvarcharcolumn(sql, "Prod2", 6);
  addvarcharcolumn(sql, "Prod3", 6);
  addvarcharcolumn(sql, "Prod4", 6);
  addintcolumn(sql, "Counted", 5);
  addcharcolumn(sql, "CountDate", 12);
  addintcolumn(sql, "ExpLevel", 5);
  sql += "PRIMARY KEY (`Keyval`))";
  return createzytable(*this, db, "cyclecount", sql);
}

bool tzycyclecount::openprimary(const std::string& database) {
  open(database, "cyclecount", 0);
  return TableOpen;
}

bool tzycyclecount::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzycyclecount::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzycyclecount::mapfields() {
  d.keyval = getfield(0);
  d.countnum = getfieldasint(1);
  d.linenum = getfieldasint(2);
  d.Status = getfieldasint(3);
  d.Location = getfield(4);
  d.Datetime = getfield(5);
  d.User = getfield(6);
  d.Invcode = getfield(7);
  d.InvDescrip = getfield(8);
  d.InvOPC = getfield(9);
  d.Prodcode = getfield(10);
  d.Prod1 = getfield(11);
  d.Prod2 = getfield(12);
  d.Prod3 = getfield(13);
  d.Prod4 = getfield(14);
  d.Counted = getfieldasint(15);
  d.CountDate = getfield(16);
  d.ExpLevel = getfieldasint(17);
}

void tzycyclecount::loadfields() {
  d.keyval = d.makekeystr();
  putfield(0, d.keyval);
  putfieldasint(1, d.countnum);
  putfieldasint(2, d.linenum);
  putfieldasint(3, d.Status);
  putfield(4, d.Location);
  putfield(5, d.Datetime);
  putfield(6, d.User);
  putfield(7, d.Invcode);
  putfield(8, d.InvDescrip);
  putfield(9, d.InvOPC);
  putfield(10, d.Prodcode);
  putfield(11, d.Prod1);
  putfield(12, d.Prod2);
  putfield(13, d.Prod3);
  putfield(14, d.Prod4);
  putfieldasint(15, d.Counted);
  putfield(16, d.CountDate);
  putfieldasint(17, d.ExpLevel);
}

bool tzycyclecount::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  writerecord();
  return true;
}

bool tzycyclecount::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

int32_t tzycyclecount::loadactive() {
  if (!runsql("select * from `cyclecount` where `Status` < 2")) return 0;
  return numberofrecords();
}

int32_t tzycyclecount::readcount(int32_t pCountnum) {
  CycleCountdefn count;
  count.countnum = pCountnum;
  if (!runsql("select * from `cyclecount` where `Keyval` like " + zysqllikeprefix(count.makecountstr()))) return 0;
  return numberofrecords();
}

int32_t tzycyclecount::readcounts(int32_t fromCount, int32_t toCount) {
  CycleCountdefn first, last;
  first.countnum = std::max(fromCount, 0);
  last.countnum = toCount;
  last.linenum = 999;
  if (!runsql("select * from `cyclecount` where `Keyval` >= " + zysqlliteral(first.makekeystr()) +
              " and `Keyval` <= " + zysqlliteral(last.makekeystr())))
    return 0;
  return numberofrecords();
}

void tzycyclecount::SetAggregates(bool b) {
  if (!cds) return;
  cds->AggregatesActive = b;
  for (int i = 0; i < cds->Aggregates().Count(); ++i) cds->Aggregates()[i].Active = b;
}

int32_t tzycyclecount::maxvalue() { return aggregatevalue(*this, 0); }

int32_t tzycyclecount::minvalue() { return aggregatevalue(*this, 1); }

}  // namespace brevanth
