// The VCA table: one row per order holding the order's frame-shape trace as
// VCA records, with the order's job number and an update stamp. The table
// is created when missing. Only the first ten rows are loaded at open, so
// look-ups go to the server through readvca.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class vcadefn {
 public:
  std::string orderid;
  int32_t jobnum = 0;
  std::string updated;  // up to 10 characters
  std::string tracedata;

  void clear() { *this = vcadefn(); }
};

class tzyvca : public tmysqljartable {
 public:
  vcadefn d;

  bool createvcatable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey();
  [[nodiscard]] bool getself();
  // The job number of order `reqkey` as decimal text, with d holding its
  // row and trace; empty, and d unchanged, when the order has no row. The
  // loaded rows are the query's result.
  std::string readvca(const std::string& reqkey);
};

}  // namespace brevanth
