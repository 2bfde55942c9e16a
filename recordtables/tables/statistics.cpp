/*
 * Keeps four kinds of statistics rows, each table class working on one current record, d. Reading
 * goes through readdata, which fetches the row and lets mapfields copy its columns into d. Writing
 * goes the other way: setupdatemode picks insert or edit, loadfields copies d into the columns,
 * and the row is then posted. One column table per class drives both directions, so its positions
 * must agree with the CREATE TABLE statement. A search by getself uses the key built from d, so
 * the key parts have to be filled in first.
 */
#include "recordtables/tables/statistics.h"

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/encodings.h"
#include "platform/codepage.h"
#include "platform/db/clientdataset.h"
#include "platform/db/provider.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

// The encoders and decoders share it; a line written with one separator cannot be split with
// another.
constexpr char kLineSeparator = ',';
// Must agree with the Product width in createsalestable and altertable, or opencolumn would alter
// the table at each opening.
constexpr int32_t kProductWidth = 32;
// The columns of a complete kpidata table, Key1 to JobSource; openprimary takes fewer as a sign of
// an older layout.
constexpr int32_t kKpiColumns = 26;

// Filled on the right with `fill` or cut to exactly `width` characters.
std::string fitted(const std::string& text, int width, char fill) {
  // Characters are counted rather than bytes, so an accented letter takes one place.
  const size_t len = Utf8Length(text);
  if (len >= static_cast<size_t>(width)) return Utf8Left(text, static_cast<size_t>(width));
  return text + std::string(static_cast<size_t>(width) - len, fill);
}

}  // namespace

// ---- salesdefn ----

std::string salesdefn::encodesalesdata() const {
  // The order here is the format: decodesalesdata picks each field by its position, so a new field
  // belongs at the end of both.
  StringList items = {jobno,
                      customer,
                      product,
                      inttostrsafe(entered),
                      inttostrsafe(sent),
                      inttostrsafe(qty),
                      floattostr2dp(list),
                      floattostr2dp(nett),
                      floattostr2dp(cost),
                      zychartext(ordertype),
                      inttostrsafe(Target),
                      Source};
  return joindelimited(items, kLineSeparator);
}

void salesdefn::decodesalesdata(const std::string& s) {
  clear();
  // An empty line keeps the cleared defaults, with Target at -1, while a line that stops before
  // field 10 gives Target 0.
  if (s.empty()) return;
  StringList items;
  splitdelimited(s, items, kLineSeparator);
  jobno = getlistitem(items, 0);
  customer = getlistitem(items, 1);
  product = getlistitem(items, 2);
  entered = strtointsafe(getlistitem(items, 3));
  sent = strtointsafe(getlistitem(items, 4));
  qty = strtointsafe(getlistitem(items, 5));
  list = strtofloatsafe(getlistitem(items, 6));
  nett = strtofloatsafe(getlistitem(items, 7));
  cost = strtofloatsafe(getlistitem(items, 8));
  ordertype = getfirstchar(getlistitem(items, 9));
  Target = strtointsafe(getlistitem(items, 10));
  Source = getlistitem(items, 11);
}

// The line is decoded into a record of its own, so this record keeps its job, customer and
// product. A quantity of 5 plus a line with 3 gives 8; an empty line adds nothing, and the answer
// is true either way.
bool salesdefn::addsalesdata(const std::string& s) {
  salesdefn line;
  line.decodesalesdata(s);
  qty += line.qty;
  list += line.list;
  nett += line.nett;
  cost += line.cost;
  return true;
}

// ---- tzysales ----

namespace {

// Positions count from 0 in the order of the CREATE TABLE columns. A column put in the middle of
// the table shifts all entries after it.
constexpr tjarcolumn<salesdefn> kSalesColumnTable[] = {
    {0, &salesdefn::jobno},
    {1, &salesdefn::customer},
    {2, &salesdefn::product},
    {3, &salesdefn::entered},
    {4, &salesdefn::sent},
    {5, &salesdefn::qty},
    {6, &salesdefn::list},
    {7, &salesdefn::nett},
    {8, &salesdefn::cost},
    {9, &salesdefn::ordertype},
    {10, &salesdefn::Target},
    {11, &salesdefn::Source},
};

}  // namespace

