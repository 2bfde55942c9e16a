// The purchase-order supplier table: one row per supplier, keyed by its
// code, with its address, its current open order number (0 or less: none),
// account and ordering details, and the address, user and password of its
// ordering web service. The password is plain in the record and cipher hex
// text in the table (a cipher text wider than the column is never cut: the
// stored one stays). Created when missing; the open adds the later columns
// when missing. The customer table looks salespeople up in it.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class posupplierdefn {
 public:
  std::string posupp_code;
  std::string posupp_name;
  std::string posupp_address1;
  std::string posupp_address2;
  std::string posupp_town;
  std::string posupp_state;
  std::string posupp_postcode;
  std::string posupp_country;
  std::string posupp_phone;
  std::string posupp_email;
  std::string posupp_fax;
  std::string posupp_Quenlor;
  int32_t poSupp_CurrentPONum = 0;
  std::string poSupp_account;
  std::string poSupp_Cycle;
  std::string poSupp_ProdCat;
  std::string poSupp_OrderFormat;
  std::string poSupp_Currency;
  std::string poSupp_VATCode;
  std::string poSupp_ExternalAccount;
  std::string posupp_OrderMethod;
  std::string posupp_Webservice;
  std::string posupp_Username;
  std::string posupp_Password;  // plain
  std::string posupp_POFolder;
  std::string posupp_LeadDays;

  void clear() { *this = posupplierdefn(); }
};

class tzyposupplier : public tmysqljartable {
 public:
  posupplierdefn d;

  bool createposuppliertable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.posupp_code; }
  [[nodiscard]] bool getself();
  bool Altertable();
  // The supplier of exactly this code (letter case counts) is among the
  // loaded rows; d then holds it.
  [[nodiscard]] bool supplierexists(const std::string& supplierno);
};

}  // namespace brevanth
