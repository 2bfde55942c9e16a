// Promotion allowances on the real server: the tables opened through
// zydataapp, allowance changes with their trail rows, trail lines per
// minute (also with a second program writing in the same minute), basket
// rows, promotion prices, usage sums and product look-ups.
#include "operations/inventory/advobj.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/datetexts.h"
#include "operations/common/zyglobals.h"
#include "operations/zyoperations.h"
#include "orderrules/session/qvrdatadefn.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/prices.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"
#include "tests/operations/springallowance.h"
#include "tests/orderrules/sessionfixture.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// 15 December 2026, hh:mm and 30 seconds.
TDateTime at(int hour, int minute) {
  // Trail keys carry this time down to the minute, so at(10, 5) shows up as 2612151005; the
  // seconds do not appear in them.
  DateTimeParts p;
  p.year = 2026;
  p.month = 12;
  p.day = 15;
  p.hour = hour;
  p.minute = minute;
  p.second = 30;
  return EncodeDateTime(p);
}

// zydataapp open on the test database with the operations installed and
// the prices table open; the promotion tables opened by `open`.
class AdvConnection {
 public:
  // The order matters: makezydataapp provides the zyapp that the next lines fill, and the prices
  // table can be opened only after the database connection. The prices table must therefore exist
  // before this runs.
  AdvConnection(test::TestDatabase& db, const test::TempDir& files) {
    zyfilesfolder = files.path().string() + "/";
    installzyoperations();
    makezydataapp();
    const test::ServerAddress& a = db.address();
    zyapp->dbobj = std::make_unique<tMysqlJardatabase>(db.name(), nullptr, std::to_string(a.port));
    zyapp->dbobj->configure(db.name(), a.user, a.password, a.host, static_cast<int32_t>(a.port));
    zyapp->dbobj->open();
    zyapp->pricesobj = std::make_unique<tzyprices>();
    zyapp->pricesobj->openprimary(db.name());
  }
  ~AdvConnection() {
    closezydataapp();
    jarfinalization();
  }
  // The connection itself lives in the global zyapp, so a copy would close it a second time. For
  // the same reason one process should hold one AdvConnection at a time.
  AdvConnection(const AdvConnection&) = delete;
  AdvConnection& operator=(const AdvConnection&) = delete;

  // The name given here comes back as the [TESTER] in front of the trail comments.
  bool open() { return zyapp->OpenAdvtables("TESTER"); }
  // Valid only while the promotion tables are open, because zyadvobj() is null after
  // CloseAdvtables. The object is looked up on each call, so the answer stays right after a
  // reopen.
  tAdvObj& adv() { return *zyadvobj(); }
};

class AdvTest : public ::testing::Test {
 protected:
  // The prices table comes first because the AdvConnection constructor opens it. The pinned clock
  // makes the trail keys predictable.
  void SetUp() override {
    test::createpricestable(db_);
    conn_ = std::make_unique<AdvConnection>(db_, files_);
    ASSERT_TRUE(conn_->open());
    adv().overridenow = at(10, 5);
  }
  // Closes the connection while the test database and the folder still exist.
  void TearDown() override { conn_.reset(); }

  tAdvObj& adv() { return conn_->adv(); }
  // Opened again, so the rows written behind its back are read.
  void reopen() {
    // The clock is pinned again because opening the tables anew does not keep the earlier setting.
    zyapp->CloseAdvtables();
    ASSERT_TRUE(conn_->open());
    adv().overridenow = at(10, 5);
  }
  std::string cell(const std::string& sql) { return db_.cell(sql); }
  // Trail rows as key:comment, in key order.
  std::string trail() {
    return cell("SELECT IFNULL(GROUP_CONCAT(CONCAT(Trailkey, ':', IFNULL(Comment, '')) ORDER BY Trailkey "
                "SEPARATOR '|'), '') FROM adv_trail");
  }
  static advcustomerdefn allowance() { return test::springallowance(); }

  test::TestDatabase db_;
  test::TempDir files_;
  std::unique_ptr<AdvConnection> conn_;
};

TEST_F(AdvTest, OpeningMakesTheFourTablesAndClosingForgetsThem) {
  EXPECT_TRUE(adv().Advopened);
  for (const char* table : {"adv_name", "adv_basket", "adv_customer", "adv_trail"})
    EXPECT_EQ(cell(std::string("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='") + db_.name() +
                   "' AND TABLE_NAME='" + table + "'"),
              "1")
        << table;
  // Closing must clear the table pointers in zyapp as well as the allowance object, so that
  // nothing keeps using a closed table.
  zyapp->CloseAdvtables();
  EXPECT_EQ(zyadvobj(), nullptr);
  EXPECT_EQ(zyapp->advtrailobj, nullptr);
  EXPECT_EQ(zyapp->advnameobj, nullptr);
}

