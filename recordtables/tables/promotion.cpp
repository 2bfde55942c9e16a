/*
 * Moves rows of four promotion tables between MySQL and a struct `d` held by each table class.
 * Inwards, a row is found or loaded first, then readdata copies the current row into `d` through a
 * list that pairs column positions with members. Outwards, setupdatemode chooses add or update,
 * loadfields rebuilds the key from `d` and fills the columns, and zywriterow or writerecord stores
 * them. Because the key is derived from the fields, changing a key field before an update changes
 * the stored key too. For three of the tables openprimary also adds the later columns that the
 * position lists need.
 */
#include "recordtables/tables/promotion.h"

#include "foundation/conversions.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"

namespace brevanth {

namespace {

constexpr int32_t kAdvNameUpgradeBelow = 11;      // opened with at most 10 columns
constexpr int32_t kAdvCustomerColumns = 11;
// 13 columns from createadvtrailtable plus the 2 that altertable adds. A column added to the
// position list needs this count raised as well, or existing tables are not upgraded.
constexpr int32_t kAdvTrailColumns = 15;

}  // namespace

// ---- tzyadvname ----

namespace {

// The numbers are column positions counted from 0, the key. Positions 1 to 5 follow the order in
// createadvnametable and 6 to 10 the order in altertable, so neither order can change without this
// list.
constexpr tjarcolumn<advnamedefn> kAdvnameColumnTable[] = {
    {1, &advnamedefn::descrip},
    {2, &advnamedefn::pricelist},
    {3, &advnamedefn::startdate},
    {4, &advnamedefn::enddate},
    {5, &advnamedefn::active},
    {6, &advnamedefn::payasyougo},
    {7, &advnamedefn::duration},
    {8, &advnamedefn::interval},
    {9, &advnamedefn::quantity},
    {10, &advnamedefn::treatpricelist},
};

}  // namespace

// Makes only the first 6 columns. That is below the upgrade limit of 11, so the next openprimary
// adds the other 5.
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
    // The table is opened anew so that its field list takes in the added columns before anything
    // is mapped by position.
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

// The name has no column of its own beside the key, so it is read from position 0 and comes back
// upper-cased: "Spring" is stored and read as "SPRING".
void tzyadvname::mapfields() {
  d.name = getfield(0);
  jarreadcolumns(*this, d, kAdvnameColumnTable);
}

void tzyadvname::loadfields() {
  jarwritecolumns(*this, d, kAdvnameColumnTable, {{0, makekey()}});
}

// setupdatemode must agree before loadfields touches the row; when it refuses, nothing is written
// to the columns.
bool tzyadvname::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyadvname::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

std::string tzyadvname::makekey() { return uppercasestr(d.name); }

// Only finds the row. `d` keeps what it held until readdata is called, as getname does.
bool tzyadvname::getself() {
  setkeys(makekey());
  return findkey();
}

// Overwrites `d`, so a promotion loaded there is lost. A failed search gives the code back just as
// a missing row does, while a row with an empty description gives an empty text.
std::string tzyadvname::getname(const std::string& acode) {
  cleardata();
  d.name = acode;
  if (!getself()) return acode;
  readdata();
  return d.descrip;
}

// ---- tzyadvbasket ----

namespace {

constexpr tjarcolumn<advbasketdefn> kAdvbasketColumnTable[] = {
    {1, &advbasketdefn::name},
    {2, &advbasketdefn::productcode},
    {3, &advbasketdefn::producttype},
};

}  // namespace

// The key's 52 characters are the widest parts added up: name 20, "-" 1, type 1 and product code
// 30. Widening one of these columns means widening the key.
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

// Position 0 is not read; the key is worked out again from the three fields, so `d.namekey` shows
// what a write would store.
void tzyadvbasket::mapfields() {
  jarreadcolumns(*this, d, kAdvbasketColumnTable);
  d.namekey = makekey();
}

void tzyadvbasket::loadfields() {
  d.namekey = makekey();
  jarwritecolumns(*this, d, kAdvbasketColumnTable, {{0, d.namekey}});
}

bool tzyadvbasket::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyadvbasket::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

// Name "Spring", type "L" and code "ab12" give "SPRING-LAB12". No separator stands between type
// and code, as the type takes one character.
std::string tzyadvbasket::makekey() {
  return uppercasestr(d.name) + "-" + uppercasestr(zychartext(d.producttype)) + uppercasestr(d.productcode);
}

bool tzyadvbasket::getself() {
  setkeys(makekey());
  return findkey();
}

// ---- tzyadvcustomer ----

namespace {

constexpr tjarcolumn<advcustomerdefn> kAdvcustomerColumnTable[] = {
    {1, &advcustomerdefn::name},
    {2, &advcustomerdefn::customer},
    {3, &advcustomerdefn::productcode},
    {4, &advcustomerdefn::startdate},
    {5, &advcustomerdefn::enddate},
    {6, &advcustomerdefn::allowed},
    {7, &advcustomerdefn::used},
    {8, &advcustomerdefn::sourceid},
    {9, &advcustomerdefn::paidfor},
    {10, &advcustomerdefn::advpaid},
};

}  // namespace

// The key's 62 characters are name 20, customer 10 and product code 30 with two dashes. SourceID,
// Paidfor and AdvPaid come from altertable, which makes 11 columns of these 8.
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
    // Noted before the columns are added, since the count after the reopen no longer tells.
    // Without it resetpaid could run on a table already in use and overwrite paid amounts that
    // have been counted down.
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

// Walks the rows loaded by the open, which is why openprimary lifts the row limit first. A row
// that cannot be stored is logged and the walk goes on; the closing forceflush reports changes
// that fail only when they are sent.
void tzyadvcustomer::resetpaid() {
  bool more = gotofirst();
  while (more) {
    readdata();
    d.advpaid = 0;
    // Allowed 10 and used 4 give 6 paid; allowed 10 and used 12 give 0 rather than -2. A row not
    // paid for keeps the 0 set above.
    if (d.paidfor) d.advpaid = d.allowed - d.used > 0 ? d.allowed - d.used : 0;
    if (!updatedata()) Quicklog("AdvPaid of " + d.keystr + " not stored: " + zylayererror());
    more = gotonext();
  }
  if (!forceflush()) Quicklog("AdvPaid not stored: " + zylayererror());
}

bool tzyadvcustomer::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyadvcustomer::mapfields() {
  jarreadcolumns(*this, d, kAdvcustomerColumnTable);
  d.keystr = makekey();
}

void tzyadvcustomer::loadfields() {
  d.keystr = makekey();
  jarwritecolumns(*this, d, kAdvcustomerColumnTable, {{0, d.keystr}});
}

bool tzyadvcustomer::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyadvcustomer::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

// Name "Spring", customer "c100" and code "ab12" give "SPRING-C100-AB12". loadforpromo relies on
// the name standing first, followed by a dash.
std::string tzyadvcustomer::makekey() {
  return uppercasestr(d.name) + "-" + uppercasestr(d.customer) + "-" + uppercasestr(d.productcode);
}

bool tzyadvcustomer::getself() {
  setkeys(makekey());
  return findkey();
}

// The limit is put back whether or not the read worked, so a limit set by the caller still holds
// for later reads.
bool tzyadvcustomer::loadall() {
  const int32_t saved = limitcount;
  limitcount = -1;
  const bool read = zyrunsql(*this, "select * from " + quoteidentifier(tablename));
  limitcount = saved;
  return read;
}

// The dash added to the prefix ends the name, so "SPRING" does not also bring in the rows of
// "SPRING2".
int32_t tzyadvcustomer::loadforpromo(const std::string& apromo) {
  if (!runsql("select * from " + quoteidentifier(tablename) + " where `Key` like " + zysqllikeprefix(apromo + "-"),
              false))
    return 0;
  return numberofrecords();
}

bool tzyadvcustomer::updatecustomerdata(const std::string& pcustomer, const std::string& promocode,
                                        const std::string& pproduct, int32_t qty) {
  if (qty == 0) return false;
  d.name = promocode;
  d.customer = pcustomer;
  d.productcode = pproduct;
  // No row to count on is no failure; a search that could not be made is.
  if (!getself()) return jarok();
  readdata();
  // readdata has just replaced `d` with the stored row, so the quantity is added to the stored
  // count. With used 2, paid 3 and a quantity of 2, the row becomes used 4 and paid 1.
  d.used += qty;
  if (d.advpaid > 0) d.advpaid -= qty;
  return updatedata();
}

// ---- tzyadvtrail ----

namespace {

// Members are matched by position, not by column name: position 7 is the column `Veza` and fills
// `sent`.
constexpr tjarcolumn<advtraildefn> kAdvtrailColumnTable[] = {
    {1, &advtraildefn::trailid},
    // The table keeps job numbers below 2^31: the low 32 bits are stored.
    {2, &advtraildefn::jobnum, tjarkind::int32},
    {3, &advtraildefn::linenum},
    {4, &advtraildefn::name},
    {5, &advtraildefn::customer},
    {6, &advtraildefn::entered},
    {7, &advtraildefn::sent},
    {8, &advtraildefn::productcode},
    {9, &advtraildefn::qty},
    {10, &advtraildefn::price},
    {11, &advtraildefn::cost},
    {12, &advtraildefn::comment},
    {13, &advtraildefn::used},
    {14, &advtraildefn::statuscode},
};

}  // namespace

// Of the key's 16 characters the kind letter and the dash take 2, which leaves 14 for the digits
// of the number and the line number together.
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

// Makes no column check, so a table that still has 13 columns is not upgraded here.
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
  jarreadcolumns(*this, d, kAdvtrailColumnTable);
  // Jobnum keeps only the low 32 bits of a minute number; the key keeps it
  // whole, so the number is taken back from the key when it holds one.
  d.trailkey = getfield(0);
  // The search starts after the kind letter. In "M1234-2" the dash is at 5, so the 4 characters
  // from position 1 give "1234". `number` is a view into `d.trailkey`, which must stay unchanged
  // until the number is converted.
  const size_t dash = d.trailkey.find('-', 1);
  const std::string_view number = dash == std::string::npos
                                      ? std::string_view{}
                                      : std::string_view(d.trailkey).substr(1, dash - 1);
  // A key without a dash, or with anything but digits before it, leaves the number read from
  // Jobnum and gets its key rebuilt from the fields.
  if (!number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos)
    d.jobnum = strtoint64safe(number);
  else
    d.trailkey = makekey();
}

