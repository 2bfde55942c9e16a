/*
 * Keeps promotions, their products, the customers' allowances and the trail in four tables that
 * zydataapp owns and this object opens, fills and closes. Each write goes through a table's
 * current record `d`, which look-ups overwrite, so values are copied into it again before they are
 * stored. updatecustomer opens a transaction, writecustomer compares and writes inside it, and
 * addtrail numbers the trail rows from lastjobnum and lastlinenum. getproducttype, getproductcode
 * and getdescrip answer from lists that getproductdescrip fills, so a product must have been
 * looked up there first.
 */
#include "operations/inventory/advobj.h"

#include <exception>
#include <vector>

#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "catalogue/treatdetail.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "operations/common/opentable.h"
#include "operations/common/serverquery.h"
#include "operations/common/zyglobals.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/db/transactionscope.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/lostanswer.h"
#include "recordtables/tables/prices.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

// Lines tried in one minute before a trail row is given up.
constexpr int32_t kLineTries = 1000;

// Leaves the slot null, which is what the other methods test before they use a table.
template <class T>
void closeadvtable(std::unique_ptr<T>& slot) {
  if (!slot) return;
  slot->close();
  slot.reset();
}

std::string onoff(bool value) { return value ? "TRUE" : "FALSE"; }

}  // namespace

tAdvObj::tAdvObj(zydataapp* owner)
    : lensdetail(std::make_unique<lens_detaildefn>()),
      treatdetail(std::make_unique<treatdetaildefn>()),
      callingobj(owner) {
  lensdetail->clear();
  treatdetail->clear();
  producttypelist.allowupdate = productcodelist.allowupdate = productdescriplist.allowupdate = true;
}

tAdvObj::~tAdvObj() = default;

// May be null when neither an owner nor the global object is there, so callers test it.
// writecustomer does not: it relies on updatecustomer having done so.
zydataapp* tAdvObj::app() const { return callingobj ? callingobj : zyapp; }

void tAdvObj::report(const std::string& message) {
  if (zydataapp* a = app()) a->addopenlog(message);
}

void tAdvObj::OpenAdv(const std::string& userid) {
  Advuser = userid;
  zydataapp* a = app();
  if (!a || !a->dbobj) {
    if (a) a->addopenlog("Open failed adv_name: the business database is not open");
    return;
  }
  auto keep = [this](const std::string& line) { report(line); };
  Advname = openbusinesstable(*a, a->advnameobj, "adv_name", &tzyadvname::createadvnametable, keep);
  if (Advname) {
    AdvBasket = openbusinesstable(*a, a->advbasketobj, "adv_basket", &tzyadvbasket::createadvbaskettable, keep);
    Advcustomer =
        openbusinesstable(*a, a->advcustomerobj, "adv_customer", &tzyadvcustomer::createadvcustomertable, keep);
    Advtrail = openbusinesstable(*a, a->advtrailobj, "adv_trail", &tzyadvtrail::createadvtrailtable, keep);
  }
  // One table that fails leaves the group not opened, even when others did open.
  Advopened = Advname && AdvBasket && Advcustomer && Advtrail;
}

void tAdvObj::CloseAdv() {
  if (zydataapp* a = app()) {
    closeadvtable(a->advnameobj);
    closeadvtable(a->advbasketobj);
    closeadvtable(a->advcustomerobj);
    closeadvtable(a->advtrailobj);
  }
  Advname = AdvBasket = Advcustomer = Advtrail = Advopened = false;
}

bool tAdvObj::flush() {
  zydataapp* a = app();
  if (!a) return true;
  return flushbusinesstables(
      {a->advnameobj.get(), a->advbasketobj.get(), a->advcustomerobj.get(), a->advtrailobj.get()},
      [this](const std::string& line) { report(line); });
}

int64_t tAdvObj::minutenumber() const {
  const TDateTime when = overridenow != 0 ? overridenow : Now();
  // The first ten digits drop the seconds: 5 March 2024, 14:07:33 is 240305140733 and gives
  // 2403051407. That is more than an int32_t holds, hence the 64-bit number.
  return strtoint64safe(datetimetoyymmddhhmmss(when).substr(0, 10));
}

