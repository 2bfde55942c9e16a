// The daily export from end to end: the built program against the real server.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/orviksentfm.h"
#include "foundation/cipher.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "tests/app/exportfixture.h"
#include "tests/app/exportrun.h"
#include "tests/support/testdb.h"

namespace brevanth::test {
namespace {

TEST_F(ExportTest, WritesOneFilePerReceivedHourInRowOrder) {
  // Job numbers are the row order; received times within an hour run the other way on purpose.
  db_.exec(R"(INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate,
      ReceivedDate, Jobdata, TrackData, JobTray, TargetDays, TotalList, TotalNett, TotalCost, TotalPost,
      SupplierCode, SupplierStatus, FrameStatus, StockPicked, SupplierDelivery, Attributes, Cancelled,
      Version, Completed, LastActivity) VALUES
    (1001, 'ACC1      R1', 'ACC1', 'R1', 99, '2112010900', '2112060830', 'a=1', '', 't1', 3, 10, 9, 4, 1, 'S1', 2, 'T', 'F', 'D1', 'AB', NULL, NULL, NULL, '2112060830'),
    (1002, 'ACC1      R2', 'ACC1', 'R2', 99, '2112010900', '2112070845', 'a=1', '', 't2', 3, 10, 9, 4, 1, 'S1', 2, 'T', 'F', 'D1', 'AB', NULL, NULL, NULL, '2112070845'),
    (1003, 'ACC2      R3', 'ACC2', 'R3', 99, '2112020900', '2112070805', 'a=1', '', NULL, 3, 10, 9, 4, 1, 'S1', 2, 'T', 'F', 'D1', 'AB', NULL, NULL, NULL, NULL),
    (1004, 'ACC2      R4', 'ACC2', 'R4', 99, '2108090000', '2112071459', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (1005, 'ACC3      R5', 'ACC3', 'R5', 99, '2108082359', '2112071400', 'a=1', '', '', 3, 10, 9, 4, 1, 'S1', 2, 'T', 'F', 'D1', 'AB', NULL, NULL, NULL, NULL),
    (1006, 'ACC3      R6', 'ACC3', 'R6', 99, '2112050900', '2112071402', 'a=1', '', '', 3, 10, 9, 4, 1, 'S1', 2, 'F', 'T', 'D1', 'AB', '2112071402', '01', NULL, NULL),
    (1007, 'ACC4      R7', 'ACC4', 'R7', 99, '2112050900', '2112072359', 'a=1', '', '', 3, 10, 9, 4, 1, 'S1', 2, 'T', 'F', 'D1', 'AB', NULL, NULL, NULL, NULL),
    (1008, 'ACC4      R8', 'ACC4', 'R8', 99, '2112050900', '2112080000', 'a=1', '', '', 3, 10, 9, 4, 1, 'S1', 2, 'T', 'F', 'D1', 'AB', NULL, NULL, NULL, NULL),
    (1009, 'ACC5      R9', 'ACC5', 'R9', 99, '2112060900', '2112070859', 'a=1', '', '', 3, 10, 9, 4, 1, 'S1', 2, 'T', 'F', 'D1', 'AB', NULL, NULL, NULL, NULL),
    (1010, 'ACC5      RA', NULL, NULL, NULL, '2112060900', '2112071130', 'a=1', '', '', 3, 10, 9, 4, 1, 'S1', 2, 'T', 'F', 'D1', 'AB', NULL, NULL, NULL, NULL),
    (1011, 'ACC5      RB', 'ACC5', 'RB', 99, '2112060900', '2112072', 'a=1', '', '', 3, 10, 9, 4, 1, 'S1', 2, 'T', 'F', 'D1', 'AB', NULL, NULL, NULL, NULL),
    (1012, 'ACC6      RC', 'ACC6', 'RC', 40, '2112070700', '', 'a=1', '', '', 3, 10, 9, 4, 1, 'S1', 2, 'T', 'F', 'D1', 'AB', NULL, NULL, NULL, NULL)
  )");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  // An older file of an hour that has orders is replaced, not appended to.
  box.writefile(box.completed() / "21120708.orvik", "77\r\n88\r\n99\r\n");

  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 0) << r.output;

