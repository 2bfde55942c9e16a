// The application database object: opens the laboratory's business database
// and its standard tables, hands the open tables out, and closes everything.
//
// One global instance, zyapp, owned here: a program makes it with
// makezydataapp, calls openzydatabase, uses the tables through the accessors
// and ends with closezydataapp, which frees it. Modes:
// - full: settings, the two customer objects, price tables, working days
//   with their calendar, and the two mapping objects when a mapping setting
//   is on;
// - prices-only (the daily export): the three price objects on the prices
//   table and the working-day table with its calendar, no settings, so every
//   setting answers its default;
// - a database whose setting "StatisticsOnly" is on and whose table list,
//   read, has no customer table (in any letter case): settings and the
//   customer objects only. A table list not read fails the open.
// A table of its own whose open failed is not taken for open later: the
// next openzydatabase (for a group, its next check) opens it again.
// A table that fails to open is written to the open log and the day's
// database log and makes openzydatabase answer false; nothing is shown to a
// user. The customer objects are the exception: a database without the
// customer table still opens (statistics databases have none), their users
// test TableOpen. The open log never holds the database password.
//
// The other tables open on demand, one group at a time: each group has an
// opening, a check and a closing operation (zydataapp_groups.cpp). A check
// never throws: a table that fails to open gives false and a line in the
// open log. The groups of the business objects (inventory, purchase orders,
// promotions, vouchers, safety orders, returns) are opened by those objects,
// made through the factories of zyoperations.h; without one the group
// answers false.
//
// Table fields are owned (all but kpiobj and Trendsobj, which stay the
// caller's): closezydatabase closes and frees each one set, then the
// database object, which drops any "__TMP" tables made through it and
// closes its connection. Freeing the object does the same, so an exception
// that ends its user's run leaves no table or connection behind. The object
// is not opened again after closezydatabase; before it, a second
// openzydatabase keeps what is open and opens again what is not.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "recordtables/zyoperations.h"

