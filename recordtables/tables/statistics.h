// The statistics tables: figures kept for reports and dashboards.
//
// - sales: one row per job (or job and product) with its values; no primary
//   key, several rows may share a job. Its row also travels as a
//   comma-separated line, and such lines can be added up into totals.
// - kpidata: one row per job line, keyed "<job>-<line as four digits>"; it has
//   a line form too.
// - dash: one value per dashboard cell, keyed by date, page, row and column.
// - trends: one value per customer, date category, start date and trend
//   code; savedata inserts or replaces by that key.
//
// Keys are fixed-width upper-cased parts, so that a prefix selects every row
// of its first part. The line decoders never fail: an empty line gives the
// cleared record, a missing field an empty text or 0, a non-number 0.
// Values placed into SQL are escaped string literals.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class salesdefn {
 public:
  std::string jobno;
  std::string customer;
  std::string product;
  int32_t entered = 0;
  int32_t sent = 0;
  int32_t qty = 0;
  double list = 0;
  double nett = 0;
  double cost = 0;
  char32_t ordertype = U' ';
  int32_t Target = -1;
  std::string Source;

  void clear() { *this = salesdefn(); }
  std::string encodesalesdata() const;
  void decodesalesdata(const std::string& s);
  // Adds the quantity and the three values of line `s` to this record's.
  [[nodiscard]] bool addsalesdata(const std::string& s);
};

class tzysales : public tmysqljartable {
 public:
  salesdefn d;

  bool createsalestable(tMysqlJardatabase& db);
  // Opens ordered by column `colno`, first widening an old narrow Product
  // column; true when the table is open.
  bool opencolumn(const std::string& database, int32_t colno);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey();
  [[nodiscard]] bool getself();
  void altertable();
  // The rows of one job in place of the loaded rows.
  [[nodiscard]] bool loadjobdata(const std::string& ajobno);
};

class KPIDataDefn {
 public:
  std::string Key1;
  std::string JobID;
  std::string CustomerAccount;
  std::string Entered;
  std::string Veza;
  std::string OperatorID;
  int32_t OrderType = -1;
  int32_t lineid = -1;
  int32_t Targetdays = -1;
  int32_t LensIndex = 0;
  std::string LensMat;
  std::string LensForm;
  std::string LensCode;
  std::string LensStyle;
  std::string LensDesign;
  std::string LensColour;
  std::string LensSource;
  std::string Coat;
  std::string Tint;
  std::string UV;
  int32_t Qty = 0;
  std::string FrameType;
  std::string FrameCode;
  std::string FrameDescrip;
  double TotalNett = 0;
  std::string JobSource;

  void clear() { *this = KPIDataDefn(); }
  std::string encodeKPIdata() const;
  void decodeKPIdata(const std::string& s);
  // "<JobID>-<lineid as four digits>".
  std::string makekey() const;
};

class tzykpi : public tmysqljartable {
 public:
  KPIDataDefn d;

  bool createKPIDatatable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.makekey(); }
  [[nodiscard]] bool getself();
  bool altertable();
  // The lines of every job whose number begins with `ajobno`.
  [[nodiscard]] bool loadjobdata(const std::string& ajobno);
};

class dashdefn {
 public:
  std::string keyval;
  std::string pdate;
  std::string pagestr;
  std::string rowstr;
  std::string colstr;
  std::string valstr;

  void clear() { *this = dashdefn(); }
  // Date (6), page (6) and row (4), upper-cased and blank-filled; with a
  // column its 4 are added and the whole key trimmed.
  std::string makekey() const;
};

class tzydash : public tmysqljartable {
 public:
  dashdefn d;

  bool createdashtable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey();
  [[nodiscard]] bool getself();
  // The value of one cell among the loaded rows; empty when it is not stored.
  std::string finddash(const std::string& adate, const std::string& apage, const std::string& arow,
                       const std::string& acol);
};

class Trendsdefn {
 public:
  std::string Trendkey;
  std::string Customerid;
  char32_t Datecat = 0;
  std::string Startdate;
  std::string Trendcode;
  std::string Trendval;
  std::string Trenddescription;

  void clear() { *this = Trendsdefn(); }
};

class tzytrends : public tmysqljartable {
 public:
  Trendsdefn d;

  bool createTrendsdatatable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  // Customer (10, "*"-filled), date category (1), start date (6) and trend
  // code (10, blank-filled): 27 characters.
  std::string makekey();
  // Customer, date category and start date: the first 17 characters.
  std::string partkey();
  [[nodiscard]] bool getself();
  bool altertable() { return true; }
  // Every row, without the row limit; the number of rows.
  int32_t loadall();
  // Inserts the trend value or replaces the one stored under its key.
  [[nodiscard]] bool savedata();
};

}  // namespace brevanth
