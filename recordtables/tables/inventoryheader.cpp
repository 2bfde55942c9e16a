/*
 * Moves stock item rows between the table's current record and the struct d, and keeps the levels
 * of the two bins in step with the total. A read goes through readdata to mapfields, which derives
 * the pick side; a write goes from setupdatemode through loadfields to the row. Lookups and prefix
 * queries share the same open table, so each changes what the next readdata sees. Opening may
 * rebuild the layout and also resets the new-item log, so logging has to be set up after
 * openprimary.
 */
#include "recordtables/tables/inventoryheader.h"

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "platform/codepage.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

constexpr int32_t kCodeWidth = 40;
// Must equal the number of columns in kCreate: openprimary takes a table with fewer for an old one
// and alters it.
constexpr int32_t kColumns = 38;

const char* const kCreate =
    "CREATE TABLE `inv_header` ("
    "`Code` VARCHAR(40) NOT NULL,"
    "`Description` VARCHAR(80) NULL DEFAULT NULL,"
    "`Category` VARCHAR(8) NULL DEFAULT NULL,"
    "`PackSize` MEDIUMINT(5) NULL DEFAULT NULL,"
    "`PackUnit` MEDIUMINT(5) NULL DEFAULT NULL,"
    "`Level` INT(10) NULL DEFAULT NULL,"
    "`Available` INT(10) NULL DEFAULT NULL,"
    "`ReorderMethod` SMALLINT(2) NULL DEFAULT NULL,"
    "`SafetyLevel` INT(10) NULL DEFAULT NULL,"
    "`TriggerLevel` INT(10) NULL DEFAULT NULL,"
    "`MinOrderQty` INT(10) NULL DEFAULT NULL,"
    "`Supplier1` VARCHAR(10) NULL DEFAULT NULL,"
    "`Supplier1LeadTime` INT(10) NULL DEFAULT NULL,"
    "`Supplier1Cost` FLOAT NULL DEFAULT NULL,"
    "`Supplier1LastCost` FLOAT NULL DEFAULT NULL,"
    "`Supplier2` VARCHAR(10) NULL DEFAULT NULL,"
    "`Supplier2LeadTime` INT(10) NULL DEFAULT NULL,"
    "`Supplier2Cost` FLOAT NULL DEFAULT NULL,"
    "`Supplier2LastCost` FLOAT NULL DEFAULT NULL,"
    "`Bin` VARCHAR(6) NULL DEFAULT NULL,"
    "`Calc_AverageCost` FLOAT NULL DEFAULT NULL,"
    "`LastReorder` CHAR(12) NULL DEFAULT NULL,"
    "`MaxTriggerx` INT(10) NULL DEFAULT NULL,"
    "`Cat1` VARCHAR(10) NULL DEFAULT NULL,"
    "`Cat2` VARCHAR(10) NULL DEFAULT NULL,"
    "`Cat3` VARCHAR(10) NULL DEFAULT NULL,"
    "`Cat4` VARCHAR(10) NULL DEFAULT NULL,"
    "`Cat5` VARCHAR(10) NULL DEFAULT NULL,"
    "`Cat6` VARCHAR(10) NULL DEFAULT NULL,"
    "`Labnum` VARCHAR(10) NULL DEFAULT NULL,"
    "`MaxLevel` INT(10) NULL DEFAULT -1,"
    "`Created` CHAR(10) NULL DEFAULT NULL,"
    "`Prodstatus` INT(5) NULL DEFAULT -1,"
    "`OverstockLevel` INT(5) NULL DEFAULT NULL,"
    "`OverstockBin` VARCHAR(10) NULL DEFAULT NULL,"
    "`ExpectDate` VARCHAR(6) NULL DEFAULT NULL,"
    "`ZeroCounted` CHAR(1) NULL DEFAULT NULL,"
    "`LastCounted` VARCHAR(6) NULL DEFAULT NULL,"
    "PRIMARY KEY (`Code`))";

