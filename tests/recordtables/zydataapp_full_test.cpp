// The application database object opened in full and on a statistics
// database, with the customer and mapping tables and the tables callers hand
// it to close.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/folders.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/erp.h"
#include "recordtables/tables/mapping.h"
#include "recordtables/tables/prices.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/statistics.h"
#include "recordtables/tables/workingday.h"
#include "recordtables/zydataapp.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/recordtables/stubworkday.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// zydataapp reads "labconfig.data" from the files folder; each test puts its
// own there and takes it away again.
class ZydataappFull : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = getfilesfolder();
    // Every test process shares the files folder and its "Labconfig.data".
    lock_.emplace(fs::path(folder_) / ".labconfig.lock");
    configfile_ = fs::path(folder_) / "Labconfig.data";
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before a test opens the database. Its text is made from db_, which ties the object to
    // this test's own database.
    std::ofstream(configfile_, std::ios::binary) << test::labconfigtext(db_);
    // Prices and settings are made for each test here, but the customer table is left to
    // seedcustomers, because its absence is itself a case below.
    test::createpricestable(db_);
    test::createsettingstable(db_);
  }
  void TearDown() override {
    // Closed before the configuration goes. Several tests have already closed the object
    // themselves, so this call must also bear being the second one.
    closezydataapp();
    fs::remove(configfile_);
  }
  // Call it before open. The single row is what numberofrecords is checked against, and the mere
  // presence of the table overrides the STATISTICSONLY setting.
  void seedcustomers() {
    test::createcustomertable(db_);
    db_.exec("INSERT INTO customer (Account, Name, MatchName) VALUES ('000123', 'Optics One', 'OPTICS')");
  }
  void setting(const std::string& id, const std::string& value) {
    // REPLACE lets a loop set the same id again on its next pass. The texts go into the statement
    // as they are, so neither may contain a quote.
    db_.exec("REPLACE INTO settings VALUES ('" + id + "', '" + value + "')");
  }
  // Makes the object and returns the answer of its open. On false the object stays in zyapp, so a
  // test can still read its log and look at what was opened.
  bool open() {
    makezydataapp();
    return zyapp->openzydatabase();
  }
  std::string log() {
    std::string all;
    // Needs a live zyapp, so it can be used between open and closezydataapp but not after.
    for (const auto& l : zyapp->Openlog) all += l + "\n";
    return all;
  }
  std::vector<std::string> tables() {
    // Asks through the test's own connection and not through zyapp, so it also works once the
    // object is closed.
    std::vector<std::string> names;
    for (auto& row : db_.query("SHOW TABLES")) names.push_back(row[0].value_or(""));
    return names;
  }
  bool hastable(const std::string& name) {
    // Kept in a variable because begin and end must come from the same vector; two calls to
    // tables() would give iterators of two different ones.
    auto names = tables();
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  test::TestDatabase db_;
  std::string folder_;
  // Optional because its path is known only in SetUp. It is destroyed with the fixture, after
  // TearDown, so the configuration file is removed while the lock is still held.
  std::optional<test::FileLock> lock_;
  fs::path configfile_;
  test::StubWorkdayFactory workdays_;
};

