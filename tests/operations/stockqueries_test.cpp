// Transaction queries and reports, and OPC code records.
#include <gtest/gtest.h>

#include <string>

#include "operations/inventory/invenobj.h"
#include "recordtables/tables/opc.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/inventoryfixture.h"

namespace brevanth {
namespace {

// Checks transaction queries, the text report and OPC code records against rows with known
// contents. Transaction rows are inserted directly, with no stock movement, so type, quantity and
// time are exactly as given. Queries leave their result in a shared table object, where each new
// read replaces the last, so rows() must be called before the next query.
class StockQueries : public test::InventoryTest {
 protected:
  // The stored Code is the item code followed by the stamp, so two rows of one item need different
  // stamps. The comma in the supplier makes the report quote that field.
  void tx(const std::string& code, char type, int qty, const std::string& stamp, const std::string& reference = "R") {
    db_.exec("INSERT INTO inv_tx (Code, TxType, TxNum, Quantity, NewLevel, DateTime, Cost, Reference, "
             "Supplier, Operator, TxId, Lineno) VALUES ('" + code + stamp + "', '" + type +
             "', 7, " + std::to_string(qty) + ", 0, '" + stamp + "', 1.5, '" + reference + "', 'S,1', 'OP', '" +
             code + type + "7', 1)");
  }
  int rows() { return zyinvtxobj()->numberofrecords(); }
};

TEST_F(StockQueries, QueriesSelectByTheirValues) {
  tx("L-ABC65+01.00+00.50", 'I', 2, "210101100000");
  tx("L-ABC65+01.00+00.50", 'J', 1, "210102100000");
  tx("L-ABC65+01.00+00.50", 'O', 5, "210103100000");
  tx("L-ABC65+01.00+00.50", 'I', 3, "210104100000");
  tx("L-XYZ65+01.00+00.50", 'R', 3, "210104100000");
  EXPECT_EQ(inv().findissues("L-ABC65+01.00+00.50"), 3);
  ASSERT_TRUE(inv().readtx(U'+', 0, "", "L-ABC", "", ""));
  EXPECT_EQ(rows(), 3);
  // A zero type or number and empty texts set no condition, so all five rows come back.
  ASSERT_TRUE(inv().readtx(0, 0, "", "", "", ""));
  EXPECT_EQ(rows(), 5);
  // The other issue of this item is from 210104, outside the range.
  ASSERT_TRUE(inv().readtx(U'I', 7, "2101", "", "210101", "210103"));
  EXPECT_EQ(rows(), 1);
  // A quote in a value is a value.
  ASSERT_TRUE(inv().readtx(U'I', 0, "", "L-ABC' OR '1'='1", "", ""));
  EXPECT_EQ(rows(), 0);
  ASSERT_TRUE(inv().readtxbetweendates("", "", "", {}));
  EXPECT_EQ(rows(), 5);
  // The last day counts in full: both matches are stamped 210104100000, while the issue of 210101
  // falls before the range.
  ASSERT_TRUE(inv().readtxbetweendates("L-", "210102", "210104", {"I", "R"}));
  EXPECT_EQ(rows(), 2);
  // The lens, base and powers are put into the item code's form, so "1" finds +01.00.
  ASSERT_TRUE(inv().readtxrecords("ABC", "65", "1", "0.5", "", ""));
  EXPECT_EQ(rows(), 4);
  EXPECT_TRUE(inv().readtxafter("L-ABC", "210103000000"));
  EXPECT_EQ(rows(), 2);
  // The previous query left two rows loaded; this loads all five again before the sums are taken.
  // The item with only a receipt gets no entry.
  ASSERT_TRUE(inv().readtx(0, 0, "", "", "", ""));
  tnamevaluelist sums;
  inv().findissuestolist(sums);
  EXPECT_EQ(sums.count(), 1);
  EXPECT_EQ(sums.getvalue("L-ABC65+01.00+00.50"), "3");
}

TEST_F(StockQueries, ReportSelectsByTypeLettersWithOrWithoutTimePoints) {
  tx("L-ABC65+01.00+00.50", 'I', 2, "210101100000");
  tx("L-ABC65+01.00+00.50", 'R', 1, "210102100000");
  StringList report;
  inv().reporttx("", "", {"I"}, report);
  ASSERT_EQ(report.size(), 1u);
  // The item code appears without its stamp, and the cost 1.5 is written with two decimals.
  EXPECT_EQ(report[0], "L-ABC65+01.00+00.50,I,7,2,0,210101100000,1.50,R,\"S,1\",OP,1.50,1");
  // The list is emptied on each call, so one line here means one match, not one added to the
  // earlier report.
  inv().reporttx("210102000000", "210102235959", {}, report);
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].substr(0, 22), "L-ABC65+01.00+00.50,R,");
  inv().reporttx("", "", {"I", "R"}, report);
  EXPECT_EQ(report.size(), 2u);
}

TEST_F(StockQueries, OPCRecords) {
  item("ABC", 0);
  inv().AddLensOPC("L-ABC65+01.00+00.50", "111");
  inv().AddLensOPC("L-ABC65+01.00+00.50", "222");
  // A second code for the same item replaces its first.
  EXPECT_EQ(cell("SELECT GROUP_CONCAT(OPC) FROM inv_opc"), "222");
  EXPECT_EQ(inv().opcexists("222"), "L-ABC65+01.00+00.50");
  EXPECT_EQ(inv().opcexists("111"), "");
  inv().useOPC2 = false;
  inv().AddLensOPC("L-ABC70+01.00+00.50", "222");
  // With useOPC2 off, a code given to another item moves there. The old item's row is gone, which
  // is why the lens query below finds one record.
  EXPECT_EQ(cell("SELECT Keyval FROM inv_opc WHERE OPC = '222'"), "L-ABC70+01.00+00.50");
  ASSERT_TRUE(inv().readopcforlensandpower(*zyinvopcobj(), "ABC", "", ""));
  EXPECT_EQ(zyinvopcobj()->numberofrecords(), 1);
  inv().AddLensOPC("L-ABC65+02.00+00.50", "333");
  ASSERT_TRUE(inv().readopcforlensandpower(*zyinvopcobj(), "ABC", "2", "0.5"));
  EXPECT_EQ(zyinvopcobj()->numberofrecords(), 1);
  ASSERT_TRUE(inv().loadmatchopc("3"));
  EXPECT_EQ(zyinvopcobj()->numberofrecords(), 1);
  StringList codes;
  // None of these codes is stored. The stored 222 comes last, after 4003 others, so it is deleted
  // only if the list is worked through to its end.
  for (int i = 0; i < 4003; ++i) codes.push_back(std::to_string(100000 + i));
  codes.push_back("222");
  inv().deleteopcrecordsinlist(codes);
  EXPECT_EQ(cell("SELECT GROUP_CONCAT(OPC) FROM inv_opc"), "333");
}

}  // namespace
}  // namespace brevanth
