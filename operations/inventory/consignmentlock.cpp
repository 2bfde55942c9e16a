#include "operations/inventory/consignmentlock.h"

#include <exception>

#include "foundation/conversions.h"
#include "operations/common/serverquery.h"
#include "operations/inventory/movementline.h"
#include "platform/db/transactionscope.h"
#include "recordtables/jardatabase.h"
#include "recordtables/tables/consignment.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

constexpr const char* kSavepoint = "brevanth_consignment";
// Every program takes it before it changes a consignment row.
constexpr const char* kConsignmentLock = "consignment";

}  // namespace

consignmentlock::consignmentlock(tzyconsignment& c, tmysqljartable* lines, const std::string& consignment,
                                 const std::string& code)
    : c_(c), lines_(lines), lock_(c.mysqldb, kConsignmentLock) {
  if (!lock_.held()) {
    error_ = "consignment lock: " + lock_.error() + " " + consignment + "*" + code;
    return;
  }
  try {
    // Changes made before are not the movement's: one not stored is named
    // in the open log, and the movement goes on over the server's row.
    if (!c.forceflush() && zyapp) zyapp->addopenlog("consignment changes not stored: " + zylayererror());
    c.cleardata();
    c.d.consignment = consignment;
    c.d.invencode = code;
    // The loaded rows are now this one row: the next load reads again.
    c.consignloaded.clear();
    if (!runonserver(c, "select * from `consignment` where `Keyval` = " + zysqlliteral(c.makekey()))) {
      error_ = "consignment read: " + zylayererror() + " " + consignment + "*" + code;
    } else {
      found_ = c.getself() && c.readdata() && sametextignorecase(c.d.consignment, consignment) &&
               sametextignorecase(c.d.invencode, code);
      TCustomConnection* link = c.mysqldb ? c.mysqldb->link() : nullptr;
      if (link) {
        linesloaded_ = lines_ ? lines_->numberofrecords() : 0;
        unit_ = std::make_unique<TTransactionScope>(*link, kSavepoint);
        ok_ = true;
      } else {
        error_ = "consignment: no connection";
      }
    }
  } catch (const std::exception& e) {
    error_ = std::string("consignment read: ") + e.what() + " " + consignment + "*" + code;
  }
  if (!ok_) found_ = false;
}

consignmentlock::~consignmentlock() {
  if (!ok_ || committed_) return;
  try {
    unit_.reset();
    // What the movement left among the loaded rows is not the server's.
    c_.cancelupdates();
    // Rows not dropped are stale after the failed read: a find reads them again.
    (void)c_.clearcds();
  } catch (const std::exception&) {
    // The next movement reads the row from the server again in any case.
  }
}

bool consignmentlock::commit() {
  if (!ok_) return false;
  try {
    unit_->Commit();
    committed_ = true;
    return true;
  } catch (const std::exception& e) {
    error_ = std::string("consignment commit: ") + e.what();
  }
  // The link may have gone after the server kept the movement.
  if (lines_ && movementlinekept(*lines_, linesloaded_, unit_, lock_, kConsignmentLock, error_)) {
    committed_ = true;
    error_.clear();
    return true;
  }
  return false;
}

}  // namespace brevanth