TEST_F(ZydataappFull, OpensEveryStandardTableAndClosesWhatCallersHandedIt) {
  seedcustomers();
  // Set ahead of open, which is when the switches and the account length are read.
  setting("RECORDMAPPINGS", "1");
  setting("MINACCOUNTLENGTH", "6");
  db_.exec("INSERT INTO prices (priceindex, customerid, productid) VALUES ('AB          SV1                       03', "
           "'AB', 'SV1')");
  ASSERT_TRUE(open()) << log();

  ASSERT_NE(zysettingsobj(), nullptr);
  EXPECT_TRUE(zysettingsobj()->TableOpen);
  ASSERT_NE(zycustomerobj(), nullptr);
  for (tzycustomer* c : {zyapp->customerobj.get(), zyapp->customermatchobj.get()}) {
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->TableOpen);
    EXPECT_FALSE(c->refreshonfind);
    EXPECT_EQ(c->mincustomerlength, 6);
    EXPECT_EQ(c->numberofrecords(), 1);
  }
  for (tzyprices* p : {zyapp->pricesobj.get(), zyapp->productpricesobj.get(), zyapp->discountsobj.get()}) {
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->TableOpen);
  }
  ASSERT_NE(zyworkingdayobj(), nullptr);
  EXPECT_TRUE(zyworkingdayobj()->TableOpen);
  EXPECT_NE(zyapp->workdayobj, nullptr);

  // The mapping table did not exist: made, and opened both ways.
  EXPECT_TRUE(zyapp->mappingconfigured);
  EXPECT_TRUE(hastable("mappings"));
  ASSERT_NE(zyapp->int_mappingobj, nullptr);
  ASSERT_NE(zyapp->ext_mappingobj, nullptr);
  EXPECT_TRUE(zyapp->int_mappingobj->primaryopened);
  EXPECT_FALSE(zyapp->ext_mappingobj->primaryopened);
  // Written and read back through the object opened the second way; the row itself is checked on
  // the server after the close.
  EXPECT_TRUE(zyapp->ext_mappingobj->recordopcmapping("OWN1", "EXT1", "order 5"));
  EXPECT_EQ(zyapp->ext_mappingobj->findinternalmapping("EXT1"), "OWN1");

  // Tables a caller opened on the object's database and left in its fields.
  tMysqlJardatabase& db = *zyapp->dbobj;
  const std::string name = zydatabasename();
  // The field owns the table from here on, so closing it falls to closezydataapp and not to the
  // test.
  zyapp->salesobj = std::make_unique<tzysales>();
  ASSERT_TRUE(zyapp->salesobj->createsalestable(db));
  ASSERT_TRUE(zyapp->salesobj->opencolumn(name, 0));
  zyapp->salesobj->cleardata();
  zyapp->salesobj->d.jobno = "55";
  zyapp->salesobj->d.qty = 1;
  // One row against a count of 5 stays in the batch. It reaches the sales table only if the close
  // flushes it, which the query for Job 55 checks at the end.
  zyapp->salesobj->flushcount = 5;  // pending at close
  ASSERT_TRUE(zyapp->salesobj->adddata());
  zyapp->dashobj = std::make_unique<tzydash>();
  ASSERT_TRUE(zyapp->dashobj->createdashtable(db));
  zyapp->dashobj->openprimary(name);
  zyapp->ERPlogobj = std::make_unique<tzyerplog>();
  ASSERT_TRUE(zyapp->ERPlogobj->createerplogtable(db));
  ASSERT_TRUE(zyapp->ERPlogobj->opentable(name));
  zyapp->ERPobj = std::make_unique<tzyerp>();
  ASSERT_TRUE(zyapp->ERPobj->createerptable(db));
  ASSERT_TRUE(zyapp->ERPobj->opentable(name));
  // A plain pointer to an object owned by another field: ERPlogobj must live as long as ERPobj may
  // still write to it. With it set, adderp leaves the one erplog line counted below.
  zyapp->ERPobj->erplog = zyapp->ERPlogobj.get();
  // Set by hand because the table was opened here directly and not through the object's own check.
  zyapp->ERPOpened = true;
  ASSERT_TRUE(zyapp->ERPobj->adderp(55, "", "SO55", "", U'S'));
  // A scratch copy made through the database must go with it.
  EXPECT_FALSE(zysettingsobj()->clone(name, "full", "tester").empty());

  closezydataapp();
  EXPECT_EQ(zyapp, nullptr);
  EXPECT_EQ(jarsession().finddatabase(db_.name()), nullptr);
  for (const auto& t : tables()) EXPECT_NE(t.substr(0, 5), "__TMP") << t;
  // These queries run on the test's connection after the object is gone, so they see what the
  // server really holds and not rows waiting in a batch.
  EXPECT_EQ(db_.query("SELECT Qty FROM sales WHERE Job = 55").size(), 1u);
  EXPECT_EQ(db_.query("SELECT erpnum FROM erp")[0][0].value_or(""), "SO55");
  EXPECT_EQ(db_.query("SELECT COUNT(*) FROM erplog")[0][0].value_or(""), "1");
  EXPECT_EQ(db_.query("SELECT internalcode FROM mappings WHERE externalcode = 'EXT1'")[0][0].value_or(""), "OWN1");
}

