/*
 * Manages storage rooms, each a row whose key joins five location parts and whose Jobnum is 0
 * while the room is vacant. Hoteldefn converts between the parts, the joined key and a dashed
 * text; tzyhotel finds, creates and writes the rows through its shared record d. openprimary comes
 * first, since it also brings a table with missing or narrow columns up to the layout used here.
 * The query methods replace the loaded rows, so lookup and Readyforcheckout see only what the last
 * query left, while Readroom may reload before it answers that a room is not there.
 */
#include "recordtables/tables/hotel.h"

#include <algorithm>
#include <exception>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/folders.h"
#include "foundation/namevaluelist.h"
#include "foundation/processes.h"
#include "platform/codepage.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

constexpr int32_t kHotelColumns = 18;
// A part longer than two characters grows the key; the widths hold the
// longest key a checkout line keeps (its Roomkey column).
constexpr int32_t kRoomKeyWidth = 16;
constexpr int32_t kRoomPartWidth = 8;
// In key order, which is also the order of columns 1 to 5 that narrowkeys measures.
constexpr const char* kRoomParts[] = {"AisleID", "Bay", "Shelf", "Box", "Position"};
// A miss among this many loaded rooms is taken as final, without a reload.
constexpr int32_t kHotelReloadLimit = 200;
// Readyforcheckout fills its wanted list only when more rooms than this qualify, and stops at the
// maximum below.
constexpr size_t kWantedMinimum = 10;
constexpr size_t kWantedMaximum = 100;
// Occupiedroom returns this and the next four codes in place of a job number, so its callers must
// test for them before using the answer as a job.
constexpr int32_t kNotARoomKey = 999999998;
constexpr int32_t kNoSuchRoom = 99999999;
constexpr int32_t kRoomNotRead = -1;
constexpr int32_t kLoadedKeyDiffers = 888888888;
constexpr int32_t kStoredKeyDiffers = 888888889;
constexpr int32_t kInHotelStatus = 16;

// Part 7 becomes 07. A longer part is not cut, so it shifts the parts after it, and DecodeRoomkey,
// which cuts every two characters, no longer gives the same parts back.
std::string keypart(const std::string& part) { return padzeros(part, 2); }

std::string decodedpart(const std::string& key, size_t start) {
  return stripleadingzeros(Utf8Mid(key, start, 2), 1);
}

// A job-list item as an integer; false when it is none.
bool jobnumberitem(const std::string& item, int64_t& value) {
  const std::string t = trimstr(item);
  if (t.empty()) return false;
  size_t i = t[0] == '-' ? 1 : 0;
  // A lone minus sign is no number. Eighteen digits always fit an int64_t, whereas nineteen may
  // not.
  if (i == t.size() || t.size() - i > 18) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  value = strtoint64safe(t);
  return true;
}

}  // namespace

// ---- Hoteldefn ----

std::string Hoteldefn::EncodeRoomkey() const {
  // Parts AB, 3, 2, 1 and 4 give AB03020104.
  return keypart(AisleID) + keypart(Bay) + keypart(Shelf) + keypart(Box) + keypart(Position);
}

void Hoteldefn::DecodeRoomkey(const std::string& aKey) {
  // The aisle keeps its leading zeros while the other parts lose theirs: 0703020104 gives aisle 07
  // but bay 3. Encoding fills them again, so the key comes out the same.
  AisleID = Utf8Mid(aKey, 0, 2);
  Bay = decodedpart(aKey, 2);
  Shelf = decodedpart(aKey, 4);
  Box = decodedpart(aKey, 6);
  Position = decodedpart(aKey, 8);
}

std::string Hoteldefn::ReadableKey() const {
  return trimstr(AisleID) + "-" + trimstr(Bay) + "-" + trimstr(Shelf) + "-" + trimstr(Box) + "-" + trimstr(Position);
}

std::string Hoteldefn::Makereadable(const std::string& akey) {
  // This overwrites the record's own five parts, so call it on a record whose parts are not needed
  // afterwards.
  DecodeRoomkey(akey);
  return ReadableKey();
}

