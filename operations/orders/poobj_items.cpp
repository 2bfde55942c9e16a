// tPOObj: order lines, quantities on order and the supplier list.
#include <algorithm>
#include <exception>

#include "foundation/conversions.h"
#include "foundation/namevaluelist.h"
#include "operations/common/serverquery.h"
#include "operations/orders/poobj.h"
#include "platform/asciicase.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarsession.h"
#include "recordtables/listload.h"
#include "recordtables/readanswer.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/poitem.h"
#include "recordtables/tables/posupplier.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

// Sets name=value in a list of such lines (names in any letter case).
void setlistvalue(StringList& list, const std::string& name, const std::string& value) {
  // The first match is replaced whole, so the line takes the letter case of `name` as passed:
  // "ab=3" set with "AB" and "5" becomes "AB=5". Without a match the pair goes to the end.
  for (std::string& line : list) {
    if (asciiequalnocase(getnamepart(line), name)) {
      line = name + "=" + value;
      return;
    }
  }
  list.push_back(name + "=" + value);
}

// The line's row: found, none, or not read (the read failed; the layer's
// error says why).
treadanswer findline(tzypoitem& t, int32_t ponum, int32_t lineno) {
  // Loading a fresh key into t.d drops the fields of the row read before and sets what makekey
  // builds on. After a failed read the callers can therefore still log makekey for the line they
  // asked for.
  poitemdefn key;
  key.ponum = ponum;
  key.lineno = lineno;
  t.d = key;
  if (!runonserver(t, "select * from " + quoteidentifier(t.tablename) + " where `Key1` = " + zysqlliteral(t.makekey())))
    return treadanswer::notread;
  if (t.numberofrecords() == 0) return treadanswer::none;
  // Rows that were counted but cannot be stepped to are a failed read, not a missing line.
  if (!t.gotofirst()) return treadanswer::notread;
  t.readdata();
  return t.d.ponum == ponum && t.d.lineno == lineno ? treadanswer::found : treadanswer::none;
}

// Sets the fields that adding and updating share. Cost, bin and delivered quantity are not
// touched, so an update keeps what the row held, but the status goes back to 'A' each time.
void fillline(poitemdefn& d, const std::string& opc, const std::string& code, int32_t aqty,
              const std::string& adescrip, const std::string& aref, const std::string& eyeid, bool aInventory) {
  d.item_opc = opc;
  d.item_prodcode = code;
  d.item_qtyordered = aqty;
  d.item_status = U'A';
  d.item_linereference = aref;
  d.item_descrip = adescrip;
  d.item_updateinventory = aInventory;
  d.sub_linerefer = eyeid;
}

}  // namespace

// On found, the shared poitem table holds the order's lines sorted by Key1 and stands on the
// first. Readpo and FindCurrentPONumforSupplier walk on from there, so no other poitem query may
// come between.
treadanswer tPOObj::FindItemPONum(int32_t aPONum) {
  zydataapp* a = app();
  tzypoitem* t = a ? a->poitemobj.get() : nullptr;
  if (!t) return treadanswer::notread;
  // This blank record only serves to turn the number into the text form used for the PONum column.
  poitemdefn key;
  key.ponum = aPONum;
  try {
    if (!runonserver(*t, "select * from " + quoteidentifier(t->tablename) + " where `PONum` = " +
                            zysqlliteral(key.ponumasstr()) + " order by `Key1`")) {
      Log("Lines not read " + zylayererror());
      return treadanswer::notread;
    }
    if (t->numberofrecords() == 0) return treadanswer::none;
    if (!t->gotofirst()) {
      Log("Lines not read " + zylayererror());
      return treadanswer::notread;
    }
    t->readdata();
  } catch (const std::exception& e) {
    t->cancelupdates();
    Log(std::string("Lines not read ") + e.what());
    return treadanswer::notread;
  }
  return t->d.ponum == aPONum ? treadanswer::found : treadanswer::none;
}

