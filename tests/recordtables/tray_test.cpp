/*
 * Runs the tray table and the vca table against a live test database. Rows are written and read
 * behind the table object's back through db_, so what the object holds in memory and what the
 * server holds can be checked apart. The tray tests start from the old narrow table, put in the
 * rows they need, and then open the object, because rows inserted after an open are not among its
 * loaded ones. The automatic tray choice must reserve a tray on the server before naming it, so
 * its tests look at both the answer and the stored row.
 */
#include "recordtables/tables/tray.h"

#include <gtest/gtest.h>

#include "recordtables/jarsession.h"
#include "recordtables/tables/vca.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

class TrayTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order database's tray table before it widened TrayId.
    db_.exec("CREATE TABLE tray (TrayId VARCHAR(6) NOT NULL PRIMARY KEY, OrderId VARCHAR(40))");
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a connection
    // that did not open. TearDown still runs and closes tray_.
    ASSERT_TRUE(conn_.opened());
  }
  void TearDown() override { tray_.close(); }

  // Opening is left to the tests because it also widens TrayId and loads the rows, so the rows
  // must be there first. refreshonfind is set again after each open, as the same object is closed
  // and opened repeatedly.
  void open() {
    ASSERT_TRUE(tray_.openprimary(conn_.name()));
    tray_.refreshonfind = false;
  }
  // A non-empty OrderId is what makes a tray occupied; a row with an empty one can still be taken.
  // The ids are pasted into the SQL, so they must hold no single quote.
  void occupy(const std::vector<std::string>& trays) {
    for (const auto& t : trays) db_.exec("INSERT INTO tray VALUES ('" + t + "', 'busy')");
  }
  // No row and a NULL order give two different marks, and neither equals the empty string a row
  // without an order gives.
  std::string orderof(const std::string& tray) {
    auto rows = db_.query("SELECT OrderId FROM tray WHERE TrayId = '" + tray + "'");
    return rows.empty() ? std::string("<none>") : rows[0][0].value_or("<null>");
  }
  size_t rowcount() { return db_.query("SELECT TrayId FROM tray").size(); }

  test::TestDatabase db_;
  test::TempDir dir_;
  // Built from db_ and dir_, so it must be declared after them; tray_ comes last and is destroyed
  // first.
  test::BusinessConnection conn_{db_, dir_};
  tzytray tray_;
};

TEST_F(TrayTable, OldNarrowTrayIdIsWidenedKeepingTheRows) {
  occupy({"001", "A12"});
  open();
  EXPECT_EQ(test::columntype(db_, "tray", "TrayId"), "varchar(8)");
  EXPECT_EQ(test::tablecolumns(db_, "tray"), (std::vector<std::string>{"TrayId", "OrderId"}));
  EXPECT_EQ(orderof("001"), "busy");
  EXPECT_EQ(orderof("A12"), "busy");
  // An eight-character tray is stored whole, not cut to the old six.
  tray_.updatetray("T0000008", "ORD8");
  EXPECT_EQ(orderof("T0000008"), "ORD8");
}

TEST_F(TrayTable, MissingTrayTableDoesNotOpen) {
  db_.exec("DROP TABLE tray");
  EXPECT_FALSE(tray_.openprimary(conn_.name()));
  EXPECT_FALSE(tray_.TableOpen);
}

