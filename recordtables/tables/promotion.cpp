#include "recordtables/tables/promotion.h"

#include "foundation/conversions.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

constexpr int32_t kAdvNameUpgradeBelow = 11;      // opened with at most 10 columns
constexpr int32_t kAdvCustomerColumns = 11;
constexpr int32_t kAdvTrailColumns = 15;

}  // namespace

// ---- tzyadvname ----

bool tzyadvname::createadvnametable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `adv_name` (";
  addcharcolumn(sql, "Name", 20);
  addvarcharcolumn(sql, "Descrip", 40);
  addcharcolumn(sql, "Pricelist", 5);
  addcharcolumn(sql, "Start", 6);
  addcharcolumn(sql, "End", 6);
  addflagcolumn(sql, "Active");
  sql += "PRIMARY KEY (`Name`))";
  return createzytable(*this, db, "adv_name", sql);
}

bool tzyadvname::openprimary(const std::string& database) {
  open(database, "adv_name", 0);
  if (TableOpen && numberoffields() < kAdvNameUpgradeBelow) {
    altertable();
    close();
    open(database, "adv_name", 0);
  }
  return TableOpen;
}

bool tzyadvname::altertable() {
  return Addnewfield({"Payasyougo=CHAR(1) DEFAULT \"0\" ", "Duration=SMALLINT(5) DEFAULT Null ",
                      "Interval=SMALLINT(5) DEFAULT Null ", "Quantity=SMALLINT(5) DEFAULT Null ",
                      "TreatPricelist=VARCHAR(5) DEFAULT Null "},
                     false);
}

bool tzyadvname::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyadvname::mapfields() {
  d.name = getfield(0);
  d.descrip = getfield(1);
  d.pricelist = getfield(2);
  d.startdate = getfield(3);
  d.enddate = getfield(4);
  d.active = getfieldasbool(5);
  d.payasyougo = getfieldasbool(6);
  d.duration = getfieldasint(7);
  d.interval = getfieldasint(8);
  d.quantity = getfieldasint(9);
  d.treatpricelist = getfield(10);
}

void tzyadvname::loadfields() {
  putfield(0, makekey());
  putfield(1, d.descrip);
  putfield(2, d.pricelist);
  putfield(3, d.startdate);
  putfield(4, d.enddate);
  putfieldasbool(5, d.active);
  putfieldasbool(6, d.payasyougo);
  putfieldasint(7, d.duration);
  putfieldasint(8, d.interval);
  putfieldasint(9, d.quantity);
  putfield(10, d.treatpricelist);
}

bool tzyadvname::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  writerecord();
  return true;
}

bool tzyadvname::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

std::string tzyadvname::makekey() { return uppercasestr(d.name); }

bool tzyadvname::getself() {
  setkeys(makekey());
  return findkey();
}

std::string tzyadvname::getname(const std::string& acode) {
  cleardata();
  d.name = acode;
  if (!getself()) return acode;
  readdata();
  return d.descrip;
}

// ---- tzyadvbasket ----

bool tzyadvbasket::createadvbaskettable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `adv_basket` (";
  addcharcolumn(sql, "Namekey", 52);
  addvarcharcolumn(sql, "Name", 20);
  addvarcharcolumn(sql, "Productcode", 30);
  addcharcolumn(sql, "Producttype", 1);
  sql += "PRIMARY KEY (`Namekey`))";
  return createzytable(*this, db, "adv_basket", sql);
}

bool tzyadvbasket::openprimary(const std::string& database) {
  limitcount = -1;
  open(database, "adv_basket", 0);
  return TableOpen;
}

bool tzyadvbasket::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyadvbasket::mapfields() {
  d.name = getfield(1);
  d.productcode = getfield(2);
  d.producttype = getfieldaschar(3);
  d.namekey = makekey();
}

void tzyadvbasket::loadfields() {
  d.namekey = makekey();
  putfield(0, d.namekey);
  putfield(1, d.name);
  putfield(2, d.productcode);
  putfield(3, zychartext(d.producttype));
}

bool tzyadvbasket::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  writerecord();
  return true;
}

bool tzyadvbasket::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

std::string tzyadvbasket::makekey() {
  return uppercasestr(d.name) + "-" + uppercasestr(zychartext(d.producttype)) + uppercasestr(d.productcode);
}

