// The hotel rack and its checkouts on the test server: room keys and their
// readable form, room look-ups and codes, the checkout walk with its filters
// and orders, the joins on the orders table and the checkout numbers.
#include "recordtables/tables/hotel.h"

#include <gtest/gtest.h>

#include "foundation/datetexts.h"
#include "recordtables/tables/checkout.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

// Left-padding each part to two characters and joining them makes the key: "A", "12", "E", "0",
// "99" become 0A 12 0E 00 99. The readable form drops that padding from the parts after the aisle,
// but the aisle keeps its zero, so "0A-12-E-0-99" can be turned back into the same key.
TEST(HotelKeys, RoomKeysAndReadableForms) {
  struct Case {
    const char *aisle, *bay, *shelf, *box, *position, *key, *readable;
  } cases[] = {
      {"AB", "3", "1", "4", "2", "AB03010402", "AB-3-1-4-2"},
      {"A", "12", "E", "0", "99", "0A120E0099", "0A-12-E-0-99"},
      // A part of three characters is never cut: the key grows.
      {"AB", "123", "1", "4", "2", "AB123010402", ""},
  };
  tzyhotel hotel;
  for (const auto& c : cases) {
    const std::string key = hotel.MakeRoomId(c.aisle, c.bay, c.shelf, c.box, c.position);
    EXPECT_EQ(key, c.key) << c.bay;
    // An empty readable form marks the key that grew: 2 + 3 + 2 + 2 + 2 = 11 characters. It no
    // longer splits into pairs, so the round trip is left out for it.
    if (!*c.readable) {
      EXPECT_EQ(key.size(), 11u);
      continue;
    }
    Hoteldefn room;
    EXPECT_EQ(room.Makereadable(key), c.readable);
    EXPECT_EQ(room.ReverseReadable(c.readable), key);
  }
  std::string a, b, s, x, p;
  hotel.DecodeRoomId("AB03010402", a, b, s, x, p);
  EXPECT_EQ(a + "|" + b + "|" + s + "|" + x + "|" + p, "AB|3|1|4|2");
  // Taking off the padding has to stop at the last character: "00" decodes to "0", not to an empty
  // part.
  hotel.DecodeRoomId("AB00000000", a, b, s, x, p);
  EXPECT_EQ(b, "0");
  Hoteldefn room;
  // Padding alone would give SAME010101 here; this aisle and bay stand for the fixed key SAMEDAY
  // instead.
  EXPECT_EQ(room.ReverseReadable("SA-ME-1-1-1"), "SAMEDAY");
  EXPECT_EQ(room.JobinRoom(), "Vacant");
  room.Jobnum = 4711;
  EXPECT_EQ(room.JobinRoom(), "4711");
}

// A checkout key is the number in eight digits followed by the line in three, so 2000 and 1 give
// 00002000 and 001.
TEST(HotelKeys, CheckoutKeys) {
  tzycheckout checkout;
  EXPECT_EQ(checkout.MakeCheckoutkey(2000, 1), "00002000001");
  int32_t num = 0, line = 0;
  checkout.DecodeRoomId("00002000001", num, line);
  EXPECT_EQ(num, 2000);
  EXPECT_EQ(line, 1);
  // Both outputs still hold 2000 and 1 from the decode above, so the zeros show that text without
  // digits overwrites them instead of leaving the old values.
  checkout.DecodeRoomId("ABCDEFGHIJK", num, line);
  EXPECT_EQ(num, 0);
  EXPECT_EQ(line, 0);
}

