// Opens cut at a statement of their own: an open that failed answers false,
// leaves nothing that answers as open or as a table that is not there, and
// the next open opens again. The application database object and single
// tables, on a private server behind a relay that cuts the chosen statement.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "foundation/folders.h"
#include "recordtables/jardatabase.h"
#include "recordtables/tables/courier.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/hotel.h"
#include "recordtables/tables/location.h"
#include "recordtables/tables/mapping.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/prices.h"
#include "recordtables/tables/promotion.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/statistics.h"
#include "recordtables/tables/workingday.h"
#include "recordtables/zydataapp.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/recordtables/stubworkday.h"
#include "tests/recordtables/writercutfixture.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using cut = test::StatementCut::cut;

// The 1-based place of the first statement beginning with `start`; 0 when
// there is none.
size_t placeof(const std::vector<std::string>& statements, const std::string& start) {
  for (size_t i = 0; i < statements.size(); ++i)
    if (statements[i].rfind(start, 0) == 0) return i + 1;
  return 0;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

bool holds(const std::vector<std::string>& lines, const std::string& part) {
  return joined(lines).find(part) != std::string::npos;
}

// The application database object through the relay: its configuration is
// the files folder's "Labconfig.data", which every test process shares.
class OpenCuts : public WriterCutFixture {
 protected:
  void SetUp() override {
    WriterCutFixture::SetUp();
    const fs::path folder = getfilesfolder();
    lock_.emplace(folder / ".labconfig.lock");
    configfile_ = folder / "Labconfig.data";
    const test::ServerAddress& a = relay_.address();
    std::ofstream(configfile_, std::ios::binary)
        << "[DATABASE]\r\nUSERNAME=" << a.user << "\r\nUSERPASSWORD=\r\nDATABASENAME=" << kLab
        << "\r\nHOSTNAME=" << (a.host.empty() ? std::string("127.0.0.1") : a.host) << "\r\nMYSQLPORT=" << a.port
        << "\r\n";
    server_.exec(test::kPricesTableDdl, kLab);
  }
  void TearDown() override {
    relay_.disarm();
    closezydataapp();
    fs::remove(configfile_);
  }
  void setting(const std::string& id, const std::string& value) {
    server_.exec("REPLACE INTO settings VALUES ('" + id + "', '" + value + "')", kLab);
  }
  // The statements of an open of a fresh object, uncut, which must answer
  // true; the object is closed again.
  std::vector<std::string> uncutopen(bool pricesonly) {
    makezydataapp();
    relay_.arm(0);
    const bool opened = zyapp->openzydatabase(pricesonly, nullptr);
    std::vector<std::string> statements = relay_.disarm();
    EXPECT_TRUE(opened) << joined(zyapp->Openlog);
    closezydataapp();
    return statements;
  }

  // An open of a fresh object with statement `at` cut as `how`, which must
  // answer false; whether the cut was made.
  bool cutopen(size_t at, cut how, bool pricesonly) {
    makezydataapp();
    relay_.arm(at, how);
    EXPECT_FALSE(zyapp->openzydatabase(pricesonly, nullptr));
    relay_.disarm();
    return relay_.cutmade();
  }

  std::optional<test::FileLock> lock_;
  fs::path configfile_;
  test::StubWorkdayFactory workdays_;
};

// A statistics database is one whose setting says so and whose table list,
// read, has no customer table. A list cut is no such list: with a customer
// table on the server the open fails, and its customer and price tables are
// not left out as a statistics database's are.
TEST_F(OpenCuts, AStatisticsDatabaseIsToldByATableListThatWasRead) {
  server_.exec("CREATE TABLE settings (IDField VARCHAR(50) NOT NULL PRIMARY KEY, Setting VARCHAR(255) NULL)", kLab);
  server_.exec(test::kCustomerTableDdl, kLab);
  setting("StatisticsOnly", "1");
  const std::vector<std::string> statements = uncutopen(false);
  const size_t list = placeof(statements, "SHOW TABLES");
  ASSERT_GT(list, 0u) << joined(statements);
  for (const cut how : {cut::killquery, cut::killconnection}) {
    SCOPED_TRACE(test::StatementCut::nameof(how));
    makezydataapp();
    relay_.arm(list, how);
    EXPECT_FALSE(zyapp->openzydatabase());
    relay_.disarm();
    EXPECT_TRUE(relay_.cutmade());
    EXPECT_FALSE(zyapp->statisticsonly);
    EXPECT_TRUE(holds(zyapp->Openlog, "Open failed: the table list of lab could not be read"))
        << joined(zyapp->Openlog);
    EXPECT_FALSE(zyapp->nocustomersbydesign());
    closezydataapp();
  }
  // Without the customer table, read as such: a statistics database.
  server_.exec("DROP TABLE customer", kLab);
  makezydataapp();
  EXPECT_TRUE(zyapp->openzydatabase()) << joined(zyapp->Openlog);
  EXPECT_TRUE(zyapp->statisticsonly);
  EXPECT_TRUE(zyapp->nocustomersbydesign());
}

// Each table of the application database's open cut at its index read: the
// open fails naming it, the table is not open, and the next open of the same
// object opens it again.
TEST_F(OpenCuts, ATableWhoseOpenFailedIsOpenedAgainAtTheNextOpen) {
  server_.exec("CREATE TABLE settings (IDField VARCHAR(50) NOT NULL PRIMARY KEY, Setting VARCHAR(255) NULL)", kLab);
  server_.exec(test::kCustomerTableDdl, kLab);
  setting("RecordMappings", "1");
  uncutopen(false);  // makes and widens the tables: the opens below change none
  struct Case {
    const char* table;
    bool pricesonly;
    tmysqljartable* (*object)();
  };
  const Case cases[] = {
      {"workingday", true, []() -> tmysqljartable* { return zyworkingdayobj(); }},
      {"prices", true, []() -> tmysqljartable* { return zypricesobj(); }},
      {"settings", false, []() -> tmysqljartable* { return zysettingsobj(); }},
      {"customer", false, []() -> tmysqljartable* { return zycustomerobj(); }},
      {"mappings", false, []() -> tmysqljartable* { return zyapp->int_mappingobj.get(); }},
  };
  for (const Case& c : cases) {
    const size_t index = placeof(uncutopen(c.pricesonly), std::string("SHOW INDEX FROM `") + c.table + "`");
    ASSERT_GT(index, 0u) << c.table;
    for (const cut how : {cut::killquery, cut::killconnection}) {
      SCOPED_TRACE(std::string(c.table) + ", " + test::StatementCut::nameof(how));
      ASSERT_TRUE(cutopen(index, how, c.pricesonly));
      EXPECT_TRUE(holds(zyapp->Openlog, std::string("Open failed ") + c.table)) << joined(zyapp->Openlog);
      ASSERT_NE(c.object(), nullptr);
      EXPECT_FALSE(c.object()->TableOpen);
      EXPECT_FALSE(zyapp->nocustomersbydesign());
      EXPECT_TRUE(zyapp->openzydatabase(c.pricesonly, nullptr)) << joined(zyapp->Openlog);
      ASSERT_NE(c.object(), nullptr);
      EXPECT_TRUE(c.object()->TableOpen);
      EXPECT_EQ(zyapp->nocustomersbydesign(), c.pricesonly);
      closezydataapp();
    }
  }
}

// A table whose index read is cut at its open: the open answers false and
// the table is not open (no object answering every keyed read "No Index"
// for its life); the next open reads them and the keyed read finds the row.
TEST_F(OpenCuts, ATableWhoseIndexReadIsCutDoesNotOpen) {
  maketables([](tMysqlJardatabase& db) { return tzyworkingday().createworkingdaytable(db); });
  server_.exec("INSERT INTO workingday VALUES ('261217', '004711')", kLab);
  struct opener {
    const char* name;
    bool (tzyworkingday::*open)(const std::string&);
    const char* key;
  };
  const opener openers[] = {{"openprimary", &tzyworkingday::openprimary, "261217"},
                            {"opensecondary", &tzyworkingday::opensecondary, "004711"}};
  for (const opener& o : openers) {
    for (const cut how : {cut::killquery, cut::killconnection}) {
      SCOPED_TRACE(std::string(o.name) + ", " + test::StatementCut::nameof(how));
      std::unique_ptr<tMysqlJardatabase> db = connect(relay_.address(), dir_.path());
      ASSERT_TRUE(db) << said();
      tzyworkingday t;
      relay_.arm(0);
      ASSERT_TRUE((t.*o.open)(kLab)) << said();
      const size_t index = placeof(relay_.disarm(), "SHOW INDEX FROM `workingday`");
      ASSERT_GT(index, 0u);
      t.close();
      begin();
      relay_.arm(index, how);
      EXPECT_FALSE((t.*o.open)(kLab));
      relay_.disarm();
      ASSERT_TRUE(relay_.cutmade());
      EXPECT_FALSE(t.TableOpen);
      EXPECT_NE(said().find("index definitions not read"), std::string::npos) << said();
      begin();
      ASSERT_TRUE((t.*o.open)(kLab)) << said();
      t.setkeys(o.key);
      EXPECT_TRUE(t.findkey()) << said();
      t.readdata();
      EXPECT_EQ(t.d.workingdaystr, "004711");
      t.close();
    }
  }
}

// A find through `t` with the keys `key`, as a read that says whether it came.
treadanswer keyread(tmysqljartable& t, const std::string& key) {
  return jarownread([&] {
    t.setkeys(key);
    return t.findkey();
  });
}

// A table whose index read was cut at the application's open is closed: a
// read through it answers "not read", naming the table, never "none" for a
// row the server holds; the next open opens it and the read finds the row.
TEST_F(OpenCuts, AReadThroughATableWhoseIndexReadWasCutAnswersNotRead) {
  server_.exec("CREATE TABLE settings (IDField VARCHAR(50) NOT NULL PRIMARY KEY, Setting VARCHAR(255) NULL)", kLab);
  server_.exec(test::kCustomerTableDdl, kLab);
  setting("MACHINEROOM", "Hall 2");
  uncutopen(false);  // makes and widens the tables: the opens below change none
  server_.exec("INSERT INTO customer (Account, Name, MatchName) VALUES ('000123', 'Optics One', 'OPTICS')", kLab);
  server_.exec("INSERT INTO workingday VALUES ('261217', '004711')", kLab);
  struct Case {
    const char* table;
    bool pricesonly;
    tmysqljartable* (*object)();
    treadanswer (*read)(tmysqljartable&);
  };
  const Case cases[] = {
      {"settings", false, []() -> tmysqljartable* { return zysettingsobj(); },
       [](tmysqljartable& t) {
         std::string value;
         const treadanswer read = static_cast<tzysettings&>(t).readid("MachineRoom", value);
         return read == treadanswer::found && value != "Hall 2" ? treadanswer::none : read;
       }},
      {"customer", false, []() -> tmysqljartable* { return zycustomerobj(); },
       [](tmysqljartable& t) { return keyread(t, "000123"); }},
      {"workingday", true, []() -> tmysqljartable* { return zyworkingdayobj(); },
       [](tmysqljartable& t) { return keyread(t, "261217"); }},
  };
  for (const Case& c : cases) {
    const size_t index = placeof(uncutopen(c.pricesonly), std::string("SHOW INDEX FROM `") + c.table + "`");
    ASSERT_GT(index, 0u) << c.table;
    for (const cut how : {cut::down, cut::killconnection, cut::killquery}) {
      SCOPED_TRACE(std::string(c.table) + ", " + test::StatementCut::nameof(how));
      ASSERT_TRUE(cutopen(index, how, c.pricesonly));
      ASSERT_NE(c.object(), nullptr);
      EXPECT_FALSE(c.object()->TableOpen);
      begin();
      EXPECT_EQ(c.read(*c.object()), treadanswer::notread);
      EXPECT_NE(said().find(std::string(c.table) + " is not open"), std::string::npos) << said();
      // The next open opens it, and the row is found.
      EXPECT_TRUE(zyapp->openzydatabase(c.pricesonly, nullptr)) << joined(zyapp->Openlog);
      ASSERT_NE(c.object(), nullptr);
      EXPECT_EQ(c.read(*c.object()), treadanswer::found) << said();
      closezydataapp();
    }
  }
}

// One setting of the open that could not be read fails the open, naming it
// alone. The settings' rows, stale after a failed read, are read again by
// the first setting the open reads, and that read is cut: every other
// setting is read.
TEST_F(OpenCuts, OneSettingNotReadFailsTheOpenNamingIt) {
  server_.exec("CREATE TABLE settings (IDField VARCHAR(50) NOT NULL PRIMARY KEY, Setting VARCHAR(255) NULL)", kLab);
  server_.exec(test::kCustomerTableDdl, kLab);
  makezydataapp();
  ASSERT_TRUE(zyapp->openzydatabase()) << joined(zyapp->Openlog);
  auto makestale = [&] {
    relay_.arm(1, cut::killquery);
    EXPECT_FALSE(zysettingsobj()->refresh());
    relay_.disarm();
    ASSERT_TRUE(relay_.cutmade());
  };
  makestale();
  relay_.arm(0);
  ASSERT_TRUE(zyapp->openzydatabase()) << joined(zyapp->Openlog);
  const size_t read = placeof(relay_.disarm(), "SELECT * FROM `settings`");
  ASSERT_GT(read, 0u);
  makestale();
  const size_t logged = zyapp->Openlog.size();
  relay_.arm(read, cut::killquery);
  EXPECT_FALSE(zyapp->openzydatabase());
  relay_.disarm();
  ASSERT_TRUE(relay_.cutmade());
  const std::vector<std::string> lines(zyapp->Openlog.begin() + static_cast<std::ptrdiff_t>(logged),
                                       zyapp->Openlog.end());
  EXPECT_TRUE(holds(lines, "Open failed: the setting StatisticsOnly could not be read")) << joined(lines);
  size_t failures = 0;
  for (const std::string& l : lines) failures += l.find("Open failed") != std::string::npos;
  EXPECT_EQ(failures, 1u) << joined(lines);
  EXPECT_TRUE(zyapp->openzydatabase()) << joined(zyapp->Openlog);
}

// A table list that could not be read makes no table: the create answers
// false and the server's tables are as they were (the open that follows
// answers whether the table is there).
TEST_F(OpenCuts, ATableListNotReadMakesNoTable) {
  const std::string tables =
      "SELECT IFNULL(GROUP_CONCAT(TABLE_NAME ORDER BY TABLE_NAME), '') FROM information_schema.TABLES "
      "WHERE TABLE_SCHEMA = 'lab'";
  size_t list = 0;
  {
    std::unique_ptr<tMysqlJardatabase> db = connect(relay_.address(), dir_.path());
    ASSERT_TRUE(db) << said();
    relay_.arm(0);
    ASSERT_TRUE(tzyworkingday().createworkingdaytable(*db)) << said();
    list = placeof(relay_.disarm(), "SHOW TABLES");
    ASSERT_GT(list, 0u);
  }
  server_.exec("DROP TABLE workingday", kLab);
  const std::string before = server_.cell(tables);
  for (const cut how : {cut::down, cut::killconnection, cut::killquery}) {
    SCOPED_TRACE(test::StatementCut::nameof(how));
    std::unique_ptr<tMysqlJardatabase> db = connect(relay_.address(), dir_.path());
    ASSERT_TRUE(db) << said();
    relay_.arm(list, how);
    EXPECT_FALSE(tzyworkingday().createworkingdaytable(*db));
    relay_.disarm();
    ASSERT_TRUE(relay_.cutmade());
    EXPECT_EQ(server_.cell(tables), before);
  }
}

// An open of a table the database lacks answers false, whichever class's
// open it is: none answers true and leaves its caller to look at TableOpen.
TEST_F(OpenCuts, AnOpenOfAMissingTableAnswersFalse) {
  std::unique_ptr<tMysqlJardatabase> db = connect(server_.address(), dir_.path());
  ASSERT_TRUE(db) << said();
  struct Case {
    const char* name;
    bool (*open)();
  };
  const Case cases[] = {
      {"the base open", [] { return tmysqljartable().open(kLab, "nosuchtable", 0); }},
      {"courier", [] { return tzycourier().openprimary(kLab); }},
      {"customer by match", [] { return tzycustomer().opensecondary(kLab); }},
      {"hotel", [] { return tzyhotel().openprimary(kLab); }},
      {"location", [] { return tzylocation().openprimary(kLab); }},
      {"mappings", [] { return tzymapping().openprimary(kLab); }},
      {"mappings by outside code", [] { return tzymapping().opensecondary(kLab); }},
      {"purchase-order headers", [] { return tzypoheader().openprimary(kLab); }},
      {"products", [] { return tzyproducts().openprimary(kLab); }},
      {"dash", [] { return tzydash().openprimary(kLab); }},
      {"working days", [] { return tzyworkingday().openprimary(kLab); }},
      {"working days by number", [] { return tzyworkingday().opensecondary(kLab); }},
      {"promotion trail by order", [] { return tzyadvtrail().opensecondary(kLab); }},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.open()) << c.name;
}

}  // namespace
}  // namespace brevanth
