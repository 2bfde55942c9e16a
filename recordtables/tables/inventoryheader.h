// The inventory item master, table inv_header: one row per stock item keyed
// by its upper-cased inventory code, with its levels, reorder settings, two
// suppliers, a pick bin and an overstock bin.
//
// An item's stock lies in two bins: currlevel = Picklevel + Overstocklevel.
// Picklevel and Pickfrombin are not stored; they are derived on every read,
// and the overstock bin never claims more than the total. An item never
// keeps an overstock bin equal (same case) to its pick bin: saving one
// clears it.
//
// New items can be logged: while lognewrecords is on, every added code joins
// a list that is appended to newlogname once it holds more than
// newlogflushcount codes, and at every read. The caller sets the flag and
// calls setlognewrecords before the first add. Codes that cannot be
// appended are dropped and the file is named in the record-table error
// record (error 18).
//
// adddata answers true once the row is posted; a write the server refuses
// shows in the record-table error record, as for the whole table family.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class invheaderdefn {
 public:
  std::string code;
  std::string description;
  std::string category;
  int32_t packqty = 0;
  int32_t packunit = 0;
  int32_t currlevel = 0;
  int32_t available = 0;
  int32_t reordermethod = 0;
  int32_t safetylevel = 0;
  int32_t triggerlevel = 0;
  int32_t minorderqty = 0;
  std::string Supplier1;
  std::string Supplier2;
  int32_t Supplier1lead = 0;
  int32_t Supplier2lead = 0;
  double Supplier1cost = 0;
  double Supplier1lastcost = 0;
  double Supplier2cost = 0;
  double Supplier2lastcost = 0;
  std::string Bin;
  double CalcAveragecost = 0;
  std::string Lastreorderyymmddhhmmss;
  int32_t MaxTriggerx = 0;
  std::string Cat1, Cat2, Cat3, Cat4, Cat5, Cat6;
  std::string Labnumber;
  int32_t Maxlevel = 0;
  std::string Createddate;  // yymmddhhmm
  int32_t Prodstatus = 0;
  int32_t Overstocklevel = 0;
  std::string Overstockbin;  // empty: the item has none
  int32_t Picklevel = 0;     // derived on read
  std::string Pickfrombin;   // derived on read
  std::string Expectdate;    // yymmdd
  bool ZeroCounted = false;
  std::string Lastcounted;  // yymmdd

  void clear() { *this = invheaderdefn(); }
  // The other bin of the item: Overstockbin for the pick bin, Bin for the
  // overstock bin (Bin when a name matches both), empty for any other name;
  // names compared without regard to case.
  std::string otherbin(const std::string& abin) const;
  // The bin a movement of aqty pieces is taken from: the pick bin while it
  // holds enough, else the overstock bin when that does, else the fuller of
  // the two (the pick bin on a tie).
  std::string pickfrombin2(int32_t aqty) const;
};

class tzyinvheader : public tmysqljartable {
 public:
  int32_t codefieldlen = 0;
  invheaderdefn d;
  std::string newlogname;
  std::unique_ptr<std::vector<std::string>> newloglist;  // null until setlognewrecords
  int32_t newlogflushcount = 0;
  bool lognewrecords = false;

  bool createinvheadertable(tMysqlJardatabase& db);
  // Opens in code order, upgrading an older table first; true when open.
  bool openprimary(const std::string& databasename);
  // Widens Code to 40 and adds the columns older tables lack; the answer is
  // whether columns were added.
  bool altertable();
  void cleardata() { d.clear(); }
  std::string makekey();
  [[nodiscard]] bool getself();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();

  // Whether the item is stored; d holds it when it is.
  [[nodiscard]] bool readcode(const std::string& acode);
  // The rows whose code begins with the first five characters of acode.
  [[nodiscard]] bool loadit(const std::string& acode);
  // The rows whose code begins with acode.
  [[nodiscard]] bool loadrecords(const std::string& acode);
  int32_t findcodefieldlen();
  // Set the pieces of one bin (below 0 counts as 0) and move the total with
  // it; the row is not written.
  void setpicklevel(int32_t x);
  void setoverstocklevel(int32_t x);

  // Makes the new-item list on the first call only.
  void setlognewrecords(const std::string& alogname, int32_t alogflushcount);
  void writetonewlog();
  void flushnewlog();
  void closenewlog();
};

}  // namespace brevanth