// Columns that tables of older versions lack, added at the end in this order.
const std::vector<std::string> kAddedColumns = {
    "LastReorder=CHAR(12) NULL DEFAULT NULL",  "Cat1=VARCHAR(10) NULL DEFAULT NULL",
    "Cat2=VARCHAR(10) NULL DEFAULT NULL",      "Cat3=VARCHAR(10) NULL DEFAULT NULL",
    "Cat4=VARCHAR(10) NULL DEFAULT NULL",      "Cat5=VARCHAR(10) NULL DEFAULT NULL",
    "Cat6=VARCHAR(10) NULL DEFAULT NULL",      "Labnum=VARCHAR(10) NULL DEFAULT NULL",
    "MaxLevel=INT(10) NULL DEFAULT 0",         "Created=CHAR(10) NULL DEFAULT NULL",
    "Prodstatus=INT(5) NULL DEFAULT 0",        "OverstockLevel=INT(5) NULL DEFAULT 0",
    "OverstockBin=VARCHAR(12) NULL DEFAULT NULL", "ExpectDate=VARCHAR(6) NULL DEFAULT NULL",
    "ZeroCounted=CHAR(1) NULL DEFAULT NULL",   "LastCounted=VARCHAR(6) NULL DEFAULT NULL",
};

}  // namespace

// ---- invheaderdefn ----

std::string invheaderdefn::otherbin(const std::string& abin) const {
  // There is no else, so the second test wins when a name matches both bins. With Bin "A1" and
  // Overstockbin "B7", "a1" gives "B7" and "b7" gives "A1".
  std::string result;
  if (sametextignorecase(abin, Bin)) result = Overstockbin;
  if (sametextignorecase(abin, Overstockbin)) result = Bin;
  return result;
}

std::string invheaderdefn::pickfrombin2(int32_t aqty) const {
  if (Overstockbin.empty()) return Bin;
  // Widened to 64 bits before negating, because the lowest int32_t has no positive counterpart.
  if (aqty < 0) return Picklevel >= -static_cast<int64_t>(aqty) ? Bin : Overstockbin;
  if (Picklevel >= aqty) return Bin;
  if (Overstocklevel >= aqty) return Overstockbin;
  // Neither bin covers the quantity alone: with 3 in the pick bin and 10 in overstock, 12 pieces
  // come from overstock.
  return Picklevel >= Overstocklevel ? Bin : Overstockbin;
}

// ---- tzyinvheader ----

namespace {

// The numbers are zero-based column positions in kCreate's order, so moving a column there means
// renumbering here. Positions 0 and 36 are left out because mapfields and loadfields convert them
// by hand: the code is upper-cased on writing and the flag is held as "1" or "0".
constexpr tjarcolumn<invheaderdefn> kInvheaderColumnTable[] = {
    {1, &invheaderdefn::description},
    {2, &invheaderdefn::category},
    {3, &invheaderdefn::packqty},
    {4, &invheaderdefn::packunit},
    {5, &invheaderdefn::currlevel},
    {6, &invheaderdefn::available},
    {7, &invheaderdefn::reordermethod},
    {8, &invheaderdefn::safetylevel},
    {9, &invheaderdefn::triggerlevel},
    {10, &invheaderdefn::minorderqty},
    {11, &invheaderdefn::Supplier1},
    {12, &invheaderdefn::Supplier1lead},
    {13, &invheaderdefn::Supplier1cost},
    {14, &invheaderdefn::Supplier1lastcost},
    {15, &invheaderdefn::Supplier2},
    {16, &invheaderdefn::Supplier2lead},
    {17, &invheaderdefn::Supplier2cost},
    {18, &invheaderdefn::Supplier2lastcost},
    {19, &invheaderdefn::Bin},
    {20, &invheaderdefn::CalcAveragecost},
    {21, &invheaderdefn::Lastreorderyymmddhhmmss},
    {22, &invheaderdefn::MaxTriggerx},
    {23, &invheaderdefn::Cat1},
    {24, &invheaderdefn::Cat2},
    {25, &invheaderdefn::Cat3},
    {26, &invheaderdefn::Cat4},
    {27, &invheaderdefn::Cat5},
    {28, &invheaderdefn::Cat6},
    {29, &invheaderdefn::Labnumber},
    {30, &invheaderdefn::Maxlevel},
    {31, &invheaderdefn::Createddate},
    {32, &invheaderdefn::Prodstatus},
    {33, &invheaderdefn::Overstocklevel},
    {34, &invheaderdefn::Overstockbin},
    {35, &invheaderdefn::Expectdate},
    {37, &invheaderdefn::Lastcounted},
};

}  // namespace

