/*
 * Keeps the suppliers' rows and moves them between the table and the record d. One list of column
 * names and definitions drives both the creation of the table and the widening of an older one,
 * while a second table ties the members of d to column positions, so the two must agree. The
 * password stands outside that second table, because it is deciphered on reading and enciphered on
 * saving. A save first sets the insert or edit mode, then loads d into the row, then writes it.
 */
#include "recordtables/tables/posupplier.h"

#include <iterator>
#include <vector>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "recordtables/jarcolumns.h"

namespace brevanth {

namespace {

constexpr const char* kTable = "po_supplier";
// Position of Password in kColumns, counted from 0. The column table below skips 23, so the
// general read and write leave this column alone.
constexpr int32_t kPasswordColumn = 23;

// The 26 columns in table order; from CurrentPONum on they are added to an
// older table.
struct column {
  const char* name;
  const char* definition;
};
// An entry put in the middle would shift the positions used by the column table, kPasswordColumn
// and kFirstAddedColumn. A new one belongs at the end, where the count below follows by itself.
const column kColumns[] = {
    {"Code", "CHAR(12) NULL"},          {"Name", "VARCHAR(50) NULL"},        {"Address1", "VARCHAR(50) NULL"},
    {"Address2", "VARCHAR(50) NULL"},   {"Town", "VARCHAR(50) NULL"},        {"State", "VARCHAR(50) NULL"},
    {"Postcode", "VARCHAR(12) NULL"},   {"Country", "VARCHAR(30) NULL"},     {"Phone", "VARCHAR(20) NULL"},
    {"Email", "VARCHAR(100) NULL"},     {"Fax", "VARCHAR(20) NULL"},         {"Quenlor", "VARCHAR(40) NULL"},
    {"CurrentPONum", "INTEGER(10) NULL"}, {"Account", "VARCHAR(20) NULL"},   {"Cycle", "VARCHAR(6) NULL"},
    {"ProdCat", "VARCHAR(6) NULL"},     {"OrderFormat", "VARCHAR(2) NULL"},  {"Currency", "VARCHAR(3) NULL"},
    {"VATCode", "VARCHAR(1) NULL"},     {"ExternalAccount", "VARCHAR(16) NULL"}, {"OrderMethod", "VARCHAR(2) NULL"},
    {"Webservice", "VARCHAR(240) NULL"}, {"Username", "VARCHAR(30) NULL"},   {"Password", "VARCHAR(120) NULL"},
    {"POFolder", "VARCHAR(250) NULL"},  {"POLeadDays", "VARCHAR(4) NULL"},
};
constexpr int32_t kSupplierColumns = static_cast<int32_t>(std::size(kColumns));
// Index of CurrentPONum. Altertable offers the columns from here to the end, 26 - 12 = 14 of them.
constexpr int32_t kFirstAddedColumn = 12;

constexpr tjarcolumn<posupplierdefn> kPosupplierColumnTable[] = {
    {0, &posupplierdefn::posupp_code},
    {1, &posupplierdefn::posupp_name},
    {2, &posupplierdefn::posupp_address1},
    {3, &posupplierdefn::posupp_address2},
    {4, &posupplierdefn::posupp_town},
    {5, &posupplierdefn::posupp_state},
    {6, &posupplierdefn::posupp_postcode},
    {7, &posupplierdefn::posupp_country},
    {8, &posupplierdefn::posupp_phone},
    {9, &posupplierdefn::posupp_email},
    {10, &posupplierdefn::posupp_fax},
    {11, &posupplierdefn::posupp_Quenlor},
    {12, &posupplierdefn::poSupp_CurrentPONum},
    {13, &posupplierdefn::poSupp_account},
    {14, &posupplierdefn::poSupp_Cycle},
    {15, &posupplierdefn::poSupp_ProdCat},
    {16, &posupplierdefn::poSupp_OrderFormat},
    {17, &posupplierdefn::poSupp_Currency},
    {18, &posupplierdefn::poSupp_VATCode},
    {19, &posupplierdefn::poSupp_ExternalAccount},
    {20, &posupplierdefn::posupp_OrderMethod},
    {21, &posupplierdefn::posupp_Webservice},
    {22, &posupplierdefn::posupp_Username},
    {24, &posupplierdefn::posupp_POFolder},
    {25, &posupplierdefn::posupp_LeadDays},
};

}  // namespace

bool tzyposupplier::createposuppliertable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `po_supplier` (";
  // Every column leaves a comma behind it, the last one too, because the PRIMARY KEY clause
  // follows.
  for (const auto& c : kColumns) sql += std::string("`") + c.name + "` " + c.definition + ",";
  sql += "PRIMARY KEY (`Code`))";
  return createzytable(*this, db, kTable, sql);
}

bool tzyposupplier::openprimary(const std::string& database) {
  open(database, kTable, 0);
  if (TableOpen && numberoffields() < kSupplierColumns) {
    Altertable();
    // The field count and positions belong to the table as it was opened, so it is opened again to
    // take in the added columns.
    close();
    open(database, kTable, 0);
  }
  return TableOpen;
}

bool tzyposupplier::Altertable() {
  std::vector<std::string> lines;
  // Each line has the form name=definition, for example "Cycle=VARCHAR(6) NULL".
  for (int32_t i = kFirstAddedColumn; i < kSupplierColumns; ++i)
    lines.push_back(std::string(kColumns[i].name) + "=" + kColumns[i].definition);
  return Addnewfield(lines, false);
}

bool tzyposupplier::readdata() {
  const bool result = readrecord();
  mapfields();
  return result;
}

void tzyposupplier::mapfields() {
  jarreadcolumns(*this, d, kPosupplierColumnTable);
  const std::string cipher = getfield(kPasswordColumn);
  // An empty column stands for no password and is not handed to the decryption.
  d.posupp_Password = cipher.empty() ? std::string() : decryptfromhex(cipher);
}

void tzyposupplier::loadfields() {
  jarwritecolumns(*this, d, kPosupplierColumnTable);
  zyputcipher(*this, kPasswordColumn, d.posupp_Password, "po_supplier " + d.posupp_code + " Password");
}

bool tzyposupplier::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyposupplier::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzyposupplier::getself() {
  // The supplier code is the whole key, so d.posupp_code must be set before the call.
  setkeys(makekey());
  return findkey();
}

bool tzyposupplier::supplierexists(const std::string& supplierno) {
  // An empty table must not answer for an empty code.
  if (!searchkey(0, supplierno) || numberofrecords() == 0) return false;
  // The row reached is read and its code compared exactly, so another code or another letter case
  // gives false. By then d has been overwritten, even when the answer is false.
  readdata();
  return d.posupp_code == supplierno;
}

}  // namespace brevanth