// The key is made from the full 64-bit number. Number 4294967297 goes whole into the key but as 1
// into Jobnum, and mapfields restores it from the key.
void tzyadvtrail::loadfields() {
  d.trailkey = makekey();
  jarwritecolumns(*this, d, kAdvtrailColumnTable, {{0, d.trailkey}});
}

bool tzyadvtrail::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyadvtrail::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

// The numbers are not padded, so in text order "J5-10" comes before "J5-2".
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

// Kind "J" and number 12 select "J12-1" and "J12-2" but not "J123-1". The rows come in no stated
// order.
bool tzyadvtrail::loadkind(const std::string& kind, int64_t number) {
  // The key's prefix names the number whole ("-" ends it); Jobnum holds only
  // its low 32 bits, so it cannot be compared with a minute number.
  return zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `Trailkey` like " +
                             zysqllikeprefix(kind + int64tostrsafe(number) + "-"));
}

int32_t tzyadvtrail::readforjob(int64_t jobnum) {
  if (!loadkind("J", jobnum)) return 0;
  return numberofrecords();
}

bool tzyadvtrail::updateused(int64_t promonum, int32_t aqty) {
  // Has the select sent again even if it equals the last one, so the quantity is added to the
  // current count and not to an earlier copy of the row.
  repeatlastsql = true;
  // The rows of a read that failed are another statement's: another
  // promotion's line would be counted.
  if (!loadkind("M", promonum)) {
    Quicklog("Update used not made, the lines of " + int64tostrsafe(promonum) + " not read: " + zylayererror());
    return false;
  }
  if (numberofrecords() == 0) return true;
  // Only the first row read is counted on. Its key is compared with the number asked for before
  // anything is stored, so another promotion's row is logged and left unchanged.
  gotofirst();
  readdata();
  const std::string prefix = "M" + int64tostrsafe(promonum);
  if (d.trailkey.size() >= prefix.size() && sameprefixignorecase(d.trailkey, prefix)) {
    d.used += aqty;
    return updatedata();
  }
  Quicklog("Update used failed on " + lastsql() + " " + d.trailkey);
  return false;
}

}  // namespace brevanth
