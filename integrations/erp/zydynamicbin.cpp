#include "integrations/erp/zydynamicbin.h"

#include <exception>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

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

treadanswer findcustomerbyaccount(const std::string& account) {
  dyncustomererror.clear();
  try {
    if (!dyncustomerobj) {
      if (!zyapp || !zyapp->dbobj) throw std::runtime_error("No business database to find " + account + " in");
      auto c = std::make_unique<tzycustomer>();
      // Not kept unopened: every find through it would fail until it is freed.
      if (!c->openprimary(zyapp->dbobj->databasename)) {
        dyncustomererror = "The customer table of " + zyapp->dbobj->databasename + " could not be opened to find " +
                           account + ": " + zylayererror();
        c->close();
        return treadanswer::notread;
      }
      c->refreshonfind = false;
      // Kept for the object's life: not read, the object is made again,
      // reading them again, at the next find.
      if (!readcame(readbool(zysettingsobj(), "GlazingPricing", c->glazingpricing)) ||
          !readcame(readid(zysettingsobj(), "CreditFloatStatusCodes", c->d.FloatStatuscodes))) {
        dyncustomererror = "The customers' settings could not be read to find " + account + ": " + zylayererror();
        c->close();
        return treadanswer::notread;
      }
      dyncustomerobj = std::move(c);
      dyncustomeropened = true;
    }
    tzycustomer& c = *dyncustomerobj;
    c.repeatlastsql = true;
    // The account goes to the server as an escaped value; the exact
    // comparison below also keeps a '%' in it from matching others.
    if (!c.runfindsql(0, account)) {
      dyncustomererror = zylayererror() + " " + booltotruefalse(c.TableOpen);
      return treadanswer::notread;
    }
    if (!c.gotofirst()) return treadanswer::none;
    c.readdata();
    return c.d.account == account ? treadanswer::found : treadanswer::none;
  } catch (const std::exception& e) {
    dyncustomererror = std::string(e.what()) + " " + booltotruefalse(dyncustomerobj && dyncustomerobj->TableOpen);
    return treadanswer::notread;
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

// What taking the old day's boxes back has done, over every try of the day's
// start: the lines of the day's box log and the accounts whose row held a box.
struct dynamicbindefn::boxesback {
  std::string predate;
  bool ran = false;
  StringList output;
  std::set<std::string> taken;
};

namespace {

// The table's batching as its owner set it, once the walk is done with it.
class keepflushcount {
 public:
  explicit keepflushcount(tzycustomer& c) : c_(c), kept_(c.flushcount) {}
  ~keepflushcount() { c_.flushcount = kept_; }
  keepflushcount(const keepflushcount&) = delete;
  keepflushcount& operator=(const keepflushcount&) = delete;

 private:
  tzycustomer& c_;
  int32_t kept_;
};

}  // namespace

bool dynamicbindefn::check(StringList& alog) {
  if (ischecked) return true;
  ischecked = true;
  tzysettings* s = zysettingsobj();
  isset = false;
  if (!readcame(readbool(s, "DynamicBin", isset))) {
    // Taken for off, the day would not begin for the program's life.
    alog.push_back("Dyn Bin: the setting DynamicBin could not be read, the next check tries again: " +
                   zylayererror());
    ischecked = false;
    return false;
  }
  if (!isset) return true;
  if (s) s->discarderrors = true;
  const std::string now = today();
  if (!dynbinloaded || dynbindate != now) {
    alog.push_back("Dyn Bin not loaded");
    reloadsettings(s, alog);
    dynbinloaded = true;
    dynbindate.clear();
  }
  // default: whether the day begins is decided on the server, under the day row's lock
  dynbindate = findid(s, "DynamicBinDate", "");
  alog.push_back("Dyn Bin:" + dynbindate + " " + now);
  if (dynbindate == now) return true;
  // The settings read above may be late: whether this program begins the
  // day is decided on the server, under the day row's lock.
  daystart started = daystart::already;
  takebin(alog, true, started);
  if (started == daystart::failed) {
    alog.push_back("Day " + now + " of the bins not begun: the next check tries again");
    ischecked = false;
    return false;
  }
  dynbindate = now;
  if (started == daystart::begun) {
    alog.push_back("Nextbin := ");
    reloadsettings(s, alog);
  }
  return true;
}

std::string dynamicbindefn::assignnextbin(StringList& alog, bool reset) {
  daystart started = daystart::already;
  return takebin(alog, reset, started);
}

std::string dynamicbindefn::takebin(StringList& alog, bool reset, daystart& started) {
  started = daystart::already;
  alog.push_back(std::string("SELECT * FROM settings WHERE IDField = '") + kCounterKey +
                 "'  Reset=" + booltotruefalse(reset));
  const std::string start = reset ? startvalue() : "";
  if (!QVRDataModule) {
    alog.push_back("Bin not read");
    if (reset) started = daystart::failed;
    return "";
  }
  alog.push_back("Startbin=" + start);
  std::string result;
  bool updated = false;
  if (reset) {
    // The old day's boxes go back before the counter starts again, under
    // the day row's lock: a day begun with a box still held would give it
    // to a second account.
    boxesback back;
    std::string olddate;
    const TQVRDataModule::tdaystart r = QVRDataModule->begincounterday(kCounterKey, kDayKey, today(), start, olddate,
                                                                       kCounterNote, [&](const std::string& oldday) {
                                                                         back.predate = oldday;
                                                                         back.ran = true;
                                                                         return takeboxesback(alog, back);
                                                                       });
    if (back.ran) logboxesback(alog, back);
    started = r == TQVRDataModule::tdaystart::begun     ? daystart::begun
              : r == TQVRDataModule::tdaystart::already ? daystart::already
                                                        : daystart::failed;
    updated = started == daystart::begun;
    if (updated) result = start;
  } else {
    const int64_t bin = QVRDataModule->takecounter(kCounterKey, kCounterNote);
    updated = bin > 0;
    if (updated) result = int64tostrsafe(bin);
  }
  alog.push_back("Bin update=" + booltotruefalse(updated));
  alog.push_back("Assign Next bin" + result);
  return result;
}

bool dynamicbindefn::resetcustomers(StringList& alog, const std::string& predate) {
  boxesback back;
  back.predate = predate;
  back.ran = true;
  const bool whole = takeboxesback(alog, back);
  logboxesback(alog, back);
  return whole;
}

bool dynamicbindefn::takeboxesback(StringList& alog, boxesback& back) {
  alog.push_back("Reset Dynamic bins for customers " + back.predate);
  tzycustomer* c = zycustomerobj();
  if (!c) return true;
  if (!c->TableOpen) {
    alog.push_back("Boxes not taken back: the customer table is not open");
    return false;
  }
  // The walk is over the server's rows: boxes that other programs gave are
  // not among the rows this one loaded. Those it loaded name the accounts
  // that keep their boxes when the server's cannot be read.
  std::vector<std::string> known;
  for (bool more = c->gotofirst(); more; more = c->gotonext()) {
    c->readdata();
    if (isnumericstr(c->d.Deliverybox)) known.push_back(c->d.account);
  }
  if (!c->forcereload()) {
    const std::string why = "the customers were not read: " + zylayererror();
    alog.push_back("Boxes not taken back: " + why);
    for (const std::string& account : known) alog.push_back("Box of " + account + " not reset: " + why);
    return false;
  }
  const keepflushcount keep(*c);
  c->flushcount = 100;
  // The resets go 100 at a time: an account is logged as reset once the
  // server holds its row, and one whose reset was dropped says so.
  zybatch batch(*c);
  std::map<std::string, customerdefn> reset;
  std::map<std::string, std::string> boxes;
  for (bool more = c->gotofirst(); more; more = c->gotonext()) {
    c->readdata();
    if (!isnumericstr(c->d.Deliverybox)) continue;
    back.taken.insert(c->d.account);
    boxes[c->d.account] = c->d.Deliverybox;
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
  const bool whole = batch.close(onserver);
  for (const std::string& account : batch.stored) {
    c->d = reset[account];
    c->boxlog("Reset of box");
    back.output.push_back(account + "=" + boxes[account]);
    alog.push_back(account);
  }
  for (const auto& [account, why] : batch.notstored) {
    c->d = reset[account];
    c->boxlog("Reset of box not stored");
    alog.push_back("Box of " + account + " not reset: " + why);
  }
  return whole && batch.notstored.empty();
}

void dynamicbindefn::logboxesback(StringList& alog, const boxesback& back) {
  StringList output = back.output;
  const std::string dd = dayofmonth(back.predate);
  StringList serverlog;
  loadlistfromfile(serverlog, logsfolder() + dd + "Tarvemondserver.log");
  for (const std::string& line : serverlog) {
    const size_t at = line.find("Dyn:");
    if (at == std::string::npos) continue;
    const size_t eq = line.find('=', at + 4);
    if (eq == std::string::npos) continue;
    const std::string account = line.substr(at + 4, eq - at - 4);
    if (back.taken.count(account) == 0) output.push_back(account + "=" + line.substr(eq + 1, 6));
  }
  alog.push_back("Reset");
  output.push_back("");
  if (!appendlogfile(output, logsfolder() + dd + "CustomerBoxes.log"))
    alog.push_back("Failed to write " + logsfolder() + dd + "CustomerBoxes.log");
}

std::string dynamicbindefn::takebinofday(StringList& alog, std::string& day) {
  day.clear();
  // The lines assignnextbin logs without reset.
  alog.push_back(std::string("SELECT * FROM settings WHERE IDField = '") + kCounterKey + "'  Reset=FALSE");
  if (!QVRDataModule) {
    alog.push_back("Bin not read");
    return "";
  }
  alog.push_back("Startbin=");
  const int64_t bin = QVRDataModule->takecounterofday(kCounterKey, kDayKey, day, kCounterNote);
  alog.push_back("Bin update=" + booltotruefalse(bin > 0));
  alog.push_back("Assign Next bin" + (bin > 0 ? int64tostrsafe(bin) : std::string()));
  return bin > 0 ? int64tostrsafe(bin) : "";
}

std::string dynamicbindefn::givebin(StringList& alog, tzycustomer& c, bool& written) {
  // A day begun between the take and the write took back only the boxes it
  // saw, and its counter starts again below this one: the box would be
  // held into the new day and given a second time. It is taken again from
  // the new day's counter then, the day read under its lock once the row is
  // on the server, so a day begun after that sees the row.
  constexpr int kTries = 3;
  std::string why;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    std::string day;
    const std::string box = takebinofday(alog, day);
    c.d.Deliverybox = box;
    written = c.updatedata() && c.forceflush();
    if (box.empty() || !written) return box;
    const std::optional<std::string> settled = QVRDataModule->settledcounterday(kDayKey, kCounterNote);
    if (settled && *settled == day) return box;
    why = settled ? "the day " + *settled + " began after it was taken on " + day
                  : "the day of the bins could not be read";
    alog.push_back("Box " + box + " of " + c.d.account + " taken back: " + why);
    if (!settled) break;
  }
  c.d.Deliverybox.clear();
  const bool cleared = c.updatedata() && c.forceflush();
  alog.push_back("No box for " + c.d.account + ": " + why +
                 (cleared ? std::string() : "; the box stays on the row: " + zylayererror()));
  written = false;
  return "";
}

namespace {

// The lookup's row as the customer table `c` holds its rows: the float codes
// are that table's setting, not a column of the row, and the four
// price-list columns go where its own GlazingPricing puts them. The lookup
// read the settings later and may map them the other way: written as it
// holds them, the row's price lists would be written empty.
customerdefn rowasheldby(const tzycustomer& c, const tzycustomer& lookup) {
  customerdefn row = lookup.d;
  row.FloatStatuscodes = c.d.FloatStatuscodes;
  if (lookup.glazingpricing == c.glazingpricing) return row;
  std::string* glazing[] = {&row.basepricelists, &row.fullrimpricelists, &row.suprapricelists,
                            &row.rimlesspricelists};
  std::string* plain[] = {&row.uncutrxpricelists, &row.glazedrxpricelists, &row.uncutfinpricelists,
                          &row.glazedfinpricelists};
  for (size_t i = 0; i < 4; ++i) {
    std::string& from = lookup.glazingpricing ? *glazing[i] : *plain[i];
    std::string& to = lookup.glazingpricing ? *plain[i] : *glazing[i];
    to = std::move(from);
    from.clear();
  }
  return row;
}

}  // namespace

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
  const treadanswer found = findcustomerbyaccount(accounttext);
  if (found == treadanswer::found) c->d = rowasheldby(*c, *dyncustomerobj);  // the fresher row
  if (found == treadanswer::notread) {
    // The table's own copy may lack a box another program gave meanwhile:
    // a box given from it would be written over that one.
    log("No box for " + accounttext + ": its row could not be read: " + dyncustomererror);
  } else if (c->d.Deliverybox.empty()) {
    std::string box;
    bool written = true;  // the row's write, where one is made
    if (erp.connected && erp.assignbin) {
      const std::string erpbox = erp.askerp ? erp.askerp(c->d.match, c->d.account) : "";
      if (isnumericstr(erpbox)) {
        box = givebin(alog, *c, written);
        log("ERP:" + c->d.match + " " + box + " " + c->d.account);
        c->boxlog("Set Bin from BC");
      } else {
        log("Dyn:No delivery box from ERP " + c->d.match + " " + c->d.account);
        c->boxlog("No Bin from BC");
      }
    } else {
      box = givebin(alog, *c, written);
      const std::string flags = booltotruefalse(erp.connected) + " " + booltotruefalse(erp.assignbin);
      log("Dyn:Assign next bin " + flags + " " + c->d.account + " " + c->d.match + " " + box);
      c->boxlog("Corvadine assign next bin " + flags);
    }
    log("Dyn:" + c->d.account + "=" + box + " " + booltotruefalse(found == treadanswer::found) + " " + accounttext);
    const bool stored = c->forceflush() && written;
    if (!stored) {
      const tjarerror* e = jarerrorrecord();
      alog.push_back("Failed " + std::to_string(e ? e->errorcode : 0) + " " + (e ? e->lasterror() : ""));
    }
    // The lookup's copy is not written back: it is the same row, and the
    // customer table's write above is the last one the day's check stands
    // on. A write after the check would put back a box that a day begun
    // meanwhile took back. The lookup reads the row again on its next find.
  }
  if (!dayfile.empty()) appendlogfile(dayfile, logsfolder() + dayofmonth(today()) + "SetCustomerBoxes.log");
}

}  // namespace brevanth
