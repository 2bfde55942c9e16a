// The business tables' own writers (a row added, a row updated), cut at
// each of their statements in turn (see tests/support/writercuts.h): an
// answer of success means the server holds the row, a failure leaves the
// server as it was or names what it holds, and the same objects work again
// once the server is back.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/namevaluelist.h"
#include "recordtables/jardatabase.h"
#include "recordtables/listload.h"
#include "recordtables/tables/allocation.h"
#include "recordtables/tables/backorder.h"
#include "recordtables/tables/chase.h"
#include "recordtables/tables/checkout.h"
#include "recordtables/tables/consignment.h"
#include "recordtables/tables/courier.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/cyclecount.h"
#include "recordtables/tables/erp.h"
#include "recordtables/tables/hotel.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/tables/invoice.h"
#include "recordtables/tables/location.h"
#include "recordtables/tables/mapping.h"
#include "recordtables/tables/message.h"
#include "recordtables/tables/opc.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/poitem.h"
#include "recordtables/tables/posupplier.h"
#include "recordtables/tables/prices.h"
#include "recordtables/tables/promotion.h"
#include "recordtables/tables/returns.h"
#include "recordtables/tables/safety.h"
#include "recordtables/tables/sendout.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/statistics.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/tables/vca.h"
#include "recordtables/tables/voucher.h"
#include "recordtables/tables/workingday.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/recordtables/writercutfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/writercuts.h"

namespace brevanth {
namespace {

// The partial state a failure may leave and name.
using Partial = std::function<bool(const test::Snapshot&, const test::Outcome&)>;

// Another writer of a table, a case of its own on the table's seed.
template <class T>
struct Operation {
  Operation(std::string name, std::function<test::Outcome(T&)> run, Partial partial = nullptr)
      : name(std::move(name)), run(std::move(run)), partial(std::move(partial)) {}
  std::string name;
  // Its answer: answer(ok, value) of what it wrote or handed out.
  std::function<test::Outcome(T&)> run;
  // None: a failure must leave the start state.
  Partial partial;
};

// One table's row writers: rows named by a number, the first two seeded.
template <class T>
struct Shape {
  std::string name;
  // Makes the table as the program makes it (none: made by the test).
  std::function<bool(T&, tMysqlJardatabase&)> create = {};
  // The row numbered n: its key and a few fields.
  std::function<void(T&, int)> fill;
  // What an update changes in a row read.
  std::function<void(T&)> change;
  std::function<bool(T&)> open = [](T& t) { return t.openprimary(kLab); };
  std::function<bool(T&)> add = [](T& t) { return t.adddata(); };
  // Row 2 found and written with its change.
  std::function<bool(T&, const std::function<void(T&)>&)> update = [](T& t, const std::function<void(T&)>& change) {
    if (!t.getself()) return false;
    t.readdata();
    change(t);
    return t.updatedata();
  };
  std::vector<std::string> ignored = {};
  // The table's other writers.
  std::vector<Operation<T>> operations = {};
  // Whether the plain add and update are cases (not when another table
  // already cuts them).
  bool rowwriters = true;
};

class TableWriterCuts : public WriterCutFixture {
 protected:
  // The table made and seeded with rows 1 and 2 written by the program,
  // kept aside in the database "seed" that each run's seed copies back.
  // The cases: row 3 added, row 2 found and updated.
  template <class T>
  std::vector<test::WriterCase> rows(const Shape<T>& s) {
    std::string table;
    prepare(s, table);
    if (table.empty()) return {};
    std::vector<test::WriterCase> cases;
    auto add = [&](const std::string& name, std::function<test::Outcome(T&)> op, Partial partial = nullptr) {
      test::WriterCase c;
      c.partial = std::move(partial);
      c.name = s.name + ": " + name;
      c.databases = {kLab};
      c.ignored = s.ignored;
      c.seed = [table](test::PrivateServer& server) {
        server.exec("DELETE FROM `" + table + "`; INSERT INTO `" + table + "` SELECT * FROM seed.`" + table + "`",
                    kLab);
      };
      c.make = [s, op](const test::ServerAddress& a, const std::filesystem::path& folder) {
        return test::writer<Opened<T>>(open(s, a, folder), [op](Opened<T>& o) {
          begin();
          // The same query within a minute is answered from the rows loaded
          // before: the run reads the server's.
          o.t.clearlastsql();
          return op(o.t);
        });
      };
      // Restarts are slow, and every table reconnects through the same
      // layer: the table's first case is cut by one, the others by none
      // (no statement is numbered 0).
      c.restartat = {cases.empty() ? std::size_t{1} : std::size_t{0}};
      cases.push_back(std::move(c));
    };
    if (s.rowwriters) {
      add("a row added", [s](T& t) {
        // As a store finds first: the rows are the server's before it writes.
        if (!t.refresh()) return answer(false);
        t.cleardata();
        s.fill(t, 3);
        return answer(s.add(t));
      });
      add("a row updated", [s](T& t) {
        t.cleardata();
        s.fill(t, 2);
        return answer(s.update(t, s.change));
      });
    }
    for (const Operation<T>& op : s.operations) {
      add(op.name, op.run, op.partial);
    }
    return cases;
  }