bool tzysales::createsalestable(tMysqlJardatabase& db) {
  const std::string sql =
      "CREATE TABLE `sales` ("
      "`Job` INT(10) NOT NULL,"
      "`Customer` CHAR(10) NULL DEFAULT NULL,"
      "`Product` CHAR(32) NULL DEFAULT NULL,"
      "`Entered` INT(10) NULL DEFAULT NULL,"
      "`Veza` INT(10) NULL DEFAULT NULL,"
      "`Qty` INT(10) NULL DEFAULT NULL,"
      "`List` FLOAT NULL DEFAULT NULL,"
      "`Nett` FLOAT NULL DEFAULT NULL,"
      "`Cost` FLOAT NULL DEFAULT NULL,"
      "`Ordertype` CHAR(1) NULL DEFAULT NULL,"
      "`Target` SMALLINT(10) NULL DEFAULT NULL,"
      "`Source` CHAR(3) NULL DEFAULT NULL,"
      "\tINDEX `Index 1` (`Job`), INDEX `Index 2` (`Customer`), INDEX `Index 3` (`Product`))";
  return createzytable(*this, db, "sales", sql);
}

bool tzysales::opencolumn(const std::string& database, int32_t colno) {
  open(database, "sales", colno);
  bool narrow = false;
  try {
    // The tests run from left to right: a closed table, a null dataset or one with too few columns
    // is ruled out before column 2, Product, is measured.
    narrow = TableOpen && cds && cds->FieldCount() > 2 && cds->Fields(2).Size() < kProductWidth;
  } catch (...) {
    // A product column that cannot be measured is taken as wide enough:
    // the table is used as it is rather than altered on a guess.
  }
  if (narrow) {
    // The open dataset still describes the old column, so the table is closed and opened again
    // after the change.
    altertable();
    close();
    limitcount = -1;
    open(database, "sales", colno);
  }
  // Only an opening by column 0 is also sorted by job on the client side.
  if (TableOpen && colno == 0) {
    try {
      cds->SetIndexFieldNames("Job");
    } catch (...) {
      // Rows that cannot be ordered by job keep the server's order.
    }
  }
  // The base answers true for a table whose rows could not be loaded; the
  // caller needs to know the table is usable.
  return TableOpen;
}

// AFTER `Customer` keeps Product at position 2, where opencolumn and the column table expect it.
void tzysales::altertable() {
  ExecSQL("ALTER TABLE `sales` CHANGE COLUMN `Product` `Product` VARCHAR(32) NULL DEFAULT NULL AFTER `Customer`",
          true);
}

// The record has to be fetched before mapfields copies its columns. The answer is true whatever
// readrecord returns, unlike tzykpi::readdata.
bool tzysales::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzysales::mapfields() {
  jarreadcolumns(*this, d, kSalesColumnTable);
}

void tzysales::loadfields() {
  jarwritecolumns(*this, d, kSalesColumnTable);
}

// Insert mode comes first, because the dataset's fields can only be filled while it is inserting
// or editing. If the mode is refused, nothing is written.
bool tzysales::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

// Edits the row the dataset stands on, so the caller has to be on the right row before calling.
bool tzysales::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

// The job number alone is the key. As several rows may share a job, getself finds one of them and
// not a particular product.
std::string tzysales::makekey() { return uppercasestr(d.jobno); }

bool tzysales::getself() {
  setkeys(makekey());
  return findkey();
}

// An exact match on the job, unlike tzykpi::loadjobdata, which matches a prefix.
bool tzysales::loadjobdata(const std::string& ajobno) {
  return runsql("select * from `sales` where `Job` = " + zysqlliteral(ajobno));
}

// ---- KPIDataDefn ----

std::string KPIDataDefn::encodeKPIdata() const {
  // Follows the column order of the table, not the order in which the class declares its fields;
  // decodeKPIdata relies on the same 26 positions.
  StringList items = {Key1,       JobID,      inttostrsafe(lineid),    CustomerAccount,
                      Entered,    Veza,       OperatorID,              inttostrsafe(OrderType),
                      inttostrsafe(Targetdays), LensMat,    LensForm,  LensCode,
                      LensStyle,  LensDesign, LensColour,              inttostrsafe(LensIndex),
                      LensSource, Coat,       Tint,                    UV,
                      inttostrsafe(Qty),      FrameType,  FrameCode,   FrameDescrip,
                      floattostr2dp(TotalNett),           JobSource};
  return joindelimited(items, kLineSeparator);
}

