/*
 * Keeps the order each tray carries, one row at a time, through the shared record trayrec. Stores
 * go through putrow, which calls back writerow and is given a failure text built from trayrec, so
 * the record has to be filled before a store or its search begins. Recreate rebuilds the table in
 * a fixed order: read the live orders, empty the table, collect one order per tray, add the rows
 * in batches, then search for those whose batch failed. It may work on the module's tray object
 * instead of the one it was called on.
 */
#include "orderdb/dbtray.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "foundation/conversions.h"
#include "orderdb/dbaccess.h"
#include "orderdb/dborder.h"
#include "orderdb/ordermodule.h"
#include "platform/asciicase.h"
#include "platform/db/clientdataset.h"
#include "platform/sqlidentifier.h"
#include "recordtables/datasetdefn.h"

namespace brevanth {

TDBTray::TDBTray() : tdbkeyedtable("TrayId", "tray", "dbtray") { init(); }

TDBTray::~TDBTray() { done(); }

void TDBTray::init() {
  initbase();
  // Zero stands for no successful reload yet; ReloadActiveTrays sets the time only after the rows
  // have opened.
  lasttrayreloadtime = 0;
}

void TDBTray::done() {
  closedown();
  cleardbtray();
}

// Clearing first means that a failed read leaves no values of the previous row, only code
// dberrread and whatever was copied before the failure.
void TDBTray::readrecord() {
  clearerror();
  cleardbtray();
  try {
    if (!cds || !cds->Active()) throw EDatabaseError("no open dataset");
    trayrec.TrayID = cds->FieldByName("TrayId").AsString();
    trayrec.OrderId = cds->FieldByName("OrderId").AsString();
  } catch (const std::exception&) {
    seterror(dberrread);
  }
}

void TDBTray::addrecord() {
  StringList errlist;
  addrecord(errlist);
}

// Built from trayrec at the moment of the call, so a caller must put the tray and order there
// first.
std::string TDBTray::notstored() const {
  return "Tray " + trimstr(trayrec.TrayID) + ": order " + trayrec.OrderId + " not stored";
}

void TDBTray::writerow() {
  cds->FieldByName("TrayId").SetAsString(trayrec.TrayID);
  cds->FieldByName("OrderId").SetAsString(trayrec.OrderId);
}

void TDBTray::addrecord(StringList& errlist) {
  putrow(true, trayrec.TrayID, "Blank tray id: nothing added", [this] { writerow(); }, &errlist, notstored());
}

void TDBTray::updaterecord(StringList& errlist) {
  putrow(false, trayrec.TrayID, "", [this] { writerow(); }, &errlist, notstored());
}

void TDBTray::cleartray(const std::string& traykey) { clearkey(traykey); }

void TDBTray::updatetray(const std::string& traykey, const std::string& orderid, StringList& errlist) {
  // Set before the search because notstored takes its names from the record when the arguments are
  // built.
  trayrec.TrayID = traykey;
  trayrec.OrderId = orderid;
  switch (findforstore(traykey, &errlist, notstored())) {
    case keysearch::found:
      readrecord();
      // readrecord has just put the stored order back into the record, so the new one is set
      // again. TrayID keeps the spelling of the row: a row "a12" reached by "A12" stays "a12".
      trayrec.OrderId = orderid;
      updaterecord(errlist);
      break;
    case keysearch::absent:
      trayrec.TrayID = traykey;
      trayrec.OrderId = orderid;
      addrecord(errlist);
      break;
    case keysearch::notsearched:
      break;
  }
}

std::string TDBTray::readtraydata(const std::string& reqkey) {
  // A blank key returns before the record is cleared, so trayrec keeps what it held.
  if (trimstr(reqkey).empty()) return std::string();
  cleardbtray();
  return searchexact(reqkey, [this] {
    readrecord();
    return std::make_pair(trayrec.TrayID, trayrec.OrderId);
  });
}

treadanswer TDBTray::ReloadActiveTrays() {
  tordermodule* m = datamodule ? datamodule : runordermodule();
  if (!m || !m->UseTrayTable) return treadanswer::notread;
  clearerror();
  try {
    if (!cds || !pds) throw EDatabaseError("no dataset bound");
    applybeforeselection(*this);
    // The dataset closes before the query beneath it and opens after it. No new SQL is set, so the
    // selection already in place is run again.
    cds->Close();
    pds->Closedb();
    pds->Opendb();
    cds->Open();
    // An open that fails without throwing is turned into the same failure as one that throws.
    if (!cds->Active()) throw EDatabaseError("the rows could not be opened");
    lasttrayreloadtime = Now();
    return numberofrecords() > 0 ? treadanswer::found : treadanswer::none;
  } catch (const std::exception& e) {
    reporterror(std::string("Reload trays:") + e.what());
    tdbresult::seterror(dberrreloadtrays, std::string("Reload trays:") + e.what());
    return treadanswer::notread;
  }
}

void TDBTray::Altertable() {
  tordermodule* m = datamodule ? datamodule : runordermodule();
  // Only the first column is examined, so the change is made just when that one has size 6. The
  // last statement keeps TrayId in first place.
  if (!cds || !m || cds->FieldDefs().empty() || cds->FieldDefs()[0].Size != 6) return;
  // USE comes first because the ALTER statements name the table without its database. A statement
  // that fails is logged and the next is still tried.
  for (const std::string& statement :
       {"USE " + quoteidentifier(m->Databasename) + ";", std::string("ALTER TABLE `tray` ALTER `TrayId` DROP DEFAULT;"),
        std::string("ALTER TABLE `tray` CHANGE COLUMN `TrayId` `TrayId` VARCHAR(8) NOT NULL FIRST;")}) {
    try {
      m->ExecSQLRequest(statement, true);
      if (!m->ExecSQLSuccess) reporterror("Alter tray: not run: " + statement);
    } catch (const std::exception& e) {
      reporterror(std::string("Alter tray:") + e.what());
    }
  }
}

void TDBTray::Recreate() {
  tordermodule* m = datamodule ? datamodule : runordermodule();
  if (!m || !m->ordertable()) return;
  // The module's own tray object is preferred, so rows, log lines and result codes can land there
  // and not on the object this was called on.
  TDBTray& tray = m->traytable() ? *m->traytable() : *this;
  TDBorder& order = *m->ordertable();
  if (const std::string notread = m->ReadCurrentOrders(); !notread.empty()) {
    tray.reporterror("Recreate: the trays are kept, the live orders could not be read: " + notread);
    tray.seterror(dberrread);
    return;
  }
  std::vector<std::pair<std::string, std::string>> trays;  // in the order found
  // Compares without regard to ASCII case, so "A1" and "a1" count as one tray and the first order
  // found keeps it.
  auto held = [&trays](const std::string& tray) {
    for (const auto& t : trays)
      if (asciiequalnocase(t.first, tray)) return true;
    return false;
  };
  // With an empty key the find answers false on the first row too: pp says
  // whether the rows could be read.
  (void)order.findrecord("");
  // The table is emptied only once the orders that rebuild it were read:
  // orders that could not be read would leave every tray without its row.
  if (!order.pp) {
    tray.reporterror("Recreate: the trays are kept, the live orders could not be read: " + order.perrmess);
    tray.seterror(dberrread);
    return;
  }
  if (!tray.Emptytable()) {
    tray.reporterror("Recreate: the trays are kept, the table could not be emptied");
    tray.seterror(dberrdelete);
    return;
  }
  if (!tray.flush()) tray.reporterror("Recreate: changes made before not stored: " + tray.perrmess);
  // pp comes from the find for the first pass and from nextrecord after that; the loop ends when
  // it turns false.
  while (order.pp) {
    order.readrecord();
    const tdborderrec& r = order.orderrec;
    // An order without a tray has no row to make.
    if (r.OrderStatus < 99 && r.OrderStatus != 13 && !trimstr(r.JobTray).empty() && !held(r.JobTray))
      trays.emplace_back(r.JobTray, r.OrderId);
    order.nextrecord();
  }
  // The rows go 100 at a time. The trays of an apply that failed are looked
  // for on the server afterwards (it refuses rows one at a time and keeps
  // the others); each one it does not hold is named, and the rebuild ends
  // with code 11 saying how many are missing.
  int notstored = 0;
  std::vector<std::string> pending;
  std::vector<std::pair<std::string, std::string>> doubtful;  // tray, the apply's failure
  // After a failed apply the pending names become doubtful, each with the reason. After a success
  // they are dropped only if no changes are left; otherwise the rows are still waiting and their
  // names must stay for a later apply.
  auto settle = [&](bool applied) {
    if (!applied) {
      for (const std::string& name : pending) doubtful.emplace_back(name, tray.perrmess);
      pending.clear();
    } else if (!tray.cds || tray.cds->ChangeCount() == 0) {
      pending.clear();
    }
  };
  // With 250 trays the applies come after rows 100 and 200; the last 50 go when flushcount is set
  // to 0 and flush is called once more.
  tray.flushcount = 100;
  for (const auto& [name, orderid] : trays) {
    tray.trayrec.TrayID = name;
    tray.trayrec.OrderId = trimstr(orderid);
    tray.addrecord();
    if (!tray.pp) {
      tray.reporterror("Recreate: tray " + name + " not stored: " + tray.perrmess);
      // Counted at once and kept out of pending, so the same tray is not counted again by the
      // search below.
      ++notstored;
      continue;
    }
    pending.push_back(name);
    settle(tray.flush());
  }
  tray.flushcount = 0;
  settle(tray.flush());
  for (const auto& [name, why] : doubtful) {
    // A tray the server holds is not counted. One whose search failed is counted as missing too,
    // but the log words it as unknown.
    if (tray.findexactrecord(name)) continue;
    tray.reporterror("Recreate: tray " + name + (tray.searchfailed ? " not known to be stored: " : " not stored: ") +
                     why);
    ++notstored;
  }
  if (notstored > 0) {
    tray.tdbresult::seterror(dberrflush, inttostrsafe(notstored) + (notstored == 1 ? " tray" : " trays") +
                                             " not stored by the rebuild");
  } else if (!doubtful.empty()) {
    tray.clearerror();  // the server holds every tray the failed applies were for
  }
}

}  // namespace brevanth
