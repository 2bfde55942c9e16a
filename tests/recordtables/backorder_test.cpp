/*
 * Checks how back orders and stock allocations are keyed, stored, found and replaced. The two key
 * tests work on plain records without a database; the others use the fixture's database, where a
 * table must be created and opened before rows are added. Rows go in through each fixture's add(),
 * which clears the record, fills it and stores it, and are checked through the table object or
 * with SQL. The loadallocation tests replace the rows of one job, or all rows when the job is
 * empty.
 */
#include "recordtables/tables/backorder.h"

#include <gtest/gtest.h>

#include "recordtables/tables/allocation.h"
#include "tests/recordtables/inventoryfixture.h"

namespace brevanth {
namespace {

// Only the first '#' splits the key, so "1#2#3" is job "1" and line "2#3"; without one, the whole
// text is the job and the line is empty.
TEST(BackOrderKeys, JobAndLine) {
  struct Case {
    const char* key;
    const char* job;
    const char* line;
  } cases[] = {{"123456#2", "123456", "2"}, {"123456", "123456", ""}, {"1#2#3", "1", "2#3"}, {"#4", "", "4"}};
  for (const auto& c : cases) {
    invbackdefn d;
    d.decodeJobnumLineno(c.key);
    EXPECT_EQ(d.origjobnum, c.job) << c.key;
    EXPECT_EQ(d.lineno, c.line) << c.key;
  }
  invbackdefn d;
  d.origjobnum = "123456";
  d.lineno = "2";
  EXPECT_EQ(d.makeJobnumLineno(), "123456#2");
}

TEST(AllocationKeys, InventoryJobAndLine) {
  invallocdefn d;
  d.invencode = "L-100";
  d.jobnum = "123456";
  d.linenum = "1";
  // The line is padded to three digits, and a longer one such as "1234" is kept whole, not cut.
  EXPECT_EQ(d.makeInvenJobLineno(), "L-100|123456|001");
  d.linenum = "1234";
  EXPECT_EQ(d.makeInvenJobLineno(), "L-100|123456|1234");
  struct Case {
    const char* key;
    const char* code;
    const char* job;
    const char* line;
  } cases[] = {{"L-100|123456|001", "L-100", "123456", "001"}, {"L-100|123456", "L-100", "123456", ""},
               {"L-100", "L-100", "", ""}, {"A|B|C|D", "A", "B", "C"}};
  // The same record is decoded into each time, so a part absent from the key must be emptied: the
  // second key would otherwise keep line "001" from the first. A fourth part is ignored.
  for (const auto& c : cases) {
    d.decodekey(c.key);
    EXPECT_EQ(d.invencode, c.code) << c.key;
    EXPECT_EQ(d.jobnum, c.job) << c.key;
    EXPECT_EQ(d.linenum, c.line) << c.key;
  }
}

class BackOrders : public test::InventoryTables {
 protected:
  // Returns void because ASSERT_TRUE needs that; a failure leaves only this helper, and the
  // calling test goes on.
  void add(const std::string& job, const std::string& line, int32_t status, const std::string& code) {
    back_.cleardata();
    back_.d.origjobnum = job;
    back_.d.lineno = line;
    back_.d.backstatus = status;
    back_.d.customer = "C100";
    back_.d.invencode = code;
    back_.d.origqty = 2;
    back_.d.backorder = 1;
    back_.d.listprice = 12.5;
    ASSERT_TRUE(back_.adddata());
  }
  tzyinvback back_;
};

TEST_F(BackOrders, StoredAndFound) {
  ASSERT_TRUE(back_.createinvbacktable(jardb()));
  ASSERT_TRUE(back_.openprimary(database()));
  back_.refreshonfind = false;
  add("123456", "1", 0, "L-100");
  add("123456", "2", 1, "L-200");
  add("1234567", "1", 0, "L-100");
  add("1_3", "1", 0, "L-300");

  back_.cleardata();
  back_.d.origjobnum = "123456";
  back_.d.lineno = "2";
  ASSERT_TRUE(back_.getself());
  back_.readdata();
  EXPECT_EQ(back_.d.invencode, "L-200");
  EXPECT_EQ(back_.d.backstatus, 1);
  EXPECT_DOUBLE_EQ(back_.d.listprice, 12.5);

  // Four rows are stored and the one with status 1 is left out.
  EXPECT_EQ(back_.loadactive(), 3);
  // Counts 123456#1, 123456#2 and also 1234567#1, so the job matches as a prefix, whatever the
  // status.
  EXPECT_EQ(back_.readjobnum("123456"), 3);
  // The underscore is taken literally; as a LIKE wildcard it would also match the jobs starting
  // with 123.
  EXPECT_EQ(back_.readjobnum("1_3"), 1);
  EXPECT_EQ(back_.readjobnum("999"), 0);

  tzyinvback bycode;
  ASSERT_TRUE(bycode.opensecondary(database()));
  bycode.refreshonfind = false;
  // Stored as "L-300": the lookup by inventory code ignores case.
  bycode.d.invencode = "l-300";
  ASSERT_TRUE(bycode.getself2());
  bycode.readdata();
  EXPECT_EQ(bycode.d.origjobnum, "1_3");
  bycode.close();
}

TEST_F(BackOrders, NarrowInventoryCodeWidenedOnOpen) {
  // Made by hand with Invencode at 30 characters, so the create call below meets an existing
  // table.
  db_.exec("CREATE TABLE inv_back (JobnumLineno VARCHAR(15) NOT NULL PRIMARY KEY, Status INT, Customer VARCHAR(10), "
           "Entrydate CHAR(6), Productcode VARCHAR(30), Descrip VARCHAR(60), Subdescrip VARCHAR(40), "
           "Invencode VARCHAR(30), Origqty INT, Backorder INT, Listprice FLOAT, Discount INT, Category VARCHAR(3), "
           "Linereference VARCHAR(20), PONum VARCHAR(12), Created VARCHAR(10))");
  // A back order without an inventory code must not stop the widening.
  db_.exec("INSERT INTO inv_back (JobnumLineno, Status) VALUES ('1#1', 0)");
  ASSERT_TRUE(back_.createinvbacktable(jardb()));
  ASSERT_TRUE(back_.openprimary(database()));
  EXPECT_EQ(width("inv_back", "Invencode"), "40");
  EXPECT_EQ(back_.loadactive(), 1);
}

class Allocations : public test::InventoryTables {
 protected:
  void SetUp() override {
    test::InventoryTables::SetUp();
    ASSERT_TRUE(alloc_.createinvalloctable(jardb()));
    ASSERT_TRUE(alloc_.openprimary(database()));
    alloc_.refreshonfind = false;
  }
  void add(const std::string& code, const std::string& job, const std::string& line, int32_t qty) {
    alloc_.cleardata();
    alloc_.d.invencode = code;
    alloc_.d.jobnum = job;
    alloc_.d.linenum = line;
    alloc_.d.quantity = qty;
    // An old, fixed stamp, so a test can tell whether a later change wrote a new one.
    alloc_.d.lastupdated = "211213000000";
    ASSERT_TRUE(alloc_.adddata());
  }
  std::string stored() {
    return values("SELECT CONCAT(InvenJobLineno, '=', Quantity) FROM inv_alloc ORDER BY InvenJobLineno");
  }
  tzyinvalloc alloc_;
};

TEST_F(Allocations, AllocatedTotals) {
  add("L-100", "123456", "1", 2);
  add("L-100", "123457", "2", 5);
  add("L-1000", "123456", "3", 9);
  add("L-10_", "123456", "4", 1);
  EXPECT_EQ(alloc_.getallocated("L-100"), 7);
  // As a wildcard the underscore would take in the L-100 rows too, giving 8 instead of 1.
  EXPECT_EQ(alloc_.getallocated("L-10_"), 1);
  EXPECT_EQ(alloc_.getallocated("L-999"), 0);
  EXPECT_EQ(alloc_.readjobnum("123456"), 3);
  EXPECT_EQ(alloc_.readallrecords(), 4);

  tzyinvalloc byjob;
  ASSERT_TRUE(byjob.opensecondary(database()));
  byjob.refreshonfind = false;
  byjob.d.jobnum = "123457";
  ASSERT_TRUE(byjob.getself2());
  byjob.readdata();
  // The record gives the line without its padding, while the stored key keeps "002".
  EXPECT_EQ(byjob.d.linenum, "2");
  EXPECT_EQ(byjob.getfield(0), "L-100|123457|002");
  EXPECT_EQ(byjob.d.quantity, 5);
  byjob.close();
}

TEST_F(Allocations, ReplacedForOneJob) {
  add("L-100", "123456", "1", 2);
  add("L-200", "123456", "2", 1);
  add("L-100", "999", "1", 4);
  // Each entry is key=quantity. Both old rows of job 123456 go, even L-200, which the list doesn't
  // mention; job 999 is untouched.
  ASSERT_TRUE(alloc_.loadallocation({"L-300|123456|001=6", "L-100|123456|002=3"}, "123456"));
  EXPECT_EQ(stored(), "L-100|123456|002=3,L-100|999|001=4,L-300|123456|001=6");
  EXPECT_EQ(values("SELECT DISTINCT Jobnum FROM inv_alloc WHERE Invencode = 'L-300'"), "123456");
  EXPECT_TRUE(alloc_.discarderrors);

  // An empty list takes the job's allocations away.
  ASSERT_TRUE(alloc_.loadallocation({}, "123456"));
  EXPECT_EQ(stored(), "L-100|999|001=4");
}

TEST_F(Allocations, ReplacedAsAWhole) {
  add("L-100", "1", "1", 1);
  add("L-200", "1", "2", 2);
  add("L-300", "2", "1", 3);
  // With an empty job, rows not listed go whatever their job: L-200 and L-300 vanish, L-100 goes
  // from 1 to 4 and L-400 is new.
  ASSERT_TRUE(alloc_.loadallocation({"L-100|1|001=4", "L-400|3|001=7"}, ""));
  EXPECT_EQ(stored(), "L-100|1|001=4,L-400|3|001=7");
  // Stamped now, as one change.
  const auto stamps = values("SELECT DISTINCT LastUpdated FROM inv_alloc");
  // Two different stamps would come back joined by a comma, 25 characters, so 12 means both rows
  // share one.
  EXPECT_EQ(stamps.size(), 12u) << stamps;
  EXPECT_NE(stamps, "211213000000");
}

TEST_F(Allocations, LineWithATakenKeyDroppedAlone) {
  add("L-9", "J2", "1", 1);
  add("L-1", "J1", "1", 8);
  // One key twice in the list, and a key stored for another job: each later
  // line is dropped, the job's other lines and its deletes stand.
  ASSERT_TRUE(alloc_.loadallocation({"L-1|J1|1=5", "L-1|J1|001=6", "L-9|J2|1=7", "L-3|J1|3=1"}, "J1"));
  EXPECT_EQ(stored(), "L-1|J1|001=5,L-3|J1|003=1,L-9|J2|001=1");

  // As a whole: two names of one key. New names are added in sorted order,
  // so the one that sorts first is stored.
  ASSERT_TRUE(alloc_.loadallocation({"L-1|J1|001=2", "L-4|J3|1=4", "L-4|J3|001=9"}, ""));
  EXPECT_EQ(stored(), "L-1|J1|001=2,L-4|J3|001=9");
  EXPECT_EQ(alloc_.flushcount, 25);
}

}  // namespace
}  // namespace brevanth
