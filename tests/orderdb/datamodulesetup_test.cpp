// What the connection set-up of the order database keeps for its caller
// about what went wrong: values it could not read, and why it could not open
// its connection or its tables.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "orderdb/qvrdatamodule.h"
#include "recordtables/businessdb.h"
#include "recordtables/jardatabase.h"
#include "tests/orderdb/ordertables.h"
#include "tests/support/privateserver.h"
#include "tests/support/testdb.h"
#include "tests/support/unconfigured.h"

namespace brevanth {
namespace {

using test::TempDir;
using test::TestDatabase;

// A set-up that cannot open its connection or its tables keeps the server's
// error number and words, so that a caller can tell what no wait mends.
TEST(DataModuleSetUp, AFailedOneKeepsTheServersErrorNumber) {
  TempDir files;
  struct Case {
    const char* how;
    int code;
    const char* words;
  };
  const Case cases[] = {
      {"opened", 0, ""},
      {"no settings table", 1146, "settings' doesn't exist"},
      {"orders without JobTray", 1054, "Unknown column 'JobTray'"},
      {"a wrong password", 1045, "Access denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TestDatabase db;
    db.exec(test::kOrdersTableDdl);
    db.exec(test::kSettingsTableDdl);
    const std::string how = c.how;
    if (how == "no settings table") db.exec("DROP TABLE settings");
    if (how == "orders without JobTray") db.exec("ALTER TABLE orders DROP COLUMN JobTray");
    const auto& a = db.address();
    files.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=" + db.name() + "\r\nHOSTNAME=" + a.host +
                                       "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\nUSERNAME=" + a.user +
                                       "\r\nUSERPASSWORD=" +
                                       encrypttohex(how == "a wrong password" ? a.password + "x" : a.password) +
                                       "\r\n");
    TQVRDataModule m;
    m.initialisesql(files.path().string() + "/", "Tolvask", nullptr);
    EXPECT_EQ(m.fDBConnected, c.code == 0);
    EXPECT_TRUE(m.Configured);
    EXPECT_EQ(m.Setuperrorcode, c.code);
    EXPECT_NE(m.Setuperror.find(c.words), std::string::npos) << m.Setuperror;
    if (c.code == 0) {
      EXPECT_EQ(m.Setuperror, "");
    }
    m.closesql();
  }
  // Without a configuration no server was tried.
  TempDir empty;
  TQVRDataModule m;
  m.initialisesql(empty.path().string() + "/", "Tolvask", nullptr);
  EXPECT_FALSE(m.Configured);
  EXPECT_FALSE(m.fDBConnected);
}

// Time-outs that cannot be read keep the default, and say so.
TEST(DataModuleSetUp, TimeOutsThatCannotBeReadAreNotedWithTheirDefaults) {
  TempDir files;
  TestDatabase db;
  db.exec(test::kOrdersTableDdl);
  db.exec(test::kSettingsTableDdl);
  const auto& a = db.address();
  files.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=" + db.name() + "\r\nHOSTNAME=" + a.host +
                                    "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\nUSERNAME=" + a.user +
                                    "\r\nUSERPASSWORD=" + encrypttohex(a.password) +
                                    "\r\nCONNECTTIMEOUT=0\r\nREADTIMEOUT=soon\r\nWRITETIMEOUT= -4 \r\n");
  TQVRDataModule m;
  m.initialisesql(files.path().string() + "/", "Tolvask", nullptr);
  EXPECT_TRUE(m.fDBConnected);
  EXPECT_EQ(m.SQLConnection1.ReadTimeout, 600u);
  EXPECT_EQ(m.Confignotes, (StringList{"CONNECTTIMEOUT=0 is no number of seconds above 0: the default of 15 s stands",
                                       "READTIMEOUT=soon is no number of seconds above 0: the default of 600 s stands",
                                       "WRITETIMEOUT=-4 is no number of seconds above 0: the default of 600 s stands"}));
  m.closesql();
}

// A time-out longer than the client library can wait is out of range, be it
// a number an int holds or not: the default stands, and the note says so.
TEST(DataModuleSetUp, TimeOutsOutOfRangeAreNotedWithTheirDefaults) {
  struct Case {
    std::string value;
    unsigned applied;  // the read time-out the connection gets
    std::string note;  // empty: none
  };
  const std::vector<Case> cases = {
      {"99999999999", 600, "READTIMEOUT=99999999999 is out of range (1 to 2147483 s): the default of 600 s stands"},
      {"2147484", 600, "READTIMEOUT=2147484 is out of range (1 to 2147483 s): the default of 600 s stands"},
      {"+0099999999999999999999", 600,
       "READTIMEOUT=+0099999999999999999999 is out of range (1 to 2147483 s): the default of 600 s stands"},
      {"2147483", 2147483, ""},
      {"-99999999999", 600, "READTIMEOUT=-99999999999 is no number of seconds above 0: the default of 600 s stands"},
      {"000", 600, "READTIMEOUT=000 is no number of seconds above 0: the default of 600 s stands"},
  };
  TestDatabase db;
  db.exec(test::kOrdersTableDdl);
  db.exec(test::kSettingsTableDdl);
  const auto& a = db.address();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TempDir files;
    files.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=" + db.name() + "\r\nHOSTNAME=" + a.host +
                                      "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\nUSERNAME=" + a.user +
                                      "\r\nUSERPASSWORD=" + encrypttohex(a.password) + "\r\nREADTIMEOUT=" +
                                      c.value + "\r\n");
    TQVRDataModule m;
    m.initialisesql(files.path().string() + "/", "Tolvask", nullptr);
    EXPECT_TRUE(m.fDBConnected);
    EXPECT_EQ(m.SQLConnection1.ReadTimeout, c.applied);
    EXPECT_EQ(m.Confignotes, c.note.empty() ? StringList{} : StringList{c.note});
    m.closesql();
  }
}

