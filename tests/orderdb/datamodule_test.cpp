// The order database module against the real server: set-up from the
// laboratory configuration, requests, recovery flags and the order walk.
#include "orderdb/qvrdatamodule.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "platform/db/zeos.h"
#include "recordtables/datasetdefn.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/orderdb/ordertables.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::TempDir;
using test::TestDatabase;

// Each entry ends in its own newline, the last one too, so an assertion that streams the result
// prints a module log one entry per line. An empty log gives the empty text.
std::string fmt_lines(const StringList& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// The part may stand anywhere within a line. An empty log holds no match, so expecting true also
// proves that something was logged, while expecting false passes on an empty log and needs a
// positive check beside it.
bool anyline(const StringList& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Gives a test a fresh database, a temporary files folder and a module that is not yet set up. A
// test calls configure() to write the configuration and then open(); leaving out configure() is
// how the missing file is tested.
class DataModuleTest : public ::testing::Test {
 protected:
  // Both tables have to exist before open(): set-up selects from orders, and without a settings
  // table it fails with the server's error 1146.
  void SetUp() override {
    db_.exec(test::kOrdersTableDdl);
    db_.exec(test::kSettingsTableDdl);
  }

  // The trailing slash matters, because the module puts file names straight after this text, as
  // its "Missing ..." line for Labconfig.data shows.
  std::string filesfolder() const { return files_.path().string() + "/"; }

  // A configuration for the test server; `extra` lines go into [DATABASE] unless they open a section.
  void configure(const std::string& extra = "", const std::string& portkey = "MYSQLPORT") {
    // The password is written as the hex text of encrypttohex, which the module turns back into
    // plain text. `extra` comes last, so that a section it opens cannot swallow the connection
    // keys above it.
    const auto& a = db_.address();
    files_.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=" + db_.name() + "\r\nHOSTNAME=" + a.host +
                                       "\r\n" + portkey + "=" + std::to_string(a.port) + "\r\nUSERNAME=" +
                                       a.user + "\r\nUSERPASSWORD=" + encrypttohex(a.password) + "\r\n" + extra);
  }

  void open(const std::string& account = "Tolvask") { m_.initialisesql(filesfolder(), account, &log_); }

  // Members are destroyed in reverse order, so the module goes before the folder and the database
  // it works with. Keep m_ declared after both.
  TestDatabase db_;
  TempDir files_;
  TQVRDataModule m_;
  StringList log_;
};

TEST_F(DataModuleTest, ConnectsAndPreparesTheOrdersChain) {
  // Job number 99999999 is stored on purpose: if it counted, the next number would be 100000000
  // and not 41 + 1 = 42.
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, ReceivedDate) "
           "VALUES (41, 'A         1', 'A', '1', 99, '2112010900', '2112070800'), "
           "(99999999, 'A         2', 'A', '2', 99, '2112010900', '')");
  configure();
  open();
  ASSERT_TRUE(m_.dbconnected()) << fmt_lines(m_.sqlerrorlist);
  EXPECT_TRUE(m_.sqlinitialised);
  ASSERT_TRUE(m_.DBOrder);
  // The highest job number below 99999999, plus one.
  EXPECT_EQ(m_.DBOrder->Nextjobno, 42);
  // The account is padded with blanks to ten characters before the %, the width the account takes
  // at the start of an OrderId. Neither stored row belongs to Tolvask, yet the next job number is
  // 42, so that number does not come from this selection.
  EXPECT_EQ(m_.QVROrderds->Lastsql,
            "SELECT `AutoJobnum`, `OrderID`, `AccountNo`, `Reference`, `OrderStatus`, `EnteredDate`, "
            "`ReceivedDate`, `JobTray` FROM `orders` WHERE `OrderID` LIKE \"Tolvask   %\" LIMIT 2000");
  EXPECT_FALSE(m_.UseJobsTable);
  // A second set-up while set up does nothing.
  const size_t lines = m_.sqlerrorlist.size();
  open();
  EXPECT_EQ(m_.sqlerrorlist.size(), lines);
  EXPECT_TRUE(log_.back().find("SQL Init: TRUE") != std::string::npos) << log_.back();
  // The 7 is the length of "logs/db": the start of the log's name is checked and the rest is left
  // open.
  EXPECT_EQ(m_.QVROrderds->logname.substr(0, filesfolder().size() + 7), filesfolder() + "logs/db");

  m_.RunSQLRequest("select * from orders");
  EXPECT_TRUE(m_.RunSQLSuccess);
  // A reference, not a copy: the checks after the second request below read the same object again
  // and rely on RunSQLRequest updating its flags in place.
  const TDBorder& o = *m_.DBOrder;
  for (bool flag : {o.Receiveddateinsql, o.JobDatainSQL, o.TrackDatainSQL, o.jobtrayinsql, o.targetdaysinsql,
                    o.totallistinsql, o.totalnettinsql, o.totalcostinsql, o.totalpostinsql, o.suppliercodeinsql,
                    o.supplierstatusinsql, o.FrameStatusinsql, o.StockPickedinSql, o.SupplierDeliveryinSQL,
                    o.AttributesinSQL, o.CancelledinSQL, o.VersioninSQL, o.LastActivityinSQL})
    EXPECT_TRUE(flag);
  // The orders table does have a Completed column, but selecting it with * leaves this flag off. A
  // test that wants the completed date read sets the flag itself after the request.
  EXPECT_FALSE(o.CompletedinSQL);
  EXPECT_TRUE(o.AutoJobnumisunique);
  EXPECT_FALSE(o.Jobnum64);

  // This selection leaves out ReceivedDate and Cancelled, so flags that the previous request
  // turned on must go off again: they describe the latest selection, not the table.
  m_.RunSQLRequest("select AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate from orders");
  EXPECT_FALSE(o.Receiveddateinsql);
  EXPECT_FALSE(o.CancelledinSQL);

  m_.closesql();
  EXPECT_FALSE(m_.sqlinitialised);
  EXPECT_FALSE(m_.SQLConnected());
}