  const std::string completed = box.completed().string();
  EXPECT_EQ(memotexts(r), (std::vector<std::string>{
                              "Open",
                              "Opened",
                              box.localline(),
                              kRequest,
                              "     8",
                              "Skipped job 1011: received date \"2112072\" is shorter than eight characters",
                              "Folder=" + completed,
                              "Saved " + completed + "/21120711.orvik",
                              "Closing",
                          }));

  EXPECT_EQ(orvikfiles(box.completed()), (std::vector<std::string>{"21120708.orvik", "21120711.orvik",
                                                                   "21120714.orvik", "21120723.orvik"}));
  EXPECT_EQ(readfile(box.completed() / "21120708.orvik"), "1002\r\n1003\r\n1009\r\n");
  EXPECT_EQ(readfile(box.completed() / "21120714.orvik"), "1004\r\n1006\r\n");
  EXPECT_EQ(readfile(box.completed() / "21120723.orvik"), "1007\r\n");
  // Nulls in the account, reference and status, which the export does not use, never leave an order out.
  EXPECT_EQ(readfile(box.completed() / "21120711.orvik"), "1010\r\n");

  // The memo, its designed empty line first, goes to the debug file in "reports".
  std::string debug = readfile(box.filesfolder() / "reports" / "BrevanthDebug.txt");
  EXPECT_EQ(debug.rfind("\r\n", 0), 0u) << debug;
  EXPECT_NE(debug.find(" Closing\r\n"), std::string::npos) << debug;
}

// 4294968297 is 2^32 + 1001: its low 32 bits are another order's number.
TEST_F(ExportTest, AJobNumberTheRecordCannotHoldIsSkippedNotCut) {
  db_.exec("ALTER TABLE orders MODIFY AutoJobnum BIGINT NOT NULL");
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, ReceivedDate) "
           "VALUES (1001, 'A         1', 'A', '1', 99, '2112010900', '2112070815'), "
           "(4294968297, 'A         2', 'A', '2', 99, '2112010900', '2112070830')");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> memo = memotexts(r);
  ASSERT_EQ(memo.size(), 9u) << r.output;
  EXPECT_EQ(memo[5].rfind("Skipped job 4294968297: the row could not be read (", 0), 0u) << memo[5];
  EXPECT_EQ(readfile(box.completed() / "21120708.orvik"), "1001\r\n");
}

TEST_F(ExportTest, ProgressLineEveryThousandRows) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, ReceivedDate) "
           "SELECT seq, CONCAT('A         ', seq), 'A', seq, 99, '2112010900', '2112071130' FROM seq_1_to_2500");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string completed = box.completed().string();
  EXPECT_EQ(memotexts(r), (std::vector<std::string>{"Open", "Opened", box.localline(), kRequest, "  2500", "  1000", "  2000",
                                                    "Folder=" + completed,
                                                    "Saved " + completed + "/21120711.orvik", "Closing"}));
  std::string expected;
  for (int i = 1; i <= 2500; ++i) expected += std::to_string(i) + "\r\n";
  EXPECT_EQ(readfile(box.completed() / "21120711.orvik"), expected);
}

