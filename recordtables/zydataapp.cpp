#include "recordtables/zydataapp.h"

#include <exception>

#include "foundation/cmdline.h"
#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/logwrites.h"
#include "foundation/textfiles.h"
#include "platform/paths.h"
#include "recordtables/businessdb.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/zydataapp_internal.h"
#include "recordtables/tables/allocation.h"
#include "recordtables/tables/backorder.h"
#include "recordtables/tables/chase.h"
#include "recordtables/tables/checkout.h"
#include "recordtables/tables/consignment.h"
#include "recordtables/tables/courier.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/cyclecount.h"
#include "recordtables/tables/erp.h"
#include "recordtables/tables/hotel.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/tables/invoice.h"
#include "recordtables/tables/location.h"
#include "recordtables/tables/mapping.h"
#include "recordtables/tables/message.h"
#include "recordtables/tables/opc.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/poitem.h"
#include "recordtables/tables/posupplier.h"
#include "recordtables/tables/prices.h"
#include "recordtables/tables/promotion.h"
#include "recordtables/tables/returns.h"
#include "recordtables/tables/safety.h"
#include "recordtables/tables/sendout.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/snapshot.h"
#include "recordtables/tables/statistics.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/tables/tray.h"
#include "recordtables/tables/vca.h"
#include "recordtables/tables/voucher.h"
#include "recordtables/tables/workingday.h"

