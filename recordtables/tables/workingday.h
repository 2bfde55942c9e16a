// The working-day table: for each calendar date (yymmdd) the running number
// of the working day it falls on, so that working days between two dates are
// a subtraction.
//
// Date-to-number look-ups are answered from a cache that each search fills
// with the date asked and up to 50 rows from 30 days before it, so the dates
// of one period cost one search. Numbers are stored as at least six digits.
// Finding the date of a number reopens the table ordered by number; the next
// date look-up reopens it ordered by date.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class workingdaydefn {
 public:
  std::string yymmdd;
  std::string workingdaystr;
};

class tzyworkingday : public tmysqljartable {
 public:
  workingdaydefn d;
  bool primaryopened = false;
  // Sorted "yymmdd=number" lines, each held once.
  std::vector<std::string> workingdaylist;

  bool createworkingdaytable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool opensecondary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata();
  [[nodiscard]] bool getself();

  static std::string daynotostr(int32_t x);
  bool WorkingListOK(const std::vector<std::string>& wrkList) { (void)wrkList; return true; }

  std::string findworkingday(const std::string& yymmdd);
  std::string finddateofworkingday(int32_t dayno);
  int32_t findworkdaysbetween(const std::string& fromyymmdd, const std::string& toyymmdd);
  // False when the date's row could not be looked for or was not stored.
  [[nodiscard]] bool setworkingday(const std::string& ayymmdd, int32_t adayno);

 private:
  void addtocache(const std::string& line);
  // The row of the date made current; false when the table has none.
  [[nodiscard]] bool gotodate(const std::string& ayymmdd);
};

}  // namespace brevanth
