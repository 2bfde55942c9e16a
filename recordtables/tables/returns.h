// The returns table: one row per rejected or returned job line, keyed
// "<job>-<line in four digits>" (the last four digits of a longer line
// number), with the department, reason and machine of the fault, the
// product and lens, the actions taken, values, the staff involved and the
// completion date.
//
// Created when missing. Opening an older table widens a one-character
// Operator column and adds the later columns at the end; the table is then
// opened again, so that writes see the new columns and widths (the layer
// would cut a text to the width it loaded). A row written without a
// rejection time is stamped with the current one.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class returndefn {
 public:
  std::string Key1;
  int32_t jobnum = 0;
  int32_t lineno = 0;
  std::string Rejected;  // yymmddhhmmss
  char32_t Processtype = 0;
  std::string Departmentcode;
  std::string Reasoncode;
  std::string MachineCode;
  std::string Customer;
  char32_t ProductType = 0;
  std::string ProductCode;
  int32_t LensIndex = 0;
  char32_t OrgMin = 0;
  char32_t Lensform = 0;
  std::string Lenssource;
  char32_t LensProcesscode = 0;
  char32_t Frametypecode = 0;
  int32_t Ordertypecode = 0;
  std::string Inventorycode;
  char32_t InventoryAction = 0;
  char32_t CommercialAction = 0;
  int32_t Qty = 0;
  int32_t Sph = 0;
  int32_t Cyl = 0;
  int32_t Base = 0;
  int32_t Add = 0;
  char32_t Eye = 0;
  double Nett = 0;
  double Cost = 0;
  std::string OperatorID;
  std::string Comment;
  std::string Glazer;
  std::string QC;
  std::string Edger;
  std::string Tracer;
  std::string Nontolcodes;
  std::string Completeddate;  // yymmdd

  void clear() { *this = returndefn(); }
  // "<jobnum>-<lineno in four digits>".
  std::string makekey() const;
};

class tzyreturn : public tmysqljartable {
 public:
  returndefn d;

  bool createreturntable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  // readrecord's result.
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.makekey(); }
  [[nodiscard]] bool getself();
  // With changemode: Operator widened to five characters (true whatever the
  // server said); without: the later columns added at the end when missing.
  bool AlterTable(bool changemode);
  // The lines of job `ajob` as the server holds them, in place of the
  // loaded rows; their number (-1 when the query failed: the loaded rows
  // are then no answer).
  int32_t readreturnsforajob(const std::string& ajob);
};

}  // namespace brevanth