bool tzyinvheader::createinvheadertable(tMysqlJardatabase& db) {
  return createzytable(*this, db, "inv_header", kCreate);
}

bool tzyinvheader::openprimary(const std::string& databasename) {
  open(databasename, "inv_header", 0);
  updatelogging("Opened", false);
  codefieldlen = findcodefieldlen();
  if (TableOpen && (codefieldlen < kCodeWidth || numberoffields() < kColumns)) {
    altertable();
    // Closed and opened again so that the rows and the measured code width reflect the altered
    // layout.
    close();
    open(databasename, "inv_header", 0);
    codefieldlen = findcodefieldlen();
  }
  newloglist.reset();
  lognewrecords = false;
  // The base answers true for a table it could not load; callers need to
  // know whether the table is usable.
  return TableOpen;
}

bool tzyinvheader::altertable() {
  codefieldlen = findcodefieldlen();
  // Amended only when narrower, so a column already wider than 40 is not cut back.
  if (codefieldlen < kCodeWidth) Amendfields({"Code=VARCHAR(40) NOT NULL"});
  return Addnewfield(kAddedColumns, false);
}

int32_t tzyinvheader::findcodefieldlen() { return zycolumnwidth(*this, 0); }

// Upper-cases just as loadfields does when storing; the two must agree or a saved item could not
// be found by its key.
std::string tzyinvheader::makekey() { return uppercasestr(d.code); }

// Only finds the row by the key of d.code; the other members of d stay as they were until readdata
// is called.
bool tzyinvheader::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzyinvheader::readdata() {
  // Codes still waiting are appended before the next record is read; a readcode that finds nothing
  // never gets this far.
  if (lognewrecords && newloglist && !newloglist->empty()) flushnewlog();
  readrecord();
  mapfields();
  updatelogging("Read:" + d.code, false);
  return true;
}

void tzyinvheader::mapfields() {
  d.code = getfield(0);
  jarreadcolumns(*this, d, kInvheaderColumnTable);
  d.ZeroCounted = getfield(36) == "1";

  // The stored total is trusted over the stored overstock level. With a total of 10 and an
  // overstock level of 15, the pick level comes to -5, so it becomes 0 and overstock becomes 10.
  // Without an overstock bin a negative pick level is kept.
  d.Picklevel = d.currlevel - d.Overstocklevel;
  if (d.Picklevel < 0 && !d.Overstockbin.empty()) {
    d.Picklevel = 0;
    d.Overstocklevel = d.currlevel;
  }
  // An item with no stock at all keeps pointing to its pick bin, even when it has an overstock
  // bin.
  const bool fromoverstock = d.currlevel > 0 && d.Picklevel <= 0 && !d.Overstockbin.empty();
  d.Pickfrombin = fromoverstock ? d.Overstockbin : d.Bin;
}

void tzyinvheader::loadfields() {
  // Changes d itself, not just the fields written. The total is left alone, so the next read
  // counts all of it as pick stock. Two empty bin names do not count as equal.
  if (d.Overstockbin == d.Bin && !d.Bin.empty()) {
    d.Overstockbin.clear();
    d.Overstocklevel = 0;
  }
  jarwritecolumns(*this, d, kInvheaderColumnTable, {{0, uppercasestr(d.code)}, {36, d.ZeroCounted ? "1" : "0"}});
}

