// The export's two logins, the order database's and the business
// database's: what a limit of connections does to each, what a refused
// login costs the account, and the server's address they are given.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "tests/app/exportfixture.h"
#include "tests/app/exportrun.h"
#include "tests/support/closedport.h"
#include "tests/support/privateserver.h"
#include "tests/support/scopedenv.h"
#include "tests/support/testdb.h"
#include "tests/support/unconfigured.h"

namespace brevanth::test {
namespace {

// A regular expression that matches `text` as it stands.
std::string literal(const std::string& text) {
  static const std::regex special(R"([\\^$.|?*+()\[\]{}/-])");
  return std::regex_replace(text, special, R"(\$&)");
}

// Whether something listens at 127.0.0.1:`port`.
bool listening(unsigned port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool answered = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(s);
  return answered;
}

void insertorder(TestDatabase& db) {
  db.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
          "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015')");
}

// An account allowed one connection gives it to the order database: the
// run writes its files, and says that the business database could not be
// opened and why.
TEST_F(ExportTest, AnAccountAllowedOneConnectionSaysTheBusinessDatabaseDidNotOpen) {
  insertorder(db_);
  TestAccount account(db_, "c", "pw");
  account.grant("SELECT");
  db_.exec("ALTER USER '" + account.name() + "'@'%' WITH MAX_USER_CONNECTIONS 1");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, account.name(), encrypttohex("pw"));
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> memo = memotexts(r);
  ASSERT_GE(memo.size(), 3u) << r.output;
  EXPECT_EQ(memo[1], "Opened");
  EXPECT_EQ(memo[2], "The business database could not be opened (User '" + account.name() +
                         "' has exceeded the 'max_user_connections' resource (current value: 1)): the run goes on "
                         "without it");
  EXPECT_EQ(memo.back(), "Closing");
  EXPECT_EQ(readfile(box.completed() / "21120710.orvik"), "5\r\n");
}

// The account's one connection held by another program at the set-up: the
// set-up's refused login is a try, named with its time and the server's
// words as the other waits are, whether the day's selection gets through
// once it is freed or never does.
TEST_F(ExportTest, ALoginRefusedAtTheLimitOfConnectionsIsNamedWithItsTriesAndTime) {
  insertorder(db_);
  TestAccount account(db_, "h", "pw");
  account.grant("SELECT");
  db_.exec("ALTER USER '" + account.name() + "'@'%' WITH MAX_USER_CONNECTIONS 1");
  const std::string limit =
      "User '" + account.name() + "' has exceeded the 'max_user_connections' resource (current value: 1)";
  ServerAddress asaccount = db_.address();
  asaccount.user = account.name();
  asaccount.password = "pw";
  for (const bool freed : {true, false}) {
    SCOPED_TRACE(freed ? "freed" : "held");
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), db_.address().host, db_.address().port, account.name(), encrypttohex("pw"));
    auto holder = std::make_unique<TestSession>(asaccount, db_.name());
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()}, "", [&](const std::string& output) {
      // The set-up has given up by the time it names the local data folder.
      if (freed && holder && output.find(" Local data folder ") != std::string::npos) holder.reset();
    });
    holder.reset();
    const std::vector<std::string> memo = memotexts(r);
    // Open, the business database's failure, the local data folder, Closing
    // and the last line at least.
    ASSERT_GE(memo.size(), 5u) << r.output;
    if (freed) {
      EXPECT_EQ(r.status, 0) << r.output;
      const std::regex setup(R"(The order database did not open at the set-up \(1 failed try in \d+ s \(the )"
                             R"(latest: )" +
                             literal(limit) + R"(\)\); the day's selection ran once it answered again)");
      bool said = false;
      for (const std::string& line : memo) said = said || std::regex_match(line, setup);
      EXPECT_TRUE(said) << r.output;
      EXPECT_EQ(readfile(box.completed() / "21120710.orvik"), "5\r\n");
    } else {
      EXPECT_EQ(r.status, 1) << r.output;
      // The set-up's login and the day's selection's three tries.
      const std::regex failed(R"(Failed: the order database could not be opened \(Connection error:)" +
                              literal(limit) + R"(\) after 4 failed tries in \d+ s)");
      EXPECT_TRUE(std::regex_match(memo.back(), failed)) << memo.back();
    }
  }
}