// Takes the row by value and overwrites its jobnum and linenum, so callers need not set them.
bool tAdvObj::addtrail(advtraildefn row) {
  zydataapp* a = app();
  if (!a || !a->advtrailobj || !a->dbobj) return false;
  tzyadvtrail& t = *a->advtrailobj;
  const int64_t minute = minutenumber();
  int32_t line = minute == lastjobnum ? lastlinenum + 1 : 1;
  std::string why;
  for (int32_t tries = 0; tries < kLineTries; ++tries, ++line) {
    t.d = row;
    t.d.jobnum = minute;
    t.d.linenum = line;
    if (t.adddata()) {
      // The numbering moves on only after a row was added, so a refused row uses up no line.
      lastjobnum = minute;
      lastlinenum = line;
      return true;
    }
    // A refusal alone does not say why, so the key is looked up on the server: a row found there
    // means the line is taken and the next one is tried.
    const std::string key = t.makekey();
    std::vector<std::string> found;
    try {
      a->dbobj->RowsAsDelimitedList(
          "select `Trailkey` from " + quoteidentifier(t.tablename) + " where `Trailkey` = " + zysqlliteral(key), found,
          ',');
    } catch (const std::exception& e) {
      // Whether another program took the line is not known: the row is not added.
      why = std::string("its line could not be looked up: ") + e.what();
      break;
    }
    // Only a line another program took moves the row on; any other
    // refusal would meet every line alike.
    if (found.empty()) break;
  }
  // `why` is filled only when the look-up threw; otherwise the table layer's own error is
  // reported.
  report("Cannot add trail row " + zychartext(row.trailid) + int64tostrsafe(minute) + " for " + row.name + " " +
         row.customer + ": " + (why.empty() ? zylayererror() : why));
  return false;
}

bool tAdvObj::Addtrailcomment(const std::string& name, const std::string& text, const std::string& customer) {
  advtraildefn row;
  row.trailid = U'C';
  row.name = name;
  row.entered = getyymmdd(0);
  // The user given to OpenAdv goes in front: user "U1" and text "Set 2 > 5" give "[U1]Set 2 > 5".
  row.comment = "[" + Advuser + "]" + text;
  row.customer = customer;
  return addtrail(row);
}

bool tAdvObj::updatecustomer(const advcustomerdefn& c, const std::string& reason, bool updateused) {
  zydataapp* a = app();
  if (!a || !a->advcustomerobj || !a->advtrailobj) return false;
  tzyadvcustomer& t = *a->advcustomerobj;
  t.d = c;
  // The key is made from the current record, so `c` has to be in `t.d` before this.
  const std::string key = t.makekey();
  // Another program may have written or deleted the allowance since the
  // rows were loaded.
  if (!readfromserver(t, "select * from " + quoteidentifier(t.tablename) + " where `Key` = " + zysqlliteral(key))) {
    report("Cannot read allowance " + key + ": " + zylayererror());
    return false;
  }
  TCustomConnection* link = t.mysqldb ? t.mysqldb->link() : nullptr;
  if (!link) {
    report("Cannot store allowance " + key + ": no connection");
    return false;
  }
  // The allowance and its trail rows are one unit: stored all, or none.
  const int64_t minute = lastjobnum;
  const int32_t line = lastlinenum;
  // Held by pointer so that a failed unit can be ended at a chosen point, before the loaded rows
  // are dropped.
  std::unique_ptr<TTransactionScope> unit;
  try {
    unit = std::make_unique<TTransactionScope>(*link, "advcustomer");
  } catch (const std::exception& e) {
    report("Cannot store allowance " + key + ": " + e.what());
    return false;
  }
  std::string why;
  bool written = false;
  try {
    written = writecustomer(c, reason, updateused, why);
  } catch (const std::exception& e) {
    // A link lost inside the unit is not replaced: its next statement raises.
    why = e.what();
  }
  if (written) {
    try {
      unit->Commit();
      return true;
    } catch (const std::exception& e) {
      why = e.what();
      // A failed commit on a live link means nothing was stored. With the link gone the outcome is
      // unknown, and the log line has to say so.
      if (zylinklost(t))
        why += " (the link went before the server answered: it may hold the allowance and its trail rows)";
    }
  }
  // Ends the unit without a commit, which undoes its writes.
  unit.reset();
  // What the unit wrote is not the server's: the loaded rows go, and the
  // trail lines it took are free again.
  lastjobnum = minute;
  lastlinenum = line;
  // writecustomer changes both tables, so pending changes and loaded rows are dropped in both.
  for (tmysqljartable* table : {static_cast<tmysqljartable*>(&t), static_cast<tmysqljartable*>(a->advtrailobj.get())}) {
    table->cancelupdates();
    // Rows not dropped are stale after the failed read: a find reads them again.
    (void)table->clearcds();
  }
  report("Allowance " + key + " not stored, nor its trail rows: " + why);
  return false;
}

