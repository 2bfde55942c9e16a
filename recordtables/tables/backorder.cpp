#include "recordtables/tables/backorder.h"

#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

constexpr int32_t kInvencodeColumn = 7;
constexpr int32_t kInvencodeWidth = 40;

}  // namespace

void invbackdefn::decodeJobnumLineno(const std::string& s) {
  const size_t hash = s.find('#');
  if (hash == std::string::npos) {
    origjobnum = s;
    lineno.clear();
  } else {
    origjobnum = s.substr(0, hash);
    lineno = s.substr(hash + 1);
  }
}

bool tzyinvback::createinvbacktable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `inv_back` (";
  addvarcharcolumn(sql, "JobnumLineno", 15);
  addintcolumn(sql, "Status", 5);
  addvarcharcolumn(sql, "Customer", 10);
  addcharcolumn(sql, "Entrydate", 6);
  addvarcharcolumn(sql, "Productcode", 30);
  addvarcharcolumn(sql, "Descrip", 60);
  addvarcharcolumn(sql, "Subdescrip", 40);
  addvarcharcolumn(sql, "Invencode", 40);
  addintcolumn(sql, "Origqty", 5);
  addintcolumn(sql, "Backorder", 5);
  addfloatcolumn(sql, "Listprice");
  addintcolumn(sql, "Discount", 5);
  addvarcharcolumn(sql, "Category", 3);
  addvarcharcolumn(sql, "Linereference", 20);
  addvarcharcolumn(sql, "PONum", 12);
  addvarcharcolumn(sql, "Created", 10);
  sql += "PRIMARY KEY (`JobnumLineno`),INDEX `Index 2` (`Invencode`))";
  return createzytable(*this, db, "inv_back", sql);
}

bool tzyinvback::openprimary(const std::string& databasename) {
  open(databasename, "inv_back", 0);
  if (!TableOpen || zycolumnwidth(*this, kInvencodeColumn) >= kInvencodeWidth) return TableOpen;
  altertable();
  close();
  open(databasename, "inv_back", 0);
  return TableOpen;
}

bool tzyinvback::opensecondary(const std::string& databasename) {
  open(databasename, "inv_back", kInvencodeColumn);
  return TableOpen;
}

bool tzyinvback::altertable() {
  // The column keeps the new table's NULL: rows without an inventory code
  // must not stop the widening.
  return Amendfields({"Invencode=VARCHAR(40) NULL DEFAULT NULL"});
}

bool tzyinvback::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzyinvback::getself2() {
  setkeys(makekey2());
  return findkey();
}

bool tzyinvback::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyinvback::mapfields() {
  d.decodeJobnumLineno(getfield(0));
  d.backstatus = getfieldasint(1);
  d.customer = getfield(2);
  d.entrydate = getfield(3);
  d.productcode = getfield(4);
  d.productdescrip = getfield(5);
  d.productsubdescrip = getfield(6);
  d.invencode = getfield(7);
  d.origqty = getfieldasint(8);
  d.backorder = getfieldasint(9);
  d.listprice = getfieldasreal(10);
  d.discount = getfieldasint(11);
  d.category = getfield(12);
  d.linerefer = getfield(13);
  d.ponum = getfield(14);
  d.created = getfield(15);
}

void tzyinvback::loadfields() {
  putfield(0, makekey());
  putfieldasint(1, d.backstatus);
  putfield(2, d.customer);
  putfield(3, d.entrydate);
  putfield(4, d.productcode);
  putfield(5, d.productdescrip);
  putfield(6, d.productsubdescrip);
  putfield(7, d.invencode);
  putfieldasint(8, d.origqty);
  putfieldasint(9, d.backorder);
  putfieldasreal(10, d.listprice);
  putfieldasint(11, d.discount);
  putfield(12, d.category);
  putfield(13, d.linerefer);
  putfield(14, d.ponum);
  putfield(15, d.created);
}

bool tzyinvback::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  writerecord();
  return true;
}

bool tzyinvback::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

int32_t tzyinvback::loadactive() {
  if (!runsql("select * from `inv_back` where `Status` = 0")) return 0;
  return numberofrecords();
}

int32_t tzyinvback::readjobnum(const std::string& pJobnum) {
  if (!runsql("select * from `inv_back` where `JobNumLineno` like " + zysqllikeprefix(pJobnum))) return 0;
  return numberofrecords();
}

}  // namespace brevanth