std::string Hoteldefn::ReverseReadable(const std::string& hrstr) {
  StringList parts;
  splitdelimited(hrstr, parts, '-');
  AisleID = getlistitem(parts, 0);
  Bay = getlistitem(parts, 1);
  Shelf = getlistitem(parts, 2);
  Box = getlistitem(parts, 3);
  Position = getlistitem(parts, 4);
  // SAMEDAY is a key not made of five full parts. It decodes to SA, ME, DA and Y, and encoding
  // those would fill the short ones with zeros and give another key.
  if (AisleID == "SA" && Bay == "ME") return "SAMEDAY";
  return EncodeRoomkey();
}

std::string Hoteldefn::JobinRoom() const { return Jobnum == 0 ? std::string("Vacant") : inttostrsafe(Jobnum); }

// Removes the occupant only: the key, its parts, the pick sequence and the block message belong to
// the room and stay.
void Hoteldefn::clearroomdata() {
  Jobnum = 0;
  FrameStatus = 0;
  RLensStatus = 0;
  LLensstatus = 0;
  FrameID.clear();
  RLensID.clear();
  LLensID.clear();
  Intodate.clear();
  Reqddate.clear();
  JobAttributes.clear();
}

// ---- tzyhotel ----

tzyhotel::tzyhotel() : newhotellist(std::make_unique<tnamevaluelist>()) {}

// Defined in this file, where tnamevaluelist is a complete type, as deleting through the
// unique_ptr requires.
tzyhotel::~tzyhotel() = default;

namespace {

// Fields are matched by position, not by name: JobAttributes is stored in the column called
// Attributes. The positions must follow createhoteltable.
constexpr tjarcolumn<Hoteldefn> kHotelColumnTable[] = {
    {0, &Hoteldefn::Roomkey},
    {1, &Hoteldefn::AisleID},
    {2, &Hoteldefn::Bay},
    {3, &Hoteldefn::Shelf},
    {4, &Hoteldefn::Box},
    {5, &Hoteldefn::Position},
    {6, &Hoteldefn::PickSeq},
    {7, &Hoteldefn::Jobnum},
    {8, &Hoteldefn::FrameStatus},
    {9, &Hoteldefn::RLensStatus},
    {10, &Hoteldefn::LLensstatus},
    {11, &Hoteldefn::Intodate},
    {12, &Hoteldefn::Reqddate},
    {13, &Hoteldefn::JobAttributes},
    {14, &Hoteldefn::FrameID},
    {15, &Hoteldefn::RLensID},
    {16, &Hoteldefn::LLensID},
    {17, &Hoteldefn::Blockmess},
};

}  // namespace

bool tzyhotel::createhoteltable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `hotel` (";
  addcharcolumn(sql, "RoomKey", kRoomKeyWidth);
  for (const char* part : kRoomParts) addvarcharcolumn(sql, part, kRoomPartWidth);
  addvarcharcolumn(sql, "PickSeq", 6);
  addintcolumn(sql, "Jobnum", 10);
  for (const char* status : {"FrameStatus", "RLensStatus", "LLensStatus"}) addintcolumn(sql, status, 4);
  addcharcolumn(sql, "Intodate", 6);
  addcharcolumn(sql, "Reqddate", 6);
  addvarcharcolumn(sql, "Attributes", 10);
  for (const char* id : {"FrameID", "RLensID", "LLensID"}) addvarcharcolumn(sql, id, 16);
  addvarcharcolumn(sql, "Blockmess", 50);
  sql += "PRIMARY KEY (`RoomKey`), INDEX `Index 1` (`PickSeq`))";
  return createzytable(*this, db, "hotel", sql);
}

