/*
 * Moves rows of the `vca` table to and from the record d by column position, so the column list
 * and the create statement must keep the same order. Writes choose insert or update mode first,
 * then copy d into the row and send it. The live look-up replaces the loaded rows with its own
 * result.
 */
#include "recordtables/tables/vca.h"

#include "foundation/conversions.h"
#include "recordtables/jarcolumns.h"

namespace brevanth {

namespace {

constexpr tjarcolumn<vcadefn> kVcaColumnTable[] = {
    {0, &vcadefn::orderid},
    {1, &vcadefn::jobnum},
    {2, &vcadefn::updated},
    {3, &vcadefn::tracedata},
};

}  // namespace

bool tzyvca::createvcatable(tMysqlJardatabase& db) {
  const std::string sql =
      "CREATE TABLE `vca` ("
      "`OrderId` VARCHAR(40) NOT NULL,\t"
      "`Jobnum` INT(10) NULL,\t"
      "`Updated` CHAR(10) NULL,\t"
      "`Tracedata` LONGTEXT NULL,"
      "PRIMARY KEY (`Orderid`))";
  return createzytable(*this, db, "vca", sql);
}

bool tzyvca::openprimary(const std::string& database) {
  // Must precede the open, which loads its rows under this limit.
  limitcount = 10;
  open(database, "vca", 0);
  return TableOpen;
}

bool tzyvca::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyvca::mapfields() {
  jarreadcolumns(*this, d, kVcaColumnTable);
}

void tzyvca::loadfields() {
  jarwritecolumns(*this, d, kVcaColumnTable);
}

bool tzyvca::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyvca::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

std::string tzyvca::makekey() { return uppercasestr(d.orderid); }

bool tzyvca::getself() {
  setkeys(makekey());
  return findkey();
}

std::string tzyvca::readvca(const std::string& reqkey) {
  // A failed query leaves the earlier rows loaded: they must not answer.
  if (!zyrunsql(*this, "select * from `vca` where `OrderId` = " + zysqlliteral(reqkey))) return {};
  if (numberofrecords() == 0 || !gotofirst()) return {};
  // readdata overwrites d before the row's key can be compared, so a mismatch needs this copy to
  // put the caller's record back.
  vcadefn kept = d;
  readdata();
  if (sametextignorecase(d.orderid, reqkey)) return inttostrsafe(d.jobnum);
  d = kept;
  return {};
}

}  // namespace brevanth