TEST_F(AdvTest, ANewAllowanceWritesItsRowThreeCommentsAndAnAllowanceRow) {
  // The reason "new" shows up in no trail row: a new allowance gets fixed Add texts, and only
  // changes to a stored one carry the reason.
  adv().updatecustomer(allowance(), "new", true);
  EXPECT_EQ(cell("SELECT CONCAT(`Key`, ' ', Allowed, ' ', Used, ' ', SourceID) FROM adv_customer"),
            "SPRING-ACC1-LENS1 5 1 SRC9");
  EXPECT_EQ(trail(),
            "C2612151005-1:[TESTER]Add Customer:ACC1|C2612151005-2:[TESTER]Add Product:LENS1|"
            "C2612151005-3:[TESTER]Add Set:5|M2612151005-4:SRC9");
  // The M row keeps the first and last day of the allowance in Entered and Veza, while a C row has
  // the day of entry in Entered.
  EXPECT_EQ(cell("SELECT CONCAT(Name, ' ', Customer, ' ', Entered, ' ', Veza) FROM adv_trail WHERE Trailid='M'"),
            "SPRING ACC1 260101 261231");
  EXPECT_EQ(cell("SELECT Entered FROM adv_trail WHERE Trailkey='C2612151005-1'"), getyymmdd(0));
}

// One case changes one field of the allowance. The stored text goes into the SELECT as it stands,
// and the value is compared as text.
struct ChangeCase {
  const char* what;
  std::function<void(advcustomerdefn&)> change;
  bool updateused;
  std::string comment;  // empty: no trail row
  const char* stored;   // SELECT expression read back
  const char* value;
};

TEST_F(AdvTest, EachChangeOfAStoredAllowanceIsCommentedAndStored) {
  const std::vector<ChangeCase> cases = {
      {"allowed", [](advcustomerdefn& c) { c.allowed = 6; }, true, "[TESTER]Set 5 > 6 promo", "Allowed", "6"},
      {"used counted", [](advcustomerdefn& c) { c.used = 3; }, true, "[TESTER]Used 1 > 3 promo", "Used", "3"},
      {"used not counted", [](advcustomerdefn& c) { c.used = 4; }, false, "", "Used", "4"},
      {"paid for", [](advcustomerdefn& c) { c.paidfor = false; }, true, "[TESTER]Paid for > FALSE promo", "Paidfor",
       "0"},
      {"start", [](advcustomerdefn& c) { c.startdate = "260201"; }, true,
       "[TESTER]Start > " + formatlocaldateyy("260201", true) + " promo", "Start", "260201"},
      {"end", [](advcustomerdefn& c) { c.enddate = "270131"; }, true,
       "[TESTER]End > " + formatlocaldateyy("270131", true) + " promo", "End", "270131"},
  };
  for (const ChangeCase& k : cases) {
    SCOPED_TRACE(k.what);
    db_.exec("DELETE FROM adv_customer");
    db_.exec("DELETE FROM adv_trail");
    db_.exec("INSERT INTO adv_customer (`Key`, Name, Customer, Productcode, Start, End, Allowed, Used, SourceID, "
             "Paidfor, AdvPaid) VALUES ('SPRING-ACC1-LENS1', 'SPRING', 'ACC1', 'LENS1', '260101', '261231', 5, 1, "
             "'SRC9', '1', 0)");
    reopen();
    // This must equal the inserted row in every field that is compared, or a second comment would
    // appear in the trail.
    advcustomerdefn c = allowance();
    k.change(c);
    // With updateused false a changed use is still stored, but leaves no trail row: Used becomes 4
    // and the trail stays empty.
    adv().updatecustomer(c, "promo", k.updateused);
    EXPECT_EQ(trail(), k.comment.empty() ? "" : "C2612151005-1:" + k.comment);
    EXPECT_EQ(cell(std::string("SELECT ") + k.stored + " FROM adv_customer"), k.value);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM adv_customer"), "1");
  }
}

// The minute number 2612151006 is above 2147483647, the largest signed 32-bit value, so Jobnum
// reads back as 2612151006 - 4294967296 = -1682816290.
TEST_F(AdvTest, TrailLinesCountWithinAMinuteAndStartAgainInTheNext) {
  EXPECT_TRUE(adv().Addtrailcomment("SPRING", "one", "ACC1"));
  EXPECT_TRUE(adv().Addtrailcomment("SPRING", "two", "ACC1"));
  adv().overridenow = at(10, 6);
  EXPECT_TRUE(adv().Addtrailcomment("SPRING", "three", "ACC1"));
  EXPECT_EQ(trail(), "C2612151005-1:[TESTER]one|C2612151005-2:[TESTER]two|C2612151006-1:[TESTER]three");
  // The minute number is whole in the key; the Jobnum column keeps its low 32 bits.
  EXPECT_EQ(cell("SELECT Jobnum FROM adv_trail WHERE Trailkey='C2612151006-1'"),
            std::to_string(static_cast<int32_t>(2612151006LL & 0xffffffff)));
}

