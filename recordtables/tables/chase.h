// Chases: orders somebody watches, with the problem, the action taken and the
// last order status seen. Keyed by the order's identifier.
//
// The three flags are stored "1" / "0" and read true unless the stored text
// begins with "0", so an empty flag reads true.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class Chasedefn {
 public:
  std::string OrderID;
  int32_t Jobnum = 0;
  std::string User;
  std::string Chased;  // yymmdd the chase was added
  std::string Problem;
  std::string Action;
  int32_t LastStatus = 0;
  bool HasChanged = false;
  bool Monitor = false;
  bool EmailSentatDesp = false;
  std::string Laststatusyymmddhhmm;

  void clear() { *this = Chasedefn(); }
};

class tzychaser : public tmysqljartable {
 public:
  Chasedefn d;

  bool createChasetable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool altertable();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.OrderID; }
  [[nodiscard]] bool getself();
  // Deletes on the server the chases last seen before today whose order
  // has reached `jssent` or is `jscancelled`; false when the statement
  // failed or the database has no orders table.
  [[nodiscard]] bool deleteinactivechases(int32_t jssent, int32_t jscancelled);
};

}  // namespace brevanth