TEST_F(DataModuleTest, BaseOrdersRequestsKeepTheirSpacing) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, ReceivedDate) "
           "VALUES (41, 'A         1', 'A', '1', 99, '2112010900', '2112070800')");
  configure();
  open();
  ASSERT_TRUE(m_.dbconnected()) << fmt_lines(m_.sqlerrorlist);
  struct Case {
    bool fullmode;
    std::string sql;
  };
  for (const Case& c : {Case{true, "SELECT *  FROM `orders`"},  // two blanks after the asterisk
                        Case{false, "SELECT `AutoJobnum`, `OrderID`, `AccountNo`, `Reference`, `OrderStatus`, "
                                    "`EnteredDate`, `ReceivedDate`, `JobTray` FROM `orders`"}}) {
    // The text has neither the account filter nor the LIMIT that set-up's own selection carries,
    // although the module was opened for an account. Full mode asks for *, the other mode for the
    // eight named columns.
    EXPECT_EQ(m_.MakeSQLStr(c.fullmode), c.sql);
    // The request runs as written and is kept as written.
    m_.RunSQLRequest(m_.MakeSQLStr(c.fullmode));
    EXPECT_TRUE(m_.RunSQLSuccess) << fmt_lines(m_.sqlerrorlist);
    EXPECT_EQ(m_.QVROrderds->Lastsql, c.sql);
  }
  // Once RestoreSQL holds a text, it replaces the built request in both modes. The condition 1>1
  // is never true, so this one would select no rows.
  m_.RestoreSQL = "SELECT * FROM `orders` WHERE 1>1";
  EXPECT_EQ(m_.MakeSQLStr(true), m_.RestoreSQL);
  EXPECT_EQ(m_.MakeSQLStr(false), m_.RestoreSQL);
}

