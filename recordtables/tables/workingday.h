// The working-day table: for each calendar date (yymmdd) the running number
// of the working day it falls on, so that working days between two dates are
// a subtraction.
//
// Date-to-number look-ups are answered from a cache that each search fills
// with the date asked and up to 50 rows from 30 days before it, so the dates
// of one period cost one search. Numbers are stored as at least six digits.
// Finding the date of a number reopens the table ordered by number; the next
// date look-up reopens it ordered by date (either reopens a table whose open
// failed). A look-up says whether it read: a date or number not read is no
// date or number the table lacks, and nothing of it is cached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recordtables/readanswer.h"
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

  // The number of date `yymmdd` in `number`; empty unless found (a row
  // without a number is none).
  [[nodiscard]] treadanswer findworkingday(const std::string& yymmdd, std::string& number);
  // The latest date carrying number `dayno` in `date`; empty unless found.
  [[nodiscard]] treadanswer finddateofworkingday(int32_t dayno, std::string& date);
  // The working days from one date to another in `days` (a date the table
  // lacks counts 0); false, with `days` 0, when either date was not read.
  [[nodiscard]] bool findworkdaysbetween(const std::string& fromyymmdd, const std::string& toyymmdd, int32_t& days);
  // False when the date's row could not be looked for or was not stored.
  [[nodiscard]] bool setworkingday(const std::string& ayymmdd, int32_t adayno);

 private:
  void addtocache(const std::string& line);
  // The row of the date made current; false when the table has none.
  [[nodiscard]] bool gotodate(const std::string& ayymmdd);
};

}  // namespace brevanth