TEST_F(ExportTest, NoOrdersOnTheDayWritesNothing) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (1, 'A         R', 'A', 'R', 99, '2112010900', '2112060830')");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  // A debug file that grows past 2000 lines keeps its latest 2000.
  std::string olddebug;
  for (int i = 1; i <= 2500; ++i) olddebug += "old " + std::to_string(i) + "\r\n";
  box.writefile(box.filesfolder() / "reports" / "BrevanthDebug.txt", olddebug);

  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(memotexts(r), (std::vector<std::string>{"Open", "Opened", box.localline(), kRequest, "     0", "Closing"}));
  EXPECT_FALSE(std::filesystem::exists(box.completed()));

  std::string debug = readfile(box.filesfolder() / "reports" / "BrevanthDebug.txt");
  EXPECT_EQ(std::count(debug.begin(), debug.end(), '\n'), 2000);
  // 2500 old lines, the memo's empty line and its six lines: the first 507 went.
  EXPECT_EQ(debug.rfind("old 508\r\nold 509\r\n", 0), 0u) << debug.substr(0, 40);
  EXPECT_NE(debug.find("old 2500\r\n\r\n"), std::string::npos);
  EXPECT_EQ(debug.substr(debug.size() - 9), "Closing\r\n");
}

// Other programs of the family have a chasing mode; this one has none, so a
// start with CHASE ends at once, saying so, and exports nothing.
TEST_F(ExportTest, ChaseEndsAtOnceWithoutAnExport) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (1, 'A         R', 'A', 'R', 99, '2112010900', '2112070830')");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  ExportResult r = box.run({"CHASE", "USER=acme1", "SUPER", "DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 1);
  // Its one line is a failed run's last line.
  EXPECT_EQ(memotexts(r), (std::vector<std::string>{
                              "Failed: this program has no chasing mode (CHASE given): nothing is exported"}));
  EXPECT_FALSE(std::filesystem::exists(box.completed()));
  EXPECT_FALSE(std::filesystem::exists(box.filesfolder() / "reports"));
}

// The memo of a run without orders is seven lines (its empty line first): a
// debug file that reaches 2000 lines keeps them all, one line more drops the oldest.
TEST_F(ExportTest, DebugFileKeepsExactlyItsLatestTwoThousandLines) {
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    std::string olddebug;
    for (int i = 1; i <= 1993 + extra; ++i) olddebug += "old " + std::to_string(i) + "\r\n";
    box.writefile(box.filesfolder() / "reports" / "BrevanthDebug.txt", olddebug);
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    ASSERT_EQ(r.lines.size(), 6u) << r.output;
    std::string debug = readfile(box.filesfolder() / "reports" / "BrevanthDebug.txt");
    EXPECT_EQ(std::count(debug.begin(), debug.end(), '\n'), 2000);
    EXPECT_EQ(debug.rfind("old " + std::to_string(1 + extra) + "\r\n", 0), 0u) << debug.substr(0, 20);
    EXPECT_EQ(debug.substr(debug.size() - 9), "Closing\r\n");
  }
}

TEST_F(ExportTest, UnreachableDatabaseFailsWithoutWritingAnything) {
  // Port 1 on the loopback address: nothing listens there. A driver library
  // named with a folder is reported missing during set-up, but the program
  // never loads it, so it is not why the database was not opened.
  for (const std::string extra : {"", "LIBRARYNAME=C:\\Lab\\dbxmys.dll\r\n"}) {
    SCOPED_TRACE(extra);
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), "127.0.0.1", 1, db_.address().user, "");
    box.writefile(box.filesfolder() / "Labconfig.data",
                  "[DATABASE]\r\nDATABASENAME=" + db_.name() + "\r\nHOSTNAME=127.0.0.1\r\nMYSQLPORT=1\r\nUSERNAME=" +
                      db_.address().user + "\r\n" + extra);
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    EXPECT_NE(r.status, 0) << r.output;
    // Nothing was opened, selected or counted, and no line says so; the
    // address and what happened there are named.
    const std::string nothing = "Can't connect to the database server at 127.0.0.1:1: nothing listens there "
                                "(Connection refused)";
    std::vector<std::string> memo = memotexts(r);
    ASSERT_EQ(memo.size(), 5u) << r.output;
    EXPECT_EQ(std::vector<std::string>(memo.begin(), memo.begin() + 4),
              (std::vector<std::string>{
                  "Open", "The business database could not be opened (" + nothing + "): the run goes on without it",
                  box.localline(), "Closing"}));
    EXPECT_TRUE(std::regex_match(memo[4], std::regex("Failed: the order database could not be opened \\(Connection "
                                                     "error:" + nothing.substr(0, nothing.find('(')) +
                                                     "\\(Connection refused\\)\\) after 4 failed tries in \\d+ s")))
        << memo[4];
    EXPECT_FALSE(std::filesystem::exists(box.completed()));
    EXPECT_TRUE(std::filesystem::exists(box.filesfolder() / "reports" / "BrevanthDebug.txt"));
  }
}

