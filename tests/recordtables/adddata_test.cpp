// Adding a row to a business table on the test server: true only once the
// server holds it. A row the server refuses (its key taken by another
// program since the rows were loaded, a key longer than its column) answers
// false, leaves the table as it was, and does not fail the next row.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "recordtables/jarsession.h"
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
#include "recordtables/tables/snapshot.h"
#include "recordtables/tables/statistics.h"
#include "recordtables/tables/tray.h"
#include "recordtables/tables/vca.h"
#include "recordtables/tables/voucher.h"
#include "recordtables/tables/workingday.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

// One table object of any class, seen through what the test needs.
class Adder {
 public:
  // Virtual because the test holds its objects as unique_ptr<Adder>; without it, deleting through
  // the base would not run the derived destructor that closes the table.
  virtual ~Adder() = default;
  // Creates the table when missing and opens it; true when open.
  virtual bool open(tMysqlJardatabase& db, const std::string& database) = 0;
  // Adds the row whose key is made from `k`.
  virtual bool add(const std::string& k) = 0;
  // The name the server knows the table by; the test puts it into its own SQL to look past the
  // table object.
  virtual std::string table() const = 0;
};

// Ties one table class to the four steps that differ between tables: create, open, fill and add. T
// needs a record `d` that can be value-initialised, plus TableOpen, tablename and close().
template <class T>
class TableAdder : public Adder {
 public:
  using Create = bool (T::*)(tMysqlJardatabase&);
  using Open = std::function<bool(T&, const std::string&)>;
  using Fill = std::function<void(T&, const std::string&)>;
  using Add = bool (T::*)();

  // `create` may be null, for a table the test has already made with SQL; the other three are
  // called without a check and must be set.
  TableAdder(Create create, Open open, Fill fill, Add add) : create_(create), open_(open), fill_(fill), add_(add) {}
  // Closes the table while t_ is still alive. Both objects of a case go at the end of its loop
  // turn, before the connection declared outside the loop.
  ~TableAdder() override { t_.close(); }

  // The opener's return value is dropped; TableOpen alone decides, so an opener that answers true
  // without leaving the table open still fails the case.
  bool open(tMysqlJardatabase& db, const std::string& database) override {
    // Runs once for each of the two objects of a case, so the create method must also answer true
    // when the table is already there.
    if (create_ && !(t_.*create_)(db)) return false;
    open_(t_, database);
    return t_.TableOpen;
  }
  bool add(const std::string& k) override {
    // Starts from an empty record, since the fill functions set only a few fields. Otherwise a
    // value left from a refused row, such as the 300-character key, could travel into the next
    // one.
    t_.d = decltype(t_.d)();
    fill_(t_, k);
    // Calls through the member pointer: adddata unless the case names another method, as the
    // invoice case does with add_data.
    return (t_.*add_)();
  }
  std::string table() const override { return t_.tablename; }

 private:
  T t_;
  Create create_;
  Open open_;
  Fill fill_;
  Add add_;
};

// Opener for the classes that are opened through openprimary; naming it with its type is enough to
// fill the `open` argument of a case.
template <class T>
bool primary(T& t, const std::string& database) {
  return t.openprimary(database);
}

// The same for the classes that are opened through opentable: erplog, erp and vouchproducts.
template <class T>
bool opentable(T& t, const std::string& database) {
  return t.opentable(database);
}

// One table to test, with the two properties that decide which refusals can be provoked on it. A
// new table class is covered by adding one entry to cases().
struct Case {
  const char* name;
  // Whether the row carries the text given whole, so that a long one is
  // longer than its column.
  bool textkey;
  // A factory and not an object, because the test needs two separate objects of the same class,
  // each with its own record and its own view of the table.
  std::function<std::unique_ptr<Adder>()> make;
  // False for the tables whose key may repeat.
  bool unique = true;
};

