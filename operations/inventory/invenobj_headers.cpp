// tInvenObj: finding or creating item rows, and the header queries.
#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "foundation/conversions.h"
#include "operations/inventory/invenobj.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

// A lens item code ends in a diameter and two powers: 14 characters.
constexpr size_t kLensTail = 14;
// From this match length on, the item is not looked for among the loaded
// rows: its rows are loaded again.
constexpr int32_t kNoLookupMatch = 13;
// After this many loads of item rows the object pauses, so a long run of
// them leaves the server room for other programs.
constexpr int32_t kLoadsBeforePause = 10;
constexpr auto kLoadPause = std::chrono::milliseconds(100);

// What the header table holds pending goes to the server before its rows
// are read from there; what does not is named in the open log.
void flushfirst(tzyinvheader& h) {
  if (!h.forceflush() && zyapp) zyapp->addopenlog("inv_header changes not stored: " + zylayererror());
}

}  // namespace

treadanswer tInvenObj::readinvenheader(std::string prodcode, const std::string& subdescrip,
                                       const std::string& invencode, const std::string& proddescrip,
                                       int32_t tomatchlength) {
  tzyinvheader* hp = zyinvheaderobj();
  if (!hp) return treadanswer::notread;
  tzyinvheader& h = *hp;
  // An item row not stored is added again at the item's next read.
  auto notadded = [&](const std::string& code) {
    if (zyapp) zyapp->addopenlog("inv_header " + code + " not added: " + zylayererror());
  };
  // Rows that could not be read are no word to add an item on: nothing is
  // added then, and the next read of the item tries again.
  auto loaded = [&](const std::string& code) {
    if (h.loadit(code)) return true;
    if (zyapp) zyapp->addopenlog("inv_header " + code + " not read: " + zylayererror());
    return false;
  };
  itemsadded.clear();
  bool found = false;
  if (sametextignorecase(h.d.code, invencode) && recentlyread()) {
    found = true;
  } else if (tomatchlength < kNoLookupMatch) {
    if (h.numberofrecords() > 1 && recentlyread()) found = h.findkey(uppercasestr(invencode));
    if (!found) {
      h.d.code = invencode;
      found = h.getself();
    }
  }
  if (!found) {
    if (h.UpdatesPending() && !IgnorePendingUpdates) flushfirst(h);
    if (!loaded(Utf8Left(invencode, static_cast<size_t>(std::max(tomatchlength, 0))))) return treadanswer::notread;
    if (++loadcount > kLoadsBeforePause) {
      std::this_thread::sleep_for(kLoadPause);
      loadcount = 0;
    }
    h.d.code = invencode;
    found = h.getself();
    if (found) h.readdata();
  } else {
    h.readdata();
    if (!sametextignorecase(h.d.code, invencode)) {
      h.d.code = invencode;
      found = h.getself();
      if (found) h.readdata();
    }
  }
  if (!(found && sametextignorecase(h.d.code, invencode))) {
    // The product's default row gives the new item its settings.
    if (prodcode.empty() && sameprefixignorecase(invencode.substr(0, 2), "L-") && invencode.size() > kLensTail + 2)
      prodcode = invencode.substr(2, invencode.size() - kLensTail - 2);
    if (Defaultvalues.code != prodcode) {
      if (!loaded(prodcode)) return treadanswer::notread;
      h.cleardata();
      h.d.code = prodcode;
      if (h.getself()) {
        h.readdata();
        Defaultvalues = h.d;
        if (Defaultvalues.description.empty()) Defaultvalues.description = proddescrip;
      } else {
        h.cleardata();
        Defaultvalues = h.d;
        Defaultvalues.code = prodcode;
        Defaultvalues.description = proddescrip;
        h.d = Defaultvalues;
        if (!prodcode.empty()) {
          // Not stored, it is no default yet: the next read adds it again,
          // and the item waits for it.
          if (!h.adddata()) {
            notadded(prodcode);
            Defaultvalues = invheaderdefn{};
            return treadanswer::notread;
          }
          itemsadded.push_back(prodcode);
        }
      }
      if (!loaded(invencode)) return treadanswer::notread;
    }
    const bool belongs = !Defaultvalues.code.empty() &&
                         (sameprefixignorecase(Defaultvalues.code, invencode) ||
                          sameprefixignorecase(invencode.substr(0, 2) + Defaultvalues.code, invencode));
    if (!belongs) {
      // No row, and none made: the item is not current.
      lastreadtime = Now();
      return treadanswer::none;
    }
    const invheaderdefn& dv = Defaultvalues;
    h.d.code = uppercasestr(invencode);
    h.d.description = dv.description + " " + subdescrip;
    if (Minuscylformat && sameprefixignorecase(invencode.substr(0, 2), "L-"))
      h.d.description = MakeMinusCyldescrip(h.d.description, invencode);
    h.d.category = dv.category;
    h.d.packqty = dv.packqty;
    h.d.packunit = dv.packunit;
    h.d.reordermethod = dv.reordermethod;
    h.d.Supplier1 = dv.Supplier1;
    h.d.Supplier1lead = dv.Supplier1lead;
    h.d.Supplier1cost = dv.Supplier1cost;
    h.d.Supplier1lastcost = dv.Supplier1lastcost;
    h.d.Supplier2 = dv.Supplier2;
    h.d.Supplier2lead = dv.Supplier2lead;
    h.d.Supplier2cost = dv.Supplier2cost;
    h.d.Supplier2lastcost = dv.Supplier2lastcost;
    h.d.Bin = dv.Bin;
    h.d.Maxlevel = dv.Maxlevel;
    h.d.Overstockbin = dv.Overstockbin;
    h.d.currlevel = 0;
    h.d.available = 0;
    h.d.safetylevel = -1;
    h.d.triggerlevel = -1;
    h.d.minorderqty = -1;
    h.d.CalcAveragecost = 0;
    h.d.Overstocklevel = 0;
    h.d.Picklevel = 0;
    if (!h.adddata()) {
      notadded(h.d.code);
      return treadanswer::notread;
    }
    itemsadded.push_back(h.d.code);
  }
  lastreadtime = Now();
  return treadanswer::found;
}