bool tzyhotel::openprimary(const std::string& database) {
  limitcount = -1;
  open(database, "hotel", 0);
  // Measured once, before anything is altered, so that one reopening serves both the added and the
  // widened columns.
  const bool narrow = TableOpen && narrowkeys();
  if (TableOpen && (numberoffields() < kHotelColumns || narrow)) {
    if (numberoffields() < kHotelColumns) Altertable();
    if (narrow) widenkeys();
    // Reopening makes the table's field count and widths those of the altered columns.
    close();
    limitcount = -1;
    open(database, "hotel", 0);
  }
  // Statements go to the database's SQL log; no change list is kept.
  logging = true;
  logchangesfolder.clear();
  hoteldate = getyymmdd(0);
  hotelip = getlocalip();
  hotelapp = getexefullname();
  return TableOpen;
}

bool tzyhotel::Altertable() {
  // Each AFTER names the column before it, which puts the four at positions 14 to 17, where the
  // column table expects them.
  return Addnewfield({"FrameID=VARCHAR(16) Null AFTER `Attributes`", "RLensID=VARCHAR(16) Null AFTER `FrameID`",
                      "LLensID=VARCHAR(16) Null AFTER `RLensID`", "Blockmess=VARCHAR(50) Null AFTER `LLensID`"},
                     false);
}

bool tzyhotel::narrowkeys() {
  auto narrower = [&](int32_t column, int32_t width) {
    const int32_t now = zycolumnwidth(*this, column);
    // A width of 0 or less is taken as unknown and does not count as narrow, so it causes no
    // change to the table.
    return now > 0 && now < width;
  };
  if (narrower(0, kRoomKeyWidth)) return true;
  for (int32_t column = 1; column <= 5; ++column)
    if (narrower(column, kRoomPartWidth)) return true;
  return false;
}

void tzyhotel::widenkeys() {
  std::vector<std::string> definitions = {"RoomKey=CHAR(" + inttostrsafe(kRoomKeyWidth) + ") NOT NULL"};
  for (const char* part : kRoomParts)
    definitions.push_back(std::string(part) + "=VARCHAR(" + inttostrsafe(kRoomPartWidth) + ") NULL DEFAULT NULL");
  Amendfields(definitions);
}

bool tzyhotel::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyhotel::mapfields() {
  jarreadcolumns(*this, d, kHotelColumnTable);
}

void tzyhotel::loadfields() {
  // The parts decide the key: a Roomkey set by hand is overwritten before the write.
  d.Roomkey = makekey();
  jarwritecolumns(*this, d, kHotelColumnTable);
}

bool tzyhotel::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyhotel::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzyhotel::getself() { return lookup(makekey()); }

// Searches the loaded rows and leaves d alone; the caller follows a hit with readdata.
bool tzyhotel::lookup(const std::string& key) {
  setkeys(key);
  return findkey();
}

std::string tzyhotel::MakeRoomId(const std::string& pAisleId, const std::string& pBayid, const std::string& pShelfId,
                                 const std::string& pBoxid, const std::string& pPositionid) {
  // A record of its own does the work, so the room held in d is not disturbed.
  Hoteldefn r;
  r.AisleID = pAisleId;
  r.Bay = pBayid;
  r.Shelf = pShelfId;
  r.Box = pBoxid;
  r.Position = pPositionid;
  return r.EncodeRoomkey();
}

void tzyhotel::DecodeRoomId(const std::string& RoomId, std::string& pAisleId, std::string& pBayid,
                            std::string& pShelfId, std::string& pBoxid, std::string& pPositionid) {
  Hoteldefn r;
  r.DecodeRoomkey(RoomId);
  pAisleId = r.AisleID;
  pBayid = r.Bay;
  pShelfId = r.Shelf;
  pBoxid = r.Box;
  pPositionid = r.Position;
}

