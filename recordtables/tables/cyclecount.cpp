/*
 * Reads, writes and queries stock count rows through one record, d, which mapfields fills from the
 * current row and loadfields writes back. One column table drives both directions by position, so
 * its order must match the order in which createcyclecounttable adds the columns. The load methods
 * replace the loaded rows and answer how many there are; getself then searches those rows and
 * readdata copies the one found into d. Prefix and range queries compare the key as text, which
 * works because its numbers are zero-filled to fixed widths.
 */
#include "recordtables/tables/cyclecount.h"

#include <algorithm>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "platform/db/clientdataset.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

// Aggregate `index` read as an integer; -1 while fewer than two are defined
// or when it has no value.
int32_t aggregatevalue(tmysqljartable& t, int index) {
  try {
    // maxvalue reads index 0 and minvalue index 1, so with a single aggregate defined both answer
    // -1.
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
  // Equality is tested first so that 0 counted against 0 expected is full agreement, not the 0 of
  // the next test.
  if (Counted == ExpLevel) return 10000;
  if (Counted == 0 || ExpLevel == 0) return 0;
  // Counted 100 against 105 expected gives 1000000 / 105 = 9523.8, so 9524; swapping the two gives
  // the same. The product is taken in double because an int32_t would overflow once the smaller
  // passes 214748.
  const double smaller = std::min(Counted, ExpLevel), larger = std::max(Counted, ExpLevel);
  return roundtoint(smaller * 10000.0 / larger);
}

namespace {

constexpr tjarcolumn<CycleCountdefn> kCycleCountColumnTable[] = {
    {0, &CycleCountdefn::keyval},
    {1, &CycleCountdefn::countnum},
    {2, &CycleCountdefn::linenum},
    {3, &CycleCountdefn::Status},
    {4, &CycleCountdefn::Location},
    {5, &CycleCountdefn::Datetime},
    {6, &CycleCountdefn::User},
    {7, &CycleCountdefn::Invcode},
    {8, &CycleCountdefn::InvDescrip},
    {9, &CycleCountdefn::InvOPC},
    {10, &CycleCountdefn::Prodcode},
    {11, &CycleCountdefn::Prod1},
    {12, &CycleCountdefn::Prod2},
    {13, &CycleCountdefn::Prod3},
    {14, &CycleCountdefn::Prod4},
    {15, &CycleCountdefn::Counted},
    {16, &CycleCountdefn::CountDate},
    {17, &CycleCountdefn::ExpLevel},
};

}  // namespace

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

// Set d.countnum and d.linenum first. This only finds the row; readdata must follow to fill d.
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
  jarreadcolumns(*this, d, kCycleCountColumnTable);
}

void tzycyclecount::loadfields() {
  // The key is rebuilt from the two numbers at each write, so a value left in keyval is never
  // stored.
  d.keyval = d.makekeystr();
  jarwritecolumns(*this, d, kCycleCountColumnTable);
}

bool tzycyclecount::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzycyclecount::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

int32_t tzycyclecount::loadactive() {
  // Status is a text column compared here with a number, so MySQL converts it: a blank Status
  // counts as 0 and is loaded, a null one is not.
  if (!runsql("select * from `cyclecount` where `Status` < 2")) return 0;
  return numberofrecords();
}

int32_t tzycyclecount::readcount(int32_t pCountnum) {
  CycleCountdefn count;
  count.countnum = pCountnum;
  // Count 42 asks for keys beginning 000000042.
  if (!runsql("select * from `cyclecount` where `Keyval` like " + zysqllikeprefix(count.makecountstr()))) return 0;
  return numberofrecords();
}

int32_t tzycyclecount::readcounts(int32_t fromCount, int32_t toCount) {
  CycleCountdefn first, last;
  // A minus sign in the key would break the order of the text comparison, hence the floor at 0.
  first.countnum = std::max(fromCount, 0);
  last.countnum = toCount;
  // Counts 5 to 7 become the keys 000000005000 to 000000007999, which takes in the last count's
  // lines too.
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