namespace brevanth {

namespace {

// The owner of the global instance. The session's slot is made before it, so
// at program end the instance goes first and may still reach the session.
std::unique_ptr<zydataapp>& zyappowner() {
  (void)jarsessionptr();
  static std::unique_ptr<zydataapp> owner;
  return owner;
}

zydataapp* currentzyapp = nullptr;

constexpr int kPriceChangeFlushCount = 10;

using zyapp_internal::closetable;

// Whether the table of `field` (made when null) is open already: an object
// whose open failed is kept for whoever holds it and opened again.
template <typename T>
bool keptopen(std::unique_ptr<T>& field) {
  if (!field) field = std::make_unique<T>();
  return field->TableOpen;
}

// Sets "name=value" in the database's open information, in place of an
// earlier open's.
void setopeninfo(std::vector<std::string>& info, const std::string& name, const std::string& value) {
  const std::string prefix = name + "=";
  std::erase_if(info, [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  info.push_back(prefix + value);
}

}  // namespace

zydataapp* const& zyapp = currentzyapp;

zydataapp& makezydataapp() {
  if (currentzyapp && currentzyapp->lockedopen) return *currentzyapp;
  closezydataapp();
  auto& owner = zyappowner();
  owner = std::make_unique<zydataapp>();
  currentzyapp = owner.get();
  return *owner;
}

zydataapp::zydataapp() = default;

zydataapp::~zydataapp() { closezydatabase(); }

void zydataapp::reportfailure(const std::string& line) {
  addopenlog(line);
  try {
    if (dbobj && !dbobj->logname.empty()) appendlogfile({line}, dbobj->logname);
  } catch (...) {
    // The line is in the open log above; a log file that cannot take it
    // has nowhere else to say so.
  }
}

bool zydataapp::openzydatabase(bool pricesonly, tdb_sharedconnection* PassSQLConnection) {
  bool result = false;
  bool connected = false;
  Connectfailure.clear();
  databaseopened = false;
  pricesonlymode = pricesonly;
  try {
    if (cmdlineparampresent("JARLOG")) jarsession().openlogfile();
    addopenlog("Opening");
    addopenlog("Files folder=" + getfilesfolder());
    const std::string exefolder = addtrailingdelimiter(getexefolder(), '/');
    if (FindNoCase(NativePath(exefolder), "corvadineconfig.data")) Configpath = exefolder;
    addopenlog(Configpath);

    if (dbobj && connectionmade) {
      // Opened before: what is open stays, what failed opens again on the
      // same connection.
      addopenlog("Opening again what is not open");
      connected = true;
    } else {
      // A connection that was never made holds no table: it is made anew.
      dbobj.reset();
      connected = openzyconnection(dbobj, Configpath, PassSQLConnection, &Connectfailure);
      if (dbobj) Openlog.insert(Openlog.end(), dbobj->fulllog.begin(), dbobj->fulllog.end());
    }
    if (!connected) return false;
    connectionmade = true;
    const std::string database = dbobj->databasename;

    result = true;
    statisticsonly = false;
    // The settings that shape the tables made here: one not read fails the
    // open, naming it, rather than running the laboratory on its default.
    // Without settings (prices only) the defaults are that mode's own; a
    // settings table whose open failed was reported as such.
    bool settingsopened = false;
    auto settingfailed = [&](const char* id) {
      if (!settingsopened) return;
      reportfailure(std::string("Open failed: the setting ") + id + " could not be read " + zylayererror());
      result = false;
    };
    auto openbool = [&](const char* id, bool value) {
      if (settingsobj && !readcame(settingsobj->readbool(id, value))) settingfailed(id);
      return value;
    };
    auto openid = [&](const char* id, std::string value) {
      if (settingsobj && !readcame(settingsobj->readid(id, value))) settingfailed(id);
      return value;
    };
    if (!pricesonly) {
      settingsopened = keptopen(settingsobj) || settingsobj->openprimary(database);
      settingsobj->refreshonfind = false;
      if (!settingsopened) {
        reportfailure("Open failed settings " + zylayererror());
        result = false;
      }
      // A statistics database has no customer table by design, told by a
      // table list that was read: one not read is a failure, not that.
      if (openbool("StatisticsOnly", false)) {
        const treadanswer customers = dbobj->tableexistsindatabase("Customer");
        if (customers == treadanswer::notread) {
          reportfailure("Open failed: the table list of " + database + " could not be read");
          result = false;
        }
        statisticsonly = customers == treadanswer::none;
      }
      setopeninfo(dbobj->sharedopeninfolist, "GlazingPricing", booltotruefalse(openbool("GlazingPricing", false)));
      setopeninfo(dbobj->sharedopeninfolist, "CreditFloatStatuscode", openid("CreditFloatStatusCodes", ""));
      setopeninfo(dbobj->sharedopeninfolist, "CustomerMySQLAdd", booltotruefalse(openbool("CustomerMySQLAdd", false)));
      // Not read, the accounts would be checked against a length of none.
      const int32_t minlength = strtointsafe(openid("MinAccountLength", "0"));
      if (!opencustomertables(database, minlength)) result = false;
    }

    bool pricesopened = false;
    if (!statisticsonly) {
      auto openprices = [&](std::unique_ptr<tzyprices>& field, bool byproduct, const char* name) {
        const bool ok = keptopen(field) || (byproduct ? field->opensecondary(database) : field->openprimary(database));
        field->refreshonfind = false;
        if (!ok) {
          reportfailure(std::string("Open failed ") + name + " " + zylayererror());
          result = false;
        }
      };
      openprices(pricesobj, false, "prices");
      openprices(productpricesobj, true, "productprices");
      openprices(discountsobj, false, "discounts");
      pricesopened = true;

      pricesobj->usepowerrangedefaults = openbool("PricingDefaults", false);
      if (pricesobj->usepowerrangedefaults) {
        pricesobj->defaultmaxcyl = strtohundredths(openid("PricingDefaultsMaxcyl", ""));
        pricesobj->defaultmaxprism = strtohundredths(openid("PricingDefaultsMaxPrism", ""));
        if (pricesobj->defaultmaxcyl == 0 && pricesobj->defaultmaxprism == 0) pricesobj->usepowerrangedefaults = false;
        productpricesobj->usepowerrangedefaults = pricesobj->usepowerrangedefaults;
        productpricesobj->defaultmaxcyl = pricesobj->defaultmaxcyl;
        productpricesobj->defaultmaxprism = pricesobj->defaultmaxprism;
      }
      if (!openworkingdaytable()) result = false;
    }

    const std::string axisout = openid("AxisOutFolder", "");
    if (!axisout.empty() && pricesopened) {
      const std::string name = addtrailingdelimiter(axisout, '/') + "Price_change.txt";
      pricesobj->set_external(name, kPriceChangeFlushCount);
      productpricesobj->set_external(name, kPriceChangeFlushCount);
    }

    mappingconfigured = openbool("RecordMappings", false);
    TintUVMappingConfigured = openbool("TintUVMapping", false);
    EDIMappingconfigured = openbool("EDIMappings", false);
    if (EDIMappingconfigured) mappingconfigured = false;
    if (mappingconfigured || TintUVMappingConfigured || EDIMappingconfigured) {
      if (!openmappingtables()) result = false;
    }
    databaseopened = result;
    return result;
  } catch (const std::exception& e) {
    addopenlog(std::string("Openzydatabase:") + e.what());
    // A set-up that ended before its connection was made did not make it.
    if (!connected && Connectfailure.empty()) Connectfailure = e.what();
    return false;
  }
}

bool zydataapp::openworkingdaytable() {
  if (workingdayobj && workingdayobj->TableOpen && workdayobj) return true;
  // A table whose open failed stays for whoever holds it and is opened
  // again here, at the next open of the database.
  if (!workingdayobj) workingdayobj = std::make_unique<tzyworkingday>();
  try {
    // A table list not read makes nothing: the open answers whether the
    // table is there.
    if (dbobj->tableexistsindatabase("workingday") == treadanswer::none) workingdayobj->createworkingdaytable(*dbobj);
    const bool opened = workingdayobj->openprimary(dbobj->databasename);
    workingdayobj->refreshonfind = false;
    if (!opened) reportfailure("Open failed workingday " + zylayererror());
    // The calendar is made even over a table that failed, as before; it
    // belongs to operations/, which installs how to make it.
    if (!workdayobj) workdayobj = makezyworkday();
    if (!workdayobj) {
      reportfailure("Open failed workday: no working-day calendar is installed");
      return false;
    }
    return opened;
  } catch (const std::exception& e) {
    reportfailure(std::string("Open failed workingday ") + e.what());
    return false;
  }
}

bool zydataapp::nocustomersbydesign() const { return statisticsonly || (pricesonlymode && databaseopened); }

bool zydataapp::opencustomertables(const std::string& database, int32_t minlength) {
  bool opened = true;
  auto opencustomer = [&](std::unique_ptr<tzycustomer>& field, bool bymatch, const char* name) {
    const bool ok = keptopen(field) || (bymatch ? field->opensecondary(database) : field->openprimary(database));
    field->refreshonfind = false;
    field->mincustomerlength = minlength;
    // A statistics database has no customer table; elsewhere the caller
    // hears of it, though the other tables are still opened for use.
    if (!ok || !field->TableOpen) {
      const std::string line = std::string("Open failed ") + name + " " + zylayererror();
      if (statisticsonly) {
        addopenlog(line);
      } else {
        reportfailure(line);
        opened = false;
      }
    }
  };
  opencustomer(customerobj, false, "customer");
  opencustomer(customermatchobj, true, "customermatch");
  return opened;
}

bool zydataapp::openmappingtables() {
  if (int_mappingobj && int_mappingobj->TableOpen && ext_mappingobj && ext_mappingobj->TableOpen) return true;
  // What a failed open left goes: the next open opens again.
  closetable(ext_mappingobj);
  closetable(int_mappingobj);
  const std::string database = dbobj->databasename;
  int_mappingobj = std::make_unique<tzymapping>();
  if (dbobj->tableexistsindatabase("mappings") == treadanswer::none) int_mappingobj->createmappingtable(*dbobj);
  const bool byinternal = int_mappingobj->openprimary(database);
  int_mappingobj->refreshonfind = false;
  ext_mappingobj = std::make_unique<tzymapping>();
  const bool byexternal = ext_mappingobj->opensecondary(database);
  ext_mappingobj->refreshonfind = false;
  if (byinternal && byexternal) return true;
  reportfailure("Open failed mappings " + zylayererror());
  return false;
}

void zydataapp::OpenMapping() { openmappingtables(); }

void zydataapp::closezydatabase() {
  try {
    closetable(customerobj);
    closetable(customermatchobj);
    closetable(settingsobj);
    closetable(salesobj);
    closetable(productsobj);
    closetable(pricesobj);
    closetable(productpricesobj);
    closetable(discountsobj);
    closetable(inddiscountsobj);
    if (workingdayobj) {
      workdayobj.reset();
      closetable(workingdayobj);
    }
    closetable(ext_mappingobj);
    closetable(int_mappingobj);
    closegroups();
  } catch (const std::exception& e) {
    try {
      if (dbobj && !dbobj->logname.empty())
        appendlogfile({std::string("Exception closing db ") + e.what()}, dbobj->logname);
    } catch (...) {
      // Closing goes on: a log file that cannot take the line has nowhere
      // else to say so.
    }
  }
  // Whatever failed to close above goes now: each business object before
  // the tables it works on, each table before the database it lies on, the
  // ERP table before the log it writes to.
  workdayobj.reset();
  for (auto* object : {&POObj, &Advobj, &Vouchobj, &invenobj, &SafetyObj, &Returndataobj}) object->reset();
  ERPobj.reset();
  ERPlogobj.reset();
  dashobj.reset();
  invoiceobj.reset();
  locationobj.reset();
  hotelobj.reset();
  checkoutobj.reset();
  courierobj.reset();
  chaseobj.reset();
  messageobj.reset();
  vcaobj.reset();
  CourierSettingsobj.reset();
  Sendoutobj.reset();
  trayobj.reset();
  invheaderobj.reset();
  invtxobj.reset();
  invopcobj.reset();
  invbackobj.reset();
  invallocobj.reset();
  invsnapobj.reset();
  cyclecountobj.reset();
  consignmentobj.reset();
  poheaderobj.reset();
  poitemobj.reset();
  posupplierobj.reset();
  advnameobj.reset();
  advbasketobj.reset();
  advcustomerobj.reset();
  advtrailobj.reset();
  vouchertableobj.reset();
  vouchprodobj.reset();
  SafetytableObj.reset();
  Returnobj.reset();
  int_mappingobj.reset();
  ext_mappingobj.reset();
  workingdayobj.reset();
  settingsobj.reset();
  productsobj.reset();
  salesobj.reset();
  productpricesobj.reset();
  pricesobj.reset();
  inddiscountsobj.reset();
  discountsobj.reset();
  customermatchobj.reset();
  customerobj.reset();
  dbobj.reset();
}

bool zydataopened() { return zyapp != nullptr; }

std::string zydatabasename() {
  if (!zyapp || !zyapp->dbobj) return {};
  return zyapp->dbobj->databasename;
}

tzycustomer* zycustomerobj() { return zyapp ? zyapp->customerobj.get() : nullptr; }
tzyprices* zypricesobj() { return zyapp ? zyapp->pricesobj.get() : nullptr; }
tzysettings* zysettingsobj() { return zyapp ? zyapp->settingsobj.get() : nullptr; }
tzyworkingday* zyworkingdayobj() { return zyapp ? zyapp->workingdayobj.get() : nullptr; }

void closezydataapp() {
  if (!currentzyapp || currentzyapp->lockedopen) return;
  currentzyapp->closezydatabase();
  currentzyapp = nullptr;
  zyappowner().reset();
}

}  // namespace brevanth
