// Daily delivery bins on the test database: the day change with and without
// "Startbin.txt", the boxes taken back, two programs at once, and the path
// where the ERP must confirm a bin first.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/listfiles.h"
#include "integrations/erp/erpoptions.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/datetime.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"
#include "tests/integrations/binprogram.h"
#include "tests/integrations/erpdouble.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

std::string today() { return getyymmdd(Now()); }
const char* const kOldDay = "261101";

// The business database (settings, customers) and the data module opened
// on the test database, as one program has them; the customer table reads
// the server only when asked.
class BinProgram : public test::BinProgram {
 public:
  BinProgram(test::TestDatabase& db, const test::TempDir& files)
      : test::BinProgram(db.address(), db.name(), files.path(), {.erptable = false, .customerrefresh = false}) {}
};

class DynamicBinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    jarfinalization();
    db.exec(test::keyedordersddl());
    db.exec(test::kSettingsTableDdl);
    test::createcustomertable(db);
    files.write("Labconfig.data", test::labconfigtext(db));
    std::filesystem::create_directories(files.path() / "logs");
    setting("DynamicBin", "1");
    setting("DynamicBinDate", kOldDay);
    setting("NextBin", "77");
    {
      BinProgram upgrade(db, files);  // brings the customer table to its full shape
      ASSERT_TRUE(upgrade.opened());
    }
    customer("C1", "M1", "12");
    customer("C2", "M2", "");
    customer("C3", "M3", "");
  }
  void TearDown() override { zyerpoptions = zyerpoptionsdefn(); }

  void setting(const std::string& id, const std::string& value) {
    db.exec("REPLACE INTO settings (IDField, Setting) VALUES ('" + id + "', '" + value + "')");
  }
  void customer(const std::string& account, const std::string& match, const std::string& box) {
    db.exec("INSERT INTO customer (Account, Name, MatchName, DeliveryBox) VALUES ('" + account + "', 'Shop " +
            account + "', '" + match + "', '" + box + "')");
  }
  std::string box(const std::string& account) {
    return db.cell("SELECT DeliveryBox FROM customer WHERE Account = '" + account + "'");
  }
  // The name of the `n`-th (from 0) of the four price-list columns, the 19th to the 22nd.
  std::string listcolumn(int n) {
    return db.cell("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                   "TABLE_NAME = 'customer' AND ORDINAL_POSITION = " + std::to_string(19 + n));
  }
  std::string setting(const std::string& id) {
    return db.cell("SELECT Setting FROM settings WHERE IDField = '" + id + "'");
  }
  StringList logfile(const std::string& name) {
    StringList lines;
    loadlistfromfile(lines, (files.path() / "logs" / name).string());
    return lines;
  }

  test::TestDatabase db;
  test::TempDir files;
};

TEST_F(DynamicBinTest, ANewDayStartsFromStartbinAndTakesTheOldBoxesBack) {
  files.write("Startbin.txt", "500\r\n");
  files.write("logs/01Tarvemondserver.log", "x Dyn:C9=000033 TRUE C9\r\nx Dyn:C1=12 TRUE C1\r\nx Dyn:nobox\r\n");
  BinProgram program(db, files);
  ASSERT_TRUE(program.opened());
  StringList alog;
  zyerpoptions.DynamicBin.check(alog);
  EXPECT_EQ(setting("NextBin"), "500");
  EXPECT_EQ(setting("DynamicBinDate"), today());
  EXPECT_EQ(box("C1"), "");
  EXPECT_EQ(logfile("01CustomerBoxes.log"), (StringList{"C1=12", "C9=000033", ""}));
  EXPECT_NE(std::find(alog.begin(), alog.end(), "Nextbin := "), alog.end());

  ASSERT_TRUE(program.select("C2"));
  zyerpoptions.DynamicBin.setbin(alog);
  EXPECT_EQ(box("C2"), "501");
  ASSERT_TRUE(program.select("C3"));
  zyerpoptions.DynamicBin.setbin(alog);
  EXPECT_EQ(box("C3"), "502");
  const StringList day = logfile(today().substr(4, 2) + "SetCustomerBoxes.log");
  ASSERT_FALSE(day.empty());
  EXPECT_NE(day.back().find("Dyn:C3=502 TRUE C3"), std::string::npos) << day.back();

  // A second check in the same program does nothing.
  const size_t lines = alog.size();
  setting("DynamicBinDate", kOldDay);
  zyerpoptions.DynamicBin.check(alog);
  EXPECT_EQ(alog.size(), lines);
  EXPECT_EQ(setting("NextBin"), "502");
}

