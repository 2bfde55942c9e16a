#include "recordtables/tables/safety.h"

#include "foundation/conversions.h"
#include "foundation/delimited.h"

namespace brevanth {

namespace {

double itemsum(const std::string& safetydata, const char* first, const char* second) {
  StringList items;
  splitdelimited(safetydata, items, '|');
  double sum = 0;
  std::string value;
  if (findnamevalue(items, first, value)) sum += strtofloatsafe(value);
  if (findnamevalue(items, second, value)) sum += strtofloatsafe(value);
  return sum;
}

}  // namespace

bool tzysafety::createsafetytable(tMysqlJardatabase& db) {
  const std::string sql =
      "CREATE TABLE `safety` ("
      "`Jobnum` INTEGER NULL,"
      "`Del_Account` VARCHAR(12) NULL,"
      "`Inv_Account` VARCHAR(12) NULL,"
      "`Optician` VARCHAR(12) NULL,"
      "`RefOrdno` VARCHAR(12) NULL,"
      "`Entered` CHAR(12) NULL,"
      "`Veza` CHAR(12) NULL,"
      "`Statuscode` INTEGER(5) NULL,"
      "`Chqno` VARCHAR(12) NULL,"
      "`Safetydata` LONGTEXT NULL,"
      "`LensIndex` INTEGER(5) NULL,"
      "PRIMARY KEY (`Jobnum`))";
  return createzytable(*this, db, "safety", sql);
}

bool tzysafety::openprimary(const std::string& database) {
  open(database, "safety", 0);
  return TableOpen;
}

bool tzysafety::readdata() {
  const bool result = readrecord();
  mapfields();
  return result;
}

void tzysafety::mapfields() {
  d.jobnum = getfieldasint(0);
  d.del_account = getfield(1);
  d.inv_account = getfield(2);
  d.optician = getfield(3);
  d.refordno = getfield(4);
  d.entered = getfield(5);
  d.sent = getfield(6);
  d.statuscode = getfieldasint(7);
  d.chqno = getfield(8);
  d.safetydata = getfield(9);
  d.lensindex = getfieldasint(10);
}

void tzysafety::loadfields() {
  putfieldasint(0, d.jobnum);
  putfield(1, d.del_account);
  putfield(2, d.inv_account);
  putfield(3, d.optician);
  putfield(4, d.refordno);
  putfield(5, d.entered);
  putfield(6, d.sent);
  putfieldasint(7, d.statuscode);
  putfield(8, d.chqno);
  putfield(9, d.safetydata);
  putfieldasint(10, d.lensindex);
}

bool tzysafety::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  writerecord();
  return true;
}

bool tzysafety::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

std::string tzysafety::makekey() { return inttostrsafe(d.jobnum); }

bool tzysafety::getself() {
  setkeys(makekey());
  return findkey();
}

double tzysafety::Invoicevalue() const { return itemsum(d.safetydata, "ExamA", "DispA"); }

double tzysafety::Chequevalue() const { return itemsum(d.safetydata, "ExamB", "DispB"); }

}  // namespace brevanth