// A configuration that names MySQL's own port, or none, means 3306: the
// client library's MYSQL_TCP_PORT, here naming the test server's port,
// sends neither login elsewhere, and the words name the port tried.
TEST_F(ExportTest, TheDefaultPortIsPassedSoTheEnvironmentNamesNoOtherServer) {
  insertorder(db_);
  ASSERT_NE(db_.address().port, 3306u) << "the test server listens on 3306 itself";
  const ScopedEnv tcpport("MYSQL_TCP_PORT", std::to_string(db_.address().port));
  const std::string server = "DATABASENAME=" + db_.name() + "\r\nHOSTNAME=127.0.0.1\r\nUSERNAME=" + db_.address().user + "\r\n";
  for (const std::string port : {"MYSQLPORT=3306\r\n", "", "MYSQLPORT=\r\nPORT=3306\r\n"}) {
    SCOPED_TRACE(port);
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), "127.0.0.1", 3306, db_.address().user, "");  // and the INI file
    box.writefile(box.filesfolder() / "Labconfig.data", "[DATABASE]\r\n" + server + port);
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_FALSE(std::filesystem::exists(box.completed())) << r.output;
    if (listening(3306)) continue;  // a server of this machine answers there: the words are its own
    const std::string nothing =
        "Can't connect to the database server at 127.0.0.1:3306: nothing listens there (Connection refused)";
    const std::vector<std::string> memo = memotexts(r);
    ASSERT_EQ(memo.size(), 5u) << r.output;
    EXPECT_EQ(std::vector<std::string>(memo.begin(), memo.begin() + 4),
              (std::vector<std::string>{
                  "Open", "The business database could not be opened (" + nothing + "): the run goes on without it",
                  box.localline(), "Closing"}));
    EXPECT_TRUE(std::regex_match(memo[4], std::regex("Failed: the order database could not be opened \\(Connection "
                                                     "error:" + literal(nothing) + "\\) after 4 failed tries in \\d+ s")))
        << memo[4];
  }
}

// A port the program cannot use is never cut to another (the client library
// keeps 16 bits of it: the test server's port plus 65536 reaches the test
// server) nor taken silently: one out of range fails the run before any
// server is tried, naming the file, the key and the value; one that is no
// number runs on the default, 3306, and the run says so in one line.
TEST_F(ExportTest, APortTheProgramCannotUseIsSaid) {
  insertorder(db_);
  const auto& a = db_.address();
  const std::string cut = std::to_string(a.port + 65536);
  const std::string real = std::to_string(a.port);
  struct Case {
    std::string port;
    std::string said;  // the line that names it, without the file's name
    bool fails;        // the run's last line
  };
  const std::vector<Case> cases = {
      {cut, "MYSQLPORT=" + cut + " is out of range (1 to 65535): no server is tried", true},
      {real + " ; the tunnel to the lab",
       "MYSQLPORT=" + real + " ; the tunnel to the lab is no port number (1 to 65535; a comment after a value is part "
       "of it): the default of 3306 stands",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), a.host, a.port, a.user, "");  // and the INI file
    box.writefile(box.filesfolder() / "Labconfig.data", "[DATABASE]\r\nDATABASENAME=" + db_.name() + "\r\nHOSTNAME=" +
                                                           a.host + "\r\nMYSQLPORT=" + c.port + "\r\nUSERNAME=" +
                                                           a.user + "\r\n");
    const std::string said = (box.filesfolder() / "Labconfig.data").string() + ": " + c.said;
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_FALSE(std::filesystem::exists(box.completed())) << r.output;
    const std::vector<std::string> memo = memotexts(r);
    if (c.fails) {
      EXPECT_EQ(memo, (std::vector<std::string>{"Open", box.localline(), "Closing",
                                                "Failed: the order database could not be opened (" + said + ")"}));
    } else {
      EXPECT_EQ(std::count(memo.begin(), memo.end(), said), 1) << r.output;
    }
  }
}

// A configuration that names no host means this machine: both logins of a
// run go to one address, and their words name it alike.
TEST_F(ExportTest, NoHostNamesOneServerOneWay) {
  const std::string port = std::to_string(closedport());
  TempDir dir;
  ExportSandbox box(dir.path());
  box.configure(db_.name(), "127.0.0.1", 1, db_.address().user, "");  // and the INI file
  box.writefile(box.filesfolder() / "Labconfig.data", "[DATABASE]\r\nDATABASENAME=" + db_.name() +
                                                         "\r\nMYSQLPORT=" + port + "\r\nUSERNAME=" +
                                                         db_.address().user + "\r\n");
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 1) << r.output;
  const std::string server = "the database server at 127.0.0.1:" + port + ":";
  int naming = 0;
  for (const std::string& line : memotexts(r)) {
    if (line.find(":" + port) == std::string::npos) continue;
    ++naming;
    EXPECT_NE(line.find(server), std::string::npos) << line;
  }
  // The business database's login and the order database's.
  EXPECT_EQ(naming, 2) << r.output;
}