// SetUp creates the table but leaves it closed, so that a test can first insert rows or put an
// older table in its place; open() then loads whatever is there.
class HotelTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(conn_.opened());
    ASSERT_TRUE(hotel_.createhoteltable(*conn_.get()));
  }
  void TearDown() override { hotel_.close(); }
  // With refresh on find off, rows changed by SQL after this are not sure to be seen by a look-up,
  // so tests that make such changes call hotelreload. The ASSERT leaves only this helper, not the
  // test that called it.
  void open() {
    EXPECT_TRUE(hotel_.openprimary(conn_.name()));
    ASSERT_TRUE(hotel_.TableOpen);
    hotel_.refreshonfind = false;
    hotel_.discarderrors = true;
  }
  // A room holding `job`; `ready` puts its frame and both lenses in place.
  void room(const std::string& key, const std::string& pick, int job, bool ready, const std::string& attributes = "",
            const std::string& reqd = "") {
    // The key is cut into pairs, so it must be ten characters long. Parts go in with their padding
    // ("03"), unlike those CreateRoom stores ("3"). Only the right lens follows `ready`, so a room
    // that is not ready lacks just that one part, and an empty `reqd` is stored as NULL.
    db_.exec("INSERT INTO hotel (RoomKey, AisleID, Bay, Shelf, Box, Position, PickSeq, Jobnum, FrameStatus, "
             "RLensStatus, LLensStatus, Reqddate, Attributes) VALUES ('" + key + "', '" + key.substr(0, 2) + "', '" +
             key.substr(2, 2) + "', '" + key.substr(4, 2) + "', '" + key.substr(6, 2) + "', '" + key.substr(8, 2) +
             "', '" + pick + "', " + std::to_string(job) + ", 1, " + (ready ? "1" : "0") + ", 1, " +
             (reqd.empty() ? "NULL" : "'" + reqd + "'") + ", '" + attributes + "')");
  }

  // conn_ is built from db_ and dir_, so it must stay declared after them: members are constructed
  // in this order and destroyed in reverse.
  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
  tzyhotel hotel_;
};

TEST_F(HotelTable, OldTableGetsItsColumnsAndRoomsAreMadeOnce) {
  db_.exec("DROP TABLE hotel");
  db_.exec("CREATE TABLE hotel (RoomKey CHAR(10) PRIMARY KEY, AisleID VARCHAR(2), Bay VARCHAR(2), Shelf VARCHAR(2), "
           "Box VARCHAR(2), Position VARCHAR(2), PickSeq VARCHAR(6), Jobnum INT(10) DEFAULT 0, FrameStatus INT(4), "
           "RLensStatus INT(4), LLensStatus INT(4), Intodate CHAR(6), Reqddate CHAR(6), Attributes VARCHAR(10))");
  open();
  // The table above has 14 columns; the open adds the four it lacks, among them Blockmess, which
  // is read further down.
  EXPECT_EQ(hotel_.numberoffields(), 18);
  EXPECT_EQ(hotel_.hoteldate, getyymmdd(0));

  EXPECT_TRUE(hotel_.CreateRoom("AB030F0402", "000010"));
  EXPECT_TRUE(hotel_.CreateRoom("AB03010402", "000011"));
  EXPECT_TRUE(hotel_.CreateRoom("AB030E0402", "000012"));
  auto rows = db_.query("SELECT RoomKey, AisleID, Bay, Shelf, PickSeq, Jobnum, Blockmess FROM hotel ORDER BY PickSeq");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0].value_or(""), "AB030F0402");
  // CreateRoom cuts the key into pairs and stores them without padding: 03 becomes "3" and 0F
  // becomes "F".
  EXPECT_EQ(rows[0][2].value_or(""), "3");
  EXPECT_EQ(rows[0][3].value_or(""), "F");
  EXPECT_EQ(rows[0][5].value_or(""), "0");
  // Shelf F has an empty message, not NULL, right after its creation. "Out of reach" is expected
  // only after the close, the reopening and the repeated calls below.
  EXPECT_EQ(rows[0][6].value_or("<null>"), "");

  // Again: the room exists. Only a shelf after "E" is out of reach.
  hotel_.close();
  open();
  EXPECT_FALSE(hotel_.CreateRoom("AB030F0402", "999999"));
  EXPECT_FALSE(hotel_.CreateRoom("AB03010402", "999999"));
  EXPECT_FALSE(hotel_.CreateRoom("AB030E0402", "999999"));
  rows = db_.query("SELECT RoomKey, PickSeq, IFNULL(Blockmess, '') FROM hotel ORDER BY RoomKey");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][2].value_or(""), "");             // shelf 1
  EXPECT_EQ(rows[1][2].value_or(""), "");             // shelf E
  EXPECT_EQ(rows[2][2].value_or(""), "Out of reach");  // shelf F
  // The refused call passed 999999; the first picking sequence is still there, so an existing room
  // is not overwritten.
  EXPECT_EQ(rows[2][1].value_or(""), "000010");
}

