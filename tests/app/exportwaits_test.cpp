// The daily export's waits on the server: a run that waited for a locked
// table says what it waited for, how often it tried and for how long,
// whether it got its rows in the end or not.

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/exportfixture.h"
#include "tests/app/exportrun.h"
#include "tests/support/testdb.h"

namespace brevanth::test {
namespace {

// A locked orders table keeps the run waiting through its read time-outs.
// A run whose selection came once the lock went is a success, and its memo
// says what it waited for; one that never got its rows fails and writes no
// hour file.
TEST_F(ExportTest, ARunThatWaitedForTheServerEndsAsWhatItDid) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015')");
  enum class Release { duringsetup, atselection, never };
  for (const Release release : {Release::duringsetup, Release::atselection, Release::never}) {
    SCOPED_TRACE(static_cast<int>(release));
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "", "READTIMEOUT=1\r\n");
    TestSession lock(db_);
    lock.exec("LOCK TABLES orders WRITE");
    // The set-up spends at least nine one-second reads on the locked table:
    // the lock goes once a read of the program is seen waiting on it, and a
    // read time-out later, so it goes during the set-up however slowly the
    // program started.
    std::thread setupunlock;
    if (release == Release::duringsetup)
      setupunlock = std::thread([this, &lock] {
        TestSession watch(db_);
        const auto giveup = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveup) {
          const std::vector<Row> waiting =
              watch.exec("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '" + db_.name() +
                         "' AND STATE LIKE 'Waiting for table%'");
          if (!waiting.empty() && !waiting[0].empty() && waiting[0][0].value_or("0") != "0") break;
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        lock.exec("UNLOCK TABLES");
      });
    bool unlocked = false;
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()}, "", [&](const std::string& output) {
      // The set-up has given up by the time the day's request is shown.
      if (release == Release::atselection && !unlocked && output.find(kRequest) != std::string::npos) {
        lock.exec("UNLOCK TABLES");
        unlocked = true;
      }
    });
    if (setupunlock.joinable()) setupunlock.join();
    const std::vector<std::string> memo = memotexts(r);
    ASSERT_GE(memo.size(), 6u) << r.output;
    if (release == Release::duringsetup) {
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_EQ(memo[2].rfind("The order database opened after ", 0), 0u) << memo[2];
      EXPECT_NE(memo[2].find("read time-out of 1 s"), std::string::npos) << memo[2];
      EXPECT_EQ(memo[4], kRequest);
      EXPECT_EQ(memo.back(), "Closing");
      EXPECT_EQ(readfile(box.completed() / "21120710.orvik"), "5\r\n");
    } else if (release == Release::atselection) {
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_EQ(memo[3], kRequest);
      EXPECT_EQ(memo[4].rfind("The order database did not open at the set-up (9 failed tries in ", 0), 0u) << memo[4];
      EXPECT_NE(memo[4].find("read time-out of 1 s"), std::string::npos) << memo[4];
      EXPECT_NE(memo[4].find("); the day's selection ran once it answered again"), std::string::npos) << memo[4];
      EXPECT_EQ(memo.back(), "Closing");
      EXPECT_EQ(readfile(box.completed() / "21120710.orvik"), "5\r\n");
    } else {
      EXPECT_EQ(r.status, 1) << r.output;
      EXPECT_EQ(memo[3], kRequest);
      EXPECT_EQ(memo.back().rfind("Failed: the order database could not be opened (", 0), 0u) << memo.back();
      // As much of the wait as a run that waited and got its rows says.
      EXPECT_TRUE(std::regex_search(memo.back(), std::regex(R"(\) after \d+ failed tries in \d+ s$)")))
          << memo.back();
      EXPECT_FALSE(std::filesystem::exists(box.completed()));
    }
  }
}

// A settings table locked all run keeps the set-up from opening, but not
// the day's selection: the run succeeds, and its memo names the table, the
// server's words, and the tries and time the set-up spent on it.
TEST_F(ExportTest, ASettingsTableLockedAllRunIsNamedWithItsTriesAndTime) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015')");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "", "READTIMEOUT=1\r\n");
  TestSession lock(db_);
  lock.exec("LOCK TABLES settings WRITE");
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  lock.exec("UNLOCK TABLES");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> memo = memotexts(r);
  ASSERT_EQ(memo.size(), 9u) << r.output;
  EXPECT_EQ(memo[3], kRequest);
  const std::regex waited(
      R"(The order database did not open at the set-up \(3 failed tries in \d+ s \(the latest: the settings )"
      R"(table: Lost connection to server during query \(no answer within the read time-out of 1 s, or the link )"
      R"(broke\)\)\); the day's selection ran once it answered again)");
  EXPECT_TRUE(std::regex_match(memo[4], waited)) << memo[4];
  EXPECT_EQ(memo[5], "     1");
  EXPECT_EQ(memo.back(), "Closing");
  EXPECT_EQ(readfile(box.completed() / "21120710.orvik"), "5\r\n");
}

}  // namespace
}  // namespace brevanth::test
