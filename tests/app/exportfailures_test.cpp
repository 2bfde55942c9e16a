// The daily export's edges from end to end: how a failed run ends, set-ups
// that no wait mends, words and values the program cannot read, logs and
// folders it may not write, and where its lines go.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "tests/app/exportfixture.h"
#include "tests/app/exportrun.h"
#include "tests/platform/loginmethodlistener.h"
#include "tests/support/testdb.h"

namespace brevanth::test {
namespace {

namespace fs = std::filesystem;

void insertorders(TestDatabase& db) {
  db.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
          "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015'), "
          "(6, 'A         S', 'A', 'S', 99, '2112010900', '2112071115')");
}

// A regular expression that matches `text` as it stands.
std::string literal(const std::string& text) {
  static const std::regex special(R"([\\^$.|?*+()\[\]{}/-])");
  return std::regex_replace(text, special, R"(\$&)");
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// An hour file that cannot be replaced because a folder holds its name is
// reported as that; the other hours are still written.
TEST_F(ExportTest, AFolderInPlaceOfAnHourFileIsReportedAsSuch) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015'), "
           "(6, 'A         S', 'A', 'S', 99, '2112010900', '2112071115')");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  fs::create_directories(box.completed() / "21120710.orvik");
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 1) << r.output;
  const std::string completed = box.completed().string();
  const std::vector<std::string> memo = memotexts(r);
  ASSERT_EQ(memo.size(), 10u) << r.output;
  EXPECT_EQ(memo[6], "Not saved " + completed + "/21120710.orvik: a folder of that name is in the way");
  EXPECT_EQ(memo[7], "Saved " + completed + "/21120711.orvik");
  EXPECT_EQ(memo[9].rfind("Failed: 1 of 2 hour files was not saved", 0), 0u) << memo[9];
  EXPECT_EQ(readfile(box.completed() / "21120711.orvik"), "6\r\n");
  EXPECT_TRUE(fs::is_directory(box.completed() / "21120710.orvik"));
}

// A "Completed" folder that cannot be made is named with the system's reason,
// once; no hour file is tried and the run fails.
TEST_F(ExportTest, ACompletedFolderThatCannotBeMadeIsNamedWithItsReason) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015'), "
           "(6, 'A         S', 'A', 'S', 99, '2112010900', '2112071115')");
  struct Case {
    std::string how;     // what stands in the data folder's place
    std::string reason;  // the system's words for it
  };
  for (const Case& c : {Case{"loop", "Too many levels of symbolic links"}, Case{"file", "Not a directory"}}) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
    fs::remove(box.datafolder());
    if (c.how == "loop")
      fs::create_directory_symlink("data", box.datafolder());
    else
      box.writefile(box.datafolder(), "a file where the data folder should be");
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string completed = box.completed().string();
    EXPECT_EQ(memotexts(r), (std::vector<std::string>{"Open", "Opened", box.localline(), kRequest, "     2",
                                                      "Folder=" + completed,
                                                      "Not saved: cannot create " + completed + ": " + c.reason,
                                                      "Closing",
                                                      "Failed: 2 of 2 hour files were not saved (cannot create " +
                                                          completed + ": " + c.reason + ")"}));
  }
}

// Hour files that could not be written fail the run, and its last line says
// so: how many of how many, and the first reason.
TEST_F(ExportTest, HourFilesNotWrittenEndTheRunWithTheirReason) {
  insertorders(db_);
  struct Case {
    std::string how;
    bool modes;        // needs a folder's mode to refuse the program
    std::string last;  // a pattern of the last line; {completed} and {ini} stand for those
  };
  const std::vector<Case> cases = {
      {"Completed may not be written", true,
       R"(Failed: 2 of 2 hour files were not saved \(the first: {completed}/21120710\.orvik: cannot create )"
       R"({completed}/21120710\.orvik\.tmp\w+: Permission denied\))"},
      {"the data folder may not be written", true,
       R"(Failed: 2 of 2 hour files were not saved \(cannot create {completed}: Permission denied\))"},
      {"a folder in the way", false,
       R"(Failed: 1 of 2 hour files was not saved \(the first: {completed}/21120710\.orvik: a folder of that )"
       R"(name is in the way\))"},
      {"a Windows folder", false,
       R"(Failed: 2 of 2 hour files were not saved \(\[Data\] Folder=C:\\Lab\\Data\\ in {ini} is a Windows )"
       R"(path, not a folder of this machine\))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (c.modes && !ExportSandbox::modescanbind()) {
      ADD_FAILURE() << "setpriv is needed to run the program bound by folder modes";
      continue;
    }
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
    box.boundbymodes = c.modes;
    if (c.how == "Completed may not be written") {
      fs::create_directory(box.completed());
      fs::permissions(box.completed(), fs::perms::owner_read | fs::perms::owner_exec);
    } else if (c.how == "the data folder may not be written") {
      fs::permissions(box.datafolder(), fs::perms::owner_read | fs::perms::owner_exec);
    } else if (c.how == "a folder in the way") {
      fs::create_directories(box.completed() / "21120710.orvik");
    } else {
      box.writefile(box.inifile(), "[Data]\r\nFolder=C:\\Lab\\Data\\\r\n");
    }
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    fs::permissions(box.datafolder(), fs::perms::owner_all);
    if (fs::exists(box.completed())) fs::permissions(box.completed(), fs::perms::owner_all);
    EXPECT_EQ(r.status, 1) << r.output;
    const std::vector<std::string> memo = memotexts(r);
    ASSERT_GE(memo.size(), 2u) << r.output;
    std::string pattern = c.last;
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"{completed}", box.completed().string()}, {"{ini}", box.inifile().string()}})
      for (size_t at; (at = pattern.find(mark)) != std::string::npos;)
        pattern.replace(at, mark.size(), literal(value));
    EXPECT_TRUE(std::regex_match(memo.back(), std::regex(pattern))) << memo.back() << "\n" << pattern;
    EXPECT_EQ(memo[memo.size() - 2], "Closing");
  }
}

