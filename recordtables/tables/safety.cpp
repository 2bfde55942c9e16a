/*
 * Moves one safety job between the table's fields and the record d, and sums priced items held as
 * text in that record. One column table serves both directions: readdata maps a row into d, while
 * adddata and updatedata set the update mode, load d into the fields and then write. The value
 * methods work on d alone, so a row has to be read first.
 */
#include "recordtables/tables/safety.h"

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "recordtables/jarcolumns.h"

namespace brevanth {

namespace {

// A name that is missing adds nothing. With "ExamA=20|DispA=15.5" the names ExamA and DispA give
// 35.5.
double itemsum(const std::string& safetydata, const char* first, const char* second) {
  StringList items;
  splitdelimited(safetydata, items, '|');
  double sum = 0;
  std::string value;
  if (findnamevalue(items, first, value)) sum += strtofloatsafe(value);
  if (findnamevalue(items, second, value)) sum += strtofloatsafe(value);
  return sum;
}

// The numbers are column positions in the CREATE TABLE below, so the two must change together;
// position 6 is the column Veza, held here as sent.
constexpr tjarcolumn<safetydefn> kSafetyColumnTable[] = {
    {0, &safetydefn::jobnum},
    {1, &safetydefn::del_account},
    {2, &safetydefn::inv_account},
    {3, &safetydefn::optician},
    {4, &safetydefn::refordno},
    {5, &safetydefn::entered},
    {6, &safetydefn::sent},
    {7, &safetydefn::statuscode},
    {8, &safetydefn::chqno},
    {9, &safetydefn::safetydata},
    {10, &safetydefn::lensindex},
};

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
  jarreadcolumns(*this, d, kSafetyColumnTable);
}

void tzysafety::loadfields() {
  jarwritecolumns(*this, d, kSafetyColumnTable);
}

bool tzysafety::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzysafety::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

std::string tzysafety::makekey() { return inttostrsafe(d.jobnum); }

// Only moves to the row of d.jobnum; readdata must follow to fill d from it.
bool tzysafety::getself() {
  setkeys(makekey());
  return findkey();
}

double tzysafety::Invoicevalue() const { return itemsum(d.safetydata, "ExamA", "DispA"); }

double tzysafety::Chequevalue() const { return itemsum(d.safetydata, "ExamB", "DispB"); }

}  // namespace brevanth
