#include "recordtables/tables/tray.h"

#include <cstdint>
#include <exception>

#include "foundation/conversions.h"
#include "platform/codepage.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jarerror.h"
#include "recordtables/jarsession.h"
#include "recordtables/serverlock.h"
#include "recordtables/tables/lostanswer.h"

namespace brevanth {

namespace {

constexpr const char* kTable = "tray";
// The width the order database gives TrayId.
constexpr int kTrayIdWidth = 8;

constexpr tjarcolumn<traydefn> kTrayColumnTable[] = {
    {0, &traydefn::trayid},
    {1, &traydefn::orderid},
};

}  // namespace

bool tzytray::openprimary(const std::string& database) {
  limitcount = -1;
  open(database, kTable, 0);
  const int32_t width = TableOpen ? zycolumnwidth(*this, 0) : 0;
  if (width > 0 && width < kTrayIdWidth) {
    // The layer refuses an id longer than its column: eight-character trays
    // could not be stored.
    Amendfields({"TrayId=VARCHAR(8) NOT NULL FIRST"});
    close();
    limitcount = -1;
    open(database, kTable, 0);
  }
  // The base answers true for a table it could not load; a missing tray
  // table must answer false.
  return TableOpen;
}

bool tzytray::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzytray::mapfields() {
  jarreadcolumns(*this, d, kTrayColumnTable);
}

void tzytray::loadfields() {
  jarwritecolumns(*this, d, kTrayColumnTable);
}

bool tzytray::adddata() {
  if (!fitskeycolumn(d.trayid)) return false;
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzytray::updatedata() {
  if (!fitskeycolumn(d.trayid)) return false;
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

std::string tzytray::makekey() { return uppercasestr(d.trayid); }

bool tzytray::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzytray::loadall() {
  const int32_t saved = limitcount;
  limitcount = -1;
  const bool result = zyrunsql(*this, "select * from `tray`");
  limitcount = saved;
  return result;
}

std::string tzytray::readtray(const std::string& reqkey) {
  try {
    d.clear();
    d.trayid = reqkey;
    if (!getself()) return {};
    readdata();
    return sametextignorecase(d.trayid, reqkey) ? d.orderid : std::string();
  } catch (const std::exception&) {
    return {};
  }
}

bool tzytray::readliveorder(const std::string& reqkey, std::string& orderid, bool& hasrow) {
  orderid.clear();
  hasrow = false;
  try {
    repeatlastsql = true;
    if (!zyrunsql(*this, "select * from `tray` where `TrayId` = " + zysqlliteral(reqkey))) return false;
    if (numberofrecords() == 0) return true;
    if (!gotofirst()) return false;
    readdata();
    if (!sametextignorecase(d.trayid, reqkey)) return true;
    hasrow = true;
    orderid = d.orderid;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string tzytray::readlivetray(const std::string& reqkey) {
  std::string orderid;
  bool hasrow = false;
  // A look-up that could not be made gives no order.
  if (!readliveorder(reqkey, orderid, hasrow)) return {};
  return orderid;
}

void tzytray::updatetray(const std::string& pTray, const std::string& pOrderID) {
  bool found = false;
  // Nobody hears of a store that fails but through the layer's log: it says
  // which tray's order was not stored, and why.
  auto notstored = [&](const std::string& what, const char* outcome = " not stored: ") {
    const tjarerror* e = jarerrorrecord();
    jarsession().log("Tray " + pTray + ": order " + pOrderID + outcome + what + (e ? e->errormess : std::string()));
  };
  if (tjarerror* e = jarerrorrecord()) e->clearerror();
  // The tray's rows are walked below whether or not the key was found
  // whole. A search that failed tells nothing of the tray's row: neither a
  // new row nor a change of another may be written on its word.
  if (!findkey(uppercasestr(trimstr(pTray))) && !jarok()) {
    notstored("the tray could not be read: ");
    return;
  }
  if (numberofrecords() > 0) {
    do {
      readdata();
      if (d.trayid == pTray) {
        found = true;
        break;
      }
      if (!sameprefixignorecase(pTray, d.trayid)) break;
    } while (gotonext());
  }
  bool stored = false;
  if (found) {
    d.orderid = pOrderID;
    stored = updatedata();
  } else {
    d.trayid = pTray;
    d.orderid = pOrderID;
    stored = adddata();
  }
  // A link lost before the server's answer leaves the store undecided: the
  // line says so, and the next find reads what the server holds.
  if (!stored && zylinklost(*this)) {
    notstored("", " perhaps not stored (the link was lost before the server answered): ");
  } else if (!stored) {
    notstored("");
  }
}

bool tzytray::fitskeycolumn(const std::string& trayid) {
  const int32_t width = zycolumnwidth(*this, 0);
  if (width <= 0 || static_cast<int>(Utf8Length(trayid)) <= width) return true;
  zyseterror(10, "Tray " + trayid + " is wider than the TrayId column (" + std::to_string(width) + " characters)");
  return false;
}

bool tzytray::reserve(bool existingrow) {
  if (!fitskeycolumn(d.trayid) || !setupdatemode(existingrow)) return false;
  loadfields();
  return zywritenow(*this);
}

std::string tzytray::assignnextautotray(const std::string& fromtray, const std::string& totray,
                                        const std::string& aorderid, const std::string& lasttray) {
  // A bound that is no number would read as 0 and hand out tray "000".
  auto wholenumber = [](const std::string& text) {
    const std::string t = trimstr(text);
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!wholenumber(fromtray) || !wholenumber(totray)) {
    zyseterror(10, "No trays from '" + fromtray + "' to '" + totray + "': the bounds must be whole numbers");
    return {};
  }
  const int64_t low = strtointsafe(fromtray);
  const int64_t high = strtointsafe(totray);
  const int width = static_cast<int>(Utf8Length(totray));
  auto trayof = [&](int64_t n) { return padzeros(int64tostrsafe(n), width); };
  if (low < 0 || high < low) {
    zyseterror(10, "No trays from " + fromtray + " to " + totray);
    return {};
  }
  // Every id of the range is as wide as the highest.
  if (!fitskeycolumn(trayof(high))) return {};

  // The tray whose row's write lost its answer with the link.
  std::string unanswered;
  const std::string taken = [&]() -> std::string {
    tjarserverlock lock(mysqldb, kTable);
    if (!lock.held()) {
      zyseterror(10, "No tray assigned: " + lock.error());
      return {};
    }

    int64_t n = low;
    if (!lasttray.empty()) {
      n = static_cast<int64_t>(strtointsafe(lasttray)) + 1;
      if (n > high || n < low) n = low;
    } else {
      // Skips the block of occupied trays that begins at the low end; the
      // live reads below decide, so a failed load only costs reads.
      repeatlastsql = true;
      if (loadall() && gotofirst()) {
        do {
          readdata();
          if (d.trayid != trayof(n)) break;
          ++n;
        } while (n <= high && gotonext());
      }
      if (n > high) n = low;
    }

    // Each tray of the range is tried at most once.
    for (int64_t tried = 0; tried <= high - low; ++tried) {
      const std::string tray = trayof(n);
      std::string orderid;
      bool hasrow = false;
      if (!readliveorder(tray, orderid, hasrow)) {
        zyseterror(10, "No tray assigned: tray " + tray + " could not be read");
        return {};
      }
      if (orderid.empty()) {
        // A row without an order is a free tray too; it takes the order in
        // place of a second row, which its key would refuse.
        d.trayid = tray;
        d.orderid = aorderid;
        if (reserve(hasrow)) return tray;
        if (zylinklost(*this)) {
          unanswered = tray;
          return {};
        }
        // Taken meanwhile by a program that does not lock: try the next one.
        // Otherwise the server refuses the write and no tray can be had.
        if (!readliveorder(tray, orderid, hasrow) || orderid.empty()) {
          zyseterror(10, "No tray assigned: tray " + tray + " could not be reserved");
          return {};
        }
      }
      n = n >= high ? low : n + 1;
    }
    return {};
  }();
  if (unanswered.empty()) return taken;
  // The lock has gone with the link: the server is asked on a new one. The
  // order is the caller's own: another program's row for the same tray is
  // another order's.
  const zyrowstate state = zylookforrow(*this, {kTable, {{0, unanswered}, {1, aorderid}}, 1});
  d.trayid = unanswered;
  d.orderid = aorderid;
  if (state == zyrowstate::stored) return unanswered;
  zyseterror(10, zylostanswererror("No tray assigned", "tray " + unanswered + " for order " + aorderid, state));
  return {};
}

}  // namespace brevanth
