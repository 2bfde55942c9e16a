/*
 * Ties the concrete operation objects to the application database object, which knows them by
 * their base types. Small factory functions make each object and pass its ownership out as a base
 * pointer, and one installer registers them. The accessors go the other way: they cast the pointer
 * zyapp holds back to the concrete class and lend it without giving up ownership.
 */
#include "operations/zyoperations.h"

#include <memory>

#include "operations/inventory/advobj.h"
#include "operations/inventory/invenobj.h"
#include "operations/orders/poobj.h"
#include "operations/orders/returnobj.h"
#include "operations/orders/safetyobj.h"
#include "operations/orders/voucherobj.h"
#include "operations/workday.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyoperations.h"

namespace brevanth {

namespace {

std::unique_ptr<tzyoperationobject> newworkday() { return std::make_unique<tzyworkday>(); }
std::unique_ptr<tzybusinessobject> newinventory(zydataapp& caller) { return std::make_unique<tInvenObj>(&caller); }
std::unique_ptr<tzybusinessobject> newpurchaseorders(zydataapp& caller) { return std::make_unique<tPOObj>(&caller); }
std::unique_ptr<tzybusinessobject> newpromotions(zydataapp& caller) { return std::make_unique<tAdvObj>(&caller); }
std::unique_ptr<tzybusinessobject> newreturns(zydataapp& caller) { return std::make_unique<tReturnObj>(&caller); }
std::unique_ptr<tzybusinessobject> newsafety(zydataapp& caller) { return std::make_unique<tSafetyObj>(&caller); }
std::unique_ptr<tzybusinessobject> newvoucher(zydataapp& caller) { return std::make_unique<tVoucherObj>(&caller); }

}  // namespace

// The business factories share one signature, so the compiler accepts one registered under the
// wrong kind. Keep each kind beside its own class, since an accessor's cast fails on an object of
// another class.
void installzyoperations() {
  setzyworkdayfactory(&newworkday);
  setzybusinessfactory(tzybusiness::inventory, &newinventory);
  setzybusinessfactory(tzybusiness::purchaseorders, &newpurchaseorders);
  setzybusinessfactory(tzybusiness::promotions, &newpromotions);
  setzybusinessfactory(tzybusiness::returns, &newreturns);
  setzybusinessfactory(tzybusiness::vouchers, &newvoucher);
  setzybusinessfactory(tzybusiness::safety, &newsafety);
}

// dynamic_cast of a null pointer gives null, so an object not yet made and one of another class
// get the same answer as a missing zyapp.
tInvenObj* zyinvenobj() { return zyapp ? dynamic_cast<tInvenObj*>(zyapp->invenobj.get()) : nullptr; }

tPOObj* zypoobj() { return zyapp ? dynamic_cast<tPOObj*>(zyapp->POObj.get()) : nullptr; }

tAdvObj* zyadvobj() { return zyapp ? dynamic_cast<tAdvObj*>(zyapp->Advobj.get()) : nullptr; }

tVoucherObj* zyvoucherobj() { return zyapp ? dynamic_cast<tVoucherObj*>(zyapp->Vouchobj.get()) : nullptr; }

tSafetyObj* zysafetyobj() { return zyapp ? dynamic_cast<tSafetyObj*>(zyapp->SafetyObj.get()) : nullptr; }

tzyworkday* zyworkdayobj() { return zyapp ? dynamic_cast<tzyworkday*>(zyapp->workdayobj.get()) : nullptr; }

}  // namespace brevanth
