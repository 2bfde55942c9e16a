// Purchase orders on the real test database: numbers from the counter row,
// headers, lines, the suppliers' current orders and quantities on order.
#include "operations/orders/poobj.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "operations/zyoperations.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/poitem.h"
#include "recordtables/tables/posupplier.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/forkedprograms.h"
#include "tests/operations/inventoryfixture.h"
#include "tests/operations/pofixture.h"

namespace brevanth {
namespace {

using test::POTest;

// Drives the purchase-order object on real tables and checks both what its methods answer and what
// they leave in the rows. FindNextPONum draws a number by moving the settings counter, AddPOHeader
// stores a header under it, and Additem puts lines on that order. A supplier row remembers its
// current number, so the supplier tests depend on the counter and on the header's status as well.
// The last test repeats the draw-then-store sequence in two processes at once.
TEST_F(POTest, TheOpenGroupHasItsTablesAndTheObjectItsDefaults) {
  EXPECT_TRUE(po().POHeader && po().POItem && po().POSupplier && po().POOpened);
  EXPECT_EQ(po().OperatorID, "BUYER");
  EXPECT_EQ(po().Linesperpage, 30);
  EXPECT_EQ(cell("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name "
                 "IN ('po_header', 'po_item', 'po_supplier')"),
            "3");
  EXPECT_NE(po().logname().find(".POlog"), std::string::npos);
  zyapp->ClosePOtables();
  EXPECT_EQ(zyapp->poheaderobj, nullptr);
  EXPECT_EQ(zyapp->poitemobj, nullptr);
  EXPECT_EQ(zyapp->posupplierobj, nullptr);
  EXPECT_EQ(zypoobj(), nullptr);
}

// One state of the counter and stored headers, with the number expected back and the counter left
// behind. Those two differ just for the first order ever, which hands out 1000 and stores 1001.
struct NumberCase {
  const char* name;
  const char* stored;  // null: no counter row
  std::vector<int32_t> headers;
  int32_t inc;
  int32_t handed;
  const char* after;
};

// The answer is the counter plus the increment unless a stored order has reached that number; then
// it is one past the highest order. From 1500 with increment 1 that is 1501, but a header 1501
// makes it 1502 and a header 1600 makes it 1601. Increment 10 gives 1510, the last of the ten
// numbers.
TEST_F(POTest, NumbersFollowTheCounterPastTheStoredOrders) {
  const NumberCase cases[] = {
      {"first order ever", nullptr, {}, 1, 1000, "1001"},
      {"empty table counts as one above", "1001", {}, 1, 1004, "1004"},
      {"counter above the orders", "1500", {1400}, 1, 1501, "1501"},
      {"highest order just above", "1500", {1501}, 1, 1502, "1502"},
      {"highest order far above", "1500", {1600}, 1, 1601, "1601"},
      {"increment", "1500", {1400}, 10, 1510, "1510"},
      {"no row, orders stored: past the highest", nullptr, {1600}, 1, 1601, "1601"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a counter or headers, as a 1600 left from an earlier case would
    // decide the next answer.
    db_.exec("DELETE FROM settings WHERE IDField = 'NextPONum'");
    db_.exec("DELETE FROM po_header");
    if (c.stored) setcounter(c.stored);
    for (int32_t h : c.headers) header(h);
    EXPECT_EQ(po().FindNextPONum(c.inc), c.handed);
    EXPECT_EQ(counter(), c.after);
  }
}

// The first call answers 1000 but leaves 1001 in the counter, and the second adds its increment to
// that: 1001 + 1 = 1002. Number 1001 is skipped.
TEST_F(POTest, TheOrderAfterTheFirstIsTwoOn) {
  EXPECT_EQ(po().FindNextPONum(1), 1000);
  ASSERT_TRUE(po().AddPOHeader(1000, "SUP1", nullptr));
  EXPECT_EQ(po().FindNextPONum(1), 1002);
  EXPECT_EQ(counter(), "1002");
}

// The answer 0 means no number was drawn, so a caller has to test for it before storing a header,
// as raise() does.
TEST_F(POTest, AFailedReadGivesNoNumberAndLeavesTheCounter) {
  setcounter("1500");
  db_.exec("DROP TABLE po_header");
  EXPECT_EQ(po().FindNextPONum(1), 0);
  EXPECT_EQ(counter(), "1500");
}

TEST_F(POTest, HeadersTakeTheirValuesAndTheWantedDateOnlyWhenAskedFor) {
  const StringList wanted = {"deliver=ACC1", "WANT=TRUE", "Date=260301", "Comment=Rush", "Refer=R1",
                             "Sales=123456", "Deliverref=D1"};
  ASSERT_TRUE(po().AddPOHeader(2001, "SUP1", &wanted));
  // This flag differs from the first list's in letter case only, yet its date is not stored:
  // Wanted stays empty for 2002.
  const StringList lower = {"Want=true", "Date=260301"};
  ASSERT_TRUE(po().AddPOHeader(2002, "SUP1", &lower));
  // CONCAT_WS leaves out NULL arguments, so eight values in the result also show that each of the
  // columns was filled.
  EXPECT_EQ(cell("SELECT CONCAT_WS('|', POSupplier, POStatus, Delivery, Wanted, Comment, Sales, Reference, "
                 "Deliveryref) FROM po_header WHERE PONum = '000000002001'"),
            "SUP1|A|ACC1|260301|Rush|123456|R1|D1");
  EXPECT_EQ(cell("SELECT COALESCE(Wanted, '') FROM po_header WHERE PONum = '000000002002'"), "");
  EXPECT_EQ(cell("SELECT LENGTH(PODate) FROM po_header WHERE PONum = '000000002001'"), "12");
  // The same number twice: the server refuses the second and it is not told added.
  EXPECT_FALSE(po().AddPOHeader(2001, "SUP2", nullptr));
  EXPECT_EQ(cell("SELECT POSupplier FROM po_header WHERE PONum = '000000002001'"), "SUP1");
  EXPECT_EQ(po().FindHeaderPONum(2001), treadanswer::found);
  EXPECT_EQ(po().FindHeaderPONum(2003), treadanswer::none);
}

// The supplier's number is drawn and saved before any header exists, and the test adds the header
// itself. Later calls return the saved number while that header is open; once its status is C a
// new one is drawn, 1002 because the counter stood at 1001.
TEST_F(POTest, ASuppliersCurrentOrderIsRenewedOnceItIsNoLongerOpen) {
  po().MakePOSupplierentry("SUP1", "Lens Maker", "Q1");
  po().MakePOSupplierentry("sup1", "Other", "Q2");  // held already (any letter case)
  EXPECT_EQ(cell("SELECT COUNT(*) FROM po_supplier"), "1");
  std::string name;
  const int32_t first = po().findcurrentponum("SUP1", name);
  EXPECT_EQ(first, 1000);
  EXPECT_EQ(name, "Lens Maker");
  EXPECT_EQ(cell("SELECT CurrentPONum FROM po_supplier WHERE Code = 'SUP1'"), "1000");
  ASSERT_TRUE(po().AddPOHeader(first, "SUP1", nullptr));
  EXPECT_EQ(po().findcurrentponum("sup1", name), 1000);  // still open
  db_.exec("UPDATE po_header SET POStatus = 'C' WHERE PONum = '000000001000'");
  const int32_t second = po().findcurrentponum("SUP1", name);
  EXPECT_EQ(second, 1002);
  EXPECT_EQ(cell("SELECT CurrentPONum FROM po_supplier WHERE Code = 'SUP1'"), "1002");
  // The current order belongs to another supplier: none.
  header(1002, "SUP9");
  EXPECT_EQ(po().findcurrentponum("SUP1", name), -1);
  EXPECT_EQ(po().findcurrentponum("NOSUCH", name), -1);
  // The name is filled even when the answer is -1: an unknown code comes back as its own name.
  EXPECT_EQ(name, "NOSUCH");
  EXPECT_EQ(po().FindSuppliername("sup1"), "Lens Maker");
  EXPECT_EQ(po().FindSuppliername("NOSUCH"), "NOSUCH");
  EXPECT_EQ(po().FindSuppliercode("lens maker"), "SUP1");
  EXPECT_EQ(po().FindSuppliercode("Nobody"), "");
}

// The highest order counts whatever its status: the printed 1300 wins over the open 1200, and 1400
// is SUP2's. The look-up also writes, moving the supplier's current order to 1300.
TEST_F(POTest, TheLastOrderOfASupplierRaisesItsCurrentOrder) {
  po().MakePOSupplierentry("SUP1", "Lens Maker", "");
  header(1200, "SUP1");
  header(1300, "SUP1", "C");
  header(1400, "SUP2");
  EXPECT_EQ(po().findLastPOforSupplier("SUP1"), 1300);
  EXPECT_EQ(cell("SELECT CurrentPONum FROM po_supplier WHERE Code = 'SUP1'"), "1300");
  EXPECT_EQ(po().findLastPOforSupplier("SUP3"), -1);
  EXPECT_EQ(po().findfirstpo(30), "");  // the fixture's dates are old
  ASSERT_TRUE(po().AddPOHeader(1500, "SUP1", nullptr));
  // The order just added through AddPOHeader is recent enough to be found, and the answer is the
  // stored twelve-digit text, not a number.
  EXPECT_EQ(po().findfirstpo(30), "000000001500");
}

TEST_F(POTest, LinesAreAddedChangedAndDeleted) {
  ASSERT_TRUE(po().Additem(1000, 1, "OPC1", "L-ABC65+01.00+00.50", 4, "Lens", "REF", "R", true, 2.5, "B1", ""));
  ASSERT_TRUE(po().Additem(1000, 2, "OPC2", "L-ABC65+01.00+00.50", 2, "Lens", "REF", "L", true, 2.5, "", "TRAY7"));
  EXPECT_FALSE(po().Additem(1000, 2, "OPC9", "X", 1, "", "", "", false, 0, "", ""));  // the line is taken
  EXPECT_EQ(cell("SELECT CONCAT_WS('|', ItemOPC, ItemStatus, ItemLineReference, InventoryUpdate, SubLineRefer, Bin) "
                 "FROM po_item WHERE Key1 = '0000000010000002'"),
            "OPC2|A|TRAY7|1|L|");
  // Cost 0 and an empty bin keep the stored ones.
  ASSERT_TRUE(po().Updateitem(1000, 1, "OPC1", "L-ABC65+01.00+00.50", 6, "Lens 2", "REF", "R", false, 0, ""));
  EXPECT_EQ(cell("SELECT CONCAT_WS('|', ItemQtyOrdered, ItemDescrip, InventoryUpdate, Itemcost, Bin) FROM po_item "
                 "WHERE Key1 = '0000000010000001'"),
            "6|Lens 2|0|2.5|B1");
  ASSERT_TRUE(po().Updateitem(1000, 1, "OPC1", "L-ABC65+01.00+00.50", 6, "Lens 2", "REF", "R", false, 3.75, "B2"));
  EXPECT_EQ(cell("SELECT CONCAT_WS('|', Itemcost, Bin) FROM po_item WHERE Key1 = '0000000010000001'"), "3.75|B2");
  // Changing a line that is not there fails and does not create it; the count of one row below
  // would show an extra line.
  EXPECT_FALSE(po().Updateitem(1000, 9, "", "", 1, "", "", "", false, 0, ""));
  EXPECT_TRUE(po().Deleteitem(1000, 1));
  EXPECT_FALSE(po().Deleteitem(1000, 1));
  EXPECT_EQ(cell("SELECT COUNT(*) FROM po_item"), "1");
  EXPECT_EQ(po().FindItemPONum(1000), treadanswer::found);
  EXPECT_EQ(po().FindItemPONum(1001), treadanswer::none);
  // Lines that cannot be read are no order without lines.
  db_.exec("RENAME TABLE po_item TO po_item_away");
  // A caller that took this answer for none would treat an order with lines as empty.
  EXPECT_EQ(po().FindItemPONum(1000), treadanswer::notread);
  db_.exec("RENAME TABLE po_item_away TO po_item");
}

TEST_F(POTest, TheCurrentOrderComesWithItsLastLineAndTheTraysLines) {
  po().MakePOSupplierentry("SUP1", "Lens Maker", "");
  std::string name;
  const int32_t n = po().findcurrentponum("SUP1", name);
  ASSERT_TRUE(po().AddPOHeader(n, "SUP1", nullptr));
  ASSERT_TRUE(po().Additem(n, 1, "", "C1", 1, "", "T5", "R", true, 0, "", ""));
  ASSERT_TRUE(po().Additem(n, 2, "", "C2", 1, "", "T5", "L", true, 0, "", ""));
  ASSERT_TRUE(po().Additem(n, 3, "", "C3", 1, "", "T6", "R", true, 0, "", ""));
  int32_t ponum = 0, next = 0, right = 0, left = 0;
  EXPECT_EQ(po().FindCurrentPONumforSupplier("SUP1", ponum, next, right, left, name, "T5", ""), n);
  EXPECT_EQ(ponum, n);
  // This is the last line in use, 3, so a caller adding a line has to go one past it.
  EXPECT_EQ(next, 3);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(left, 2);
  // Without a tray there is nothing to match, and both sides are set to -1 rather than keeping the
  // 1 and 2 of the call before.
  EXPECT_EQ(po().FindCurrentPONumforSupplier("SUP1", ponum, next, right, left, name, "", ""), n);
  EXPECT_EQ(right, -1);
  EXPECT_EQ(left, -1);
}

// A line counts with its ordered less its delivered quantity, never below 0, if it updates stock
// and its order is not closed. For L-ABC1 that is 5 from order 1000 and 4 - 1 = 3 from order 1002,
// 8 together. L-ABC2 has 3 - 9, which is held at 0 but still listed.
TEST_F(POTest, QuantitiesOnOrderCountWhatIsStillToCome) {
  header(1000);
  header(1001, "SUP1", "X");
  header(1002);
  ASSERT_TRUE(po().Additem(1000, 1, "", "L-ABC1", 5, "", "T1", "R", true, 0, "", ""));
  ASSERT_TRUE(po().Additem(1000, 2, "", "L-ABC2", 3, "", "", "R", true, 0, "", ""));
  ASSERT_TRUE(po().Additem(1000, 3, "", "L-ABC1", 2, "", "", "R", false, 0, "", ""));  // no stock update
  ASSERT_TRUE(po().Additem(1001, 1, "", "L-ABC1", 7, "", "", "R", true, 0, "", ""));   // closed order
  ASSERT_TRUE(po().Additem(1002, 1, "", "L-ABC1", 4, "", "T2", "R", true, 0, "", ""));
  ASSERT_TRUE(po().Additem(1002, 2, "", "L-ABD1", 4, "", "", "R", true, 0, "", ""));
  // Delivered beyond the order: nothing more to come.
  db_.exec("UPDATE po_item SET ItemQtyDelivered = 9 WHERE Key1 = '0000000010000002'");
  db_.exec("UPDATE po_item SET ItemQtyDelivered = 1 WHERE Key1 = '0000000010020001'");
  StringList quantities, lines;
  po().readpoforitem("L-ABC", "000000001000", quantities, lines);
  EXPECT_EQ(quantities, (StringList{"L-ABC1=8", "L-ABC2=0"}));
  // The tray entries are running totals, not the lines' own quantities: T2 shows 5 + 3 = 8. L-ABC2
  // has no tray and so no entry.
  EXPECT_EQ(lines, (StringList{"L-ABC1!T1=5", "L-ABC1!T2=8"}));
  // The second argument is the lowest order read, so order 1000 drops out and 3 remains. The lists
  // are replaced, not added to.
  po().readpoforitem("L-ABC", "000000001001", quantities, lines);
  EXPECT_EQ(quantities, (StringList{"L-ABC1=3"}));
  // A pattern character in the code is a character, not a wildcard.
  po().readpoforitem("L-AB_", "", quantities, lines);
  EXPECT_TRUE(quantities.empty());
  EXPECT_EQ(po().findonorder("L-ABC1", ""), 0);
}

TEST(POStatus, LettersAndTextsBothWays) {
  EXPECT_EQ(tPOObj::FindPOStatus(U'A'), "Open");
  EXPECT_EQ(tPOObj::FindPOStatus(U'C'), "Printed");
  EXPECT_EQ(tPOObj::FindPOStatus(U'E'), "Ordered");
  EXPECT_EQ(tPOObj::FindPOStatus(U'T'), "Part.");
  EXPECT_EQ(tPOObj::FindPOStatus(U'X'), "Closed");
  // A letter without a text comes back as itself, so an unknown status still shows.
  EXPECT_EQ(tPOObj::FindPOStatus(U'Q'), "Q");
  EXPECT_EQ(tPOObj::FindPOStatuscode("cLoSeD"), U'X');
  EXPECT_EQ(tPOObj::FindPOStatuscode("part."), U'T');
  // A text that is not in the table gives its first letter, and an empty one gives 0.
  EXPECT_EQ(tPOObj::FindPOStatuscode("Waiting"), U'W');
  EXPECT_EQ(tPOObj::FindPOStatuscode(""), 0);
}

// Two programs raising orders at once, each in its own process with its own
// connections: no number is handed out twice.
constexpr int kEach = 100;

// Runs in a process of its own and opens its own connection. It stops at the first failure and
// returns the numbers stored so far, so a short list tells the caller that something went wrong.
std::vector<int64_t> raise(test::TestDatabase& db, const test::TempDir& files, int program) {
  std::vector<int64_t> got;
  test::InventoryConnection conn(db, files, "P" + std::to_string(program));
  if (!conn.opened() || !zyapp->CheckPOOpen("P" + std::to_string(program))) return got;
  for (int i = 0; i < kEach; ++i) {
    const int32_t n = zypoobj()->FindNextPONum(1);
    // The number counts as raised only once its header is stored, since a second header under the
    // same number is refused.
    if (n <= 0 || !zypoobj()->AddPOHeader(n, "SUP" + std::to_string(program), nullptr)) break;
    got.push_back(n);
  }
  return got;
}

TEST(PORace, TwoProgramsNeverGetOneNumber) {
  test::TestDatabase db;
  test::TempDir files;
  test::makeinventorydatabase(db, files);
  {
    jarfinalization();
    test::InventoryConnection setup(db, files, "SETUP");
    ASSERT_TRUE(setup.opened());
    // The purchase-order tables are opened here and the connection ends with the block, so the two
    // programs start on tables in place and compete for numbers alone.
    ASSERT_TRUE(zyapp->CheckPOOpen("SETUP"));
  }
  const std::vector<int64_t> got =
      test::runprograms(2, kEach, [&](int program) { return raise(db, files, program); });
  const std::set<int64_t> numbers(got.begin(), got.end());
  const size_t total = got.size();
  // The total shows that neither program stopped early, the set that no number came twice, and the
  // row count that each number has its header. Gaps are allowed, so the highest number is not
  // checked.
  EXPECT_EQ(total, 2u * kEach);
  EXPECT_EQ(numbers.size(), 2u * kEach);
  EXPECT_EQ(db.cell("SELECT COUNT(*) FROM po_header"), std::to_string(2 * kEach));
  EXPECT_EQ(*numbers.begin(), 1000);
}

}  // namespace
}  // namespace brevanth
