/*
 * Stores and reads the lines of returned jobs in the `returns` table, one row per job number and
 * line number. openprimary first brings an older table to the expected layout, after which columns
 * are matched to the members of `d` by position. Reading copies the current row into `d`, and
 * writing rebuilds the key, stamps the time if there is none and fills the columns before the row
 * is stored. A job's lines can also be loaded together in key order, to number its next line.
 */
#include "recordtables/tables/returns.h"

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "platform/db/provider.h"
#include "recordtables/jarcolumns.h"

namespace brevanth {

namespace {

// The key at position 0 and the 36 columns listed below. A table with fewer gets the columns from
// `Machine` on.
constexpr int32_t kReturnColumns = 37;
// Position of `Operator`, whose width openprimary tests; it must agree with the entry for
// OperatorID in the column list.
constexpr int32_t kOperatorColumn = 28;

}  // namespace

std::string returndefn::makekey() const { return inttostrsafe(jobnum) + "-" + inttostr4digits(lineno); }

namespace {

constexpr tjarcolumn<returndefn> kReturnColumnTable[] = {
    {1, &returndefn::jobnum},
    {2, &returndefn::lineno},
    {3, &returndefn::Rejected},
    {4, &returndefn::Processtype},
    {5, &returndefn::Departmentcode},
    {6, &returndefn::Reasoncode},
    {7, &returndefn::Customer},
    {8, &returndefn::ProductType},
    {9, &returndefn::ProductCode},
    {10, &returndefn::LensIndex},
    {11, &returndefn::OrgMin},
    {12, &returndefn::Lensform},
    {13, &returndefn::Lenssource},
    {14, &returndefn::LensProcesscode},
    {15, &returndefn::Frametypecode},
    {16, &returndefn::Ordertypecode},
    {17, &returndefn::Inventorycode},
    {18, &returndefn::InventoryAction},
    {19, &returndefn::CommercialAction},
    {20, &returndefn::Qty},
    {21, &returndefn::Sph},
    {22, &returndefn::Cyl},
    {23, &returndefn::Base},
    {24, &returndefn::Add},
    {25, &returndefn::Eye},
    {26, &returndefn::Nett},
    {27, &returndefn::Cost},
    {28, &returndefn::OperatorID},
    {29, &returndefn::MachineCode},
    {30, &returndefn::Comment},
    {31, &returndefn::Glazer},
    {32, &returndefn::QC},
    {33, &returndefn::Nontolcodes},
    {34, &returndefn::Edger},
    {35, &returndefn::Tracer},
    {36, &returndefn::Completeddate},
};

}  // namespace

// Makes all 37 columns, but `Operator` one character wide, so the next openprimary widens it to 5.
bool tzyreturn::createreturntable(tMysqlJardatabase& db) {
  const std::string sql =
      "CREATE TABLE `returns` ("
      "`Key1` CHAR(16) NOT NULL,"
      "`JobNum` INT(12) NULL DEFAULT NULL,"
      "`LineId` INT(5) NULL DEFAULT NULL,"
      "`Rejected` CHAR(12) NULL DEFAULT NULL,"
      "`ProcessType` CHAR(1) NULL DEFAULT NULL,"
      "`Department` VARCHAR(20) NULL DEFAULT NULL,"
      "`Reason` VARCHAR(20) NULL DEFAULT NULL,"
      "`Customer` VARCHAR(20) NULL DEFAULT NULL,"
      "`ProductType` CHAR(1) NULL DEFAULT NULL,"
      "`ProductCode` VARCHAR(32) NULL DEFAULT NULL,"
      "`LensIndex` INT(5) NULL DEFAULT NULL,"
      "`OrgMin` CHAR(1) NULL DEFAULT NULL,"
      "`LensForm` CHAR(1) NULL DEFAULT NULL,"
      "`LensSource` VARCHAR(30) NULL DEFAULT NULL,"
      "`LensProcessCode` CHAR(1) NULL DEFAULT NULL,"
      "`FrameTypeCode` CHAR(1) NULL DEFAULT NULL,"
      "`OrderTypeCode` INT(5) NULL DEFAULT NULL,"
      "`InventoryCode` VARCHAR(30) NULL DEFAULT NULL,"
      "`InventoryAction` CHAR(1) NULL DEFAULT NULL,"
      "`CommercialAction` CHAR(1) NULL DEFAULT NULL,"
      "`Qty` INT(5) NULL DEFAULT NULL,"
      "`Sph` INT(5) NULL DEFAULT NULL,"
      "`Cyl` INT(5) NULL DEFAULT NULL,"
      "`Base` INT(5) NULL DEFAULT NULL,"
      "`Add` INT(5) NULL DEFAULT NULL,"
      "`Eye` CHAR(1) NULL DEFAULT NULL,"
      "`Nett` FLOAT NULL DEFAULT NULL,"
      "`Cost` FLOAT NULL DEFAULT NULL,"
      "`Operator` CHAR(1) NULL DEFAULT NULL,"
      "`Machine` VARCHAR(20) NULL DEFAULT NULL,"
      "`Comment` VARCHAR(250) NULL DEFAULT NULL,"
      "`Glazer` VARCHAR(20) NULL DEFAULT NULL,"
      "`QC` VARCHAR(20) NULL DEFAULT NULL,"
      "`Nontolcodes` VARCHAR(6) NULL DEFAULT NULL,"
      "`Edger` VARCHAR(20) NULL DEFAULT NULL,"
      "`Tracer` VARCHAR(20) NULL DEFAULT NULL,"
      "`Completed` VARCHAR(6) NULL DEFAULT NULL,"
      " PRIMARY KEY (`Key1`))";
  return createzytable(*this, db, "returns", sql);
}

bool tzyreturn::openprimary(const std::string& database) {
  open(database, "returns", 0);
  bool upgraded = false;
  if (TableOpen && zycolumnwidth(*this, kOperatorColumn) == 1) upgraded = AlterTable(true);
  // AlterTable stands before the `||` so that it runs even when the operator column was just
  // widened, and a false from it does not cancel the reopen that the widening needs.
  if (TableOpen && numberoffields() < kReturnColumns) upgraded = AlterTable(false) || upgraded;
  if (upgraded) {
    close();
    open(database, "returns", 0);
  }
  // Set after the last open so that it applies to the provider in use. Updates then find their row
  // by key alone, not by comparing old column values, where FLOAT columns such as `Nett` may fail
  // to match.
  if (dsp) dsp->UpdateMode = upWhereKeyOnly;
  return TableOpen;
}

bool tzyreturn::AlterTable(bool changemode) {
  if (changemode) {
    // `AFTER` `Cost` keeps the column at position 28, on which both the width test and the column
    // list depend.
    ExecSQL("ALTER TABLE `returns` CHANGE COLUMN `Operator` `Operator` VARCHAR(5) NULL DEFAULT NULL AFTER `Cost`",
            true);
    return true;
  }
  return Addnewfield({"Machine=VARCHAR(20) Null", "Comment=VARCHAR(250) Null", "Glazer=VARCHAR(20) NULL",
                      "QC=VARCHAR(20) NULL", "Nontolcodes=VARCHAR(6) NULL", "Edger=VARCHAR(20) NULL",
                      "Tracer=VARCHAR(20) NULL", "Completed=VARCHAR(6) NULL"},
                     false);
}

// `d` is refilled even when readrecord fails, so on false its contents should not be used.
bool tzyreturn::readdata() {
  const bool result = readrecord();
  mapfields();
  return result;
}

void tzyreturn::mapfields() {
  jarreadcolumns(*this, d, kReturnColumnTable);
  d.Key1 = d.makekey();
}

void tzyreturn::loadfields() {
  d.Key1 = d.makekey();
  // Date and time as yymmdd and hhmmss fill the 12 characters of `Rejected`. A value already there
  // is kept, so a later update does not move the time. The stamp also stays in `d`, and a second
  // line added from the same `d` carries it unless it is cleared.
  if (d.Rejected.empty()) d.Rejected = getyymmdd(0) + nowhhmmss(false);
  jarwritecolumns(*this, d, kReturnColumnTable, {{0, d.Key1}});
}

bool tzyreturn::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyreturn::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzyreturn::getself() {
  setkeys(makekey());
  return findkey();
}

// Returns -1 when the read fails and 0 when the job has no lines, so a caller numbering the next
// line can tell a failure from a first line. The dash keeps job "1234" from matching "12345-0001",
// and the order puts the highest line last.
int32_t tzyreturn::readreturnsforajob(const std::string& ajob) {
  // Asked of the server each time: a job's next line is numbered from them,
  // and other programs add lines too.
  repeatlastsql = true;
  if (!zyrunsql(*this, "select * from `returns` where `Key1` like " + zysqllikeprefix(ajob + "-") + " order by `Key1`"))
    return -1;
  return numberofrecords();
}

}  // namespace brevanth