// A wrong password is refused at the order database's login, and the run
// fails there: the business database is not logged in to as well, so a run
// costs the account one of its allowed wrong passwords, not two, and a
// server that blocks an account after two still lets the right password in.
TEST(ExportLogins, AWrongPasswordCostsTheAccountOneTryARun) {
  PrivateServer server;
  server.exec("CREATE DATABASE lab; SET GLOBAL max_password_errors = 2");
  server.exec(std::string(kOrdersTableDdl) + ";" + kSettingsTableDdl, "lab");
  server.exec("CREATE USER 'tolvask'@'%' IDENTIFIED BY 'right'; GRANT SELECT ON lab.* TO 'tolvask'@'%'");
  TempDir dir;
  ExportSandbox box(dir.path());
  box.configure("lab", server.address().host, server.address().port, "tolvask", encrypttohex("wrong"));
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(memotexts(r).back().find("Access denied for user 'tolvask'"), std::string::npos) << r.output;
  ServerAddress asaccount = server.address();
  asaccount.user = "tolvask";
  asaccount.password = "right";
  try {
    runonserver(asaccount, "lab", "SELECT 1");
  } catch (const std::runtime_error& e) {
    ADD_FAILURE() << "one run blocked the account: " << e.what();
  }
}

// An older configuration names the port PORT, read when MYSQLPORT is missing
// or empty; MYSQLPORT wins when both are set. Both databases of the run read
// them so, with two servers at hand: the business database's table (the
// working-day calendar it makes) is on the server the order database read
// the day's rows from, the other server sees no login, and the open log
// names the key that gave the port.
TEST_F(ExportTest, TheOlderPortKeyLeadsBothDatabasesToOneServer) {
  insertorder(db_);  // job 5
  const auto& a = db_.address();
  PrivateServer other;
  other.exec("CREATE DATABASE `" + db_.name() + "`");
  other.exec(std::string(kOrdersTableDdl) + ";" + kSettingsTableDdl + ";" + kPricesTableDdl, db_.name());
  other.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, ReceivedDate) "
             "VALUES (7, 'A         S', 'A', 'S', 99, '2112010900', '2112071015')",
             db_.name());
  const std::string port = std::to_string(a.port);
  const std::string otherport = std::to_string(other.address().port);
  struct Case {
    std::string lines;
    bool toother;     // the server named by MYSQLPORT, not the test server
    std::string key;  // the key that gave the port
  };
  const std::vector<Case> cases = {
      {"PORT=" + port + "\r\n", false, "PORT"},
      {"MYSQLPORT=\r\nPORT=" + port + "\r\n", false, "PORT"},
      {"MYSQLPORT=" + otherport + "\r\nPORT=" + port + "\r\n", true, "MYSQLPORT"},
  };
  const std::string workingday = "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" +
                                 db_.name() + "' AND TABLE_NAME = 'workingday'";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    db_.exec("DROP TABLE IF EXISTS workingday");
    other.exec("DROP TABLE IF EXISTS workingday", db_.name());
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), a.host, a.port, a.user, "");  // and the INI file
    box.writefile(box.filesfolder() / "Labconfig.data", "[DATABASE]\r\nDATABASENAME=" + db_.name() +
                                                           "\r\nHOSTNAME=" + a.host + "\r\n" + c.lines +
                                                           "USERNAME=" + a.user + "\r\n");
    LoginCount otherlogins(other);
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    const long loginsthere = otherlogins.since();
    EXPECT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> memo = memotexts(r);
    ASSERT_GE(memo.size(), 2u) << r.output;
    EXPECT_EQ(memo[1], "Opened") << r.output;
    EXPECT_EQ(readfile(box.completed() / "21120710.orvik"), c.toother ? "7\r\n" : "5\r\n");
    EXPECT_EQ(db_.cell(workingday), c.toother ? "0" : "1") << r.output;
    EXPECT_EQ(other.cell(workingday), c.toother ? "1" : "0") << r.output;
    if (!c.toother) {
      EXPECT_EQ(loginsthere, 0);
    }
    std::string logs;
    for (const auto& e : std::filesystem::directory_iterator(box.filesfolder() / "logs")) logs += readfile(e.path());
    const std::string named = "\nDATABASE " + c.key + " " + (c.toother ? otherport : port) + "\r\n";
    EXPECT_NE(logs.find(named), std::string::npos) << logs;
  }
}

