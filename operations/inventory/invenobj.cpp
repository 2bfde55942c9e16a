// tInvenObj: its lifecycle, the opening and closing of the inventory tables,
// the item-header cache, finding or creating item rows and the header
// queries.
#include "operations/inventory/invenobj.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <thread>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/fileops.h"
#include "foundation/listfiles.h"
#include "foundation/logwrites.h"
#include "foundation/processes.h"
#include "operations/inventory/activefinlens.h"
#include "operations/inventory/consignmentconfig.h"
#include "operations/inventory/frameopc.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/randomsource.h"
#include "recordtables/jardatabase.h"
#include "recordtables/tables/opc.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

// Now() counts in days, so five minutes is 5/1440, about 0.0035.
constexpr double kCacheDays = 5.0 / (24 * 60);

// One chance in 25 of clearing old day files from a log folder.
bool purgethistime() {
  return oneinn(25);
}

std::string invtxfolder() {
  const std::string folder = zyfilesfolder + "Inv_tx";
  // With the error code passed in, a folder that cannot be made raises nothing; the path is
  // returned all the same and the failure shows only when the log is written.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder + "/";
}

// Whether the table object in `field` is open. One left by an open that
// failed, or closed since, goes: nothing answers as opened that is not,
// and the caller opens the table anew.
template <typename T>
bool keptopen(std::unique_ptr<T>& field) {
  if (!field) return false;
  if (field->TableOpen) return true;
  try {
    field->close();
  } catch (const std::exception&) {
    // A table never opened has nothing to close: it goes all the same.
  }
  field.reset();
  return false;
}

}  // namespace

tInvenObj::tInvenObj(zydataapp* owner)
    : ActiveFinlens(std::make_unique<tactivefinlens>()), frameopc(std::make_unique<tframeopc>()), callingobj(owner) {
  // The texts are matched to messdefn's fields by position, so both orders must change together:
  // the ninth, "To Pick", lands in transfertopickmess, which findtxmess returns for Q.
  localmess = {"Count", "Cost", "Receipt", "Issue", "Reject", "Order", "Bin", "Overstock", "To Pick", "To Overstock"};
  // A year back, far outside the five-minute window, so recentlyread() answers false on a new
  // object.
  lastreadtime = Now() - 365;
  localdecimalpoint = ProcessFormatSettings().DecimalSeparator;
  // True where the machine writes decimals with another sign than the inventory's point, a comma
  // for instance.
  diffdecimalpoint = localdecimalpoint != invdecimalpoint;
}

tInvenObj::~tInvenObj() {
  consignmentdata.reset();
  // An exception leaving a destructor would end the program, so a failing close is caught here and
  // the error lines below are still written.
  try {
    CloseInventory();
  } catch (const std::exception&) {
    // The tables go with their owner in any case.
  }
  InventoryOpened = false;
  writetxerrlog();
}

void tInvenObj::writetxerrlog() {
  if (Txerrlog.empty()) return;
  const std::string folder = zyfilesfolder + "logs";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Characters 4 and 5 of a yymmdd text are the day of the month: 240315 gives "15inv_txerr.log",
  // so the same name comes round every month.
  const std::string name = folder + "/" + getyymmdd(Now()).substr(4, 2) + "inv_txerr.log";
  // Another program may be holding the file, so the append is tried up to four times with 100 ms
  // after each failure; the wait adds at most 0.4 seconds to the object's end.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (appendlogfile(Txerrlog, name)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  Txerrlog.clear();
}