bool tPOObj::Additem(int32_t aPONum, int32_t alineno, const std::string& opc, const std::string& code, int32_t aqty,
                     const std::string& adescrip, const std::string& aref, const std::string& eyeid, bool aInventory,
                     double acost, const std::string& abin, const std::string& trayref) {
  zydataapp* a = app();
  tzypoitem* t = a ? a->poitemobj.get() : nullptr;
  if (!t) return false;
  // Clearing first keeps values of the row last read, such as its delivered quantity, out of the
  // new line.
  t->cleardata();
  t->d.ponum = aPONum;
  t->d.lineno = alineno;
  fillline(t->d, opc, code, aqty, adescrip, aref, eyeid, aInventory);
  t->d.item_cost = acost;
  t->d.item_Bin = abin;
  // A tray reference takes the place of aref. FindCurrentPONumforSupplier compares its tray id
  // with this same field to find the tray's lines again.
  if (!trayref.empty()) t->d.item_linereference = trayref;
  // A line another program added under this number is not overwritten.
  if (t->adddata()) return true;
  Log("Line not added " + t->makekey() + " " + zylayererror());
  return false;
}

bool tPOObj::Updateitem(int32_t aPONum, int32_t alineno, const std::string& opc, const std::string& code,
                        int32_t aqty, const std::string& adescrip, const std::string& aref, const std::string& eyeid,
                        bool aInventory, double acost, const std::string& abin) {
  zydataapp* a = app();
  tzypoitem* t = a ? a->poitemobj.get() : nullptr;
  if (!t) return false;
  // The stored row must be loaded before fillline changes it, or the fields not passed in would be
  // lost. A line that is not there returns false without a log entry.
  const treadanswer line = findline(*t, aPONum, alineno);
  if (line == treadanswer::notread) Log("Line not updated " + t->makekey() + ": it could not be read: " + zylayererror());
  if (line != treadanswer::found) return false;
  fillline(t->d, opc, code, aqty, adescrip, aref, eyeid, aInventory);
  // A zero cost or an empty bin means "keep the stored one", so this method cannot clear either.
  if (acost != 0) t->d.item_cost = acost;
  if (!abin.empty()) t->d.item_Bin = abin;
  if (t->updatedata() && t->forceflush()) return true;
  Log("Line not updated " + t->makekey() + " " + zylayererror());
  return false;
}

bool tPOObj::Deleteitem(int32_t aPONum, int32_t alineno) {
  zydataapp* a = app();
  tzypoitem* t = a ? a->poitemobj.get() : nullptr;
  if (!t) return false;
  // This read also puts the table on the row that deleterecord then removes.
  const treadanswer line = findline(*t, aPONum, alineno);
  if (line == treadanswer::notread) Log("Line not deleted " + t->makekey() + ": it could not be read: " + zylayererror());
  if (line != treadanswer::found) return false;
  // A delete cut or refused leaves the line standing: the log says so.
  if (t->deleterecord() && t->forceflush()) return true;
  Log("Line not deleted " + t->makekey() + " " + zylayererror());
  return false;
}

std::string tPOObj::FindSuppliercode(const std::string& asupplierstr) {
  zydataapp* a = app();
  tzyposupplier* s = a ? a->posupplierobj.get() : nullptr;
  // An empty result stands for a failed query as well as for an unknown name.
  if (!s || !runonserver(*s, "select * from " + quoteidentifier(s->tablename) + " order by `Code`")) return "";
  std::string code;
  for (bool on = s->gotofirst(); on; on = s->gotonext()) {
    s->readdata();
    // The walk goes on after a match, so of two suppliers with the same name the one with the
    // higher code wins: A1 and B2 give B2.
    if (asciiequalnocase(s->d.posupp_name, asupplierstr)) code = s->d.posupp_code;
  }
  return code;
}

// findsupplier leaves the supplier table on the matching row, and the name is taken from there.
std::string tPOObj::FindSuppliername(const std::string& acode) {
  // A supplier not read shows as its code, as one not there does: a name only.
  return findsupplier(acode) == treadanswer::found ? app()->posupplierobj->d.posupp_name : acode;
}