TEST_F(ExportTest, WatchKeepsRunningUntilStoppedThenSavesTheMemo) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015')");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  ExportResult r = box.run({"DATE=211207", box.localfolderarg(), "WATCH"}, " Closing\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(readfile(box.completed() / "21120710.orvik"), "5\r\n");
  std::string debug = readfile(box.filesfolder() / "reports" / "BrevanthDebug.txt");
  EXPECT_NE(debug.find(" Closing\r\n"), std::string::npos) << debug;
}

// The account may read the columns of the set-up's selection but not the
// whole rows that the day's selection asks for.
TEST_F(ExportTest, FailingSelectionIsReportedAndFailsTheRun) {
  const std::string user = "u" + db_.name().substr(db_.name().size() - 12);
  const std::string password = "Pw'with;odd\\chars";
  db_.exec("CREATE USER '" + user + "'@'%' IDENTIFIED BY 'Pw\\'with;odd\\\\chars'");
  struct DropUser {
    TestDatabase& db;
    std::string user;
    ~DropUser() { db.exec("DROP USER IF EXISTS '" + user + "'@'%'"); }
  } dropuser{db_, user};
  db_.exec("GRANT SELECT (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, ReceivedDate, "
           "JobTray) ON `" + db_.name() + "`.orders TO '" + user + "'@'%'");
  db_.exec("GRANT SELECT ON `" + db_.name() + "`.settings TO '" + user + "'@'%'");
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015')");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, user, encrypttohex(password));
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_NE(r.status, 0) << r.output;
  std::vector<std::string> memo = memotexts(r);
  // Nothing was selected, so nothing is counted.
  ASSERT_EQ(memo.size(), 6u) << r.output;
  EXPECT_EQ(std::vector<std::string>(memo.begin(), memo.begin() + 5),
            (std::vector<std::string>{"Open", "Opened", box.localline(), kRequest, "Closing"}));
  EXPECT_EQ(memo[5].rfind("Failed: the selection of the day's orders could not be run", 0), 0u) << memo[5];
  // The server's own reason reaches the line.
  EXPECT_NE(memo[5].find("denied"), std::string::npos) << memo[5];
  EXPECT_EQ(r.output.find(password), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(box.completed()));
}

// A configuration file that is there but cannot be read is named with the
// reason, never taken for one that names no database.
TEST_F(ExportTest, AnUnreadableConfigurationIsNamedWithItsReason) {
  struct Case {
    std::string name;    // the file made unreadable
    std::string how;     // "folder", "loop" or "through a file"
    std::string reason;  // the system's words for it
  };
  // Each blocks the superuser too, so the run as root (CI's) checks them all.
  const std::vector<Case> cases = {
      {"Labconfig.data", "folder", "Is a directory"},
      {"Labconfig.data", "loop", "Too many levels of symbolic links"},
      {"Labconfig.data", "through a file", "Not a directory"},
      // Corvadineconfig.data wins over a good Labconfig.data beside it.
      {"Corvadineconfig.data", "folder", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.how);
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
    const std::filesystem::path file = box.filesfolder() / c.name;
    if (c.how == "folder") {
      std::filesystem::remove(file);
      std::filesystem::create_directory(file);
    } else if (c.how == "loop") {
      std::filesystem::remove(file);
      std::filesystem::create_symlink(c.name, file);
    } else {
      // A link whose path runs through a plain file: no mode stops the
      // superuser, this does.
      std::filesystem::rename(file, file.parent_path() / "plain");
      std::filesystem::create_symlink("plain/Labconfig.data", file);
    }
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    EXPECT_EQ(r.status, 1) << r.output;
    const std::vector<std::string> memo = memotexts(r);
    ASSERT_FALSE(memo.empty()) << r.output;
    EXPECT_EQ(memo.back(), "Failed: the order database could not be opened (Cannot read the configuration file " +
                               file.string() + ": " + c.reason + ")");
    EXPECT_EQ(r.output.find("There is no Database"), std::string::npos) << r.output;
  }
}