void tInvenObj::openheadertable(zydataapp& app, const std::string& database) {
  // A table still open from an earlier call is kept as it is, so opening the group again neither
  // reopens it nor sets up its log twice.
  InvHeader = keptopen(app.invheaderobj);
  if (InvHeader) return;
  app.invheaderobj = std::make_unique<tzyinvheader>();
  tzyinvheader& h = *app.invheaderobj;
  // The letter tells how far the opening got and ends the log line when something raises: B means
  // creating the table failed, D opening it.
  char step = 'A';
  try {
    // Only a definite none creates the table. When the server gave no answer, the open below is
    // still tried and decides.
    if (app.dbobj->tableexistsindatabase("inv_header") == treadanswer::none) {
      step = 'B';
      h.createinvheadertable(*app.dbobj);
      step = 'C';
    }
    step = 'D';
    InvHeader = h.openprimary(database);
    step = 'E';
    h.refreshonfind = false;
    if (!InvHeader) app.addopenlog("Open failed inv_header " + zylayererror());
    // default: a log switch; off when unread
    if (InvHeader && findbool(app.settingsobj.get(), "Invheaderlognew", false)) {
      const std::string folder = invtxfolder();
      if (purgethistime()) purgeoldfiles(folder, "*Invhead.txt", 30);
      h.lognewrecords = true;
      h.setlognewrecords(folder + getyymmdd(Now()) + "Invhead.txt", 10);
    }
  } catch (const std::exception& e) {
    InvHeader = false;
    app.addopenlog(std::string("Open failed inv_header ") + e.what() + " " + step);
  }
  // Called for its side effect: it drops the object that did not open, so the owner's field holds
  // either an open table or nothing.
  if (!InvHeader) keptopen(app.invheaderobj);
}

void tInvenObj::opentxtable(zydataapp& app, const std::string& database) {
  InvTx = keptopen(app.invtxobj);
  if (InvTx) return;
  app.invtxobj = std::make_unique<tzyinvtx>();
  tzyinvtx& t = *app.invtxobj;
  try {
    if (app.dbobj->tableexistsindatabase("inv_tx") == treadanswer::none) t.createinvtxtable(*app.dbobj);
    InvTx = t.openprimary(database);
    t.refreshonfind = false;
    if (!InvTx) app.addopenlog("Open failed inv_tx " + zylayererror());
    // default: a log switch; off when unread
    if (InvTx && findbool(app.settingsobj.get(), "Invtxlog", false)) {
      // default: how often the log is written out; every 10 rows when unread
      const int32_t flushcount = strtointsafe(findid(app.settingsobj.get(), "Invtxlogflushcount", "10"));
      const std::string folder = invtxfolder();
      if (purgethistime()) purgeoldfiles(folder, "*.csv", 30);
      t.set_logging(folder + getyymmdd(Now()) + ".csv", flushcount);
    }
  } catch (const std::exception& e) {
    InvTx = false;
    app.addopenlog(std::string("Open failed inv_tx ") + e.what());
  }
  if (!InvTx) keptopen(app.invtxobj);
}

// Opens two handles on inv_opc: the owner's primary one and this object's own in item order. The
// second is tried only when the first is open, and each can be reopened without disturbing the
// other.
void tInvenObj::openopctables(zydataapp& app, const std::string& database) {
  InvOPC = keptopen(app.invopcobj);
  if (!InvOPC) {
    app.invopcobj = std::make_unique<tzyinvOPC>();
    try {
      if (app.dbobj->tableexistsindatabase("inv_opc") == treadanswer::none) app.invopcobj->createinvopctable(*app.dbobj);
      InvOPC = app.invopcobj->openprimary(database);
      app.invopcobj->refreshonfind = false;
      if (!InvOPC) app.addopenlog("Open failed inv_opc " + zylayererror());
    } catch (const std::exception& e) {
      InvOPC = false;
      app.addopenlog(std::string("Open failed inv_opc ") + e.what());
    }
    if (!InvOPC) keptopen(app.invopcobj);
  }
  // Without the primary handle the second counts as not open, whatever InvOPC2obj holds.
  InvOPC2 = InvOPC && keptopen(InvOPC2obj);
  if (!InvOPC || InvOPC2) return;
  InvOPC2obj = std::make_unique<tzyinvOPC>();
  try {
    InvOPC2 = InvOPC2obj->opensecondary(database);
    InvOPC2obj->refreshonfind = false;
    if (!InvOPC2) app.addopenlog("Open failed inv_opc (item order) " + zylayererror());
  } catch (const std::exception& e) {
    InvOPC2 = false;
    app.addopenlog(std::string("Open failed inv_opc (item order) ") + e.what());
  }
  if (!InvOPC2) keptopen(InvOPC2obj);
}

tzyinvOPC* tInvenObj::opctable() {
  zydataapp* app = callingobj ? callingobj : zyapp;
  if (!app) return nullptr;
  // The group opened without its OPC handles: this use opens them again.
  if (InvHeader && app->dbobj && (!InvOPC || !InvOPC2)) openopctables(*app, app->dbobj->databasename);
  return zyinvopcobj();
}