// The search starts after the last tray, wraps to the low bound and pads ids to the width of the
// high bound. With 249, 250 and 001 busy and 248 last, it passes 249, 250 and 001 and gives 002.
// With "3" as the high bound the ids are one digit wide, so 001 does not occupy tray 1.
TEST_F(TrayTable, NextAutomaticTray) {
  struct Case {
    std::vector<std::string> occupied;
    const char* from;
    const char* to;
    const char* last;
    const char* want;  // "" when none is free
  } cases[] = {
      {{"001", "002", "003", "004"}, "1", "250", "", "005"},
      {{"001", "002", "003", "004"}, "1", "250", "250", "005"},   // wraps to the low end
      {{"001", "002", "004"}, "1", "250", "002", "003"},
      {{"249", "250", "001"}, "1", "250", "248", "002"},          // wraps past occupied trays
      {{"001", "002", "003"}, "1", "003", "", ""},                 // every tray occupied
      {{"1", "2", "3"}, "1", "3", "", ""},
      {{"001", "002", "003"}, "1", "3", "", "1"},                  // ids as wide as the high bound
      {{}, "1", "0250", "", "0001"},
      {{"0001"}, "1", "0250", "", "0002"},
      {{}, "10", "20", "3", "10"},                                 // never below the range
      {{"007"}, "5", "3", "", ""},                                 // an empty range
      {{}, "abc", "xyz", "", ""},                                  // bounds that are no numbers
      {{}, "1", "", "", ""},
      {{}, "-5", "250", "", ""},
  };
  for (const auto& c : cases) {
    // The rows are replaced on the server while tray_ is closed; the open that follows loads this
    // case's rows.
    db_.exec("DELETE FROM tray");
    occupy(c.occupied);
    open();
    const size_t before = rowcount();
    const std::string got = tray_.assignnextautotray(c.from, c.to, "ORDER1", c.last);
    EXPECT_EQ(got, c.want) << c.from << ".." << c.to << " after '" << c.last << "'";
    // A free tray in these cases has no row yet, so handing one out adds exactly one. When none is
    // free, nothing may be written.
    if (*c.want) {
      EXPECT_EQ(orderof(c.want), "ORDER1") << c.want;
      EXPECT_EQ(rowcount(), before + 1);
    } else {
      EXPECT_EQ(rowcount(), before);
    }
    tray_.close();
  }
}

TEST_F(TrayTable, TrayRowWithoutAnOrderTakesTheNewOne) {
  db_.exec("INSERT INTO tray VALUES ('001', ''), ('002', 'busy')");
  open();
  // The last tray is the high bound, so the search wraps to 001. Its row is there with an empty
  // order, so it is updated and the count stays at two.
  EXPECT_EQ(tray_.assignnextautotray("1", "250", "ORDER2", "250"), "001");
  EXPECT_EQ(orderof("001"), "ORDER2");
  EXPECT_EQ(rowcount(), 2u);
}

TEST_F(TrayTable, TrayWiderThanItsColumnIsRefusedNotCut) {
  open();
  // The nine digits of the high bound make the first id 000000001, one character more than
  // varchar(8) holds. ABCDEFGHI below is nine characters too.
  EXPECT_EQ(tray_.assignnextautotray("1", "123456789", "ORDER3", ""), "");
  EXPECT_EQ(rowcount(), 0u);
  EXPECT_NE(zylayererror().find("wider than the TrayId column"), std::string::npos) << zylayererror();
  tray_.updatetray("ABCDEFGHI", "ORDER3");
  EXPECT_EQ(rowcount(), 0u);
}