// Rooms arrive here in two ways. adddata builds the key from the parts, so a long part just makes
// it longer; CreateRoom gets a finished key and has to cut it into two-character parts, so it can
// accept only a key those parts rebuild.
TEST_F(HotelTable, LongPartsKeepTheirWholeKeyAndNoRoomIsMerged) {
  // A table of the first shape, with the narrow key and parts.
  db_.exec("DROP TABLE hotel");
  db_.exec("CREATE TABLE hotel (RoomKey CHAR(10) PRIMARY KEY, AisleID VARCHAR(2), Bay VARCHAR(2), Shelf VARCHAR(2), "
           "Box VARCHAR(2), Position VARCHAR(2), PickSeq VARCHAR(6), Jobnum INT(10) DEFAULT 0, FrameStatus INT(4), "
           "RLensStatus INT(4), LLensStatus INT(4), Intodate CHAR(6), Reqddate CHAR(6), Attributes VARCHAR(10), "
           "FrameID VARCHAR(16), RLensID VARCHAR(16), LLensID VARCHAR(16), Blockmess VARCHAR(50))");
  db_.exec("INSERT INTO hotel (RoomKey, AisleID, Bay, Shelf, Box, Position, PickSeq) "
           "VALUES ('AB03010402', 'AB', '3', '1', '4', '2', '000001')");
  open();
  // Opening widens the existing columns in place, the key from 10 to 16 and the parts from 2 to 8,
  // and the row stored before is still found.
  EXPECT_EQ(test::columntype(db_, "hotel", "RoomKey"), "char(16)");
  for (const char* part : {"AisleID", "Bay", "Shelf", "Box", "Position"})
    EXPECT_EQ(test::columntype(db_, "hotel", part), "varchar(8)") << part;
  EXPECT_TRUE(hotel_.Readroom("AB03010402"));

  // A room made of its parts, as adddata stores it.
  auto parts = [&](const std::string& aisle, const std::string& bay, const std::string& shelf) {
    // Clearing first keeps values of the room handled before, such as its picking sequence, out of
    // the new one.
    hotel_.cleardata();
    hotel_.d.AisleID = aisle;
    hotel_.d.Bay = bay;
    hotel_.d.Shelf = shelf;
    hotel_.d.Box = "1";
    hotel_.d.Position = "1";
  };
  // A room of a three-character aisle: its key grows and is stored whole.
  parts("ABC", "1", "1");
  hotel_.d.PickSeq = "000002";
  EXPECT_TRUE(hotel_.adddata());
  EXPECT_EQ(db_.cell("SELECT CONCAT(RoomKey, ':', AisleID) FROM hotel WHERE PickSeq = '000002'"), "ABC01010101:ABC");
  EXPECT_TRUE(hotel_.Readroom("ABC01010101"));
  EXPECT_EQ(hotel_.d.AisleID, "ABC");
  EXPECT_EQ(hotel_.Occupiedroom("ABC01010101", true), 0);

  // A key that its two-character parts do not give back names no room of
  // its own: it is refused, never stored as another room's key.
  EXPECT_FALSE(hotel_.CreateRoom("ABC01010102", "000003"));
  EXPECT_NE(zylayererror().find("ABC01010102"), std::string::npos) << zylayererror();
  // Cut into pairs, this key and the one before both start AB, C0, 10, 10, 10, so storing the
  // rebuilt key would make both of them ABC0101010.
  EXPECT_FALSE(hotel_.CreateRoom("ABC01010103", "000004"));
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM hotel"), "2");
  // In LIKE the underscore stands for exactly one character, so this counts the eleven-character
  // keys: just ABC01010101, added from its parts.
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM hotel WHERE RoomKey LIKE 'ABC0101010_'"), "1");

  // A room too wide for the key column is refused whole, never cut.
  EXPECT_FALSE(hotel_.CreateRoom("AB03010402ABCDEFGH", "000005"));
  EXPECT_NE(zylayererror().find("RoomKey"), std::string::npos) << zylayererror();
  // Each part fits its eight characters, but the key needs 5 + 5 + 5 + 2 + 2 = 19 and the column
  // holds 16, so the error has to name RoomKey.
  parts("AISLE", "BAY99", "SHELF");
  EXPECT_FALSE(hotel_.adddata());
  EXPECT_NE(zylayererror().find("hotel"), std::string::npos) << zylayererror();
  EXPECT_NE(zylayererror().find("RoomKey"), std::string::npos) << zylayererror();
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM hotel"), "2");
  // A new table is made wide from the start.
  db_.exec("DROP TABLE hotel");
  hotel_.close();
  ASSERT_TRUE(hotel_.createhoteltable(*conn_.get()));
  // Read before any new open, so the widths come from the creation itself and not from the
  // widening an open does.
  EXPECT_EQ(test::columntype(db_, "hotel", "RoomKey"), "char(16)");
  EXPECT_EQ(test::columntype(db_, "hotel", "Position"), "varchar(8)");
}