TEST_F(DataModuleTest, ConfigurationVariants) {
  struct Case {
    const char* name;
    std::string extra;
    std::string portkey;
    bool connects;
    const char* logpart;  // a text the set-up's log must hold
  };
  // The first case adds a second section spelt [Database], so its limit counts only if section
  // names match regardless of case. Its expected text ends in a newline right after the filter,
  // which matches where no LIMIT follows; the default would have added LIMIT 2000.
  const std::vector<Case> cases = {
      {"no limit", "[Database]\r\nLimit=0\r\n", "MYSQLPORT", true, "LIKE \"Tolvask   %\"\n"},
      {"port under its older key", "", "PORT", true, "portnum="},
      {"an empty database name", "", "", false, "There is no Database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQVRDataModule m;
    StringList log;
    // An empty port key marks the case whose file has no DATABASENAME. configure() cannot write
    // such a file, since it puts the test database's name in.
    if (c.portkey.empty())
      files_.write("Labconfig.data", "[DATABASE]\r\nHOSTNAME=127.0.0.1\r\n");
    else
      configure(c.extra, c.portkey);
    m.initialisesql(filesfolder(), "Tolvask", &log);
    EXPECT_EQ(m.dbconnected(), c.connects) << fmt_lines(m.sqlerrorlist);
    std::string all;
    for (const std::string& l : log) all += l + "\n";
    for (const std::string& l : m.sqlerrorlist) all += l + "\n";
    // The last request joins the two logs with a newline of its own, so that a case can look for a
    // log line or for the end of the SQL in the same way.
    all += m.QVROrderds->Lastsql + "\n";
    EXPECT_NE(all.find(c.logpart), std::string::npos) << all;
    if (!c.connects) {
      EXPECT_TRUE(m.NoDatabase);
    }
    m.closesql();
  }
}

// The connection parameters that set-up derives from the configuration.
TEST_F(DataModuleTest, DriverBinding) {
  // The configuration of the first case names wrong_db, so connecting at all shows that the
  // database from this file took its place.
  files_.write("extra.params", "database=" + db_.name() + "\r\nCharset=utf8mb4\r\n");
  struct Case {
    const char* name;
    std::string config;
    bool connects;
    std::string param, value;  // a DBX parameter and its value after set-up ("" value: absent)
    bool utf;
  };
  const auto& a = db_.address();
  const std::string server = "HOSTNAME=" + a.host + "\r\nMYSQLPORT=" + std::to_string(a.port) +
                             "\r\nUSERNAME=" + a.user + "\r\n";
  const std::vector<Case> cases = {
      {"the extra parameters file replaces the database and adds a setting",
       "DATABASENAME=wrong_db\r\nPARAMSFILE=" + files_.path().string() + "/extra.params\r\n" + server, true,
       "Charset", "utf8mb4", true},
      {"the standard port sets no port parameter",
       "DATABASENAME=x\r\nHOSTNAME=127.0.0.1\r\nMYSQLPORT=3306\r\nUSERNAME=nobody\r\n", false, "port", "",
       false},
      {"another port does", "DATABASENAME=x\r\nHOSTNAME=127.0.0.1\r\nMYSQLPORT=1\r\nUSERNAME=nobody\r\n", false,
       "port", "1", false},
      {"a server named in the database name", "DATABASENAME=\\\\127.0.0.1\\x\r\nMYSQLPORT=1\r\n", false,
       "hostname", "127.0.0.1", false},
      {"no host at all", "DATABASENAME=x\r\nMYSQLPORT=1\r\n", false, "hostname", "127.0.0.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files_.write("Labconfig.data", "[DATABASE]\r\n" + c.config);
    TQVRDataModule m;
    m.initialisesql(filesfolder(), "Tolvask", nullptr);
    EXPECT_EQ(m.dbconnected(), c.connects) << fmt_lines(m.sqlerrorlist);
    EXPECT_EQ(m.SQLConnection1.ParamValue(c.param), c.value);
    EXPECT_EQ(m.UsingUTF, c.utf);
    if (c.utf) {
      EXPECT_TRUE(anyline(m.sqlerrorlist, "Using UTF"));
    }
    m.closesql();
  }
}

TEST_F(DataModuleTest, ConnectionTimeOutsComeFromTheConfiguration) {
  struct Case {
    const char* name;
    const char* extra;
    unsigned connect, read, write;
  };
  // Values are in seconds. The blanks around 30 are ignored, while 0, a word and a negative number
  // each leave their default standing: 15 for connecting, 600 for reading and for writing.
  const Case cases[] = {
      {"defaults", "", 15, 600, 600},
      {"set", "CONNECTTIMEOUT=5\r\nREADTIMEOUT=1\r\nWRITETIMEOUT= 30 \r\n", 5, 1, 30},
      {"not usable", "CONNECTTIMEOUT=0\r\nREADTIMEOUT=soon\r\nWRITETIMEOUT=-4\r\n", 15, 600, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    configure(c.extra);
    TQVRDataModule m;
    m.initialisesql(filesfolder(), "Tolvask", nullptr);
    ASSERT_TRUE(m.dbconnected()) << fmt_lines(m.sqlerrorlist);
    // Both connection objects must carry the time-outs, whichever of them the set-up opened. The
    // casts give the braced list one element type, without which the loop would not compile.
    for (TCustomConnection* con : {static_cast<TCustomConnection*>(&m.SQLConnection1),
                                   static_cast<TCustomConnection*>(&m.ZConnection1)}) {
      EXPECT_EQ(con->ConnectTimeout, c.connect);
      EXPECT_EQ(con->ReadTimeout, c.read);
      EXPECT_EQ(con->WriteTimeout, c.write);
    }
    // A selection the server does not answer within the read time-out fails
    // instead of holding the module.
    m.RunSQLRequest("SELECT SLEEP(3) AS s");
    // The server answers after three seconds. With a read time-out of 1 the request must fail;
    // with 600 it must succeed, so those two cases each take at least three seconds.
    EXPECT_EQ(m.RunSQLSuccess, c.read > 3);
    m.closesql();
  }
}

TEST_F(DataModuleTest, LibraryNamesAndZeosPaths) {
  // The configuration asks for SQLite through Zeos but points to a folder that does not exist. The
  // MySQL settings beside it are what the module falls back on, and port 1 keeps that attempt from
  // reaching the test server.
  files_.write("Labconfig.data",
               "[DATABASE]\r\nZEOS=1\r\nDRIVERNAME=sqlite-3\r\nDATABASEPATH=" + files_.path().string() +
                   "/nowhere/\r\nDATABASENAME=x.db\r\nMYSQLPORT=1\r\nLIBRARYNAME=/opt/drv/DBXMYS30.DLL\r\n");
  open();
  // The folder is kept, while the file name is put in lower case and loses its 30: DBXMYS30.DLL
  // becomes dbxmys.dll. The missing-file line below names this derived path, not the configured
  // one.
  EXPECT_EQ(m_.Libraryname, "/opt/drv/dbxmys.dll");
  // A database path without the database file is dropped: the server protocol is used instead.
  EXPECT_EQ(m_.DBPath, "");
  EXPECT_EQ(m_.ZConnection1.Protocol, "mysql-5");
  EXPECT_EQ(m_.ZConnection1.Port, 1);
  EXPECT_FALSE(m_.dbconnected());
  EXPECT_TRUE(anyline(m_.sqlerrorlist, "Missing /opt/drv/dbxmys.dll"));
  m_.closesql();
}

TEST_F(DataModuleTest, MissingConfigurationLeavesTheModuleUnconnected) {
  open();
  EXPECT_FALSE(m_.dbconnected());
  EXPECT_FALSE(m_.sqlinitialised);
  EXPECT_TRUE(anyline(log_, "Missing " + filesfolder() + "Labconfig.data"));
  EXPECT_TRUE(anyline(log_, "A database is not configured"));
  m_.closesql();
}

TEST_F(DataModuleTest, UnreachableServerLogsNeitherPasswordNorItsCipherText) {
  // The semicolon and the quote are there because such characters often delimit parameters; the
  // password must still come back whole from its hex text.
  const std::string password = "Pw;with'quote";
  const std::string hex = encrypttohex(password);
  files_.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=x\r\nHOSTNAME=127.0.0.1\r\nMYSQLPORT=1\r\n"
                                 "USERNAME=someone\r\nUSERPASSWORD=" + hex + "\r\n");
  open();
  EXPECT_FALSE(m_.dbconnected());
  EXPECT_EQ(m_.DBUserpassword, password);
  // These three lines show that the failed login was logged with its parameters. Without them the
  // checks below would also pass on logs that hold nothing.
  EXPECT_TRUE(anyline(m_.sqlerrorlist, "Connection error:"));
  EXPECT_TRUE(anyline(m_.sqlerrorlist, "password:***"));
  EXPECT_TRUE(anyline(m_.sqlerrorlist, "port=1"));
  // Three logs are searched: the one the caller passed in, the module's own and the order
  // dataset's. A new log that receives connection details belongs in this list.
  for (const StringList* lines : {&log_, &m_.sqlerrorlist, &m_.QVROrderds->loglist}) {
    EXPECT_FALSE(anyline(*lines, password));
    EXPECT_FALSE(anyline(*lines, hex));
  }
  m_.closesql();
}

// The text modes follow the connection's settings, never what a password
// happens to spell.
TEST_F(DataModuleTest, APasswordDoesNotSwitchTheTextModes) {
  // Each password contains a word that stands for a text mode, so a search through the whole
  // parameter list would find it. The check on the password parameter proves that the word really
  // was in that list.
  for (const std::string password : {"myUtf8pass", "sqlite4ever"}) {
    SCOPED_TRACE(password);
    files_.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=x\r\nHOSTNAME=127.0.0.1\r\nMYSQLPORT=1\r\n"
                                   "USERNAME=someone\r\nUSERPASSWORD=" + encrypttohex(password) + "\r\n");
    TQVRDataModule m;
    m.initialisesql(filesfolder(), "Tolvask", nullptr);
    EXPECT_EQ(m.SQLConnection1.ParamValue("password"), password);
    EXPECT_FALSE(m.UsingUTF);
    EXPECT_FALSE(m.UsingSQLite);
    EXPECT_FALSE(anyline(m.sqlerrorlist, "Using UTF"));
    m.closesql();
  }
}

TEST_F(DataModuleTest, FailingRequestsAreReportedAndStatementsRunOneByOne) {
  configure();
  open();
  ASSERT_TRUE(m_.dbconnected());

  // A request of blanks alone counts as a success and not as an error.
  m_.RunSQLRequest("   ");
  EXPECT_TRUE(m_.RunSQLSuccess);

  m_.RunSQLRequest("select * from no_such_table");
  EXPECT_FALSE(m_.RunSQLSuccess);
  EXPECT_FALSE(m_.fDBConnected);
  // The reference points into the log itself, so it must be used before another request can add a
  // line and move the entries.
  const std::string& last = m_.sqlerrorlist.back();
  EXPECT_TRUE(last.rfind("Open Error trying to run ", 0) == 0 ||
              (last.rfind("Error ", 0) == 0 && last.find(" trying to run ") != std::string::npos))
      << last;

  // A good selection is needed after the failed one: the script below is expected to leave
  // cdsTarvemond open, and there must be a selection to read again.
  m_.RunSQLRequest("select * from orders");
  ASSERT_TRUE(m_.RunSQLSuccess);
  // The second of the three statements fails. The third must still run, so both settings rows are
  // found afterwards, but one failure is enough to make ExecSQLSuccess false for the whole script.
  m_.ExecSQLRequest(
      "INSERT INTO settings (IDField, Setting) VALUES ('a', '1');\r\n"
      "INSERT INTO no_such_table VALUES (1);"
      "INSERT INTO settings (IDField, Setting) VALUES ('b', 'xy');",
      true);
  EXPECT_TRUE(anyline(m_.sqlerrorlist, "trying to run INSERT INTO no_such_table") ||
              anyline(m_.sqlerrorlist, "trying to run  INSERT INTO no_such_table"));
  EXPECT_FALSE(m_.ExecSQLSuccess);
  auto rows = db_.query("SELECT IDField, Setting FROM settings ORDER BY IDField");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(*rows[1][1], "xy");
  EXPECT_TRUE(m_.cdsTarvemond.Active());
  // Success is judged per script: a script without a failure sets the flag to true again after the
  // one above.
  m_.ExecSQLRequest("UPDATE settings SET Setting = 'z' WHERE IDField = 'a'", true);
  EXPECT_TRUE(m_.ExecSQLSuccess);
  m_.closesql();
}

// Statements that ran are not raised over when the orders cannot be read
// again afterwards: that is told as a failed read is, and the next read
// finds them once they are there.
TEST_F(DataModuleTest, OrdersNotReadAgainAfterAScriptAreToldNotRaised) {
  configure();
  open();
  m_.RunSQLRequest("select * from orders");
  ASSERT_TRUE(m_.RunSQLSuccess);
  // Emptied so that the message looked for below can come only from this script and the reading
  // after it.
  m_.sqlerrorlist.clear();
  // The rename itself succeeds but takes away the table the module reads again afterwards. That is
  // why ExecSQLSuccess stays true while the dataset is closed and the connection flag is cleared.
  EXPECT_NO_THROW(m_.ExecSQLRequest("RENAME TABLE orders TO orders_away", true));
  EXPECT_TRUE(m_.ExecSQLSuccess);
  EXPECT_FALSE(m_.cdsTarvemond.Active());
  EXPECT_FALSE(m_.fDBConnected);
  EXPECT_TRUE(anyline(m_.sqlerrorlist, "reading the orders again after the statements"));
  // Put back through the test's own database handle, not through the module, whose flag is still
  // cleared. The next request has to recover by itself.
  db_.exec("RENAME TABLE orders_away TO orders");
  m_.RunSQLRequest("select * from orders");
  EXPECT_TRUE(m_.RunSQLSuccess);
  m_.closesql();
}

TEST_F(DataModuleTest, ReconnectAttemptsAreCountedAndRestoreSetsUpAgain) {
  configure();
  open();
  ASSERT_TRUE(m_.dbconnected());
  EXPECT_TRUE(m_.RestoreConnection());
  const size_t before = m_.sqlerrorlist.size();
  EXPECT_TRUE(m_.RestoreConnection());
  EXPECT_EQ(m_.sqlerrorlist.size(), before);  // nothing to do while connected

  // A failed request clears the flag; four reconnects are tried, then no more.
  m_.RunSQLRequest("select * from no_such_table");
  // dbconnected() is more than a question: after a failure each call uses up one attempt. An extra
  // call added here, even in a message, would shift the count and break the expectation that the
  // fifth returns false.
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(m_.dbconnected()) << i;
  EXPECT_FALSE(m_.dbconnected());
  EXPECT_FALSE(m_.canconnect());

  // Dropped and restored: the module is set up again with the remembered arguments.
  EXPECT_TRUE(m_.DropConnection());
  EXPECT_FALSE(m_.SQLConnected());
  EXPECT_TRUE(m_.RestoreConnection());
  EXPECT_TRUE(m_.fDBConnected);
  // The order object must exist again and be bound to the module's dataset. The account name in
  // the request checked next shows that the earlier arguments were used, since RestoreConnection()
  // takes none.
  EXPECT_TRUE(m_.DBOrder && m_.DBOrder->cds == &m_.cdsTarvemond);
  EXPECT_NE(m_.QVROrderds->Lastsql.find("Tolvask"), std::string::npos);

  // The server's clock is read without losing the selection.
  m_.RunSQLRequest("select * from orders");
  const TDateTime server = m_.GetDBTime();
  // TDateTime counts in days, so 1.0 / 24 is one hour. The server and the test process must
  // therefore run on the same local time.
  EXPECT_LT(std::abs(server - Now()), 1.0 / 24);
  EXPECT_EQ(m_.QVROrderds->Lastsql, "select * from orders");
  m_.closesql();
}

TEST_F(DataModuleTest, SixtyFourBitJobNumbersAreNoticed) {
  // The flag comes from the column's type and not from the numbers stored: the table is empty
  // here, and with the unaltered table the flag is false.
  db_.exec("ALTER TABLE orders MODIFY AutoJobnum BIGINT NOT NULL");
  configure();
  open();
  ASSERT_TRUE(m_.dbconnected());
  EXPECT_TRUE(m_.DBOrder->Jobnum64);
  // An empty table gives the first job number.
  EXPECT_EQ(m_.DBOrder->Nextjobno, 1);
  m_.closesql();
}

// A 64-bit job number that the order record cannot hold is a failed read,
// never another order's number made of its low bits.
TEST_F(DataModuleTest, JobNumbersBeyondTheRecordFailTheRead) {
  db_.exec("ALTER TABLE orders MODIFY AutoJobnum BIGINT NOT NULL");
  // The numbers sit on both sides of the 32-bit limits. 4294967303 is 2^32 + 7, so its low bits
  // would pass for order 7; -2147483649 is one below the smallest value and would turn into
  // 2147483647.
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, ReceivedDate) "
           "VALUES (2147483647, 'A         1', 'A', '1', 99, '2112010900', '2112070815'), "
           "(4294967303, 'A         2', 'A', '2', 99, '2112010900', '2112070815'), "
           "(-2147483648, 'A         3', 'A', '3', 99, '2112010900', '2112070815'), "
           "(-2147483649, 'A         4', 'A', '4', 99, '2112010900', '2112070815')");
  configure();
  open();
  ASSERT_TRUE(m_.dbconnected());
  // The order by OrderId makes the rows arrive in the order of the cases below, which are matched
  // to them by position.
  m_.RunSQLRequest("select * from orders order by OrderId");
  TDBorder& o = *m_.DBOrder;
  struct Case {
    int64_t stored;
    bool read;
  };
  const std::vector<Case> cases = {{2147483647, true}, {4294967303, false}, {-2147483648LL, true},
                                   {-2147483649LL, false}};
  o.firstrecord();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Checked before each read, because the read before it may have set pp to false: nextrecord()
    // must move on from an unreadable row and set pp again.
    ASSERT_TRUE(o.pp);
    o.readrecord();
    EXPECT_EQ(o.pp, c.read);
    if (c.read) {
      EXPECT_EQ(o.orderrec.jobnumasint64(), c.stored);
    } else {
      // Code 3 is a failed read, unlike 7, which marks the end of the selection. The message must
      // give the stored number in full, not its cut form.
      EXPECT_EQ(o.pperr, 3);
      EXPECT_NE(o.perrmess.find(std::to_string(c.stored)), std::string::npos) << o.perrmess;
    }
    o.nextrecord();
  }
  m_.closesql();
}

