#include "recordtables/tables/posupplier.h"

#include <iterator>
#include <vector>

#include "foundation/cipher.h"
#include "foundation/conversions.h"

namespace brevanth {

namespace {

constexpr const char* kTable = "po_supplier";
constexpr int32_t kPasswordColumn = 23;

// The 26 columns in table order; from CurrentPONum on they are added to an
// older table.
struct column {
  const char* name;
  const char* definition;
};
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
constexpr int32_t kFirstAddedColumn = 12;

}  // namespace

bool tzyposupplier::createposuppliertable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `po_supplier` (";
  for (const auto& c : kColumns) sql += std::string("`") + c.name + "` " + c.definition + ",";
  sql += "PRIMARY KEY (`Code`))";
  return createzytable(*this, db, kTable, sql);
}

bool tzyposupplier::openprimary(const std::string& database) {
  open(database, kTable, 0);
  if (TableOpen && numberoffields() < kSupplierColumns) {
    Altertable();
    close();
    open(database, kTable, 0);
  }
  return TableOpen;
}

bool tzyposupplier::Altertable() {
  std::vector<std::string> lines;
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
  d.posupp_code = getfield(0);
  d.posupp_name = getfield(1);
  d.posupp_address1 = getfield(2);
  d.posupp_address2 = getfield(3);
  d.posupp_town = getfield(4);
  d.posupp_state = getfield(5);
  d.posupp_postcode = getfield(6);
  d.posupp_country = getfield(7);
  d.posupp_phone = getfield(8);
  d.posupp_email = getfield(9);
  d.posupp_fax = getfield(10);
  d.posupp_Quenlor = getfield(11);
  d.poSupp_CurrentPONum = getfieldasint(12);
  d.poSupp_account = getfield(13);
  d.poSupp_Cycle = getfield(14);
  d.poSupp_ProdCat = getfield(15);
  d.poSupp_OrderFormat = getfield(16);
  d.poSupp_Currency = getfield(17);
  d.poSupp_VATCode = getfield(18);
  d.poSupp_ExternalAccount = getfield(19);
  d.posupp_OrderMethod = getfield(20);
  d.posupp_Webservice = getfield(21);
  d.posupp_Username = getfield(22);
  const std::string cipher = getfield(kPasswordColumn);
  d.posupp_Password = cipher.empty() ? std::string() : decryptfromhex(cipher);
  d.posupp_POFolder = getfield(24);
  d.posupp_LeadDays = getfield(25);
}

void tzyposupplier::loadfields() {
  putfield(0, d.posupp_code);
  putfield(1, d.posupp_name);
  putfield(2, d.posupp_address1);
  putfield(3, d.posupp_address2);
  putfield(4, d.posupp_town);
  putfield(5, d.posupp_state);
  putfield(6, d.posupp_postcode);
  putfield(7, d.posupp_country);
  putfield(8, d.posupp_phone);
  putfield(9, d.posupp_email);
  putfield(10, d.posupp_fax);
  putfield(11, d.posupp_Quenlor);
  putfieldasint(12, d.poSupp_CurrentPONum);
  putfield(13, d.poSupp_account);
  putfield(14, d.poSupp_Cycle);
  putfield(15, d.poSupp_ProdCat);
  putfield(16, d.poSupp_OrderFormat);
  putfield(17, d.poSupp_Currency);
  putfield(18, d.poSupp_VATCode);
  putfield(19, d.poSupp_ExternalAccount);
  putfield(20, d.posupp_OrderMethod);
  putfield(21, d.posupp_Webservice);
  putfield(22, d.posupp_Username);
  zyputcipher(*this, kPasswordColumn, d.posupp_Password, "po_supplier " + d.posupp_code + " Password");
  putfield(24, d.posupp_POFolder);
  putfield(25, d.posupp_LeadDays);
}

bool tzyposupplier::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  writerecord();
  return true;
}

bool tzyposupplier::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzyposupplier::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzyposupplier::supplierexists(const std::string& supplierno) {
  // An empty table must not answer for an empty code.
  if (!searchkey(0, supplierno) || numberofrecords() == 0) return false;
  readdata();
  return d.posupp_code == supplierno;
}

}  // namespace brevanth
