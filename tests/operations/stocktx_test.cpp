// Item rows, transaction numbers and stock transactions against the real
// server.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "foundation/cmdline.h"
#include "foundation/datetexts.h"
#include "operations/inventory/invenobj.h"
#include "platform/datetime.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/inventoryfixture.h"

namespace brevanth {
namespace {

using test::InventoryTest;

TEST_F(InventoryTest, NewItemsComeFromTheProductDefaultRow) {
  // No product code given: the lens code inside the item code names it.
  EXPECT_EQ(inv().readinvenheader("", "65 +01.00 +00.50", "L-ABC65+01.00+00.50", "Lens ABC", 5), treadanswer::found);
  EXPECT_EQ(cell("SELECT Description FROM inv_header WHERE Code = 'ABC'"), "Lens ABC");
  EXPECT_EQ(cell("SELECT Description FROM inv_header WHERE Code = 'L-ABC65+01.00+00.50'"),
            "Lens ABC 65 +01.00 +00.50");
  EXPECT_EQ(cell("SELECT TriggerLevel FROM inv_header WHERE Code = 'L-ABC65+01.00+00.50'"), "-1");
  EXPECT_EQ(zyinvheaderobj()->d.code, "L-ABC65+01.00+00.50");
  // A code that does not begin with its product's code is not created: none.
  EXPECT_EQ(inv().readinvenheader("XYZ", "", "L-QQQ65+01.00+00.50", "Other", 5), treadanswer::none);
  EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_header WHERE Code = 'L-QQQ65+01.00+00.50'"), "0");
}

TEST_F(InventoryTest, HeaderQueriesTakeValues) {
  item("A1", 1);
  item("B2", 2);
  item("B3", 3);
  StringList codes = {"A1", "  ", "B2"};
  ASSERT_TRUE(inv().readinvheaderforcodes(codes, true));
  EXPECT_EQ(codes, (StringList{"A1", "B2"}));
  EXPECT_EQ(zyinvheaderobj()->lastsql(), "Select * FROM inv_header WHERE (code in(\"A1\",\"B2\"))");
  EXPECT_EQ(zyinvheaderobj()->numberofrecords(), 2);
  codes = {"B"};
  ASSERT_TRUE(inv().readinvheaderforcodes(codes, false));
  EXPECT_EQ(zyinvheaderobj()->numberofrecords(), 2);
  EXPECT_TRUE(inv().readinvheader("B3"));
  EXPECT_FALSE(inv().readinvheader("B3' OR '1'='1"));
  EXPECT_TRUE(inv().readinvheaderforcode("A"));
  EXPECT_EQ(zyinvheaderobj()->numberofrecords(), 1);
}

TEST_F(InventoryTest, NumbersComeFromTheCounterRowAndAFailedAllocationWritesNothing) {
  item("L-ABC65+01.00+00.50", 10);
  int64_t n = 0;
  inv().Setstockreceipt(n, "L-ABC65+01.00+00.50", 2, "R1", "ACME");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(cell("SELECT Setting FROM settings WHERE IDField = 'NextInvennum'"), "1");
  // Two lines under one number.
  inv().Setstockreceipt(n, "L-ABC65+01.00+00.50", 3, "R1", "ACME");
  EXPECT_EQ(cell("SELECT GROUP_CONCAT(Lineno ORDER BY Lineno) FROM inv_tx WHERE TxNum = 1"), "1,2");
  EXPECT_EQ(level("L-ABC65+01.00+00.50"), "15");
  EXPECT_EQ(cell("SELECT MAX(NewLevel) FROM inv_tx"), "15");
  // Without a counter nothing is written and the failure is logged.
  QVRDataModule = nullptr;
  int64_t none = 0;
  inv().Setstockissue(none, "L-ABC65+01.00+00.50", 1, "JOB1", "", "");
  EXPECT_EQ(none, 0);
  EXPECT_EQ(level("L-ABC65+01.00+00.50"), "15");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx"), "2");
  ASSERT_EQ(inv().Txerrlog.size(), 1u);
  EXPECT_NE(inv().Txerrlog[0].find("no transaction number IS L-ABC65+01.00+00.50"), std::string::npos);
  QVRDataModule = &conn_->module();
  // The lines reach the day's error log when the object goes.
  conn_.reset();
  const std::string log = files_.path().string() + "/logs/" + getyymmdd(Now()).substr(4, 2) + "inv_txerr.log";
  EXPECT_TRUE(std::filesystem::exists(log));
}

TEST_F(InventoryTest, CountsNoteTheirSupplierAndReference) {
  item("L-ABC65+01.00+00.50", 4);
  int64_t n = 0;
  inv().Setstockcount(n, "L-ABC65+01.00+00.50", 4, "R0", "", 5);
  EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx"), "0");
  EXPECT_FALSE(inv().stockchanged);
  inv().Setstockcount(n, "L-ABC65+01.00+00.50", 4, "R0", "@x", 5);
  EXPECT_EQ(cell("SELECT Supplier FROM inv_tx WHERE TxType = 'C'"), "4[x]");
  EXPECT_TRUE(inv().stockchanged);
  inv().Setstockcount(n, "L-ABC65+01.00+00.50", 6, "R1", "ACME", 5);
  EXPECT_EQ(cell("SELECT Reference FROM inv_tx WHERE NewLevel = 6"), "ACME|R1");
  inv().Setstockcount(n, "L-ABC65+01.00+00.50", 7, "ACME order", "ACME", 5);
  EXPECT_EQ(cell("SELECT Reference FROM inv_tx WHERE NewLevel = 7"), "ACME order");
  inv().Setstockcount(n, "L-ABC65+01.00+00.50", 0, "R2", "", 5);
  EXPECT_EQ(cell("SELECT ZeroCounted FROM inv_header WHERE Code = 'L-ABC65+01.00+00.50'"), "1");
  inv().Setstockreceipt(n, "L-ABC65+01.00+00.50", 1, "R3", "");
  EXPECT_EQ(cell("SELECT ZeroCounted FROM inv_header WHERE Code = 'L-ABC65+01.00+00.50'"), "0");
}

TEST_F(InventoryTest, ACountBelowTheOverstockLowersIt) {
  item("L-ABC65+01.00+00.50", 8, ", OverstockBin, OverstockLevel", ", 'OVR', 5");
  int64_t n = 0;
  inv().Setstockcount(n, "L-ABC65+01.00+00.50", 3, "R", "", 5);
  EXPECT_EQ(cell("SELECT OverstockLevel FROM inv_header WHERE Code = 'L-ABC65+01.00+00.50'"), "3");
  EXPECT_EQ(level("L-ABC65+01.00+00.50"), "3");
}

// Another program's movement reaches the server between two of ours: ours
// applies to the level the server holds, not to the cached one.
TEST_F(InventoryTest, LevelChangesApplyToTheRowAsTheServerHoldsIt) {
  item("L-ABC65+01.00+00.50", 10);
  int64_t n = 0;
  inv().Setstockissue(n, "L-ABC65+01.00+00.50", 1, "JOB1", "", "");
  EXPECT_EQ(level("L-ABC65+01.00+00.50"), "9");
  db_.exec("UPDATE inv_header SET Level = Level + 20 WHERE Code = 'L-ABC65+01.00+00.50'");
  n = 0;
  inv().Setstockissue(n, "L-ABC65+01.00+00.50", 2, "JOB2", "", "");
  EXPECT_EQ(level("L-ABC65+01.00+00.50"), "27");
  EXPECT_EQ(cell("SELECT NewLevel FROM inv_tx WHERE Reference = 'JOB2'"), "27");
  n = 0;
  db_.exec("UPDATE inv_header SET Level = Level + 1 WHERE Code = 'L-ABC65+01.00+00.50'");
  inv().Setstockreceipt(n, "L-ABC65+01.00+00.50", 2, "R", "");
  EXPECT_EQ(level("L-ABC65+01.00+00.50"), "30");
}

TEST_F(InventoryTest, DispatcherReadsItsValues) {
  item("ABC", 0);
  int64_t n = 0;
  inv().AddTxcode(n, "L-ABC65+01.00+00.50", "65 +01.00 +00.50", "abc", "R", "", ActionStockreceipt, "Lens", "");
  EXPECT_EQ(cell("SELECT CONCAT(TxType, Quantity, '/', NewLevel) FROM inv_tx"), "R0/0");
  inv().AddTx(n, "ABC", "65", "1", "0.5", "4", "R", "", ActionStockcount, "Lens");
  EXPECT_EQ(level("L-ABC65+01.00+00.50"), "4");
}

// An action on an item not stored yet adds the item's row, and its
// product's default row, before the action and on their own. When the
// action then fails, its failure line names the rows added; when a row
// cannot be added, nothing is added and no action is made, and the same
// objects add both rows once the server takes them.
TEST_F(InventoryTest, AnActionOnANewItemNamesTheRowsItAdded) {
  struct Case {
    const char* product;
    const char* refused;  // the trigger's event and its condition
    int32_t action;
    const char* rows;  // the item rows left
    const char* said;  // in the action's failure line
  };
  const Case cases[] = {
      {"PA1", "INSERT ON inv_tx FOR EACH ROW IF 1 THEN", ActionStockreceipt, "PA1,L-PA165+01.00+00.50",
       "Item PA1, L-PA165+01.00+00.50 added; its receipt not made: "},
      {"PB2", "INSERT ON inv_opc FOR EACH ROW IF 1 THEN", ActionAddOPCRecord, "PB2,L-PB265+01.00+00.50",
       "Item PB2, L-PB265+01.00+00.50 added; its OPC code not made: inv_opc OPC7 for L-PB265+01.00+00.50"},
      {"PC3", "INSERT ON inv_header FOR EACH ROW IF NEW.Code = 'PC3' THEN", ActionStockreceipt, "",
       "inv_header L-PC365+01.00+00.50 not read or added: "},
      {"PD4", "INSERT ON inv_header FOR EACH ROW IF NEW.Code LIKE 'L-%' THEN", ActionStockissue, "PD4",
       "Item PD4 added; its issue not made: inv_header L-PD465+01.00+00.50 not read or added: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    const std::string code = std::string("L-") + c.product + "65+01.00+00.50";
    const std::string value = c.action == ActionAddOPCRecord ? "OPC7" : "2";
    auto act = [&]() {
      int64_t n = 0;
      inv().AddTxcode(n, code, "65 +01.00 +00.50", value, "N", "", c.action, "Lens", "");
    };
    auto rows = [&]() {
      return cell(std::string("SELECT IFNULL(GROUP_CONCAT(Code ORDER BY LENGTH(Code)), '') FROM inv_header WHERE Code "
                              "LIKE '%") +
                  c.product + "%' AND Level = 0");
    };
    db_.exec(std::string("CREATE TRIGGER refuse BEFORE ") + c.refused +
             " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    const size_t errors = inv().Txerrlog.size();
    const size_t lines = zyapp->Openlog.size();
    act();
    db_.exec("DROP TRIGGER refuse");
    EXPECT_EQ(rows(), c.rows);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx") + cell("SELECT COUNT(*) FROM inv_opc"), "00");
    const StringList& log = c.action == ActionAddOPCRecord ? zyapp->Openlog : inv().Txerrlog;
    ASSERT_GT(log.size(), c.action == ActionAddOPCRecord ? lines : errors);
    EXPECT_NE(log.back().find(c.said), std::string::npos) << log.back();
    // The server takes the rows now: the same objects add what is missing
    // and make the action.
    act();
    EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_header WHERE Code IN ('" + std::string(c.product) + "', '" + code + "')"),
              "2");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx") + cell("SELECT COUNT(*) FROM inv_opc"),
              c.action == ActionAddOPCRecord ? "01" : "10");
    db_.exec("DELETE FROM inv_tx; DELETE FROM inv_opc");
  }
}

// Movements on the items of one family find each item among the rows
// loaded with the first: the family is loaded once, and the loaded rows
// hold the levels the movements left.
TEST_F(InventoryTest, MovementsLoadTheirFamilyOnce) {
  const StringList codes = {"L-ABC65+01.00+00.50", "L-ABC65+01.25+00.50", "L-ABC65+01.50+00.50",
                            "L-ABC70+01.00+00.50", "L-ABC70+01.25+00.50", "L-ABC70+01.50+00.50"};
  for (const std::string& code : codes) item(code, 10);
  for (const std::string& code : codes) {
    int64_t n = 0;
    inv().Setstockreceipt(n, code, 1, "R", "");
    EXPECT_EQ(level(code), "11");
  }
  EXPECT_EQ(inv().loadcount, 1);
  EXPECT_EQ(zyinvheaderobj()->numberofrecords(), static_cast<int32_t>(codes.size()));
  for (const std::string& code : codes) {
    EXPECT_EQ(inv().readinvenheader("", "", code, "", tInvenObj::kFamilyMatch), treadanswer::found);
    EXPECT_EQ(zyinvheaderobj()->d.currlevel, 11) << code;
  }
  EXPECT_EQ(inv().loadcount, 1);
  EXPECT_TRUE(inv().Txerrlog.empty());
}

// A movement whose line or item row the server refuses changes nothing:
// neither a line without its level change nor a level change without its
// line is left, and the loaded row keeps the level the server holds.
TEST_F(InventoryTest, AMovementWritesItsLineAndItsLevelOrNothing) {
  struct Refusal {
    const char* what;
    const char* trigger;
  };
  const Refusal refusals[] = {
      {"the item row refused", "BEFORE UPDATE ON inv_header"},
      {"the line refused", "BEFORE INSERT ON inv_tx"},
  };
  const std::string code = "L-ABC65+01.00+00.50";
  struct Movement {
    const char* what;
    std::function<void(int64_t&)> run;
  };
  const Movement movements[] = {
      {"receipt", [&](int64_t& n) { inv().Setstockreceipt(n, code, 2, "M", ""); }},
      {"issue", [&](int64_t& n) { inv().Setstockissue(n, code, 2, "M", "", ""); }},
      {"count", [&](int64_t& n) { inv().Setstockcount(n, code, 3, "M", "", tInvenObj::kFamilyMatch); }},
      {"bin", [&](int64_t& n) { inv().Setbin(code, "PK9", n, "M"); }},
  };
  item(code, 10, ", Bin", ", 'PK1'");
  for (const Refusal& r : refusals) {
    db_.exec(std::string("CREATE TRIGGER refuse ") + r.trigger +
             " FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    for (const Movement& m : movements) {
      SCOPED_TRACE(std::string(m.what) + ", " + r.what);
      const size_t errors = inv().Txerrlog.size();
      int64_t n = 0;
      m.run(n);
      EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx"), "0");
      EXPECT_EQ(level(code), "10");
      EXPECT_EQ(cell("SELECT Bin FROM inv_header WHERE Code = '" + code + "'"), "PK1");
      EXPECT_EQ(inv().Txerrlog.size(), errors + 1);
      EXPECT_EQ(zyinvheaderobj()->d.currlevel, 10);
      EXPECT_EQ(zyinvheaderobj()->d.Bin, "PK1");
    }
    db_.exec("DROP TRIGGER refuse");
  }
  int64_t n = 0;
  inv().Setstockreceipt(n, code, 1, "R", "");
  EXPECT_EQ(level(code), "11");
  EXPECT_EQ(cell("SELECT NewLevel FROM inv_tx"), "11");
}

TEST_F(InventoryTest, ClearUncountedReportsAndClearsOnlyWithUpdate) {
  item("L-ABC65+01.00+00.50", 4);
  item("L-ABC70+01.00+00.50", 2);
  item("L-ABC75+01.00+00.50", 0);
  int64_t n = 0;
  inv().Setstockcount(n, "L-ABC70+01.00+00.50", 3, "R", "", 5);
  inv().ClearUncounted("010101", "L-ABC");
  EXPECT_EQ(files_.read("clearuncounted.csv"), "L-ABC65+01.00+00.50,Item L-ABC65+01.00+00.50,4,10.00\r\n");
  EXPECT_EQ(level("L-ABC65+01.00+00.50"), "4");
  setcmdlineparams({"UPDATE"});
  inv().ClearUncounted("010101", "L-ABC");
  EXPECT_EQ(level("L-ABC65+01.00+00.50"), "0");
  EXPECT_EQ(cell("SELECT Reference FROM inv_tx WHERE Code LIKE 'L-ABC65%'"), "Clear Uncounted");
  EXPECT_EQ(level("L-ABC70+01.00+00.50"), "3");
}

}  // namespace
}  // namespace brevanth
