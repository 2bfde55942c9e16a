// zydataapp's table groups and the groups of the business objects: opened,
// checked and closed on demand.
#include <exception>

#include "foundation/datetexts.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"
#include "recordtables/tables/allocation.h"
#include "recordtables/tables/backorder.h"
#include "recordtables/tables/chase.h"
#include "recordtables/tables/checkout.h"
#include "recordtables/tables/consignment.h"
#include "recordtables/tables/courier.h"
#include "recordtables/tables/cyclecount.h"
#include "recordtables/tables/erp.h"
#include "recordtables/tables/hotel.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/tables/invoice.h"
#include "recordtables/tables/location.h"
#include "recordtables/tables/message.h"
#include "recordtables/tables/opc.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/poitem.h"
#include "recordtables/tables/posupplier.h"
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
#include "recordtables/zydataapp.h"
#include "recordtables/zydataapp_internal.h"

namespace brevanth {

using zyapp_internal::closetable;

namespace {

// Counted back from the last day, with both ends included in the query: for 240303 the first day
// is 240101, since January's 31 and the leap February's 29 days plus 2 make 62.
constexpr double kDashDays = 62;

// Used where a table has an open flag. The flag has to fall together with the table, because
// opengrouptable and the checks go by the flag alone. The field may already be null: closegroups
// closes some tables twice.
template <typename T>
void closegroup(std::unique_ptr<T>& field, bool& flag) {
  closetable(field);
  flag = false;
}

}  // namespace

// Creates the table when the database lacks it (unless `create` is null),
// opens it, switches off refresh on find and sets `flag` from TableOpen. An
// object left by a failed open goes first. Nothing raises: a failure is
// written to the open log and the day's database log.
template <typename T>
bool zydataapp::opengrouptable(std::unique_ptr<T>& field, bool& flag, const std::string& name,
                               bool (T::*create)(tMysqlJardatabase&), bool (T::*openop)(const std::string&),
                               bool closeaftercreate) {
  // The flag decides, not the field, so a table that is already open is kept as it stands. Code
  // that closes a field directly must clear its flag too, or this line would answer true with no
  // table behind it.
  if (flag) return true;
  try {
    if (!dbobj) {
      reportfailure("Open failed " + name + ": the business database is not open");
      return false;
    }
    // With the flag off, a field still set holds an object whose earlier open failed. It is
    // dropped so that each try starts with a fresh object.
    closetable(field);
    field = std::make_unique<T>();
    // A table list not read makes nothing: the open below answers.
    if (create && dbobj->tableexistsindatabase(name) == treadanswer::none) {
      (field.get()->*create)(*dbobj);
      // For callers that pass true, the creating call must not leave the object open when `openop`
      // runs on it next.
      if (closeaftercreate) field->close();
    }
    (field.get()->*openop)(dbobj->databasename);
    field->refreshonfind = false;
    // The result of `openop` is not used: only TableOpen decides. When it is false the object
    // stays in the field until the next try or a close, so a field that is set does not prove an
    // open table.
    flag = field->TableOpen;
    if (!flag) reportfailure("Open failed " + name + " " + zylayererror());
  } catch (const std::exception& e) {
    // Reached when making the object, creating the table or opening it throws. The caller sees the
    // same false as for a table that quietly did not open, and the exception's text goes to the
    // logs.
    flag = false;
    reportfailure("Open failed " + name + " " + e.what());
  }
  return flag;
}

// ---- table groups ----

bool zydataapp::OpenInvoicetable(const std::string&) {
  // The user id is ignored, here and in the other openings that go straight to opengrouptable. The
  // type of the table follows from the field and the two method pointers.
  return opengrouptable(invoiceobj, InvoiceOpened, "invoice", &tzyinvoice::createinvoicetable,
                        &tzyinvoice::openprimary, false);
}
// The short circuit leaves an open table alone. After a failure the flag is still off, so each
// further check tries the whole opening again and writes another log line if that fails too.
bool zydataapp::CheckInvoiceOpen(const std::string& userid) { return InvoiceOpened || OpenInvoicetable(userid); }
void zydataapp::CloseInvoice() { closegroup(invoiceobj, InvoiceOpened); }

// Each table is tried on its own flag, and the checkouts are tried even when the hotel failed. If
// only the hotel opened, the answer is false but the hotel stays open, and the next call opens
// just the checkouts.
bool zydataapp::OpenHoteltable(const std::string&) {
  if (!HotelOpened) {
    opengrouptable(hotelobj, HotelOpened, "hotel", &tzyhotel::createhoteltable, &tzyhotel::openprimary, false);
    // Set after the opening, so a failure to create or open the table has already been reported by
    // then. The field can be null here, for instance when there is no database object.
    if (hotelobj) hotelobj->discarderrors = true;
  }
  if (!CheckOutOpened) {
    opengrouptable(checkoutobj, CheckOutOpened, "checkout", &tzycheckout::createCheckouttable,
                   &tzycheckout::openprimary, false);
    if (checkoutobj) checkoutobj->discarderrors = true;
  }
  return HotelOpened && CheckOutOpened;
}
bool zydataapp::CheckHotelOpen(const std::string& userid) {
  // One missing table is enough to call the opening again; the one already open is skipped there
  // by its own flag.
  if (!HotelOpened || !CheckOutOpened) OpenHoteltable(userid);
  return HotelOpened && CheckOutOpened;
}
void zydataapp::CloseHotel() {
  closegroup(hotelobj, HotelOpened);
  closegroup(checkoutobj, CheckOutOpened);
}

bool zydataapp::OpenCouriertable(const std::string&) {
  return opengrouptable(courierobj, CourierOpened, "courier", &tzycourier::createcouriertable,
                        &tzycourier::openprimary, false);
}
bool zydataapp::CheckCourierOpen(const std::string& userid) { return CourierOpened || OpenCouriertable(userid); }
void zydataapp::CloseCourier() { closegroup(courierobj, CourierOpened); }

bool zydataapp::OpenChasetable(const std::string&) {
  return opengrouptable(chaseobj, ChaseOpened, "chase", &tzychaser::createChasetable, &tzychaser::openprimary, false);
}
bool zydataapp::CheckChaseOpen(const std::string& userid) { return ChaseOpened || OpenChasetable(userid); }
void zydataapp::CloseChase() { closegroup(chaseobj, ChaseOpened); }

bool zydataapp::OpenMessagetable(const std::string&) {
  return opengrouptable(messageobj, MessageOpened, "Messages", &tzymessage::createMessagetable,
                        &tzymessage::openprimary, false);
}
bool zydataapp::CheckMessageOpen(const std::string& userid) { return MessageOpened || OpenMessagetable(userid); }
void zydataapp::CloseMessage() { closegroup(messageobj, MessageOpened); }

bool zydataapp::OpenBackOrdertable(const std::string&) {
  // With the switch off nothing is opened and nothing is logged, but a table opened while the
  // switch was on still answers true. The allocation, snapshot, cycle-count and consignment
  // openings follow the same rule.
  if (!InventoryConfigured) return BackOrderOpened;
  return opengrouptable(invbackobj, BackOrderOpened, "inv_back", &tzyinvback::createinvbacktable,
                        &tzyinvback::openprimary, false);
}
bool zydataapp::CheckBackOrderOpen(const std::string& userid) { return BackOrderOpened || OpenBackOrdertable(userid); }
void zydataapp::CloseBackOrder() { closegroup(invbackobj, BackOrderOpened); }

bool zydataapp::OpenInvAlloctable(const std::string&) {
  if (!InventoryConfigured) return InvAllocOpened;
  return opengrouptable(invallocobj, InvAllocOpened, "inv_alloc", &tzyinvalloc::createinvalloctable,
                        &tzyinvalloc::openprimary, false);
}
bool zydataapp::CheckInvAllocOpen(const std::string& userid) { return InvAllocOpened || OpenInvAlloctable(userid); }
void zydataapp::CloseInvAlloc() { closegroup(invallocobj, InvAllocOpened); }

bool zydataapp::OpenInvSnaptable(const std::string&) {
  if (!InventoryConfigured) return INVSnapOpened;
  return opengrouptable(invsnapobj, INVSnapOpened, "inv_snap", &tzyinvsnap::createinvsnaptable,
                        &tzyinvsnap::openprimary, false);
}
bool zydataapp::CheckInvSnapopen(const std::string& userid) { return INVSnapOpened || OpenInvSnaptable(userid); }
void zydataapp::CloseInvSnap() { closegroup(invsnapobj, INVSnapOpened); }

bool zydataapp::OpenCycleCounttable(const std::string&) {
  if (!InventoryConfigured) return Cyclecountopened;
  return opengrouptable(cyclecountobj, Cyclecountopened, "cyclecount", &tzycyclecount::createcyclecounttable,
                        &tzycyclecount::openprimary, false);
}
bool zydataapp::CheckCycleCountOpen(const std::string& userid) {
  return Cyclecountopened || OpenCycleCounttable(userid);
}
void zydataapp::CloseCycleCount() { closegroup(cyclecountobj, Cyclecountopened); }

bool zydataapp::OpenConsignmenttable(const std::string&) {
  // Same switch as for back orders. Unlike those, this table is closed after being created and
  // before it is opened, which is what the last argument asks for.
  if (!InventoryConfigured) return ConsignmentOpened;
  return opengrouptable(consignmentobj, ConsignmentOpened, "consignment", &tzyconsignment::createconsignmenttable,
                        &tzyconsignment::openprimary, true);
}
bool zydataapp::CheckConsignmentOpen(const std::string& userid) {
  return ConsignmentOpened || OpenConsignmenttable(userid);
}
void zydataapp::CloseConsignment() { closegroup(consignmentobj, ConsignmentOpened); }

bool zydataapp::OpenLocationtable(const std::string&) {
  return opengrouptable(locationobj, LocationOpened, "location", &tzylocation::createlocationtable,
                        &tzylocation::openprimary, false);
}
bool zydataapp::CheckLocationOpen(const std::string& userid) { return LocationOpened || OpenLocationtable(userid); }
void zydataapp::CloseLocation() { closegroup(locationobj, LocationOpened); }

bool zydataapp::Opentraytable(const std::string&) {
  // The type is written out because a null creating method gives the compiler nothing to deduce it
  // from. With no creating method the table list is not consulted, and a missing table shows up as
  // a failed open.
  return opengrouptable<tzytray>(trayobj, TrayOpened, "tray", nullptr, &tzytray::openprimary, false);
}
bool zydataapp::CheckTrayOpen(const std::string& userid) { return TrayOpened || Opentraytable(userid); }
void zydataapp::CloseTray() { closegroup(trayobj, TrayOpened); }

bool zydataapp::OpenVCAtable(const std::string&) {
  return opengrouptable(vcaobj, VCAOpened, "vca", &tzyvca::createvcatable, &tzyvca::openprimary, false);
}
bool zydataapp::CheckVCAOpen(const std::string& userid) { return VCAOpened || OpenVCAtable(userid); }
void zydataapp::CloseVCA() { closegroup(vcaobj, VCAOpened); }

bool zydataapp::OpenSendOuttable(const std::string&) {
  return opengrouptable(Sendoutobj, SendoutOpened, "sendout", &tzysendout::createsendouttable,
                        &tzysendout::openprimary, false);
}
bool zydataapp::CheckSendOutOpen(const std::string& userid) { return SendoutOpened || OpenSendOuttable(userid); }
void zydataapp::CloseSendOut() { closegroup(Sendoutobj, SendoutOpened); }

bool zydataapp::OpenERPtable(const std::string&) {
  if (ERPOpened) return true;
  // The result is not needed here, since ERPOpened carries it to the end. The log is set up
  // whether or not this open succeeded.
  opengrouptable(ERPobj, ERPOpened, "erp", &tzyerp::createerptable, &tzyerp::opentable, false);
  if (!ERPlogobj) {
    // The log has no flag in the class, so a local one satisfies opengrouptable. A log that fails
    // to open is reported but does not change the answer, which depends on the ERP table alone.
    bool logopened = false;
    opengrouptable(ERPlogobj, logopened, "erplog", &tzyerplog::createerplogtable, &tzyerplog::opentable, false);
  }
  // A borrowed pointer: the log stays owned by ERPlogobj. It has to be set after every opening,
  // because opengrouptable makes a new ERP object each time, and it is null when no log object
  // could be made.
  if (ERPobj) ERPobj->erplog = ERPlogobj.get();
  return ERPOpened;
}
bool zydataapp::CheckERPOpen(const std::string& userid) { return ERPOpened || OpenERPtable(userid); }
void zydataapp::CloseERP() {
  // The ERP table writes to its log: it goes first.
  closegroup(ERPobj, ERPOpened);
  // There is no flag to clear for the log, hence closetable and not closegroup.
  closetable(ERPlogobj);
}

// ---- dash, courier settings, the voucher record ----

bool zydataapp::OpenDash(const std::string& adate) {
  // opengrouptable catches its own exceptions; this block is for the date work and the query, so
  // that OpenDash also answers false instead of throwing.
  try {
    if (!dashobj) {
      bool opened = false;
      opengrouptable(dashobj, opened, "dash", &tzydash::createdashtable, &tzydash::openprimary, false);
    }
    // Both tests are needed: the field is null when no object could be made, and set but not open
    // when the open itself failed.
    if (!dashobj || !dashobj->TableOpen) return false;
    const std::string last = adate.empty() ? getyymmdd(0) : adate;
    TDateTime lastdate = 0;
    // The text is checked before the query is built. A text that is no date gives false and a log
    // line, and the table keeps what an earlier call selected.
    if (!tryyymmddtodate(last, lastdate)) {
      reportfailure("Open dash: " + last + " is no date");
      return false;
    }
    const std::string first = getyymmdd(lastdate - kDashDays);
    // Runs on each call, also when the table was open already, so calling again with another date
    // moves the range. The upper bound is the caller's text, the lower one is calculated from it;
    // both go in as literals.
    return dashobj->runsql("select * from " + quoteidentifier(dashobj->tablename) + " where (`date` >= " +
                           zysqlliteral(first) + ") and (`date` <= " + zysqlliteral(last) + ")");
  } catch (const std::exception& e) {
    reportfailure(std::string("Open failed dash ") + e.what());
    return false;
  }
}

bool zydataapp::OpenCouriersettings(const std::string&) {
  if (CourierSettingsobj) return CourierSettingsobj->TableOpen;
  // No member flag exists for this object, so a local one is used and later calls read TableOpen
  // from the object itself. The null creating method means the settings table is never created
  // here.
  bool opened = false;
  return opengrouptable<tzysettings>(CourierSettingsobj, opened, "settings", nullptr, &tzysettings::openprimary,
                                     false);
}

bool zydataapp::OpenVoucherRecord() {
  // The field may have been filled here or by the voucher business object. In both cases
  // Voucheropened, which the two share, gives the answer and the table is not opened a second
  // time.
  if (vouchertableobj) return Voucheropened;
  bool opened = false;
  Voucheropened = opengrouptable(vouchertableobj, opened, "vouchers", &tzyvoucher::createvouchertable,
                                 &tzyvoucher::openprimary, true);
  // The field must be null after a failure: the first line of this method takes a set field as
  // dealt with, so a leftover object would prevent any new try.
  if (!Voucheropened) vouchertableobj.reset();
  return Voucheropened;
}

bool zydataapp::CheckVoucherRecordOpen(const std::string&) {
  if (!Voucheropened) OpenVoucherRecord();
  return Voucheropened;
}

// ---- groups of the business objects ----

bool zydataapp::openbusiness(std::unique_ptr<tzybusinessobject>& object, bool& flag, tzybusiness kind,
                             const std::string& userid) {
  try {
    // The object is made once and kept, even when its group fails to open; a later call then runs
    // opengroup on the same object.
    if (!object) object = makezybusiness(kind, *this);
    // Its business object belongs to operations/ and is not installed.
    if (!object) return false;
    // While the flag is on, opengroup is not run. A caller that doubts the flag has to clear it
    // first, as CheckAdvopen and CheckVoucheropen do.
    if (!flag) {
      object->opengroup(userid);
      flag = object->groupopened();
    }
  } catch (const std::exception& e) {
    // The object stays in its field after an exception, so tables it had already opened can still
    // be closed through closebusiness.
    flag = false;
    reportfailure(std::string("Open failed business group ") + e.what());
  }
  return flag;
}

void zydataapp::closebusiness(std::unique_ptr<tzybusinessobject>& object, bool& flag) {
  if (object) {
    // An exception is logged and goes no further, so the object is still freed below and
    // closegroups can carry on with the remaining groups.
    try {
      object->closegroup();
    } catch (const std::exception& e) {
      reportfailure(std::string("Close failed business group ") + e.what());
    }
  }
  flag = false;
  object.reset();
}

bool zydataapp::OpenInventorytables(const std::string& userid) {
  const bool opened = openbusiness(invenobj, inventoryopened, tzybusiness::inventory, userid);
  // A failure here is logged but leaves the answer alone: inventory counts as open without its
  // allocations. InventoryConfigured must be on as well, or nothing is opened.
  if (opened && InventoryAllocationused) CheckInvAllocOpen(userid);
  return opened;
}
bool zydataapp::CheckInventoryOpen(const std::string& userid) {
  // When inventory is open already this stops at the flag, so switching InventoryAllocationused on
  // afterwards opens no allocations through this check.
  return inventoryopened || OpenInventorytables(userid);
}
void zydataapp::CloseInventorytables() { closebusiness(invenobj, inventoryopened); }

bool zydataapp::OpenPOtables(const std::string& userid) {
  return openbusiness(POObj, poopened, tzybusiness::purchaseorders, userid);
}
bool zydataapp::CheckPOOpen(const std::string& userid) { return poopened || OpenPOtables(userid); }
void zydataapp::ClosePOtables() { closebusiness(POObj, poopened); }

bool zydataapp::OpenAdvtables(const std::string& userid) {
  return openbusiness(Advobj, Advopened, tzybusiness::promotions, userid);
}
bool zydataapp::CheckAdvopen(const std::string& userid) {
  // Asks the object itself, not just the flag, so a group that is no longer open is noticed. The
  // flag is cleared first because openbusiness would otherwise skip the opening.
  if (!Advobj || !Advobj->groupopened()) {
    Advopened = false;
    OpenAdvtables(userid);
  }
  return Advobj && Advobj->groupopened();
}
void zydataapp::CloseAdvtables() { closebusiness(Advobj, Advopened); }

bool zydataapp::OpenVouchertables(const std::string& userid) {
  return openbusiness(Vouchobj, Voucheropened, tzybusiness::vouchers, userid);
}
bool zydataapp::CheckVoucheropen(const std::string& userid) {
  // Voucheropened can be on because OpenVoucherRecord opened the vouchers table alone, without the
  // business object. Only the object can tell whether the whole group is open, and clearing the
  // flag lets openbusiness run the opening.
  if (!Vouchobj || !Vouchobj->groupopened()) {
    Voucheropened = false;
    OpenVouchertables(userid);
  }
  return Vouchobj && Vouchobj->groupopened();
}
void zydataapp::CloseVouchertables() { closebusiness(Vouchobj, Voucheropened); }

bool zydataapp::OpenSafetytable(const std::string& userid) {
  return openbusiness(SafetyObj, safetyopened, tzybusiness::safety, userid);
}
bool zydataapp::CheckSafetyOpen(const std::string& userid) { return safetyopened || OpenSafetytable(userid); }
void zydataapp::CloseSafetytable() { closebusiness(SafetyObj, safetyopened); }

bool zydataapp::OpenReturntable(const std::string& userid) {
  return openbusiness(Returndataobj, returnopened, tzybusiness::returns, userid);
}
bool zydataapp::CheckReturnOpen(const std::string& userid) { return returnopened || OpenReturntable(userid); }
void zydataapp::CloseReturntable() { closebusiness(Returndataobj, returnopened); }

// ---- closing ----

void zydataapp::closegroups() {
  closetable(dashobj);
  // CloseInvoice further down then finds the field empty and only has to clear InvoiceOpened.
  closetable(invoiceobj);
  // The business objects work on the table fields of this class, so each is closed before the
  // tables it may have left are closed at the end of this method.
  ClosePOtables();
  CloseAdvtables();
  CloseVouchertables();
  CloseChase();
  CloseCourier();
  CloseMessage();
  CloseReturntable();
  CloseInvoice();
  CloseHotel();
  CloseLocation();
  CloseTray();
  CloseVCA();
  CloseInventorytables();
  CloseBackOrder();
  CloseInvAlloc();
  CloseCycleCount();
  CloseConsignment();
  CloseSendOut();
  CloseERP();
  CloseSafetytable();
  closetable(CourierSettingsobj);
  // Tables a business object left open, or the voucher record opened alone.
  closetable(invheaderobj);
  // These fields are null when the business objects emptied them; closing them again here covers a
  // group whose closing threw halfway.
  closetable(invtxobj);
  closetable(invopcobj);
  closetable(poheaderobj);
  closetable(poitemobj);
  closetable(posupplierobj);
  closetable(advnameobj);
  closetable(advbasketobj);
  closetable(advcustomerobj);
  closetable(advtrailobj);
  closetable(vouchertableobj);
  closetable(vouchprodobj);
  closetable(SafetytableObj);
  closetable(Returnobj);
  // The flag also stands for the voucher record, whose table has just been closed above.
  Voucheropened = false;
}

// ---- accessors ----

tzyinvheader* zyinvheaderobj() { return zyapp ? zyapp->invheaderobj.get() : nullptr; }
// The pointer is borrowed from zyapp and is null while the field is empty. Closing the group or
// the application frees the object, so callers should fetch it again after a close and not keep
// it.
tzyinvtx* zyinvtxobj() { return zyapp ? zyapp->invtxobj.get() : nullptr; }
tzyinvOPC* zyinvopcobj() { return zyapp ? zyapp->invopcobj.get() : nullptr; }
tzyconsignment* zyconsignmentobj() { return zyapp ? zyapp->consignmentobj.get() : nullptr; }
tzypoheader* zypoheaderobj() { return zyapp ? zyapp->poheaderobj.get() : nullptr; }
tzypoitem* zypoitemobj() { return zyapp ? zyapp->poitemobj.get() : nullptr; }
tzyposupplier* zyposupplierobj() { return zyapp ? zyapp->posupplierobj.get() : nullptr; }
tzyadvname* zyadvnameobj() { return zyapp ? zyapp->advnameobj.get() : nullptr; }
tzyadvbasket* zyadvbasketobj() { return zyapp ? zyapp->advbasketobj.get() : nullptr; }
tzyadvcustomer* zyadvcustomerobj() { return zyapp ? zyapp->advcustomerobj.get() : nullptr; }
tzyadvtrail* zyadvtrailobj() { return zyapp ? zyapp->advtrailobj.get() : nullptr; }
tzyvoucher* zyvouchertableobj() { return zyapp ? zyapp->vouchertableobj.get() : nullptr; }
tzyvouchproducts* zyvouchprodobj() { return zyapp ? zyapp->vouchprodobj.get() : nullptr; }
tzybusinessobject* zyvouchobj() { return zyapp ? zyapp->Vouchobj.get() : nullptr; }
tzysafety* zysafetytableobj() { return zyapp ? zyapp->SafetytableObj.get() : nullptr; }
tzyreturn* zyreturnobj() { return zyapp ? zyapp->Returnobj.get() : nullptr; }
tzysendout* zysendoutobj() { return zyapp ? zyapp->Sendoutobj.get() : nullptr; }
// Filled by OpenERPtable along with the ERP table and null again after CloseERP.
tzyerplog* zyerplogobj() { return zyapp ? zyapp->ERPlogobj.get() : nullptr; }

}  // namespace brevanth