bool tzyinvheader::adddata() {
  bool result = setupdatemode(false);
  if (result) {
    // Filled only when empty, so a caller can carry over an existing creation date.
    if (d.Createddate.empty()) d.Createddate = getyymmdd(0) + nowhhmm(false);
    loadfields();
    result = zywriterow(*this);
    // Runs after the write has succeeded, so a refused add never reaches the log.
    if (result && lognewrecords) writetonewlog();
  }
  updatelogging("Add:" + d.code + " " + booltotruefalse(result), false);
  return result;
}

bool tzyinvheader::updatedata() {
  bool result = setupdatemode(true);
  if (result) {
    loadfields();
    result = writerecord();
  }
  updatelogging("Update:" + d.code + " " + booltotruefalse(result), false);
  return result;
}

// d is cleared first, so after a miss it holds nothing but the code asked for, and no values of
// the item read before.
bool tzyinvheader::readcode(const std::string& acode) {
  cleardata();
  d.code = acode;
  if (!getself()) return false;
  readdata();
  return true;
}

bool tzyinvheader::loadit(const std::string& acode) { return loadrecords(Utf8Left(acode, 5)); }

// Loads rows without touching d; the caller still has to call readdata for each one.
bool tzyinvheader::loadrecords(const std::string& acode) {
  return runsql("select * from `inv_header` where `code` like " + zysqllikeprefix(acode));
}

void tzyinvheader::setpicklevel(int32_t x) {
  if (x < 0) x = 0;
  // Works from the difference to the current pick level, so d must have been read first. With
  // total 10, pick 6 and overstock 4, setting 9 makes the total 13 and the pick level 13 - 4 = 9.
  // Pickfrombin is not derived again.
  d.currlevel += x - d.Picklevel;
  d.Picklevel = d.currlevel - d.Overstocklevel;
  // Reached only when the levels did not add up beforehand: total 2, pick 0 and overstock 5, set
  // to 1, gives total 3 and a pick level of -2, which ends as pick 0 and overstock 3.
  if (d.Picklevel < 0) {
    d.Picklevel = 0;
    d.Overstocklevel = d.currlevel;
  }
}

void tzyinvheader::setoverstocklevel(int32_t x) {
  if (x < 0) x = 0;
  // Taken before the old level is overwritten. Raising overstock from 4 to 7 on a total of 10
  // makes the total 13 and leaves the pick level at 6.
  const int32_t delta = x - d.Overstocklevel;
  d.Overstocklevel = x;
  d.currlevel += delta;
  d.Picklevel = d.currlevel - d.Overstocklevel;
}

void tzyinvheader::setlognewrecords(const std::string& alogname, int32_t alogflushcount) {
  // A later call changes neither the file name nor the count until openprimary has dropped the
  // list. The flag lognewrecords is not set here; adddata logs nothing while it is off.
  if (newloglist) return;
  newloglist = std::make_unique<std::vector<std::string>>();
  newlogname = alogname;
  newlogflushcount = alogflushcount;
}

void tzyinvheader::writetonewlog() {
  // Without setlognewrecords there is no file to log to.
  if (!newloglist) return;
  newloglist->push_back(d.code);
  // The count must be exceeded: with 10 the eleventh code triggers the append, with 0 every code
  // is written at once.
  if (static_cast<int32_t>(newloglist->size()) > newlogflushcount) flushnewlog();
}

void tzyinvheader::flushnewlog() {
  if (!newloglist || newloglist->empty()) return;
  // A failed append drops the codes (recorded as a file error): the log is a
  // convenience, the rows are stored.
  zyappendlines(*this, *newloglist, newlogname);
  newloglist->clear();
}

// Needed at the end of a run of adds, since up to newlogflushcount codes may still be waiting. The
// list itself stays, so turning the flag on again continues with the same file name.
void tzyinvheader::closenewlog() {
  flushnewlog();
  lognewrecords = false;
}

}  // namespace brevanth
