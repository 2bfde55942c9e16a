#include "integrations/erp/zydynamicbin.h"

#include <exception>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/listfiles.h"
#include "foundation/logwrites.h"
#include "foundation/processes.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/formatsettings.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarerror.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/zytable.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

std::unique_ptr<tzycustomer> dyncustomerobj;
bool dyncustomeropened = false;
std::string dyncustomererror;

namespace {

constexpr const char* kCounterKey = "NextBin";
constexpr const char* kDayKey = "Dynamicbindate";
constexpr const char* kCounterNote = " setting next bin";

std::string today() { return getyymmdd(Now()); }
std::string logsfolder() { return zyfilesfolder + "logs/"; }
// Characters 5 and 6 of a yymmdd date: its day of month.
std::string dayofmonth(const std::string& yymmdd) { return yymmdd.size() >= 6 ? yymmdd.substr(4, 2) : ""; }

// The first line of "Startbin.txt" when it is a number; else empty.
std::string startvalue() {
  StringList lines;
  if (!loadlistfromfile(lines, zyfilesfolder + "Startbin.txt") || lines.empty()) return "";
  const std::string first = trimstr(lines.front());
  return isnumericstr(first) ? first : "";
}

}  // namespace

void freedyncustomer() {
  if (dyncustomerobj) dyncustomerobj->close();
  dyncustomerobj.reset();
  dyncustomeropened = false;
}

bool findcustomerbyaccount(const std::string& account) {
  dyncustomererror.clear();
  try {
    if (!dyncustomerobj) {
      if (!zyapp || !zyapp->dbobj) throw std::runtime_error("No business database to find " + account + " in");
      dyncustomerobj = std::make_unique<tzycustomer>();
      dyncustomerobj->openprimary(zyapp->dbobj->databasename);
      dyncustomerobj->refreshonfind = false;
      dyncustomerobj->glazingpricing = findbool(zysettingsobj(), "GlazingPricing", false);
      dyncustomerobj->d.FloatStatuscodes = findid(zysettingsobj(), "CreditFloatStatusCodes", "");
      dyncustomeropened = true;
    }
    tzycustomer& c = *dyncustomerobj;
    c.repeatlastsql = true;
    // The account goes to the server as an escaped value; the exact
    // comparison below also keeps a '%' in it from matching others.
    if (!c.runfindsql(0, account)) {
      dyncustomererror = zylayererror() + " " + booltotruefalse(c.TableOpen);
      return false;
    }
    if (!c.gotofirst()) return false;
    c.readdata();
    return c.d.account == account;
  } catch (const std::exception& e) {
    dyncustomererror = std::string(e.what()) + " " + booltotruefalse(dyncustomerobj && dyncustomerobj->TableOpen);
    return false;
  }
}

// --- the bins ---

namespace {

// The settings read again from the server; a read that fails is logged,
// and the look-ups that follow read the rows again themselves.
void reloadsettings(tzysettings* s, StringList& alog) {
  if (!s) return;
  try {
    if (s->reload()) return;
  } catch (const std::exception& e) {
    alog.push_back(std::string("Settings not read again: ") + e.what());
    return;
  }
  alog.push_back("Settings not read again: " + zylayererror());
}

}  // namespace

void dynamicbindefn::check(StringList& alog) {
  if (ischecked) return;
  ischecked = true;
  tzysettings* s = zysettingsobj();
  isset = findbool(s, "DynamicBin", false);
  if (!isset) return;
  if (s) s->discarderrors = true;
  const std::string now = today();
  if (!dynbinloaded || dynbindate != now) {
    alog.push_back("Dyn Bin not loaded");
    reloadsettings(s, alog);
    dynbinloaded = true;
    dynbindate.clear();
  }
  dynbindate = findid(s, "DynamicBinDate", "");
  alog.push_back("Dyn Bin:" + dynbindate + " " + now);
  if (dynbindate == now) return;
  // The settings read above may be late: whether this program begins the
  // day is decided on the server, under the day row's lock.
  std::string olddate;
  bool began = false;
  takebin(alog, true, olddate, began);
  dynbindate = now;
  if (!began) return;
  alog.push_back("Nextbin := ");
  reloadsettings(s, alog);
  resetcustomers(alog, olddate);
}

std::string dynamicbindefn::assignnextbin(StringList& alog, bool reset) {
  std::string olddate;
  bool began = false;
  return takebin(alog, reset, olddate, began);
}

std::string dynamicbindefn::takebin(StringList& alog, bool reset, std::string& olddate, bool& began) {
  began = false;
  alog.push_back(std::string("SELECT * FROM settings WHERE IDField = '") + kCounterKey + "'  Reset=" +
                 booltotruefalse(reset));
  const std::string start = reset ? startvalue() : "";
  if (!QVRDataModule) {
    alog.push_back("Bin not read");
    return "";
  }
  alog.push_back("Startbin=" + start);
  std::string result;
  bool updated = false;
  if (reset) {
    began = QVRDataModule->startcounterday(kCounterKey, kDayKey, today(), start, olddate, kCounterNote);
    updated = began;
    if (began) result = start;
  } else {
    const int64_t bin = QVRDataModule->takecounter(kCounterKey, kCounterNote);
    updated = bin > 0;
    if (updated) result = int64tostrsafe(bin);
  }
  alog.push_back("Bin update=" + booltotruefalse(updated));
  alog.push_back("Assign Next bin" + result);
  return result;
}