// What a server with secure_auth says to an account whose password has the
// old format.
constexpr const char* kOldFormat =
    "Server is running in --secure-auth mode, but 'lab'@'localhost' has a password in the old format; please "
    "change the password to the new format";

// A set-up refused for what waiting cannot mend fails the run at once: no
// selection, no hour file, and a last line that names what is missing.
TEST_F(ExportTest, ASetUpThatNoWaitMendsFailsTheRun) {
  insertorders(db_);
  struct Case {
    std::string how;
    std::string words;  // in the last line
    bool loggedin;      // the set-up logged in, and the run says "Opened"
  };
  const std::vector<Case> cases = {
      {"no settings table", "Settings not connected FALSE: Table '{db}.settings' doesn't exist", true},
      {"orders without JobTray", "Tarvemond not connected: Unknown column 'JobTray'", true},
      {"settings refused", "command denied to user", true},
      {"a wrong password", "Access denied for user", false},
      {"a locked account", "Access denied, this account is locked", false},
      {"an expired password",
       "You must SET PASSWORD before executing this statement connecting to the database: the account's password "
       "has expired",
       true},
      {"no configuration", "Missing {files}/Labconfig.data", false},
      // A listener at the server's address that asks for the password as it is.
      {"a clear-text login",
       "The database server at {listener} asked for the login method mysql_clear_password, which would give it the "
       "password as it is on this unencrypted link",
       false},
      // A MySQL server that takes encrypted links only says so (MariaDB's
      // says "Access denied", as to a wrong password).
      {"a server that takes TLS only",
       "Connections using insecure transport are prohibited while --require_secure_transport=ON.", false},
      // A server with secure_auth and an account whose password has the old format.
      {"an old-format password", kOldFormat, false},
      // An SSH server at the database's address: its banner read as a
      // greeting's header announces megabytes.
      {"a program that is no database server",
       "The program at {listener} is no database server: its first bytes, \"SSH-2.0-OpenSSH_9.2p1\\r\\n\", read as "
       "a greeting's header, announce 4739923 bytes",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TestDatabase db;
    db.exec(kOrdersTableDdl);
    db.exec(kSettingsTableDdl);
    createpricestable(db);
    insertorders(db);
    TempDir dir;
    ExportSandbox box(dir.path());
    std::unique_ptr<TestAccount> account;
    std::string user = db.address().user, password;
    if (c.how == "no settings table") {
      db.exec("DROP TABLE settings");
    } else if (c.how == "orders without JobTray") {
      db.exec("ALTER TABLE orders DROP COLUMN JobTray");
    } else if (c.how == "settings refused") {
      account = std::make_unique<TestAccount>(db, "s");
      account->grant("SELECT", "orders");
      account->grant("SELECT", "prices");
      user = account->name();
    } else if (c.how == "a wrong password") {
      account = std::make_unique<TestAccount>(db, "p", "right");
      account->grant("SELECT");
      user = account->name();
      password = encrypttohex("wrong");
    } else if (c.how == "a locked account" || c.how == "an expired password") {
      account = std::make_unique<TestAccount>(db, c.how == "a locked account" ? "l" : "e", "right");
      account->grant("SELECT");
      db.exec("ALTER USER '" + account->name() + "'@'%' " +
              (c.how == "a locked account" ? "ACCOUNT LOCK" : "PASSWORD EXPIRE"));
      user = account->name();
      password = encrypttohex("right");
    }
    std::unique_ptr<LoginMethodListener> listener;
    if (c.how == "a clear-text login") {
      listener = std::make_unique<LoginMethodListener>("mysql_native_password", "mysql_clear_password");
    } else if (c.how == "a server that takes TLS only") {
      listener = std::make_unique<LoginMethodListener>(
          "caching_sha2_password",
          std::vector<std::string>{LoginMethodListener::error(
              3159, "Connections using insecure transport are prohibited while --require_secure_transport=ON.")});
    } else if (c.how == "an old-format password") {
      listener = std::make_unique<LoginMethodListener>(
          "mysql_native_password", std::vector<std::string>{LoginMethodListener::error(1275, kOldFormat)});
    } else if (c.how == "a program that is no database server") {
      listener = std::make_unique<LoginMethodListener>(LoginMethodListener::RawGreeting{"SSH-2.0-OpenSSH_9.2p1\r\n"});
    }
    if (listener) {
      box.configure(db.name(), "127.0.0.1", listener->port(), "lab", encrypttohex("Pam-Secret-64"));
    } else {
      box.configure(db.name(), db.address().host, db.address().port, user, password);
    }
    if (c.how == "no configuration") fs::remove(box.filesfolder() / "Labconfig.data");
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    EXPECT_EQ(r.status, 1) << r.output;
    std::string words = c.words;
    const std::string listening = listener ? "127.0.0.1:" + std::to_string(listener->port()) : "";
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{db}", db.name()},
                                      {"{files}", box.filesfolder().string()}, {"{listener}", listening}})
      if (const size_t at = words.find(mark); at != std::string::npos) words.replace(at, mark.size(), value);
    const std::vector<std::string> memo = memotexts(r);
    std::vector<std::string> expected{"Open", "Opened", box.localline(), "Closing"};
    if (!c.loggedin) expected.erase(expected.begin() + 1);
    EXPECT_EQ(memo.size(), expected.size() + 1) << r.output;
    if (memo.size() != expected.size() + 1) continue;
    EXPECT_EQ(std::vector<std::string>(memo.begin(), memo.end() - 1), expected);
    EXPECT_EQ(memo.back().rfind("Failed: the order database could not be opened (", 0), 0u) << memo.back();
    EXPECT_NE(memo.back().find(words), std::string::npos) << memo.back();
    EXPECT_FALSE(fs::exists(box.completed()));
    if (c.how == "a program that is no database server") {
      // No try again: the same program would answer.
      EXPECT_EQ(listener->connections(), 1);
      EXPECT_EQ(listener->received(), "");
    }
    if (listener) {
      EXPECT_GE(listener->connections(), 1);
      EXPECT_EQ(listener->received().find("Pam-Secret-64"), std::string::npos);
    }
  }
}