// The ERP link's settings and the daily bins' switch while the settings
// cannot be read: neither is taken as loaded or checked, and the next use
// reads them.
TEST_F(DynamicBinTest, SettingsNotReadAreReadAgainAtTheNextUse) {
  setting("ERPEntity", "LAB1");
  BinProgram program(db, files);
  ASSERT_TRUE(program.opened());
  zyapp->settingsobj->refreshonfind = true;
  StringList alog;
  db.exec("RENAME TABLE settings TO elsewhere");
  EXPECT_FALSE(loaddynamicssettings());
  EXPECT_FALSE(zyerpoptions.Dynamicsloaded);
  EXPECT_FALSE(zyerpoptions.DynamicBin.check(alog));
  EXPECT_FALSE(zyerpoptions.DynamicBin.ischecked);
  db.exec("RENAME TABLE elsewhere TO settings");
  EXPECT_EQ(setting("DynamicBinDate"), kOldDay);
  EXPECT_TRUE(loaddynamicssettings());
  EXPECT_TRUE(zyerpoptions.Dynamicsloaded);
  EXPECT_EQ(zyerpoptions.DynamicsObj->entity, "LAB1");
  EXPECT_TRUE(zyerpoptions.DynamicBin.check(alog));
  EXPECT_EQ(setting("DynamicBinDate"), today());
}

// The boxes go back in batches, but the customer table is the program's:
// after the day's start its writes reach the server at once again.
TEST_F(DynamicBinTest, TakingTheBoxesBackLeavesTheCustomerTableAsItsOwnerSetIt) {
  BinProgram program(db, files);
  ASSERT_TRUE(program.opened());
  tzycustomer& c = *zyapp->customerobj;
  ASSERT_EQ(c.flushcount, 0);
  StringList alog;
  EXPECT_TRUE(zyerpoptions.DynamicBin.check(alog));
  EXPECT_EQ(box("C1"), "");
  EXPECT_EQ(c.flushcount, 0);
  ASSERT_TRUE(program.select("C2"));
  c.d.match = "M22";
  ASSERT_TRUE(c.updatedata());
  EXPECT_EQ(db.cell("SELECT MatchName FROM customer WHERE Account = 'C2'"), "M22");
}

TEST_F(DynamicBinTest, WithoutStartbinTheFirstCustomerGetsOneAndABoxIsNeverReplaced) {
  files.write("Startbin.txt", "five\r\n");  // not a number: no start value
  BinProgram program(db, files);
  ASSERT_TRUE(program.opened());
  StringList alog;
  zyerpoptions.DynamicBin.check(alog);
  EXPECT_EQ(setting("NextBin"), "");
  ASSERT_TRUE(program.select("C2"));
  zyerpoptions.DynamicBin.setbin(alog);
  EXPECT_EQ(box("C2"), "1");

  // C2 has its box now: nothing changes, no day-file line.
  const StringList before = logfile(today().substr(4, 2) + "SetCustomerBoxes.log");
  ASSERT_TRUE(program.select("C2"));
  zyerpoptions.DynamicBin.setbin(alog);
  EXPECT_EQ(box("C2"), "1");
  EXPECT_EQ(logfile(today().substr(4, 2) + "SetCustomerBoxes.log"), before);
  EXPECT_EQ(setting("NextBin"), "1");
}

