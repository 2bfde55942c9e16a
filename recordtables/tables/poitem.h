// The purchase-order line table: one row per order line, keyed by the order
// number zero-filled to 12 and the line number zero-filled to 4, with the
// supplier's product code, the product, quantities ordered and delivered,
// delivery details, status letter, references, dates, cost and bin. A line
// remembers the first expected date it was given. Created with its first
// fifteen columns and an index on the product; the open adds the later
// columns when missing.
//
// A line also travels as one text of 19 fields joined by ":" (a field
// holding ":" in double quotes); the key, the sub-line reference and the
// original expected date are not part of it.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class poitemdefn {
 public:
  std::string keyval;
  int32_t ponum = 0;
  int32_t lineno = 0;
  std::string item_opc;
  std::string item_prodcode;
  std::string item_descrip;
  int32_t item_qtyordered = 0;
  int32_t item_qtydelivered = 0;
  std::string item_deliveryreference;
  std::string item_deliverydate;  // 12 characters
  char32_t item_status = 0;
  std::string item_linereference;
  bool item_updateinventory = false;
  std::string sub_linerefer;  // up to 3 characters
  std::string item_comment;
  std::string ShipMethod;
  std::string ExpectDate;  // yymmdd
  std::string LateDate;
  std::string InspectDate;
  double item_cost = 0;
  std::string OrigExpectDate;
  std::string item_Bin;

  void clear() { *this = poitemdefn(); }
  // ponum zero-filled to 12.
  std::string ponumasstr() const;
  std::string poitemencode() const;
  // Sets the 19 fields of the text; a missing one is empty or 0. keyval,
  // sub_linerefer and OrigExpectDate keep their values.
  void poitemdecode(const std::string& s);
};

class tzypoitem : public tmysqljartable {
 public:
  poitemdefn d;

  bool createpoitemtable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  // Rows ordered by product (ItemProdcode).
  bool opensecondary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey();
  [[nodiscard]] bool getself();
  bool AlterTable();
  // The lines of one order in place of the loaded rows; true when there is
  // at least one.
  [[nodiscard]] bool getpoitems(int32_t ponum);
};

}  // namespace brevanth