// The control characters of a text, where they stand: any but a line's end
// ("\n", and with `crlf` "\r\n").
std::string hiddenbytes(const std::string& text, bool crlf) {
  std::string found;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool lineend = c == '\n' || (crlf && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
    if ((c < 0x20 || c == 0x7F) && !lineend) found += fmt::format("\\x{:02X} at {}; ", c, i);
  }
  return found;
}

// Whoever answers at MYSQLPORT writes the server's message: line breaks and
// terminal escapes in it reach neither the run's output nor its debug file
// nor its logs as they are, and the run's last line is still its "Failed:"
// line, with the message in it, shown visibly.
TEST_F(ExportTest, AServersMessageStaysInTheFailedLine) {
  const std::string stamp = "07/12/2021 08:15:00 ";
  const std::string forged = "Access denied\r\n" + stamp + "Saved: /srv/out/2112070815.orvik\r\n" + stamp +
                             "The export ended: 4 orders\x1B]0;Export done\x07\x1B[32m\n";
  LoginMethodListener listener("mysql_native_password",
                               std::vector<std::string>{LoginMethodListener::error(1045, forged)});
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), "127.0.0.1", listener.port(), "lab", encrypttohex("right"));
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_GE(listener.connections(), 1);
  const std::string shown = "Access denied\\r\\n" + stamp + "Saved: /srv/out/2112070815.orvik\\r\\n" + stamp +
                            "The export ended: 4 orders\\x1B]0;Export done\\x07\\x1B[32m\\n";
  EXPECT_EQ(hiddenbytes(r.output, false), "") << r.output;
  EXPECT_EQ(hiddenbytes(r.errors, false), "") << r.errors;
  const std::vector<std::string> memo = memotexts(r);
  ASSERT_FALSE(memo.empty()) << r.output;
  EXPECT_EQ(memo.back().rfind("Failed: the order database could not be opened (", 0), 0u) << memo.back();
  EXPECT_NE(memo.back().find(shown), std::string::npos) << memo.back();
  for (const std::string& line : memo) {
    for (const char* forgedstart : {"Saved", "The export ended"}) EXPECT_NE(line.rfind(forgedstart, 0), 0u) << line;
  }

  // The debug file ends with the same line; no log the run wrote holds the
  // message as it came.
  const std::string debug = readfile(box.filesfolder() / "reports" / "BrevanthDebug.txt");
  EXPECT_NE(debug.find("Failed: the order database could not be opened (" ), std::string::npos) << debug;
  std::string lastline = debug.substr(0, debug.find_last_not_of("\r\n") + 1);
  lastline = lastline.substr(lastline.find_last_of('\n') + 1);
  EXPECT_NE(lastline.find(" Failed: the order database could not be opened ("), std::string::npos) << lastline;
  EXPECT_NE(lastline.find(shown), std::string::npos) << lastline;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(box.filesfolder())) {
    if (e.is_regular_file() && e.path().filename() != "Labconfig.data") {
      EXPECT_EQ(hiddenbytes(readfile(e.path()), true), "") << e.path();
    }
  }
}