bool tInvenObj::runheadersql(const std::string& sql, bool open) {
  tzyinvheader* h = zyinvheaderobj();
  if (!h) return false;
  try {
    if (!h->runsql(sql)) return false;
    return !open || h->numberofrecords() > 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool tInvenObj::readinvheader(const std::string& code) {
  if (code == lastreadinvenheadercode && recentlyread()) return lastreadinvenheaderresult;
  tzyinvheader* h = zyinvheaderobj();
  if (!h) return false;
  flushfirst(*h);
  lastreadinvenheadercode = code;
  lastreadinvenheaderresult = runheadersql("Select * FROM `inv_header` WHERE `code` = " + zysqlliteral(code), true);
  lastreadtime = Now();
  return lastreadinvenheaderresult;
}

bool tInvenObj::readinvheaderforcode(const std::string& code) {
  if (code == lastreadinvenheadercode && recentlyread()) return true;
  tzyinvheader* h = zyinvheaderobj();
  if (!h) return false;
  flushfirst(*h);
  lastreadinvenheadercode = code;
  lastreadtime = Now();
  return runheadersql("Select * FROM `inv_header` WHERE `code` LIKE " + zysqllikeprefix(code), true);
}

bool tInvenObj::readinvheaderforcodes(StringList& codes, bool exactmatch) {
  if (codes.empty()) return false;
  StringList kept;
  for (const std::string& c : codes)
    if (!trimstr(c).empty()) kept.push_back(c);
  codes = kept;
  if (codes.empty()) return false;
  std::string condition;
  if (exactmatch) {
    condition = "code in" + zysqlinlist(codes);
  } else {
    for (const std::string& c : codes) condition += (condition.empty() ? "" : " or ") + ("code like " + zysqllikeprefix(c));
  }
  return runheadersql("Select * FROM inv_header WHERE (" + condition + ")", false);
}

bool tInvenObj::readinvheaderforsupplier(const std::string& supplier) {
  tzyinvheader* h = zyinvheaderobj();
  if (!h) return false;
  flushfirst(*h);
  return runheadersql("Select * FROM inv_header WHERE `supplier1` = " + zysqlliteral(supplier), false);
}

}  // namespace brevanth
