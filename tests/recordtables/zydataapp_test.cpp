/*
 * Opens the application object against a test database and checks which tables, switches and log
 * lines result. A test first shapes the database through db_, then has a config text for that
 * database written and the object opened, in prices-only or full mode. Results are read through
 * the zyapp members and the free accessor functions, while db_ looks at the server separately.
 * Opening does not clear zyapp when it fails, so the log can still be examined; closing is what
 * resets it.
 */
#include "recordtables/zydataapp.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/folders.h"
#include "platform/db/dbx.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/prices.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/workingday.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/recordtables/stubworkday.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// zydataapp reads "labconfig.data" from the files folder; the test puts its
// own there for the time of one test.
class ZydataappTest : public ::testing::Test {
 protected:
  // Leaves a database with a prices table of one row and no settings, customer or working-day
  // table; tests that need more create it before opening. The lock is taken before any config file
  // is written.
  void SetUp() override {
    folder_ = getfilesfolder();
    // Every test process shares the files folder and its "Labconfig.data".
    lock_.emplace(fs::path(folder_) / ".labconfig.lock");
    configfile_ = fs::path(folder_) / "Labconfig.data";
    test::createpricestable(db_);
    db_.exec(
        "INSERT INTO prices VALUES ('AB          SV1                 65    03', 'AB', 'sv1', '65', '3', '', "
        "'', '12.50|', '-1', 0, 0, 0, 0, 0, 0, '', '')");
  }
  // The application is closed before its config file goes. The file lock is a member, so it is
  // still held while the file is removed and is let go only when the fixture is destroyed.
  void TearDown() override {
    closezydataapp();
    fs::remove(configfile_);
  }
  void writeconfig(const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before the application reads it.
    std::ofstream(configfile_, std::ios::binary) << text;
  }
  // The config file must be in place before openzydatabase runs. The answer is that of the open,
  // and false does not mean that zyapp is null.
  bool openapp(bool pricesonly) {
    writeconfig(test::labconfigtext(db_));
    makezydataapp();
    return zyapp->openzydatabase(pricesonly, nullptr);
  }
  std::vector<std::string> tables() {
    std::vector<std::string> names;
    for (auto& row : db_.query("SHOW TABLES")) names.push_back(row[0].value_or(""));
    return names;
  }

  // Members are destroyed in reverse order, so the calendar factory and the folder lock go before
  // the database object does.
  test::TestDatabase db_;
  std::string folder_;
  std::optional<test::FileLock> lock_;
  fs::path configfile_;
  // Present from construction on; an optional so that a test can take the factory away before it
  // opens the application.
  std::optional<test::StubWorkdayFactory> workdays_{std::in_place};
};