// T cannot be deduced from these parameter types, so each case spells it out; in return, lambdas
// and nullptr convert to them freely. The default for `add` is looked up only when it is left out,
// so a class that passes its own method need not have an adddata of this form.
template <class T>
Case table(const char* name, bool textkey, typename TableAdder<T>::Create create,
           typename TableAdder<T>::Open open, typename TableAdder<T>::Fill fill, bool unique = true,
           typename TableAdder<T>::Add add = &T::adddata) {
  // Captures by copy: the arguments are gone once this returns, while `make` is called later, and
  // twice.
  return {name, textkey, [=] { return std::make_unique<TableAdder<T>>(create, open, fill, add); }, unique};
}

// Used only by cases whose textkey is false, so it sees "1" and "2" and not the 300-character key.
int32_t num(const std::string& k) { return strtointsafe(k); }

// Each fill function must give the same key for the same `k` and different keys for "1" and "2".
// Where a key has several parts, the others are held fixed, so that `k` alone decides whether two
// rows collide.
std::vector<Case> cases() {
  return {
      table<tzyinvalloc>("inv_alloc", true, &tzyinvalloc::createinvalloctable, primary<tzyinvalloc>,
                         [](tzyinvalloc& t, const std::string& k) {
                           // With k = "1" the parts are L-1, 100 and 1, which the class joins as
                           // "L-1|100|001"; "2" changes only the inventory code.
                           t.d.invencode = "L-" + k;
                           t.d.jobnum = "100";
                           t.d.linenum = "1";
                         }),
      table<tzyinvback>("inv_back", true, &tzyinvback::createinvbacktable, primary<tzyinvback>,
                        [](tzyinvback& t, const std::string& k) {
                          // The key joins job and line, so "1" gives "1#1" and "2" gives "2#1".
                          t.d.origjobnum = k;
                          t.d.lineno = "1";
                        }),
      table<tzychaser>("chase", true, &tzychaser::createChasetable, primary<tzychaser>,
                       [](tzychaser& t, const std::string& k) { t.d.OrderID = k; }),
      table<tzycheckout>("checkout", false, &tzycheckout::createCheckouttable, primary<tzycheckout>,
                         [](tzycheckout& t, const std::string& k) {
                           t.d.Checkoutnum = 2000 + num(k);
                           t.d.Linenum = 1;
                         }),
      table<tzyconsignment>("consignment", true, &tzyconsignment::createconsignmenttable,
                            primary<tzyconsignment>, [](tzyconsignment& t, const std::string& k) {
                              // Both rows share consignment X1 and differ in the inventory code,
                              // so the code has to be part of the key for "2" to be accepted
                              // beside "1".
                              t.d.consignment = "X1";
                              t.d.invencode = k;
                            }),
      table<tzycourier>("courier", true, &tzycourier::createcouriertable, primary<tzycourier>,
                        [](tzycourier& t, const std::string& k) { t.d.OrderID = k; }),
      table<tzycustomer>("customer", true, nullptr, primary<tzycustomer>,
                         [](tzycustomer& t, const std::string& k) { t.d.account = k; }),
      table<tzycyclecount>("cyclecount", false, &tzycyclecount::createcyclecounttable, primary<tzycyclecount>,
                           [](tzycyclecount& t, const std::string& k) {
                             t.d.countnum = num(k);
                             t.d.linenum = 1;
                           }),
      table<tzyerplog>("erplog", true, &tzyerplog::createerplogtable, opentable<tzyerplog>,
                       [](tzyerplog& t, const std::string& k) {
                         // Time and process code stay the same for both rows; uniqueid alone keeps
                         // them apart.
                         t.d.datetime = "2401011200";
                         t.d.processcode = "BX";
                         t.d.uniqueid = k;
                       }),
      table<tzyerp>("erp", false, &tzyerp::createerptable, opentable<tzyerp>,
                    [](tzyerp& t, const std::string& k) {
                      t.d.jobnum = k;
                      t.d.version = "1";
                      t.d.erptype = U'S';
                    }),
      table<tzyhotel>("hotel", false, &tzyhotel::createhoteltable, primary<tzyhotel>,
                      [](tzyhotel& t, const std::string& k) {
                        // Only the bay varies: "1" and "2" are two bays of one aisle, at the same
                        // shelf, box and position.
                        t.d.AisleID = "A";
                        t.d.Bay = k;
                        t.d.Shelf = "1";
                        t.d.Box = "1";
                        t.d.Position = "1";
                      }),
      table<tzyinvheader>("inv_header", true, &tzyinvheader::createinvheadertable, primary<tzyinvheader>,
                          [](tzyinvheader& t, const std::string& k) { t.d.code = k; }),
      table<tzyinvoice>(
          "invoice", true, &tzyinvoice::createinvoicetable, primary<tzyinvoice>,
          [](tzyinvoice& t, const std::string& k) { t.d.orderid = k; }, true,
          &tzyinvoice::add_data),
      table<tzylocation>("location", false, &tzylocation::createlocationtable, primary<tzylocation>,
                         [](tzylocation& t, const std::string& k) {
                           t.d.jobnum = num(k);
                           t.d.datetime = "240101120000";
                         }),
      table<tzymapping>("mapping", true, &tzymapping::createmappingtable, primary<tzymapping>,
                        [](tzymapping& t, const std::string& k) { t.d.externalcode = k; }),
      table<tzymessage>("message", true, &tzymessage::createMessagetable, primary<tzymessage>,
                        [](tzymessage& t, const std::string& k) {
                          t.d.MessageSource = "J";
                          t.d.Messagenum = k;
                          t.d.Date_Time = "240101120000";
                        }),
      table<tzyinvOPC>("inv_opc", true, &tzyinvOPC::createinvopctable, primary<tzyinvOPC>,
                       [](tzyinvOPC& t, const std::string& k) {
                         // `k` goes into both fields, so rows "1" and "2" differ in the code and
                         // in the header key (L-1, L-2).
                         t.d.OPCcode = k;
                         t.d.InvheaderKey = "L-" + k;
                       }),
      table<tzypoheader>("po_header", false, &tzypoheader::createpoheadertable, primary<tzypoheader>,
                         [](tzypoheader& t, const std::string& k) { t.d.ponum = inttostrsafe(num(k)); }),
      table<tzypoitem>("po_item", false, &tzypoitem::createpoitemtable, primary<tzypoitem>,
                       [](tzypoitem& t, const std::string& k) {
                         t.d.ponum = num(k);
                         t.d.lineno = 1;
                       }),
      table<tzyposupplier>("po_supplier", true, &tzyposupplier::createposuppliertable, primary<tzyposupplier>,
                           [](tzyposupplier& t, const std::string& k) { t.d.posupp_code = k; }),
      table<tzyprices>("prices", false, nullptr, primary<tzyprices>,
                       [](tzyprices& t, const std::string& k) {
                         // Customers C1 and C2 for the same product: the customer is what tells
                         // the two rows apart.
                         t.d.customerid = "C" + k;
                         t.d.productid = "P1";
                       }),
      table<tzyproducts>("products", true, &tzyproducts::createproductstable, primary<tzyproducts>,
                         [](tzyproducts& t, const std::string& k) { t.d.productcode = k; }),
      table<tzyadvname>("adv_name", true, &tzyadvname::createadvnametable, primary<tzyadvname>,
                        [](tzyadvname& t, const std::string& k) { t.d.name = k; }),
      table<tzyadvbasket>("adv_basket", true, &tzyadvbasket::createadvbaskettable, primary<tzyadvbasket>,
                          [](tzyadvbasket& t, const std::string& k) {
                            t.d.name = "P";
                            t.d.producttype = U'L';
                            t.d.productcode = k;
                          }),
      table<tzyadvcustomer>("adv_customer", true, &tzyadvcustomer::createadvcustomertable,
                            primary<tzyadvcustomer>, [](tzyadvcustomer& t, const std::string& k) {
                              t.d.name = "P";
                              t.d.customer = "AC1";
                              t.d.productcode = k;
                            }),
      table<tzyadvtrail>("adv_trail", false, &tzyadvtrail::createadvtrailtable, primary<tzyadvtrail>,
                         [](tzyadvtrail& t, const std::string& k) {
                           t.d.trailid = U'C';
                           // 2401011200 is above 2147483647, the largest signed 32-bit value, so
                           // this row also carries a job number past that range.
                           t.d.jobnum = 2401011200;
                           t.d.linenum = num(k);
                         }),
      table<tzyreturn>("returns", false, &tzyreturn::createreturntable, primary<tzyreturn>,
                       [](tzyreturn& t, const std::string& k) {
                         // Here the job is fixed and the line varies, the reverse of the po_item
                         // case.
                         t.d.jobnum = 100;
                         t.d.lineno = num(k);
                       }),
      table<tzysafety>("safety", false, &tzysafety::createsafetytable, primary<tzysafety>,
                       [](tzysafety& t, const std::string& k) { t.d.jobnum = num(k); }),
      table<tzysendout>("sendout", false, &tzysendout::createsendouttable, primary<tzysendout>,
                        [](tzysendout& t, const std::string& k) {
                          t.d.jobnum = num(k);
                          t.d.version = "1";
                        }),
      table<tzysettings>("settings", true, nullptr, primary<tzysettings>,
                         [](tzysettings& t, const std::string& k) { t.d.idfield = k; }),
      table<tzyinvsnap>("inv_snap", true, &tzyinvsnap::createinvsnaptable, primary<tzyinvsnap>,
                        [](tzyinvsnap& t, const std::string& k) {
                          t.d.prodcode = k;
                          t.d.period = "W2401";
                        }),
      table<tzysales>(
          "sales", true, &tzysales::createsalestable,
          [](tzysales& t, const std::string& database) { return t.opencolumn(database, 0); },
          [](tzysales& t, const std::string& k) {
            // For the long key the job number stays at the short "9", so the customer is the only
            // overlong value and the refusal can be put down to that column. A repeated row is not
            // tried, as this case is marked not unique.
            t.d.jobno = k.size() < 10 ? k : "9";
            t.d.customer = k;
          },
          false),
      table<tzykpi>("kpi", false, &tzykpi::createKPIDatatable, primary<tzykpi>,
                    [](tzykpi& t, const std::string& k) {
                      t.d.JobID = "100";
                      t.d.lineid = num(k);
                    }),
      table<tzydash>("dash", false, &tzydash::createdashtable, primary<tzydash>,
                     [](tzydash& t, const std::string& k) {
                       t.d.pdate = "240101";
                       t.d.pagestr = "P1";
                       t.d.rowstr = k.size() < 4 ? k : "R";
                     }),
      table<tzytrends>("trends", false, &tzytrends::createTrendsdatatable, primary<tzytrends>,
                       [](tzytrends& t, const std::string& k) {
                         t.d.Customerid = "AC1";
                         t.d.Datecat = U'M';
                         t.d.Startdate = "240101";
                         t.d.Trendcode = k.size() < 10 ? k : "T";
                       }),
      table<tzytray>("tray", true, nullptr, primary<tzytray>,
                     [](tzytray& t, const std::string& k) { t.d.trayid = k; }),
      table<tzyvca>("vca", true, &tzyvca::createvcatable, primary<tzyvca>,
                    [](tzyvca& t, const std::string& k) { t.d.orderid = k; }),
      table<tzyvoucher>("voucher", true, &tzyvoucher::createvouchertable, primary<tzyvoucher>,
                        [](tzyvoucher& t, const std::string& k) { t.d.code = k; }),
      table<tzyvouchproducts>("vouchproducts", true, &tzyvouchproducts::createvouchproductstable,
                              opentable<tzyvouchproducts>,
                              [](tzyvouchproducts& t, const std::string& k) { t.d.Applicablecode = k; },
                              false),
      table<tzyworkingday>("workingday", false, &tzyworkingday::createworkingdaytable, primary<tzyworkingday>,
                           [](tzyworkingday& t, const std::string& k) { t.d.yymmdd = "2401" + k + "0"; }),
  };
}