// The order walk over rows that exercise every reading rule.
TEST_F(DataModuleTest, OrderRowsReadAsTheTableMeansThem) {
  // Row 1 fills nearly all columns. Row 2 has status 13 and no cancellation date, row 3 has a
  // version and a date in Cancelled, and row 4 has no reference. Rows 2 and 4 differ mainly in
  // status, which decides whether the received date is kept or moved.
  db_.exec(R"(INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate,
      ReceivedDate, Jobdata, TrackData, JobTray, TargetDays, TotalList, TotalNett, TotalCost, TotalPost,
      SupplierCode, SupplierStatus, FrameStatus, StockPicked, SupplierDelivery, Attributes, Cancelled,
      Version, Completed, LastActivity) VALUES
    (1, 'ACC1      R1', 'ACC1', 'R1', 99, '2112010900', '2112070800', 'a=1', 't', 'tr1', 3, 10.5, 9.25, 4, 1,
        'SUP', 2, 'T', 'F', 'D1', 'AB', NULL, NULL, NULL, '2112070800'),
    (2, 'ACC1      R2', 'ACC1', 'R2', 13, '2112010900', '2112070900', NULL, NULL, NULL, NULL, NULL, NULL, NULL,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (3, 'ACC1      R3', 'ACC1', 'R3', 50, '2112010900', '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
        NULL, NULL, 't', 'T', NULL, NULL, '2112080000', '02', NULL, NULL),
    (4, 'ACC1      R4', 'ACC1', NULL, 99, '2112010900', '2112071000', NULL, NULL, NULL, NULL, NULL, NULL, NULL,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL))");
  configure();
  open();
  ASSERT_TRUE(m_.dbconnected());
  m_.RunSQLRequest("select * from orders order by AutoJobnum");
  TDBorder& o = *m_.DBOrder;
  ASSERT_EQ(o.numberofrecords(), 4);

  std::vector<tdborderrec> read;
  std::vector<int> errors;
  std::string lastreaderror;
  o.firstrecord();
  // The walk goes firstrecord(), then readrecord() and nextrecord() in turn while pp is true. Code
  // and message are saved inside the loop because the next step sets them anew, and orderrec is
  // copied because the following read fills the same record.
  while (o.pp) {
    o.readrecord();
    errors.push_back(o.pperr);
    if (!o.pp) lastreaderror = o.perrmess;
    read.push_back(o.orderrec);
    o.nextrecord();
  }
  EXPECT_EQ(o.pperr, 7);
  EXPECT_EQ(errors, (std::vector<int>{0, 0, 0, 0})) << lastreaderror;
  ASSERT_EQ(read.size(), 4u);

  EXPECT_EQ(read[0].AutoJobnum, 1);
  // The tray is stored as "tr1" and read in upper case, whereas the job data next to it keeps its
  // case.
  EXPECT_EQ(read[0].JobTray, "TR1");
  EXPECT_EQ(read[0].Job_Data, "a=1");
  EXPECT_DOUBLE_EQ(read[0].TotalNett, 9.25);
  EXPECT_TRUE(read[0].FrameStatus);
  EXPECT_FALSE(read[0].StockPicked);
  EXPECT_EQ(read[0].ReceivedDate, "2112070800");

  // Cancelled without a cancellation date: the received date becomes it.
  EXPECT_EQ(read[1].Cancelleddate, "2112070900");
  EXPECT_EQ(read[1].ReceivedDate, "");
  EXPECT_TRUE(read[1].cancelledorder());
  EXPECT_EQ(read[1].Job_Data, "");

  // A versioned order that is not cancelled keeps a scrap date in that column; "t" is not "T".
  EXPECT_EQ(read[2].ScrapDate, "2112080000");
  EXPECT_EQ(read[2].Cancelleddate, "");
  EXPECT_FALSE(read[2].FrameStatus);
  EXPECT_TRUE(read[2].StockPicked);

  // A null reference reads as the empty text.
  EXPECT_EQ(read[3].AutoJobnum, 4);
  EXPECT_EQ(read[3].Reference, "");
  EXPECT_EQ(read[3].ReceivedDate, "2112071000");

  // After the walk the cursor is back on the first row; the empty selection reports the end at once.
  m_.RunSQLRequest("select * from orders where 1>1");
  o.firstrecord();
  EXPECT_EQ(o.pperr, 7);
  m_.closesql();
}