// A port is read as the system reads a number: a text that is no number
// (a comment after the port, say) gives the default, 3306, and says so; a
// number outside 1 to 65535 is refused before any server is tried, since
// the client library would keep 16 bits of it: the test server's port plus
// 65536 would reach the test server.
TEST(DataModuleSetUp, APortIsTheDefaultSaidSoOrRefusedNeverCut) {
  TestDatabase db;
  db.exec(test::kOrdersTableDdl);
  db.exec(test::kSettingsTableDdl);
  const auto& a = db.address();
  ASSERT_NE(a.port, 3306u) << "the test server listens on the default port itself";
  const std::string real = std::to_string(a.port);
  const std::string cut = std::to_string(a.port + 65536);
  const std::string stands = ": the default of 3306 stands";
  const std::string range = " is out of range (1 to 65535): no server is tried";
  struct Case {
    std::string line;     // the port's line of the configuration
    bool connects;        // reached the test server
    std::string portparam;  // the port the connection is given ("": the default)
    std::string note;     // empty: none
    std::string refused;  // empty: a server was tried
  };
  const std::vector<Case> cases = {
      {"MYSQLPORT=" + real, true, real, "", ""},
      {"MYSQLPORT= " + real + " ", true, real, "", ""},
      {"MYSQLPORT=\r\nPORT=" + real, true, real, "", ""},
      {"MYSQLPORT=" + real + " ; the tunnel to the lab", false, "",
       "MYSQLPORT=" + real + " ; the tunnel to the lab is no port number (1 to 65535; a comment after a value is "
       "part of it)" + stands, ""},
      {"MYSQLPORT=", false, "", "MYSQLPORT= is empty" + stands, ""},
      {"MYSQLPORT=tunnel", false, "", "MYSQLPORT=tunnel is no port number (1 to 65535)" + stands, ""},
      {"MYSQLPORT=0", false, "", "MYSQLPORT=0 is no port number (1 to 65535)" + stands, ""},
      {"MYSQLPORT=65535", false, "65535", "", ""},
      {"MYSQLPORT=65536", false, "", "", "MYSQLPORT=65536" + range},
      {"MYSQLPORT=" + cut, false, "", "", "MYSQLPORT=" + cut + range},
      {"PORT=" + cut, false, "", "", "PORT=" + cut + range},
      {"MYSQLPORT=330600", false, "", "", "MYSQLPORT=330600" + range},
      {"MYSQLPORT=99999999999", false, "", "", "MYSQLPORT=99999999999" + range},
      {"MYSQLPORT=-" + real, false, "", "", "MYSQLPORT=-" + real + range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir files;
    files.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=" + db.name() + "\r\nHOSTNAME=" + a.host + "\r\n" +
                                      c.line + "\r\nUSERNAME=" + a.user + "\r\nUSERPASSWORD=" +
                                      encrypttohex(a.password) + "\r\n");
    const std::string config = files.path().string() + "/Labconfig.data";
    TQVRDataModule m;
    m.initialisesql(files.path().string() + "/", "Tolvask", nullptr);
    EXPECT_EQ(m.fDBConnected, c.connects);
    EXPECT_EQ(m.Confignotes, c.note.empty() ? StringList{} : StringList{c.note});
    EXPECT_EQ(m.Configrefusal, c.refused.empty() ? "" : config + ": " + c.refused);
    // A refused port tries no server; any other tries one, on its port.
    EXPECT_EQ(m.Configured, c.refused.empty());
    // The set-up's log names the key that gave the port, as the business
    // database's open log does.
    const std::string key =
        c.line.rfind("PORT=", 0) == 0 || c.line.find("\r\nPORT=") != std::string::npos ? "PORT" : "MYSQLPORT";
    EXPECT_EQ(std::count_if(m.sqlerrorlist.begin(), m.sqlerrorlist.end(),
                            [&](const std::string& l) { return l.rfind("DATABASE " + key + " ", 0) == 0; }),
              1);
    if (c.refused.empty()) {
      EXPECT_EQ(m.SQLConnection1.ParamValue("port"), c.portparam);
    } else {
      EXPECT_EQ(m.Connectfailedtries, 0);
      EXPECT_NE(std::find(m.sqlerrorlist.begin(), m.sqlerrorlist.end(), m.Configrefusal), m.sqlerrorlist.end());
    }
    m.closesql();
  }
}