  template <class T>
  static std::unique_ptr<Opened<T>> open(const Shape<T>& s, const test::ServerAddress& a,
                                         const std::filesystem::path& folder) {
    auto o = std::make_unique<Opened<T>>();
    o->db = connect(a, folder);
    if (o->db) {
      EXPECT_TRUE(s.open(o->t)) << said();
    }
    return o;
  }

  template <class T>
  void prepare(const Shape<T>& s, std::string& table) {
    if (s.create)
      maketables([&s](tMysqlJardatabase& db) {
        T t;
        return s.create(t, db);
      });
    std::unique_ptr<Opened<T>> o = open(s, server_.address(), dir_.path());
    ASSERT_TRUE(o->db && o->t.TableOpen) << said();
    for (int n = 1; n <= 2; ++n) {
      o->t.cleardata();
      s.fill(o->t, n);
      ASSERT_TRUE(s.add(o->t)) << s.name << ": " << said();
    }
    ASSERT_TRUE(o->t.forceflush()) << said();
    table = o->t.tablename;
    server_.exec("CREATE DATABASE IF NOT EXISTS seed");
    server_.exec("CREATE TABLE `" + table + "` LIKE lab.`" + table + "`; INSERT INTO `" + table +
                     "` SELECT * FROM lab.`" + table + "`",
                 "seed");
  }

