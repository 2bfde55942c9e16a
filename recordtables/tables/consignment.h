// Consignment stock, table consignment: stock held for an outside party,
// one row per consignment and inventory code, keyed "consignment*invencode",
// with its level and unit cost.
//
// The loaded rows are those of one consignment at a time (consignloaded).
// Deleting a consignment removes exactly its rows: "%" and "_" in its code
// match only themselves.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class consignmentdefn {
 public:
  std::string consignment;
  std::string invencode;
  int32_t level = 0;
  double cost = 0;

  void clear() { *this = consignmentdefn(); }
  std::string makekey() const { return consignment + "*" + invencode; }
};

class tzyconsignment : public tmysqljartable {
 public:
  consignmentdefn d;
  std::string consignloaded;

  bool createconsignmenttable(tMysqlJardatabase& db);
  // True when the table is open.
  bool openprimary(const std::string& databasename);
  void cleardata() { d.clear(); }
  std::string makekey() { return d.makekey(); }
  [[nodiscard]] bool getself();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();

  // The rows of one consignment; the number loaded.
  int32_t readconsignment(const std::string& acode);
  // Loads the consignment unless it is the one loaded; true when it has rows.
  [[nodiscard]] bool loadconsignmentdata(const std::string& acode);
  // Deletes the consignment's rows and loads it again; true when it has no
  // rows left.
  [[nodiscard]] bool deleteconsignment(const std::string& acode);
};

}  // namespace brevanth
