// The application database object: opens the laboratory's business database
// and its standard tables, hands the open tables out, and closes everything.
//
// One global instance, zyapp. A program makes it, calls openzydatabase, uses
// the tables through the accessors and ends with closezydataapp. Modes:
// - full: settings, price tables, working days (and the mapping switches);
// - prices-only (the daily export): the three price objects on the prices
//   table and the working-day table with its calendar, no settings, so every
//   setting answers its default;
// - a database whose setting "StatisticsOnly" is on and that has no customer
//   table: settings only.
// A table that fails to open is written to the open log and the day's
// database log and makes openzydatabase answer false; nothing is shown to a
// user. The open log never holds the database password.
//
// Table fields are owned: closezydatabase closes and frees each one set,
// then the database object, which drops any "__TMP" tables made through it.
// The object is not opened again after closezydatabase.
#pragma once

#include <string>
#include <vector>

namespace brevanth {

class tMysqlJardatabase;
class tdb_sharedconnection;
class tzyprices;
class tzyproducts;
class tzysettings;
class tzyworkingday;
class tzyworkday;

class zydataapp {
 public:
  tMysqlJardatabase* dbobj = nullptr;
  tzyprices* discountsobj = nullptr;
  tzyprices* inddiscountsobj = nullptr;
  tzyprices* pricesobj = nullptr;
  tzyprices* productpricesobj = nullptr;
  tzyproducts* productsobj = nullptr;
  tzysettings* settingsobj = nullptr;
  tzyworkingday* workingdayobj = nullptr;
  bool lockedopen = false;
  tzyworkday* workdayobj = nullptr;
  bool statisticsonly = false;
  bool EDIMappingconfigured = false;
  bool TintUVMappingConfigured = false;
  bool mappingconfigured = false;
  bool InventoryConfigured = false;
  bool InventoryAllocationused = false;
  bool databaseopened = false;
  std::string Configpath;
  std::vector<std::string> Openlog;

  zydataapp();   // create
  ~zydataapp();  // free: releases the open log only; closezydatabase first
  zydataapp(const zydataapp&) = delete;
  zydataapp& operator=(const zydataapp&) = delete;

  bool openzydatabase(bool pricesonly, tdb_sharedconnection* PassSQLConnection);
  bool openzydatabase() { return openzydatabase(false, nullptr); }
  void closezydatabase();
  void setlocked() { lockedopen = true; }
  void addopenlog(const std::string& s) { Openlog.push_back(s); }
  void OpenMapping();

 private:
  bool openworkingdaytable();
  // Writes a failure to the open log and the day's database log.
  void reportfailure(const std::string& line);
};

// The one global instance; null until a program makes it.
extern zydataapp* zyapp;

bool zydataopened();
std::string zydatabasename();
// The open table of zyapp, or null (also when zyapp is not set).
tzyprices* zypricesobj();
tzysettings* zysettingsobj();
tzyworkingday* zyworkingdayobj();
// Closes and frees zyapp and clears it, unless it is locked open.
void closezydataapp();

}  // namespace brevanth
