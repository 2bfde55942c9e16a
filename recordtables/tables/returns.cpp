#include "recordtables/tables/returns.h"

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "platform/db/provider.h"

namespace brevanth {

namespace {

constexpr int32_t kReturnColumns = 37;
constexpr int32_t kOperatorColumn = 28;

}  // namespace

std::string returndefn::makekey() const { return inttostrsafe(jobnum) + "-" + inttostr4digits(lineno); }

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
  if (TableOpen && numberoffields() < kReturnColumns) upgraded = AlterTable(false) || upgraded;
  if (upgraded) {
    close();
    open(database, "returns", 0);
  }
  if (dsp) dsp->UpdateMode = upWhereKeyOnly;
  return TableOpen;
}

bool tzyreturn::AlterTable(bool changemode) {
  if (changemode) {
    ExecSQL("ALTER TABLE `returns` CHANGE COLUMN `Operator` `Operator` VARCHAR(5) NULL DEFAULT NULL AFTER `Cost`",
            true);
    return true;
  }
  return Addnewfield({"Machine=VARCHAR(20) Null", "Comment=VARCHAR(250) Null", "Glazer=VARCHAR(20) NULL",
                      "QC=VARCHAR(20) NULL", "Nontolcodes=VARCHAR(6) NULL", "Edger=VARCHAR(20) NULL",
                      "Tracer=VARCHAR(20) NULL", "Completed=VARCHAR(6) NULL"},
                     false);
}

bool tzyreturn::readdata() {
  const bool result = readrecord();
  mapfields();
  return result;
}

void tzyreturn::mapfields() {
  d.jobnum = getfieldasint(1);
  d.lineno = getfieldasint(2);
  d.Key1 = d.makekey();
  d.Rejected = getfield(3);
  d.Processtype = getfieldaschar(4);
  d.Departmentcode = getfield(5);
  d.Reasoncode = getfield(6);
  d.Customer = getfield(7);
  d.ProductType = getfieldaschar(8);
  d.ProductCode = getfield(9);
  d.LensIndex = getfieldasint(10);
  d.OrgMin = getfieldaschar(11);
  d.Lensform = getfieldaschar(12);
  d.Lenssource = getfield(13);
  d.LensProcesscode = getfieldaschar(14);
  d.Frametypecode = getfieldaschar(15);
  d.Ordertypecode = getfieldasint(16);
  d.Inventorycode = getfield(17);
  d.InventoryAction = getfieldaschar(18);
  d.CommercialAction = getfieldaschar(19);
  d.Qty = getfieldasint(20);
  d.Sph = getfieldasint(21);
  d.Cyl = getfieldasint(22);
  d.Base = getfieldasint(23);
  d.Add = getfieldasint(24);
  d.Eye = getfieldaschar(25);
  d.Nett = getfieldasreal(26);
  d.Cost = getfieldasreal(27);
  d.OperatorID = getfield(28);
  d.MachineCode = getfield(29);
  d.Comment = getfield(30);
  d.Glazer = getfield(31);
  d.QC = getfield(32);
  d.Nontolcodes = getfield(33);
  d.Edger = getfield(34);
  d.Tracer = getfield(35);
  d.Completeddate = getfield(36);
}

void tzyreturn::loadfields() {
  d.Key1 = d.makekey();
  if (d.Rejected.empty()) d.Rejected = getyymmdd(0) + nowhhmmss(false);
  putfield(0, d.Key1);
  putfieldasint(1, d.jobnum);
  putfieldasint(2, d.lineno);
  putfield(3, d.Rejected);
  putfield(4, zychartext(d.Processtype));
  putfield(5, d.Departmentcode);
  putfield(6, d.Reasoncode);
  putfield(7, d.Customer);
  putfield(8, zychartext(d.ProductType));
  putfield(9, d.ProductCode);
  putfieldasint(10, d.LensIndex);
  putfield(11, zychartext(d.OrgMin));
  putfield(12, zychartext(d.Lensform));
  putfield(13, d.Lenssource);
  putfield(14, zychartext(d.LensProcesscode));
  putfield(15, zychartext(d.Frametypecode));
  putfieldasint(16, d.Ordertypecode);
  putfield(17, d.Inventorycode);
  putfield(18, zychartext(d.InventoryAction));
  putfield(19, zychartext(d.CommercialAction));
  putfieldasint(20, d.Qty);
  putfieldasint(21, d.Sph);
  putfieldasint(22, d.Cyl);
  putfieldasint(23, d.Base);
  putfieldasint(24, d.Add);
  putfield(25, zychartext(d.Eye));
  putfieldasreal(26, d.Nett);
  putfieldasreal(27, d.Cost);
  putfield(28, d.OperatorID);
  putfield(29, d.MachineCode);
  putfield(30, d.Comment);
  putfield(31, d.Glazer);
  putfield(32, d.QC);
  putfield(33, d.Nontolcodes);
  putfield(34, d.Edger);
  putfield(35, d.Tracer);
  putfield(36, d.Completeddate);
}

bool tzyreturn::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  writerecord();
  return true;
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

int32_t tzyreturn::readreturnsforajob(const std::string& ajob) {
  if (!zyrunsql(*this, "select * from `returns` where `Key1` like " + zysqllikeprefix(ajob + "-"))) return 0;
  return numberofrecords();
}

}  // namespace brevanth