bool tzyhotel::CreateRoom(const std::string& pRoomid, const std::string& pPickSeq) {
  if (lookup(pRoomid)) {
    readdata();
    // This is a text comparison: shelves F and EA come after E and are marked, while E itself and
    // shelves starting with a digit are not.
    if (d.Shelf > "E") {
      d.Blockmess = "Out of reach";
      if (!updatedata()) Quicklog("Room " + pRoomid + " not marked out of reach: " + zylayererror());
    }
    // An existing room answers false as well, but without the error that the refusals below
    // record.
    return false;
  }
  const int32_t width = zycolumnwidth(*this, 0);
  // The test is skipped when the column's width is not known.
  if (width > 0 && static_cast<int32_t>(Utf8Length(pRoomid)) > width) {
    zyseterror(10, "Room " + pRoomid + " is wider than the RoomKey column (" + inttostrsafe(width) + " characters)");
    return false;
  }
  Clearroom();
  d.Blockmess.clear();
  DecodeRoomId(pRoomid, d.AisleID, d.Bay, d.Shelf, d.Box, d.Position);
  d.PickSeq = pPickSeq;
  // The row stores the key its parts make: a key they do not give back
  // would be stored as another room's.
  if (makekey() != pRoomid) {
    // AB0302 is refused because its missing parts are filled and give AB03020000; so is an
    // eleven-character key, whose last character decoding drops.
    zyseterror(10, "Room " + pRoomid + " is not five two-character parts (they make " + makekey() + ")");
    return false;
  }
  return adddata();
}

bool tzyhotel::Currentroomtocheckout() const {
  // The frame and both lenses must all stand at 1; one part at another status holds the whole room
  // back.
  return d.Jobnum > 0 && d.FrameStatus == 1 && d.RLensStatus == 1 && d.LLensstatus == 1;
}

bool tzyhotel::Readroom(const std::string& pRoomkey) {
  // An empty key leaves d as it was, whereas the other failures clear it.
  if (pRoomkey.empty()) return false;
  // A reload that fails leaves no rows to answer from: the room is not
  // known then, which the error record tells from a room that is not there.
  if (numberofrecords() == 0 && !hotelreload("Readroom")) {
    cleardata();
    return false;
  }
  if (lookup(pRoomkey)) return readdata();
  // A small set of rows may be just the result of a narrower query, so the table is reloaded
  // before the room is given up.
  if (numberofrecords() >= kHotelReloadLimit || !hotelreload("Readroom")) {
    cleardata();
    return false;
  }
  if (lookup(pRoomkey)) return readdata();
  // Cleared so that the room read before cannot be taken for the one asked for.
  cleardata();
  return false;
}

int32_t tzyhotel::Occupiedroom(const std::string& pRoomKey, bool doublecheck) {
  // Keys beginning with 0 are refused, which includes those MakeRoomId makes from a one-character
  // aisle: aisle 7 gives 07.
  if (pRoomKey.empty() || pRoomKey[0] == '0') return kNotARoomKey;
  if (lookup(pRoomKey)) {
    readdata();
    if (d.Roomkey != pRoomKey) return kLoadedKeyDiffers;
    // The loaded row may be behind the server's, so a double check goes on to the query even after
    // a hit.
    if (!doublecheck) return d.Jobnum;
  }
  // From here on the loaded rows are at most this one room, and later lookups of other rooms will
  // miss until a reload.
  if (!zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `RoomKey` = " + zysqlliteral(pRoomKey)))
    return kRoomNotRead;
  if (numberofrecords() == 0) return kNoSuchRoom;
  gotofirst();
  readdata();
  // The server may match a key in another letter case; such a row is reported by its own code and
  // not as the room.
  if (d.Roomkey != pRoomKey) return kStoredKeyDiffers;
  return d.Jobnum;
}

std::string tzyhotel::Roomforjob(int32_t pJobnum) {
  // Pass a real job number: vacant rooms hold 0, so 0 would find one of them. A failed query and a
  // job without a room both answer empty.
  if (!zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `Jobnum` = " +
                           zysqlliteral(inttostrsafe(pJobnum))))
    return {};
  if (numberofrecords() == 0) return {};
  gotofirst();
  readdata();
  return d.Roomkey;
}

bool tzyhotel::ReadEmptyrooms(int32_t x) {
  // PickSeq is text, so 10 sorts before 9 unless the values have equal length. A negative x
  // becomes a limit of 0, which loads nothing and answers false.
  return zyrunsql(*this, "select * from " + quoteidentifier(tablename) +
                             " where `Jobnum` = 0 and (`Blockmess` is null or `Blockmess` = \"\") order by `PickSeq` "
                             "asc limit " +
                             inttostrsafe(std::max(x, 0))) &&
         numberofrecords() > 0;
}