// Must run inside updatecustomer's unit: it returns at a failure without undoing earlier writes
// and leaves that to the caller. A changed allowance gets its trail rows first and is then
// updated; a new one is added first and its trail rows follow.
bool tAdvObj::writecustomer(const advcustomerdefn& c, const std::string& reason, bool updateused, std::string& why) {
  tzyadvcustomer& t = *app()->advcustomerobj;
  bool ok = true;
  // `ok` stays false once a row was refused, and `why` keeps the first refusal, not a later one.
  auto trail = [&](bool added) {
    if (!added && ok) why = "a trail row was not added: " + zylayererror();
    ok = ok && added;
  };
  t.d = c;
  if (t.getself()) {
    t.readdata();
    const advcustomerdefn old = t.d;
    // A row found under the key must also name the same promotion, customer and product, or
    // another allowance would be overwritten.
    if (old.name != c.name || old.customer != c.customer || old.productcode != c.productcode) {
      why = "the stored row is " + old.name + "-" + old.customer + "-" + old.productcode;
      return false;
    }
    auto comment = [&](const std::string& text) {
      if (ok) trail(Addtrailcomment(old.name, text + " " + reason, old.customer));
    };
    // Each changed field gets its own trail row: allowed going from 2 to 5 with reason "renewal"
    // gives "Set 2 > 5 renewal".
    if (old.allowed != c.allowed) comment("Set " + inttostrsafe(old.allowed) + " > " + inttostrsafe(c.allowed));
    if (updateused && old.used != c.used) comment("Used " + inttostrsafe(old.used) + " > " + inttostrsafe(c.used));
    if (old.paidfor != c.paidfor) comment("Paid for > " + onoff(c.paidfor));
    if (old.startdate != c.startdate) comment("Start > " + formatlocaldateyy(c.startdate, true));
    if (old.enddate != c.enddate) comment("End > " + formatlocaldateyy(c.enddate, true));
    if (!ok) return false;
    // readdata put the stored row into the record, so the new values are copied in again.
    t.d = c;
    if (t.updatedata()) return true;
    why = zylayererror();
    return false;
  }
  // No row found and no error means a new allowance. This depends on readfromserver having cleared
  // the error record; an older error would make a missing row look like a failed look-up.
  if (!jarok()) {
    why = "the allowance could not be looked up: " + zylayererror();
    return false;
  }
  t.d = c;
  if (!t.adddata()) {
    why = zylayererror();
    return false;
  }
  for (const std::string& text :
       {"Add Customer:" + c.customer, "Add Product:" + c.productcode, "Add Set:" + inttostrsafe(c.allowed)}) {
    if (ok) trail(Addtrailcomment(c.name, text, c.customer));
  }
  if (!ok) return false;
  // A new allowance ends with an 'M' row that carries its start date, end date and source. With
  // the three comments before it, it takes four trail lines.
  advtraildefn row;
  row.trailid = U'M';
  row.name = c.name;
  row.customer = c.customer;
  row.entered = c.startdate;
  row.sent = c.enddate;
  row.comment = c.sourceid;
  trail(addtrail(row));
  return ok;
}

void tAdvObj::updatebasket(const std::string& name, const std::string& code) {
  zydataapp* a = app();
  if (!a || !a->advbasketobj) return;
  tzyadvbasket& t = *a->advbasketobj;
  t.cleardata();
  t.d.name = name;
  // "L1234" becomes type L and code 1234. The cast through unsigned char keeps a byte above 127
  // from turning into a huge char32_t.
  t.d.producttype = code.empty() ? U'\0' : static_cast<char32_t>(static_cast<unsigned char>(code[0]));
  t.d.productcode = code.empty() ? std::string() : code.substr(1);
  // A product already in the basket stays as it is; only a missing one is added.
  if (t.getself()) {
    t.readdata();
  } else if (!t.adddata()) {
    report("Cannot add basket row " + t.makekey() + ": " + zylayererror());
  }
}

std::string tAdvObj::getproductdescrip(char type, const std::string& code) {
  if (!zyorderdata || !zyorderdata->dataobj) return "";
  tdataobj& catalogue = *zyorderdata->dataobj;
  std::string descrip, recordcode;
  if (type == 'L') {
    if (catalogue.Lensdatalist.empty()) catalogue.Loadlenslist();
    // Cleared first so that nothing of the product looked up before remains.
    lensdetail->clear();
    catalogue.Readlensdata(code, *lensdetail, false);
    descrip = lensdetail->indescrip;
    recordcode = lensdetail->incode;
  } else if (type == 'T') {
    treatdetail->clear();
    catalogue.Readtreatdata(code, *treatdetail);
    descrip = treatdetail->indescrip;
    recordcode = treatdetail->incode;
  } else {
    return "";
  }
  // Built from the code in the catalogue record, not the one asked for: type 'L' and record code
  // "1234" give "L1234", the form updatebasket takes.
  const std::string prefixed = std::string(1, type) + recordcode;
  producttypelist.setnamevalue(descrip, std::string(1, type));
  productcodelist.setnamevalue(descrip, prefixed);
  productdescriplist.setnamevalue(prefixed, descrip);
  return descrip;
}