// Two programs begin the day and give out bins at once: the day begins
// once (one reset, one return of the old boxes) and no bin is given twice.
TEST_F(DynamicBinTest, TwoProgramsAtOnceShareNoBinAndResetOnce) {
  constexpr int kEach = 60;
  std::vector<pid_t> children;
  std::vector<int> pipes;
  for (int program = 0; program < 2; ++program) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      std::vector<int64_t> got;
      {
        BinProgram p(db, files);
        StringList alog;
        zyerpoptions.DynamicBin.check(alog);
        for (int i = 0; i < kEach; ++i) got.push_back(strtoint64safe(zyerpoptions.DynamicBin.assignnextbin(alog, false)));
      }
      const size_t bytes = got.size() * sizeof(int64_t);
      const bool sent = write(fds[1], got.data(), bytes) == static_cast<ssize_t>(bytes);
      // _exit: the child must not run this process's destructors (they
      // would drop the test database).
      _exit(sent ? 0 : 3);
    }
    close(fds[1]);
    children.push_back(pid);
    pipes.push_back(fds[0]);
  }
  std::set<int64_t> bins;
  size_t total = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    int64_t n = 0;
    while (read(pipes[i], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
      bins.insert(n);
      ++total;
    }
    close(pipes[i]);
    int status = 0;
    waitpid(children[i], &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(total, 2u * kEach);
  EXPECT_EQ(bins.size(), 2u * kEach);
  EXPECT_EQ(*bins.begin(), 1);
  EXPECT_EQ(*bins.rbegin(), 2 * kEach);
  EXPECT_EQ(logfile("01CustomerBoxes.log"), (StringList{"C1=12", ""}));
}

// A second program, forked, that gives C2 a box (setbin) once told to go;
// its customer table logs the boxes to `boxlog` when one is named.
class BinWriter {
 public:
  BinWriter(test::TestDatabase& db, const test::TempDir& files, const std::string& boxlog = "") {
    if (pipe(ready_) != 0 || pipe(go_) != 0) return;
    pid_ = fork();
    if (pid_ != 0) {
      close(ready_[1]);
      close(go_[0]);
      return;
    }
    close(ready_[0]);
    close(go_[1]);
    bool selected = false;
    {
      BinProgram writer(db, files);
      selected = writer.opened() && writer.select("C2");
      if (selected && !boxlog.empty()) zycustomerobj()->setboxlog(boxlog);
      char c = selected ? 'r' : 'x';
      if (write(ready_[1], &c, 1) == 1 && selected && read(go_[0], &c, 1) == 1) {
        StringList alog;
        zyerpoptions.DynamicBin.setbin(alog);
      }
    }
    // _exit: the child must not run this process's destructors (they would drop the test database).
    _exit(selected ? 0 : 3);
  }
  ~BinWriter() { finished(); }
  BinWriter(const BinWriter&) = delete;
  BinWriter& operator=(const BinWriter&) = delete;

  // True once the writer has its customer and waits to be told to go.
  bool ready() {
    char c = 0;
    return pid_ > 0 && read(ready_[0], &c, 1) == 1 && c == 'r';
  }
  bool go() {
    const char c = 'g';
    return write(go_[1], &c, 1) == 1;
  }
  // Waits for the writer's end: true when it ended well.
  bool finished() {
    if (pid_ <= 0) return false;
    close(go_[1]);  // a writer never told to go ends
    int status = 0;
    waitpid(pid_, &status, 0);
    close(ready_[0]);
    pid_ = 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  int ready_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// The statements of the test database's other links that match `like`
// (which must not match this query's own text: a link of an earlier look
// may still be listed while it closes).
std::string waitingstatements(test::TestDatabase& db, const std::string& like) {
  return db.cell("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = DATABASE() AND ID <> "
                 "CONNECTION_ID() AND INFO LIKE '" +
                 like + "'");
}

// Waits until as many statements as `count` match `like`.
bool awaitstatements(test::TestDatabase& db, const std::string& like, const std::string& count) {
  for (int i = 0; i < 1000 && waitingstatements(db, like) != count; ++i) usleep(10000);
  return waitingstatements(db, like) == count;
}

constexpr const char* kCustomerWrite = "UPDATE%customer%";
constexpr const char* kDayCheck = "SELECT `Setting` FROM `settings` WHERE%FOR UPDATE";

// One program takes a box from the old day's counter and is held writing it
// to its customer's row (another link holds the row) while a second program
// begins the new day: its walk does not see the box, and its counter starts
// again. The box must not outlast the old day on the row; the customer gets
// one of the new day's.
TEST_F(DynamicBinTest, ABoxTakenBeforeADayBeganAndWrittenAfterIsOneOfTheNewDay) {
  files.write("Startbin.txt", "500\r\n");
  BinWriter writer(db, files);
  ASSERT_TRUE(writer.ready());
  {
    test::TestSession holder(db);
    holder.exec("START TRANSACTION; SELECT * FROM customer WHERE Account = 'C2' FOR UPDATE");
    ASSERT_TRUE(writer.go());
    // The writer has taken its box when its write of the row waits.
    ASSERT_TRUE(awaitstatements(db, kCustomerWrite, "1"));
    EXPECT_EQ(setting("NextBin"), "78");
    {
      BinProgram daystarter(db, files);
      ASSERT_TRUE(daystarter.opened());
      StringList alog;
      EXPECT_TRUE(zyerpoptions.DynamicBin.check(alog));
    }
    ASSERT_EQ(setting("DynamicBinDate"), today());
    holder.exec("COMMIT");
  }
  EXPECT_TRUE(writer.finished());
  EXPECT_EQ(box("C2"), "501");
  EXPECT_EQ(setting("NextBin"), "501");
  EXPECT_EQ(box("C1"), "");  // the old day's box went back
}

// The box is on the row and its day confirmed; the program is then held
// (its box log is a pipe no one reads yet) while a second program begins the
// new day and takes the box back. Nothing the first writes after it may put
// the old day's box back on the row.
TEST_F(DynamicBinTest, ABoxConfirmedBeforeADayBeganStaysTakenBack) {
  files.write("Startbin.txt", "500\r\n");
  const std::string boxlog = (files.path() / "boxes.pipe").string();
  ASSERT_EQ(mkfifo(boxlog.c_str(), 0600), 0);
  BinWriter writer(db, files, boxlog);
  // Whatever ends the test, the writer is let on before it is waited for.
  struct letgo {
    const std::string& pipe;
    int fd = -1;
    ~letgo() {
      if (fd < 0) fd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
    }
  } reader{boxlog};
  ASSERT_TRUE(writer.ready());
  {
    // The row's write is held until the day's row is held as well, so that
    // the writer's check of the day is seen waiting and then done.
    test::TestSession rowholder(db);
    test::TestSession dayholder(db);
    rowholder.exec("START TRANSACTION; SELECT * FROM customer WHERE Account = 'C2' FOR UPDATE");
    ASSERT_TRUE(writer.go());
    ASSERT_TRUE(awaitstatements(db, kCustomerWrite, "1"));
    dayholder.exec("START TRANSACTION; SELECT * FROM settings WHERE IDField = 'DynamicBinDate' FOR UPDATE");
    rowholder.exec("COMMIT");
    ASSERT_TRUE(awaitstatements(db, kDayCheck, "1"));
    EXPECT_EQ(box("C2"), "78");
    dayholder.exec("COMMIT");
    ASSERT_TRUE(awaitstatements(db, kDayCheck, "0"));
    {
      BinProgram daystarter(db, files);
      ASSERT_TRUE(daystarter.opened());
      StringList alog;
      EXPECT_TRUE(zyerpoptions.DynamicBin.check(alog));
    }
    ASSERT_EQ(setting("DynamicBinDate"), today());
    EXPECT_EQ(box("C2"), "");
    // The writer goes on once its box log has a reader.
    reader.fd = open(boxlog.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader.fd, 0);
  }
  EXPECT_TRUE(writer.finished());
  EXPECT_EQ(box("C2"), "");  // taken back with its day, not put back after
  EXPECT_EQ(setting("NextBin"), "500");
  EXPECT_EQ(logfile("01CustomerBoxes.log"), (StringList{"C1=12", "C2=78", ""}));
}

TEST_F(DynamicBinTest, WithErpAssignmentABinNeedsTheErpsConfirmation) {
  test::ErpDouble erp(files.path());
  erp.setbin("M2", "42");
  setting("ERPDynamicsWS", erp.wsaddr());
  setting("ERPDynamicsWSUser", test::ErpDouble::kUser);
  setting("ERPDynamicsWSPass", encrypttohex(test::ErpDouble::kPassword));
  setting("ERPDynamicActions", "Codeunit/OrderIntegrationFunctions");
  setting("DynamicBinDate", today());
  BinProgram program(db, files);
  ASSERT_TRUE(program.opened());
  ASSERT_TRUE(zyapp->OpenERPtable("TESTER"));
  zyerpoptions.ERPConnected = zyerpoptions.ERPAssignBin = zyerpoptions.Dynamicsconnected = true;
  ASSERT_TRUE(loaddynamicssettings());
  ASSERT_TRUE(zyerpoptions.DynamicsObj);
  EXPECT_EQ(zyerpoptions.DynamicsObj->wspassword, test::ErpDouble::kPassword);
  zyerpoptions.DynamicsObj->httpoptions.cafile = erp.cafile();

  StringList alog;
  ASSERT_TRUE(program.select("C2"));
  zyerpoptions.DynamicBin.setbin(alog);
  EXPECT_EQ(box("C2"), "78");  // confirmed by the ERP; the number is the day's counter
  EXPECT_EQ(erp.lastargs("GetDespatchBinForCustomer"), (std::vector<std::string>{"customerNo=M2"}));
  EXPECT_TRUE(zyerpoptions.DynamicsObj->responselist.empty());
  EXPECT_EQ(db.cell("SELECT COUNT(*) FROM erplog"), "1");

  ASSERT_TRUE(program.select("C3"));
  zyerpoptions.DynamicBin.setbin(alog);
  EXPECT_EQ(box("C3"), "");
  EXPECT_NE(std::find(alog.begin(), alog.end(), "Dyn:No delivery box from ERP M3 C3"), alog.end());
  EXPECT_EQ(setting("NextBin"), "78");
  for (const std::string& l : alog) EXPECT_EQ(l.find(test::ErpDouble::kPassword), std::string::npos) << l;
}

TEST_F(DynamicBinTest, TheLookupFindsOnlyTheExactAccount) {
  BinProgram program(db, files);
  ASSERT_TRUE(program.opened());
  EXPECT_EQ(findcustomerbyaccount("C2"), treadanswer::found);
  EXPECT_EQ(dyncustomerobj->d.match, "M2");
  EXPECT_EQ(findcustomerbyaccount("C%"), treadanswer::none);
  EXPECT_EQ(findcustomerbyaccount("C1' OR '1'='1"), treadanswer::none);
  EXPECT_EQ(box("C1"), "12");
}

// The lookup's table could not be opened: not read, and not kept unopened,
// so the next find opens it again.
TEST_F(DynamicBinTest, ALookupWhoseTableDidNotOpenOpensAgainAtTheNextFind) {
  BinProgram program(db, files);
  ASSERT_TRUE(program.opened());
  db.exec("RENAME TABLE customer TO elsewhere");
  EXPECT_EQ(findcustomerbyaccount("C2"), treadanswer::notread);
  EXPECT_NE(dyncustomererror.find("C2"), std::string::npos) << dyncustomererror;
  db.exec("RENAME TABLE elsewhere TO customer");
  EXPECT_EQ(findcustomerbyaccount("C2"), treadanswer::found);
  EXPECT_EQ(dyncustomerobj->d.match, "M2");
}

// The lookup maps the price-list columns and keeps the float codes by the
// customers' settings, read when it is made. Settings changed since the
// program opened and then not read make no lookup: kept, it would map the
// rows by the open's values for its life. The next find reads them.
TEST_F(DynamicBinTest, ALookupWhoseSettingsWereNotReadIsMadeAgainAtTheNextFind) {
  BinProgram program(db, files);
  ASSERT_TRUE(program.opened());
  zyapp->settingsobj->refreshonfind = true;
  setting("GlazingPricing", "1");
  setting("CreditFloatStatusCodes", "AB");
  db.exec("UPDATE customer SET `" + listcolumn(0) + "` = 'BASE1' WHERE Account = 'C2'");
  db.exec("RENAME TABLE settings TO elsewhere");
  EXPECT_EQ(findcustomerbyaccount("C2"), treadanswer::notread);
  EXPECT_NE(dyncustomererror.find("The customers' settings could not be read to find C2: "), std::string::npos)
      << dyncustomererror;
  db.exec("RENAME TABLE elsewhere TO settings");
  ASSERT_EQ(findcustomerbyaccount("C2"), treadanswer::found) << dyncustomererror;
  EXPECT_EQ(dyncustomerobj->d.basepricelists, "BASE1");
  EXPECT_EQ(dyncustomerobj->d.uncutrxpricelists, "");
  EXPECT_EQ(dyncustomerobj->d.FloatStatuscodes, "AB");
}

// GlazingPricing switched on after the program opened its customer table:
// the lookup, made later, reads the price-list columns under their glazing
// names, the customer table under the others. The row given a box keeps
// its price lists, and the table keeps its own float codes.
TEST_F(DynamicBinTest, ABoxGivenAfterTheSettingsChangedKeepsTheRowsPriceLists) {
  setting("DynamicBinDate", today());
  BinProgram program(db, files);
  ASSERT_TRUE(program.opened());
  setting("GlazingPricing", "1");
  setting("CreditFloatStatusCodes", "AB");
  zyapp->settingsobj->refreshonfind = true;  // the settings read from the server at each find
  const std::string lists = "SELECT CONCAT_WS('|', `" + listcolumn(0) + "`, `" + listcolumn(3) +
                            "`) FROM customer WHERE Account = 'C3'";
  db.exec("UPDATE customer SET `" + listcolumn(0) + "` = 'L1', `" + listcolumn(3) + "` = 'L4' WHERE Account = 'C3'");
  ASSERT_TRUE(program.select("C3"));
  const std::string floatcodes = zyapp->customerobj->d.FloatStatuscodes;
  ASSERT_NE(floatcodes, "AB");
  StringList alog;
  zyerpoptions.DynamicBin.isset = true;
  zyerpoptions.DynamicBin.setbin(alog);
  EXPECT_EQ(box("C3"), "78") << test::alllines(alog);
  EXPECT_EQ(db.cell(lists), "L1|L4");
  EXPECT_EQ(zyapp->customerobj->d.FloatStatuscodes, floatcodes);
}

// Another program has given C2 a box; this program's customer table still
// holds C2's row without one, and the lookup's read of the row is killed.
// No box is given from the stale row: the server's row stays as it was, and
// the log says why.
TEST_F(DynamicBinTest, NoBoxIsGivenWhenTheRowCouldNotBeRead) {
  setting("DynamicBinDate", today());
  BinProgram program(db, files);
  ASSERT_TRUE(program.opened());
  ASSERT_EQ(findcustomerbyaccount("C3"), treadanswer::found);  // the lookup's table is open
  ASSERT_TRUE(program.select("C2"));
  db.exec("UPDATE customer SET DeliveryBox = '90' WHERE Account = 'C2'");
  const std::string before = db.cell("SELECT CONCAT_WS('|', Account, Name, MatchName, DeliveryBox) FROM customer "
                                     "WHERE Account = 'C2'");
  StringList alog;
  {
    test::TestSession lock(db);
    lock.exec("LOCK TABLES customer WRITE");
    std::thread caller([&] { zyerpoptions.DynamicBin.setbin(alog); });
    const std::string waits =
        "SELECT ID FROM information_schema.PROCESSLIST WHERE DB = DATABASE() AND ID <> CONNECTION_ID() AND STATE "
        "LIKE 'Waiting for table%lock' AND INFO LIKE 'SELECT%customer%' ORDER BY ID DESC LIMIT 1";
    std::string id = "<null>";
    for (int i = 0; i < 1000 && (id = db.cell(waits)) == "<null>"; ++i) usleep(10000);
    EXPECT_NE(id, "<null>");
    if (id != "<null>") db.exec("KILL QUERY " + id);
    lock.exec("UNLOCK TABLES");
    caller.join();
  }
  EXPECT_EQ(db.cell("SELECT CONCAT_WS('|', Account, Name, MatchName, DeliveryBox) FROM customer WHERE Account = "
                    "'C2'"),
            before);
  EXPECT_EQ(box("C2"), "90");
  EXPECT_EQ(setting("NextBin"), "77");  // no box taken from the counter
  const std::string why = "No box for C2: its row could not be read: ";
  auto said = [&](const std::string& line) { return line.rfind(why, 0) == 0 && line.size() > why.size(); };
  EXPECT_EQ(std::count_if(alog.begin(), alog.end(), said), 1);
  const StringList day = logfile(today().substr(4, 2) + "SetCustomerBoxes.log");
  ASSERT_EQ(day.size(), 1u);
  EXPECT_NE(day.front().find(why), std::string::npos) << day.front();
}

}  // namespace
}  // namespace brevanth