TEST_F(HotelTable, RoomLookupsAndTheirCodes) {
  room("AB03010402", "000001", 4711, true);
  room("AB03010403", "000002", 0, false);
  open();
  EXPECT_TRUE(hotel_.Readroom("AB03010402"));
  EXPECT_EQ(hotel_.d.Jobnum, 4711);
  // Works on the row the Readroom above made current, which holds a job and has all three parts in
  // place.
  EXPECT_TRUE(hotel_.Currentroomtocheckout());
  EXPECT_FALSE(hotel_.Readroom(""));
  // A room added by another program after the open is found by the reload.
  room("AB03010404", "000003", 12, false);
  EXPECT_TRUE(hotel_.Readroom("AB03010404"));
  EXPECT_EQ(hotel_.d.Jobnum, 12);
  EXPECT_FALSE(hotel_.Readroom("ZZ99999999"));
  // A failed look-up clears the record; otherwise the caller would still see AB03010404 from the
  // read before.
  EXPECT_EQ(hotel_.d.Roomkey, "");

  // Occupiedroom returns a job number, 0 for a vacant room, or a large number as a code, so a
  // caller must test for the codes before using the result as a job. Note 99999999 for an unknown
  // room has one digit fewer than the others, and a key differing from a stored one only in case
  // gets its own code, 888888888.
  struct Case {
    const char* key;
    bool doublecheck;
    int32_t result;
  } cases[] = {
      {"", false, 999999998},         {"0B03010402", false, 999999998}, {"AB03010402", false, 4711},
      {"AB03010403", true, 0},        {"ZZ99999999", false, 99999999},  {"ab03010402", false, 888888888},
  };
  for (const auto& c : cases) {
    // Reloading before each case keeps it independent of the rows and position the previous
    // look-up left.
    ASSERT_TRUE(hotel_.hotelreload("test")) << zylayererror();
    EXPECT_EQ(hotel_.Occupiedroom(c.key, c.doublecheck), c.result) << c.key;
  }
  EXPECT_EQ(hotel_.Roomforjob(4711), "AB03010402");
  EXPECT_EQ(hotel_.Roomforjob(99), "");
}

