// The order database module of a running program whose server was killed
// and started again: job numbers, new orders and selections work at the
// next call, without a restart of the program.
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "orderdb/qvrdatamodule.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/support/privateserver.h"

namespace brevanth {
namespace {

class ModuleRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.exec("CREATE DATABASE lab");
    server_.exec(test::keyedordersddl(), "lab");
    server_.exec(test::kSettingsTableDdl, "lab");
    server_.exec("INSERT INTO settings (IDField, Setting) VALUES ('NextNum', '1000')", "lab");
    const test::ServerAddress& a = server_.address();
    files_.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=lab\r\nHOSTNAME=" + a.host +
                                       "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\nUSERNAME=" + a.user +
                                       "\r\nUSERPASSWORD=\r\n");
    StringList log;
    m_.initialisesql(files_.path().string() + "/", "", &log);
    ASSERT_TRUE(m_.dbconnected()) << test::alllines(log) << test::alllines(m_.sqlerrorlist);
    m_.RunSQLRequest("select * from orders where 1>1");
    ASSERT_TRUE(m_.RunSQLSuccess);
  }
  void TearDown() override { m_.closesql(); }

  void add(const std::string& reference) {
    TDBorder& o = *m_.DBOrder;
    o.orderrec = tdborderrec();
    o.orderrec.Accountno = "ACC1";
    o.orderrec.Reference = reference;
    o.orderrec.OrderId = makeorderidkey("ACC1", reference, false);
    o.orderrec.OrderStatus = 10;
    o.orderrec.EnteredDate = "2112010900";
    o.addrecord();
  }

  test::PrivateServer server_;
  test::TempDir files_;
  TQVRDataModule m_;
};

TEST_F(ModuleRestart, JobNumbersAndNewOrdersAtTheFirstCall) {
  EXPECT_EQ(m_.findnextautonum("ACC1", "R0", false), 1001);
  for (int restart = 1; restart <= 2; ++restart) {
    SCOPED_TRACE(restart);
    server_.restart();
    EXPECT_EQ(m_.findnextautonum("ACC1", "R", false), 1000 + 2 * restart);
    add("R" + std::to_string(restart));
    EXPECT_TRUE(m_.DBOrder->pp) << m_.DBOrder->perrmess << test::alllines(m_.sqlerrorlist);
    EXPECT_EQ(m_.DBOrder->orderrec.AutoJobnum, 1001 + 2 * restart);
  }
  EXPECT_EQ(server_.cell("SELECT GROUP_CONCAT(AutoJobnum ORDER BY AutoJobnum) FROM orders", "lab"), "1003,1005");
  EXPECT_TRUE(m_.SQLConnected());
}

TEST_F(ModuleRestart, SelectionsAndTheConnectionStateAfterAnIdleRestart) {
  add("R1");
  ASSERT_TRUE(m_.DBOrder->pp) << m_.DBOrder->perrmess;
  m_.SQLConnection1.IdleCheckSeconds = 1;
  server_.restart();
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  m_.RunSQLRequest("select * from orders");
  EXPECT_TRUE(m_.RunSQLSuccess) << test::alllines(m_.sqlerrorlist);
  EXPECT_EQ(m_.DBOrder->numberofrecords(), 1);
  EXPECT_TRUE(m_.SQLConnected());
  EXPECT_TRUE(m_.RestoreConnection());
}

TEST_F(ModuleRestart, GuardedReadsTryAgainAfterAPauseOnceTheServerIsBack) {
  add("R1");
  ASSERT_TRUE(m_.DBOrder->pp) << m_.DBOrder->perrmess;
  m_.ReconnectPauseSeconds = 3600;
  server_.kill();
  // The first read fails and clears the flag; four reconnects are tried and fail.
  for (int read = 0; read < 5; ++read) EXPECT_NE(m_.ReadCurrentOrders(), "");
  EXPECT_FALSE(m_.fDBConnected);
  EXPECT_FALSE(m_.dbconnected());
  server_.start();
  EXPECT_NE(m_.ReadCurrentOrders(), "");
  EXPECT_FALSE(m_.fDBConnected) << "tried again before the pause";
  m_.ReconnectPauseSeconds = 0;  // the pause is over
  EXPECT_EQ(m_.ReadCurrentOrders(), "");
  EXPECT_TRUE(m_.fDBConnected) << test::alllines(m_.sqlerrorlist);
  EXPECT_TRUE(m_.cdsTarvemond.Active());
}

// A find of the orders whose rows cannot be read again while the server is
// away fails saying why, and answers none of the rows it had: they are not
// the server's. Once the server is back the next find reads them from it,
// another program's row among them.
TEST_F(ModuleRestart, AnOrderFindThatCannotReadSaysWhyAndTheNextFindsOnceTheServerIsBack) {
  add("R1");
  ASSERT_TRUE(m_.DBOrder->pp) << m_.DBOrder->perrmess;
  m_.RunSQLRequest("select * from orders");
  ASSERT_TRUE(m_.RunSQLSuccess) << test::alllines(m_.sqlerrorlist);
  TDBorder& o = *m_.DBOrder;
  o.refreshonfind = true;
  const std::string mine = makeorderidkey("ACC1", "R1", false);
  const std::string theirs = makeorderidkey("ACC1", "R2", false);
  server_.kill();
  EXPECT_FALSE(o.findrecord(mine));
  EXPECT_EQ(o.pperr, dberrnotfound);
  EXPECT_EQ(o.perrmess.rfind("Refresh error:", 0), 0u) << o.perrmess;
  EXPECT_EQ(o.numberofrecords(), 0);
  EXPECT_FALSE(o.findrecord(mine));
  EXPECT_EQ(o.perrmess.rfind("Refresh error:", 0), 0u) << o.perrmess;
  server_.start();
  server_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate) VALUES "
               "(2000, '" + theirs + "', 'ACC1', 'R2', 10, '2112010900')",
               "lab");
  EXPECT_TRUE(o.findrecord(mine)) << o.perrmess;
  EXPECT_TRUE(o.findrecord(theirs)) << o.perrmess;
}

// A refresh its caller asks for answers its failure: while the server is
// away the rows are not read (code 3, with the reason); once it is back
// they are, another program's row among them.
TEST_F(ModuleRestart, ARefreshOfTheOrdersAnswersItsFailure) {
  add("R1");
  ASSERT_TRUE(m_.DBOrder->pp) << m_.DBOrder->perrmess;
  m_.RunSQLRequest("select * from orders");
  ASSERT_TRUE(m_.RunSQLSuccess) << test::alllines(m_.sqlerrorlist);
  TDBorder& o = *m_.DBOrder;
  server_.kill();
  EXPECT_FALSE(o.x_refresh());
  EXPECT_FALSE(o.pp);
  EXPECT_EQ(o.pperr, dberrread);
  EXPECT_EQ(o.perrmess.rfind("Refresh error:", 0), 0u) << o.perrmess;
  server_.start();
  server_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate) VALUES "
               "(2000, '" + makeorderidkey("ACC1", "R2", false) + "', 'ACC1', 'R2', 10, '2112010900')",
               "lab");
  EXPECT_TRUE(o.x_refresh()) << o.perrmess;
  EXPECT_TRUE(o.pp) << o.perrmess;
  EXPECT_EQ(o.numberofrecords(), 2);
}

}  // namespace
}  // namespace brevanth