// Key1 is taken from the line as it stands. It is not checked against JobID and lineid here;
// loadfields builds it anew before a row is written.
void KPIDataDefn::decodeKPIdata(const std::string& s) {
  clear();
  if (s.empty()) return;
  StringList items;
  splitdelimited(s, items, kLineSeparator);
  Key1 = getlistitem(items, 0);
  JobID = getlistitem(items, 1);
  lineid = strtointsafe(getlistitem(items, 2));
  CustomerAccount = getlistitem(items, 3);
  Entered = getlistitem(items, 4);
  Veza = getlistitem(items, 5);
  OperatorID = getlistitem(items, 6);
  OrderType = strtointsafe(getlistitem(items, 7));
  Targetdays = strtointsafe(getlistitem(items, 8));
  LensMat = getlistitem(items, 9);
  LensForm = getlistitem(items, 10);
  LensCode = getlistitem(items, 11);
  LensStyle = getlistitem(items, 12);
  LensDesign = getlistitem(items, 13);
  LensColour = getlistitem(items, 14);
  LensIndex = strtointsafe(getlistitem(items, 15));
  LensSource = getlistitem(items, 16);
  Coat = getlistitem(items, 17);
  Tint = getlistitem(items, 18);
  UV = getlistitem(items, 19);
  Qty = strtointsafe(getlistitem(items, 20));
  FrameType = getlistitem(items, 21);
  FrameCode = getlistitem(items, 22);
  FrameDescrip = getlistitem(items, 23);
  TotalNett = strtofloatsafe(getlistitem(items, 24));
  JobSource = getlistitem(items, 25);
}

std::string KPIDataDefn::makekey() const { return JobID + "-" + inttostr4digits(lineid); }

// ---- tzykpi ----

namespace {

// Positions 0 to 25, in the order of the CREATE TABLE columns and of the line form. A change to
// one of the three needs the same change in the others.
constexpr tjarcolumn<KPIDataDefn> kKPIColumnTable[] = {
    {0, &KPIDataDefn::Key1},
    {1, &KPIDataDefn::JobID},
    {2, &KPIDataDefn::lineid},
    {3, &KPIDataDefn::CustomerAccount},
    {4, &KPIDataDefn::Entered},
    {5, &KPIDataDefn::Veza},
    {6, &KPIDataDefn::OperatorID},
    {7, &KPIDataDefn::OrderType},
    {8, &KPIDataDefn::Targetdays},
    {9, &KPIDataDefn::LensMat},
    {10, &KPIDataDefn::LensForm},
    {11, &KPIDataDefn::LensCode},
    {12, &KPIDataDefn::LensStyle},
    {13, &KPIDataDefn::LensDesign},
    {14, &KPIDataDefn::LensColour},
    {15, &KPIDataDefn::LensIndex},
    {16, &KPIDataDefn::LensSource},
    {17, &KPIDataDefn::Coat},
    {18, &KPIDataDefn::Tint},
    {19, &KPIDataDefn::UV},
    {20, &KPIDataDefn::Qty},
    {21, &KPIDataDefn::FrameType},
    {22, &KPIDataDefn::FrameCode},
    {23, &KPIDataDefn::FrameDescrip},
    {24, &KPIDataDefn::TotalNett},
    {25, &KPIDataDefn::JobSource},
};

}  // namespace

bool tzykpi::createKPIDatatable(tMysqlJardatabase& db) {
  const std::string sql =
      "CREATE TABLE `kpidata` ("
      "`Key1` CHAR(16) NOT NULL,"
      "`JobID` CHAR(12) NULL DEFAULT NULL,"
      "`LineId` INT(5) NULL DEFAULT NULL,"
      "`CustomerAccount` VARCHAR(10) NULL DEFAULT NULL,"
      "`Entered` CHAR(12) NULL DEFAULT NULL,"
      "`Veza` CHAR(12) NULL DEFAULT NULL,"
      "`OperatorID` VARCHAR(10) NULL DEFAULT NULL,"
      "`OrderType` INT(5) NULL DEFAULT NULL,"
      "`Targetdays` INT(5) NULL DEFAULT NULL,"
      "`Lensmat` VARCHAR(50) NULL DEFAULT NULL,"
      "`LensForm` VARCHAR(20) NULL DEFAULT NULL,"
      "`LensCode` VARCHAR(30) NULL DEFAULT NULL,"
      "`LensStyle` VARCHAR(50) NULL DEFAULT NULL,"
      "`LensDesign` VARCHAR(50) NULL DEFAULT NULL,"
      "`LensColour` VARCHAR(50) NULL DEFAULT NULL,"
      "`LensIndex` INT(5) NULL DEFAULT NULL,"
      "`LensSource` VARCHAR(50) NULL DEFAULT NULL,"
      "`Coat` VARCHAR(50) NULL DEFAULT NULL,"
      "`Tint` VARCHAR(50) NULL DEFAULT NULL,"
      "`UV` VARCHAR(50) NULL DEFAULT NULL,"
      "`Qty` INT(5) NULL DEFAULT NULL,"
      "`FrameType` VARCHAR(30) NULL DEFAULT NULL,"
      "`FrameCode` VARCHAR(30) NULL DEFAULT NULL,"
      "`FrameDescrip` VARCHAR(50) NULL DEFAULT NULL,"
      "`TotalNett` FLOAT NULL DEFAULT NULL,"
      "`JobSource` CHAR(10) NULL DEFAULT NULL,"
      " PRIMARY KEY (`Key1`))";
  return createzytable(*this, db, "kpidata", sql);
}