// The driver library names are never loaded on this system: whatever they
// hold, the export runs.
TEST_F(ExportTest, AnUnusedLibraryNameNeverFailsTheRun) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015')");
  const std::string longname(300, 'x');
  for (const std::string& library : {"C:\\Lab\\" + longname, "/opt/" + longname + ".so", longname}) {
    SCOPED_TRACE(library.substr(0, 8));
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "",
                  "LIBRARYNAME=" + library + "\r\nVENDORLIB=" + library + "\r\n");
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readfile(box.completed() / "21120710.orvik"), "5\r\n");
  }
}

// A data folder written for Windows names no folder here: it is refused,
// naming the setting and its file, and nothing appears in the working
// folder. A relative folder is taken from the working folder, and the memo
// shows where the files really go.
TEST_F(ExportTest, TheDataFolderIsShownAsItIsReachedAndAWindowsOneIsRefused) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015')");
  struct Case {
    std::string folder;      // the INI file's [Data] Folder
    std::string completed;   // below the working folder; empty when refused
  };
  const std::vector<Case> cases = {
      {"C:\\Lab\\Data\\", ""},
      {"c:/lab/data", ""},
      {"\\\\labserver\\data\\", ""},
      {"Lab\\Data\\", "Lab/Data/Completed"},
      {"", "Completed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
    const std::filesystem::path ini = dir.path() / "local" / "Tarvemond" / "brevanth.ini";
    box.writefile(ini, "[Data]\r\nFolder=" + c.folder + "\r\n");
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    const std::vector<std::string> memo = memotexts(r);
    ASSERT_GE(memo.size(), 7u) << r.output;
    if (c.completed.empty()) {
      EXPECT_EQ(r.status, 1) << r.output;
      EXPECT_EQ(memo[5], "Not saved: [Data] Folder=" + c.folder + " in " + ini.string() +
                             " is a Windows path, not a folder of this machine");
      EXPECT_TRUE(std::filesystem::is_empty(box.workfolder())) << r.output;
    } else {
      EXPECT_EQ(r.status, 0) << r.output;
      const std::filesystem::path completed = box.workfolder() / c.completed;
      EXPECT_EQ(memo[5], "Folder=" + completed.string());
      EXPECT_EQ(memo[6], "Saved " + (completed / "21120710.orvik").string());
      EXPECT_EQ(readfile(completed / "21120710.orvik"), "5\r\n");
    }
  }
}

// DATE= that holds no date still runs for today, and the memo says so.
TEST_F(ExportTest, ADateThatIsNoDateRunsForTodayAndSaysSo) {
  for (const std::string value : {"211399", "", "7.12.21"}) {
    SCOPED_TRACE(value);
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
    ExportResult r = box.run({"DATE=" + value, box.localfolderarg()});
    EXPECT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> memo = memotexts(r);
    ASSERT_EQ(memo.size(), 7u) << r.output;
    EXPECT_EQ(memo[2], "DATE=" + value + " is not a date (yymmdd): the run is for today, " + DateToStr(Now()));
    EXPECT_EQ(memo[3], box.localline());
    EXPECT_EQ(memo[4], makeexportrequest(Now()));
  }
}

