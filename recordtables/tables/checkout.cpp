/*
 * Keeps the checkout lines of the hotel, hands out checkout numbers and finds lines by checkout,
 * room or job. The number and line in d are the source of the key, which is rebuilt whenever a row
 * is written. The finders replace the loaded rows with their own result, whereas maxvalue runs its
 * query and then puts the earlier rows back. Allocatenextnumber builds on maxvalue and has to tell
 * an empty table from an empty result and from a failed read.
 */
#include "recordtables/tables/checkout.h"

#include "foundation/conversions.h"
#include "platform/codepage.h"
#include "platform/db/clientdataset.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"
#include "recordtables/tables/hotel.h"

namespace brevanth {

namespace {

constexpr int32_t kFirstCheckoutNumber = 2000;

// The fixed width makes keys sort as text in number order, and lets readcheckout search by the
// same eight digits.
std::string checkoutnumbertext(int32_t n) { return padzeros(inttostrsafe(n), 8); }

}  // namespace

std::string Checkoutdefn::EncodeCheckoutkey() const {
  return checkoutnumbertext(Checkoutnum) + padzeros(inttostrsafe(Linenum), 3);
}

// Cuts by position: 00002000001 gives 2000 from the first eight characters and 1 from the next
// three.
void Checkoutdefn::DecodeCheckOutkey(const std::string& akey) {
  Checkoutnum = strtointsafe(Utf8Mid(akey, 0, 8));
  Linenum = strtointsafe(Utf8Mid(akey, 8, 3));
}

namespace {

constexpr tjarcolumn<Checkoutdefn> kCheckoutColumnTable[] = {
    {0, &Checkoutdefn::CheckOutkey},
    {1, &Checkoutdefn::Checkoutnum},
    {2, &Checkoutdefn::Linenum},
    {3, &Checkoutdefn::Roomkey},
    {4, &Checkoutdefn::FrameID},
    {5, &Checkoutdefn::RLensID},
    {6, &Checkoutdefn::LLensID},
    {7, &Checkoutdefn::Created},
    {8, &Checkoutdefn::Closed},
    {9, &Checkoutdefn::Jobnum},
    {10, &Checkoutdefn::CreatedOP},
    {11, &Checkoutdefn::ClosedOP},
};

}  // namespace

bool tzycheckout::createCheckouttable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `checkout` (";
  // Eight digits of checkout number plus three of line number, which leaves room for lines up to
  // 999.
  addcharcolumn(sql, "CheckOutKey", 11);
  addintcolumn(sql, "CheckOutnum", 10);
  addintcolumn(sql, "Linenum", 4);
  addvarcharcolumn(sql, "Roomkey", 16);
  for (const char* id : {"FrameId", "RLensId", "LLensId"}) addvarcharcolumn(sql, id, 20);
  addvarcharcolumn(sql, "Created", 12);
  addvarcharcolumn(sql, "Closed", 12);
  addintcolumn(sql, "Jobnum", 10);
  addvarcharcolumn(sql, "CreatedOP", 10);
  addvarcharcolumn(sql, "ClosedOP", 10);
  sql += "PRIMARY KEY (`CheckOutKey`), INDEX `Index 1` (`Roomkey`))";
  return createzytable(*this, db, "checkout", sql);
}

bool tzycheckout::openprimary(const std::string& database) {
  open(database, "checkout", 0);
  if (TableOpen) {
    // The aggregates are defined before they are switched on, because SetAggregates activates
    // those it finds.
    MakeAggregates();
    SetAggregates(true);
  }
  return TableOpen;
}

bool tzycheckout::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzycheckout::mapfields() {
  jarreadcolumns(*this, d, kCheckoutColumnTable);
}

void tzycheckout::loadfields() {
  // The stored key follows the two numbers, whatever CheckOutkey held before, so columns 0, 1 and
  // 2 agree.
  d.CheckOutkey = makekey();
  jarwritecolumns(*this, d, kCheckoutColumnTable);
}

bool tzycheckout::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzycheckout::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzycheckout::getself() {
  setkeys(makekey());
  return findkey();
}

// Works on a record of its own, so d keeps its row; DecodeRoomId does the same.
std::string tzycheckout::MakeCheckoutkey(int32_t Checkoutnum, int32_t Linenum) {
  Checkoutdefn r;
  r.Checkoutnum = Checkoutnum;
  r.Linenum = Linenum;
  return r.EncodeCheckoutkey();
}

// Takes a checkout key, not a room key, and splits it into checkout and line number.
void tzycheckout::DecodeRoomId(const std::string& CKey, int32_t& pCheckOutnum, int32_t& pLineoutnum) {
  Checkoutdefn r;
  r.DecodeCheckOutkey(CKey);
  pCheckOutnum = r.Checkoutnum;
  pLineoutnum = r.Linenum;
}

// The order matters: minvalue picks the minimum by its position, 1. The count test keeps a
// repeated open from adding the pair twice.
void tzycheckout::MakeAggregates() {
  if (!cds || cds->Aggregates().Count() > 0) return;
  TAggregate& mx = cds->Aggregates().Add();
  mx.AggregateName = "MaxCheckoutNum";
  mx.Expression = "Max(Checkoutnum)";
  TAggregate& mn = cds->Aggregates().Add();
  mn.AggregateName = "MinCheckoutNum";
  mn.Expression = "Min(Checkoutnum)";
}

// The dataset has a switch for all aggregates and each aggregate has its own; both are set alike.
void tzycheckout::SetAggregates(bool b) {
  if (!cds) return;
  cds->AggregatesActive = b;
  for (int i = 0; i < cds->Aggregates().Count(); ++i) cds->Aggregates()[i].Active = b;
}

int32_t tzycheckout::maxvalue() {
  // Taken before the query below, which replaces the statement to go back to.
  const std::string remembered = lastsql();
  repeatlastsql = true;
  // After a read that failed the table holds the remembered rows again (a
  // checkout of its own, say), whose number is not the highest.
  if (!zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " order by `CheckOutnum` desc limit 1"))
    return kMaxNotRead;
  // Stays -1 when the query worked but the table has no rows, distinct from kMaxNotRead.
  int32_t result = -1;
  if (numberofrecords() > 0) {
    gotofirst();
    readdata();
    result = d.Checkoutnum;
  }
  if (!remembered.empty()) {
    repeatlastsql = true;
    // The number stands; rows not read back are stale, so the next find
    // reads them.
    if (!zyrunsql(*this, remembered)) Quicklog("Rows not read back after the highest checkout: " + zylayererror());
  }
  return result;
}

