/*
 * Carries back orders between the inv_back table and the record d, and runs the lookups on them. A
 * read goes from readrecord through mapfields into d; a write goes from setupdatemode through
 * loadfields to the server, and stops there if the mode is refused. The key column is split and
 * joined in code, while the other columns pass through one shared column table. getself expects
 * the order set by openprimary, getself2 the one set by opensecondary.
 */
#include "recordtables/tables/backorder.h"

#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

// Position of Invencode counted from 0, the key column being 0. It serves both the width test and
// the ordering in opensecondary, so it has to follow the column order of the create statement.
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

namespace {

// Column 0 is absent because the key is made of two fields; mapfields and loadfields treat it
// separately.
constexpr tjarcolumn<invbackdefn> kInvbackColumnTable[] = {
    {1, &invbackdefn::backstatus},
    {2, &invbackdefn::customer},
    {3, &invbackdefn::entrydate},
    {4, &invbackdefn::productcode},
    {5, &invbackdefn::productdescrip},
    {6, &invbackdefn::productsubdescrip},
    {7, &invbackdefn::invencode},
    {8, &invbackdefn::origqty},
    {9, &invbackdefn::backorder},
    {10, &invbackdefn::listprice},
    {11, &invbackdefn::discount},
    {12, &invbackdefn::category},
    {13, &invbackdefn::linerefer},
    {14, &invbackdefn::ponum},
    {15, &invbackdefn::created},
};

}  // namespace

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
  // The second index covers the column opensecondary orders by.
  sql += "PRIMARY KEY (`JobnumLineno`),INDEX `Index 2` (`Invencode`))";
  return createzytable(*this, db, "inv_back", sql);
}

bool tzyinvback::openprimary(const std::string& databasename) {
  open(databasename, "inv_back", 0);
  // A column already 40 wide skips the change, so the table is altered on the first open that
  // finds it narrow. The answer tells whether the table is open, not whether the widening worked.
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
  jarreadcolumns(*this, d, kInvbackColumnTable);
}

void tzyinvback::loadfields() {
  // The key goes in as an extra value for column 0, built from the job and line in d.
  jarwritecolumns(*this, d, kInvbackColumnTable, {{0, makekey()}});
}

bool tzyinvback::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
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
  // MySQL ignores case in column names, so this spelling reaches JobnumLineno.
  if (!runsql("select * from `inv_back` where `JobNumLineno` like " + zysqllikeprefix(pJobnum))) return 0;
  return numberofrecords();
}

}  // namespace brevanth