// Both open logs show the port a login goes to, read as a number, under the
// key that gave it, and never name a key the file lacks: the order
// database's line is the business database's, whose connection lines show
// that port as well. The file names no database: no server is tried.
TEST(DataModuleSetUp, BothOpenLogsShowThePortUsedUnderTheKeyThatGaveIt) {
  struct Case {
    std::string lines;  // of the [DATABASE] section
    std::string line;   // the port's line in both open logs
    std::string port;   // the business database's connection lines
  };
  const std::vector<Case> cases = {
      {"MYSQLPORT=3310\r\n", "DATABASE MYSQLPORT 3310", "3310"},
      {"MYSQLPORT= 0x0CEE \r\n", "DATABASE MYSQLPORT 3310", "3310"},
      {"MYSQLPORT=\r\nPORT=+3310\r\n", "DATABASE PORT 3310", "3310"},
      {"", "DATABASE port 3306 (the default: no MYSQLPORT= or PORT= in the file)", "3306"},
      {"MYSQLPORT=tunnel\r\n", "DATABASE MYSQLPORT 3306 (the default)", "3306"},
      {"MYSQLPORT=\r\nPORT=\r\n", "DATABASE PORT 3306 (the default)", "3306"},
      {"MYSQLPORT=70000\r\n", "DATABASE MYSQLPORT 70000 (out of range: no server is tried)", "70000"},
  };
  // The lines of a log that tell the port, whatever key they name.
  auto portlines = [](const StringList& log) {
    StringList out;
    for (const std::string& l : log)
      for (const char* key : {"DATABASE MYSQLPORT ", "DATABASE PORT ", "DATABASE port "})
        if (l.rfind(key, 0) == 0) out.push_back(l);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    TempDir files;
    const std::string file =
        files.write("Labconfig.data", "[DATABASE]\r\nHOSTNAME=127.0.0.1\r\n" + c.lines + "USERNAME=tolvask\r\n")
            .string();
    TQVRDataModule m;
    m.initialisesql(files.path().string() + "/", "Tolvask", nullptr);
    EXPECT_FALSE(m.Configured);
    EXPECT_EQ(portlines(m.sqlerrorlist), StringList{c.line});
    m.closesql();

    std::unique_ptr<tMysqlJardatabase> business;
    EXPECT_FALSE(openzyconnection(business, file, nullptr));
    ASSERT_NE(business, nullptr);
    const StringList& log = business->fulllog;
    EXPECT_EQ(portlines(log), StringList{c.line});
    EXPECT_EQ(std::count(log.begin(), log.end(), "Connection paramsport=" + c.port), 1);
    const auto failed = std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Open failed:", 0) == 0; });
    ASSERT_NE(failed, log.end());
    EXPECT_EQ(*(failed - 1), c.port);
  }
}

