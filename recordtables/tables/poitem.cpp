/*
 * Loads, saves and finds purchase-order lines, and turns a line into one delimited text and back.
 * Reading goes from the current row through the column table into d, and saving goes from d
 * through the same table into the row; the order number, line number and inventory flag are
 * converted by hand in both directions. The row key is built from d.ponum and d.lineno, so both
 * must be set before a key search or a save. openprimary also widens an older table before its
 * columns are used by position.
 */
#include "recordtables/tables/poitem.h"

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "recordtables/jarcolumns.h"

namespace brevanth {

namespace {

constexpr const char* kTable = "po_item";
// Fifteen columns from the CREATE TABLE plus the seven after them, ShipMethod to Bin. It has to
// grow with each new column, or openprimary takes an older table for complete.
constexpr int32_t kItemColumns = 22;
constexpr char kLineSeparator = ':';

std::string lineofpadded(int32_t lineno) { return padzeros(inttostrsafe(lineno), 4); }

}  // namespace

// ---- poitemdefn ----

std::string poitemdefn::ponumasstr() const { return padzeros(inttostrsafe(ponum), 12); }

// The order of the fields is the format: poitemdecode picks them by the same positions, 0 to 18,
// so a change of order must be made in both.
std::string poitemdefn::poitemencode() const {
  StringList fields = {inttostrsafe(ponum),
                       inttostrsafe(lineno),
                       item_opc,
                       item_prodcode,
                       item_descrip,
                       inttostrsafe(item_qtyordered),
                       inttostrsafe(item_qtydelivered),
                       item_deliveryreference,
                       item_deliverydate,
                       zychartext(item_status),
                       item_linereference,
                       item_updateinventory ? "1" : "0",
                       item_comment,
                       ShipMethod,
                       ExpectDate,
                       LateDate,
                       InspectDate,
                       dotdecimal(floattostr2dp(item_cost)),
                       item_Bin};
  return joindelimited(fields, kLineSeparator);
}

void poitemdefn::poitemdecode(const std::string& s) {
  StringList fields;
  splitdelimited(s, fields, kLineSeparator);
  auto text = [&](int i) { return getlistitem(fields, i); };
  ponum = strtointsafe(text(0));
  lineno = strtointsafe(text(1));
  item_opc = text(2);
  item_prodcode = text(3);
  item_descrip = text(4);
  item_qtyordered = strtointsafe(text(5));
  item_qtydelivered = strtointsafe(text(6));
  item_deliveryreference = text(7);
  item_deliverydate = text(8);
  item_status = getfirstchar(text(9));
  item_linereference = text(10);
  // A missing field gives false here, whereas mapfields takes an empty column as true.
  item_updateinventory = getfirstchar(text(11)) == U'1';
  item_comment = text(12);
  ShipMethod = text(13);
  ExpectDate = text(14);
  LateDate = text(15);
  InspectDate = text(16);
  item_cost = strtofloatsafe(text(17));
  item_Bin = text(18);
}

// ---- tzypoitem ----

namespace {

// The numbers are column positions in the table. Columns 1, 2 and 12 are left out because
// mapfields and loadfields convert them themselves.
constexpr tjarcolumn<poitemdefn> kPoitemColumnTable[] = {
    {0, &poitemdefn::keyval},
    {3, &poitemdefn::item_opc},
    {4, &poitemdefn::item_prodcode},
    {5, &poitemdefn::item_descrip},
    {6, &poitemdefn::item_qtyordered},
    {7, &poitemdefn::item_qtydelivered},
    {8, &poitemdefn::item_deliveryreference},
    {9, &poitemdefn::item_deliverydate},
    {10, &poitemdefn::item_status},
    {11, &poitemdefn::item_linereference},
    {13, &poitemdefn::sub_linerefer},
    {14, &poitemdefn::item_comment},
    {15, &poitemdefn::ShipMethod},
    {16, &poitemdefn::ExpectDate},
    {17, &poitemdefn::LateDate},
    {18, &poitemdefn::InspectDate},
    {19, &poitemdefn::item_cost},
    {20, &poitemdefn::OrigExpectDate},
    {21, &poitemdefn::item_Bin},
};

}  // namespace

bool tzypoitem::createpoitemtable(tMysqlJardatabase& db) {
  const std::string sql =
      "CREATE TABLE `po_item` ("
      "`Key1` CHAR(16) NULL,"
      "`PONum` CHAR(12) NULL,"
      "`Lineno` INTEGER(5) NULL,"
      "`ItemOPC` VARCHAR(20) NULL,"
      "`ItemProdcode` VARCHAR(40) NULL,"
      "`ItemDescrip` VARCHAR(60) NULL,"
      "`ItemQtyOrdered` INTEGER NULL,"
      "`ItemQtyDelivered` INTEGER NULL,"
      "`ItemDeliveryReference` VARCHAR(30) NULL,"
      "`ItemDeliveryDate` CHAR(12) NULL,"
      "`ItemStatus` CHAR(1) NULL,"
      "`ItemLineReference` VARCHAR(30) NULL,"
      "`InventoryUpdate` CHAR(1) NULL,"
      "`SubLineRefer` VARCHAR(3) NULL,"
      "`ItemComment` VARCHAR(255) NULL,"
      "PRIMARY KEY (`Key1`), INDEX `Index 2` (`ItemProdcode`))";
  return createzytable(*this, db, kTable, sql);
}

bool tzypoitem::openprimary(const std::string& database) {
  open(database, kTable, 0);
  if (TableOpen && numberoffields() < kItemColumns) {
    AlterTable();
    // The open table still shows the old set of fields; opening it again brings in the added ones.
    close();
    open(database, kTable, 0);
  }
  return TableOpen;
}

bool tzypoitem::opensecondary(const std::string& database) {
  open(database, kTable, 4);
  return TableOpen;
}

bool tzypoitem::AlterTable() {
  // The order must follow the column table: Sublinerefer is column 13 and Bin, the last, is column
  // 21.
  return Addnewfield({"Sublinerefer=VARCHAR(3) Null", "ItemComment=VARCHAR(255) Null", "ShipMethod=VARCHAR(20) Null",
                      "ExpectDate=VARCHAR(6) Null", "LateDate=VARCHAR(6) Null", "InspectDate=VARCHAR(6) Null",
                      "Itemcost=Float Null", "OrigExpectDate=VARCHAR(6) Null", "Bin=VARCHAR(12) Null"},
                     false);
}

bool tzypoitem::readdata() {
  const bool result = readrecord();
  // Runs even after a failed read, so d changes either way and only the returned value tells the
  // difference.
  mapfields();
  return result;
}

void tzypoitem::mapfields() {
  jarreadcolumns(*this, d, kPoitemColumnTable);
  d.ponum = getfieldasint(1);
  d.lineno = getfieldasint(2);
  d.keyval = makekey();
  const std::string update = getfield(12);
  d.item_updateinventory = update.empty() || update[0] != '0';
}

void tzypoitem::loadfields() {
  // Filled only while empty: a later change of ExpectDate leaves the first date in place, provided
  // d was read from the row before the save.
  if (!d.ExpectDate.empty() && d.OrigExpectDate.empty()) d.OrigExpectDate = d.ExpectDate;
  // Must come before the write below, which takes column 0 from keyval.
  d.keyval = makekey();
  jarwritecolumns(*this, d, kPoitemColumnTable,
                  {{1, d.ponumasstr()}, {2, lineofpadded(d.lineno)}, {12, d.item_updateinventory ? "1" : "0"}});
}

bool tzypoitem::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzypoitem::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

std::string tzypoitem::makekey() { return d.ponumasstr() + lineofpadded(d.lineno); }

bool tzypoitem::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzypoitem::getpoitems(int32_t ponum) {
  poitemdefn key;
  // A separate record supplies the zero-filled number and leaves d alone: order 123 is searched as
  // "000000000123", the form loadfields stores.
  key.ponum = ponum;
  return zyrunsql(*this, "select * from `po_item` where ponum = " + zysqlliteral(key.ponumasstr())) && numberofrecords() > 0;
}

}  // namespace brevanth