  template <class... T>
  void runall(const Shape<T>&... shapes) {
    std::vector<test::WriterCase> cases;
    (
        [&] {
          for (test::WriterCase& c : rows(shapes)) cases.push_back(std::move(c));
        }(),
        ...);
    if (::testing::Test::HasFatalFailure()) return;
    run(cases);
  }
};

std::string numbered(const std::string& prefix, int n) { return prefix + std::to_string(n); }

// ---- stock ----

const Shape<tzyinvtx> kStockTransactions{
    .name = "stock transaction",
    .create = [](tzyinvtx& t, tMysqlJardatabase& db) { return t.createinvtxtable(db); },
    .fill =
        [](tzyinvtx& t, int n) {
          t.d.prodcode = numbered("ITEM", n);
          t.d.DateTime = "240601101500";
          t.d.txtype = U'R';
          t.d.Txnum = n;
          t.d.Qty = 5;
          t.d.Reference = "PO1";
        },
    .change = [](tzyinvtx& t) { t.d.Qty = 9; },
};

const Shape<tzyinvalloc> kAllocations{
    .name = "allocation",
    .create = [](tzyinvalloc& t, tMysqlJardatabase& db) { return t.createinvalloctable(db); },
    .fill =
        [](tzyinvalloc& t, int n) {
          t.d.invencode = numbered("ITEM", n);
          t.d.jobnum = numbered("100", n);
          t.d.linenum = "1";
          t.d.quantity = 2;
          t.d.lastupdated = "240601101500";
        },
    .change = [](tzyinvalloc& t) { t.d.quantity = 4; },
    // Stamped by the program at the write.
    .ignored = {"inv_alloc.LastUpdated"},
    .operations = {{"a job's replaced",
                    [](tzyinvalloc& t) {
                      return answer(t.loadallocation({"ITEM2|1002|001=5", "ITEM9|1002|002=1"}, "1002"));
                    },
                    // The job's rows go before the list's come: a failure
                    // may leave some of them, and says so.
                    [](const test::Snapshot& state, const test::Outcome& out) {
                      if (rowsof(state, "inv_alloc", "ITEM1|1001|001 ").size() != 1) return false;
                      for (const std::string& row : rowsof(state, "inv_alloc", ""))
                        if (!row.starts_with("ITEM1|1001|001 ") && !row.starts_with("ITEM2|1002|001 ") &&
                            !row.starts_with("ITEM9|1002|002 "))
                          return false;
                      return out.said.find("Allocations of job 1002 not") != std::string::npos;
                    }}},
};

const Shape<tzyinvback> kBackorders{
    .name = "back order",
    .create = [](tzyinvback& t, tMysqlJardatabase& db) { return t.createinvbacktable(db); },
    .fill =
        [](tzyinvback& t, int n) {
          t.d.origjobnum = numbered("100", n);
          t.d.lineno = "1";
          t.d.customer = "C1";
          t.d.entrydate = "240601";
          t.d.invencode = numbered("ITEM", n);
          t.d.origqty = 3;
          t.d.backorder = 3;
          t.d.created = "2406011015";
        },
    .change = [](tzyinvback& t) { t.d.backorder = 1; },
};

const Shape<tzyinvOPC> kOPCs{
    .name = "OPC",
    .create = [](tzyinvOPC& t, tMysqlJardatabase& db) { return t.createinvopctable(db); },
    .fill =
        [](tzyinvOPC& t, int n) {
          t.d.OPCcode = numbered("OPC", n);
          t.d.OPCForm = U'F';
          t.d.InvheaderKey = numbered("ITEM", n);
          t.d.OPCSource = "S";
        },
    .change = [](tzyinvOPC& t) { t.d.OPCSource = "T"; },
};

const Shape<tzyinvheader> kInventoryHeaders{
    .name = "inventory header",
    .create = [](tzyinvheader& t, tMysqlJardatabase& db) { return t.createinvheadertable(db); },
    .fill =
        [](tzyinvheader& t, int n) {
          t.d.code = numbered("ITEM", n);
          t.d.description = "Lens";
          t.d.currlevel = 10;
          t.d.Createddate = "2406011015";
        },
    .change = [](tzyinvheader& t) { t.d.currlevel = 12; },
};

const Shape<tzycyclecount> kCycleCounts{
    .name = "cycle count",
    .create = [](tzycyclecount& t, tMysqlJardatabase& db) { return t.createcyclecounttable(db); },
    .fill =
        [](tzycyclecount& t, int n) {
          t.d.countnum = 7;
          t.d.linenum = n;
          t.d.Location = "A1";
          t.d.Datetime = "240601101500";
          t.d.Invcode = numbered("ITEM", n);
          t.d.ExpLevel = 4;
        },
    .change = [](tzycyclecount& t) { t.d.Counted = 3; },
};

TEST_F(TableWriterCuts, Stock) {
  runall(kStockTransactions, kAllocations, kBackorders, kOPCs, kInventoryHeaders, kCycleCounts);
}

// ---- prices ----

const Shape<tzyprices> kPrices{
    .name = "prices",
    .fill =
        [](tzyprices& t, int n) {
          t.d.customerid = "C1";
          t.d.productid = numbered("P", n);
          t.d.pricegrid = "A";
          t.d.prices = "10|";
          t.d.discounts = "5";
        },
    .change = [](tzyprices& t) { t.d.prices = "12|"; },
    .operations =
        {
            {"a row deleted",
             [](tzyprices& t) {
               t.cleardata();
               t.d.customerid = "C1";
               t.d.productid = "P2";
               if (!t.getself()) return answer(false);
               t.readdata();
               return answer(t.deleterecord());
             }},
            {"a customer's products deleted",
             [](tzyprices& t) { return answer(t.deletepricesforcustomerproductlist("C1", {"P1"})); }},
            {"a discount changed", [](tzyprices& t) { return answer(t.setdiscount("C1", "P2", "15%")); }},
            {"a discount added", [](tzyprices& t) { return answer(t.setdiscount("C1", "P9", "7")); }},
            {"a discount removed", [](tzyprices& t) { return answer(t.setdiscount("C1", "P1", "")); }},
        },
};

TEST_F(TableWriterCuts, Prices) {
  server_.exec(test::kPricesTableDdl, kLab);
  runall(kPrices);
}

// ---- promotions ----

const Shape<tzyadvname> kPromotions{
    .name = "promotion",
    .create = [](tzyadvname& t, tMysqlJardatabase& db) { return t.createadvnametable(db); },
    .fill =
        [](tzyadvname& t, int n) {
          t.d.name = numbered("PROMO", n);
          t.d.descrip = "Spring";
          t.d.startdate = "240101";
          t.d.enddate = "241231";
          t.d.quantity = 10;
        },
    .change = [](tzyadvname& t) { t.d.active = true; },
};

const Shape<tzyadvcustomer> kAllowances{
    .name = "promotion allowance",
    .create = [](tzyadvcustomer& t, tMysqlJardatabase& db) { return t.createadvcustomertable(db); },
    .fill =
        [](tzyadvcustomer& t, int n) {
          t.d.name = "PROMO1";
          t.d.customer = numbered("C", n);
          t.d.productcode = "P1";
          t.d.allowed = 10;
          t.d.used = 1;
          t.d.paidfor = true;
          t.d.advpaid = 5;
        },
    .change = [](tzyadvcustomer& t) { t.d.allowed = 12; },
    .operations = {{"its use counted",
                    [](tzyadvcustomer& t) { return answer(t.updatecustomerdata("C2", "PROMO1", "P1", 2)); }}},
};

const Shape<tzyadvtrail> kPromotionTrail{
    .name = "promotion trail",
    .create = [](tzyadvtrail& t, tMysqlJardatabase& db) { return t.createadvtrailtable(db); },
    .fill =
        [](tzyadvtrail& t, int n) {
          t.d.trailid = U'M';
          t.d.jobnum = 40 + n;
          t.d.linenum = 1;
          t.d.name = "PROMO1";
          t.d.customer = "C1";
          t.d.entered = "240601";
          t.d.qty = 10;
          t.d.used = 1;
        },
    .change = [](tzyadvtrail& t) { t.d.comment = "renewed"; },
    .operations = {{"an allowance's use counted", [](tzyadvtrail& t) { return answer(t.updateused(42, 3)); }}},
};

TEST_F(TableWriterCuts, Promotions) { runall(kPromotions, kAllowances, kPromotionTrail); }

// ---- statistics ----

const Shape<tzysales> kSales{
    .name = "sales",
    .create = [](tzysales& t, tMysqlJardatabase& db) { return t.createsalestable(db); },
    .fill =
        [](tzysales& t, int n) {
          t.d.jobno = numbered("100", n);
          t.d.customer = "C1";
          t.d.product = "P1";
          t.d.entered = 45000;
          t.d.qty = 2;
          t.d.nett = 20;
        },
    .change = [](tzysales& t) { t.d.sent = 45001; },
    .open = [](tzysales& t) { return t.opencolumn(kLab, 0); },
    // The table has no key: a job's rows are read to write one.
    .update =
        [](tzysales& t, const std::function<void(tzysales&)>& change) {
          if (!t.loadjobdata(t.d.jobno) || t.numberofrecords() != 1) return false;
          t.readdata();
          change(t);
          return t.updatedata();
        },
};

const Shape<tzydash> kDashboard{
    .name = "dashboard",
    .create = [](tzydash& t, tMysqlJardatabase& db) { return t.createdashtable(db); },
    .fill =
        [](tzydash& t, int n) {
          t.d.pdate = "240601";
          t.d.pagestr = "SALES";
          t.d.rowstr = numbered("R", n);
          t.d.colstr = "C1";
          t.d.valstr = "10";
        },
    .change = [](tzydash& t) { t.d.valstr = "11"; },
};

const Shape<tzytrends> kTrends{
    .name = "trends",
    .create = [](tzytrends& t, tMysqlJardatabase& db) { return t.createTrendsdatatable(db); },
    .fill =
        [](tzytrends& t, int n) {
          t.d.Customerid = "C1";
          t.d.Datecat = U'M';
          t.d.Startdate = "240601";
          t.d.Trendcode = numbered("T", n);
          t.d.Trendval = "5";
        },
    .change = [](tzytrends& t) { t.d.Trendval = "6"; },
    .operations =
        {
            {"a value saved over",
             [](tzytrends& t) {
               t.cleardata();
               t.d.Customerid = "C1";
               t.d.Datecat = U'M';
               t.d.Startdate = "240601";
               t.d.Trendcode = "T2";
               t.d.Trendval = "8";
               return answer(t.savedata());
             }},
            {"a new value saved",
             [](tzytrends& t) {
               t.cleardata();
               t.d.Customerid = "C1";
               t.d.Datecat = U'M';
               t.d.Startdate = "240601";
               t.d.Trendcode = "T7";
               t.d.Trendval = "3";
               return answer(t.savedata());
             }},
        },
};

TEST_F(TableWriterCuts, Statistics) { runall(kSales, kDashboard, kTrends); }

// ---- messages, chases, consignments and the ERP's log ----

const Shape<tzymessage> kMessages{
    .name = "message",
    .create = [](tzymessage& t, tMysqlJardatabase& db) { return t.createMessagetable(db); },
    .fill =
        [](tzymessage& t, int n) {
          t.d.MessageSource = "R";
          t.d.Messagenum = numbered("C", n);
          t.d.Date_Time = "240601101500";
          t.d.ToSection = "RB";
          t.d.Status = 11;
          t.d.Messagedata = "first:second";
        },
    .change = [](tzymessage& t) { t.d.Status = 0; },
    // Stamped by the program at the write.
    .ignored = {"Messages.MessageID"},
    .operations =
        {
            {"a job e-mail added",
             [](tzymessage& t) {
               return answer(t.addemailmessage("1234", "SH", "a@example.com", "Your order", "It is sent."));
             }},
            {"a read-back put first", [](tzymessage& t) { return answer(t.addreadback("C2", "second")); }},
            {"a customer's first read-back", [](tzymessage& t) { return answer(t.addreadback("C7", "third")); }},
        },
};

const Shape<tzychaser> kChases{
    .name = "chase",
    .create = [](tzychaser& t, tMysqlJardatabase& db) { return t.createChasetable(db); },
    .fill =
        [](tzychaser& t, int n) {
          t.d.OrderID = numbered("ORDER", n);
          t.d.Jobnum = 100 + n;
          t.d.Chased = "240101";
          t.d.Problem = "late";
          t.d.Laststatusyymmddhhmm = "2401011200";
        },
    .change = [](tzychaser& t) { t.d.Action = "called"; },
    .operations = {{"the inactive deleted", [](tzychaser& t) { return answer(t.deleteinactivechases(80, 99)); }}},
};

const Shape<tzyconsignment> kConsignments{
    .name = "consignment",
    .create = [](tzyconsignment& t, tMysqlJardatabase& db) { return t.createconsignmenttable(db); },
    .fill =
        [](tzyconsignment& t, int n) {
          t.d.consignment = numbered("K", n);
          t.d.invencode = "ITEM1";
          t.d.level = 4;
        },
    .change = [](tzyconsignment& t) { t.d.level = 6; },
    .operations =
        {
            // A delete taken whose rows were not read again says so.
            {"one deleted", [](tzyconsignment& t) { return answer(t.deleteconsignment("K1")); },
             [](const test::Snapshot& state, const test::Outcome& out) {
               return rowsof(state, "consignment", "K1*").empty() && rowsof(state, "consignment", "K2*").size() == 1 &&
                      out.said.find("Consignment K1 deleted, but its rows could not be read again") !=
                          std::string::npos;
             }},
            // A read that failed is not taken for the consignment's rows by
            // the next load.
            {"one loaded",
             [](tzyconsignment& t) {
               const bool loaded = t.loadconsignmentdata("K1");
               return answer(loaded, std::to_string(t.numberofrecords()));
             }},
        },
};

const Shape<tzyerplog> kErpLog{
    .name = "ERP log",
    .create = [](tzyerplog& t, tMysqlJardatabase& db) { return t.createerplogtable(db); },
    .fill =
        [](tzyerplog& t, int n) {
          t.d.datetime = "240601101500";
          t.d.processcode = "SO";
          t.d.uniqueid = numbered("U", n);
          t.d.request = "order";
          t.d.statuscode = "200";
        },
    .change = [](tzyerplog& t) { t.d.response = "done"; },
    .open = [](tzyerplog& t) { return t.opentable(kLab); },
    // Stamped by the program at the write.
    .ignored = {"erplog.Keyval"},
    .operations = {{"a request logged",
                    [](tzyerplog& t) { return answer(t.adderplog("U9", "SO", "order 9", "200", "accepted")); }}},
};

TEST_F(TableWriterCuts, MessagesAndLogs) {
  // The orders whose state says which chases are over.
  server_.exec(
      "CREATE TABLE Orders (Orderid VARCHAR(40) NOT NULL PRIMARY KEY, OrderStatus INT); "
      "INSERT INTO Orders VALUES ('ORDER1', 90), ('ORDER2', 10)",
      kLab);
  runall(kMessages, kChases, kConsignments, kErpLog);
}

// ---- send-outs and locations ----

const Shape<tzysendout> kSendouts{
    .name = "send-out",
    .create = [](tzysendout& t, tMysqlJardatabase& db) { return t.createsendouttable(db); },
    .fill =
        [](tzysendout& t, int n) {
          t.d.jobnum = 500 + n;
          t.d.version = "1";
          t.d.supplier = "SUPP1";
          t.d.datesentout = "240601";
          t.d.timesentout = "101500";
        },
    .change = [](tzysendout&) {},
    // The rows of a list: a lookup table made, filled and joined with.
    .operations = {{"the rows of a list read",
                    [](tzysendout& t) {
                      t.d.jobnum = 502;
                      t.d.version = "1";
                      const std::string held = t.makekey();
                      t.d.jobnum = 507;
                      const std::string missing = t.makekey();
                      const bool found = loadfromlist(t, "Keycode", {held, missing}, "user");
                      return answer(found, std::to_string(t.numberofrecords()));
                    }}},
    .rowwriters = false,
};

const Shape<tzylocation> kLocations{
    .name = "location",
    .create = [](tzylocation& t, tMysqlJardatabase& db) { return t.createlocationtable(db); },
    .fill =
        [](tzylocation& t, int n) {
          t.d.jobnum = 100 + n;
          // The first row older than the year kept.
          t.d.datetime = n == 1 ? "190101120000" : "990101120000";
          t.d.orderstatus = 40;
          t.d.machine = "M1";
        },
    .change = [](tzylocation&) {},
    .operations = {{"the old removed", [](tzylocation& t) { return answer(t.removebefore("200101")); }}},
    .rowwriters = false,
};

TEST_F(TableWriterCuts, SendoutsAndLocations) { runall(kSendouts, kLocations); }

// ---- the courier's numbers ----

// The courier table and the settings that hold its counters.
struct Couriers {
  std::unique_ptr<tMysqlJardatabase> db;
  tzycourier couriers;
  tzysettings settings;
  ~Couriers() {
    couriers.close();
    settings.close();
  }
};

test::WriterCase couriercase(const std::string& name, std::function<std::string(Couriers&)> take) {
  test::WriterCase c;
  c.name = "courier: " + name;
  c.databases = {kLab};
  // Number 1000 is taken by a row: each counter moves on past it.
  c.seed = [](test::PrivateServer& s) {
    s.exec(
        "DELETE FROM courier; INSERT INTO courier (OrderID, CourierID, CourierNum) VALUES ('ORDER0', 'QX', '1000'); "
        "DELETE FROM settings; INSERT INTO settings VALUES ('Courier_QX_Nextnum', '1000'), "
        "('Courier_QX_ServiceNumEXP', '1000')",
        kLab);
  };
  c.make = [take](const test::ServerAddress& a, const std::filesystem::path& folder) {
    auto o = std::make_unique<Couriers>();
    o->db = connect(a, folder);
    EXPECT_TRUE(o->db && o->couriers.openprimary(kLab) && o->settings.openprimary(kLab)) << said();
    return test::writer<Couriers>(std::move(o), [take](Couriers& o) {
      begin();
      const std::string number = take(o);
      return answer(!number.empty(), number);
    });
  };
  c.restartat = {1};
  // The counter holds the number last handed out, taken by a row or not: a
  // failure may leave it moved on to the free number, with no row using it.
  c.partial = [](const test::Snapshot& state, const test::Outcome& out) {
    const std::vector<std::string> rows = rowsof(state, "courier", "");
    if (rows.size() != 1 || !rows[0].starts_with("ORDER0 |")) return false;
    for (const std::string& row : rowsof(state, "settings", ""))
      if (!row.ends_with(" | 1000") && !row.ends_with(" | 1001")) return false;
    return out.said.find("No consignment number") != std::string::npos && out.said.find("1001") != std::string::npos;
  };
  return c;
}

TEST_F(TableWriterCuts, CourierNumbers) {
  makesettings();
  maketables([](tMysqlJardatabase& db) {
    tzycourier couriers;
    return couriers.createcouriertable(db);
  });
  run({
      couriercase("a service's number with its row",
                  [](Couriers& o) {
                    o.couriers.cleardata();
                    o.couriers.d.OrderID = "ORDER1";
                    o.couriers.d.CourierID = "QX";
                    o.couriers.d.CourierService = "EXP";
                    o.couriers.d.Veza = "240601";
                    return o.couriers.addwithnextservicenumber(o.settings);
                  }),
      couriercase("a number handed out",
                  [](Couriers& o) { return o.couriers.allocatenextdefnumber("QX", o.settings); }),
      couriercase("a service's number handed out",
                  [](Couriers& o) { return o.couriers.allocatenextservicenumber("QX", "EXP", o.settings); }),
  });
}

// ---- purchase orders, invoices and vouchers ----

const Shape<tzypoheader> kPurchaseOrders{
    .name = "purchase order header",
    .create = [](tzypoheader& t, tMysqlJardatabase& db) { return t.createpoheadertable(db); },
    .fill =
        [](tzypoheader& t, int n) {
          t.d.ponum = std::to_string(n);
          t.d.podate = "240601101500";
          t.d.posupplier = "SUP";
          t.d.postatus = U'A';
        },
    .change = [](tzypoheader& t) { t.d.postatus = U'C'; },
    .add = [](tzypoheader& t) { return t.addnumbered(); },
};

const Shape<tzypoitem> kPurchaseOrderLines{
    .name = "purchase order line",
    .create = [](tzypoitem& t, tMysqlJardatabase& db) { return t.createpoitemtable(db); },
    .fill =
        [](tzypoitem& t, int n) {
          t.d.ponum = 5;
          t.d.lineno = n;
          t.d.item_prodcode = numbered("ITEM", n);
          t.d.item_qtyordered = 6;
          t.d.item_status = U'O';
        },
    .change = [](tzypoitem& t) { t.d.item_qtydelivered = 6; },
};

const Shape<tzyposupplier> kSuppliers{
    .name = "purchase order supplier",
    .create = [](tzyposupplier& t, tMysqlJardatabase& db) { return t.createposuppliertable(db); },
    .fill =
        [](tzyposupplier& t, int n) {
          t.d.posupp_code = numbered("SUP", n);
          t.d.posupp_name = "Supplier";
          t.d.poSupp_CurrentPONum = n;
        },
    .change = [](tzyposupplier& t) { t.d.poSupp_CurrentPONum = 9; },
};

const Shape<tzyinvoice> kInvoices{
    .name = "invoice",
    .create = [](tzyinvoice& t, tMysqlJardatabase& db) { return t.createinvoicetable(db); },
    .fill =
        [](tzyinvoice& t, int n) {
          t.d.jobnum = 100 + n;
          t.d.delaccount = "C1";
          t.d.invaccount = "C1";
          t.d.orderid = numbered("ORDER", n);
          t.d.invoicedate = "240601";
          t.d.invoice = 1000 + n;
          t.d.beforevat = 10;
        },
    .change = [](tzyinvoice& t) { t.d.PaidStatus = U'P'; },
    .add = [](tzyinvoice& t) { return t.add_data(); },
};

const Shape<tzyvoucher> kVouchers{
    .name = "voucher",
    .create = [](tzyvoucher& t, tMysqlJardatabase& db) { return t.createvouchertable(db); },
    .fill =
        [](tzyvoucher& t, int n) {
          t.d.code = numbered("V", n);
          t.d.Actiontype = "D";
          t.d.Offerpc = 10;
          t.d.Startdate = "240101";
          t.d.Enddate = "241231";
        },
    .change = [](tzyvoucher& t) { t.d.Offerpc = 20; },
};

TEST_F(TableWriterCuts, OrdersAndInvoices) {
  runall(kPurchaseOrders, kPurchaseOrderLines, kSuppliers, kInvoices, kVouchers);
}

// ---- the lab's tables ----

const Shape<tzycustomer> kCustomers{
    .name = "customer",
    .fill =
        [](tzycustomer& t, int n) {
          t.d.account = numbered("C", n);
          t.d.name = "Optician";
          t.d.match = "OPTICIAN";
        },
    .change = [](tzycustomer& t) { t.d.name = "Optician Ltd"; },
};

const Shape<tzycheckout> kCheckouts{
    .name = "checkout",
    .create = [](tzycheckout& t, tMysqlJardatabase& db) { return t.createCheckouttable(db); },
    .fill =
        [](tzycheckout& t, int n) {
          t.d.Checkoutnum = 4;
          t.d.Linenum = n;
          t.d.Roomkey = "A1010101";
          t.d.Created = "240601101500";
          t.d.Jobnum = 100 + n;
        },
    .change = [](tzycheckout& t) { t.d.Closed = "240602101500"; },
};

const Shape<tzyhotel> kHotel{
    .name = "hotel room",
    .create = [](tzyhotel& t, tMysqlJardatabase& db) { return t.createhoteltable(db); },
    .fill =
        [](tzyhotel& t, int n) {
          t.d.AisleID = "A1";
          t.d.Bay = "01";
          t.d.Shelf = "01";
          t.d.Box = "01";
          t.d.Position = numbered("0", n);
        },
    .change = [](tzyhotel& t) { t.d.Jobnum = 77; },
};

const Shape<tzymapping> kMappings{
    .name = "mapping",
    .create = [](tzymapping& t, tMysqlJardatabase& db) { return t.createmappingtable(db); },
    .fill =
        [](tzymapping& t, int n) {
          t.d.internalcode = numbered("IN", n);
          t.d.externalcode = numbered("EX", n);
          t.d.mappingtype = U'A';
        },
    .change = [](tzymapping& t) { t.d.notes = "checked"; },
    // Found by the external code, as the program keeps it.
    .open = [](tzymapping& t) { return t.opensecondary(kLab); },
    .add =
        [](tzymapping& t) {
          const std::string internal = t.d.internalcode, external = t.d.externalcode;
          return t.recordopcmapping(internal, external, "from order 5");
        },
};

TEST_F(TableWriterCuts, LabTables) {
  server_.exec(test::kCustomerTableDdl, kLab);
  runall(kCustomers, kCheckouts, kHotel, kMappings);
}

const Shape<tzyreturn> kReturns{
    .name = "return",
    .create = [](tzyreturn& t, tMysqlJardatabase& db) { return t.createreturntable(db); },
    .fill =
        [](tzyreturn& t, int n) {
          t.d.jobnum = 100 + n;
          t.d.lineno = 1;
          t.d.Rejected = "240601101500";
          t.d.Reasoncode = "SC";
          t.d.Qty = 1;
        },
    .change = [](tzyreturn& t) { t.d.Comment = "scratched"; },
};

const Shape<tzysafety> kSafety{
    .name = "safety",
    .create = [](tzysafety& t, tMysqlJardatabase& db) { return t.createsafetytable(db); },
    .fill =
        [](tzysafety& t, int n) {
          t.d.jobnum = 100 + n;
          t.d.del_account = "C1";
          t.d.entered = "240601101500";
        },
    .change = [](tzysafety& t) { t.d.statuscode = 2; },
};

const Shape<tzyvca> kVcas{
    .name = "VCA",
    .create = [](tzyvca& t, tMysqlJardatabase& db) { return t.createvcatable(db); },
    .fill =
        [](tzyvca& t, int n) {
          t.d.orderid = numbered("ORDER", n);
          t.d.jobnum = 100 + n;
          t.d.updated = "2406011015";
          t.d.tracedata = "TRCFMT=1";
        },
    .change = [](tzyvca& t) { t.d.tracedata = "TRCFMT=2"; },
};

const Shape<tzyworkingday> kWorkingDays{
    .name = "working day",
    .create = [](tzyworkingday& t, tMysqlJardatabase& db) { return t.createworkingdaytable(db); },
    .fill =
        [](tzyworkingday& t, int n) {
          t.d.yymmdd = numbered("24060", n);
          t.d.workingdaystr = std::to_string(100 + n);
        },
    .change = [](tzyworkingday& t) { t.d.workingdaystr = "150"; },
    // The date's row found first, then changed or added.
    .add = [](tzyworkingday& t) { return t.setworkingday(t.d.yymmdd, std::stoi(t.d.workingdaystr)); },
    .update =
        [](tzyworkingday& t, const std::function<void(tzyworkingday&)>& change) {
          change(t);
          return t.setworkingday(t.d.yymmdd, std::stoi(t.d.workingdaystr));
        },
};

TEST_F(TableWriterCuts, JobTables) { runall(kReturns, kSafety, kVcas, kWorkingDays); }

}  // namespace
}  // namespace brevanth