bool tzyadvbasket::getself() {
  setkeys(makekey());
  return findkey();
}

// ---- tzyadvcustomer ----

bool tzyadvcustomer::createadvcustomertable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `adv_customer` (";
  addcharcolumn(sql, "Key", 62);
  addvarcharcolumn(sql, "Name", 20);
  addvarcharcolumn(sql, "Customer", 10);
  addvarcharcolumn(sql, "Productcode", 30);
  addcharcolumn(sql, "Start", 6);
  addcharcolumn(sql, "End", 6);
  addintcolumn(sql, "Allowed", 5);
  addintcolumn(sql, "Used", 5);
  sql += "PRIMARY KEY (`Key`))";
  return createzytable(*this, db, "adv_customer", sql);
}

bool tzyadvcustomer::openprimary(const std::string& database) {
  limitcount = -1;
  open(database, "adv_customer", 0);
  if (TableOpen && numberoffields() <= kAdvCustomerColumns) {
    const bool lackedpaid = numberoffields() < kAdvCustomerColumns;
    altertable();
    close();
    limitcount = -1;
    open(database, "adv_customer", 0);
    if (lackedpaid && TableOpen) resetpaid();
  }
  return TableOpen;
}

bool tzyadvcustomer::altertable() {
  return Addnewfield({"SourceID=VARCHAR(12) DEFAULT \"\" ", "Paidfor=CHAR(1) DEFAULT \"1\"",
                      "AdvPaid=SMALLINT(5) DEFAULT NULL"},
                     false);
}

void tzyadvcustomer::resetpaid() {
  bool more = gotofirst();
  while (more) {
    readdata();
    d.advpaid = 0;
    if (d.paidfor) d.advpaid = d.allowed - d.used > 0 ? d.allowed - d.used : 0;
    updatedata();
    more = gotonext();
  }
  forceflush();
}

bool tzyadvcustomer::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyadvcustomer::mapfields() {
  d.name = getfield(1);
  d.customer = getfield(2);
  d.productcode = getfield(3);
  d.startdate = getfield(4);
  d.enddate = getfield(5);
  d.allowed = getfieldasint(6);
  d.used = getfieldasint(7);
  d.sourceid = getfield(8);
  d.paidfor = getfieldasbool(9);
  d.advpaid = getfieldasint(10);
  d.keystr = makekey();
}

void tzyadvcustomer::loadfields() {
  d.keystr = makekey();
  putfield(0, d.keystr);
  putfield(1, d.name);
  putfield(2, d.customer);
  putfield(3, d.productcode);
  putfield(4, d.startdate);
  putfield(5, d.enddate);
  putfieldasint(6, d.allowed);
  putfieldasint(7, d.used);
  putfield(8, d.sourceid);
  putfieldasbool(9, d.paidfor);
  putfieldasint(10, d.advpaid);
}

bool tzyadvcustomer::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  writerecord();
  return true;
}

bool tzyadvcustomer::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

std::string tzyadvcustomer::makekey() {
  return uppercasestr(d.name) + "-" + uppercasestr(d.customer) + "-" + uppercasestr(d.productcode);
}

bool tzyadvcustomer::getself() {
  setkeys(makekey());
  return findkey();
}

void tzyadvcustomer::loadall() {
  const int32_t saved = limitcount;
  limitcount = -1;
  runsql("select * from " + quoteidentifier(tablename));
  limitcount = saved;
}

int32_t tzyadvcustomer::loadforpromo(const std::string& apromo) {
  runsql("select * from " + quoteidentifier(tablename) + " where `Key` like " + zysqllikeprefix(apromo + "-"), false);
  return numberofrecords();
}

bool tzyadvcustomer::updatecustomerdata(const std::string& pcustomer, const std::string& promocode,
                                        const std::string& pproduct, int32_t qty) {
  if (qty == 0) return false;
  d.name = promocode;
  d.customer = pcustomer;
  d.productcode = pproduct;
  if (getself()) {
    readdata();
    d.used += qty;
    if (d.advpaid > 0) d.advpaid -= qty;
    updatedata();
  }
  return true;
}

// ---- tzyadvtrail ----