TEST_F(ZydataappFull, MappingSwitches) {
  seedcustomers();
  struct Case {
    const char* record;
    const char* tintuv;
    const char* edi;
    // The last four columns are the expected flags. In the last row both RECORDMAPPINGS and
    // EDIMAPPINGS are 1, yet mapping is false and edimap true: the EDI switch takes precedence.
    // The mapping tables are open as soon as one of the three flags is set.
    bool mapping, tint, edimap, opened;
  } cases[] = {
      {"0", "0", "0", false, false, false, false},
      {"1", "0", "0", true, false, false, true},
      {"0", "1", "0", false, true, false, true},
      {"1", "0", "1", false, false, true, true},
  };
  for (const auto& c : cases) {
    // All three are written on each pass, since the rows of the pass before are still in the
    // table.
    setting("RECORDMAPPINGS", c.record);
    setting("TINTUVMAPPING", c.tintuv);
    setting("EDIMAPPINGS", c.edi);
    ASSERT_TRUE(open()) << log();
    // Joins the three switches, so a failure under "101" points to the last case.
    const std::string what = std::string(c.record) + c.tintuv + c.edi;
    EXPECT_EQ(zyapp->mappingconfigured, c.mapping) << what;
    EXPECT_EQ(zyapp->TintUVMappingConfigured, c.tint) << what;
    EXPECT_EQ(zyapp->EDIMappingconfigured, c.edimap) << what;
    EXPECT_EQ(zyapp->int_mappingobj != nullptr, c.opened) << what;
    EXPECT_EQ(zyapp->ext_mappingobj != nullptr, c.opened) << what;
    if (c.opened) {
      EXPECT_TRUE(zyapp->int_mappingobj->TableOpen) << what;
      EXPECT_TRUE(zyapp->ext_mappingobj->TableOpen) << what;
    }
    // The next pass makes a new object, so this one has to be closed first.
    closezydataapp();
  }
}

TEST_F(ZydataappFull, AccountLengthFromTheSettings) {
  seedcustomers();
  struct Case {
    const char* value;  // null: no such setting
    int32_t want;
  } cases[] = {{nullptr, 0}, {"8", 8}, {"abc", 0}};
  for (const auto& c : cases) {
    // The null case has to come first: nothing here deletes the row, so once "8" is written the
    // setting exists for the rest of the loop. "abc" can be read but is no number and gives 0, the
    // same as no setting, and the open still succeeds.
    if (c.value) setting("MINACCOUNTLENGTH", c.value);
    ASSERT_TRUE(open()) << log();
    EXPECT_EQ(zyapp->customerobj->mincustomerlength, c.want);
    EXPECT_EQ(zyapp->customermatchobj->mincustomerlength, c.want);
    closezydataapp();
  }
}