TEST_F(TrayTable, TrayThatCouldNotBeReadOrReservedIsNotHandedOut) {
  open();
  // The server refuses every new tray row.
  db_.exec("CREATE TRIGGER refuse BEFORE INSERT ON tray FOR EACH ROW "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no new trays'");
  EXPECT_EQ(tray_.assignnextautotray("1", "250", "ORDER4", ""), "");
  EXPECT_NE(zylayererror().find("could not be reserved"), std::string::npos) << zylayererror();
  // Nothing pending is left to be written later either.
  EXPECT_FALSE(tray_.UpdatesPending());
  db_.exec("DROP TRIGGER refuse");
  // The table is gone: no live read can tell a tray is free.
  db_.exec("DROP TABLE tray");
  // The object is still open here. If the failed read were taken as "no such row", tray 001 would
  // look free.
  EXPECT_EQ(tray_.assignnextautotray("1", "250", "ORDER4", ""), "");
  EXPECT_NE(zylayererror().find("could not be read"), std::string::npos) << zylayererror();
}

TEST_F(TrayTable, ReadsFromTheLoadedRowsAndFromTheServer) {
  db_.exec("INSERT INTO tray VALUES ('ABC', 'O-ABC'), ('A\"1', 'O-QUOTE'), ('X', 'O-X')");
  open();
  // The case of the id is ignored, but the whole id must match: AB does not find ABC.
  EXPECT_EQ(tray_.readtray("abc"), "O-ABC");
  EXPECT_EQ(tray_.readtray("AB"), "");
  db_.exec("INSERT INTO tray VALUES ('NEW', 'O-NEW')");
  EXPECT_EQ(tray_.readtray("NEW"), "");  // not among the loaded rows
  EXPECT_EQ(tray_.readlivetray("NEW"), "O-NEW");
  EXPECT_EQ(tray_.readlivetray("A\"1"), "O-QUOTE");
  // The quotes are part of the id. Read as SQL, the text would match X and the other rows; as a
  // value it matches none.
  EXPECT_EQ(tray_.readlivetray("X\" OR \"1\"=\"1"), "");
  EXPECT_EQ(tray_.readlivetray("FREE"), "");
  ASSERT_TRUE(tray_.loadall());
  EXPECT_EQ(tray_.numberofrecords(), 4);
}

TEST_F(TrayTable, UpdateTrayChangesItsRowOrAddsOne) {
  // B10 begins with B1, so an update that matched by prefix would change both rows.
  db_.exec("INSERT INTO tray VALUES ('B1', 'OLD'), ('B10', 'OTHER')");
  open();
  tray_.updatetray("B1", "NEW");
  EXPECT_EQ(orderof("B1"), "NEW");
  EXPECT_EQ(orderof("B10"), "OTHER");
  tray_.updatetray("B2", "ADDED");
  EXPECT_EQ(orderof("B2"), "ADDED");
  EXPECT_EQ(rowcount(), 3u);
}

class VcaTable : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(conn_.opened()); }
  void TearDown() override { vca_.close(); }

  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
  tzyvca vca_;
};

TEST_F(VcaTable, CreatedLoadsTenRowsAndReadsAnOrderFromTheServer) {
  ASSERT_TRUE(vca_.createvcatable(*conn_.get()));
  EXPECT_EQ(test::tablecolumns(db_, "vca"), (std::vector<std::string>{"OrderId", "Jobnum", "Updated", "Tracedata"}));
  EXPECT_EQ(test::columntype(db_, "vca", "OrderId"), "varchar(40)");
  EXPECT_TRUE(vca_.createvcatable(*conn_.get()));  // already there
  // Orders ORD10 to ORD21 with job numbers 0 to 11: two more than the ten rows the open loads.
  for (int i = 0; i < 12; ++i)
    db_.exec("INSERT INTO vca VALUES ('ORD" + std::to_string(10 + i) + "', " + std::to_string(i) + ", '', '')");
  ASSERT_TRUE(vca_.openprimary(conn_.name()));
  vca_.refreshonfind = false;
  EXPECT_EQ(vca_.numberofrecords(), 10);

  vca_.cleardata();
  vca_.d.orderid = "Q\"1";
  vca_.d.jobnum = 1234;
  vca_.d.updated = "2403011230";
  vca_.d.tracedata = "REQ=FIL\r\nTRCFMT=1;400;U;R;F\r\nR=2479;2458";
  ASSERT_TRUE(vca_.adddata());
  // The added row must reach the server before readvca below can read it from there.
  ASSERT_TRUE(vca_.forceflush()) << zylayererror();

  vca_.cleardata();
  // A marker: a read that finds nothing must leave the record as it was, while one that finds its
  // order fills it.
  vca_.d.orderid = "kept";
  EXPECT_EQ(vca_.readvca("NONE"), "");
  EXPECT_EQ(vca_.d.orderid, "kept");
  EXPECT_EQ(vca_.readvca("q\"1"), "1234");
  EXPECT_EQ(vca_.d.updated, "2403011230");
  EXPECT_EQ(vca_.d.tracedata, "REQ=FIL\r\nTRCFMT=1;400;U;R;F\r\nR=2479;2458");
  EXPECT_EQ(vca_.readvca("ORD21"), "11");
  EXPECT_EQ(vca_.readvca("X\" OR \"1\"=\"1"), "");
}

}  // namespace
}  // namespace brevanth
