// The voucher tables: vouchers (one row per code, with its conditions and
// offer) and voucher_products (the products of each product group a voucher
// names, with an alternative code).
//
// A voucher whose first product group is exactly "*ORDER" applies to the
// whole order; an Order1 of -1 makes it repeatable; an empty Extras permits
// every extra, else the extras it lists, in any letter case. Finding a
// voucher not among the loaded rows loads every voucher that shares its first
// four characters.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class vouchdefn {
 public:
  std::string code;
  std::string Actiontype;
  std::string Lenssupplier;
  std::string Products1;
  std::string Products2;
  int32_t Offerpc = 0;
  double Offervalue = 0;
  std::string Pricelist;
  std::string Startdate;  // yymmdd
  std::string Enddate;    // yymmdd
  std::string Account;
  int32_t Order1 = 0;
  int32_t Order2 = 0;
  double Value1 = 0;
  double Value2 = 0;
  double Vouchervalue = 0;
  char32_t Earlierorder = 0;
  int32_t Credit1 = 0;
  int32_t Credit2 = 0;
  std::string Salescode;
  std::string Extras;

  void clear() { *this = vouchdefn(); }
  bool allordervoucher() const { return Products1 == "*ORDER"; }
  bool repeatablevoucher() const { return Order1 == -1; }
  bool extrapermitted(char32_t ch) const;
};

class vouchproductsdefn {
 public:
  std::string Applicablecode;
  std::string Productcode;
  std::string Altcode;

  void clear() { *this = vouchproductsdefn(); }
};

class tzyvoucher : public tmysqljartable {
 public:
  vouchdefn d;

  bool createvouchertable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool altertable();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.code; }
  [[nodiscard]] bool getself();
  [[nodiscard]] bool getvoucherdata(const std::string& avoucher);
};

class tzyvouchproducts : public tmysqljartable {
 public:
  vouchproductsdefn d;

  bool createvouchproductstable(tMysqlJardatabase& db);
  bool opentable(const std::string& database);
  bool altertable() { return true; }
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.Applicablecode; }
  [[nodiscard]] bool getself();
};

}  // namespace brevanth
