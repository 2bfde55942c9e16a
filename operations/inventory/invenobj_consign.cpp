// tInvenObj: consignment stock levels, their transactions and the frames a
// consignment holds.
#include <chrono>
#include <exception>
#include <thread>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "operations/inventory/consignmentconfig.h"
#include "operations/inventory/invenobj.h"
#include "platform/datetime.h"
#include "recordtables/serverlock.h"
#include "recordtables/tables/consignment.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

bool tInvenObj::openconsignmentconfig() {
  if (consignmentdata) return false;
  consignmentdata = std::make_unique<tconsignmentconfig>();
  consignmentdata->finddata();
  return true;
}

bool tInvenObj::consignmentheld(const std::string& consignment, const std::string& code,
                                const std::function<bool(consignmentdefn&)>& change) {
  tzyconsignment* c = zyconsignmentobj();
  if (!c) return false;
  tjarserverlock lock(c->mysqldb, "consignment");
  if (!lock.held()) {
    addtxerror("consignment lock: " + lock.error() + " " + consignment + "*" + code);
    return false;
  }
  const bool repeat = c->repeatlastsql;
  c->repeatlastsql = true;
  struct restore {
    tzyconsignment* c;
    bool repeat;
    ~restore() { c->repeatlastsql = repeat; }
  } restorer{c, repeat};
  try {
    c->forceflush();
    c->cleardata();
    c->d.consignment = consignment;
    c->d.invencode = code;
    // The loaded rows are now this one row: the next load reads again.
    c->consignloaded.clear();
    if (!c->runsql("select * from `consignment` where `Keyval` = " + zysqlliteral(c->makekey()))) return false;
    if (!c->getself() || !c->readdata()) return false;
    if (!sametextignorecase(c->d.consignment, consignment) || !sametextignorecase(c->d.invencode, code)) return false;
    if (change(c->d)) c->updatedata();
    return true;
  } catch (const std::exception& e) {
    addtxerror(std::string("consignment read: ") + e.what() + " " + consignment + "*" + code);
    return false;
  }
}

bool tInvenObj::consignmentadd(int64_t txnum, const std::string& consignment, const std::string& code, int32_t qty,
                               double cost, const std::string& reference) {
  zydataapp* app = callingobj ? callingobj : zyapp;
  tzyconsignment* c = zyconsignmentobj();
  if (!app || !app->ConsignmentOpened || !c) return false;
  int32_t newlevel = 0;
  bool changed = false;
  const bool found = consignmentheld(consignment, code, [&](consignmentdefn& row) {
    if (qty != 0) {
      row.level = std::max(row.level + qty, 0);
      changed = true;
    }
    if (row.cost - cost > 0.005 || cost - row.cost > 0.005) {
      row.cost = cost;
      changed = true;
    }
    newlevel = row.level;
    if (!changed) return false;
    if (txnum < 1 && !ensuretxnum(txnum)) {
      addtxerror("no transaction number IS " + consignment + "*" + code + " I");
      return true;
    }
    tzyinvtx* t = zyinvtxobj();
    const std::string stamp =
        t && !t->overridetime.empty() ? t->overridetime : datetimetoyymmddhhmmss(Now());
    writetx(txnum, consignment + "*" + code, U'I', qty, newlevel, cost, "", reference, stamp, "IS");
    return true;
  });
  if (!found) {
    c->cleardata();
    c->d.consignment = consignment;
    c->d.invencode = code;
    c->d.level = qty;
    c->d.cost = cost;
    return c->adddata();
  }
  return true;
}

int32_t tInvenObj::readconsignframes(StringList* framecodes, StringList* codes) {
  tzyconsignment* c = zyconsignmentobj();
  if (!c || !framecodes || !codes) return 0;
  if (c->consignloaded == consignframesloadedfor || c->numberofrecords() == 0) return 0;
  framecodes->clear();
  codes->clear();
  consignframesloadedfor = c->consignloaded;
  for (bool more = c->gotofirst(); more; more = c->gotonext()) {
    c->readdata();
    if (!sameprefixignorecase(c->d.invencode.substr(0, 2), "F-")) continue;
    std::string frame, colour;
    int32_t eye = 0, bridge = 0;
    DecodeInvFramecode(c->d.invencode, frame, eye, bridge, colour);
    framecodes->push_back(frame);
    codes->push_back(c->d.invencode);
  }
  return 0;
}

}  // namespace brevanth