char tAdvObj::getproducttype(const std::string& descrip) const {
  const std::string value = producttypelist.getvalue(descrip);
  // A description not in the list counts as a lens.
  return value.empty() ? 'L' : value[0];
}

std::string tAdvObj::getproductcode(const std::string& descrip) const { return productcodelist.getvalue(descrip); }

std::string tAdvObj::getdescrip(const std::string& prefixedcode) const {
  return productdescriplist.getvalue(prefixedcode);
}

namespace {

// A numeric price-list code as four digits; "P" in front of every code.
std::string pricelistcode(const std::string& code) {
  // "7" becomes "0007" and then "P0007"; "AB" becomes "PAB"; "P12" is not numeric and stays. Only
  // a capital P counts as the prefix.
  std::string result = isnumericstr(code) ? inttostr4digits(strtointsafe(code)) : code;
  if (result.empty() || result[0] != 'P') result = "P" + result;
  return result;
}

}  // namespace

bool tAdvObj::loadpromoprices(const std::string& lenslist, const std::string& treatlist) {
  zydataapp* a = app();
  if (!a || !a->pricesobj) return false;
  const std::string l = pricelistcode(lenslist);
  // With a treatment list both codes go into one call, so that the rows of both are loaded
  // together.
  const bool read = !treatlist.empty() ? a->pricesobj->findpricesforpricelists({l, pricelistcode(treatlist)})
                                       : a->pricesobj->findpricesforcustomerproduct(l, "");
  // The rows of a read that failed are another list's prices.
  if (!read) report("Prices of " + l + " not read: " + zylayererror());
  return read;
}

// 0 also stands for an unknown promotion and for prices that could not be read, so it is not proof
// of a free product.
double tAdvObj::getpriceforpromo(const std::string& name) {
  zydataapp* a = app();
  if (!a || !a->advnameobj || !a->pricesobj) return 0;
  tzyadvname& promo = *a->advnameobj;
  // A promotion that is already the current record is used without another look-up.
  if (promo.d.name != name) {
    promo.cleardata();
    promo.d.name = name;
    const bool found = promo.getself();
    // Blanks the name just searched for. Left in place after a failed look-up, it would pass the
    // test below, and the next call would take the promotion as loaded.
    promo.cleardata();
    if (found) promo.readdata();
    if (promo.d.name != name) return 0;
  }
  if (!loadpromoprices(promo.d.pricelist, promo.d.treatpricelist)) return 0;
  tzyprices& prices = *a->pricesobj;
  for (bool more = prices.gotofirst(); more; more = prices.gotonext()) {
    prices.readdata();
    const double price = strtofloatsafe(prices.d.prices);
    // Treatment prices may be loaded too, so only product ids starting with 'L' count; the first
    // in the table's order wins.
    if (price != 0 && !prices.d.productid.empty() && prices.d.productid[0] == 'L') return price;
  }
  return 0;
}

bool tAdvObj::generateusage() {
  // Emptied before anything can fail, so every false return leaves no old totals behind.
  usagenv.clear();
  usagenv.allowupdate = true;
  zydataapp* a = app();
  if (!a || !a->advtrailobj) return false;
  tzyadvtrail& t = *a->advtrailobj;
  // The use is the server's now, not the rows the same statement loaded a
  // moment ago.
  const bool repeat = t.repeatlastsql;
  t.repeatlastsql = true;
  bool read = false;
  try {
    read = t.runsql("select * from " + quoteidentifier(t.tablename) + " where  `TrailId`=\"J\"");
  } catch (const std::exception&) {
    // A read that threw did not come.
  }
  t.repeatlastsql = repeat;
  if (!read) return false;
  for (bool more = t.gotofirst(); more; more = t.gotonext()) {
    t.readdata();
    const std::string key = t.d.customer + ":" + t.d.name;
    // Totals are kept as text and stored again under the same key: rows of 2 and 3 for customer
    // 100 and promotion SPRING leave "100:SPRING" at "5".
    usagenv.setnamevalue(key, inttostrsafe(strtointsafe(usagenv.getvalue(key)) + t.d.qty));
  }
  return true;
}

}  // namespace brevanth
