/*
 * Keeps consignment stock rows and loads or deletes them one consignment at a time. The key
 * "consignment*invencode" is built and split in code, while level and cost pass through the column
 * table. Loading, reading and deleting share one row condition, so they address the same rows.
 * consignloaded names the consignment whose rows were last loaded through loadconsignmentdata or
 * deleteconsignment, and is cleared before such a load so that a failure leaves no name behind.
 */
#include "recordtables/tables/consignment.h"

#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

constexpr tjarcolumn<consignmentdefn> kConsignmentColumnTable[] = {
    {1, &consignmentdefn::level},
    {2, &consignmentdefn::cost},
};

}  // namespace

bool tzyconsignment::createconsignmenttable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `consignment` (";
  addvarcharnotnullcolumn(sql, "Keyval", 40);
  addintcolumn(sql, "Level", 5);
  addfloatcolumn(sql, "Cost");
  sql += "PRIMARY KEY (`Keyval`))";
  return createzytable(*this, db, "consignment", sql);
}

bool tzyconsignment::openprimary(const std::string& databasename) {
  open(databasename, "consignment", 0);
  return TableOpen;
}

bool tzyconsignment::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzyconsignment::readdata() {
  readrecord();
  mapfields();
  return true;
}

// Splits at the first "*": "C1*A*B" gives consignment C1 and inventory code A*B, so a consignment
// code must not contain "*" itself. A key without one is taken wholly as the inventory code.
void tzyconsignment::mapfields() {
  const std::string key = getfield(0);
  const size_t star = key.find('*');
  if (star == std::string::npos) {
    d.consignment.clear();
    d.invencode = key;
  } else {
    d.consignment = key.substr(0, star);
    d.invencode = key.substr(star + 1);
  }
  jarreadcolumns(*this, d, kConsignmentColumnTable);
}

void tzyconsignment::loadfields() { jarwritecolumns(*this, d, kConsignmentColumnTable, {{0, makekey()}}); }

bool tzyconsignment::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyconsignment::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

namespace {

// The "*" belongs to the prefix and ends the code: C1 finds "C1*A" but not "C10*A".
std::string consignmentrows(const std::string& acode) {
  return " from `consignment` where `keyval` like " + zysqllikeprefix(acode + "*");
}

}  // namespace

int32_t tzyconsignment::readconsignment(const std::string& acode) {
  if (!runsql("select *" + consignmentrows(acode))) return 0;
  return numberofrecords();
}

bool tzyconsignment::loadconsignmentdata(const std::string& acode) {
  if (consignloaded == acode) return true;
  // Rows that could not be read are no consignment's: the next load reads
  // again rather than answer from them.
  consignloaded.clear();
  if (!runsql("select *" + consignmentrows(acode))) return false;
  consignloaded = acode;
  return numberofrecords() > 0;
}

// Success needs both halves: the delete statement must have worked and the fresh read must find no
// rows. The read is made even after a failed delete, so the loaded rows show what the server still
// holds.
bool tzyconsignment::deleteconsignment(const std::string& acode) {
  const std::string sql = "delete" + consignmentrows(acode);
  const bool deleted = zyexecsql(*this, sql, true);
  updatelogging(sql, true);
  // The loaded rows are those from before the delete, even when this
  // consignment was the one loaded: load it again and see that it is gone.
  clearlastsql();
  consignloaded.clear();
  const bool loaded = runsql("select *" + consignmentrows(acode));
  if (!loaded) {
    // Recorded when the delete itself went through, so that the caller can tell this false from a
    // delete that failed.
    if (deleted) zyseterror(10, "Consignment " + acode + " deleted, but its rows could not be read again");
    return false;
  }
  consignloaded = acode;
  return deleted && numberofrecords() == 0;
}

}  // namespace brevanth
