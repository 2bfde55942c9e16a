// The application database object: opens the laboratory's business database
// and its standard tables, hands the open tables out, and closes everything.
//
// One global instance, zyapp. A program makes it, calls openzydatabase, uses
// the tables through the accessors and ends with closezydataapp. Modes:
// - full: settings, the two customer objects, price tables, working days
//   with their calendar, and the two mapping objects when a mapping setting
//   is on;
// - prices-only (the daily export): the three price objects on the prices
//   table and the working-day table with its calendar, no settings, so every
//   setting answers its default;
// - a database whose setting "StatisticsOnly" is on and that has no customer
//   table (in any letter case): settings and the customer objects only.
// A table that fails to open is written to the open log and the day's
// database log and makes openzydatabase answer false; nothing is shown to a
// user. The customer objects are the exception: a database without the
// customer table still opens (statistics databases have none), their users
// test TableOpen. The open log never holds the database password.
//
// Table fields are owned (all but kpiobj and Trendsobj, which stay the
// caller's): closezydatabase closes and frees each one set, then the
// database object, which drops any "__TMP" tables made through it and
// closes its connection. Freeing the object does the same, so an exception
// that ends its user's run leaves no table or connection behind. The object
// is not opened again after closezydatabase.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "recordtables/zyoperations.h"

namespace brevanth {

class tMysqlJardatabase;
class tdb_sharedconnection;
class tzycustomer;
class tzydash;
class tzyerp;
class tzyerplog;
class tzykpi;
class tzymapping;
class tzyprices;
class tzyproducts;
class tzysales;
class tzysettings;
class tzytrends;
class tzyworkingday;

class zydataapp {
 public:
  // Owned, each null until opened; the database object is declared first so
  // that it goes last, after every table on it.
  std::unique_ptr<tMysqlJardatabase> dbobj;
  std::unique_ptr<tzycustomer> customerobj;       // account order
  std::unique_ptr<tzycustomer> customermatchobj;  // match-name order
  std::unique_ptr<tzyprices> discountsobj;
  std::unique_ptr<tzyprices> inddiscountsobj;
  std::unique_ptr<tzyprices> pricesobj;
  std::unique_ptr<tzyprices> productpricesobj;
  std::unique_ptr<tzysales> salesobj;  // set by callers; closed here when set
  tzykpi* kpiobj = nullptr;            // the caller's: neither opened nor closed here
  std::unique_ptr<tzyproducts> productsobj;
  std::unique_ptr<tzysettings> settingsobj;
  std::unique_ptr<tzyworkingday> workingdayobj;
  bool lockedopen = false;
  // The working-day calendar (tzyworkday of operations/workday.h), made
  // through the factory operations/ installs; null without one. It works on
  // workingdayobj, so it goes first.
  std::unique_ptr<tzyoperationobject> workdayobj;
  std::unique_ptr<tzymapping> ext_mappingobj;  // ordered by the outside code
  std::unique_ptr<tzymapping> int_mappingobj;  // ordered by the laboratory's code
  std::unique_ptr<tzydash> dashobj;
  tzytrends* Trendsobj = nullptr;  // the caller's: neither opened nor closed here
  std::unique_ptr<tzyerp> ERPobj;
  std::unique_ptr<tzyerplog> ERPlogobj;
  bool statisticsonly = false;
  bool EDIMappingconfigured = false;
  bool TintUVMappingConfigured = false;
  bool mappingconfigured = false;
  bool InventoryConfigured = false;
  bool InventoryAllocationused = false;
  bool ERPOpened = false;
  bool databaseopened = false;
  std::string Configpath;
  std::vector<std::string> Openlog;

  zydataapp();   // create
  ~zydataapp();  // free: closezydatabase when that has not run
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
  // The customer objects, with the account length from the settings.
  bool opencustomertables(const std::string& database);
  bool openmappingtables();
  // Writes a failure to the open log and the day's database log.
  void reportfailure(const std::string& line);
};

// The one global instance; null until a program makes it.
extern zydataapp* zyapp;

bool zydataopened();
std::string zydatabasename();
// The open table of zyapp, or null (also when zyapp is not set).
tzycustomer* zycustomerobj();
tzyprices* zypricesobj();
tzysettings* zysettingsobj();
tzyworkingday* zyworkingdayobj();
// Closes and frees zyapp and clears it, unless it is locked open.
void closezydataapp();

}  // namespace brevanth