void tInvenObj::OpenInventory(const std::string& userid) {
  zydataapp* app = callingobj ? callingobj : zyapp;
  if (!app || !app->dbobj) {
    if (app) app->addopenlog("Open failed inventory: the business database is not open");
    return;
  }
  const std::string database = app->dbobj->databasename;
  // The header table comes first, and without it the others are not tried. The group counts as
  // opened with the header and transaction tables alone; missing OPC handles do not prevent it, as
  // opctable() tries them again on use.
  openheadertable(*app, database);
  if (InvHeader) {
    opentxtable(*app, database);
    openopctables(*app, database);
  }
  InventoryOpened = InvHeader && InvTx;
  Operatorid = userid;
  loadsubstcodes();
}

void tInvenObj::loadsubstcodes() {
  const std::string name = zyfilesfolder + "AltInven.csv";
  if (!fileexists(name)) return;
  Substcodesused = true;
  Substcodes.clear();
  StringList lines;
  if (!loadlistfromfile(lines, name) || lines.empty()) return;
  char delim = 0;
  detectdelimiter(lines, delim);
  for (size_t i = 1; i < lines.size(); ++i) {
    StringList f;
    splitdelimited(lines[i], f, delim);
    if (f.size() < 3) continue;
    Substcodes.setnamevalue(f[0] + f[1], f[2]);
  }
}

// Closes whichever tables exist and empties their fields, so a second call finds nothing to do.
// Each flag is lowered before its table's close(), so a close that raises does not leave the flag
// claiming an open table.
void tInvenObj::CloseInventory() {
  zydataapp* app = callingobj ? callingobj : zyapp;
  if (!app) return;
  if (app->invheaderobj) {
    app->invheaderobj->closenewlog();
    InvHeader = false;
    app->invheaderobj->close();
    app->invheaderobj.reset();
  }
  if (app->invtxobj) {
    InvTx = false;
    app->invtxobj->logflushcount = 0;
    // Log rows still waiting are written out before the table and then its log are closed.
    app->invtxobj->flushlog();
    app->invtxobj->close();
    app->invtxobj->closelog();
    app->invtxobj.reset();
  }
  if (app->invopcobj) {
    InvOPC = false;
    app->invopcobj->close();
    app->invopcobj.reset();
  }
  if (InvOPC2obj) {
    InvOPC2 = false;
    InvOPC2obj->close();
    InvOPC2obj.reset();
  }
  InventoryOpened = false;
}

bool tInvenObj::flush() {
  bool stored = true;
  for (tmysqljartable* t : {static_cast<tmysqljartable*>(zyinvheaderobj()), static_cast<tmysqljartable*>(zyinvtxobj()),
                            static_cast<tmysqljartable*>(zyinvopcobj())}) {
    // A table that is not open counts as stored, and a failure does not stop the loop, so the
    // remaining tables still get their turn.
    if (!t || t->forceflush()) continue;
    if (zyapp) zyapp->addopenlog(t->tablename + " not stored: " + zylayererror());
    stored = false;
  }
  return stored;
}

void tInvenObj::forceinvheaderreload() {
  // Day 0 lies far in the past, so recentlyread() turns false at once.
  lastreadtime = 0;
  // Rows that could not be dropped are stale after the failed read: the
  // next look-up reads the server all the same.
  if (tzyinvheader* h = zyinvheaderobj()) (void)h->clearcds();
}

// With a read at 10:00 this holds until just before 10:05.
bool tInvenObj::recentlyread() const { return Now() < lastreadtime + kCacheDays; }

std::string tInvenObj::findtxmess(char32_t txtype) const {
  switch (txtype) {
    case U'B': return localmess.setbinmess;
    case U'C': return localmess.countmess;
    case U'I': return localmess.issuemess;
    case U'J': return localmess.rejectmess;
    case U'O': return localmess.ordermess;
    case U'P': return localmess.costmess;
    case U'Q': return localmess.transfertopickmess;
    case U'R': return localmess.receiptmess;
    case U'V': return localmess.transfertooverstockmess;
    case U'W': return localmess.setoverstockbinmess;
    // An unknown type letter is shown as itself rather than as an empty text.
    default: return zychartext(txtype);
  }
}

treadanswer tInvenObj::FinishedlensisActive(const std::string& code) { return ActiveFinlens->isActive(code); }

}  // namespace brevanth