// Covers the loaded rows and not the whole table, unlike maxvalue. Missing aggregates and an
// exception while reading the value both end in -1.
int32_t tzycheckout::minvalue() {
  try {
    if (!cds || cds->Aggregates().Count() < 2) return -1;
    return strtointsafe(cds->Aggregates()[1].Value());
  } catch (...) {
    return -1;
  }
}

// With rows loaded, the answer is the highest number in the table plus one, such as 2005 after
// 2004. No rows loaded may merely mean that the last finder matched nothing, so the table is
// reopened and asked before it counts as empty.
int32_t tzycheckout::Allocatenextnumber() {
  if (numberofrecords() > 0) {
    const int32_t highest = maxvalue();
    return highest == kMaxNotRead ? 0 : highest + 1;
  }
  const std::string database = databasename;
  close();
  if (!openprimary(database)) return 0;
  const int32_t highest = maxvalue();
  if (highest == kMaxNotRead) return 0;
  // Without this test the -1 of an empty table would become 0, the answer that means failure.
  if (numberofrecords() == 0) return kFirstCheckoutNumber;
  return highest + 1;
}

// The eight digits fix the number exactly: 2000 searches for keys beginning 00002000 and so does
// not match checkout 20000, whose keys begin 00020000.
bool tzycheckout::readcheckout(int32_t xnum) {
  return zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `CheckOutKey` like " +
                             zysqllikeprefix(checkoutnumbertext(xnum))) &&
         numberofrecords() > 0;
}

bool tzycheckout::readcurrentroom(const std::string& roomkey) {
  std::string key = roomkey;
  // A dash marks the readable form, which is turned into the stored key first; a text without one
  // is searched as it stands.
  if (key.find('-') != std::string::npos) {
    Hoteldefn room;
    key = room.ReverseReadable(key);
  }
  // A line stored without a closing time (NULL) is open as well.
  return zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `Roomkey` = " + zysqlliteral(key) +
                             " and (`Closed` = \"\" or `Closed` is null)") &&
         numberofrecords() > 0;
}

// When several lines carry the job, the first row loaded decides, and the query sets no order.
// That row is left in d.
std::string tzycheckout::Roomforjob(int32_t pJobnum) {
  if (!zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `Jobnum` = " +
                           zysqlliteral(inttostrsafe(pJobnum))))
    return {};
  if (numberofrecords() == 0) return {};
  gotofirst();
  readdata();
  return d.Roomkey;
}

}  // namespace brevanth
