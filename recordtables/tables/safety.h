// The safety table: one row per safety-eyewear job, keyed by its job number,
// with its accounts, optician, reference, dates, status, cheque number and
// its priced items ("name=value" joined by "|"), from which the invoice and
// cheque values are summed. Created when missing; it has no upgrade.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class safetydefn {
 public:
  int32_t jobnum = 0;
  std::string del_account;
  std::string inv_account;
  std::string optician;
  std::string refordno;
  std::string entered;  // date and time
  std::string sent;     // date and time
  int32_t statuscode = 0;
  std::string chqno;
  std::string safetydata;
  int32_t lensindex = 0;

  void clear() { *this = safetydefn(); }
};

class tzysafety : public tmysqljartable {
 public:
  safetydefn d;

  bool createsafetytable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  // readrecord's result.
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey();
  [[nodiscard]] bool getself();
  bool AlterTable() { return true; }

  // ExamA + DispA of the items; a value that is no number counts 0.
  double Invoicevalue() const;
  // ExamB + DispB.
  double Chequevalue() const;
};

}  // namespace brevanth
