// The record tables on a connection handed in from outside, DBX or ZeosLib.
#include <gtest/gtest.h>

#include "foundation/cmdline.h"
#include "platform/db/dbx.h"
#include "platform/db/zeos.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/listload.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/sharedconnection.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Runs one record-table scenario twice, on a DBX and on a Zeos connection owned by the test. SetUp
// fills in the connection the parameter picks, lends it through the holder and opens a database
// object over it. The test then writes, loads and finds rows through a table, closes the database
// and keeps using it, to show that the borrower leaves the connection open.
const std::string kAwkward = "it's \"q\" \\ back\\slash 100% ; x";

class SharedConnection : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    jarfinalization();
    setcmdlineparams({"LOCALFOLDER=" + folder.path().string() + "/"});
    const auto& a = db.address();
    if (GetParam()) {
      zc.Protocol = "mysql";
      zc.HostName = a.host;
      zc.Port = static_cast<int>(a.port);
      zc.Database = db.name();
      zc.User = a.user;
      zc.Password = a.password;
      // Only one of the holder's two pointers is set, and the test expects UsingZeos to follow
      // that choice.
      holder.ZConnect = &zc;
    } else {
      sc.SetParam("HostName", a.host);
      sc.SetParam("Port", std::to_string(a.port));
      sc.SetParam("Database", db.name());
      sc.SetParam("User_Name", a.user);
      sc.SetParam("Password", a.password);
      holder.sqlconnect = &sc;
    }
    db.exec("CREATE TABLE items (code VARCHAR(20) NOT NULL PRIMARY KEY, descr VARCHAR(200) NULL)");
    db.exec("INSERT INTO items VALUES ('A1','one'),('B2','two')");
    jdb = new tMysqlJardatabase(db.name(), &holder, "");
    // These settings differ from the lent connection's own, so opening has to work without them.
    jdb->configure(db.name(), "ignored", "ignored", "ignored", 3307);
    jdb->open();
  }
  void TearDown() override {
    // The database object goes first, while the holder and the connections it borrows, members of
    // the fixture, still exist.
    delete jdb;
    jarfinalization();
    setcmdlineparams(std::vector<std::string>{});
  }

  test::TestDatabase db;
  test::TempDir folder;
  TSQLConnection sc;
  TZConnection zc;
  tdb_sharedconnection holder;
  tMysqlJardatabase* jdb = nullptr;
};

TEST_P(SharedConnection, TablesWorkOnTheBorrowedConnectionAndLeaveItOpen) {
  EXPECT_TRUE(jdb->useexternalconnection);
  EXPECT_EQ(jdb->UsingZeos, GetParam());
  EXPECT_EQ(jdb->ausername, "ignored");  // recorded, but the connection keeps its own settings
  {
    tmysqljartable t;
    t.refreshonfind = false;
    ASSERT_TRUE(t.open(db.name(), "items", 0));
    ASSERT_TRUE(t.TableOpen);
    ASSERT_TRUE(t.setupdatemode(false));
    t.fieldvalues = {"C3", kAwkward};
    ASSERT_TRUE(t.writerecord());
    // The table now holds A1, B2 and C3; the list names two of them, so the count below is 2.
    ASSERT_EQ(loadfromlist(t, "code", {"C3", "A1"}, "shared"), treadanswer::found);
    EXPECT_EQ(t.numberofrecords(), 2);
    // The key was stored as "C3", so the lookup must ignore case.
    EXPECT_TRUE(t.findkey(0, "c3"));
    t.readrecord();
    EXPECT_EQ(t.getfield(1), kAwkward);
  }
  jdb->close();
  EXPECT_TRUE(jdb->opened());  // never disconnected by the borrower
  db.exec("CREATE TABLE gone (i INT)");
  EXPECT_TRUE(jdb->Droptable("gone"));
  EXPECT_EQ(jdb->tableexistsindatabase("gone"), treadanswer::none);
  std::vector<std::string> rows;
  // A1, B2 and the added C3 make three rows, read after close().
  EXPECT_EQ(jdb->RowsAsDelimitedList("SELECT code FROM items ORDER BY code", rows, ','), 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedConnection, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Zeos" : "Dbx"; });

}  // namespace
}  // namespace brevanth
