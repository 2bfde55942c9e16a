#include "recordtables/tables/voucher.h"

#include "foundation/conversions.h"
#include "platform/codepage.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

constexpr int32_t kVoucherColumns = 21;
constexpr size_t kVoucherPrefix = 4;

}  // namespace

bool vouchdefn::extrapermitted(char32_t ch) const {
  return Extras.empty() || posignorecase(zychartext(ch), Extras) > 0;
}

// ---- tzyvoucher ----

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
  d.code = getfield(0);
  d.Actiontype = getfield(1);
  d.Lenssupplier = getfield(2);
  d.Products1 = getfield(3);
  d.Products2 = getfield(4);
  d.Offerpc = getfieldasint(5);
  d.Offervalue = getfieldasreal(6);
  d.Pricelist = getfield(7);
  d.Startdate = getfield(8);
  d.Enddate = getfield(9);
  d.Account = getfield(10);
  d.Order1 = getfieldasint(11);
  d.Order2 = getfieldasint(12);
  d.Value1 = getfieldasreal(13);
  d.Value2 = getfieldasreal(14);
  d.Vouchervalue = getfieldasreal(15);
  d.Earlierorder = getfieldaschar(16);
  // The credits are whole numbers kept in float columns.
  d.Credit1 = strtointrounded(getfield(17));
  d.Credit2 = strtointrounded(getfield(18));
  d.Salescode = getfield(19);
  d.Extras = getfield(20);
}

void tzyvoucher::loadfields() {
  putfield(0, d.code);
  putfield(1, d.Actiontype);
  putfield(2, d.Lenssupplier);
  putfield(3, d.Products1);
  putfield(4, d.Products2);
  putfieldasint(5, d.Offerpc);
  putfieldasreal(6, d.Offervalue);
  putfield(7, d.Pricelist);
  putfield(8, d.Startdate);
  putfield(9, d.Enddate);
  putfield(10, d.Account);
  putfieldasint(11, d.Order1);
  putfieldasint(12, d.Order2);
  putfieldasreal(13, d.Value1);
  putfieldasreal(14, d.Value2);
  putfieldasreal(15, d.Vouchervalue);
  putfield(16, zychartext(d.Earlierorder));
  putfieldasint(17, d.Credit1);
  putfieldasint(18, d.Credit2);
  putfield(19, d.Salescode);
  putfield(20, d.Extras);
}

bool tzyvoucher::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  writerecord();
  return true;
}

bool tzyvoucher::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzyvoucher::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzyvoucher::getvoucherdata(const std::string& avoucher) {
  d.code = avoucher;
  if (getself()) return readdata();
  runsql("select * from " + quoteidentifier(tablename) + " where `Voucher` like " +
         zysqllikeprefix(Utf8Left(avoucher, kVoucherPrefix)));
  d.code = avoucher;
  if (getself()) return readdata();
  return false;
}

// ---- tzyvouchproducts ----

bool tzyvouchproducts::createvouchproductstable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `voucher_products` (";
  addcharcolumn(sql, "Applicable", 20);
  addvarcharcolumn(sql, "Product", 30);
  addvarcharcolumn(sql, "Altcode", 30);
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
  d.Applicablecode = getfield(0);
  d.Productcode = getfield(1);
  d.Altcode = getfield(2);
}

void tzyvouchproducts::loadfields() {
  putfield(0, d.Applicablecode);
  putfield(1, d.Productcode);
  putfield(2, d.Altcode);
}

bool tzyvouchproducts::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  writerecord();
  return true;
}

bool tzyvouchproducts::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzyvouchproducts::getself() {
  setkeys(makekey());
  return findkey();
}

}  // namespace brevanth