bool tzykpi::openprimary(const std::string& database) {
  open(database, "kpidata", 0);
  // An update then looks for its row by the key alone. Comparing the old value of every column
  // would include the FLOAT TotalNett, where an exact comparison can miss the row.
  if (dsp) dsp->UpdateMode = upWhereKeyOnly;
  // A table without JobSource has 25 columns, which is below 26, so the column is added.
  if (TableOpen && numberoffields() < kKpiColumns) altertable();
  return TableOpen;
}

bool tzykpi::altertable() { return Addnewfield({"JobSource=VARCHAR(6) NULL DEFAULT NULL"}, false); }

// Passes on the result of readrecord, but d is refilled from the columns in either case.
bool tzykpi::readdata() {
  const bool result = readrecord();
  mapfields();
  return result;
}

void tzykpi::mapfields() {
  jarreadcolumns(*this, d, kKPIColumnTable);
}

void tzykpi::loadfields() {
  // The key is rebuilt from JobID and lineid at each write, so a value left in Key1 from another
  // row cannot reach the table. It must happen before the columns are written.
  d.Key1 = d.makekey();
  jarwritecolumns(*this, d, kKPIColumnTable);
}

bool tzykpi::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzykpi::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

// Searches by JobID and lineid as they stand in d; the value in Key1 plays no part.
bool tzykpi::getself() {
  setkeys(makekey());
  return findkey();
}

// The pattern is open at its end: "A10" brings "A10-0001" but also "A100-0001", and an empty text
// brings every row. A caller who wants one job only can pass the number with its dash.
bool tzykpi::loadjobdata(const std::string& ajobno) {
  return runsql("select * from `kpidata` where `Key1` like \"" + mysqllikeescape(ajobno) + "%\"");
}

// ---- dashdefn, tzydash ----

std::string dashdefn::makekey() const {
  // Page "SALES", row "R1" and column "C2" on "260105" give "260105SALES R1  C2". The widths 6, 6,
  // 4 and 4 add up to the 20 characters of Key1. Without a column the key keeps the blanks at its
  // end.
  std::string key = fixedwidthupper(pdate, 6, ' ') + fixedwidthupper(pagestr, 6, ' ') + fixedwidthupper(rowstr, 4, ' ');
  if (!colstr.empty()) key = trimstr(key + fixedwidthupper(colstr, 4, ' '));
  return key;
}

namespace {

// Starts at 1 because column 0 is the key, which loadfields supplies separately and mapfields
// works out from the parts.
constexpr tjarcolumn<dashdefn> kDashColumnTable[] = {
    {1, &dashdefn::pdate},
    {2, &dashdefn::pagestr},
    {3, &dashdefn::rowstr},
    {4, &dashdefn::colstr},
    {5, &dashdefn::valstr},
};

}  // namespace

bool tzydash::createdashtable(tMysqlJardatabase& db) {
  const std::string sql =
      "CREATE TABLE `dash` ("
      "`Key1` CHAR(20),"
      "`Date` CHAR(6) NULL,"
      "`Page` CHAR(6) NULL,"
      "`Row` CHAR(4) NULL,"
      "`Col` CHAR(4) NULL,"
      "`Value` VARCHAR(20) NULL,"
      "PRIMARY KEY (`Key1`))";
  return createzytable(*this, db, "dash", sql);
}

bool tzydash::openprimary(const std::string& database) {
  open(database, "dash", 0);
  return TableOpen;
}

bool tzydash::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzydash::mapfields() {
  jarreadcolumns(*this, d, kDashColumnTable);
  // Built from the parts rather than read from column 0, so it is padded in the same way as the
  // key finddash compares it with.
  d.keyval = d.makekey();
}

void tzydash::loadfields() {
  d.keyval = d.makekey();
  jarwritecolumns(*this, d, kDashColumnTable, {{0, d.keyval}});
}