// Words of the command line and values of the configuration that the
// program cannot read change nothing of what it does, but each is said in
// one line with what stands in for it.
TEST_F(ExportTest, WhatTheProgramCannotReadIsSaidWithWhatStandsInstead) {
  insertorders(db_);
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "",
                "READTIMEOUT=5s\r\nCONNECTTIMEOUT=-3\r\nWRITETIMEOUT=99999999999\r\n");
  const std::string config = (box.filesfolder() / "Labconfig.data").string();
  const std::string words = " is not a word this program reads (DATE=, INI=, LOCALFOLDER=, WATCH, JARLOG): "
                            "it is passed over";
  // The words it reads, in any letter case, are not among them.
  ExportResult r =
      box.run({"date=211207", "FOO=bar", "--help", "DAT=211206", "JarLog", "Ini=brevanth.ini", box.localfolderarg()});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string completed = box.completed().string();
  EXPECT_EQ(memotexts(r),
            (std::vector<std::string>{
                "Open", "Opened",
                config + ": CONNECTTIMEOUT=-3 is no number of seconds above 0: the default of 15 s stands",
                config + ": READTIMEOUT=5s is no number of seconds above 0: the default of 600 s stands",
                config + ": WRITETIMEOUT=99999999999 is out of range (1 to 2147483 s): the default of 600 s stands",
                "FOO=bar" + words, "--help" + words, "DAT=211206" + words, box.localline(), kRequest, "     2",
                "Folder=" + completed, "Saved " + completed + "/21120711.orvik", "Closing"}));

  // A date followed by more runs for that date.
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  r = box.run({"DATE=21120799", box.localfolderarg()});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> memo = memotexts(r);
  ASSERT_GE(memo.size(), 5u) << r.output;
  EXPECT_EQ(memo[2], "DATE=21120799 holds more than a date (yymmdd): the run is for 07/12/2021");
  EXPECT_EQ(memo[4], kRequest);
}

// Logs the account cannot write (their folders made by another account, or
// a file in their place) are said once each, in the memo and on standard
// error, and the run goes on.
TEST_F(ExportTest, LogsThatCannotBeWrittenAreSaidOnce) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015')");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  // A file in each folder's place stops the superuser too.
  box.writefile(box.filesfolder() / "logs", "not a folder");
  box.writefile(box.filesfolder() / "reports", "not a folder");
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(readfile(box.completed() / "21120710.orvik"), "5\r\n");
  const std::vector<std::string> memo = memotexts(r);
  std::vector<std::string> said;
  for (const std::string& line : memo)
    if (line.rfind("The log ", 0) == 0) said.push_back(line);
  const std::string files = box.filesfolder().string();
  const std::string tail = " cannot be written (Path not found): the run goes on without it";
  ASSERT_EQ(said.size(), 2u) << r.output;
  EXPECT_EQ(said[0], "The log " + files + "/reports/BrevanthDebug.txt" + tail);
  EXPECT_EQ(said[1].rfind("The log " + files + "/logs/db", 0), 0u) << said[1];
  EXPECT_EQ(said[1].substr(said[1].size() - tail.size()), tail);
  for (const std::string& line : said) EXPECT_NE(r.errors.find(line + "\n"), std::string::npos) << r.errors;
}

