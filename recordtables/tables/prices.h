// The prices and products tables of the business database.
//
// prices: one row per customer (or price list), product, size and date slot,
// keyed by a 40-character text (customer 12, product as wide as the table's
// product column, size 6, date slot 2; upper-cased and blank-filled) so that
// a prefix selects every row of a customer, or of a customer and product.
// The table is made outside this system and must exist. Stored discounts
// "-1" read as "NETT" and "NETT" is stored as "-1"; a leading currency sign
// of the prices is dropped when read. Every change can go to a change log, and changed products to an
// outside price-change list file.
//
// products: the product master, created when missing.
//
// Values placed into SQL by the finders and the deleter are escaped for
// their string literal (and for LIKE inside a pattern), so a code can never
// change the statement.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class pricedetaildefn;

class pricesdefn {
 public:
  std::string keyval;
  std::string customerid;
  std::string productid;
  std::string productsize;
  std::string dateid = "0";
  std::string daterange;
  std::string pricegrid;
  std::string prices;
  std::string discounts;
  int32_t minpower = 0;
  int32_t maxpower = 0;
  int32_t maxcyl = 0;
  int32_t minadd = 0;
  int32_t maxadd = 0;
  int32_t prism = 0;
  std::string extrasprefix;
  std::string pricedescrip;

  void clear();
  std::string makekey(int32_t productfieldlen) const;
  std::string makepricespartkey(const std::string& customer, const std::string& product, int32_t productfieldlen) const;
  // The sixteen fields after the key joined by the system list separator,
  // the six numbers as decimal texts.
  std::string dataencode() const;
  void datadecode(const std::string& text);
};

class tzyprices : public tmysqljartable {
 public:
  pricesdefn d;
  std::string log_user;
  std::string log_source;
  int32_t productfieldlen = 20;
  std::string externalname;
  int32_t externalflushcount = 0;
  std::unique_ptr<std::vector<std::string>> externallist;
  bool writeexternal = false;
  bool megaload = false;
  bool usepowerrangedefaults = false;
  int32_t defaultmaxcyl = 0;
  int32_t defaultmaxprism = 0;

  tzyprices();            // create
  ~tzyprices() override;  // done: writes any collected price-change lines

  bool openprimary(const std::string& database);
  bool opensecondary(const std::string& database);
  void findproductfieldlen();

  bool readdata();
  bool simplereaddata();
  void mapfields();
  void applydefaults();
  void loadfields();
  std::string makekey();
  std::string makepartkey();
  std::string makepartkey(const std::string& acustomerid, const std::string& aproductid);
  [[nodiscard]] bool getself();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  [[nodiscard]] bool deleterecord();
  void logchanges(const std::string& funcstr);
  void setloggingdata(const std::string& auser, const std::string& afunc);
  bool indate() { return true; }
  void cleardata();

  [[nodiscard]] bool findpricesforcustomerproduct(const std::string& acustid, const std::string& aprodid);
  [[nodiscard]] bool findpricesforproduct(const std::string& aprodid);
  [[nodiscard]] bool findpricesforpricelists(const std::vector<std::string>& alist);
  [[nodiscard]] bool findpricesforcustomerproductlist(const std::string& acustid,
                                                      const std::vector<std::string>& aprodlist);
  [[nodiscard]] bool finddiscounts(const std::string& discid);
  // False, deleting nothing, for an empty product list; false too when the
  // server did not take the delete (the layer's error record says why).
  [[nodiscard]] bool deletepricesforcustomerproductlist(const std::string& acustid,
                                                        const std::vector<std::string>& aprodlist);

  // The discount of the customer and product; empty when they have none or
  // when it could not be read (the layer's error record then says why).
  std::string getdiscount(const std::string& acustid, const std::string& aprodid, bool preloaded);
  // False when the discount's row could not be looked for or was not stored.
  [[nodiscard]] bool setdiscount(const std::string& acustid, const std::string& aprodid, const std::string& adiscount);

  void getpricedetail(const pricedetaildefn& pd);
  void setpricedetail(pricedetaildefn& pd) const;

  void importsql1(const std::string& aname);
  bool altertable();

  void set_external(const std::string& alogname, int32_t alogflushcount);
  void writetoexternal();
  void flushexternal();
  void closeexternal();
};

class productsdefn {
 public:
  std::string productcode;
  std::string description;
  std::string material;
  std::string colour;
  std::string style;
  std::string design;
  std::string lensform;
  std::string org_min;
  std::string refindex;
  std::string supplier;
};

class tzyproducts : public tmysqljartable {
 public:
  productsdefn d;

  bool createproductstable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata();
  std::string makekey();
  [[nodiscard]] bool getself();
  // Every row, without the row limit; false when they could not be read.
  [[nodiscard]] bool loadall();
  std::string Findproductname(const std::string& aproduct);
};

}  // namespace brevanth
