// tPOObj: order numbers, headers and the suppliers' current orders.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "operations/common/serverquery.h"
#include "operations/orders/poobj.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/poitem.h"
#include "recordtables/tables/posupplier.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

constexpr int64_t kFirstNumber = 1000;

std::string headerselect(tzypoheader& h) { return "select * from " + quoteidentifier(h.tablename); }

// The highest stored order number: -1 when it cannot be read from the rows
// that came back, `none` when there are none. A failed query throws: the
// counter is then not moved.
int64_t highestponum(tzypoheader& h, int64_t none) {
  const std::string table = quoteidentifier(h.tablename);
  if (!runonserver(h, "select * from " + table + " where `PONum` in (select max(`PONum`) from " + table + ")"))
    throw std::runtime_error("po_header could not be read");
  return h.numberofrecords() > 0 ? h.maxvalue() : none;
}

bool headerstored(tzypoheader& h, int64_t ponum) {
  if (!runonserver(h, headerselect(h) + " where `PONum` = " +
                         zysqlliteral(tzypoheader::makeponum(int64tostrsafe(ponum)))))
    throw std::runtime_error("po_header could not be read");
  return h.numberofrecords() > 0;
}

}  // namespace

int32_t tPOObj::FindNextPONum(int32_t NextPONuminc) {
  zydataapp* a = app();
  tzypoheader* h = a ? a->poheaderobj.get() : nullptr;
  if (!h || !QVRDataModule) {
    Log("No purchase-order number: " + std::string(h ? "no main database" : "po_header is not open"));
    return 0;
  }
  const auto rule = [&](std::optional<int64_t> stored) {
    TQVRDataModule::tcountertake take;
    int64_t number = 0;
    if (stored) {
      number = *stored + NextPONuminc;
      // No stored order counts as one above the counter.
      const int64_t top = highestponum(*h, number + 1);
      if (top >= number) number = top + 1;
      take.stored = number;
    } else {
      number = std::max(highestponum(*h, 0), kFirstNumber);
      take.stored = number + 1;
    }
    // Numbers handed out by other means may have their headers already.
    int64_t free = number;
    while (headerstored(*h, free)) ++free;
    if (free != number) take.stored = free;
    take.handed = free;
    return take;
  };
  const int64_t n = QVRDataModule->takecounter("NextPONum", " setting next num", rule);
  if (n <= 0 || n > INT32_MAX) {
    Log("No purchase-order number: the counter NextPONum could not be taken");
    return 0;
  }
  return static_cast<int32_t>(n);
}

treadanswer tPOObj::FindHeaderPONum(int32_t aPONum) {
  zydataapp* a = app();
  tzypoheader* h = a ? a->poheaderobj.get() : nullptr;
  if (!h) return treadanswer::notread;
  const std::string key = tzypoheader::makeponum(inttostrsafe(aPONum));
  if (!runonserver(*h, headerselect(*h) + " where `PONum` = " + zysqlliteral(key))) return treadanswer::notread;
  if (h->numberofrecords() == 0) return treadanswer::none;
  // Rows that came but could not be walked are no order without a header.
  if (!h->gotofirst()) return treadanswer::notread;
  h->readdata();
  return h->d.ponum == key ? treadanswer::found : treadanswer::none;
}

bool tPOObj::AddPOHeader(int32_t aPONum, const std::string& aPOSupplier, const StringList* alist) {
  zydataapp* a = app();
  tzypoheader* h = a ? a->poheaderobj.get() : nullptr;
  if (!h) return false;
  // The loaded rows may hold the number while the server does not (a header
  // deleted meanwhile, a server put back): the server's rows decide whether
  // the number is free.
  const std::string key = tzypoheader::makeponum(inttostrsafe(aPONum));
  if (!runonserver(*h, headerselect(*h) + " where `PONum` = " + zysqlliteral(key))) {
    Log("Header not added " + key + ": po_header could not be read " + zylayererror());
    return false;
  }
  h->cleardata();
  poheaderdefn& d = h->d;
  d.ponum = inttostrsafe(aPONum);
  d.podate = datetimetoyymmddhhmmss(Now());
  d.posupplier = aPOSupplier;
  d.postatus = U'A';
  if (alist) {
    auto value = [&](const char* name) {
      std::string v;
      findnamevalue(*alist, name, v);
      return v;
    };
    d.podelivery = value("Deliver");
    d.powanted = value("Want") == "TRUE" ? value("Date") : std::string();
    d.pocomment = value("Comment");
    d.poref = value("Refer");
    d.posales = value("Sales");
    d.podeliverref = value("Deliverref");
  }
  // Told added only once the server holds the row; a write whose answer
  // was lost is looked for (the number is the caller's alone: the counter
  // hands each out once).
  const bool added = h->addnumbered();
  if (!added) Log("Header not added " + d.ponum + " " + zylayererror());
  tzyposupplier* s = a->posupplierobj.get();
  if (added && s && s->numberofrecords() > 0) {
    s->readdata();
    if (s->d.posupp_code == aPOSupplier && s->d.poSupp_CurrentPONum != aPONum) storecurrentponum(aPONum);
  }
  return added;
}