int32_t tzyhotel::OccupiedRooms() {
  // The 0 answered on failure looks like a hotel with no occupied rooms; the error record tells
  // the two apart.
  if (!zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `Jobnum` <> 0")) return 0;
  return numberofrecords();
}

int32_t tzyhotel::countjoined(const std::string& orderstable, const std::string& condition, bool watched) {
  const std::string orders = mysqldb ? zytablename(*mysqldb, orderstable) : std::string();
  if (orders.empty()) {
    zyseterror(17, tablename + " SQL Error no orders table " + orderstable);
    // Nothing loaded: the rows held before are no answer. Should that read
    // fail as well, the error above is what the caller hears.
    (void)zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where 0 = 1");
    return 0;
  }
  const std::string hotel = quoteidentifier(tablename);
  // Only the hotel's own columns are selected, because mapfields reads by position. The inner join
  // leaves out rooms whose job is not in the orders table.
  std::string sql = "select " + hotel + ".* from " + hotel + " join " + quoteidentifier(orders) + " o on o.`AutoJobnum` = " +
                    hotel + ".`Jobnum`";
  // The condition goes into the statement as written, so it must be an operator with its value,
  // such as = 16.
  std::string where = " where " + hotel + ".`Jobnum` <> 0 and o.`OrderStatus` " + condition;
  if (watched) {
    const std::string customer = zytablename(*mysqldb, "Customer");
    if (customer.empty()) {
      zyseterror(17, tablename + " SQL Error no customer table");
      (void)zyrunsql(*this, "select * from " + hotel + " where 0 = 1");
      return 0;
    }
    sql += " join " + quoteidentifier(customer) + " c on c.`Account` = o.`AccountNo`";
    where += " and c.`Salespersoncode` = \"!\"";
  }
  if (!zyrunsql(*this, sql + where)) return 0;
  return numberofrecords();
}

int32_t tzyhotel::OccupiedRoomsinHotelStatus(const std::string& Orderstablename) {
  return countjoined(Orderstablename, "= " + inttostrsafe(kInHotelStatus), false);
}

int32_t tzyhotel::OccupiedRoomsNotinHotelStatus(const std::string& Orderstablename) {
  // A null OrderStatus meets neither = nor <>, so this count and the one in hotel status can add
  // up to less than OccupiedRooms.
  return countjoined(Orderstablename, "<> " + inttostrsafe(kInHotelStatus), false);
}

int32_t tzyhotel::WatchedOccupiedRoomsinHotelStatus(const std::string& Orderstablename) {
  return countjoined(Orderstablename, "= " + inttostrsafe(kInHotelStatus), true);
}

int32_t tzyhotel::Readroomsinalist(const std::vector<std::string>& joblist) {
  std::string list;
  for (const auto& item : joblist) {
    int64_t job = 0;
    // Items that are not whole numbers are passed over: 12, x and 15 give the list 12,15.
    if (!jobnumberitem(item, job)) continue;
    if (!list.empty()) list += ",";
    list += int64tostrsafe(job);
  }
  const std::string hotel = quoteidentifier(tablename);
  // SQL does not accept an empty in list, so a condition that is never true empties the loaded
  // rows instead.
  if (!zyrunsql(*this, list.empty() ? "select * from " + hotel + " where 0 = 1"
                                    : "select * from " + hotel + " where `Jobnum` in (" + list + ")"))
    return 0;
  return numberofrecords();
}

bool tzyhotel::SelectRooms(const std::string& pAisle, const std::string& pBay, const std::string& PShelf,
                           const std::string& pBox) {
  const std::string key = MakeRoomId(pAisle, pBay, PShelf, pBox, "0");
  // The position given as 0 only completes the key, and its two characters are cut off again: AB,
  // 3, 2 and 1 give AB03020100 and then the prefix AB030201. A blank part is filled with zeros and
  // does not stand for any value.
  const std::string prefix = Utf8Left(key, Utf8Length(key) - 2);
  return zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `RoomKey` like " +
                             zysqllikeprefix(prefix)) &&
         numberofrecords() > 0;
}