TEST_F(ZydataappTest, PricesOnlyOpensPriceAndWorkingDayTablesAndClosesClean) {
  ASSERT_TRUE(openapp(true)) << ::testing::PrintToString(zyapp->Openlog);
  EXPECT_TRUE(zydataopened());
  EXPECT_EQ(zydatabasename(), db_.name());
  // No settings table in this mode: every setting is its default.
  EXPECT_EQ(zysettingsobj(), nullptr);
  ASSERT_NE(zypricesobj(), nullptr);
  ASSERT_NE(zyworkingdayobj(), nullptr);
  ASSERT_NE(zyapp->workdayobj, nullptr);
  EXPECT_TRUE(zyapp->productpricesobj->TableOpen);
  EXPECT_TRUE(zyapp->discountsobj->TableOpen);

  tzyprices& prices = *zypricesobj();
  prices.setkeys("AB          SV1                 65    03");
  ASSERT_TRUE(prices.findkey());
  prices.readdata();
  // SetUp inserted the product as 'sv1', and NETT stands nowhere in that row: these checks cover
  // what reading makes of the stored values, not the raw text.
  EXPECT_EQ(prices.d.productid, "SV1");
  EXPECT_EQ(prices.d.prices, "12.50|");
  EXPECT_EQ(prices.d.discounts, "NETT");

  // The working-day table did not exist: it is made and answers.
  auto names = tables();
  // The prices table lacked its product index: it has one now.
  EXPECT_EQ(db_.query("SHOW INDEX FROM prices WHERE Key_name = 'Index2'").size(), 1u);
  EXPECT_NE(std::find(names.begin(), names.end(), "workingday"), names.end());
  // The number goes in as the integer 42 and comes back as text padded with zeros to six digits,
  // 000042.
  ASSERT_TRUE(zyworkingdayobj()->setworkingday("240315", 42)) << zylayererror();
  std::string number;
  EXPECT_EQ(zyworkingdayobj()->findworkingday("240315", number), treadanswer::found);
  EXPECT_EQ(number, "000042");

  // A scratch table made through the database must not outlive it.
  tzysettings scratch;
  // Created only after the application opened, so this table has no effect on the mode checked
  // above.
  test::createsettingstable(db_);
  ASSERT_TRUE(scratch.openprimary(zydatabasename()));
  // Only the original is closed below; the clone is left for closezydataapp to remove, which the
  // search for __TMP names checks.
  EXPECT_FALSE(scratch.clone(zydatabasename(), "x", "u").empty());
  scratch.close();

  closezydataapp();
  EXPECT_FALSE(zydataopened());
  // One calendar made through the installed factory, and freed.
  EXPECT_EQ(test::StubWorkday::made, 1);
  EXPECT_EQ(test::StubWorkday::alive, 0);
  EXPECT_EQ(jarsession().finddatabase(db_.name()), nullptr);
  for (const auto& n : tables()) EXPECT_NE(n.substr(0, 5), "__TMP") << n;
  // The number stored before the close is on the server.
  auto rows = db_.query("SELECT Workingday FROM workingday WHERE YYMMDD = '240315'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].value_or(""), "000042");
}

// A missing calendar makes the open answer false, yet it does not stop the tables from opening, so
// the caller still has to close.
TEST_F(ZydataappTest, WithoutACalendarFactoryTheWorkingDaysAnswerFalse) {
  workdays_.reset();
  EXPECT_FALSE(openapp(true));
  EXPECT_EQ(zyapp->workdayobj, nullptr);
  const auto& log = zyapp->Openlog;
  EXPECT_NE(std::find(log.begin(), log.end(), "Open failed workday: no working-day calendar is installed"), log.end())
      << ::testing::PrintToString(log);
  // The tables themselves opened and close as usual.
  ASSERT_NE(zyworkingdayobj(), nullptr);
  EXPECT_TRUE(zyworkingdayobj()->TableOpen);
  EXPECT_TRUE(zypricesobj()->TableOpen);
  closezydataapp();
  EXPECT_EQ(zyapp, nullptr);
}

TEST_F(ZydataappTest, FreeingTheObjectClosesItsTablesAndItsConnection) {
  // As when an exception ends a program's run before closezydataapp.
  writeconfig(test::labconfigtext(db_));
  // Held by this test and not through zyapp, so the destructor alone has to do the closing.
  auto app = std::make_unique<zydataapp>();
  ASSERT_TRUE(app->openzydatabase(true, nullptr)) << ::testing::PrintToString(app->Openlog);
  // The link's id has to be read while the object lives; afterwards only the server's process list
  // can tell whether the link is gone.
  const std::string link = std::to_string(app->dbobj->connection->ConnectionId());
  app.reset();
  EXPECT_EQ(jarsession().finddatabase(db_.name()), nullptr);
  std::string open = "1";
  // The server may drop a closed link a little later, so it is asked up to 100 times with 50 ms
  // between, about 5 s of waiting.
  for (int i = 0; i < 100 && open != "0"; ++i) {
    open = db_.cell("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + link);
    if (open != "0") std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(open, "0") << "the server still holds the link";
}

TEST_F(ZydataappTest, OpenLogHoldsNoPassword) {
  // A password the server does not know still goes through every logging step.
  std::string text = test::labconfigtext(db_);
  const std::string secret = "S3cretPassw0rd";
  // If the config text lacked this key, find would give npos and replace would throw, so the test
  // cannot pass without a password in the file.
  text.replace(text.find("USERPASSWORD="), std::string("USERPASSWORD=").size(),
               "USERPASSWORD=" + encrypttohex(secret));
  writeconfig(text);
  makezydataapp();
  EXPECT_FALSE(zyapp->openzydatabase(true, nullptr));
  ASSERT_NE(zyapp->dbobj, nullptr);
  const std::string logname = zyapp->dbobj->logname;
  std::string all;
  for (const auto& line : zyapp->Openlog) all += line + "\n";
  EXPECT_NE(all.find("Open failed:"), std::string::npos) << all;
  // The line break directly after the name shows that the log line ends there, with no value
  // behind it.
  EXPECT_NE(all.find("DATABASE USERPASSWORD\n"), std::string::npos) << all;
  EXPECT_EQ(all.find(secret), std::string::npos) << all;
  EXPECT_EQ(all.find(encrypttohex(secret)), std::string::npos) << all;
  std::stringstream file;
  file << std::ifstream(logname).rdbuf();
  // Proves that the log file was found and read; an empty text would pass the next check for
  // nothing.
  EXPECT_NE(file.str().find("Zydatadefn:" + db_.name()), std::string::npos);
  EXPECT_EQ(file.str().find(secret), std::string::npos);
  // No table is opened after a failed connection.
  EXPECT_EQ(zypricesobj(), nullptr);
}

// The rows would turn on pricing defaults, external writing and statistics mode if they were read;
// here the settings table exists but must stay unopened.
TEST_F(ZydataappTest, PricesOnlyIgnoresSettings) {
  test::createsettingstable(db_);
  db_.exec("INSERT INTO settings VALUES ('PRICINGDEFAULTS','1'),('PRICINGDEFAULTSMAXCYL','2.00'),"
           "('AXISOUTFOLDER','/tmp'),('STATISTICSONLY','1')");
  ASSERT_TRUE(openapp(true));
  EXPECT_EQ(zyapp->settingsobj, nullptr);
  EXPECT_FALSE(zypricesobj()->usepowerrangedefaults);
  EXPECT_FALSE(zypricesobj()->writeexternal);
  EXPECT_FALSE(zyapp->statisticsonly);
}

TEST_F(ZydataappTest, FullModeReadsItsSwitchesFromSettings) {
  test::createsettingstable(db_);
  test::createcustomertable(db_);
  // A fixed folder text: the settings table keeps what it is given, and the
  // checkout's own path may be longer than the table's column.
  db_.exec("INSERT INTO settings VALUES ('PRICINGDEFAULTS','1'),('PRICINGDEFAULTSMAXCYL','2.00'),"
           "('AXISOUTFOLDER','/srv/lab/axis'),('EDIMAPPINGS','1'),('RECORDMAPPINGS','1'),"
           "('GLAZINGPRICING','1'),('CREDITFLOATSTATUSCODES','3|4')");
  ASSERT_TRUE(openapp(false)) << ::testing::PrintToString(zyapp->Openlog);
  ASSERT_NE(zysettingsobj(), nullptr);
  // The id is stored in capitals and asked for in mixed case, so the lookup must not depend on
  // case.
  EXPECT_EQ(zysettingsobj()->findid("CreditFloatStatusCodes", ""), "3|4");
  for (tzyprices* p : {zyapp->pricesobj.get(), zyapp->productpricesobj.get()}) {
    EXPECT_TRUE(p->usepowerrangedefaults);
    // The limit is kept in hundredths: '2.00' becomes 200. The prism limit has no row and so is 0;
    // one limit other than zero is enough to keep the defaults on.
    EXPECT_EQ(p->defaultmaxcyl, 200);
    EXPECT_EQ(p->defaultmaxprism, 0);
    EXPECT_TRUE(p->writeexternal);
    EXPECT_EQ(p->externalname, "/srv/lab/axis/Price_change.txt");
  }
  EXPECT_FALSE(zyapp->discountsobj->writeexternal);
  EXPECT_TRUE(zyapp->EDIMappingconfigured);
  EXPECT_FALSE(zyapp->mappingconfigured);
  const auto& info = zyapp->dbobj->sharedopeninfolist;
  // The whole list is compared, order included. CustomerMySQLAdd has no row in settings and is
  // still listed, as FALSE.
  EXPECT_EQ(info, (std::vector<std::string>{"GlazingPricing=TRUE", "CreditFloatStatuscode=3|4",
                                            "CustomerMySQLAdd=FALSE"}));
  closezydataapp();
  EXPECT_EQ(zyapp, nullptr);
}

// An empty text and 'abc' both count as 0, and with both limits at 0 the PRICINGDEFAULTS switch
// alone does not turn the defaults on.
TEST_F(ZydataappTest, PricingDefaultsOffWhenBothLimitsAreZero) {
  test::createsettingstable(db_);
  test::createcustomertable(db_);
  db_.exec("INSERT INTO settings VALUES ('PRICINGDEFAULTS','1'),('PRICINGDEFAULTSMAXCYL',''),"
           "('PRICINGDEFAULTSMAXPRISM','abc')");
  ASSERT_TRUE(openapp(false));
  EXPECT_FALSE(zyapp->pricesobj->usepowerrangedefaults);
  EXPECT_FALSE(zyapp->productpricesobj->usepowerrangedefaults);
}

// The open succeeds although no price table is opened, so callers must expect null from
// zypricesobj even after a true answer.
TEST_F(ZydataappTest, StatisticsOnlyDatabaseOpensNoPriceTables) {
  test::createsettingstable(db_);
  db_.exec("INSERT INTO settings VALUES ('STATISTICSONLY','1')");
  ASSERT_TRUE(openapp(false));
  EXPECT_TRUE(zyapp->statisticsonly);
  EXPECT_EQ(zypricesobj(), nullptr);
  EXPECT_EQ(zyworkingdayobj(), nullptr);
  EXPECT_NE(zysettingsobj(), nullptr);
  closezydataapp();

  // A customer table makes it a full database whatever the setting says.
  test::createcustomertable(db_);
  ASSERT_TRUE(openapp(false));
  EXPECT_FALSE(zyapp->statisticsonly);
  EXPECT_NE(zypricesobj(), nullptr);
}

TEST_F(ZydataappTest, TableThatFailsToOpenIsReported) {
  db_.exec("DROP TABLE prices");
  EXPECT_FALSE(openapp(true));
  bool reported = false;
  // rfind with position 0 matches only at the start of the line, so the text after the table's
  // name is free to vary.
  for (const auto& l : zyapp->Openlog) reported |= l.rfind("Open failed prices", 0) == 0;
  EXPECT_TRUE(reported) << ::testing::PrintToString(zyapp->Openlog);
  // The rest still opened and everything closes.
  EXPECT_NE(zyworkingdayobj(), nullptr);
  closezydataapp();
  EXPECT_EQ(zyapp, nullptr);
}

TEST_F(ZydataappTest, LockedObjectStaysOpen) {
  closezydataapp();  // nothing to close: no effect
  EXPECT_EQ(zydatabasename(), "");
  EXPECT_EQ(zypricesobj(), nullptr);
  makezydataapp();
  // This answers true as soon as the object exists, before any database has been opened.
  EXPECT_TRUE(zydataopened());
  EXPECT_EQ(zydatabasename(), "");  // no database object yet
  closezydataapp();
  EXPECT_EQ(zyapp, nullptr);

  ASSERT_TRUE(openapp(true));
  zyapp->setlocked();
  closezydataapp();
  ASSERT_NE(zyapp, nullptr);
  EXPECT_TRUE(zypricesobj()->TableOpen);
  // The flag has to be cleared by hand, or neither the next close nor the one in TearDown would
  // free the object.
  zyapp->lockedopen = false;
  closezydataapp();
  EXPECT_EQ(zyapp, nullptr);
}

}  // namespace
}  // namespace brevanth