// The whole table as one text, so a single comparison shows a row added, lost or changed in any
// column. Sorting by the first column keeps the text from depending on the order the server
// returns rows in.
std::string rows(test::TestDatabase& db, const std::string& table) {
  std::string out;
  for (const auto& row : db.query("SELECT * FROM `" + table + "` ORDER BY 1")) {
    // A NULL cell is written as "<null>", so a change between NULL and an empty string shows up
    // too.
    for (const auto& cell : row) out += cell.value_or("<null>") + ",";
    out += "\n";
  }
  return out;
}

// For each table, `writer` stores row "1", then `other`, which loaded the table before that, tries
// the same key, an overlong key and at last a good row. The server's contents are compared after
// each refusal.
TEST(AddingRows, RefusedRowsAnswerFalseAndLeaveTheTableAsItWas) {
  test::TestDatabase db;
  test::TempDir dir;
  test::BusinessConnection conn(db, dir);
  ASSERT_TRUE(conn.opened());
  // The customer, prices, settings and tray cases pass no create method, so their tables must
  // exist before the loop opens them.
  test::createcustomertable(db);
  test::createpricestable(db);
  test::createsettingstable(db);
  // The primary key makes a second "1" a refusal, and the six-character column does the same for
  // the long key.
  db.exec("CREATE TABLE tray (TrayId VARCHAR(6) NOT NULL PRIMARY KEY, OrderId VARCHAR(40))");
  // Parentheses matter: with braces the compiler would take 300 and 'K' as a list of two
  // characters.
  const std::string longkey(300, 'K');
  for (const Case& c : cases()) {
    // All tables share this one test body, so the case name in a failure message is what tells
    // which table failed.
    SCOPED_TRACE(c.name);
    // `other` loads the table while it is empty, as a program that read it
    // before this one wrote.
    auto writer = c.make(), other = c.make();
    // A failed ASSERT here ends the whole test, so the tables after this one are not tried; the
    // EXPECT checks below let the loop go on.
    ASSERT_TRUE(writer->open(*conn.get(), conn.name()));
    ASSERT_TRUE(other->open(*conn.get(), conn.name()));
    ASSERT_TRUE(writer->add("1"));
    const std::string table = writer->table();
    // Taken after the writer's row and before any refusal, so it holds exactly one row.
    const std::string before = rows(db, table);

    // Each refusal is recorded once, in the layer's log.
    if (c.unique) {
      const size_t logged = jarsession().loglist.size();
      EXPECT_FALSE(other->add("1"));
      EXPECT_EQ(jarsession().loglist.size(), logged + 1);
      EXPECT_EQ(rows(db, table), before);
    }
    if (c.textkey) {
      // Counted afresh, because the refused duplicate above has already added an entry of its own.
      const size_t logged = jarsession().loglist.size();
      EXPECT_FALSE(other->add(longkey));
      EXPECT_EQ(jarsession().loglist.size(), logged + 1);
      EXPECT_EQ(rows(db, table), before);
    }
    // The refused rows are not offered to the server again.
    EXPECT_TRUE(other->add("2"));
    // The writer's "1" and this "2". The count is 2 for tables with repeating keys as well, since
    // the duplicate is not tried on them.
    EXPECT_EQ(db.cell("SELECT COUNT(*) FROM `" + table + "`"), "2");
  }
}

}  // namespace
}  // namespace brevanth
