// The files the inventory tables write beside their rows: a file that cannot
// be written is named in the record-table error record, and the rows stay.
#include <gtest/gtest.h>

#include <filesystem>

#include "recordtables/jarerror.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/tables/snapshot.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/zyfolders.h"
#include "tests/recordtables/inventoryfixture.h"

namespace brevanth {
namespace {

// The error record is shared beyond one test, so SetUp clears it after the base has connected; an
// error left from before could otherwise pass for the one expected.
class InventoryFiles : public test::InventoryTables {
 protected:
  void SetUp() override {
    test::InventoryTables::SetUp();
    jarerrorrecord()->clearerror();
  }
  // A file in a folder that does not exist.
  std::string unwritable(const std::string& name) { return (dir_.path() / "Inv_tx" / name).string(); }
  void expectnamed(const std::string& filename) {
    EXPECT_EQ(jarerrorrecord()->errorcode, 18);
    EXPECT_NE(jarerrorrecord()->errormess.find("File Error cannot "), std::string::npos)
        << jarerrorrecord()->errormess;
    EXPECT_NE(jarerrorrecord()->errormess.find(filename), std::string::npos) << jarerrorrecord()->errormess;
  }
};

TEST_F(InventoryFiles, TransactionLog) {
  tzyinvtx tx;
  ASSERT_TRUE(tx.createinvtxtable(jardb()));
  ASSERT_TRUE(tx.openprimary(database()));
  tx.refreshonfind = false;
  const std::string logname = unwritable("211213.csv");
  tx.set_logging(logname, 1);
  tx.settxlinenum(9);
  tx.d.prodcode = "ABC";
  tx.d.txtype = U'R';
  tx.d.Txnum = 9;
  tx.d.DateTime = "211213143005";
  // The row is stored and the call succeeds although its log line cannot be written, so a caller
  // learns of the lost line from the error record alone.
  EXPECT_TRUE(tx.adddata());
  expectnamed(logname);
  // The stored code is the product code followed by the date and time.
  EXPECT_EQ(values("SELECT Code FROM inv_tx"), "ABC211213143005");
  // The lines are dropped, not written again by the next flush.
  EXPECT_TRUE(tx.loglist->empty());
  tx.closelog();
}

TEST_F(InventoryFiles, NewItemLog) {
  tzyinvheader items;
  ASSERT_TRUE(items.createinvheadertable(jardb()));
  ASSERT_TRUE(items.openprimary(database()));
  items.refreshonfind = false;
  const std::string logname = unwritable("211213Invhead.txt");
  items.lognewrecords = true;
  items.setlognewrecords(logname, 0);
  items.d.code = "N1";
  // As with transactions, a failing log does not make adding the item fail.
  EXPECT_TRUE(items.adddata());
  expectnamed(logname);
  EXPECT_EQ(values("SELECT Code FROM inv_header"), "N1");
  items.closenewlog();
}

TEST_F(InventoryFiles, SnapshotRegisterAndWeeklyDemand) {
  tzyinvsnap snap;
  snap.loadconfig((dir_.path() / "Inv_tx").string());
  snap.addconfig("W2150");
  expectnamed(unwritable("Snapsmade.txt"));
  // The entry stays known in memory although its register file could not be written.
  EXPECT_TRUE(snap.getconfig("W2150"));

  ASSERT_TRUE(snap.createinvsnaptable(jardb()));
  ASSERT_TRUE(snap.openprimary(database()));
  // Without this the record would still hold the error about Snapsmade.txt when the second file is
  // checked.
  jarerrorrecord()->clearerror();
  // The file name is appended directly to this folder, hence the closing slash. It is a global, so
  // it is emptied at the end to keep later tests from using this path.
  zymasterdatafolder = (dir_.path() / "masterdata").string() + "/";
  tnamevaluelist nv, issues;
  snap.calcweeklydemand("", "211226", nv, issues, false);
  expectnamed(zymasterdatafolder + "Weeklydemand.txt");
  zymasterdatafolder.clear();
}

}  // namespace
}  // namespace brevanth