// A null reads as the field access reads it, in every column the order
// record reads: empty text, 0, false. Only a row without its job number,
// which names the order, cannot be read as one.
TEST_F(DataModuleTest, NullColumnsReadAsEmptyTextZeroAndFalse) {
  // Made nullable so that a row can be inserted with nothing but its job number.
  db_.exec("ALTER TABLE orders MODIFY OrderId VARCHAR(40) NULL");
  db_.exec("INSERT INTO orders (AutoJobnum) VALUES (7)");
  configure();
  open();
  ASSERT_TRUE(m_.dbconnected());
  TDBorder& o = *m_.DBOrder;
  for (const bool utf : {false, true}) {
    SCOPED_TRACE(utf);
    m_.RunSQLRequest("select * from orders");
    // Set after the request, since a request works out the flags again. CompletedinSQL has to be
    // switched on by hand because selecting * leaves it off, and the completed date is among the
    // columns checked below.
    o.UTFTable = utf;
    o.CompletedinSQL = true;
    o.firstrecord();
    o.readrecord();
    ASSERT_TRUE(o.pp) << o.perrmess;
    const tdborderrec& r = o.orderrec;
    EXPECT_EQ(r.AutoJobnum, 7);
    for (const std::string* text :
         {&r.OrderId, &r.Accountno, &r.Reference, &r.EnteredDate, &r.ReceivedDate, &r.Job_Data, &r.Track_Data,
          &r.JobTray, &r.Suppliercode, &r.SupplierDelivery, &r.Attributes, &r.Cancelleddate, &r.Version,
          &r.CompletedDate, &r.LastActivity, &r.ScrapDate})
      EXPECT_EQ(*text, "");
    EXPECT_EQ(r.OrderStatus, 0);
    EXPECT_EQ(r.TargetDays, 0);
    EXPECT_EQ(r.SupplierStatus, 0);
    for (const double amount : {r.Totallist, r.TotalNett, r.Totalcost, r.Totalpost}) EXPECT_EQ(amount, 0.0);
    // The amount reads as 0 whether the column holds null or 0; this flag is what tells the two
    // apart.
    EXPECT_TRUE(o.ListisNull);
    EXPECT_FALSE(r.FrameStatus);
    EXPECT_FALSE(r.StockPicked);
  }
  // A selection that gives no job number at all is still a failed read.
  m_.RunSQLRequest("select NULL AS AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate from orders");
  o.firstrecord();
  o.readrecord();
  EXPECT_EQ(o.pperr, 3);
  EXPECT_NE(o.perrmess.find("AutoJobnum"), std::string::npos) << o.perrmess;
  m_.closesql();
}