// A DATE without "=" is passed over and named, as any word the program does
// not take: the run is for the DATE= given before it, or for today without
// a line on a date.
TEST_F(ExportTest, ADateWithoutAValueIsNamedAndPassedOver) {
  const std::string words = " is not a word this program reads (DATE=, INI=, LOCALFOLDER=, WATCH, JARLOG): "
                            "it is passed over";
  struct Case {
    std::vector<std::string> words;
    std::string request;
  };
  for (const Case& c : {Case{{"DATE=211207", "DATE"}, kRequest}, Case{{"date"}, makeexportrequest(Now())}}) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
    std::vector<std::string> args = c.words;
    args.push_back(box.localfolderarg());
    ExportResult r = box.run(args);
    EXPECT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> memo = memotexts(r);
    ASSERT_EQ(memo.size(), 7u) << r.output;
    EXPECT_EQ(memo[2], c.words.back() + words);
    EXPECT_EQ(memo[3], box.localline());
    EXPECT_EQ(memo[4], c.request);
  }
}

// A program INI file that is there but cannot be read would pass for a
// missing one and send the hour files to the files folder: the run fails
// instead, naming the file and the reason, before any hour file is written.
TEST_F(ExportTest, AnUnreadableIniFileFailsTheRunBeforeAnyHourFile) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015')");
  struct Case {
    std::string how;     // what stands in the INI file's place
    std::string reason;  // the line's words for it
  };
  std::vector<Case> cases = {
      {"folder", "cannot read {ini}: Is a directory"},
      {"loop", "cannot open {ini}: Too many levels of symbolic links"},
      {"through a file", "cannot open {ini}: Not a directory"},
  };
  // The superuser reads any mode; the others are refused by it too.
  if (geteuid() != 0) cases.push_back({"mode", "cannot open {ini}: Permission denied"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
    const std::filesystem::path ini = box.inifile();
    if (c.how == "folder") {
      std::filesystem::remove(ini);
      std::filesystem::create_directory(ini);
    } else if (c.how == "loop") {
      std::filesystem::remove(ini);
      std::filesystem::create_symlink(ini.filename(), ini);
    } else if (c.how == "through a file") {
      std::filesystem::rename(ini, ini.parent_path() / "plain");
      std::filesystem::create_symlink("plain/brevanth.ini", ini);
    } else {
      std::filesystem::permissions(ini, std::filesystem::perms::none);
    }
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    std::string reason = c.reason;
    reason.replace(reason.find("{ini}"), 5, ini.string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(memotexts(r), (std::vector<std::string>{
                                "Open", "Opened", box.localline() + ": it cannot be read (" + reason + ")", "Closing",
                                "Failed: the program's INI file cannot be read (" + reason + ")"}));
    EXPECT_NE(r.errors.find(box.localline() + ": it cannot be read"), std::string::npos) << r.errors;
    EXPECT_FALSE(std::filesystem::exists(box.completed()));
    EXPECT_FALSE(std::filesystem::exists(box.filesfolder() / "Completed"));
  }
}

// Where LOCALFOLDER= leads elsewhere than meant, the run goes where the
// folder rules take it, but says so in the memo and on standard error.
TEST_F(ExportTest, WhereTheLocalFolderLeadsIsSaidAndTheFilesFolderStandsInAloud) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015')");
  struct Case {
    std::string how;
    std::string given;                 // the LOCALFOLDER= value; {root} is the sandbox
    std::vector<std::string> notices;  // the lines said before the request
  };
  const std::string missing = ": it is missing, so the hour files go to the files folder's Completed";
  const std::vector<Case> cases = {
      {"no trailing slash", "{root}/local",
       {"LOCALFOLDER={root}/local does not end in \"/\": the local data folder is {root}/localTarvemond/",
        "Local data folder {root}/localTarvemond/, INI file {root}/localTarvemond/brevanth.ini" + missing}},
      {"a file", "{root}/afile/",
       {"LOCALFOLDER={root}/afile/ could not be used (cannot create {root}/afile/Tarvemond: Not a directory): "
        "the files folder {files}/ stands in for it",
        "Local data folder {files}/, INI file {files}/brevanth.ini" + missing}},
      // The missing "/" is said also when the folder it led to could not be made.
      {"no trailing slash, not made", "{root}/afile/lab",
       {"LOCALFOLDER={root}/afile/lab does not end in \"/\": the local data folder it names is "
        "{root}/afile/labTarvemond/",
        "LOCALFOLDER={root}/afile/lab could not be used (cannot create {root}/afile/labTarvemond: Not a directory): "
        "the files folder {files}/ stands in for it",
        "Local data folder {files}/, INI file {files}/brevanth.ini" + missing}},
      {"no folder key", "{root}/local/",
       {"Local data folder {root}/local/Tarvemond/, INI file {root}/local/Tarvemond/brevanth.ini: it has no "
        "[Data] Folder, so the hour files go to the files folder's Completed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
    box.writefile(dir.path() / "afile", "not a folder");
    if (c.how == "no folder key") box.writefile(box.inifile(), "[Data]\r\nOther=1\r\n");
    auto fill = [&](std::string text) {
      for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{root}", dir.path().string()},
                                        {"{files}", box.filesfolder().string()}})
        for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
      return text;
    };
    ExportResult r = box.run({"DATE=211207", "LOCALFOLDER=" + fill(c.given)});
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> expected{"Open", "Opened"};
    for (const std::string& notice : c.notices) expected.push_back(fill(notice));
    const std::string completed = (box.filesfolder() / "Completed").string();
    for (const std::string& line : {std::string(kRequest), std::string("     1"), "Folder=" + completed,
                                    "Saved " + completed + "/21120710.orvik", std::string("Closing")})
      expected.push_back(line);
    EXPECT_EQ(memotexts(r), expected);
    for (const std::string& notice : c.notices)
      EXPECT_NE(r.errors.find(fill(notice) + "\n"), std::string::npos) << r.errors;
    EXPECT_EQ(readfile(box.filesfolder() / "Completed" / "21120710.orvik"), "5\r\n");
  }
}