namespace brevanth {

class tMysqlJardatabase;
class tdb_sharedconnection;
class tzyadvbasket;
class tzyadvcustomer;
class tzyadvname;
class tzyadvtrail;
class tzychaser;
class tzycheckout;
class tzyconsignment;
class tzycourier;
class tzycustomer;
class tzycyclecount;
class tzydash;
class tzyerp;
class tzyerplog;
class tzyhotel;
class tzyinvalloc;
class tzyinvback;
class tzyinvheader;
class tzyinvoice;
class tzyinvOPC;
class tzyinvsnap;
class tzyinvtx;
class tzykpi;
class tzylocation;
class tzymapping;
class tzymessage;
class tzypoheader;
class tzypoitem;
class tzyposupplier;
class tzyprices;
class tzyproducts;
class tzyreturn;
class tzysafety;
class tzysales;
class tzysendout;
class tzysettings;
class tzytray;
class tzytrends;
class tzyvca;
class tzyvoucher;
class tzyvouchproducts;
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
  std::unique_ptr<tzytray> trayobj;
  // Filled and emptied by the business objects of their groups.
  std::unique_ptr<tzyinvheader> invheaderobj;
  std::unique_ptr<tzyinvtx> invtxobj;
  std::unique_ptr<tzyinvOPC> invopcobj;
  std::unique_ptr<tzyinvback> invbackobj;
  std::unique_ptr<tzyinvalloc> invallocobj;
  std::unique_ptr<tzyinvsnap> invsnapobj;
  std::unique_ptr<tzycyclecount> cyclecountobj;
  std::unique_ptr<tzyconsignment> consignmentobj;
  std::unique_ptr<tzypoheader> poheaderobj;
  std::unique_ptr<tzypoitem> poitemobj;
  std::unique_ptr<tzyposupplier> posupplierobj;
  std::unique_ptr<tzyworkingday> workingdayobj;
  std::unique_ptr<tzyadvname> advnameobj;
  std::unique_ptr<tzyadvbasket> advbasketobj;
  std::unique_ptr<tzyadvcustomer> advcustomerobj;
  std::unique_ptr<tzyadvtrail> advtrailobj;
  std::unique_ptr<tzyvoucher> vouchertableobj;
  std::unique_ptr<tzyvouchproducts> vouchprodobj;
  // The business objects; each works on the table fields above, so each is
  // declared after them and goes first.
  std::unique_ptr<tzybusinessobject> POObj;
  std::unique_ptr<tzybusinessobject> Advobj;
  std::unique_ptr<tzybusinessobject> Vouchobj;
  std::unique_ptr<tzybusinessobject> invenobj;
  std::unique_ptr<tzysafety> SafetytableObj;
  std::unique_ptr<tzybusinessobject> SafetyObj;
  std::unique_ptr<tzyreturn> Returnobj;
  std::unique_ptr<tzybusinessobject> Returndataobj;
  bool lockedopen = false;
  bool poopened = false;
  bool safetyopened = false;
  bool returnopened = false;
  bool Advopened = false;
  bool Voucheropened = false;
  bool inventoryopened = false;
  // The working-day calendar (tzyworkday of operations/workday.h), made
  // through the factory operations/ installs; null without one. It works on
  // workingdayobj, so it goes first.
  std::unique_ptr<tzyoperationobject> workdayobj;
  std::unique_ptr<tzymapping> ext_mappingobj;  // ordered by the outside code
  std::unique_ptr<tzymapping> int_mappingobj;  // ordered by the laboratory's code
  std::unique_ptr<tzydash> dashobj;
  std::unique_ptr<tzyinvoice> invoiceobj;
  std::unique_ptr<tzylocation> locationobj;
  std::unique_ptr<tzyhotel> hotelobj;
  std::unique_ptr<tzycheckout> checkoutobj;
  std::unique_ptr<tzycourier> courierobj;
  std::unique_ptr<tzychaser> chaseobj;
  std::unique_ptr<tzymessage> messageobj;
  std::unique_ptr<tzyvca> vcaobj;
  std::unique_ptr<tzysettings> CourierSettingsobj;
  std::unique_ptr<tzysendout> Sendoutobj;
  tzytrends* Trendsobj = nullptr;  // the caller's: neither opened nor closed here
  std::unique_ptr<tzyerplog> ERPlogobj;  // before ERPobj, which writes to it
  std::unique_ptr<tzyerp> ERPobj;
  bool statisticsonly = false;
  bool EDIMappingconfigured = false;
  bool TintUVMappingConfigured = false;
  bool mappingconfigured = false;
  // Switches for callers: the back-order, allocation, snapshot, cycle-count
  // and consignment tables open only while InventoryConfigured is on;
  // opening the inventory group also opens allocations while
  // InventoryAllocationused is on.
  bool InventoryConfigured = false;
  bool InventoryAllocationused = false;
  bool LocationOpened = false;
  bool TrayOpened = false;
  bool VCAOpened = false;
  bool INVSnapOpened = false;
  bool SendoutOpened = false;
  bool ERPOpened = false;
  bool InvoiceOpened = false;
  bool CheckOutOpened = false;
  bool ChaseOpened = false;
  bool MessageOpened = false;
  bool BackOrderOpened = false;
  bool InvAllocOpened = false;
  bool Cyclecountopened = false;
  bool HotelOpened = false;
  bool ConsignmentOpened = false;
  bool CourierOpened = false;
  // Whether the last openzydatabase answered true, and the mode it was
  // asked for.
  bool databaseopened = false;
  bool pricesonlymode = false;
  // Whether openzydatabase made its connection; a later openzydatabase
  // then opens again, on it, what is not open.
  bool connectionmade = false;
  std::string Configpath;
  std::vector<std::string> Openlog;
  // Why openzydatabase could not make its connection (the server's or the
  // client library's words); empty when it made it.
  std::string Connectfailure;

  zydataapp();   // create
  ~zydataapp();  // free: closezydatabase when that has not run
  zydataapp(const zydataapp&) = delete;
  zydataapp& operator=(const zydataapp&) = delete;

  bool openzydatabase(bool pricesonly, tdb_sharedconnection* PassSQLConnection);
  bool openzydatabase() { return openzydatabase(false, nullptr); }
  void closezydatabase();
  // True when the database has no customer table by design: opened in
  // prices-only mode (an open that answered true), or a statistics database
  // whose table list was read. A customer object that is missing or not open
  // otherwise is a failure.
  bool nocustomersbydesign() const;
  void setlocked() { lockedopen = true; }
  void addopenlog(const std::string& s) { Openlog.push_back(s); }
  void OpenMapping();

  // ---- table groups: opening (true when open), check, closing ----
  bool OpenInvoicetable(const std::string& userid);
  bool CheckInvoiceOpen(const std::string& userid);
  void CloseInvoice();
  // The hotel and its checkouts; both must open.
  bool OpenHoteltable(const std::string& userid);
  bool CheckHotelOpen(const std::string& userid);
  void CloseHotel();
  bool OpenCouriertable(const std::string& userid);
  bool CheckCourierOpen(const std::string& userid);
  void CloseCourier();
  bool OpenChasetable(const std::string& userid);
  bool CheckChaseOpen(const std::string& userid);
  void CloseChase();
  bool OpenMessagetable(const std::string& userid);
  bool CheckMessageOpen(const std::string& userid);
  void CloseMessage();
  bool OpenBackOrdertable(const std::string& userid);
  bool CheckBackOrderOpen(const std::string& userid);
  void CloseBackOrder();
  bool OpenInvAlloctable(const std::string& userid);
  bool CheckInvAllocOpen(const std::string& userid);
  void CloseInvAlloc();
  bool OpenInvSnaptable(const std::string& userid);
  bool CheckInvSnapopen(const std::string& userid);
  void CloseInvSnap();
  bool OpenCycleCounttable(const std::string& userid);
  bool CheckCycleCountOpen(const std::string& userid);
  void CloseCycleCount();
  bool OpenConsignmenttable(const std::string& userid);
  bool CheckConsignmentOpen(const std::string& userid);
  void CloseConsignment();
  bool OpenLocationtable(const std::string& userid);
  bool CheckLocationOpen(const std::string& userid);
  void CloseLocation();
  // The tray table must exist: it is never created here.
  bool Opentraytable(const std::string& userid);
  bool CheckTrayOpen(const std::string& userid);
  void CloseTray();
  bool OpenVCAtable(const std::string& userid);
  bool CheckVCAOpen(const std::string& userid);
  void CloseVCA();
  bool OpenSendOuttable(const std::string& userid);
  bool CheckSendOutOpen(const std::string& userid);
  void CloseSendOut();
  // The ERP table and its request log, which it then writes to.
  bool OpenERPtable(const std::string& userid);
  bool CheckERPOpen(const std::string& userid);
  void CloseERP();