TEST(DataModuleConflicts, ReconcileChoosesWithoutAnOperator) {
  TempDir files;
  TQVRDataModule m;
  m.initialisesql(files.path().string() + "/", "", nullptr);  // no configuration: unconnected, DBOrder made
  ASSERT_TRUE(m.DBOrder);
  struct Case {
    const char* message;
    TUpdateKind kind;
    bool lastwins;
    TReconcileAction action;
    bool duplicate, primary;
  };
  // A failed insert is cancelled whatever its message, while for a change LastWins decides between
  // raCorrect and raCancel. The key name PRIMARY sets both duplicate flags, another key just the
  // first. "SQL not supported" on an insert counts as a duplicate too.
  const std::vector<Case> cases = {
      {"Duplicate entry '5' for key 'PRIMARY'", ukInsert, false, raCancel, true, true},
      {"Duplicate entry 'x' for key 'OrderId'", ukInsert, false, raCancel, true, false},
      {"SQL not supported", ukInsert, false, raCancel, true, false},
      {"Record not found or changed by another user", ukModify, true, raCorrect, false, false},
      {"Record not found or changed by another user", ukModify, false, raCancel, false, false},
      {"Duplicate entry '5' for key 'PRIMARY'", ukModify, true, raCorrect, true, true},
  };
  int inserts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    m.DBOrder->duplicatefound = m.DBOrder->duplicateprimary = false;
    m.LastWins = c.lastwins;
    // Starts as raSkip, which no case expects, so a handler that left the action untouched would
    // fail the test.
    TReconcileAction action = raSkip;
    m.cdsTarvemondReconcileError(m.cdsTarvemond, EDatabaseError(c.message), c.kind, action);
    EXPECT_EQ(action, c.action);
    EXPECT_EQ(m.DBOrder->duplicatefound, c.duplicate);
    EXPECT_EQ(m.DBOrder->duplicateprimary, c.primary);
    if (c.kind == ukInsert) ++inserts;
  }
  // The count is never reset between cases and follows the inserts, three here. The last case is a
  // change that reports a duplicate: it sets the flags but must not raise the count.
  EXPECT_EQ(m.DBOrder->duplicatecount, inserts);
}