bool tPOObj::MakePOSupplierentry(const std::string& acode, const std::string& aname, const std::string& aquenlor) {
  zydataapp* a = app();
  tzyposupplier* s = a ? a->posupplierobj.get() : nullptr;
  if (!s) return false;
  const treadanswer row = findsupplier(acode);
  // An existing supplier counts as success, but its stored name and aquenlor value stay as they
  // were.
  if (row == treadanswer::found) return true;
  // A look-up that could not be made is no missing supplier.
  if (row == treadanswer::notread) {
    Log("Supplier not added " + acode + ": po_supplier could not be read " + zylayererror());
    return false;
  }
  s->cleardata();
  s->d.posupp_code = acode;
  s->d.posupp_name = aname;
  s->d.posupp_Quenlor = aquenlor;
  if (s->adddata()) return true;
  Log("Supplier not added " + acode + " " + zylayererror());
  return false;
}

void tPOObj::readpoforitem(const std::string& acode, const std::string& firstpo, StringList& alist,
                           StringList& alinelist) {
  // Only alist is emptied; alinelist keeps the caller's entries and is added to. An early return
  // therefore leaves alist empty.
  alist.clear();
  zydataapp* a = app();
  tzypoitem* t = a ? a->poitemobj.get() : nullptr;
  tzypoheader* h = a ? a->poheaderobj.get() : nullptr;
  if (!t || !h) return;
  const std::string items = quoteidentifier(t->tablename), headers = quoteidentifier(h->tablename);
  // The join leaves out lines whose order has no header. The product code is matched as a prefix,
  // so one call can total several codes, each under its own name.
  const std::string sql = "select " + items + ".* from " + items + " join " + headers + " on " + headers +
                          ".`PONum` = " + items + ".`PONum` where " + items + ".`ItemProdcode` like " +
                          zysqllikeprefix(acode) + " and " + items + ".`PONum` >= " + zysqlliteral(firstpo) +
                          " and " + headers + ".`POStatus` < 'X' and " + items + ".`ItemStatus` < 'X' order by " +
                          items + ".`Key1`";
  if (!runonserver(*t, sql)) {
    Log("Quantities on order not read for " + acode + " " + zylayererror());
    return;
  }
  for (bool on = t->gotofirst(); on; on = t->gotonext()) {
    t->readdata();
    const poitemdefn& d = t->d;
    // Lines not meant to update inventory add nothing to the quantities on order.
    if (d.item_status >= U'X' || !d.item_updateinventory) continue;
    // An over-delivered line counts as nothing and does not reduce other lines: 10 ordered with 4
    // delivered leaves 6, with 12 delivered leaves 0.
    const int32_t outstanding = std::max(0, d.item_qtyordered - d.item_qtydelivered);
    std::string held;
    findnamevalue(alist, d.item_prodcode, held);
    const std::string total = inttostrsafe(strtointsafe(held) + outstanding);
    setlistvalue(alist, d.item_prodcode, total);
    // The reference gets the code's running total up to this line, not the line's own share.
    // Outstanding quantities of 6 and then 3 store 6 under the first reference and 9 under the
    // second, so the Key1 order of the query matters.
    if (!d.item_linereference.empty()) setlistvalue(alinelist, d.item_prodcode + "!" + d.item_linereference, total);
  }
  // Totals were appended in the order their codes first appeared; alinelist is left in that order.
  sortlinesnocase(alist);
}

// The rows go into the same poitem table the other methods use, so this must not be called during
// a walk over an order's lines.
bool tPOObj::LoadItems(const StringList& anumlist) {
  zydataapp* a = app();
  tzypoitem* t = a ? a->poitemobj.get() : nullptr;
  if (!t) return false;
  // None found leaves no rows: no failure. Rows that could not be read are
  // the statement's before, no answer of this load.
  if (readcame(loadfromlist(*t, "PONum", anumlist, zycurrentuser))) return true;
  Log("Lines not read " + zylayererror());
  return false;
}

}  // namespace brevanth