int32_t tzyhotel::Readyforcheckout(std::vector<std::string>& pCheckoutlist, std::vector<std::string>& Wantedlist,
                                   std::vector<std::string>& Arealist, const std::string& attributedata) {
  pCheckoutlist.clear();
  Wantedlist.clear();
  Arealist.clear();
  StringList fields;
  splitdelimited(attributedata, fields, '|');
  // An O anywhere in the text selects job order and lets every ready room qualify. It takes
  // precedence over date order, which any text after the first bar selects.
  const bool joborder = attributedata.find('O') != std::string::npos;
  const bool dateorder = !getlistitem(fields, 1).empty();
  const bool everyroom = joborder || dateorder || attributedata.empty();
  const std::string wanted = getlistitem(fields, 0);
  auto qualifies = [&]() {
    if (everyroom) return true;
    // Reached when there is a bar but nothing before or after it: then only jobs with a U among
    // their attributes qualify.
    if (wanted.empty()) return d.JobAttributes.find('U') != std::string::npos;
    // One shared letter is enough: AB accepts attributes holding either A or B.
    return d.JobAttributes.find_first_of(wanted) != std::string::npos;
  };

  std::string earliest;
  int32_t lowest = 0;
  bool listed = false;
  StringList sortlist;
  const std::string today = getyymmdd(0);
  WhileNotEOF([&]() {
    mapfields();
    if (!Currentroomtocheckout() || !qualifies()) return;
    if (d.Reqddate.empty()) {
      // A job without a date counts as due today in the sorting and the earliest date, but gets no
      // area entry. The change is made in d only and is not written to the row.
      d.Reqddate = today;
    } else {
      Arealist.push_back(d.PickSeq + ":" + d.Roomkey + ":" + inttostrsafe(d.Jobnum) + ":" + d.Reqddate);
    }
    pCheckoutlist.push_back(d.Roomkey + "=" + d.PickSeq);
    // The first qualifying room sets both values, since the starting blank and 0 would otherwise
    // stay lowest. The dates compare correctly as text while they have the same yymmdd form.
    if (!listed || d.Reqddate < earliest) earliest = d.Reqddate;
    if (!listed || d.Jobnum < lowest) lowest = d.Jobnum;
    listed = true;
    if (joborder) {
      // The sort text takes exactly 10 characters, so the room key can be cut out again from
      // position 10.
      sortlist.push_back(fixedwidthupper(inttostrsafe(d.Jobnum), 10, ' ') + d.Roomkey);
    } else if (dateorder) {
      sortlist.push_back(fixedwidthupper(d.Reqddate, 10, ' ') + d.Roomkey);
    }
  });
  // When no room qualifies these become blank and 0 and do not keep an earlier run's values.
  earliestdate = earliest;
  oldestjob = lowest;
  if ((joborder || dateorder) && sortlist.size() > kWantedMinimum) {
    sortlinesnocase(sortlist);
    // The list holds 11 to 100 keys in sorted order. Taking up to 30 characters leaves a key of 16
    // whole.
    for (size_t i = 0; i < sortlist.size() && i < kWantedMaximum; ++i) Wantedlist.push_back(Utf8Mid(sortlist[i], 10, 30));
  }
  return static_cast<int32_t>(pCheckoutlist.size());
}

bool tzyhotel::hotelreload(const std::string& asource) {
  hotellog(asource, "reload");
  // A reload asked for must read the server again, even within the minute
  // in which an unchanged query is otherwise not repeated.
  repeatlastsql = true;
  try {
    return reload();
  } catch (const std::exception& e) {
    // An exception becomes an error record and a false answer, so Readroom handles a failed reload
    // in one way.
    zyseterror(17, tablename + " reload: " + e.what());
    return false;
  }
}

}  // namespace brevanth