TEST_F(HotelTable, QueriesLoadTheRoomsAsked) {
  room("AB03010402", "000004", 4711, true);
  room("AB03010403", "000003", 0, false);
  room("AB03020401", "000002", 0, false);
  room("AB03020402", "000001", 0, false);
  db_.exec("UPDATE hotel SET Blockmess = 'Broken' WHERE RoomKey = 'AB03020402'");
  room("A_03010401", "000005", 5, false);
  open();
  // Of the five rooms two hold jobs and one is blocked by its message, which leaves AB03010403 and
  // AB03020401.
  ASSERT_TRUE(hotel_.ReadEmptyrooms(10));
  EXPECT_EQ(hotel_.numberofrecords(), 2);
  ASSERT_TRUE(hotel_.ReadEmptyrooms(1));  // the first in walking order
  hotel_.gotofirst();
  hotel_.readdata();
  // The blocked room has the lowest picking sequence, 000001, so the first one offered is 000002,
  // although 000003 was inserted earlier.
  EXPECT_EQ(hotel_.d.Roomkey, "AB03020401");
  EXPECT_FALSE(hotel_.ReadEmptyrooms(-1));
  EXPECT_EQ(hotel_.OccupiedRooms(), 2);
  // Entries that are not whole numbers are dropped one by one; "4711" and " 5 ", blanks and all,
  // still find their rooms.
  EXPECT_EQ(hotel_.Readroomsinalist({"4711", " 5 ", "x", "1) or (1=1", ""}), 2);
  // Reading just the leading 0 would have matched the vacant rooms.
  EXPECT_EQ(hotel_.Readroomsinalist({"0 or 1"}), 0);

  // The rows hold "03", "01" and "04", so unpadded parts must match padded ones. The other two AB
  // rooms are on shelf 2.
  ASSERT_TRUE(hotel_.SelectRooms("AB", "3", "1", "4"));
  EXPECT_EQ(hotel_.numberofrecords(), 2);
  // "_" in a part matches only itself.
  ASSERT_TRUE(hotel_.SelectRooms("A_", "3", "1", "4"));
  // As a wildcard, "A_" would have brought in the two AB rooms as well and given 3.
  EXPECT_EQ(hotel_.numberofrecords(), 1);
  EXPECT_FALSE(hotel_.SelectRooms("AB", "9", "1", "4"));
}

TEST_F(HotelTable, JoinsOnTheNamedOrdersTableOnly) {
  db_.exec("CREATE TABLE orders (AutoJobnum INT PRIMARY KEY, OrderStatus INT, AccountNo VARCHAR(10))");
  test::createcustomertable(db_);
  db_.exec("INSERT INTO customer (Account, Salespersoncode) VALUES ('W1', '!'), ('N1', 'AB')");
  db_.exec("INSERT INTO orders VALUES (1, 16, 'W1'), (2, 16, 'N1'), (3, 12, 'W1')");
  room("AB03010401", "000001", 1, true);
  room("AB03010402", "000002", 2, true);
  room("AB03010403", "000003", 3, true);
  open();
  // Jobs 1 and 2 have order status 16 and job 3 has 12. The watched count also needs a customer
  // whose Salespersoncode is "!", which leaves job 1: job 3 has that customer but the wrong
  // status.
  EXPECT_EQ(hotel_.OccupiedRoomsinHotelStatus("orders"), 2);
  EXPECT_EQ(hotel_.OccupiedRoomsNotinHotelStatus("ORDERS"), 1);
  EXPECT_EQ(hotel_.WatchedOccupiedRoomsinHotelStatus("orders"), 1);
  hotel_.gotofirst();
  hotel_.readdata();
  EXPECT_EQ(hotel_.d.Jobnum, 1);
  // The joined query must load hotel columns alone; extra ones from orders or customer would
  // change this count.
  EXPECT_EQ(hotel_.numberoffields(), 18);
  // A name that is no table of the database runs nothing.
  EXPECT_EQ(hotel_.OccupiedRoomsinHotelStatus("orders o, customer c where 1=1 -- "), 0);
  EXPECT_EQ(hotel_.OccupiedRoomsinHotelStatus("nosuch"), 0);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM hotel"), "3");
}

