// Issues and put-backs, bins, pick and overstock levels and transfers.
#include <gtest/gtest.h>

#include <string>

#include "operations/inventory/invenobj.h"
#include "tests/operations/inventoryfixture.h"

namespace brevanth {
namespace {

// Runs stock movements on one item through the inventory object and checks both what lands in the
// item's inv_header row and the line written to inv_tx. Each test stores the item with a starting
// level, then finds each movement's line by its Reference. Steps build on each other, so moving or
// dropping one changes the levels expected after it.
constexpr const char* kItem = "L-ABC65+01.00+00.50";

class StockIssue : public test::InventoryTest {
 protected:
  std::string column(const std::string& name) {
    return cell("SELECT " + name + " FROM inv_header WHERE Code = '" + kItem + "'");
  }
  std::string tx(const std::string& columns, const std::string& where) {
    return cell("SELECT CONCAT_WS('/', " + columns + ") FROM inv_tx WHERE " + where);
  }
  // Passed to the movements of a test in turn: the first one that writes a line fills it, and the
  // later ones go under that number.
  int64_t n_ = 0;
};

TEST_F(StockIssue, PutBacksOfZeroCountedOrShortItemsAreIgnored) {
  item(kItem, 0);
  inv().Setstockissue(n_, kItem, -2, "Short", "", "");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx"), "0");
  EXPECT_EQ(level(kItem), "0");
  // This changes the row behind the object's back, so the loaded rows must be reloaded before the
  // next movement can see the mark and level 3.
  db_.exec(std::string("UPDATE inv_header SET ZeroCounted = '1', Level = 3 WHERE Code = '") + kItem + "'");
  inv().forceinvheaderreload();
  inv().Setstockissue(n_, kItem, -1, "JOB1", "", "");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx"), "0");
  // A cancelled job's put-back clears the mark and is written.
  inv().Setstockissue(n_, kItem, -1, "Cancel JOB1", "", "");
  // A put-back is an issue of negative quantity: 3 - (-1) = 4.
  EXPECT_EQ(tx("TxType, Quantity, NewLevel", "Reference = 'Cancel JOB1'"), "I/-1/4");
  EXPECT_EQ(column("ZeroCounted"), "0");
  EXPECT_EQ(level(kItem), "4");
}

TEST_F(StockIssue, IssuesTakeTheBinThatHoldsTheStock) {
  item(kItem, 12, ", Bin, OverstockBin, OverstockLevel", ", 'PK1', 'OV1', 10");
  inv().Setstockissue(n_, kItem, 5, "JOB1", " ACME ", "");
  // The pick bin holds 12 - 10 = 2, too few for 5, so OV1 supplies them and drops to 5. The
  // supplier is trimmed and the bin follows "^".
  EXPECT_EQ(tx("Quantity, NewLevel, Supplier", "Reference = 'JOB1'"), "5/7/ACME^OV1");
  EXPECT_EQ(level(kItem), "7");
  EXPECT_EQ(column("OverstockLevel"), "5");
  inv().Setstockissue(n_, kItem, 1, "JOB2", "", "");
  // Pick now holds 7 - 5 = 2, enough for 1, so the overstock stays.
  EXPECT_EQ(tx("Supplier", "Reference = 'JOB2'"), "^PK1");
  EXPECT_EQ(column("OverstockLevel"), "5");
  EXPECT_EQ(level(kItem), "6");
}

TEST_F(StockIssue, BinsAndTransfersKeepTheTotal) {
  item(kItem, 10, ", Bin, OverstockBin, OverstockLevel", ", 'PK1', 'OV1', 3");
  inv().TransfertoPick(kItem, "7", n_, "T1", "");
  // Only 3 are in overstock: the line keeps the 7 asked for, while the overstock stops at 0.
  EXPECT_EQ(tx("TxType, Quantity, Supplier", "Reference = 'T1'"), "Q/7/7");
  EXPECT_EQ(column("OverstockLevel"), "0");
  EXPECT_EQ(level(kItem), "10");
  // The bin name matches OV1 in either case, so the 4 go to overstock and the total stays 10.
  inv().TransferfromBin(kItem, "4", "ov1", n_, "T2", "");
  EXPECT_EQ(tx("TxType, Quantity, Supplier", "Reference = 'T2'"), "V/4/0");
  EXPECT_EQ(column("OverstockLevel"), "4");
  // A quantity that is not a number writes no line.
  inv().TransfertoOverstock(kItem, "x", n_, "T3", "");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx WHERE Reference = 'T3'"), "0");
  inv().Setbin(kItem, "PK2", n_, "B1");
  EXPECT_EQ(tx("TxType, Supplier", "Reference = 'B1'"), "B/PK1 > PK2");
  EXPECT_EQ(column("Bin"), "PK2");
  inv().Setoverstockbin(kItem, "OV1", n_, "B2");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx WHERE Reference = 'B2'"), "0");
  EXPECT_EQ(level(kItem), "10");
}

TEST_F(StockIssue, OverstockAndPickLevelsWriteCounts) {
  item(kItem, 10, ", Bin, OverstockBin, OverstockLevel", ", 'PK1', 'OV1', 5");
  inv().Setoverstocklevel(n_, kItem, 8, "S1", "", 5);
  // Pick stays at 5, so the total becomes 5 + 8 = 13. The supplier field notes the old total and
  // the overstock change.
  EXPECT_EQ(tx("TxType, NewLevel, Supplier", "Reference = 'S1'"), "C/13/10[OS 5>8]");
  EXPECT_EQ(column("OverstockLevel"), "8");
  EXPECT_EQ(level(kItem), "13");
  // The same quantity with "@" still writes its count.
  inv().Setoverstocklevel(n_, kItem, 8, "S2", "@", 5);
  EXPECT_EQ(tx("TxType, NewLevel, Supplier", "Reference = 'S2'"), "C/13/13[OS 8>8]");
  inv().Setpicklevel(n_, kItem, 2, "S3", "", 5);
  // Overstock stays at 8, so the total becomes 2 + 8 = 10.
  EXPECT_EQ(tx("TxType, NewLevel, Supplier", "Reference = 'S3'"), "C/10/13[PK 5>2]");
  EXPECT_EQ(column("OverstockLevel"), "8");
  inv().Settriggerlevels(kItem, 2, 30);
  EXPECT_EQ(column("CONCAT(TriggerLevel, '/', MaxLevel)"), "2/30");
  inv().Setmaxlevel(kItem, "x");
  EXPECT_EQ(column("MaxLevel"), "30");
}

}  // namespace
}  // namespace brevanth
