// The session's entered-jobs list filled from the orders table of the test
// server: by account, by recent days, by a list of accounts; without a
// database; with a connection it had to restore; and with orders that could
// not be read.

#include "orderrules/jobs/makejoblist.h"

#include <gtest/gtest.h>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "orderrules/session/jobslist.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/datetime.h"
#include "tests/orderdb/orderdbfixture.h"

namespace brevanth {
namespace {

class MakeJobListTest : public test::OrderDbTest {
 protected:
  void SetUp() override {
    maketables();
    const std::string today = getyymmdd(Now()) + "0930";
    const std::string old = getyymmdd(Now() - 40) + "0930";
    insertorder(1, "ACME1", "R1", 0, today, "", ", JobTray, Attributes", ", 'T1', 'A=1'");
    insertorder(2, "ACME1", "R2", 60, old, getyymmdd(Now() - 39));
    insertorder(3, "OTHER", "R3", 0, today);
    insertorder(4, "THIRD", "R4", 0, today);
    session_.Usersessiondata->UserAccount = "acme1";
    QVRDataModule = &m_;
  }
  void TearDown() override {
    QVRDataModule = nullptr;
    OrderDbTest::TearDown();
  }
  // The references of the listed jobs, in list order.
  StringList references() {
    StringList refs;
    TJobslistobj& jobs = *session_.JobsEnteredlist;
    for (int n = 0; n < jobs.Count(); ++n) {
      jobs.DecodeItem(n);
      refs.push_back(trimstr(jobs.aref));
    }
    return refs;
  }

  tQVRDatadefn session_{filesfolder()};
};

TEST_F(MakeJobListTest, ByAccountDaysAndAccountList) {
  open();
  EXPECT_EQ(makejoblist(session_, "ACME1", -1, false), 2);
  EXPECT_EQ(references(), (StringList{"R1", "R2"}));
  TJobslistobj& jobs = *session_.JobsEnteredlist;
  EXPECT_TRUE(jobs.ForceDelimMode);
  jobs.DecodeItem(0);
  EXPECT_EQ(jobs.atray, "T1");
  EXPECT_EQ(jobs.acusno, "ACME1");

  // The old order was received long ago: the last ten days hold R1 only.
  EXPECT_EQ(makejoblist(session_, "ACME1", 10, false), 1);
  EXPECT_EQ(references(), (StringList{"R1"}));

  EXPECT_EQ(makejoblist(session_, "", -1, false), 4);

  EXPECT_EQ(makejoblist(session_, StringList{"ACME1", "THIRD"}), 3);
  EXPECT_EQ(references(), (StringList{"R1", "R2", "R4"}));
}

TEST_F(MakeJobListTest, NoDatabaseGivesMinusOneAndLeavesTheList) {
  session_.JobsEnteredlist->addtolist(9, "KEEP", "", "", "acme1", "", "", 0, 0, 0, 0, "", "", "");
  QVRDataModule = nullptr;
  EXPECT_EQ(makejoblist(session_, "ACME1", -1, false), -1);
  TQVRDataModule never;  // never set up: nothing to restore
  QVRDataModule = &never;
  EXPECT_EQ(makejoblist(session_, "ACME1", -1, false), -1);
  EXPECT_EQ(makejoblist(session_, StringList{"ACME1"}), -1);
  EXPECT_EQ(references(), (StringList{"KEEP"}));
  QVRDataModule = &m_;
}

TEST_F(MakeJobListTest, ARestoredConnectionIsDroppedAgain) {
  open();
  m_.DropConnection();
  ASSERT_FALSE(m_.SQLConnected());
  EXPECT_EQ(makejoblist(session_, "ACME1", -1, false), 2);
  EXPECT_FALSE(m_.SQLConnected());
  EXPECT_EQ(makejoblist(session_, StringList{"OTHER"}), 1);
  EXPECT_FALSE(m_.SQLConnected());

  // A connection that was up stays up.
  ASSERT_TRUE(m_.RestoreConnection());
  EXPECT_EQ(makejoblist(session_, "OTHER", -1, false), 1);
  EXPECT_TRUE(m_.SQLConnected());
}

// Orders that could not be read are not an account without orders: the
// list answers -1, as without a database, and the module says why.
TEST_F(MakeJobListTest, OrdersThatCouldNotBeReadListNothingAndSaySo) {
  open();
  // Failed reads in a row make the module pause before it tries again.
  m_.ReconnectPauseSeconds = 0;
  db_.exec("RENAME TABLE orders TO orders_away");
  m_.sqlerrorlist.clear();
  EXPECT_EQ(makejoblist(session_, "ACME1", -1, false), -1);
  EXPECT_EQ(makejoblist(session_, "ACME1", 10, false), -1);
  EXPECT_EQ(makejoblist(session_, "", -1, false), -1);
  EXPECT_EQ(makejoblist(session_, StringList{"ACME1", "THIRD"}), -1);
  EXPECT_TRUE(test::anyline(m_.sqlerrorlist, "Jobs list not read: Orders not read: "))
      << test::alllines(m_.sqlerrorlist);
  db_.exec("RENAME TABLE orders_away TO orders");
  EXPECT_EQ(makejoblist(session_, "ACME1", -1, false), 2);
  EXPECT_EQ(references(), (StringList{"R1", "R2"}));
}

}  // namespace
}  // namespace brevanth
