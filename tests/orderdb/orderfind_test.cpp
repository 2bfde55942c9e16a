// Finders, order keys, account lists, selections, work in progress and
// counts of the order table against the real server.
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cmdline.h"
#include "foundation/datetexts.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/datetime.h"
#include "platform/db/clientdataset.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/zydataapp.h"
#include "tests/orderdb/orderdbfixture.h"

namespace brevanth {
namespace {

using test::anyline;
using test::LookupApp;
using test::OrderDbTest;

// These tests check which orders the order object finds, selects and counts. The fixture tests
// write rows straight to the server, connect with open(), drive the object returned by order() and
// compare the job numbers left in its dataset. The rows are usually written before open();
// WorkInProgress connects first and refills the table for each case. loaded() and loadedset() walk
// that dataset, so they move the current record and overwrite orderrec, and a test needing a
// particular row must find it again afterwards. The key test needs no server.
class OrderFindTest : public OrderDbTest {
 protected:
  void SetUp() override { maketables(); }

  // The job numbers of the rows the order object holds, in its order.
  std::vector<int> loaded() {
    std::vector<int> jobs;
    TDBorder& o = order();
    o.firstrecord();
    // pp turns false when the walk steps past the last row, or at once when the dataset is empty.
    // readrecord has to come before orderrec is used, because moving alone does not fill it.
    while (o.pp) {
      o.readrecord();
      jobs.push_back(o.orderrec.AutoJobnum);
      o.nextrecord();
    }
    return jobs;
  }
  // For selections whose order is not fixed. A set also hides a row loaded twice, so use loaded()
  // where duplicates matter.
  std::set<int> loadedset() {
    std::vector<int> v = loaded();
    return std::set<int>(v.begin(), v.end());
  }
};

TEST(OrderKeys, FixedWidthKeys) {
  struct Case {
    const char* account;
    const char* reference;
    bool alternative;
    std::string key;
  };
  // The plain key is 40 characters: the account in capitals, padded or cut to 10, then the
  // reference padded to 30. ACCOUNT12345 is cut to ACCOUNT123, and R then takes 29 blanks. The
  // alternative form appends 00 to the ten digits given and is not padded, which makes 22
  // characters. The first two cases are used again by index below, so they must keep their places.
  const std::vector<Case> cases = {
      {"acc1", "ref-9", false, "ACC1      REF-9" + std::string(25, ' ')},
      {"acc1", "2112010930", true, "ACC1      211201093000"},
      {"ACCOUNT12345", "R", false, "ACCOUNT123R" + std::string(29, ' ')},
      {"", "", false, std::string(40, ' ')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(makeorderidkey(c.account, c.reference, c.alternative), c.key) << c.account << "/" << c.reference;
  }
  TDBorder o;
  o.orderrec.Accountno = "acc1";
  o.orderrec.Reference = "ref-9";
  o.orderrec.EnteredDate = "2112010930";
  EXPECT_EQ(o.makeorderid(), cases[0].key);
  // With this switch the key is built from EnteredDate in the alternative form, and the reference
  // is no longer used.
  o.UseEnteredasOrderid = true;
  EXPECT_EQ(o.makeorderid(), cases[1].key);
  EXPECT_EQ(TDBorder::makecustomerid("acc1"), "ACC1      ");
}

// ACC1 is a prefix of ACC10: the key finder may land on ACC10, the account
// test and the account lists never mix them.
TEST_F(OrderFindTest, FindersAndAccountsWithPrefixAccounts) {
  // ACC10 gets the lowest job number so that it comes before ACC1 in the selection ordered by
  // AutoJobnum; otherwise the loose find below would land on ACC1 and prove nothing.
  insertorder(1, "ACC10", "R1", 10, "2112010900");
  insertorder(2, "ACC1", "R1", 10, "2112010901");
  insertorder(3, "ACC2", "R1", 10, "2112010902");
  insertorder(4, "ACC1", "R2", 10, "2112010903");
  open();
  m_.RunSQLRequest("select * from orders order by AutoJobnum");
  TDBorder& o = order();
  ASSERT_EQ(loaded(), (std::vector<int>{1, 2, 3, 4}));

  // findrecord takes the beginning of a key, in either case, and stops at the first row that fits.
  // Both ACC10 and ACC1 fit "acc1", so callers that need one account must check the row with
  // matchingorderid or search with the padded account.
  EXPECT_TRUE(o.findrecord("acc1"));
  o.readrecord();
  EXPECT_EQ(o.orderrec.AutoJobnum, 1);  // ACC10 comes first in this order
  EXPECT_FALSE(o.matchingorderid("ACC1"));
  EXPECT_TRUE(o.matchingorderid("acc10"));
  // Padding to ten characters ends the account: "ACC1" with six blanks is not the beginning of an
  // ACC10 key, so the find passes job 1 and stops at job 2.
  EXPECT_TRUE(o.findrecord(TDBorder::makecustomerid("ACC1")));
  o.readrecord();
  EXPECT_EQ(o.orderrec.AutoJobnum, 2);
  EXPECT_EQ(o.getorderid(), makeorderidkey("ACC1", "R1", false));

  // An empty key finds nothing but is not treated as an error, so pp stays true; a key that no row
  // has sets pperr to 6.
  EXPECT_FALSE(o.findrecord(""));
  EXPECT_TRUE(o.pp);
  EXPECT_FALSE(o.findrecord("ZZZ"));
  EXPECT_EQ(o.pperr, 6);

  struct Lists {
    const char* account;
    StringList jobs, references;
  };
  // A job line is the order key and the job number; a reference line is the reference, job number
  // and entered date. ACC begins every account here but equals none, so both its lists must come
  // back empty.
  const std::vector<Lists> lists = {
      {"ACC1",
       {makeorderidkey("ACC1", "R1", false) + ";2", makeorderidkey("ACC1", "R2", false) + ";4"},
       {"R1;2;2112010901", "R2;4;2112010903"}},
      {"acc10", {makeorderidkey("ACC10", "R1", false) + ";1"}, {"R1;1;2112010900"}},
      {"ACC", {}, {}},
  };
  for (const Lists& l : lists) {
    SCOPED_TRACE(l.account);
    // The old entry must disappear, since the calls replace the list and do not append to it. The
    // second call likewise starts with the job lines of the first.
    StringList got = {"stale"};
    o.findlistofjobsforaccount(l.account, got);
    EXPECT_EQ(got, l.jobs);
    o.findlistofreferencesforaccount(l.account, got);
    EXPECT_EQ(got, l.references);
  }
  // The walk leaves the dataset in the order it had.
  EXPECT_EQ(loaded(), (std::vector<int>{1, 2, 3, 4}));

  // Exact keys and job numbers.
  EXPECT_TRUE(o.findrecordbykey(makeorderidkey("ACC1", "R2", false)));
  o.readrecord();
  EXPECT_EQ(o.orderrec.AutoJobnum, 4);
  // Unlike findrecord, this finder wants the whole key, so an account alone is not found even
  // though rows begin with it.
  EXPECT_FALSE(o.findrecordbykey("ACC1"));
  EXPECT_EQ(o.pperr, 6);
  o.ClearIndex();
  for (int pass = 0; pass < 2; ++pass) {  // the second pass runs on the index the first one made
    SCOPED_TRACE(pass);
    EXPECT_TRUE(o.findjobnumbykey(3));
    o.readrecord();
    EXPECT_EQ(o.orderrec.Accountno, "ACC2");
    EXPECT_FALSE(o.findjobnumbykey(99));
    EXPECT_EQ(o.pperr, 6);
  }
  EXPECT_TRUE(o.findjobnum(2));
  EXPECT_FALSE(o.findjobnum(5));
  o.findnearest("3");  // on the job-number index
  EXPECT_TRUE(o.pp);
  o.readrecord();
  EXPECT_EQ(o.orderrec.AutoJobnum, 3);
  o.ClearIndex();
  // ClearIndex can step back to the index set before, as IndexesAggregatesAndRereads shows, so the
  // name is emptied directly to make sure that findnearest has no index.
  o.cds->SetIndexName("");
  o.findnearest("x");  // no index to search
  EXPECT_EQ(o.pperr, 13);

  // An order object outside a data module has no dataset; its finders must answer false with pperr
  // 10.
  TDBorder unbound;
  EXPECT_FALSE(unbound.findrecord("A"));
  EXPECT_EQ(unbound.pperr, 10);
  EXPECT_FALSE(unbound.findjobnum(1));
  EXPECT_EQ(unbound.pperr, 10);
}

TEST_F(OrderFindTest, OneOrderByItsKeyWhateverTheKeyHolds) {
  const std::string awkward = "O\"B'x\\;";
  insertorder(1, "ACC1", "plain", 10, "2112010900");
  // Written by hand because insertorder puts the reference between quotes unescaped, and the
  // single quote would end the text early. The stored key keeps its small x and has no trailing
  // blanks, while makeorderidkey gives capitals and pads to 40, so the read has to match
  // regardless of both.
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate) VALUES "
           "(2, 'ACC1      O\"B\\'x\\\\;', 'ACC1', 'O\"B\\'x\\\\;', 10, '2112010900')");
  open();
  TDBorder& o = order();
  EXPECT_TRUE(o.readOrderdataviaSQL(makeorderidkey("ACC1", awkward, false)));
  ASSERT_EQ(o.numberofrecords(), 1);
  o.readrecord();
  EXPECT_EQ(o.orderrec.AutoJobnum, 2);
  EXPECT_EQ(o.orderrec.Reference, awkward);
  // Pasted between double quotes, this text would make the condition true for both rows. No record
  // found shows that it was compared as a value, and that a failed read does not leave the
  // previous order loaded.
  EXPECT_FALSE(o.readOrderdataviaSQL("x\" OR \"1\"=\"1"));
  EXPECT_EQ(o.numberofrecords(), 0);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders"), "2");
}

TEST_F(OrderFindTest, ListSelectionsAtTheLookupTableBoundary) {
  std::string values;
  // 600 rows are more than any case selects, so a selection that ignored its list would show in
  // the count. Accounts run from ACC0 to ACC2, each filled to ten characters by six blanks, and
  // the status is the last digit of the job number.
  for (int j = 1; j <= 600; ++j) {
    if (!values.empty()) values += ",";
    const std::string n = std::to_string(j);
    values += "(" + n + ", 'ACC" + std::to_string(j % 3) + "      R" + n + "', 'ACC" + std::to_string(j % 3) +
              "', 'R" + n + "', " + std::to_string(j % 10) + ", '2112010900', '')";
  }
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES " + values);
  open();
  TDBorder& o = order();
  auto numbers = [](int count) {
    StringList list;
    for (int j = 1; j <= count; ++j) list.push_back(std::to_string(j));
    return list;
  };
  struct Case {
    const char* name;
    bool lookupapp;
    int count;
    const char* form;  // a text of the statement that ran
  };
  const std::vector<Case> cases = {
      {"499 numbers in one list", true, 499, "in ("},
      {"500 numbers through a lookup table", true, 500, "JOIN `"},
      {"500 numbers without the application database", false, 500, "in ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built and destroyed within one pass, so the last case really runs without the application
    // database although the case before it had one open.
    std::optional<LookupApp> app;
    if (c.lookupapp) app.emplace(db_, filesfolder());
    EXPECT_TRUE(o.selectordersfromalist(numbers(c.count), "user 1"));
    // Looked at straight after the first selection, because each later one replaces Lastsql.
    EXPECT_NE(m_.QVROrderds->Lastsql.find(c.form), std::string::npos) << m_.QVROrderds->Lastsql.substr(0, 120);
    EXPECT_EQ(o.numberofrecords(), c.count);
    // Narrowed by a typed condition.
    EXPECT_TRUE(o.selectordersfromalist(numbers(c.count), "user 1",
                                        tordersfilter().add(ordercolumn::OrderStatus, orderop::eq, 3)));
    // 499 gives 506 / 10 = 50 and 500 gives 507 / 10 = 50: the jobs 3, 13 and so on up to 493.
    EXPECT_EQ(o.numberofrecords(), (c.count + 7) / 10);  // the numbers ending in 3
    // Order keys through the same boundary.
    StringList keys;
    for (int j = 1; j <= c.count; ++j) keys.push_back(makeorderidkey("ACC" + std::to_string(j % 3), "R" + std::to_string(j), false));
    EXPECT_TRUE(o.selectorderidsfromalist(keys, "user 1"));
    EXPECT_EQ(o.numberofrecords(), c.count);
  }

  // Job numbers are numbers: anything else is left out and reported.
  EXPECT_TRUE(o.selectordersfromalist({" 7 ", "8); DROP TABLE orders; --", "abc", "", "-0"}, "u"));
  // The blanks around 7 are dropped. Job 8 exists, so it would appear here if the entry that
  // merely starts with 8 were read as a number.
  EXPECT_EQ(loaded(), std::vector<int>{7});
  EXPECT_NE(files_.read("logs/db" + todaydd() + ".log").find("Not a job number: abc"), std::string::npos);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders"), "600");
  // A list with entries but no usable number still runs a selection: it succeeds, and job 7 from
  // before is replaced by an open, empty dataset.
  EXPECT_TRUE(o.selectordersfromalist({"x"}, "u"));
  EXPECT_EQ(o.numberofrecords(), 0);
  EXPECT_TRUE(o.cds->Active());
  // An empty list changes nothing.
  EXPECT_TRUE(o.selectordersfromalist({}, "u"));
  EXPECT_TRUE(o.cds->Active());

  o.selectorderidsfromastr({}, "u");
  EXPECT_TRUE(o.cds->Active());
  EXPECT_EQ(o.numberofrecords(), 0);
  o.selectorderidsfromastr({makeorderidkey("ACC1", "R1", false), "') OR ('1'='1"}, "u");
  EXPECT_EQ(loaded(), std::vector<int>{1});
  // Job 1 was loaded just before, so zero records means that an empty list of keys clears the
  // selection, where an empty list of job numbers leaves it alone.
  EXPECT_TRUE(o.selectorderidsfromalist({}, "u"));
  EXPECT_EQ(o.numberofrecords(), 0);
}

TEST_F(OrderFindTest, OrdersOfCustomers) {
  insertorder(1, "ACC10", "R1", 10, "2112010900");
  insertorder(2, "ACC1", "R1", 10, "2112010900");
  insertorder(3, "ACC2", "R1", 10, "2112010900");
  open();
  TDBorder& o = order();
  struct Case {
    const char* name;
    StringList accounts;
    std::set<int> jobs;
  };
  const std::vector<Case> cases = {
      {"one account, not its prefix relatives", {"ACC1"}, {2}},
      {"several", {"ACC1", "ACC2"}, {2, 3}},
      {"none selects nothing", {}, {}},
      {"a value is a value", {"ACC1' OR '1'='1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This call's result is not checked, so RunSQLSuccess is what tells an empty selection from a
    // statement that failed.
    o.selectordersforcustomers(c.accounts, "u");
    EXPECT_TRUE(m_.RunSQLSuccess) << test::alllines(m_.sqlerrorlist);
    EXPECT_EQ(loadedset(), c.jobs);
  }
}

// Work in progress of a day, today's and a past day's.
TEST_F(OrderFindTest, WorkInProgress) {
  // Whole days are added to the current time, so the rows keep their distance from today whenever
  // the test runs. The result is six digits, to which the rows add four for the time.
  auto day = [](int offset) { return getyymmdd(Now() + offset); };
  struct Row {
    int job;
    const char* account;
    int status;
    std::string entered;
    // An empty optional becomes SQL NULL and an empty string stays an empty string; both occur in
    // these columns, and the selection has to cope with either.
    std::optional<std::string> received, cancelled, attributes, lastactivity;
  };
  const std::optional<std::string> null;
  const std::vector<Row> today = {
      {1, "ACC1", 20, day(-5) + "0900", "", null, null, null},
      {2, "ACC1", 99, day(-5) + "0900", day(0) + "1000", null, null, null},  // received today
      {3, "ACC1", 13, day(-5) + "0900", "", day(-1) + "0000", null, null},   // cancelled
      {4, "ACC1", 95, day(-5) + "0900", "", null, null, null},
      {5, "ACC1", 94, day(-5) + "0900", null, null, null, null},             // never received: NULL
      {6, "ACC1", 20, day(-121) + "0900", "", null, null, null},             // before the window
  };
  // The day asked for is ten days back. Jobs 4 and 5 differ only in status: 95 is left out and 96
  // kept. Job 2 was received two days after the day, so it still counts as in progress then, while
  // job 3 had already been received.
  const std::vector<Row> past = {
      {1, "ACC1", 20, day(-15) + "0900", "", null, "X8", day(-8) + "0000"},
      {2, "ACC1", 99, day(-15) + "0900", day(-8) + "1000", null, "", day(-11) + "0000"},  // received later
      {3, "ACC1", 99, day(-15) + "0900", day(-11) + "1000", null, "8", null},            // received before
      {4, "ACC1", 95, day(-15) + "0900", "", null, "8", null},
      {5, "ACC1", 96, day(-15) + "0900", "", null, "8", null},
      {6, "ACC2", 13, day(-15) + "0900", day(-12) + "1000", day(-9) + "0800", null, day(-9) + "1200"},
      {7, "ACC2", 13, day(-15) + "0900", day(-13) + "1000", day(-12) + "0800", null, null},  // cancelled before
      {8, "ACC1", 20, day(-9) + "0900", "", null, null, null},                                // entered later
      {9, "ACC1", 13, day(-15) + "0900", day(-12) + "1000", day(-9) + "0800", null, ""},
      {10, "ACC3", 95, day(-10) + "0800", "", null, null, null},                              // entered on the day
      {11, "ACC3", 95, day(-30) + "0800", day(-10) + "1200", null, null, null},               // received on the day
      {12, "ACC10", 20, day(-15) + "0900", "", null, null, null},
  };
  struct Case {
    const char* name;
    const std::vector<Row>* rows;
    std::string day;
    std::string account;
    StringList customers;
    std::string attributes, lastactivity;
    std::set<int> jobs;
  };
  // Attribute letters do not narrow the cancelled orders: jobs 6 and 9 have NULL attributes and
  // stay, while job 12, also NULL but not cancelled, drops out. Last activity does narrow them:
  // job 6 stays with a time after the limit, and job 9, whose value is empty, goes. With !INOUT,
  // jobs 10 and 11 join despite status 95, because one was entered and the other received on the
  // day.
  const std::vector<Case> cases = {
      {"today", &today, day(0), "", {}, "", "", {1, 5}},
      {"a past day adds what was cancelled on or after it", &past, day(-10), "", {}, "", "", {1, 2, 5, 6, 9, 12}},
      {"one account holds its own orders only", &past, day(-10), "ACC1", {}, "", "", {1, 2, 5, 9}},
      {"entered or received on the day", &past, day(-10), "", {}, "!INOUT", "", {1, 2, 5, 6, 9, 10, 11, 12}},
      {"attribute letters", &past, day(-10), "", {}, "8", "", {1, 5, 6, 9}},
      {"attribute letters are letters", &past, day(-10), "", {}, "8') OR ('1'='1", "", {6, 9}},
      {"last activity", &past, day(-10), "", {}, "", day(-9) + "0000", {1, 6}},
      {"listed customers", &past, day(-10), "", {"ACC1", "ACC3"}, "", "", {1, 2, 5, 9}},
  };
  open();
  TDBorder& o = order();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse the same job numbers, which are unique in the table, so the rows of the case
    // before must go first.
    db_.exec("DELETE FROM orders");
    auto text = [](const std::optional<std::string>& v) { return v ? "'" + *v + "'" : std::string("NULL"); };
    for (const Row& r : *c.rows)
      insertorder(r.job, r.account, "R" + std::to_string(r.job), r.status, r.entered, "",
                  ", Cancelled, Attributes, LastActivity",
                  ", " + text(r.cancelled) + ", " + text(r.attributes) + ", " + text(r.lastactivity));
    // insertorder always writes ReceivedDate as quoted text and cannot store NULL, so the real
    // value is set by a second statement.
    for (const Row& r : *c.rows)
      db_.exec("UPDATE orders SET ReceivedDate = " + text(r.received) + " WHERE AutoJobnum = " +
               std::to_string(r.job));
    EXPECT_TRUE(o.ReadWIP(c.day, c.account, "user 1", c.customers, c.attributes, c.lastactivity))
        << test::alllines(m_.sqlerrorlist);
    EXPECT_EQ(loadedset(), c.jobs) << m_.QVROrderds->Lastsql;
  }
  // Month 13 and day 99 do not exist, so the call must refuse the text and not select with it.
  EXPECT_FALSE(o.ReadWIP("991399", "", "u", {}, "", ""));
  // The message may be in the dataset's log or in Lasterror; either place is accepted.
  EXPECT_TRUE(anyline(m_.QVROrderds->loglist, "Read WIP: not a day: 991399") ||
              o.Lasterror == "Read WIP: not a day: 991399");
}

TEST_F(OrderFindTest, CountsAndRanges) {
  insertorder(3, "ACC1", "R1", 10, "2112010900");
  insertorder(8, "ACC1", "R2", 50, "2112010900");
  insertorder(12, "ACC10", "R1", 10, "2112010900");
  insertorder(20, "ACC2", "R1", 99, "2112010900");
  open();
  TDBorder& o = order();
  struct Case {
    const char* name;
    tordersfilter where;
    int count, min, max;
  };
  // The prefix ACC1 takes in job 12 of ACC10, which equality leaves out. In the two-term case the
  // limit itself is excluded: job 8 has status 50 and falls out with job 20, leaving jobs 3 and
  // 12. Where nothing matches, lowest and highest are both 0.
  const std::vector<Case> cases = {
      {"everything", tordersfilter(), 4, 3, 20},
      {"one account", tordersfilter().add(ordercolumn::AccountNo, orderop::eq, "ACC1"), 2, 3, 8},
      {"an account prefix", tordersfilter().add(ordercolumn::AccountNo, orderop::beginswith, "ACC1"), 3, 3, 12},
      {"two terms", tordersfilter().add(ordercolumn::AccountNo, orderop::beginswith, "ACC").add(
                        ordercolumn::OrderStatus, orderop::lt, 50), 2, 3, 12},
      {"a value is a value", tordersfilter().add(ordercolumn::AccountNo, orderop::eq, "ACC1' OR '1'='1"), 0, 0, 0},
      {"wildcards are characters", tordersfilter().add(ordercolumn::AccountNo, orderop::contains, "%"), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No orders have been selected since open(), so these figures have to come from the server and
    // not from loaded rows.
    EXPECT_EQ(o.countrecords(c.where), c.count);
    EXPECT_EQ(o.minjobnumber(c.where), c.min);
    EXPECT_EQ(o.maxjobnumber(c.where), c.max);
    // Started at -1 so that a 0 for no rows shows that the call wrote both values.
    int64_t lo = -1, hi = -1;
    EXPECT_EQ(o.findjobnumberrange(c.where, lo, hi), c.count);
    EXPECT_EQ(lo, c.min);
    EXPECT_EQ(hi, c.max);
  }
}

TEST_F(OrderFindTest, IndexesAggregatesAndRereads) {
  insertorder(3, "ACC1", "R1", 10, "2112010900");
  insertorder(8, "ACC2", "R2", 50, "2112010900");
  open();
  m_.RunSQLRequest("select * from orders");
  TDBorder& o = order();
  // -1 stands for no answer while the aggregates have not been made and switched on.
  EXPECT_EQ(o.maxvalue(), -1);
  o.MakeAggregates();
  // The second call must add nothing: the count stays at two, not four.
  o.MakeAggregates();
  EXPECT_EQ(o.cds->Aggregates().Count(), 2);
  o.SetAggregates(true);
  EXPECT_EQ(o.maxvalue(), 8);
  EXPECT_EQ(o.minvalue(), 3);

  EXPECT_EQ(TDBorder::MakeIndexname("OrderId"), "OrderId__Idx");
  // The index is added directly under the name AddIndex would choose, so AddIndex has to select
  // the existing one and not fail on a duplicate name.
  o.cds->AddIndex("OrderId__Idx", "OrderId");
  EXPECT_TRUE(o.AddIndex("OrderId"));
  EXPECT_EQ(o.cds->IndexName(), "OrderId__Idx");
  EXPECT_TRUE(o.SetIndex("AutoJobnum"));  // made
  EXPECT_EQ(o.LastIndex, "OrderId__Idx");
  // LastIndex gives one step back: the first ClearIndex returns from the job-number index to the
  // OrderId one, and only the second leaves no index.
  o.ClearIndex();
  EXPECT_EQ(o.cds->IndexName(), "OrderId__Idx");
  o.ClearIndex();
  EXPECT_EQ(o.cds->IndexName(), "");

  // Rows added by another program appear when the selection runs again.
  insertorder(9, "ACC3", "R3", 10, "2112010900");
  o.RerunSQL();
  EXPECT_EQ(o.numberofrecords(), 3);
  EXPECT_TRUE(o.clearcds());
  EXPECT_EQ(o.numberofrecords(), 0);
  // Without the table clearcds fails, so it depends on the server and its answer should be
  // checked.
  db_.exec("DROP TABLE orders");
  EXPECT_FALSE(o.clearcds());
}

}  // namespace
}  // namespace brevanth