// An account that may only read cannot add the index the program wants on
// prices: the run goes on, and the refusal is logged once, however often the
// run opens the table.
TEST_F(ExportTest, ARefusedIndexIsLoggedOncePerRun) {
  const std::string user = "r" + db_.name().substr(db_.name().size() - 12);
  db_.exec("CREATE USER '" + user + "'@'%' IDENTIFIED BY ''");
  struct DropUser {
    TestDatabase& db;
    std::string user;
    ~DropUser() { db.exec("DROP USER IF EXISTS '" + user + "'@'%'"); }
  } dropuser{db_, user};
  db_.exec("GRANT SELECT ON `" + db_.name() + "`.* TO '" + user + "'@'%'");
  db_.exec("CREATE TABLE workingday (YYMMDD CHAR(6) NULL, Workingday CHAR(6) NULL, PRIMARY KEY (YYMMDD))");
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015')");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, user, "");
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(readfile(box.completed() / "21120710.orvik"), "5\r\n");
  std::vector<std::string> refusals;
  for (const auto& entry : std::filesystem::directory_iterator(box.filesfolder() / "logs")) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 9 || name.substr(name.size() - 9) != "MySQL.log") continue;
    std::istringstream lines(readfile(entry.path()));
    for (std::string line; std::getline(lines, line);)
      if (line.find("index Index2 on ProductID not added") != std::string::npos) refusals.push_back(line);
  }
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_NE(refusals[0].find("prices index Index2 on ProductID not added: "), std::string::npos) << refusals[0];
  EXPECT_NE(refusals[0].find("ALTER command denied"), std::string::npos) << refusals[0];
}

// Nothing the program does needs the temporary family folder, so a start
// leaves the temporary folder as it found it.
TEST_F(ExportTest, ARunLeavesTheTemporaryFolderAlone) {
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::filesystem::is_empty(box.tempfolder()));
}

}  // namespace
}  // namespace brevanth::test