treadanswer tPOObj::findsupplier(const std::string& acode) {
  zydataapp* a = app();
  tzyposupplier* s = a ? a->posupplierobj.get() : nullptr;
  if (!s) return treadanswer::notread;
  if (!readfromserver(*s, "select * from " + quoteidentifier(s->tablename) + " where `Code` = " + zysqlliteral(acode)))
    return treadanswer::notread;
  for (bool on = s->gotofirst(); on; on = s->gotonext()) {
    s->readdata();
    if (asciiequalnocase(s->d.posupp_code, acode)) return treadanswer::found;
  }
  // The rows came: a walk that stopped on a failure is no missing supplier.
  return jarok() ? treadanswer::none : treadanswer::notread;
}

bool tPOObj::storecurrentponum(int32_t ponum) {
  tzyposupplier* s = app() ? app()->posupplierobj.get() : nullptr;
  if (!s) return false;
  s->d.poSupp_CurrentPONum = ponum;
  if (s->updatedata() && s->forceflush()) return true;
  Log("Current order not stored for " + s->d.posupp_code + " " + zylayererror());
  return false;
}

int32_t tPOObj::findcurrentponum(const std::string& suppliercode, std::string& suppliername) {
  suppliername = suppliercode;
  if (findsupplier(suppliercode) != treadanswer::found) return -1;
  tzyposupplier& s = *app()->posupplierobj;
  const posupplierdefn supplier = s.d;
  int32_t n = supplier.poSupp_CurrentPONum;
  bool fresh = n <= 0;
  if (!fresh) {
    const treadanswer current = FindHeaderPONum(n);
    if (current == treadanswer::notread)
      Log("Current order " + inttostrsafe(n) + " of " + supplier.posupp_code + " could not be read from po_header " +
          zylayererror());
    if (current != treadanswer::found ||
        !asciiequalnocase(app()->poheaderobj->d.posupplier, supplier.posupp_code)) {
      n = -1;
    } else if (app()->poheaderobj->d.postatus > U'A') {
      fresh = true;
    }
  }
  if (fresh) {
    n = FindNextPONum(1);
    // The look-ups above moved the supplier table: write the supplier's row.
    if (n <= 0 || findsupplier(supplier.posupp_code) != treadanswer::found) return -1;
    // A number the supplier's row does not hold is no current order: the
    // next call would give its lines another one.
    if (!storecurrentponum(n)) return -1;
  }
  suppliername = supplier.posupp_name;
  return n;
}

int32_t tPOObj::FindCurrentPONumforSupplier(const std::string& asupplier, int32_t& aPOnum, int32_t& nextPOline,
                                            int32_t& rmatched, int32_t& lmatched, std::string& Suppliername,
                                            const std::string& trayid, const std::string&) {
  aPOnum = findcurrentponum(asupplier, Suppliername);
  nextPOline = 0;
  rmatched = -1;
  lmatched = -1;
  const treadanswer lines = aPOnum > 1 ? FindItemPONum(aPOnum) : treadanswer::none;
  // Lines not read would number the next line 1 again, over a line there.
  if (lines == treadanswer::notread) return -1;
  if (lines == treadanswer::found) {
    tzypoitem& t = *app()->poitemobj;
    for (bool on = t.gotofirst(); on; on = t.gotonext()) {
      t.readdata();
      if (t.d.ponum != aPOnum) break;
      nextPOline = std::max(nextPOline, t.d.lineno);
      if (!trayid.empty() && trayid == t.d.item_linereference) {
        if (t.d.sub_linerefer == "L")
          lmatched = t.d.lineno;
        else
          rmatched = t.d.lineno;
      }
    }
  }
  return aPOnum;
}

int32_t tPOObj::findLastPOforSupplier(const std::string& Supplier) {
  zydataapp* a = app();
  tzypoheader* h = a ? a->poheaderobj.get() : nullptr;
  if (!h) return -1;
  int32_t n = -1;
  if (runonserver(*h, headerselect(*h) + " where `POSupplier` = " + zysqlliteral(Supplier) + " order by `PONum`") &&
      h->numberofrecords() > 0 && h->gotolast()) {
    h->readdata();
    n = strtointsafe(h->d.ponum);
  }
  // A supplier row that could not be read or raised is no answer: the
  // caller would take its current order for raised.
  const treadanswer supplierrow = findsupplier(Supplier);
  if (supplierrow == treadanswer::notread) return -1;
  const bool found = supplierrow == treadanswer::found;
  if (found && a->posupplierobj->d.poSupp_CurrentPONum < n && !storecurrentponum(n)) return -1;
  return n;
}

std::string tPOObj::findfirstpo(int32_t xdays) {
  zydataapp* a = app();
  tzypoheader* h = a ? a->poheaderobj.get() : nullptr;
  if (!h) return "";
  const std::string from = datetoyymmdd(Now() - xdays) + "000000";
  if (!runonserver(*h, headerselect(*h) + " where `PODate` > " + zysqlliteral(from) + " order by `PONum`") ||
      h->numberofrecords() == 0 || !h->gotofirst())
    return "";
  h->readdata();
  return h->d.ponum;
}

}  // namespace brevanth