TEST(OrderRecord, JobNumberTextsKeepTheLowBits) {
  struct Case {
    const char* text;
    int32_t jobnum;
  };
  // 4294967297 is 2^32 + 1, so its low 32 bits give 1. Texts are cut this way here, whereas a
  // number that large read from the orders table is a failed read. Blanks around a number are
  // ignored, and a text that is no number gives 0.
  for (const Case& c : std::vector<Case>{{"1234", 1234}, {" 77 ", 77}, {"abc", 0}, {"4294967297", 1},
                                         {"-5", -5}}) {
    tdborderrec r;
    r.setjobnum(c.text);
    EXPECT_EQ(r.AutoJobnum, c.jobnum) << c.text;
    EXPECT_EQ(r.jobnumasint64(), c.jobnum);
    EXPECT_EQ(r.getjobnum(), std::to_string(c.jobnum));
  }
}

// A laboratory that keeps its orders in a local SQLite file.
TEST(DataModuleSQLite, ExportSelectionRunsOnASQLiteFile) {
  TempDir files;
  test::makesqlitelab(
      files, {"CREATE TABLE orders (AutoJobnum INTEGER PRIMARY KEY, OrderId VARCHAR(40), AccountNo VARCHAR(10), "
              "Reference VARCHAR(30), OrderStatus INTEGER, EnteredDate VARCHAR(12), ReceivedDate VARCHAR(12), "
              "JobTray VARCHAR(10))",
              "CREATE TABLE settings (IDField VARCHAR(40) PRIMARY KEY, Setting TEXT)",
              "INSERT INTO orders VALUES (7, 'A         1', 'A', '1', 99, '2112010900', '2112070815', '')",
              "INSERT INTO orders VALUES (8, 'A         2', 'A', '2', 99, '2112010900', '2112080815', '')"});
  TQVRDataModule m;
  StringList log;
  m.initialisesql(files.path().string() + "/", "Tolvask", &log);
  ASSERT_TRUE(m.dbconnected()) << fmt_lines(m.sqlerrorlist);
  EXPECT_TRUE(m.UsingZeos);
  // The dates are texts of ten digits from year to minute, so comparing them as text follows time:
  // 2112070815 lies within the day and 2112080815 comes after 2112072359. SQLite takes the
  // backticks as MySQL does, and reads a double-quoted word that names no column as a text.
  m.RunSQLRequest(
      "select * from orders where `entereddate` >= \"2108090000\" and `receiveddate` >= \"2112070000\" and "
      "`receiveddate` <= \"2112072359\"");
  ASSERT_TRUE(m.RunSQLSuccess) << fmt_lines(m.sqlerrorlist);
  TDBorder& o = *m.DBOrder;
  ASSERT_EQ(o.numberofrecords(), 1);
  o.firstrecord();
  o.readrecord();
  EXPECT_TRUE(o.pp) << o.perrmess;
  EXPECT_EQ(o.orderrec.AutoJobnum, 7);
  EXPECT_EQ(o.orderrec.ReceivedDate, "2112070815");
  m.closesql();
}

}  // namespace
}  // namespace brevanth