TEST_F(HotelTable, ReadyForCheckoutFiltersAndOrders) {
  // Eleven ready rooms with attributes and dates, two that are not ready.
  const char* attrs[] = {"A", "B", "U", "AU", "", "C", "A", "B", "U", "", "A"};
  // Room i gets box i, job 100 - 7i and date 240110 + i, so jobs run from 100 down to 30 while
  // dates rise to 240120. Room 3 has no date.
  for (int i = 0; i < 11; ++i) {
    const std::string key = "AB0301" + std::string(1, static_cast<char>('0' + i / 10)) + std::to_string(i % 10) + "01";
    room(key, "0000" + std::to_string(10 + i), 100 - i * 7, true, attrs[i], i == 3 ? "" : "2401" + std::to_string(10 + i));
  }
  // One room lacks a lens, the other has no job. Both have attribute A, an earlier date and a
  // lower picking sequence than the eleven, so counting either would show in the totals, the
  // earliest date or the first line.
  room("AB09090909", "000001", 5, false, "A", "240101");
  room("AB09090908", "000002", 0, true, "A", "240101");
  open();
  std::vector<std::string> checkout, wanted, area;

  // "AB" lists rooms having either letter, six of them counting AU. "|" gives three, as many as
  // have a U. "O" and "X|1" filter nothing and fill `wanted`; "C" follows them, so its 0 also
  // shows that the list is emptied on each call.
  struct Case {
    const char* attributes;
    int32_t listed;
    size_t wanted;
  } cases[] = {{"", 11, 0}, {"AB", 6, 0}, {"|", 3, 0}, {"O", 11, 11}, {"X|1", 11, 11}, {"C", 1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(hotel_.Readyforcheckout(checkout, wanted, area, c.attributes), c.listed) << c.attributes;
    EXPECT_EQ(wanted.size(), c.wanted) << c.attributes;
  }
  // Job order: job-number text order ("100" before "30").
  hotel_.Readyforcheckout(checkout, wanted, area, "O");
  ASSERT_EQ(wanted.size(), 11u);
  EXPECT_EQ(wanted[0], "AB03010001");  // job 100
  EXPECT_EQ(wanted[1], "AB03011001");  // job 30
  EXPECT_EQ(wanted[2], "AB03010901");  // job 37
  // oldestjob is the lowest number, 30, whereas the text order above puts job 100 first.
  EXPECT_EQ(hotel_.oldestjob, 30);
  // The room without a required date counts as due today and has no area line.
  EXPECT_EQ(hotel_.earliestdate, "240110");
  EXPECT_EQ(area.size(), 10u);
  EXPECT_EQ(area[0], "000010:AB03010001:100:240110");
  EXPECT_EQ(checkout[0], "AB03010001=000010");

  // With ten ready rooms nothing is wanted.
  db_.exec("UPDATE hotel SET FrameStatus = 0 WHERE RoomKey = 'AB03010001'");
  ASSERT_TRUE(hotel_.hotelreload("test")) << zylayererror();
  EXPECT_EQ(hotel_.Readyforcheckout(checkout, wanted, area, "O"), 10);
  EXPECT_TRUE(wanted.empty());
  db_.exec("DELETE FROM hotel WHERE FrameStatus = 1");
  ASSERT_TRUE(hotel_.hotelreload("test")) << zylayererror();
  // The room whose frame was cleared is still in the table, but nothing is ready, so the job and
  // date of the previous walk must be reset.
  EXPECT_EQ(hotel_.Readyforcheckout(checkout, wanted, area, ""), 0);
  EXPECT_EQ(hotel_.oldestjob, 0);
  EXPECT_EQ(hotel_.earliestdate, "");
}

// Unlike the hotel fixture this one opens the table in SetUp, because its tests add rows through
// the table object itself.
class CheckoutTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(conn_.opened());
    ASSERT_TRUE(checkout_.createCheckouttable(*conn_.get()));
    ASSERT_TRUE(checkout_.openprimary(conn_.name()));
    checkout_.refreshonfind = false;
  }
  void TearDown() override { checkout_.close(); }
  // The key is not set here: adddata makes it from the number and line. An empty `closed` means
  // the line is still open.
  void line(int32_t num, int32_t linenum, const std::string& room, int32_t job, const std::string& closed) {
    checkout_.cleardata();
    checkout_.d.Checkoutnum = num;
    checkout_.d.Linenum = linenum;
    checkout_.d.Roomkey = room;
    checkout_.d.Jobnum = job;
    checkout_.d.Created = "2401011200";
    checkout_.d.Closed = closed;
    ASSERT_TRUE(checkout_.adddata());
  }

  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
  tzycheckout checkout_;
};