TEST_F(AdvTest, ALineAnotherProgramTookMovesTheRowToTheNextLine) {
  db_.exec("INSERT INTO adv_trail (Trailkey, Trailid, Jobnum, Linenum, Comment) VALUES "
           "('C2612151005-1', 'C', 0, 1, 'other'), ('C2612151005-2', 'C', 0, 2, 'other')");
  EXPECT_TRUE(adv().Addtrailcomment("SPRING", "mine", "ACC1"));
  EXPECT_TRUE(adv().Addtrailcomment("SPRING", "next", "ACC1"));
  EXPECT_EQ(trail(), "C2612151005-1:other|C2612151005-2:other|C2612151005-3:[TESTER]mine|C2612151005-4:[TESTER]next");
}

TEST_F(AdvTest, ARowTheServerRefusesForItsTextIsReportedNotRetried) {
  // With [TESTER] in front the comment is 48 characters long. Another line number would not cure a
  // refused text, so the call must give up and answer false.
  EXPECT_FALSE(adv().Addtrailcomment("SPRING", std::string(40, 'x'), "ACC1"));
  EXPECT_EQ(cell("SELECT COUNT(*) FROM adv_trail"), "0");
  bool logged = false;
  // Comparing with 0 asks for a log line that starts with this text; the line number after the
  // minute is left open.
  for (const std::string& line : zyapp->Openlog) logged = logged || line.find("Cannot add trail row C2612151005") == 0;
  EXPECT_TRUE(logged);
  // The refused row is not offered again with the next one.
  EXPECT_TRUE(adv().Addtrailcomment("SPRING", "fine", "ACC1"));
  EXPECT_EQ(trail(), "C2612151005-1:[TESTER]fine");
}

TEST_F(AdvTest, BasketRowsAreAddedOnce) {
  // The first letter of the product is its type and the rest its code: "Lcode1" is stored as type
  // L and code "code1". The key is in capitals, and the repeated call must not add a second row.
  adv().updatebasket("Spring", "Lcode1");
  adv().updatebasket("Spring", "Lcode1");
  adv().updatebasket("Spring", "TAR1");
  EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT(Namekey, ':', Productcode, ':', Producttype) ORDER BY Namekey) "
                 "FROM adv_basket"),
            "SPRING-LCODE1:code1:L,SPRING-TAR1:AR1:T");
}

TEST_F(AdvTest, PromotionPriceIsTheFirstNonZeroLensPriceOfItsList) {
  db_.exec("INSERT INTO adv_name (Name, Pricelist, TreatPricelist) VALUES ('NUM', '12', NULL), "
           "('LETTER', 'P12', NULL), ('NONE', '77', NULL)");
  // List 12 is looked up as P0012, while P12 is taken as written. In P0012 the zero price of L100
  // is passed over, L200 gives 12.5, and TX1 is not a lens. P0077 holds no lens at all, so its
  // answer is 0.
  db_.exec("INSERT INTO prices (priceindex, customerid, productid, prices) VALUES "
           "('P0012       L100', 'P0012', 'L100', '0'), ('P0012       L200', 'P0012', 'L200', '12.5'), "
           "('P0012       TX1', 'P0012', 'TX1', '3'), ('P12         L300', 'P12', 'L300', '99'), "
           "('P0077       TX2', 'P0077', 'TX2', '4')");
  reopen();
  EXPECT_DOUBLE_EQ(adv().getpriceforpromo("NUM"), 12.5);
  EXPECT_DOUBLE_EQ(adv().getpriceforpromo("LETTER"), 99);
  EXPECT_DOUBLE_EQ(adv().getpriceforpromo("NONE"), 0);
  EXPECT_DOUBLE_EQ(adv().getpriceforpromo("MISSING"), 0);
}

