// Stock counts, table cyclecount: each line of a count names one inventory
// item, where it lies, what was expected and what was counted. Key: the
// count number zero-filled to 9 digits and the line number to 3, so a count's
// lines share a 9-character prefix. Status 0 and 1 are open lines.
//
// accuracy is the agreement of counted and expected in hundredths of a
// percent (10000 when equal, 0 when exactly one is 0, else the smaller times
// 10000 over the larger, halves to even).
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class CycleCountdefn {
 public:
  std::string keyval;
  int32_t countnum = 0;
  int32_t linenum = 0;
  int32_t Status = 0;
  std::string Location;
  std::string Datetime;  // yymmddhhmmss
  std::string User;
  std::string Invcode;
  std::string InvDescrip;
  std::string InvOPC;
  std::string Prodcode;
  std::string Prod1, Prod2, Prod3, Prod4;
  int32_t Counted = 0;
  std::string CountDate;  // yymmddhhmmss
  int32_t ExpLevel = 0;

  void clear() { *this = CycleCountdefn(); }
  std::string makecountstr() const;
  std::string makelinestr() const;
  std::string makekeystr() const { return makecountstr() + makelinestr(); }
  int32_t accuracy() const;
};

class tzycyclecount : public tmysqljartable {
 public:
  CycleCountdefn d;

  bool createcyclecounttable(tMysqlJardatabase& db);
  // True when the table is open.
  bool openprimary(const std::string& database);
  void cleardata() { d.clear(); }
  std::string makekey() { return d.makekeystr(); }
  [[nodiscard]] bool getself();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();

  // The numbers of rows loaded (0 when the query failed).
  int32_t loadactive();
  int32_t readcount(int32_t pCountnum);
  // Counts fromCount (below 0 counts as 0) to toCount, every line.
  int32_t readcounts(int32_t fromCount, int32_t toCount);

  // The loaded rows' maintained aggregates: none are defined for this table,
  // so maxvalue and minvalue answer -1.
  void SetAggregates(bool b);
  int32_t maxvalue();
  int32_t minvalue();
};

}  // namespace brevanth