// A password placeholder set up as the README shows it, word for word (its
// cipher texts are those of the built-in cipher settings): both logins use
// the password the tokens file gives. Without the tokens file the run fails
// before any server is tried, naming the file once.
TEST_F(ExportTest, APasswordPlaceholderAsTheReadmeShowsIt) {
  insertorder(db_);
  TestAccount account(db_, "p", "Lens-Room-42");
  account.grant("SELECT");
  const ScopedEnv key("BREVANTH_CIPHER_KEY", std::nullopt);
  const ScopedEnv constants("BREVANTH_CIPHER_CONSTANTS", std::nullopt);
  TempDir etc;
  const std::string tokens = (etc.path() / "tokens.ini").string();
  const ScopedEnv named("BREVANTH_PASSWORD_TOKENS", tokens);
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, account.name(), "ED2F867389B813");
  box.writefile(tokens, "[PasswordTokens]\n{labdb}=0C41176AA024D9878E67A8EE\n");
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> memo = memotexts(r);
  ASSERT_GE(memo.size(), 3u) << r.output;
  EXPECT_EQ(memo[1], "Opened");
  EXPECT_EQ(std::count_if(memo.begin(), memo.end(),
                          [](const std::string& l) { return l.rfind("The business database", 0) == 0; }),
            0)
      << r.output;
  EXPECT_EQ(readfile(box.completed() / "21120710.orvik"), "5\r\n");

  std::filesystem::remove(tokens);
  std::filesystem::remove_all(box.completed());
  r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 1) << r.output;
  const std::string config = (box.filesfolder() / "Labconfig.data").string();
  EXPECT_EQ(memotexts(r), (std::vector<std::string>{
                              "Open", box.localline(), "Closing",
                              "Failed: the order database could not be opened (" + config +
                                  ": USERPASSWORD is a placeholder, and the password tokens file " + tokens +
                                  " (BREVANTH_PASSWORD_TOKENS) cannot be read: No such file or directory: no server "
                                  "is tried)"}));
  EXPECT_EQ(r.output.find(tokens), r.output.rfind(tokens)) << r.output;
  EXPECT_FALSE(std::filesystem::exists(box.completed()));
}

// A configuration that gives no server fails the run before any server is
// tried, in words that name the file and what is wrong with it, and the
// business database is not tried either: its open log is never written.
TEST_F(ExportTest, AConfigurationThatGivesNoServerTriesNone) {
  const auto& a = db_.address();
  const std::string cut = std::to_string(a.port + 65536);
  const std::string range = " is out of range (1 to 65535): no server is tried";
  const std::string named = "[DATABASE]\r\nDATABASENAME=" + db_.name() + "\r\nHOSTNAME=" + a.host + "\r\nUSERNAME=" +
                            a.user + "\r\n";
  struct Case {
    std::string name;
    configshape shape;
    std::string text;
    std::string why;  // in the last line; {file} is the configuration file
  };
  const std::vector<Case> cases = {
      {"a port out of range", configshape::text, named + "MYSQLPORT=" + cut + "\r\n", "{file}: MYSQLPORT=" + cut + range},
      {"an older port out of range", configshape::text, named + "PORT=" + cut + "\r\n", "{file}: PORT=" + cut + range},
      {"no file", configshape::missing, "", "Missing {file}"},
      {"an empty file", configshape::text, "", "There is no Database: {file} has no DATABASENAME="},
      {"an unreadable file", configshape::throughfile, named, "Cannot read the configuration file {file}: Not a directory"},
      {"a folder", configshape::folder, "", "Cannot read the configuration file {file}: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), a.host, a.port, a.user, "");  // and the INI file
    std::filesystem::remove(box.filesfolder() / "Labconfig.data");
    const std::string file = makeconfig(box.filesfolder(), "Labconfig.data", c.shape, c.text).string();
    std::string why = c.why;
    why.replace(why.find("{file}"), 6, file);
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(memotexts(r), (std::vector<std::string>{"Open", box.localline(), "Closing",
                                                      "Failed: the order database could not be opened (" + why + ")"}));
    const auto logs = box.filesfolder() / "logs";
    for (const auto& e : std::filesystem::directory_iterator(logs))
      EXPECT_EQ(readfile(e.path()).find("zyfilesfolder="), std::string::npos) << e.path();
  }
}

}  // namespace
}  // namespace brevanth::test
