// Back orders, table inv_back: one row per job line whose product was not in
// stock when ordered, keyed "job#line", with the customer, product,
// quantities, price and the purchase order that will cover it. Status 0 is
// an active back order.
//
// The owner may keep a second object opened with opensecondary, ordered by
// inventory code, for getself2.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class invbackdefn {
 public:
  std::string origjobnum;
  std::string lineno;
  int32_t backstatus = 0;
  std::string customer;
  std::string entrydate;  // yymmdd
  std::string productcode;
  std::string productdescrip;
  std::string productsubdescrip;
  std::string invencode;
  int32_t origqty = 0;
  int32_t backorder = 0;
  double listprice = 0;
  int32_t discount = 0;
  std::string category;
  std::string linerefer;
  std::string ponum;
  std::string created;

  void clear() { *this = invbackdefn(); }
  std::string makeJobnumLineno() const { return origjobnum + "#" + lineno; }
  // Splits at the first "#"; without one the whole text is the job number.
  void decodeJobnumLineno(const std::string& s);
};

class tzyinvback : public tmysqljartable {
 public:
  invbackdefn d;

  bool createinvbacktable(tMysqlJardatabase& db);
  // Opens in key order, first widening an old narrow Invencode; true when open.
  bool openprimary(const std::string& databasename);
  bool opensecondary(const std::string& databasename);
  bool altertable();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.makeJobnumLineno(); }
  [[nodiscard]] bool getself();
  std::string makekey2() { return d.invencode; }
  [[nodiscard]] bool getself2();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();

  // The numbers of rows loaded (0 when the query failed).
  int32_t loadactive();
  int32_t readjobnum(const std::string& pJobnum);
};

}  // namespace brevanth
