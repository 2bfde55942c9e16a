#include "recordtables/tables/vca.h"

#include "foundation/conversions.h"

namespace brevanth {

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
  d.orderid = getfield(0);
  d.jobnum = getfieldasint(1);
  d.updated = getfield(2);
  d.tracedata = getfield(3);
}

void tzyvca::loadfields() {
  putfield(0, d.orderid);
  putfieldasint(1, d.jobnum);
  putfield(2, d.updated);
  putfield(3, d.tracedata);
}

bool tzyvca::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  writerecord();
  return true;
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
  vcadefn kept = d;
  readdata();
  if (sametextignorecase(d.orderid, reqkey)) return inttostrsafe(d.jobnum);
  d = kept;
  return {};
}

}  // namespace brevanth