void dynamicbindefn::resetcustomers(StringList& alog, const std::string& predate) {
  alog.push_back("Reset Dynamic bins for customers " + predate);
  StringList output;
  std::set<std::string> taken;
  tzycustomer* c = zycustomerobj();
  if (c && c->TableOpen) {
    c->flushcount = 100;
    // The resets go 100 at a time: an account is logged as reset once the
    // server holds its row, and one whose reset was dropped says so.
    zybatch batch(*c);
    std::map<std::string, customerdefn> reset;
    for (bool more = c->gotofirst(); more; more = c->gotonext()) {
      c->readdata();
      if (!isnumericstr(c->d.Deliverybox)) continue;
      output.push_back(c->d.account + "=" + c->d.Deliverybox);
      taken.insert(c->d.account);
      c->d.Deliverybox.clear();
      reset[c->d.account] = c->d;
      batch.wrote(c->d.account, c->updatedata());
    }
    // Rows an apply that failed may have stored all the same are read again.
    bool reread = false;
    bool read = false;
    auto onserver = [&](const std::string& account) -> std::optional<bool> {
      if (!reread) {
        reread = true;
        read = c->forcereload();
      }
      if (!read) return std::nullopt;
      c->cleardata();
      c->d.account = account;
      if (!c->getself()) return jarok() ? std::optional<bool>(false) : std::nullopt;
      c->readdata();
      return c->d.Deliverybox.empty();
    };
    // What it did not store is listed below, account by account.
    (void)batch.close(onserver);
    for (const std::string& account : batch.stored) {
      c->d = reset[account];
      c->boxlog("Reset of box");
      alog.push_back(account);
    }
    for (const auto& [account, why] : batch.notstored) {
      c->d = reset[account];
      c->boxlog("Reset of box not stored");
      alog.push_back("Box of " + account + " not reset: " + why);
    }
  }
  const std::string dd = dayofmonth(predate);
  StringList serverlog;
  loadlistfromfile(serverlog, logsfolder() + dd + "Tarvemondserver.log");
  for (const std::string& line : serverlog) {
    const size_t at = line.find("Dyn:");
    if (at == std::string::npos) continue;
    const size_t eq = line.find('=', at + 4);
    if (eq == std::string::npos) continue;
    const std::string account = line.substr(at + 4, eq - at - 4);
    if (taken.count(account) == 0) output.push_back(account + "=" + line.substr(eq + 1, 6));
  }
  alog.push_back("Reset");
  output.push_back("");
  if (!appendlogfile(output, logsfolder() + dd + "CustomerBoxes.log"))
    alog.push_back("Failed to write " + logsfolder() + dd + "CustomerBoxes.log");
}

void dynamicbindefn::setbin(StringList& alog, const binerpdefn& erp) {
  tzycustomer* c = zycustomerobj();
  if (!c || !c->d.Deliverybox.empty()) return;
  StringList dayfile;
  const std::string stamp = DateTimeToStr(Now()) + " " + getlocalip() + " ";
  auto log = [&](const std::string& line) {
    alog.push_back(line);
    dayfile.push_back(stamp + line);
  };
  const std::string accounttext = c->d.account;
  const bool found = findcustomerbyaccount(accounttext);
  if (found) c->d = dyncustomerobj->d;  // the fresher row
  if (c->d.Deliverybox.empty()) {
    std::string box;
    bool written = true;  // the row's write, where one is made
    if (erp.connected && erp.assignbin) {
      const std::string erpbox = erp.askerp ? erp.askerp(c->d.match, c->d.account) : "";
      if (isnumericstr(erpbox)) {
        box = assignnextbin(alog, false);
        c->d.Deliverybox = box;
        written = c->updatedata();
        log("ERP:" + c->d.match + " " + box + " " + c->d.account);
        c->boxlog("Set Bin from BC");
      } else {
        log("Dyn:No delivery box from ERP " + c->d.match + " " + c->d.account);
        c->boxlog("No Bin from BC");
      }
    } else {
      box = assignnextbin(alog, false);
      c->d.Deliverybox = box;
      const std::string flags = booltotruefalse(erp.connected) + " " + booltotruefalse(erp.assignbin);
      log("Dyn:Assign next bin " + flags + " " + c->d.account + " " + c->d.match + " " + box);
      c->boxlog("Corvadine assign next bin " + flags);
      written = c->updatedata();
    }
    log("Dyn:" + c->d.account + "=" + box + " " + booltotruefalse(found) + " " + accounttext);
    if (!c->forceflush() || !written) {
      const tjarerror* e = jarerrorrecord();
      alog.push_back("Failed " + std::to_string(e ? e->errorcode : 0) + " " + (e ? e->lasterror() : ""));
    }
    if (found && !box.empty()) {
      dyncustomerobj->d.Deliverybox = box;
      // The lookup's copy of the row; the customer table's row above is the one that counts.
      if (!dyncustomerobj->updatedata() || !dyncustomerobj->forceflush())
        alog.push_back("Lookup row of " + c->d.account + " not updated: " + zylayererror());
    }
  }
  if (!dayfile.empty()) appendlogfile(dayfile, logsfolder() + dayofmonth(today()) + "SetCustomerBoxes.log");
}

}  // namespace brevanth