// Settings that cannot be read (a settings table without its key, so every
// keyed read of it fails) fail the open, each named, rather than running the
// laboratory on their defaults: the account length too, which would
// otherwise check accounts against none.
TEST_F(ZydataappFull, SettingsNotReadFailTheOpenNamingEach) {
  seedcustomers();
  setting("MINACCOUNTLENGTH", "6");
  // Dropped after the setting is written, because REPLACE needs the key to find the row it
  // replaces.
  db_.exec("ALTER TABLE settings DROP PRIMARY KEY");
  EXPECT_FALSE(open());
  ASSERT_NE(zysettingsobj(), nullptr);
  // The table itself opened; it is the reads from it that failed, and that alone makes open answer
  // false.
  EXPECT_TRUE(zysettingsobj()->TableOpen);
  // The names are spelled as the log prints them, since find compares case exactly.
  for (const char* id : {"StatisticsOnly", "GlazingPricing", "CreditFloatStatusCodes", "CustomerMySQLAdd",
                         "MinAccountLength", "PricingDefaults", "AxisOutFolder", "RecordMappings"})
    EXPECT_NE(log().find(std::string("Open failed: the setting ") + id + " could not be read"), std::string::npos)
        << id << "\n"
        << log();
}

TEST_F(ZydataappFull, StatisticsDatabaseOpensSettingsAndCustomersOnly) {
  setting("STATISTICSONLY", "1");
  setting("RECORDMAPPINGS", "0");
  // There is no customer table here either, and the log says so, but with STATISTICSONLY at 1 that
  // does not fail the open.
  ASSERT_TRUE(open()) << log();
  EXPECT_TRUE(zyapp->statisticsonly);
  ASSERT_NE(zysettingsobj(), nullptr);
  EXPECT_TRUE(zysettingsobj()->TableOpen);
  // The customer objects are made; a statistics database has no table for them.
  ASSERT_NE(zyapp->customerobj, nullptr);
  ASSERT_NE(zyapp->customermatchobj, nullptr);
  EXPECT_FALSE(zyapp->customerobj->TableOpen);
  EXPECT_NE(log().find("Open failed customer"), std::string::npos) << log();
  EXPECT_EQ(zypricesobj(), nullptr);
  EXPECT_EQ(zyapp->productpricesobj, nullptr);
  EXPECT_EQ(zyapp->discountsobj, nullptr);
  EXPECT_EQ(zyworkingdayobj(), nullptr);
  EXPECT_EQ(zyapp->workdayobj, nullptr);
  EXPECT_EQ(zyapp->int_mappingobj, nullptr);
  EXPECT_FALSE(hastable("workingday"));
  closezydataapp();
  EXPECT_EQ(jarsession().finddatabase(db_.name()), nullptr);

  // With a customer table the setting is ignored: a full database.
  seedcustomers();
  // STATISTICSONLY is still 1 from the first half; the only thing that has changed is the customer
  // table.
  ASSERT_TRUE(open()) << log();
  EXPECT_FALSE(zyapp->statisticsonly);
  EXPECT_TRUE(zyapp->customerobj->TableOpen);
  EXPECT_TRUE(zyapp->customermatchobj->TableOpen);
  ASSERT_NE(zypricesobj(), nullptr);
  EXPECT_NE(zyworkingdayobj(), nullptr);
}

TEST_F(ZydataappFull, FullDatabaseWithoutCustomerTableSaysSoAndStillOpens) {
  // No STATISTICSONLY row is set, so unlike on a statistics database the missing customer table
  // turns the answer to false.
  EXPECT_FALSE(open());  // the caller hears of the missing table
  EXPECT_FALSE(zyapp->statisticsonly);
  ASSERT_NE(zycustomerobj(), nullptr);
  EXPECT_FALSE(zycustomerobj()->TableOpen);
  EXPECT_NE(log().find("Open failed customer"), std::string::npos) << log();
  // The day's database log has the line too.
  std::ifstream in(zyapp->dbobj->logname);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Open failed customer"), std::string::npos);
  // The open goes on past the failed customer table, so the prices object is made all the same.
  EXPECT_NE(zypricesobj(), nullptr);
}

TEST_F(ZydataappFull, CustomerAccessorWithoutTheObject) {
  // Checked twice: first with no zyapp at all, then with an object that was made but not opened.
  EXPECT_EQ(zycustomerobj(), nullptr);
  makezydataapp();
  EXPECT_EQ(zycustomerobj(), nullptr);
}

}  // namespace
}  // namespace brevanth
