/*
 * Keeps vouchers and the products of their groups in two tables, each read into and written from a
 * record d by column position. Writes pick insert or update mode, fill the row from d and then
 * send it. Searches take their key from d, so the key field must be set before getself. The
 * voucher look-up tries the loaded rows first and queries the server only when they lack the code.
 */
#include "recordtables/tables/voucher.h"

#include "foundation/conversions.h"
#include "platform/codepage.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

// Positions 0 to 20, with Extras last: a table with 20 columns counts as old and is upgraded at
// open.
constexpr int32_t kVoucherColumns = 21;
constexpr size_t kVoucherPrefix = 4;

}  // namespace

// The position found counts from 1, so a match on the first letter still passes the test: with
// Extras "AB", 'b' is at 2 and permitted, while 'c' is refused.
bool vouchdefn::extrapermitted(char32_t ch) const {
  return Extras.empty() || posignorecase(zychartext(ch), Extras) > 0;
}

// ---- tzyvoucher ----

namespace {

// Positions 17 and 18 are left out on purpose: the two credits need converting, which mapfields
// and loadfields do themselves.
constexpr tjarcolumn<vouchdefn> kVoucherColumnTable[] = {
    {0, &vouchdefn::code},
    {1, &vouchdefn::Actiontype},
    {2, &vouchdefn::Lenssupplier},
    {3, &vouchdefn::Products1},
    {4, &vouchdefn::Products2},
    {5, &vouchdefn::Offerpc},
    {6, &vouchdefn::Offervalue},
    {7, &vouchdefn::Pricelist},
    {8, &vouchdefn::Startdate},
    {9, &vouchdefn::Enddate},
    {10, &vouchdefn::Account},
    {11, &vouchdefn::Order1},
    {12, &vouchdefn::Order2},
    {13, &vouchdefn::Value1},
    {14, &vouchdefn::Value2},
    {15, &vouchdefn::Vouchervalue},
    {16, &vouchdefn::Earlierorder},
    {19, &vouchdefn::Salescode},
    {20, &vouchdefn::Extras},
};

}  // namespace

// The order of these calls fixes the positions used by kVoucherColumnTable and by the credits at
// 17 and 18, so a new column belongs at the end, with kVoucherColumns raised to match.
bool tzyvoucher::createvouchertable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `vouchers` (";
  addcharnotnullcolumn(sql, "Voucher", 16);
  addcharcolumn(sql, "Actiontype", 1);
  addvarcharcolumn(sql, "Supplier", 8);
  addvarcharcolumn(sql, "Products1", 6);
  addvarcharcolumn(sql, "Products2", 6);
  addintcolumn(sql, "Offerpc", 5);
  addfloatcolumn(sql, "Offervalue");
  addvarcharcolumn(sql, "Pricelist", 5);
  addcharcolumn(sql, "Start", 6);
  addcharcolumn(sql, "End", 6);
  addvarcharcolumn(sql, "Account", 10);
  addintcolumn(sql, "Order1", 10);
  addintcolumn(sql, "Order2", 10);
  addfloatcolumn(sql, "Value1");
  addfloatcolumn(sql, "Value2");
  addfloatcolumn(sql, "Vouchervalue");
  addcharcolumn(sql, "EarlierOrder", 1);
  addfloatcolumn(sql, "Credit1");
  addfloatcolumn(sql, "Credit2");
  addvarcharcolumn(sql, "SalesCode", 6);
  addvarcharcolumn(sql, "Extras", 6);
  sql += " PRIMARY KEY (`Voucher`))";
  return createzytable(*this, db, "vouchers", sql);
}

bool tzyvoucher::openprimary(const std::string& database) {
  open(database, "vouchers", 0);
  if (TableOpen && numberoffields() < kVoucherColumns) {
    altertable();
    // The table is opened afresh so that the loaded layout includes the added column before
    // position 20 is read or written.
    close();
    open(database, "vouchers", 0);
  }
  return TableOpen;
}

bool tzyvoucher::altertable() { return Addnewfield({"Extras=VARCHAR(6) Null"}, false); }

bool tzyvoucher::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyvoucher::mapfields() {
  jarreadcolumns(*this, d, kVoucherColumnTable);
  // The credits are whole numbers kept in float columns.
  d.Credit1 = strtointrounded(getfield(17));
  d.Credit2 = strtointrounded(getfield(18));
}

void tzyvoucher::loadfields() {
  jarwritecolumns(*this, d, kVoucherColumnTable, {{17, inttostrsafe(d.Credit1)}, {18, inttostrsafe(d.Credit2)}});
}

bool tzyvoucher::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

// Writes into the current row, so the voucher must have been found before d is changed and stored.
bool tzyvoucher::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzyvoucher::getself() {
  setkeys(makekey());
  return findkey();
}

// Asking for "SAVE10" when it is not loaded fetches every code starting with "SAVE", so a later
// "SAVE20" is found without another query. The fetched rows replace those loaded before. On false,
// d holds the requested code but its other fields were not read for it, so they must not be used.
bool tzyvoucher::getvoucherdata(const std::string& avoucher) {
  d.code = avoucher;
  if (getself()) return readdata();
  if (!zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `Voucher` like " +
                           zysqllikeprefix(Utf8Left(avoucher, kVoucherPrefix))))
    return false;
  d.code = avoucher;
  if (getself()) return readdata();
  return false;
}

// ---- tzyvouchproducts ----

namespace {

constexpr tjarcolumn<vouchproductsdefn> kVoucherProductsColumnTable[] = {
    {0, &vouchproductsdefn::Applicablecode},
    {1, &vouchproductsdefn::Productcode},
    {2, &vouchproductsdefn::Altcode},
};

}  // namespace

bool tzyvouchproducts::createvouchproductstable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `voucher_products` (";
  addcharcolumn(sql, "Applicable", 20);
  addvarcharcolumn(sql, "Product", 30);
  addvarcharcolumn(sql, "Altcode", 30);
  // A plain key, not a primary one, lets many products share one group.
  sql += " KEY (`Applicable`))";
  return createzytable(*this, db, "voucher_products", sql);
}

bool tzyvouchproducts::opentable(const std::string& database) {
  open(database, "voucher_products", 0);
  return TableOpen;
}

bool tzyvouchproducts::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyvouchproducts::mapfields() {
  jarreadcolumns(*this, d, kVoucherProductsColumnTable);
}

void tzyvouchproducts::loadfields() {
  jarwritecolumns(*this, d, kVoucherProductsColumnTable);
}

bool tzyvouchproducts::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyvouchproducts::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

// Searches by group alone, so a hit does not single out one product within the group.
bool tzyvouchproducts::getself() {
  setkeys(makekey());
  return findkey();
}

}  // namespace brevanth