TEST_F(CheckoutTable, NumbersStartAt2000AndFollowTheHighest) {
  // An empty table gives -1, so the first number cannot simply be the highest plus one; it starts
  // at 2000. Later the gap between 2000 and 2417 is not filled: the next is 2418.
  EXPECT_EQ(checkout_.maxvalue(), -1);
  EXPECT_EQ(checkout_.Allocatenextnumber(), 2000);
  line(2000, 1, "AB03010402", 4711, "");
  line(2417, 1, "AB03010403", 4712, "2401011300");
  line(2417, 2, "AB03010404", 4713, "");
  EXPECT_EQ(db_.cell("SELECT CheckOutKey FROM checkout WHERE Jobnum = 4711"), "00002000001");
  EXPECT_EQ(checkout_.Allocatenextnumber(), 2418);
  // The loaded rows stay those of the open; the aggregate gives the lowest.
  EXPECT_EQ(checkout_.numberofrecords(), 3);
  EXPECT_EQ(checkout_.minvalue(), 2000);
}

TEST_F(CheckoutTable, LinesOfACheckoutAndOpenLinesOfARoom) {
  line(2417, 1, "AB03010403", 4712, "2401011300");
  line(2417, 2, "AB03010404", 4713, "");
  // 24170 begins with the digits 2417, so a match on the start of the number would wrongly give
  // three lines below.
  line(24170, 1, "AB03010404", 4714, "");
  // Inserted by SQL because line() would store an empty closing time; here the column is left out.
  db_.exec("INSERT INTO checkout (CheckOutKey, CheckOutnum, Linenum, Roomkey, Jobnum) "
           "VALUES ('00002500001', 2500, 1, 'AB03010405', 9)");
  ASSERT_TRUE(checkout_.readcheckout(2417));
  EXPECT_EQ(checkout_.numberofrecords(), 2);
  EXPECT_FALSE(checkout_.readcheckout(99));
  // The readable form is accepted as well as the key. Both open lines of the room are found,
  // though they belong to different checkouts.
  ASSERT_TRUE(checkout_.readcurrentroom("AB-3-1-4-4"));
  EXPECT_EQ(checkout_.numberofrecords(), 2);
  EXPECT_FALSE(checkout_.readcurrentroom("AB03010403"));
  // A line stored with no closing time at all is open too.
  EXPECT_TRUE(checkout_.readcurrentroom("AB03010405"));
  EXPECT_EQ(checkout_.Roomforjob(4713), "AB03010404");
  // Roomforjob also leaves the line it found in the record, not just its room.
  EXPECT_EQ(checkout_.d.Linenum, 2);
  EXPECT_EQ(checkout_.Roomforjob(1), "");
}

}  // namespace
}  // namespace brevanth