bool tzydash::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzydash::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

// Trimmed to match the key as the server returns it, without blanks at the end.
std::string tzydash::makekey() { return trimstr(d.makekey()); }

bool tzydash::getself() {
  setkeys(makekey());
  return findkey();
}

// Uses d as its work area, so whatever the caller had there is lost. After a miss d may hold a
// neighbouring row.
std::string tzydash::finddash(const std::string& adate, const std::string& apage, const std::string& arow,
                              const std::string& acol) {
  d.clear();
  d.pdate = adate;
  d.pagestr = apage;
  d.rowstr = arow;
  d.colstr = acol;
  // Kept apart from d, because readdata below replaces the parts it was built from.
  const std::string key = d.makekey();
  // The server keeps CHAR keys without their trailing blanks, and the
  // nearest-row search compares them as stored.
  if (!searchkey(1, trimstr(key)) || numberofrecords() == 0) return {};
  readdata();
  // The search can stop at the nearest row, which may be another cell. Its value counts only when
  // the whole key agrees, ignoring case.
  return sametextignorecase(d.keyval, key) ? d.valstr : std::string();
}

// ---- tzytrends ----

namespace {

// Column 0, the key, is left out: mapfields does not fill d.Trendkey, and loadfields writes the
// key from makekey.
constexpr tjarcolumn<Trendsdefn> kTrendsColumnTable[] = {
    {1, &Trendsdefn::Customerid},
    {2, &Trendsdefn::Datecat},
    {3, &Trendsdefn::Startdate},
    {4, &Trendsdefn::Trendcode},
    {5, &Trendsdefn::Trendval},
    {6, &Trendsdefn::Trenddescription},
};

}  // namespace

bool tzytrends::createTrendsdatatable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `trends` (";
  // 27 is the full length makekey produces: 10 + 1 + 6 + 10.
  addvarcharnotnullcolumn(sql, "Trendkey", 27);
  addcharcolumn(sql, "Customerid", 10);
  addcharcolumn(sql, "DateCat", 1);
  addcharcolumn(sql, "StartDate", 6);
  addvarcharcolumn(sql, "Trendcode", 10);
  addvarcharcolumn(sql, "Trendval", 12);
  addvarcharcolumn(sql, "Trenddescription", 30);
  sql += "PRIMARY KEY (`TrendKey`))";
  return createzytable(*this, db, "trends", sql);
}

bool tzytrends::openprimary(const std::string& database) {
  open(database, "trends", 0);
  return TableOpen;
}

bool tzytrends::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzytrends::mapfields() {
  jarreadcolumns(*this, d, kTrendsColumnTable);
}

void tzytrends::loadfields() {
  // The key is trimmed in the same way as in getself and savedata, so that a row written here is
  // found again by them.
  jarwritecolumns(*this, d, kTrendsColumnTable, {{0, trimstr(makekey())}});
}

bool tzytrends::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzytrends::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

std::string tzytrends::makekey() {
  // A missing category keeps its place, so the parts after it stay aligned.
  const std::string category = d.Datecat == 0 ? std::string(" ") : uppercasestr(zychartext(d.Datecat));
  // Customer "AB12", category M, date "260105" and code "WIP" give "AB12******M260105WIP" and
  // seven blanks. Longer parts are cut, so customers that agree in their first ten characters
  // share a key.
  return fixedwidthupper(d.Customerid, 10, '*') + category + fitted(d.Startdate, 6, ' ') +
         fitted(d.Trendcode, 10, ' ');
}

// 10 + 1 + 6 characters, the part shared by all trend codes of one customer, category and start
// date.
std::string tzytrends::partkey() { return Utf8Left(makekey(), 17); }

bool tzytrends::getself() {
  setkeys(trimstr(makekey()));
  return findkey();
}

// The row limit is lifted for this one query and then put back. A result of 0 means either an
// empty table or a failed query.
int32_t tzytrends::loadall() {
  const int32_t saved = limitcount;
  limitcount = -1;
  const bool read = zyrunsql(*this, "select * from " + quoteidentifier(tablename));
  limitcount = saved;
  return read ? numberofrecords() : 0;
}

bool tzytrends::savedata() {
  setkeys(trimstr(makekey()));
  if (findkey()) {
    // readdata overwrites d with the stored row, so the new values are set aside first and put
    // back before the update. Without the copy the old values would be written again.
    const Trendsdefn wanted = d;
    readdata();
    d = wanted;
    return updatedata();
  }
  return adddata();
}

}  // namespace brevanth
