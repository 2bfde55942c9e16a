/*
 * Stores the chases kept on orders, brings a table with too few columns up to the full set when it
 * is opened, and clears out chases whose orders are finished. Rows travel between the table and d
 * through one column table that includes the key. The cleanup bypasses d and the loaded rows: it
 * is a single statement joining chase to the orders table on the server.
 */
#include "recordtables/tables/chase.h"

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

// Must equal the number of entries in the column table below (0 to 10), since openprimary takes a
// smaller count as a sign that the last two columns are missing.
constexpr int32_t kChaseColumns = 11;

// Fields are tied to columns by position, not by name: Chased is stored in Added and
// EmailSentatDesp in DespEmail.
constexpr tjarcolumn<Chasedefn> kChaseColumnTable[] = {
    {0, &Chasedefn::OrderID},
    {1, &Chasedefn::Jobnum},
    {2, &Chasedefn::User},
    {3, &Chasedefn::Chased},
    {4, &Chasedefn::Problem},
    {5, &Chasedefn::Action},
    {6, &Chasedefn::LastStatus},
    {7, &Chasedefn::HasChanged},
    {8, &Chasedefn::Monitor},
    {9, &Chasedefn::EmailSentatDesp},
    {10, &Chasedefn::Laststatusyymmddhhmm},
};

}  // namespace

bool tzychaser::createChasetable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `chase` (";
  addvarcharcolumn(sql, "OrderID", 40);
  addintcolumn(sql, "Jobnum", 10);
  addvarcharcolumn(sql, "User", 10);
  addvarcharcolumn(sql, "Added", 6);
  addlongtextcolumn(sql, "Problem");
  addlongtextcolumn(sql, "Action");
  addintcolumn(sql, "LastStatus", 4);
  addcharcolumn(sql, "HasChanged", 1);
  addcharcolumn(sql, "Monitor", 1);
  addcharcolumn(sql, "DespEmail", 1);
  addvarcharcolumn(sql, "Laststatusyymmddhhmm", 10);
  sql += "PRIMARY KEY (`OrderID`))";
  return createzytable(*this, db, "chase", sql);
}

bool tzychaser::openprimary(const std::string& database) {
  open(database, "chase", 0);
  // A table with nine columns gains DespEmail and Laststatusyymmddhhmm here, which makes eleven;
  // the reopening then works on the changed table.
  if (TableOpen && numberoffields() < kChaseColumns) {
    altertable();
    close();
    open(database, "chase", 0);
  }
  return TableOpen;
}

bool tzychaser::altertable() {
  return Addnewfield({"DespEmail=CHAR(1) NULL", "Laststatusyymmddhhmm=VARCHAR(10) NULL"}, false);
}

bool tzychaser::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzychaser::mapfields() {
  jarreadcolumns(*this, d, kChaseColumnTable);
}

void tzychaser::loadfields() {
  jarwritecolumns(*this, d, kChaseColumnTable);
}

bool tzychaser::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzychaser::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzychaser::getself() {
  setkeys(makekey());
  return findkey();
}

// The time limit is today's yymmdd followed by "0000", so the fixed-width texts compare in time
// order: 2359 yesterday is below it, 0000 today is not. A chase whose time is NULL fails the
// comparison and stays, as does one without a matching order, because the join drops it.
bool tzychaser::deleteinactivechases(int32_t jssent, int32_t jscancelled) {
  // Without a database the name is empty too, so both cases end in the error below.
  const std::string orders = mysqldb ? zytablename(*mysqldb, "Orders") : std::string();
  if (orders.empty()) {
    zyseterror(17, tablename + " SQL Error no orders table");
    return false;
  }
  // The name stands before "from" as the delete's target, so rows of the joined orders table are
  // read but not removed.
  const std::string chase = quoteidentifier(tablename);
  // A statement, not a query: it returns no rows and must never be re-run
  // as the table's loaded result.
  return zyexecsql(*this,
                   "delete " + chase + " from " + chase + " join " + quoteidentifier(orders) + " o on o.`Orderid` = " +
                       chase + ".`OrderID` where " + chase + ".`Laststatusyymmddhhmm` < " +
                       zysqlliteral(getyymmdd(0) + "0000") + " and (o.`OrderStatus` >= " + inttostrsafe(jssent) +
                       " or o.`OrderStatus` = " + inttostrsafe(jscancelled) + ")",
                   false);
}

}  // namespace brevanth
