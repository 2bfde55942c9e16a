#include "recordtables/businessdb.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "platform/db/dbx.h"
#include "recordtables/jardatabase.h"
#include "recordtables/serveraddress.h"
#include "recordtables/zyfolders.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/unconfigured.h"

namespace brevanth {
namespace {

// Without a host, the local machine by the address the order database's
// connection takes too, so that a run's two logins name one server alike.
TEST(BusinessdbRules, HostFromDatabaseName) {
  EXPECT_EQ(serverhostfor("", "\\\\dbhost\\labdb"), "dbhost");
  EXPECT_EQ(serverhostfor("", "labdb"), "127.0.0.1");
  EXPECT_EQ(serverhostfor("", ""), "127.0.0.1");
  // HOSTNAME wins; a name with "/" is no \\host\name.
  EXPECT_EQ(serverhostfor("dbserver", "\\\\other\\labdb"), "dbserver");
  EXPECT_EQ(serverhostfor("", "dbhost/labdb"), "127.0.0.1");
}

TEST(BusinessdbRules, ServerVersionDecidesRowOrder) {
  struct Case {
    bool configured;
    const char* product;
    int ver1, ver2;
    bool want;
  } cases[] = {
      {true, "MySQL", 5, 0, true},   {false, "MySQL", 5, 0, false}, {true, "MySQL", 4, 1, false},
      {false, "MySQL", 5, 5, true},  {false, "mysql", 8, 0, true},  {true, "SQLite", 3, 0, true},
      {false, "SQLite", 9, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zyretainserverorder(c.configured, c.product, c.ver1, c.ver2), c.want)
        << c.product << " " << c.ver1 << "." << c.ver2 << " " << c.configured;
}

std::vector<std::string> filelines(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(name);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

class BusinessdbTest : public ::testing::Test {
 protected:
  bool open(const std::string& extra, std::string text = "") {
    if (text.empty()) text = test::labconfigtext(db_);
    auto path = dir_.write("cfg/Labconfig.data", text + extra);
    return openzyconnection(obj_, path.string(), nullptr);
  }
  test::TestDatabase db_;
  test::TempDir dir_;
  std::unique_ptr<tMysqlJardatabase> obj_;
};

TEST_F(BusinessdbTest, OpensAndWritesTheOpenLogBlock) {
  ASSERT_TRUE(open("ORDERBY=1\r\n"));
  EXPECT_EQ(zyfilesfolder, getfilesfolder());
  EXPECT_EQ(zymasterdatafolder, getfilesfolder() + "masterdata/");
  EXPECT_TRUE(obj_->opened());
  EXPECT_TRUE(obj_->wantordered1);
  EXPECT_EQ(obj_->databasename, db_.name());
  EXPECT_EQ(obj_->connectionnum, "A");  // SESSIONID empty
  EXPECT_EQ(obj_->logname, getfilesfolder() + "logs/db" + todayddmmyy().substr(0, 2) + ".log");

  const auto& log = obj_->fulllog;
  auto at = std::find(log.begin(), log.end(), "zyfilesfolder=" + zyfilesfolder);
  ASSERT_NE(at, log.end());
  ASSERT_GE(at - log.begin(), 2);
  EXPECT_EQ(*(at - 1), obj_->exename + " " + obj_->gotip);
  ++at;
  EXPECT_EQ(at->rfind("Datafolder=", 0), 0u) << *at;
  EXPECT_EQ((++at)->substr(at->size() - 14), "Labconfig.data");
  const char* keys[] = {"CONNECTION", "DRIVERNAME", "LIBRARYNAME", "VENDORLIB", "USERNAME",
                        "USERPASSWORD", "DATABASENAME", "HOSTNAME", "ORDERBY", "RETAINSERVERORDER",
                        "MYSQLPORT", "SESSIONID", "Working"};
  for (const char* key : keys) {
    ++at;
    ASSERT_NE(at, log.end());
    EXPECT_EQ(at->rfind(std::string("DATABASE ") + key, 0), 0u) << *at;
  }
  EXPECT_EQ(*(at - 7), "DATABASE USERPASSWORD");
  EXPECT_EQ(*(at - 6), "DATABASE DATABASENAME " + db_.name());
  EXPECT_EQ(*(at - 4), "DATABASE ORDERBY 1");
  EXPECT_EQ(*(++at), "driverpath=");
  EXPECT_EQ(*(++at), "Zydatadefn:" + db_.name());
  EXPECT_NE(std::find(log.begin(), log.end(), "Open success"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "DBProductName = MySQL"), log.end());

  // The same block reached the day's database log.
  auto file = filelines(obj_->logname);
  EXPECT_NE(std::find(file.begin(), file.end(), "Zydatadefn:" + db_.name()), file.end());

  // A second call on a set object does nothing and writes no block. Other
  // test processes append to the same day's log, so only this block's lines count.
  auto blocklines = [&] {
    auto lines = filelines(obj_->logname);
    return std::count(lines.begin(), lines.end(), "Zydatadefn:" + db_.name());
  };
  const auto before = blocklines();
  tMysqlJardatabase* same = obj_.get();
  EXPECT_FALSE(openzyconnection(obj_, "", nullptr));
  EXPECT_EQ(obj_.get(), same);
  EXPECT_EQ(blocklines(), before);
}

TEST_F(BusinessdbTest, HostTakenFromDatabaseNameWhenUnset) {
  const auto& a = db_.address();
  std::string text = "[DATABASE]\r\nUSERNAME=" + a.user + "\r\nUSERPASSWORD=" +
                     (a.password.empty() ? std::string() : encrypttohex(a.password)) +
                     "\r\nDATABASENAME=\\\\" + (a.host.empty() ? std::string("127.0.0.1") : a.host) + "\\" +
                     db_.name() + "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\nSESSIONID=B7\r\n";
  ASSERT_TRUE(open("", text));
  EXPECT_EQ(obj_->databasename, db_.name());
  EXPECT_EQ(obj_->ahostname, a.host.empty() ? std::string("127.0.0.1") : a.host);
  EXPECT_EQ(obj_->connectionnum, "B7");
}

// A database name written with "/" names no host, for the business database
// as for the order database: both go to this machine, one server.
TEST_F(BusinessdbTest, ADatabaseNameWithASlashNamesNoHost) {
  const auto& a = db_.address();
  if (a.host != kLocalServerHost) GTEST_SKIP() << "the test server is not on this machine's loopback address";
  std::string failure;
  const std::string text = "[DATABASE]\r\nUSERNAME=" + a.user + "\r\nUSERPASSWORD=" +
                           (a.password.empty() ? std::string() : encrypttohex(a.password)) +
                           "\r\nDATABASENAME=nohost.invalid/" + db_.name() + "\r\nMYSQLPORT=" + std::to_string(a.port) +
                           "\r\n";
  ASSERT_TRUE(openzyconnection(obj_, dir_.write("cfg/Labconfig.data", text).string(), nullptr, &failure)) << failure;
  EXPECT_EQ(obj_->ahostname, kLocalServerHost);
  EXPECT_EQ(obj_->databasename, db_.name());
}

// The port is read as the order database's is: one out of range opens no
// connection (the client library would cut the test server's port plus
// 65536 to the test server's), and one that is no number is named in the
// open log with the default that stands.
TEST_F(BusinessdbTest, APortOutOfRangeOpensNothingAndOneThatIsNoNumberIsNamed) {
  const std::string real = "MYSQLPORT=" + std::to_string(db_.address().port) + "\r\n";
  const std::string cut = std::to_string(db_.address().port + 65536);
  const std::string config = (dir_.path() / "cfg" / "Labconfig.data").string();
  struct Case {
    std::string port;
    std::string line;  // of the open log
  };
  const std::vector<Case> cases = {
      {cut, "Open failed:" + config + ": MYSQLPORT=" + cut + " is out of range (1 to 65535): no server is tried"},
      {"tunnel", config + ": MYSQLPORT=tunnel is no port number (1 to 65535): the default of 3306 stands"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    std::string text = test::labconfigtext(db_);
    text.replace(text.find(real), real.size(), "MYSQLPORT=" + c.port + "\r\n");
    obj_.reset();
    std::string failure;
    EXPECT_FALSE(openzyconnection(obj_, dir_.write("cfg/Labconfig.data", text).string(), nullptr, &failure));
    ASSERT_NE(obj_, nullptr);
    EXPECT_FALSE(obj_->opened());
    const auto& log = obj_->fulllog;
    EXPECT_NE(std::find(log.begin(), log.end(), c.line), log.end()) << failure;
  }
}

TEST_F(BusinessdbTest, VendorLibraryTakesTheDriverFolder) {
  struct Case {
    const char* vendorline;
    const char* want;
  } cases[] = {
      {"VENDORLIB=libmysql.dll\r\n", "C:\\drv\\libmysql.dll"},
      {"", "C:\\drv\\libmysql.dll"},
      {"VENDORLIB=D:\\other\\libmysql.dll\r\n", "D:\\other\\libmysql.dll"},
  };
  for (const auto& c : cases) {
    obj_.reset();
    open(std::string("LIBRARYNAME=C:\\drv\\dbxmys.dll\r\n") + c.vendorline);
    ASSERT_NE(obj_, nullptr);
    ASSERT_NE(obj_->connection, nullptr);
    EXPECT_EQ(obj_->connection->VendorLib, c.want) << c.vendorline;
    const auto& log = obj_->fulllog;
    EXPECT_NE(std::find(log.begin(), log.end(), "driverpath=C:\\drv\\"), log.end());
  }
}

TEST_F(BusinessdbTest, ConnectionTimeOutsComeFromTheConfiguration) {
  ASSERT_TRUE(open("CONNECTTIMEOUT=4\r\nREADTIMEOUT=1\r\n"));
  ASSERT_NE(obj_->connection, nullptr);
  EXPECT_EQ(obj_->connection->ConnectTimeout, 4u);
  EXPECT_EQ(obj_->connection->ReadTimeout, 1u);
  EXPECT_EQ(obj_->connection->WriteTimeout, TCustomConnection::kDefaultWriteTimeout);
  // The open link already has them: a statement the server does not answer in time fails.
  EXPECT_THROW(obj_->connection->ExecuteDirect("DO SLEEP(3)"), EDatabaseError);
}

TEST_F(BusinessdbTest, MissingConfigurationGivesDefaultsAndAFailedOpen) {
  auto folder = dir_.path() / "empty";
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(openzyconnection(obj_, folder.string(), nullptr));
  ASSERT_NE(obj_, nullptr);  // made all the same; the caller owns it
  EXPECT_FALSE(obj_->opened());
  const auto& log = obj_->fulllog;
  bool missing = false, failed = false;
  for (const auto& l : log) {
    missing |= l.rfind("Missing ", 0) == 0 && l.find("Corvadineconfig.data") != std::string::npos;
    failed |= l.rfind("Open failed:", 0) == 0;
  }
  EXPECT_TRUE(missing);
  EXPECT_TRUE(failed);
  // The port line names no key the (missing) file lacks.
  EXPECT_NE(std::find(log.begin(), log.end(), "DATABASE port 3306 (the default: no MYSQLPORT= or PORT= in the file)"),
            log.end());
}

// The port is read from the keys the order database reads, in the same
// order: PORT, as older files name it, when MYSQLPORT is missing or empty.
// The open log names the key that gave it, and the server it names holds
// the connection.
TEST_F(BusinessdbTest, ThePortComesFromTheKeysTheOrderDatabaseReads) {
  const std::string real = std::to_string(db_.address().port);
  const std::string line = "MYSQLPORT=" + real + "\r\n";
  struct Case {
    std::string lines;
    std::string key;  // the key that gave the port
  };
  const std::vector<Case> cases = {
      {line, "MYSQLPORT"},
      {"PORT=" + real + "\r\n", "PORT"},
      {"MYSQLPORT=\r\nPORT=" + real + "\r\n", "PORT"},
      {line + "PORT=1\r\n", "MYSQLPORT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::string text = test::labconfigtext(db_);
    text.replace(text.find(line), line.size(), c.lines);
    obj_.reset();
    std::string failure;
    ASSERT_TRUE(openzyconnection(obj_, dir_.write("cfg/Labconfig.data", text).string(), nullptr, &failure)) << failure;
    const auto& log = obj_->fulllog;
    EXPECT_EQ(std::count(log.begin(), log.end(), "DATABASE " + c.key + " " + real), 1);
    EXPECT_NE(db_.cell("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '" + db_.name() +
                       "' AND ID <> CONNECTION_ID()"),
              "0");
  }
}

// A configuration that gives no server opens nothing and says why, naming
// the file and what it lacks: no login is tried with the defaults of a file
// that does not read, nor with the account of one that names no database,
// and the server such a file names sees none.
TEST_F(BusinessdbTest, AConfigurationThatGivesNoServerTriesNone) {
  test::PrivateServer server;
  const std::string host = server.address().host;
  const std::string port = std::to_string(server.address().port);
  const std::string named = "[DATABASE]\r\nHOSTNAME=" + host + "\r\nMYSQLPORT=" + port + "\r\nUSERNAME=root\r\n";
  const std::string cut = std::to_string(server.address().port + 65536);
  const std::string placeholder = named + "DATABASENAME=lab\r\nUSERPASSWORD=" + encrypttohex("{labdb}") + "\r\n";
  struct Case {
    std::string name;
    test::configshape shape;
    std::string text;
    std::string why;  // {file} is the configuration file, {tokens} the password tokens file
    std::optional<test::configshape> tokens;  // the password tokens file's shape; none: no file is named
  };
  const std::string unread = "{file}: USERPASSWORD is a placeholder, and the password tokens file {tokens} "
                             "(BREVANTH_PASSWORD_TOKENS) cannot be read: ";
  const std::vector<Case> cases = {
      {"no database", test::configshape::text, named, "There is no Database: {file} has no DATABASENAME=", {}},
      {"a misspelt section", test::configshape::text, "[DATABSE]\r\nDATABASENAME=lab\r\n" + named.substr(12),
       "There is no Database: {file} has no [DATABASE] section: DATABASENAME= on line 2 is under [DATABSE]", {}},
      {"a missing tokens file", test::configshape::text, placeholder,
       unread + "No such file or directory: no server is tried", test::configshape::missing},
      {"a folder for the tokens file", test::configshape::text, placeholder, unread + "Is a directory: no server is tried",
       test::configshape::folder},
      {"an older port out of range", test::configshape::text,
       "[DATABASE]\r\nDATABASENAME=lab\r\nHOSTNAME=" + host + "\r\nPORT=" + cut + "\r\nUSERNAME=root\r\n",
       "{file}: PORT=" + cut + " is out of range (1 to 65535): no server is tried", {}},
      {"no file", test::configshape::missing, "", "Missing {file}", {}},
      {"an empty file", test::configshape::text, "", "There is no Database: {file} has no DATABASENAME=", {}},
      {"an unreadable file", test::configshape::throughfile, named,
       "Cannot read the configuration file {file}: Not a directory", {}},
      {"a folder", test::configshape::folder, "", "Cannot read the configuration file {file}: Is a directory", {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = dir_.path() / ("case" + std::to_string(++n));
    const std::string file = test::makeconfig(folder, "labconfig.data", c.shape, c.text).string();
    const std::string tokens = (folder / "tokens.ini").string();
    std::string why = c.why;
    why.replace(why.find("{file}"), 6, file);
    if (why.find("{tokens}") != std::string::npos) why.replace(why.find("{tokens}"), 8, tokens);
    if (c.tokens) {
      test::makeconfig(folder, "tokens.ini", *c.tokens);
      loadpasswordtokens(tokens);
    }
    test::LoginCount logins(server);
    obj_.reset();
    std::string failure;
    EXPECT_FALSE(openzyconnection(obj_, folder.string(), nullptr, &failure));
    setpasswordtokens({});
    EXPECT_EQ(failure, why);
    ASSERT_NE(obj_, nullptr);
    EXPECT_FALSE(obj_->opened());
    const auto& log = obj_->fulllog;
    EXPECT_EQ(std::count(log.begin(), log.end(), "Open failed:" + why), 1);
    obj_.reset();
    EXPECT_EQ(logins.since(), 0);
  }
}

// A configuration whose DATABASENAME= is in the file but not where it is
// read, under [DATABASE], says where it is, so that nobody looks for a key
// that stands in the file; one without the key anywhere says it has none.
TEST_F(BusinessdbTest, ADatabaseNameWhereItIsNotReadIsPointedAt) {
  struct Case {
    std::string name;
    std::string text;
    std::string lacks;  // what the line says after the file
  };
  const std::vector<Case> cases = {
      {"no section line", "DATABASENAME=lab\r\nUSERNAME=root\r\n",
       "has no [DATABASE] section: DATABASENAME= on line 1 is under no section"},
      {"a misspelt section line", "; the laboratory\r\n[DATABSE]\r\nDATABASENAME=lab\r\n",
       "has no [DATABASE] section: DATABASENAME= on line 3 is under [DATABSE]"},
      {"a section line without its bracket", "[DATABASE\r\nDATABASENAME=lab\r\n",
       "has no [DATABASE] section: DATABASENAME= on line 2 is under no section"},
      {"the key in another section", "[Tarvemond]\r\nRefreshmode=Auto\r\nDATABASENAME=lab\r\n",
       "has no [DATABASE] section: DATABASENAME= on line 3 is under [Tarvemond]"},
      {"the key beside the section", "[Database]\r\nUSERNAME=root\r\n\r\n[Tarvemond]\r\ndatabasename=lab\r\n",
       "has no DATABASENAME= in [DATABASE]: the one on line 5 is under [Tarvemond]"},
      {"the key empty", "[DATABASE]\r\nUSERNAME=root\r\nDATABASENAME=\r\n[orders]\r\nDATABASENAME=lab\r\n",
       "has DATABASENAME= empty on line 3"},
      {"no key anywhere", "[DATABASE]\r\nUSERNAME=root\r\n", "has no DATABASENAME="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir_.write("cfg/Labconfig.data", c.text).string();
    const std::string why = "There is no Database: " + file + " " + c.lacks;
    obj_.reset();
    std::string failure;
    EXPECT_FALSE(openzyconnection(obj_, file, nullptr, &failure));
    EXPECT_EQ(failure, why);
    ASSERT_NE(obj_, nullptr);
    EXPECT_FALSE(obj_->opened());
    const auto& log = obj_->fulllog;
    EXPECT_EQ(std::count(log.begin(), log.end(), "Open failed:" + why), 1);
  }
}

// A password placeholder stands for its password at the business database's
// login as at the order database's: the placeholder itself would be refused
// as a wrong password, one more of those the account is allowed.
TEST_F(BusinessdbTest, APasswordPlaceholderStandsForItsPassword) {
  const auto& a = db_.address();
  const std::string user = "t" + db_.name().substr(db_.name().size() - 12);
  db_.exec("CREATE USER '" + user + "'@'%' IDENTIFIED BY 'right'");
  db_.exec("GRANT SELECT ON `" + db_.name() + "`.* TO '" + user + "'@'%'");
  setpasswordtokens({{"{lab}", "right"}});
  const bool opened = open("", "[DATABASE]\r\nUSERNAME=" + user + "\r\nUSERPASSWORD=" + encrypttohex("{lab}") +
                                   "\r\nDATABASENAME=" + db_.name() + "\r\nHOSTNAME=" + a.host +
                                   "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\n");
  setpasswordtokens({});
  db_.exec("DROP USER '" + user + "'@'%'");
  EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace brevanth
