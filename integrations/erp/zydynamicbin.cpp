#include "integrations/erp/zydynamicbin.h"

#include <exception>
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
    if (s) s->reload();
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
  if (s) s->reload();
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
    for (bool more = c->gotofirst(); more; more = c->gotonext()) {
      c->readdata();
      if (!isnumericstr(c->d.Deliverybox)) continue;
      output.push_back(c->d.account + "=" + c->d.Deliverybox);
      taken.insert(c->d.account);
      c->d.Deliverybox.clear();
      c->boxlog("Reset of box");
      c->updatedata();
      alog.push_back(c->d.account);
    }
    c->forceflush();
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
    if (erp.connected && erp.assignbin) {
      const std::string erpbox = erp.askerp ? erp.askerp(c->d.match, c->d.account) : "";
      if (isnumericstr(erpbox)) {
        box = assignnextbin(alog, false);
        c->d.Deliverybox = box;
        c->updatedata();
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
      c->updatedata();
    }
    log("Dyn:" + c->d.account + "=" + box + " " + booltotruefalse(found) + " " + accounttext);
    if (!c->forceflush()) {
      const tjarerror* e = jarerrorrecord();
      alog.push_back("Failed " + std::to_string(e ? e->errorcode : 0) + " " + (e ? e->lasterror() : ""));
    }
    if (found && !box.empty()) {
      dyncustomerobj->d.Deliverybox = box;
      dyncustomerobj->updatedata();
      dyncustomerobj->forceflush();
    }
  }
  if (!dayfile.empty()) appendlogfile(dayfile, logsfolder() + dayofmonth(today()) + "SetCustomerBoxes.log");
}

}  // namespace brevanth
