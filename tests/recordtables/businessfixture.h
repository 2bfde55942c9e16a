// Test fixture of the business database: a fresh database on the test server
// with the tables the system expects to exist (prices and settings, in their
// older shapes so the upgrades show), and a laboratory configuration file
// naming it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/cipher.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

// The prices table in its older shape.
inline constexpr const char* kPricesTableDdl =
    "CREATE TABLE prices (priceindex CHAR(40) NOT NULL PRIMARY KEY, customerid VARCHAR(12), "
    "productid CHAR(20), productsize VARCHAR(6), dateid VARCHAR(4), daterange VARCHAR(20), "
    "pricegrid VARCHAR(255), prices VARCHAR(255), discounts VARCHAR(60), minpower INT, maxpower INT, "
    "maxcyl INT, minadd INT, maxadd INT, prism INT, extrasprefix VARCHAR(10), PriceDescrip VARCHAR(60))";

inline void createpricestable(TestDatabase& db) { db.exec(kPricesTableDdl); }

inline void createsettingstable(TestDatabase& db) {
  db.exec("CREATE TABLE settings (IDField VARCHAR(50) NOT NULL PRIMARY KEY, Setting VARCHAR(50) NULL)");
}

// The customer table with the laboratory's own 34 columns (the system
// addresses them by position) and its match-name index.
inline constexpr const char* kCustomerTableDdl =
    "CREATE TABLE customer (Account CHAR(10) NOT NULL PRIMARY KEY, StatusCode CHAR(1), Name VARCHAR(40), "
    "Address1 VARCHAR(40), Address2 VARCHAR(40), Town VARCHAR(30), County VARCHAR(30), Postcode VARCHAR(10), "
    "Telephone VARCHAR(20), Fax VARCHAR(20), Email VARCHAR(60), MatchName VARCHAR(20), Statement CHAR(10), "
    "Invoice CHAR(10), Delivery CHAR(10), Chain VARCHAR(6), ChainRef VARCHAR(10), BuyingGroup VARCHAR(6), "
    "PriceList1 VARCHAR(30), PriceList2 VARCHAR(30), PriceList3 VARCHAR(30), PriceList4 VARCHAR(30), "
    "ExtraPricelists VARCHAR(30), DiscountID VARCHAR(6), CountryCode CHAR(2), CurrencyCode CHAR(3), "
    "LanguageCode CHAR(2), PostageID CHAR(4), VatID CHAR(1), Contact VARCHAR(40), Comments VARCHAR(80), "
    "Salespersoncode VARCHAR(6), RegionCode VARCHAR(6), BankAccount VARCHAR(20), INDEX MatchIdx (MatchName))";
inline void createcustomertable(TestDatabase& db) { db.exec(kCustomerTableDdl); }

// The columns of `table` in table order.
inline std::vector<std::string> tablecolumns(TestDatabase& db, const std::string& table) {
  std::vector<std::string> out;
  for (const auto& r : db.query("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + db.name() +
                                "' AND TABLE_NAME='" + table + "' ORDER BY ORDINAL_POSITION"))
    out.push_back(r[0].value_or(""));
  return out;
}

// The SQL type of a column, e.g. "varchar(8)"; "<none>" when it is missing.
inline std::string columntype(TestDatabase& db, const std::string& table, const std::string& column) {
  auto rows = db.query("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + db.name() +
                       "' AND TABLE_NAME='" + table + "' AND COLUMN_NAME='" + column + "'");
  return rows.empty() ? std::string("<none>") : rows[0][0].value_or("");
}

// The [DATABASE] section for `db`, with the password stored as the system
// stores it (cipher hex text).
inline std::string labconfigtext(const TestDatabase& db) {
  const ServerAddress& a = db.address();
  return "[DATABASE]\r\n"
         "USERNAME=" +
         a.user + "\r\n" + "USERPASSWORD=" + (a.password.empty() ? std::string() : encrypttohex(a.password)) + "\r\n" +
         "DATABASENAME=" + db.name() + "\r\n" + "HOSTNAME=" + (a.host.empty() ? std::string("127.0.0.1") : a.host) +
         "\r\n" + "MYSQLPORT=" + std::to_string(a.port) + "\r\n";
}

}  // namespace brevanth::test

#include "recordtables/businessdb.h"
#include "recordtables/jardatabase.h"

namespace brevanth::test {

// The business database object opened on `db` through a configuration file
// in `dir`, as the application opens it; null when it did not open.
class BusinessConnection {
 public:
  BusinessConnection(TestDatabase& db, TempDir& dir) {
    auto path = dir.write("Labconfig.data", labconfigtext(db));
    opened_ = openzyconnection(obj_, path.string(), nullptr);
  }
  BusinessConnection(const BusinessConnection&) = delete;
  BusinessConnection& operator=(const BusinessConnection&) = delete;
  bool opened() const { return opened_; }
  tMysqlJardatabase* get() const { return obj_.get(); }
  const std::string& name() const { return obj_->databasename; }

 private:
  std::unique_ptr<tMysqlJardatabase> obj_;
  bool opened_ = false;
};

}  // namespace brevanth::test
