// The promotion tables: promotions (adv_name), the products in each
// (adv_basket), each customer's allowance per product (adv_customer) and the
// trail of comments, allowances and job usage (adv_trail).
//
// Keys are upper-cased: promotion name; name "-" type and product code;
// name "-" customer "-" product code. A trail line's key is its kind letter,
// its number and "-" line number, not upper-cased ("J123456-3"); the number
// keeps 64 bits in the key while the Jobnum column holds its low 32 bits.
// Older tables get their added columns on the first open; an allowance table
// that lacked the paid columns then has every paid-for row's paid amount set
// to what is left of its allowance (never below 0) and every other row's to 0.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class advnamedefn {
 public:
  std::string name;
  std::string descrip;
  std::string pricelist;
  std::string startdate;  // yymmdd
  std::string enddate;    // yymmdd
  bool active = false;
  bool payasyougo = false;
  int32_t duration = 0;
  int32_t interval = 0;
  int32_t quantity = 0;
  std::string treatpricelist;

  void clear() { *this = advnamedefn(); }
};

class advbasketdefn {
 public:
  std::string namekey;
  std::string name;
  std::string productcode;
  char32_t producttype = 0;

  void clear() { *this = advbasketdefn(); }
};

class advcustomerdefn {
 public:
  std::string keystr;
  std::string name;
  std::string customer;
  std::string productcode;
  std::string startdate;
  std::string enddate;
  int32_t allowed = 0;
  int32_t used = 0;
  std::string sourceid;
  bool paidfor = false;
  int32_t advpaid = 0;

  void clear() { *this = advcustomerdefn(); }
};

class advtraildefn {
 public:
  std::string trailkey;
  char32_t trailid = 0;  // "C" comment, "M" allowance, "J" job usage
  int64_t jobnum = 0;
  int32_t linenum = 0;
  std::string name;
  std::string customer;
  std::string entered;  // yymmdd
  std::string sent;     // yymmdd
  std::string productcode;
  int32_t qty = 0;
  double price = 0;
  double cost = 0;
  std::string comment;
  int32_t used = 0;
  int32_t statuscode = 0;

  void clear() { *this = advtraildefn(); }
};

class tzyadvname : public tmysqljartable {
 public:
  advnamedefn d;

  bool createadvnametable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool altertable();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey();
  [[nodiscard]] bool getself();
  // The promotion's description; the code itself when there is no such row.
  std::string getname(const std::string& acode);
};

class tzyadvbasket : public tmysqljartable {
 public:
  advbasketdefn d;

  bool createadvbaskettable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey();
  [[nodiscard]] bool getself();
};

class tzyadvcustomer : public tmysqljartable {
 public:
  advcustomerdefn d;

  bool createadvcustomertable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool altertable();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey();
  [[nodiscard]] bool getself();
  [[nodiscard]] bool loadall();
  // The allowances of one promotion; their number (0 also when they could
  // not be read, the error record saying why).
  int32_t loadforpromo(const std::string& apromo);
  // Counts `qty` used on the customer's allowance (and off its paid amount
  // while any is left). False for a quantity of 0, and when the allowance
  // could not be looked for or its row not stored; true otherwise, found or
  // not.
  [[nodiscard]] bool updatecustomerdata(const std::string& pcustomer, const std::string& promocode,
                                        const std::string& pproduct, int32_t qty);

 private:
  void resetpaid();
};

class tzyadvtrail : public tmysqljartable {
 public:
  advtraildefn d;

  bool createadvtrailtable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool opensecondary(const std::string& database);
  bool altertable();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey();
  [[nodiscard]] bool getself();
  [[nodiscard]] bool getjobnum();
  // The usage lines of a job; their number (0 also when they could not be
  // read).
  int32_t readforjob(int64_t jobnum);
  // Adds `aqty` to the used quantity of allowance line `promonum`; true
  // also when it has no line. False when the line could not be read, is
  // another's, or was not stored (the table's log says which).
  [[nodiscard]] bool updateused(int64_t promonum, int32_t aqty);

 private:
  [[nodiscard]] bool loadkind(const std::string& kind, int64_t number);
};

}  // namespace brevanth