bool tzyadvtrail::createadvtrailtable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `adv_trail` (";
  addcharcolumn(sql, "Trailkey", 16);
  addcharcolumn(sql, "Trailid", 1);
  addintcolumn(sql, "Jobnum", 10);
  addintcolumn(sql, "Linenum", 5);
  addvarcharcolumn(sql, "Name", 20);
  addvarcharcolumn(sql, "Customer", 10);
  addcharcolumn(sql, "Entered", 6);
  addcharcolumn(sql, "Veza", 6);
  addvarcharcolumn(sql, "Productcode", 30);
  addintcolumn(sql, "Qty", 5);
  addfloatcolumn(sql, "Price");
  addfloatcolumn(sql, "Cost");
  addvarcharcolumn(sql, "Comment", 30);
  sql += "PRIMARY KEY (`Trailkey`), INDEX `Index 2` (`Jobnum`))";
  return createzytable(*this, db, "adv_trail", sql);
}

bool tzyadvtrail::openprimary(const std::string& database) {
  open(database, "adv_trail", 0);
  if (TableOpen && numberoffields() < kAdvTrailColumns) {
    altertable();
    close();
    open(database, "adv_trail", 0);
  }
  return TableOpen;
}

bool tzyadvtrail::opensecondary(const std::string& database) { return open(database, "adv_trail", 2); }

bool tzyadvtrail::altertable() {
  return Addnewfield({"Used=SMALLINT(5) DEFAULT NULL", "Statuscode=SMALLINT(5) DEFAULT NULL"}, false);
}

bool tzyadvtrail::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyadvtrail::mapfields() {
  d.trailid = getfieldaschar(1);
  d.jobnum = getfieldasint(2);
  d.linenum = getfieldasint(3);
  d.name = getfield(4);
  d.customer = getfield(5);
  d.entered = getfield(6);
  d.sent = getfield(7);
  d.productcode = getfield(8);
  d.qty = getfieldasint(9);
  d.price = getfieldasreal(10);
  d.cost = getfieldasreal(11);
  d.comment = getfield(12);
  d.used = getfieldasint(13);
  d.statuscode = getfieldasint(14);
  d.trailkey = makekey();
}

void tzyadvtrail::loadfields() {
  d.trailkey = makekey();
  putfield(0, d.trailkey);
  putfield(1, zychartext(d.trailid));
  putfieldasint(2, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(d.jobnum))));
  putfieldasint(3, d.linenum);
  putfield(4, d.name);
  putfield(5, d.customer);
  putfield(6, d.entered);
  putfield(7, d.sent);
  putfield(8, d.productcode);
  putfieldasint(9, d.qty);
  putfieldasreal(10, d.price);
  putfieldasreal(11, d.cost);
  putfield(12, d.comment);
  putfieldasint(13, d.used);
  putfieldasint(14, d.statuscode);
}

bool tzyadvtrail::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  writerecord();
  return true;
}

bool tzyadvtrail::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

std::string tzyadvtrail::makekey() {
  return zychartext(d.trailid) + int64tostrsafe(d.jobnum) + "-" + inttostrsafe(d.linenum);
}

bool tzyadvtrail::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzyadvtrail::getjobnum() {
  setkeys(int64tostrsafe(d.jobnum));
  return findkey();
}

void tzyadvtrail::loadkind(const std::string& kind, int64_t number) {
  const std::string num = int64tostrsafe(number);
  runsql("select * from " + quoteidentifier(tablename) + " where `Trailkey` like " + zysqllikeprefix(kind + num + "-") +
         " and `Jobnum` = " + zysqlliteral(num));
}

int32_t tzyadvtrail::readforjob(int64_t jobnum) {
  loadkind("J", jobnum);
  return numberofrecords();
}

void tzyadvtrail::updateused(int64_t promonum, int32_t aqty) {
  repeatlastsql = true;
  loadkind("M", promonum);
  if (numberofrecords() == 0) return;
  gotofirst();
  readdata();
  const std::string prefix = "M" + int64tostrsafe(promonum);
  if (d.trailkey.size() >= prefix.size() && sameprefixignorecase(d.trailkey, prefix)) {
    d.used += aqty;
    updatedata();
  } else {
    Quicklog("Update used failed on " + lastsql() + " " + d.trailkey);
  }
}

}  // namespace brevanth