  // ---- groups of the business objects ----
  bool OpenInventorytables(const std::string& userid);
  bool CheckInventoryOpen(const std::string& userid);
  void CloseInventorytables();
  bool OpenPOtables(const std::string& userid);
  bool CheckPOOpen(const std::string& userid);
  void ClosePOtables();
  bool OpenAdvtables(const std::string& userid);
  bool CheckAdvopen(const std::string& userid);
  void CloseAdvtables();
  bool OpenVouchertables(const std::string& userid);
  bool CheckVoucheropen(const std::string& userid);
  void CloseVouchertables();
  bool OpenSafetytable(const std::string& userid);
  bool CheckSafetyOpen(const std::string& userid);
  void CloseSafetytable();
  bool OpenReturntable(const std::string& userid);
  bool CheckReturnOpen(const std::string& userid);
  void CloseReturntable();

  // The dash cells of the 62 days up to `adate` (yymmdd; today when empty).
  bool OpenDash(const std::string& adate);
  // A settings object of its own for the courier counters.
  bool OpenCouriersettings(const std::string& userid);
  // The vouchers table alone, without the voucher object.
  bool OpenVoucherRecord();
  bool CheckVoucherRecordOpen(const std::string& userid);

 private:
  bool openworkingdaytable();
  // The customer objects, checking accounts against `minlength` (the
  // setting MinAccountLength, read with the open's other settings).
  bool opencustomertables(const std::string& database, int32_t minlength);
  bool openmappingtables();
  // Writes a failure to the open log and the day's database log.
  void reportfailure(const std::string& line);
  // Opens one table of a group into `field`; see zydataapp_groups.cpp.
  template <typename T>
  bool opengrouptable(std::unique_ptr<T>& field, bool& flag, const std::string& name,
                      bool (T::*create)(tMysqlJardatabase&), bool (T::*openop)(const std::string&),
                      bool closeaftercreate);
  // Runs a business object's opening for the group of `kind`.
  bool openbusiness(std::unique_ptr<tzybusinessobject>& object, bool& flag, tzybusiness kind,
                    const std::string& userid);
  void closebusiness(std::unique_ptr<tzybusinessobject>& object, bool& flag);
  // Every group in the closing order; then whatever a business object left.
  void closegroups();
};

// The one global instance, for reading; null until makezydataapp. Only
// makezydataapp and closezydataapp change it.
extern zydataapp* const& zyapp;
// Makes the global instance and returns it. One already made is closed and
// freed first, unless it is locked open: then that one is returned.
zydataapp& makezydataapp();

bool zydataopened();
std::string zydatabasename();
// The open table of zyapp, or null (also when zyapp is not set).
tzycustomer* zycustomerobj();
tzyprices* zypricesobj();
tzysettings* zysettingsobj();
tzyworkingday* zyworkingdayobj();
tzyinvheader* zyinvheaderobj();
tzyinvtx* zyinvtxobj();
tzyinvOPC* zyinvopcobj();
tzyconsignment* zyconsignmentobj();
tzypoheader* zypoheaderobj();
tzypoitem* zypoitemobj();
tzyposupplier* zyposupplierobj();
tzyadvname* zyadvnameobj();
tzyadvbasket* zyadvbasketobj();
tzyadvcustomer* zyadvcustomerobj();
tzyadvtrail* zyadvtrailobj();
tzyvoucher* zyvouchertableobj();
tzyvouchproducts* zyvouchprodobj();
// The voucher business object.
tzybusinessobject* zyvouchobj();
tzysafety* zysafetytableobj();
tzyreturn* zyreturnobj();
tzysendout* zysendoutobj();
tzyerplog* zyerplogobj();
// Closes and frees zyapp and clears it, unless it is locked open.
void closezydataapp();

}  // namespace brevanth