TEST_F(AdvTest, UsageSumsTheJobRowsPerCustomerAndPromotion) {
  // Only rows with the id J count: customer A used promotion X 1 + 2 = 3 times, and the 9 of the C
  // row stays out. The sums are filed under customer:promotion.
  db_.exec("INSERT INTO adv_trail (Trailkey, Trailid, Jobnum, Linenum, Name, Customer, Qty) VALUES "
           "('J1-1', 'J', 1, 1, 'X', 'A', 1), ('J2-1', 'J', 2, 1, 'X', 'A', 2), ('J3-1', 'J', 3, 1, 'Y', 'A', 4), "
           "('C4-1', 'C', 4, 1, 'X', 'A', 9)");
  ASSERT_TRUE(adv().generateusage()) << zylayererror();
  EXPECT_EQ(adv().usagenv.getvalue("A:X"), "3");
  EXPECT_EQ(adv().usagenv.getvalue("A:Y"), "4");
  EXPECT_EQ(adv().usagenv.count(), 2);
  // Rows that could not be read are no use: the answer says so.
  db_.exec("RENAME TABLE adv_trail TO adv_trail_away");
  EXPECT_FALSE(adv().generateusage());
  // The sums of the earlier run must be gone too, or a failed read would pass for current figures.
  EXPECT_EQ(adv().usagenv.count(), 0);
  db_.exec("RENAME TABLE adv_trail_away TO adv_trail");
}

TEST(AdvProducts, DescriptionsTypesAndCodesAreLearntFromTheCatalogue) {
  test::LabFolder lab;
  lab.dir.write("Lenses.data",
                "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,Source,"
                "Min.Ht.\nL1,CR39,Clear,SV,Std,Lens one,1,1,1,1,1500,1,O,,LabA,\n");
  lab.dir.write("Treat.data", "Code,Description,Type,Brand\nAR1,Anti-reflection,0,\n");
  // No database is needed here: the look-ups work from the two catalogue files through the order
  // session.
  tAdvObj adv(nullptr);
  EXPECT_EQ(adv.getproductdescrip('L', "L1"), "");  // no order session
  std::unique_ptr<tQVRDatadefn> session = lab.session();
  // The global only borrows the session, so it is set back to null before the session is
  // destroyed.
  zyorderdata = session.get();
  EXPECT_EQ(adv.getproductdescrip('L', "L1"), "Lens one");
  EXPECT_EQ(adv.getproductdescrip('T', "AR1"), "Anti-reflection");
  EXPECT_EQ(adv.getproductdescrip('X', "AR1"), "");
  zyorderdata = nullptr;
  // These calls run without a session, so they can only answer from the descriptions learnt above.
  // A description never seen counts as a lens, L.
  EXPECT_EQ(adv.getproducttype("Lens one"), 'L');
  EXPECT_EQ(adv.getproducttype("Anti-reflection"), 'T');
  EXPECT_EQ(adv.getproducttype("Not known"), 'L');
  EXPECT_EQ(adv.getproductcode("Anti-reflection"), "TAR1");
  // The text is the type letter followed by the code, so "LL1" means lens L1.
  EXPECT_EQ(adv.getdescrip("LL1"), "Lens one");
}

// One program's comments, all in one minute; true when every one was written.
bool comments(test::TestDatabase& db, const test::TempDir& files, const std::string& who, int count) {
  AdvConnection conn(db, files);
  if (!conn.open()) return false;
  // Both programs pin the same minute, which makes them compete for the same line numbers.
  conn.adv().overridenow = at(11, 0);
  bool all = true;
  // The call stands before "&& all" so that it still runs after an earlier failure; the other way
  // round the loop would stop writing.
  for (int i = 0; i < count; ++i) all = conn.adv().Addtrailcomment("SPRING", who + std::to_string(i), "ACC1") && all;
  return all;
}

TEST(AdvRace, TwoProgramsCommentingInOneMinuteLoseNoTrailRow) {
  constexpr int kEach = 60;
  test::TestDatabase db;
  test::TempDir files;
  test::createpricestable(db);
  {
    // The tables made once beforehand: the race is about trail lines.
    AdvConnection setup(db, files);
    ASSERT_TRUE(setup.open());
  }
  std::vector<pid_t> children;
  for (const char* who : {"P", "Q"}) {
    // No AdvConnection is open at this point, since the setup one ended with its block. Each child
    // opens its own inside comments().
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // _exit: the child must not run this process's destructors (they would
    // drop the test database).
    if (pid == 0) _exit(comments(db, files, who, kEach) ? 0 : 3);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    // Both children must have ended before the rows are counted. A crash fails the check just like
    // exit code 3, which stands for a failed open or a comment not written.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Two programs with 60 comments each must give 120 rows. 120 different comments show that none
  // replaced another, and a highest line of 120 shows that no number was skipped.
  EXPECT_EQ(db.cell("SELECT COUNT(*) FROM adv_trail"), std::to_string(2 * kEach));
  EXPECT_EQ(db.cell("SELECT COUNT(DISTINCT Comment) FROM adv_trail"), std::to_string(2 * kEach));
  EXPECT_EQ(db.cell("SELECT MAX(Linenum) FROM adv_trail"), std::to_string(2 * kEach));
}

}  // namespace
}  // namespace brevanth
