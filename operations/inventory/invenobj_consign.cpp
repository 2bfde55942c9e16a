// tInvenObj: consignment stock levels, their transactions and the frames a
// consignment holds.
#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "operations/inventory/consignmentconfig.h"
#include "operations/inventory/consignmentlock.h"
#include "operations/inventory/invenobj.h"
#include "platform/datetime.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/consignment.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/tables/zytable.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

// Costs closer than this are the same cost.
constexpr double kCostTolerance = 0.005;

}  // namespace

bool tInvenObj::openconsignmentconfig() {
  const bool made = !consignmentdata;
  if (made) consignmentdata = std::make_unique<tconsignmentconfig>();
  // Lists not read stay marked unloaded (finddata reads them again) and
  // the log says why, so they never pass for an empty configuration.
  if (!consignmentdata->finddata()) jarsession().log("Consignment configuration not read: " + zylayererror());
  // The answer tells whether this call created the object, not whether the configuration was read.
  return made;
}

treadanswer tInvenObj::hasconsignment(const std::string& customer, std::string& codes) {
  codes.clear();
  openconsignmentconfig();
  // Lists that are not loaded answer notread as long as there is a settings object, so a failed
  // read is not mistaken for a customer without a consignment.
  if (!consignmentdata->dataloaded && zysettingsobj()) return treadanswer::notread;
  codes = consignmentdata->hasconsignment(customer);
  return codes.empty() ? treadanswer::none : treadanswer::found;
}

bool tInvenObj::consignmentadd(int64_t txnum, const std::string& consignment, const std::string& code, int32_t qty,
                               double cost, const std::string& reference) {
  zydataapp* app = callingobj ? callingobj : zyapp;
  tzyconsignment* c = zyconsignmentobj();
  if (!app || !app->ConsignmentOpened || !c) return false;
  // The lock is taken before the level is looked at, since the new level is worked out from the
  // row it finds. Success is reported only after commit().
  consignmentlock held(*c, zyinvtxobj(), consignment, code);
  if (!held.ok()) {
    addtxerror(held.error());
    return false;
  }
  // A first entry takes quantity and cost as they are given and writes no transaction line.
  if (!held.found()) {
    c->cleardata();
    c->d.consignment = consignment;
    c->d.invencode = code;
    c->d.level = qty;
    c->d.cost = cost;
    if (!c->adddata()) return false;
    if (held.commit()) return true;
    // The layer has no word of a commit it did not make.
    addtxerror(held.error() + " " + consignment + "*" + code);
    return false;
  }
  consignmentdefn& row = c->d;
  bool changed = false;
  if (qty != 0) {
    // The level stops at 0: level 3 with quantity -5 gives 0, while the transaction below still
    // records -5.
    row.level = std::max(row.level + qty, 0);
    changed = true;
  }
  if (row.cost - cost > kCostTolerance || cost - row.cost > kCostTolerance) {
    row.cost = cost;
    changed = true;
  }
  // Nothing to write, but the lock is still finished with a commit, and its result is the answer.
  if (!changed) return held.commit();
  const std::string prodcode = consignment + "*" + code;
  // A change not made is answered false: its line says why.
  if (txnum < 1 && !ensuretxnum(txnum)) {
    addtxerror("no transaction number IS " + prodcode + " I");
    return false;
  }
  tzyinvtx* t = zyinvtxobj();
  const std::string stamp = t && !t->overridetime.empty() ? t->overridetime : datetimetoyymmddhhmmss(Now());
  // row refers to the table's own current record, so the level is copied for the transaction and
  // the error text before anything is written.
  const int32_t newlevel = row.level;
  const std::string tail = txerrortail("IS", prodcode, U'I', txnum, qty, newlevel, reference);
  // The transaction goes first, and if it fails the row is not written. A change of cost alone
  // also gets a transaction, with quantity 0.
  if (!writetx(txnum, prodcode, U'I', qty, newlevel, cost, "", reference, stamp, "IS") ||
      !writerow("consignment", [&]() { return c->updatedata(); }, tail))
    return false;
  if (held.commit()) return true;
  addtxerror(held.error() + tail);
  return false;
}

int32_t tInvenObj::readconsignframes(StringList* framecodes, StringList* codes) {
  tzyconsignment* c = zyconsignmentobj();
  if (!c || !framecodes || !codes) return 0;
  // The lists are filled once per loaded consignment. If it is the same one as last time, or has
  // no records, both lists are left untouched, so the caller must keep them between calls.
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
    // Both lists grow together, so one index gives a frame code and its full item code.
    framecodes->push_back(frame);
    codes->push_back(c->d.invencode);
  }
  // The result is 0 on every path; the answer is in the two lists.
  return 0;
}

}  // namespace brevanth