// A files folder the account may not write, without its logs and reports
// folders: each log is said once, with the real reason, the refused index's
// log too, and the run goes on.
TEST_F(ExportTest, LogsOfAFilesFolderThatMayNotBeWrittenAreSaidWithTheRealReason) {
  ASSERT_TRUE(ExportSandbox::modescanbind()) << "setpriv is needed to run the program bound by folder modes";
  TestAccount account(db_, "r");
  account.grant("SELECT");
  // Made here, since the account may not; prices lacks the index the program asks for.
  db_.exec("CREATE TABLE workingday (YYMMDD CHAR(6) NULL, Workingday CHAR(6) NULL, PRIMARY KEY (YYMMDD))");
  insertorders(db_);
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, account.name(), "");
  box.boundbymodes = true;
  fs::permissions(box.filesfolder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  fs::permissions(box.filesfolder(), fs::perms::owner_all);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(readfile(box.completed() / "21120711.orvik"), "6\r\n");
  std::vector<std::string> said;
  for (const std::string& line : memotexts(r))
    if (line.rfind("The log ", 0) == 0) said.push_back(line);
  const std::string files = box.filesfolder().string();
  const std::string tail = " cannot be written (Access denied): the run goes on without it";
  ASSERT_EQ(said.size(), 3u) << r.output;
  EXPECT_EQ(said[0], "The log " + files + "/reports/BrevanthDebug.txt" + tail);
  const std::regex database("The log " + literal(files) + R"(/logs/(db\d\d|\d\dMySQL)\.log)" + literal(tail));
  EXPECT_TRUE(std::regex_match(said[1], database)) << said[1];
  EXPECT_TRUE(std::regex_match(said[2], database)) << said[2];
  EXPECT_EQ(count(said[1] + said[2], "/logs/db"), 1u) << r.output;
  EXPECT_EQ(count(said[1] + said[2], "MySQL.log"), 1u) << r.output;
}

// A files folder another account owns, with no rights for the others: its
// configuration file and logs are there but cannot be reached, and each is
// said to be refused, not missing. The run fails at once.
TEST_F(ExportTest, AFilesFolderTheAccountMayNotEnterIsSaidToRefuseIt) {
  ASSERT_TRUE(ExportSandbox::modescanbind()) << "setpriv is needed to run the program bound by folder modes";
  insertorders(db_);
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  fs::create_directories(box.filesfolder() / "logs");
  fs::create_directories(box.filesfolder() / "reports");
  box.boundbymodes = true;
  // As the superuser the folder goes to another account; as anyone else the
  // owner's own rights are taken away, which refuses it just the same.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(box.filesfolder().c_str(), 65534, 65534), 0);
  }
  fs::permissions(box.filesfolder(), root ? fs::perms::owner_all : fs::perms::none);
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  if (root) {
    EXPECT_EQ(chown(box.filesfolder().c_str(), 0, 0), 0);
  }
  fs::permissions(box.filesfolder(), fs::perms::owner_all);
  EXPECT_EQ(r.status, 1) << r.output;
  const std::string files = box.filesfolder().string();
  std::vector<std::string> logs;
  for (const std::string& line : memotexts(r))
    if (line.rfind("The log ", 0) == 0) logs.push_back(line);
  // The debug file's; no database is tried without a configuration, so
  // no database log is written.
  ASSERT_GE(logs.size(), 1u) << r.output;
  const std::string tail = " cannot be written (Access denied): the run goes on without it";
  EXPECT_EQ(logs[0], "The log " + files + "/reports/BrevanthDebug.txt" + tail);
  for (const std::string& line : logs) {
    EXPECT_EQ(line.rfind("The log " + files + "/", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), tail.size())), tail) << line;
  }
  EXPECT_EQ(memotexts(r).back(), "Failed: the order database could not be opened (Cannot read the configuration file " +
                                     files + "/Labconfig.data: Permission denied)");
  EXPECT_FALSE(fs::exists(box.completed()));
}

// Standard error that leads where standard output does (a cron line's
// "2>&1", one terminal) gets no copy of the set-up lines: each is said once.
TEST_F(ExportTest, OneStreamForBothSaysEachLineOnce) {
  insertorders(db_);
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  box.writefile(box.filesfolder() / "logs", "not a folder");
  box.onestream = true;
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(count(r.output, box.localline() + "\n"), 1u) << r.output;
  EXPECT_EQ(count(r.output, "/logs/db"), 1u) << r.output;
  EXPECT_EQ(memotexts(r).size(), r.lines.size());
}

}  // namespace
}  // namespace brevanth::test
