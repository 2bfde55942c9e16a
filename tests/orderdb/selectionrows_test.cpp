// A selection whose rows are visited once, in order, and not kept
// (TQVRDataModule::RunSQLRequestRows), against the real server.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "orderdb/qvrdatamodule.h"
#include "tests/orderdb/ordertables.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::TempDir;
using test::TestDatabase;

// Job number and received date of each row, as the order record reads them.
using Rows = std::vector<std::pair<int, std::string>>;

class SelectionRows : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.exec(test::kOrdersTableDdl);
    db_.exec(test::kSettingsTableDdl);
    // Received in the opposite order of their job numbers, so the server's
    // order (by received date) is not the key order.
    db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, ReceivedDate) "
             "SELECT seq, CONCAT('A         ', seq), 'A', seq, 99, '2112010900', "
             "CONCAT('211207', LPAD(2500 - seq, 4, '0')) FROM seq_1_to_2400");
    const auto& a = db_.address();
    files_.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=" + db_.name() + "\r\nHOSTNAME=" + a.host +
                                       "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\nUSERNAME=" + a.user +
                                       "\r\nUSERPASSWORD=" + encrypttohex(a.password) + "\r\n");
    m_.initialisesql(files_.path().string() + "/", "Tolvask", &log_);
    ASSERT_TRUE(m_.dbconnected());
  }
  void TearDown() override { m_.closesql(); }

  // Runs `sql` row by row; the rows the order record read, their numbers in
  // `recnos`.
  Rows run(const std::string& sql, int64_t& count, std::vector<int64_t>* recnos = nullptr) {
    Rows rows;
    TDBorder& o = *m_.DBOrder;
    count = m_.RunSQLRequestRows(sql, [&](TDataSet& row, int64_t recno) {
      if (recnos) recnos->push_back(recno);
      o.readrecord(row);
      EXPECT_TRUE(o.pp) << o.perrmess;
      rows.emplace_back(o.orderrec.AutoJobnum, o.orderrec.ReceivedDate);
    });
    return rows;
  }

  TestDatabase db_;
  TempDir files_;
  TQVRDataModule m_;
  StringList log_;
};

const char* kSelection = "select * from orders where `receiveddate` >= \"2112070000\" order by `receiveddate`";

TEST_F(SelectionRows, RowsComeInTheServersOrderAndAreNotKept) {
  // A request without the received date first: the rows of the next one
  // must still be read with it.
  m_.RunSQLRequest("select AutoJobnum, OrderId from orders");
  ASSERT_FALSE(m_.DBOrder->Receiveddateinsql);

  int64_t count = 0;
  std::vector<int64_t> recnos;
  const Rows rows = run(kSelection, count, &recnos);
  EXPECT_TRUE(m_.RunSQLSuccess);
  EXPECT_EQ(count, 2400);
  ASSERT_EQ(rows.size(), 2400u);
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(recnos[i], static_cast<int64_t>(i + 1));
    ASSERT_EQ(rows[i].first, static_cast<int>(2400 - i));
    const std::string hhmm = std::to_string(100 + i);
    ASSERT_EQ(rows[i].second, "211207" + std::string(4 - hhmm.size(), '0') + hhmm);
  }
  // The orders dataset is open and holds none of them.
  EXPECT_TRUE(m_.cdsTarvemond.Active());
  EXPECT_EQ(m_.DBOrder->numberofrecords(), 0);
  EXPECT_TRUE(m_.DBOrder->Receiveddateinsql);
}

// Until the orders are known to keep the server's order, the rows are held
// and visited as the dataset lays them out.
TEST_F(SelectionRows, WithoutTheServersOrderTheRowsAreHeldAndVisitedInTheDatasetsOrder) {
  m_.dspTarvemond.Options &= ~static_cast<unsigned>(poRetainServerOrder);
  int64_t count = 0;
  const Rows rows = run(kSelection, count);
  EXPECT_EQ(count, 2400);
  TDBorder& o = *m_.DBOrder;
  ASSERT_EQ(o.numberofrecords(), 2400);
  Rows held;
  for (o.firstrecord(); o.pp; o.nextrecord()) {
    o.readrecord();
    held.emplace_back(o.orderrec.AutoJobnum, o.orderrec.ReceivedDate);
  }
  EXPECT_EQ(rows, held);
}

TEST_F(SelectionRows, AFailedSelectionCountsNoRows) {
  int64_t count = -1;
  const Rows rows = run("select * from no_such_table", count);
  EXPECT_FALSE(m_.RunSQLSuccess);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace brevanth