// A set-up that found no server it may try (no configuration, an empty one,
// one that cannot be read, a folder under its name, a port out of range)
// tries none later either: neither a caller asking whether the database is
// connected nor the close logs in on the module's built-in parameters,
// pointed here at a server of the test's own, which counts every login.
TEST(DataModuleSetUp, ASetUpThatTriedNoServerLogsInNowhereLater) {
  test::PrivateServer server;
  const std::string range = " is out of range (1 to 65535): no server is tried";
  const std::string named = "[DATABASE]\r\nDATABASENAME=lab\r\nHOSTNAME=127.0.0.1\r\nUSERNAME=tolvask\r\n";
  struct Case {
    std::string name;
    test::configshape shape;
    std::string text;
    std::string line;  // the set-up's line; {file} is the configuration file, {tokens} the password tokens file
    bool notokens = false;  // the password tokens file named is not there
  };
  const std::vector<Case> cases = {
      {"a port out of range", test::configshape::text, named + "MYSQLPORT=70000\r\n", "{file}: MYSQLPORT=70000" + range, false},
      {"a misspelt section", test::configshape::text, "[DATABSE]\r\n" + named.substr(12),
       "There is no Database: {file} has no [DATABASE] section: DATABASENAME= on line 2 is under [DATABSE]", false},
      {"a missing tokens file", test::configshape::text,
       named + "MYSQLPORT=" + std::to_string(server.address().port) + "\r\nUSERPASSWORD=" + encrypttohex("{labdb}") +
           "\r\n",
       "{file}: USERPASSWORD is a placeholder, and the password tokens file {tokens} (BREVANTH_PASSWORD_TOKENS) cannot "
       "be read: No such file or directory: no server is tried",
       true},
      {"an older port out of range", test::configshape::text, named + "PORT=70000\r\n", "{file}: PORT=70000" + range, false},
      {"no file", test::configshape::missing, "", "Missing {file}", false},
      {"an empty file", test::configshape::text, "", "There is no Database: {file} has no DATABASENAME=", false},
      {"an unreadable file", test::configshape::throughfile, named,
       "Cannot read the configuration file {file}: Not a directory", false},
      {"a folder", test::configshape::folder, "", "Cannot read the configuration file {file}: Is a directory", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir files;
    const std::string file = test::makeconfig(files.path(), "Labconfig.data", c.shape, c.text).string();
    const std::string tokens = (files.path() / "tokens.ini").string();
    if (c.notokens) loadpasswordtokens(tokens);
    test::LoginCount logins(server);
    {
      TQVRDataModule m;
      m.initialisesql(files.path().string() + "/", "Tolvask", nullptr);
      setpasswordtokens({});
      EXPECT_FALSE(m.Configured);
      std::string line = c.line;
      line.replace(line.find("{file}"), 6, file);
      if (line.find("{tokens}") != std::string::npos) line.replace(line.find("{tokens}"), 8, tokens);
      EXPECT_EQ(std::count(m.sqlerrorlist.begin(), m.sqlerrorlist.end(), line), 1) << line;
      m.SQLConnection1.SetParam("hostname", server.address().host);
      m.SQLConnection1.SetParam("port", std::to_string(server.address().port));
      EXPECT_FALSE(m.dbconnected());
      m.closesql();
    }
    EXPECT_EQ(logins.since(), 0);
  }
}

}  // namespace
}  // namespace brevanth
