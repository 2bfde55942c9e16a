// The database module's read requests against the real server: each loads
// the orders its conditions name, and the reads of the jobs and traces of
// the loaded orders switch to a lookup table at the module's list size.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/datetexts.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/datetime.h"
#include "platform/db/clientdataset.h"
#include "recordtables/datasetdefn.h"
#include "tests/orderdb/orderdbfixture.h"

namespace brevanth {
namespace {

using test::LookupApp;
using test::OrderDbTest;

// Makes the tables, opens the module on them and reads back which orders a request left in the
// dataset. Dates are counted from today, so the day windows of the requests hold whenever the
// tests run.
class ReadRequestsTest : public OrderDbTest {
 protected:
  void SetUp() override {
    // The jobs, trace and tray tables are made before open(), so whatever it looks for on the
    // server is already there.
    maketables();
    db_.exec(test::kJobsTableDdl);
    db_.exec(test::kTraceTableDdl);
    db_.exec(test::kTrayTableDdl);
    open();
  }
  // The job numbers the orders dataset holds, ascending.
  std::vector<int> loaded() {
    // pp turns false past the last row, or at once when there are no rows, which gives an empty
    // list. The walk moves the current record and overwrites orderrec, so a test that needs either
    // must look before calling this.
    std::vector<int> jobs;
    TDBorder& o = order();
    o.firstrecord();
    while (o.pp) {
      o.readrecord();
      jobs.push_back(o.orderrec.AutoJobnum);
      o.nextrecord();
    }
    // Sorted so that a test states which orders came, not in what order they were held.
    std::sort(jobs.begin(), jobs.end());
    return jobs;
  }
  // The day as yymmdd, with negative offsets in the past. The tests append hhmm to get an entered
  // or received date, as in "211207" + "1000".
  static std::string day(int offset) { return getyymmdd(Now() + offset); }
};

TEST_F(ReadRequestsTest, StatusSelections) {
  const std::string recent = day(-10) + "0900", old = day(-400) + "0900";
  // The job number is the status plus 1000, so the expected lists read as statuses: 1051 has
  // status 51. The statuses lie in pairs on both sides of a limit, such as 12 and 13 or 50 and 51.
  for (int s : {0, 12, 13, 50, 51, 88, 89, 98, 99}) insertorder(s + 1000, "ACC", "R" + std::to_string(s), s, recent);
  insertorder(2060, "ACC", "OLD60", 60, old);
  EXPECT_EQ(m_.ReadCurrentOrderstatus(), "");
  // Chosen by status with no limit on age: 13 and 99 stay out, and the order entered 400 days ago
  // still comes.
  EXPECT_EQ(loaded(), (std::vector<int>{1000, 1012, 1050, 1051, 1088, 1089, 1098, 2060}));
  EXPECT_EQ(m_.ReadCurrentOrdersPastStatus(50), "");
  // The given status is itself excluded, so 51 comes and 50 does not. Statuses from 89 up stay
  // out, and so does the old order although its status is 60.
  EXPECT_EQ(loaded(), (std::vector<int>{1051, 1088}));
  EXPECT_EQ(m_.ReadCurrentOrders(), "");
  // Status 99 comes here because these orders have no received date. Status 13 and the order of
  // 400 days ago do not.
  EXPECT_EQ(loaded(), (std::vector<int>{1000, 1012, 1050, 1051, 1088, 1089, 1098, 1099}));
  EXPECT_TRUE(m_.dbconnected());
}

TEST_F(ReadRequestsTest, RecentAllAndReload) {
  insertorder(1, "ACC", "NEW", 20, day(-5) + "0900");
  insertorder(2, "ACC", "WAITING", 20, day(-100) + "0900");
  insertorder(3, "ACC", "LONGDONE", 99, day(-100) + "0900", day(-50) + "0900");
  insertorder(4, "ACC", "JUSTDONE", 99, day(-100) + "0900", day(-10) + "0900");
  insertorder(5, "ACC", "FORGOTTEN", 20, day(-500) + "0900");
  EXPECT_EQ(m_.ReadRecentOrders(30), "");
  // Order 2 was entered 100 days ago but still waits, and order 4 was received 10 days ago. Order
  // 3 was received 50 days ago, outside the 30 days, and order 5 has waited 500 days, too long to
  // be taken as open.
  EXPECT_EQ(loaded(), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(m_.ReadAlljobs(2), treadanswer::found);
  EXPECT_EQ(loaded(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(m_.JobHeadersread);
  EXPECT_FALSE(m_.JobDetailsread);
  // Reload repeats the selection made at set-up, not the ReadAlljobs before it, so the five loaded
  // orders give way to none. A selection without rows still leaves the dataset open.
  EXPECT_EQ(m_.Reload(), treadanswer::none);
  EXPECT_TRUE(loaded().empty());
  EXPECT_TRUE(m_.cdsTarvemond.Active());
}

TEST_F(ReadRequestsTest, NotReceivedMeansEmptyOrNull) {
  insertorder(1, "ACC", "EMPTY", 20, day(-5) + "0900", "");
  insertorder(2, "ACC", "RECEIVED", 99, day(-5) + "0900", day(-4) + "0900");
  insertorder(3, "ACC", "NULL", 20, day(-5) + "0900");
  // In SQL a comparison of NULL with an empty text is not true, so a condition on the empty text
  // alone would lose order 3.
  db_.exec("UPDATE orders SET ReceivedDate = NULL WHERE AutoJobnum = 3");
  EXPECT_EQ(m_.ReadCurrentOrders(), "");
  EXPECT_EQ(loaded(), (std::vector<int>{1, 3}));
}

TEST_F(ReadRequestsTest, OrdersEnteredOnADayAndTheirNumberRange) {
  // Jobs 5000 to 5104 get the times 1000 to 1104 of one day, five orders more than the hundred the
  // first request below lets through.
  for (int n = 0; n < 105; ++n)
    insertorder(5000 + n, "ACC", "D" + std::to_string(n), 20, "211207" + std::to_string(1000 + n).substr(0, 4));
  insertorder(4999, "ACC", "MIDNIGHT", 20, "2112070000");
  insertorder(6000, "ACC", "NEXTDAY", 20, "2112080900");
  // The day is given as ddmmyy, while the table holds yymmdd: "071221" finds "211207". An argument
  // of 1 loads 100 orders, while 0 and -1 load the whole 105. Order 4999, entered at 0000, does
  // not count as one of the day.
  EXPECT_EQ(m_.ReadOrdersenteredonaday("071221", 1), "");
  std::vector<int> jobs = loaded();
  ASSERT_EQ(jobs.size(), 100u);
  EXPECT_EQ(jobs.front(), 5000);
  EXPECT_EQ(m_.ReadOrdersenteredonaday("071221", 0), "");
  EXPECT_EQ(loaded().size(), 105u);
  EXPECT_EQ(m_.ReadOrdersenteredonaday("071221", -1), "");
  EXPECT_EQ(loaded().size(), 105u);

  int64_t start = -1, end = -1;
  // The range keeps to the same day: it starts at 5000, not at the midnight order 4999, and ends
  // at 5104, not at 6000 of the next day.
  EXPECT_EQ(m_.FindOrdernumberrange("071221", "071221", start, end), "");
  EXPECT_EQ(start, 5000);
  EXPECT_EQ(end, 5104);

  // No such day: nothing is loaded and the range keeps its values.
  EXPECT_NE(m_.ReadOrdersenteredonaday("311321", 1), "");
  // The text asks for month 13. The 105 orders of the read before must be gone, or a caller would
  // take them for the answer.
  EXPECT_TRUE(loaded().empty());
  start = end = 7;
  EXPECT_NE(m_.FindOrdernumberrange("x", "y", start, end), "");
  EXPECT_EQ(start, 7);
  EXPECT_EQ(end, 7);
}

TEST_F(ReadRequestsTest, AccountSelections) {
  const std::string recent = day(-3) + "0900";
  // The accounts are near misses of one another: ABCD begins with ABC, and the underscore of A_C
  // is a LIKE wildcard that would match ABC as well.
  insertorder(1, "ABC", "R1", 20, recent);
  insertorder(2, "ABCD", "R2", 20, recent);
  insertorder(3, "A_C", "R3", 20, recent);
  insertorder(4, "XYZ", "R4", 99, day(-100) + "0900", day(-90) + "0900");
  // An empty account name sets no condition and loads the orders of all accounts. The empty
  // account list further down does the same.
  EXPECT_EQ(m_.Readjobheaders(""), treadanswer::found);
  EXPECT_EQ(loaded(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(m_.Readjobheaders("ABC"), treadanswer::found);
  EXPECT_EQ(loaded(), std::vector<int>{1});
  EXPECT_EQ(m_.JobheadersAccount, "ABC");
  EXPECT_EQ(m_.Readjobheaders("A_C"), treadanswer::found);
  EXPECT_EQ(loaded(), std::vector<int>{3});
  EXPECT_EQ(m_.ReadjobheadersforAccounts({}), treadanswer::found);
  EXPECT_EQ(loaded(), (std::vector<int>{1, 2, 3, 4}));
  // The second name holds quote marks. Taken whole as one value it matches no account; if its
  // quotes ended the value, the condition would hold for all rows and orders 1, 3 and 4 would come
  // too.
  EXPECT_EQ(m_.ReadjobheadersforAccounts({"ABCD", "XYZ\" OR \"1\"=\"1"}), treadanswer::found);
  EXPECT_EQ(loaded(), std::vector<int>{2});
  // Order 4 was received 90 days ago: the 30 days leave it out, and the 120 of the next request
  // take it in.
  EXPECT_EQ(m_.Readrecentordersforaccount("", 30, false), treadanswer::found);
  EXPECT_EQ(loaded(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(m_.Readrecentordersforaccount("XYZ", 120, false), treadanswer::found);
  EXPECT_EQ(loaded(), std::vector<int>{4});
  EXPECT_EQ(m_.Readjob(makeorderidkey("ABCD", "R2", false), "test"), treadanswer::found);
  EXPECT_EQ(loaded(), std::vector<int>{2});
  EXPECT_TRUE(m_.JobDetailsread);
  EXPECT_EQ(m_.Readfirstjob("ABC", 10), treadanswer::found);
  EXPECT_EQ(loaded(), std::vector<int>{1});
  // The start number is included: order 2 itself answers a request from 2.
  EXPECT_EQ(m_.Readfirstjobafter("ABCD", 2), treadanswer::found);
  EXPECT_EQ(loaded(), std::vector<int>{2});
}

TEST_F(ReadRequestsTest, CompletedOrdersAndJobs) {
  const std::string d = day(-2);
  insertorder(1, "ACC", "DONE", 99, d + "0800", d + "1000");
  insertorder(2, "ACC", "OPEN", 20, d + "0800");
  insertorder(3, "OTHER", "CURRENT", 20, day(-200) + "0800");
  db_.exec("INSERT INTO jobs (AutoJobnum, OrderId, JobData) VALUES (1, '" + makeorderidkey("ACC", "DONE", false) +
           "', 'J1'), (3, '" + makeorderidkey("OTHER", "CURRENT", false) + "', 'J3')");
  // With a day, the account's orders received on it come. An order key adds that order whatever
  // its state: order 3 is open, 200 days old and of another account. Without a day, the account's
  // order not yet received comes instead.
  EXPECT_EQ(m_.ReadCompletedordersandjobs(d, "ACC", "", "t"), "");
  EXPECT_EQ(loaded(), std::vector<int>{1});
  EXPECT_EQ(m_.DBJobs->numberofrecords(), 1);
  EXPECT_EQ(m_.ReadCompletedordersandjobs(d, "ACC", makeorderidkey("OTHER", "CURRENT", false), "t"), "");
  EXPECT_EQ(loaded(), (std::vector<int>{1, 3}));
  EXPECT_EQ(m_.DBJobs->numberofrecords(), 2);
  EXPECT_EQ(m_.ReadCompletedordersandjobs("", "ACC", "", "t"), "");
  EXPECT_EQ(loaded(), std::vector<int>{2});

  EXPECT_EQ(m_.ReadCompletedOrders(true, d, 1, {}), "");
  EXPECT_EQ(loaded(), std::vector<int>{1});
  // A customer list that matches nobody loads nothing, whereas the empty list above sets no
  // condition.
  EXPECT_EQ(m_.ReadCompletedOrders(true, d, 1, {"NOBODY"}), "");
  EXPECT_TRUE(loaded().empty());

  EXPECT_EQ(m_.ReadOrdersandJobsfromalist({"1", "3"}, "t"), treadanswer::found);
  EXPECT_EQ(m_.DBJobs->numberofrecords(), 2);
  // The jobs of the read before are replaced, not added to: two records, then one.
  EXPECT_EQ(m_.ReadOrdersandJobsByJobNumFromalist({"3"}, "t"), treadanswer::found);
  EXPECT_EQ(m_.DBJobs->numberofrecords(), 1);
  EXPECT_EQ(m_.ReadOrderIDsandJobsfromalist({"nobody"}, "t"), treadanswer::none);
}

// A read that did not come says why, never "" or "none": each request on
// orders (or jobs) the server cannot read.
TEST_F(ReadRequestsTest, AReadThatDidNotComeSaysWhy) {
  insertorder(1, "ACC", "DONE", 99, day(-2) + "0800", day(-2) + "1000");
  db_.exec("INSERT INTO jobs (AutoJobnum, OrderId, JobData) VALUES (1, '" + makeorderidkey("ACC", "DONE", false) +
           "', 'J1')");
  int64_t start = 7, end = 7;
  // These requests answer a text, empty on success, and those of the next list answer a
  // treadanswer. They are held as functions so that the same calls can run while a table is away
  // and again once it is back.
  const std::vector<std::pair<const char*, std::function<std::string()>>> texts = {
      {"completed", [&] { return m_.ReadCompletedOrders(true, day(-2), 1, {}); }},
      {"current", [&] { return m_.ReadCurrentOrders(); }},
      {"past a status", [&] { return m_.ReadCurrentOrdersPastStatus(50); }},
      {"by status", [&] { return m_.ReadCurrentOrderstatus(); }},
      {"in a tray", [&] { return m_.ReadCurrentOrdersinatray(2); }},
      {"recent", [&] { return m_.ReadRecentOrders(30); }},
      {"of a day", [&] { return m_.ReadOrdersenteredonaday("071221", 1); }},
      {"a number range", [&] { return m_.FindOrdernumberrange("071221", "071221", start, end); }},
  };
  const std::vector<std::pair<const char*, std::function<treadanswer()>>> lists = {
      {"by job numbers", [&] { return m_.ReadOrdersandJobsfromalist({"1"}, "t"); }},
      {"jobs by job numbers", [&] { return m_.ReadOrdersandJobsByJobNumFromalist({"1"}, "t"); }},
      {"by order keys", [&] { return m_.ReadOrderIDsandJobsfromalist({makeorderidkey("ACC", "DONE", false)}, "t"); }},
  };
  // The jobs gone: the orders come without their jobs, which is no "no jobs".
  db_.exec("RENAME TABLE jobs TO jobs_away");
  // With the table renamed the server refuses the read though the connection holds. The same calls
  // answer found after the renaming back, which rules out their arguments as the cause.
  for (const auto& [name, read] : lists) EXPECT_EQ(read(), treadanswer::notread) << name;
  db_.exec("RENAME TABLE jobs_away TO jobs");
  for (const auto& [name, read] : lists) EXPECT_EQ(read(), treadanswer::found) << name;
  // The traces gone: the orders come without them, which is no "no traces".
  ASSERT_EQ(m_.ReadCurrentOrders(), "");
  db_.exec("RENAME TABLE trace TO trace_away");
  // A search back from position 0 can match at the start of the text alone, so this checks the
  // prefix and leaves the reason after it open.
  EXPECT_EQ(m_.Readtracesforloadedorders("t").rfind("Traces not read: ", 0), 0u);
  EXPECT_EQ(m_.Readtracesfortoday("t").rfind("Traces not read: ", 0), 0u);
  db_.exec("RENAME TABLE trace_away TO trace");
  EXPECT_EQ(m_.Readtracesforloadedorders("t"), "");
  db_.exec("RENAME TABLE orders TO orders_away");
  for (const auto& [name, read] : texts) EXPECT_EQ(read().rfind("Orders not read: ", 0), 0u) << name;
  for (const auto& [name, read] : lists) EXPECT_EQ(read(), treadanswer::notread) << name;
  EXPECT_EQ(start, 7);
  EXPECT_EQ(end, 7);
  db_.exec("RENAME TABLE orders_away TO orders");
}

TEST_F(ReadRequestsTest, CompletedOrdersOfACustomerListAndOrdersInShortTrays) {
  const std::string d = day(-1);
  insertorder(1, "ACC", "DONE", 99, d + "0800", d + "1000");
  insertorder(2, "OTHER", "DONE", 99, d + "0800", d + "1100");
  insertorder(3, "ACC", "CANCELLED", 13, d + "0800", d + "1200");
  {
    test::TempDir local;
    LookupApp app(db_, local.path().string());
    // Two days ending today take in yesterday. Order 3 was received then too, but its status 13
    // keeps it out.
    EXPECT_EQ(m_.ReadCompletedOrders(true, getyymmdd(Now()), 2, {"ACC", "NOBODY"}), "");
    EXPECT_EQ(loaded(), std::vector<int>{1});
    // LookID in the statement shows that the list went through a lookup table. That table must be
    // gone while app is still in scope. The underscores are escaped because LIKE takes a bare one
    // for any character.
    EXPECT_NE(m_.QVROrderds->Lastsql.find("LookID"), std::string::npos);
    EXPECT_EQ(db_.query("SHOW TABLES LIKE '\\_\\_TMP%'").size(), 0u);
  }
  // Without the application database the list goes as values.
  EXPECT_EQ(m_.ReadCompletedOrders(true, "not a day", 2, {"OTHER"}), "");
  EXPECT_EQ(loaded(), std::vector<int>{2});

  db_.exec("INSERT INTO tray VALUES ('T1', '" + makeorderidkey("ACC", "DONE", false) + "'), ('T12345', '" +
           makeorderidkey("OTHER", "DONE", false) + "')");
  // The number limits the length of the tray name: T1 has two characters and passes, T12345 has
  // six. Order 1 comes although it is completed, so the tray decides here and not the received
  // date.
  EXPECT_EQ(m_.ReadCurrentOrdersinatray(2), "");
  EXPECT_EQ(loaded(), std::vector<int>{1});
}

TEST_F(ReadRequestsTest, SuppliersInTheServersOrder) {
  insertorder(1, "ACC", "R1", 20, day(0) + "0800", "", ", SupplierCode", ", 'A'");
  insertorder(2, "ACC", "R2", 20, day(0) + "0800", "", ", SupplierCode", ", ''");
  insertorder(3, "ACC", "R3", 20, day(0) + "0800", "", ", SupplierCode", ", 'B'");
  insertorder(4, "ACC", "R4", 20, day(0) + "0800", "", ", SupplierCode", ", 'A'");
  // Nothing is loaded beforehand, so the names do not depend on the orders dataset. The two orders
  // of A give one entry, and the empty code becomes "Not Specified".
  m_.findsuppliers();
  ASSERT_TRUE(m_.Suppliersused);
  StringList found = *m_.Suppliersused;
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (StringList{"A", "B", "Not Specified"}));
}

TEST_F(ReadRequestsTest, TracesOfLoadedOrdersSwitchToALookupTableAtTheListSize) {
  test::TempDir local;
  LookupApp app(db_, local.path().string());
  std::string orders, traces;
  // An order and its trace share one key, so the count of traces can be compared directly with the
  // count of loaded orders.
  for (int n = 1; n <= 200; ++n) {
    const std::string key = makeorderidkey("ACC", "R" + std::to_string(n), false);
    orders += (n > 1 ? "," : "") + ("(" + std::to_string(n) + ", '" + key + "', 'ACC', 20, '" + day(0) + "0800')");
    traces += (n > 1 ? "," : "") + ("('" + key + "', " + std::to_string(n) + ", '', 'T')");
  }
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, OrderStatus, EnteredDate) VALUES " + orders);
  db_.exec("INSERT INTO trace VALUES " + traces);
  // The cases below lie just under and exactly at this limit: 199 orders go as values, 200 through
  // a lookup table. With another limit they would not show the switch.
  ASSERT_EQ(m_.SmallSearchlimit, 200);
  struct Case {
    int orders;
    bool lookup;
  };
  for (const Case c : {Case{199, false}, Case{200, true}}) {
    StringList numbers;
    for (int n = 1; n <= c.orders; ++n) numbers.push_back(std::to_string(n));
    ASSERT_TRUE(order().selectordersfromalist(numbers, "t"));
    ASSERT_EQ(order().numberofrecords(), c.orders);
    EXPECT_EQ(m_.Readtracesforloadedorders("t"), "");
    EXPECT_EQ(m_.DBTrace->numberofrecords(), c.orders);
    EXPECT_EQ(m_.QVRTraceds->Lastsql.find("LookID") != std::string::npos, c.lookup) << c.orders;
    // With 199 orders loaded this gives 199 traces, though all 200 orders were entered today: the
    // request stays within the loaded orders.
    EXPECT_EQ(m_.Readtracesfortoday("t"), "");
    EXPECT_EQ(m_.DBTrace->numberofrecords(), c.orders);
    EXPECT_EQ(m_.Readjobnumbersforloadedorders("t"), "");
    // The second round ends with 200 numbers, not 399, so the list does not grow from one round to
    // the next.
    EXPECT_EQ(order().lastloadedjobnumlist.size(), static_cast<size_t>(c.orders));
  }
  EXPECT_EQ(db_.query("SHOW TABLES LIKE '\\_\\_TMP%'").size(), 0u);
}

// Each read of the orders answers whether it came: found, none for a
// selection with no rows, and not read when the server refuses it, the rows
// of the read before gone rather than passing for its own and the headers
// no longer said to be read.
TEST_F(ReadRequestsTest, EachOrdersReadAnswersFoundNoneOrNotRead) {
  const std::string recent = day(-3) + "0900";
  insertorder(1, "ABC", "R1", 20, recent);
  insertorder(2, "ABC", "R2", 20, recent);
  const std::string key = makeorderidkey("ABC", "R1", false);
  struct Case {
    const char* name;
    std::function<treadanswer()> read;
    treadanswer present;  // with the orders there
  };
  // Readfirstjob is called in three forms: with the account alone, with a number and with a day.
  const std::vector<Case> cases = {
      {"one job", [&] { return m_.Readjob(key, "test"); }, treadanswer::found},
      {"all jobs", [&] { return m_.ReadAlljobs(0); }, treadanswer::found},
      {"headers of an account", [&] { return m_.Readjobheaders("ABC"); }, treadanswer::found},
      {"jobs of an account", [&] { return m_.Readjobsforaccount("ABC"); }, treadanswer::found},
      {"recent of an account", [&] { return m_.Readrecentordersforaccount("ABC", 30, false); }, treadanswer::found},
      {"headers of accounts", [&] { return m_.ReadjobheadersforAccounts({"ABC"}); }, treadanswer::found},
      {"the first job", [&] { return m_.ReadFirstJob(); }, treadanswer::found},
      {"the first of an account", [&] { return m_.Readfirstjob("ABC"); }, treadanswer::found},
      {"the first ones", [&] { return m_.Readfirstjob("ABC", 5); }, treadanswer::found},
      {"the first after a day", [&] { return m_.Readfirstjob("ABC", day(-10)); }, treadanswer::found},
      {"the first after a number", [&] { return m_.Readfirstjobafter("ABC", 2); }, treadanswer::found},
      // The selection made at set-up finds nothing in these tables.
      {"reload", [&] { return m_.Reload(); }, treadanswer::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.read(), c.present);
    // Loaded, then refused: the rows of the read before are not this one's.
    ASSERT_EQ(m_.ReadAlljobs(0), treadanswer::found);
    // The flag must be true here, so that finding it false below is the work of the refused read.
    ASSERT_TRUE(m_.JobHeadersread);
    db_.exec("RENAME TABLE orders TO orders_away");
    EXPECT_EQ(c.read(), treadanswer::notread);
    EXPECT_EQ(order().numberofrecords(), 0);
    // A refused read closes the dataset, unlike a selection without rows, which leaves it open and
    // empty.
    EXPECT_FALSE(m_.cdsTarvemond.Active());
    EXPECT_FALSE(m_.JobHeadersread);
    EXPECT_EQ(order().Lasterror.rfind("Orders not read: ", 0), 0u) << order().Lasterror;
    db_.exec("RENAME TABLE orders_away TO orders");
  }
  // Orders of another account only: every selection of this one finds none.
  db_.exec("UPDATE orders SET OrderId = CONCAT('X', OrderId), AccountNo = 'XABC'");
  // Key and account both change, since Readjob goes by the key and other reads by the account. The
  // new name still contains ABC, so a match on part of a name would show.
  for (const Case& c : cases) {
    // These two name no account and would still find the changed orders. Their turn to answer none
    // comes below, once the table is empty.
    if (std::string(c.name) == "all jobs" || std::string(c.name) == "the first job") continue;
    EXPECT_EQ(c.read(), treadanswer::none) << c.name;
    EXPECT_EQ(order().numberofrecords(), 0) << c.name;
  }
  db_.exec("DELETE FROM orders");
  EXPECT_EQ(m_.ReadAlljobs(0), treadanswer::none);
  EXPECT_EQ(m_.ReadFirstJob(), treadanswer::none);
}

// The trays read again answer whether they came; refused, the rows are gone.
TEST_F(ReadRequestsTest, TraysReadAgainAnswerFoundNoneOrNotRead) {
  TDBTray& tray = *m_.DBTray;
  // With the tray table switched off the answer is notread, not none, even though the table exists
  // and is empty.
  m_.UseTrayTable = false;
  EXPECT_EQ(tray.ReloadActiveTrays(), treadanswer::notread);
  m_.UseTrayTable = true;
  EXPECT_EQ(tray.ReloadActiveTrays(), treadanswer::none);
  db_.exec("INSERT INTO tray VALUES ('T1', 'O1')");
  EXPECT_EQ(tray.ReloadActiveTrays(), treadanswer::found);
  ASSERT_EQ(tray.numberofrecords(), 1);
  db_.exec("RENAME TABLE tray TO tray_away");
  EXPECT_EQ(tray.ReloadActiveTrays(), treadanswer::notread);
  EXPECT_EQ(tray.numberofrecords(), 0);
  EXPECT_EQ(tray.pperr, dberrreloadtrays);
  db_.exec("RENAME TABLE tray_away TO tray");
  // The error of the refused read does not last: the next read finds the tray and pp is true
  // again.
  EXPECT_EQ(tray.ReloadActiveTrays(), treadanswer::found);
  EXPECT_TRUE(tray.pp) << tray.perrmess;
}

}  // namespace
}  // namespace brevanth
