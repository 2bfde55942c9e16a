/*
 * Checks how stock transaction lines are numbered, keyed, stored, logged to a CSV file and read
 * back. Lines go through add(), which takes the next line number, fills d and calls adddata; the
 * results are then compared with direct SQL, the log file or a fresh read. The stored key is the
 * item code in upper case followed by a twelve-digit time stamp, so two lines of one item in one
 * second collide, and several tests cover how that is resolved.
 */
#include "recordtables/tables/stocktrans.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/timingslots.h"
#include "tests/recordtables/inventoryfixture.h"

namespace brevanth {
namespace {

TEST(StockTransactionLines, NumberedWithinATransaction) {
  tzyinvtx t;
  struct Step {
    int32_t txnum, line;
  } steps[] = {{7, 1}, {7, 2}, {7, 3}, {8, 1}, {7, 1}, {0, 1}, {0, 2}};
  for (const auto& s : steps) {
    t.settxlinenum(s.txnum);
    EXPECT_EQ(t.txlinenum, s.line) << s.txnum;
  }
  // A new object's first number 0 is line 1 too.
  tzyinvtx fresh;
  fresh.settxlinenum(0);
  EXPECT_EQ(fresh.txlinenum, 1);
}

class StockTransactions : public test::InventoryTables {
 protected:
  // A failed ASSERT here returns from open() alone; the calling test still continues.
  void open() {
    ASSERT_TRUE(tx_.createinvtxtable(jardb()));
    ASSERT_TRUE(tx_.openprimary(database()));
    tx_.refreshonfind = false;
  }
  // One line of a transaction, as the stock operations add it.
  bool add(int32_t txnum, const std::string& code, char32_t type, int32_t qty, const std::string& stamp,
           double cost = 0, const std::string& supplier = "", const std::string& op = "OP1") {
    // The line number is kept in the table object, not in d, so the cleardata that follows does
    // not lose it.
    tx_.settxlinenum(txnum);
    tx_.cleardata();
    tx_.d.prodcode = code;
    tx_.d.txtype = type;
    tx_.d.Txnum = txnum;
    tx_.d.Qty = qty;
    tx_.d.NewLevel = 100 + qty;
    // With an empty stamp, adddata supplies the time itself.
    tx_.d.DateTime = stamp;
    tx_.d.Cost = cost;
    tx_.d.Supplier = supplier;
    tx_.d.OperatorID = op;
    return tx_.adddata();
  }
  std::string codes(const std::string& like) {
    return values("SELECT Code FROM inv_tx WHERE Code LIKE '" + like + "' ORDER BY Code");
  }
  tzyinvtx tx_;
};

// Creating the table gives 11 columns; the first open adds Lineno as the twelfth. Logging stays
// off until set_logging is called.
TEST_F(StockTransactions, NewTableUpgradedOnItsFirstOpen) {
  ASSERT_TRUE(tx_.createinvtxtable(jardb()));
  EXPECT_EQ(columncount("inv_tx"), "11");
  ASSERT_TRUE(tx_.openprimary(database()));
  EXPECT_EQ(columncount("inv_tx"), "12");
  EXPECT_EQ(tx_.codefieldlen, 52);
  EXPECT_EQ(tx_.supplierfieldlen, 16);
  EXPECT_EQ(width("inv_tx", "Supplier"), "16");
  // The id is cut to 42 characters, so its column holds 42.
  EXPECT_EQ(width("inv_tx", "TxId"), "42");
  EXPECT_EQ(column("inv_tx", "Lineno", "ORDINAL_POSITION"), "12");
  EXPECT_TRUE(tx_.discarderrors);
  EXPECT_FALSE(tx_.writelogging);
}

TEST_F(StockTransactions, NumberedAndLogged) {
  open();
  const std::string logname = (dir_.path() / "211213.csv").string();
  // Logged lines are held back until three have gathered, then written together.
  tx_.set_logging(logname, 3);
  ASSERT_TRUE(add(1042, "ABC123", U'R', 5, "211213143005", 2.5, "SUP1"));
  ASSERT_TRUE(add(1042, "ABC124", U'R', 3, "211213143006", 1.25, "SUP1"));
  // The system operator's lines are stored but not logged; the name is exact.
  ASSERT_TRUE(add(1042, "XYZ", U'I', -2, "211213143007", 0, "", "ZUVO"));
  EXPECT_FALSE(std::filesystem::exists(logname));
  // This is the third logged line and triggers the write. The skipped XYZ line still used up line
  // number 3 of transaction 1042, but did not count towards the three.
  ASSERT_TRUE(add(1043, "lens,1", U'I', -1, "211213143010", 0, "", "zuvo"));
  const std::string firstthree =
      "ABC123,R,1042,5,211213143005,2.50,SUP1,1\r\n"
      "ABC124,R,1042,3,211213143006,1.25,SUP1,2\r\n"
      "\"lens,1\",I,1043,-1,211213143010,0.00,,1\r\n";
  EXPECT_EQ(dir_.read("211213.csv"), firstthree);
  // One line alone stays in memory until closelog writes it. Its line number is 1 again because
  // 1043 came in between.
  ASSERT_TRUE(add(1042, "ABC123", U'O', 10, "211213143011", 2, "SUP2"));
  EXPECT_EQ(dir_.read("211213.csv"), firstthree);
  tx_.closelog();
  EXPECT_FALSE(tx_.writelogging);
  EXPECT_EQ(dir_.read("211213.csv"), firstthree + "ABC123,O,1042,10,211213143011,2.00,SUP2,1\r\n");

  // The table holds codes in upper case, while the log keeps lens,1 as it was given. TxId is code,
  // type and transaction number joined, as in ABC123R1042.
  EXPECT_EQ(values("SELECT CONCAT(Code, ' ', TxId, ' ', Lineno) FROM inv_tx ORDER BY DateTime"),
            "ABC123211213143005 ABC123R1042 1,ABC124211213143006 ABC124R1042 2,XYZ211213143007 XYZI1042 3,"
            "LENS,1211213143010 LENS,1I1043 1,ABC123211213143011 ABC123O1042 1");

  // Read back, with the time of each read kept in the timing slots.
  const int32_t reads = readtickslot(21).count;
  tx_.d.prodcode = "abc124";
  tx_.d.DateTime = "211213143006";
  ASSERT_TRUE(tx_.getself());
  ASSERT_TRUE(tx_.readdata());
  EXPECT_EQ(readtickslot(21).count, reads + 1);
  EXPECT_EQ(tx_.d.prodcode, "ABC124");
  EXPECT_EQ(tx_.d.txtype, U'R');
  EXPECT_EQ(tx_.d.Linenum, 2);
  EXPECT_DOUBLE_EQ(tx_.d.Cost, 1.25);
  EXPECT_EQ(tx_.d.txid, "ABC124R1042");
}

TEST_F(StockTransactions, SecondLineOfAnItemInTheSameSecondGetsTheNextSecond) {
  open();
  ASSERT_TRUE(add(5, "abc", U'I', 1, ""));
  const std::string first = tx_.d.keycode;
  ASSERT_TRUE(add(5, "abc", U'I', 1, ""));
  const std::string second = tx_.d.keycode;
  EXPECT_EQ(first.substr(0, 3), "ABC");
  EXPECT_EQ(second.substr(0, 3), "ABC");
  // The stamps come from the clock, so the keys can only be compared with each other. The check
  // also holds if the clock moves on between the two adds.
  EXPECT_GT(second, first);
  EXPECT_EQ(codes("ABC%"), first + "," + second);
}

TEST_F(StockTransactions, TakenKeyWrittenTwoSecondsEarlier) {
  open();
  // Taken among the loaded rows.
  ASSERT_TRUE(add(1, "DUP", U'I', 1, "211213143005"));
  ASSERT_TRUE(add(2, "DUP", U'I', 2, "211213143005"));
  // The stamp in d moves together with the key, from 143005 to 143003.
  EXPECT_EQ(tx_.d.DateTime, "211213143003");
  EXPECT_EQ(codes("DUP%"), "DUP211213143003,DUP211213143005");

  // Taken on the server only, by another program.
  db_.exec("INSERT INTO inv_tx (Code, TxType, DateTime) VALUES ('SRV211213235959', 'R', '211213235959')");
  // The loaded rows do not show this key as taken, yet the line must still end up two seconds
  // earlier.
  ASSERT_TRUE(add(3, "SRV", U'I', 1, "211213235959"));
  EXPECT_EQ(codes("SRV%"), "SRV211213235957,SRV211213235959");

  // Both taken: the line is lost, and the caller hears it.
  db_.exec("INSERT INTO inv_tx (Code, TxType) VALUES ('TWO211213100000', 'R'), ('TWO211213095958', 'R')");
  // Two seconds before 10:00:00 is 09:59:58, which is taken as well; no third time is tried.
  EXPECT_FALSE(add(4, "TWO", U'I', 1, "211213100000"));
  EXPECT_EQ(codes("TWO%"), "TWO211213095958,TWO211213100000");

  // Later lines go on as usual.
  ASSERT_TRUE(add(5, "OK", U'I', 1, "211213100000"));
  EXPECT_EQ(codes("OK%"), "OK211213100000");
}

TEST_F(StockTransactions, LineWithoutCodeStoresNothing) {
  open();
  // adddata answers true although no row is written, so true alone does not prove that a line was
  // stored.
  EXPECT_TRUE(add(1, "", U'I', 1, "211213143005"));
  EXPECT_EQ(values("SELECT COUNT(*) FROM inv_tx"), "0");
  ASSERT_TRUE(add(1, "AFTER", U'I', 1, "211213143005"));
  EXPECT_EQ(codes("%"), "AFTER211213143005");
}

TEST_F(StockTransactions, CodesRecoveredOnRead) {
  open();
  // The 10 characters of the code, these 30 and the 12 of the stamp make 52, the full width of the
  // key column.
  const std::string filler(30, 'X');
  // A key that filled its column: the id holds the code, and a lens code cut
  // after its first decimal is completed.
  db_.exec("INSERT INTO inv_tx (Code, TxType, TxNum, TxId, DateTime, Lineno) VALUES ('L-ABCD+1.2" + filler +
           "211213143005', 'R', 1042, 'L-ABCD+1.2R1042', '211213143005', 1)");
  // No time stamp column: the key's last twelve characters.
  db_.exec("INSERT INTO inv_tx (Code, TxType, TxNum, TxId) VALUES ('ABC211213143006', 'I', 7, 'ABCI7')");
  ASSERT_TRUE(tx_.runsql("select * from inv_tx"));
  // The rows come in key order, so ABC is read first although it was inserted second.
  ASSERT_TRUE(tx_.gotofirst());
  tx_.readdata();
  EXPECT_EQ(tx_.d.prodcode, "ABC");
  EXPECT_EQ(tx_.d.DateTime, "211213143006");
  EXPECT_EQ(tx_.d.txid, "ABCI7");
  ASSERT_TRUE(tx_.gotonext());
  tx_.readdata();
  // Taking type and number, R1042, off the id leaves L-ABCD+1.2, which is completed to 1.25. The
  // key in d is rebuilt from that code and the stamp, while txid stays as stored.
  EXPECT_EQ(tx_.d.prodcode, "L-ABCD+1.25");
  EXPECT_EQ(tx_.d.keycode, "L-ABCD+1.25211213143005");
  EXPECT_EQ(tx_.d.txid, "L-ABCD+1.2R1042");
  EXPECT_EQ(tx_.d.Linenum, 1);

  // An id longer than 42 characters is cut before it is stored.
  const std::string longcode(39, 'P');
  ASSERT_TRUE(add(1042, longcode, U'R', 1, "211213143007"));
  EXPECT_EQ(values("SELECT TxId FROM inv_tx WHERE TxNum = 1042 AND DateTime = '211213143007'"), longcode + "R10");
}

TEST_F(StockTransactions, LatestLineOfAnItemBeforeATime) {
  open();
  ASSERT_TRUE(add(1, "ABC", U'R', 1, "211210080000"));
  ASSERT_TRUE(add(2, "ABC", U'I', 2, "211212080000"));
  ASSERT_TRUE(add(3, "ABC", U'I', 3, "211215080000"));
  // A longer code that begins with the item's is another item.
  ASSERT_TRUE(add(4, "ABCD", U'I', 4, "211213080000"));
  ASSERT_TRUE(add(5, "A%", U'I', 5, "211213080000"));

  // The line of 211215 is too late and the one of 211213 belongs to ABCD, which leaves 211212 as
  // the latest.
  ASSERT_TRUE(tx_.loadlasttxforitem("abc", "211214000000"));
  ASSERT_EQ(tx_.numberofrecords(), 1);
  tx_.gotofirst();
  tx_.readdata();
  EXPECT_EQ(tx_.d.prodcode, "ABC");
  EXPECT_EQ(tx_.d.DateTime, "211212080000");

  ASSERT_TRUE(tx_.loadlasttxforitem("A%", "211214000000"));
  EXPECT_EQ(tx_.numberofrecords(), 1);
  ASSERT_TRUE(tx_.loadlasttxforitem("A_C", "211214000000"));
  // Read as a wildcard, A_C would have found ABC. No match is still a successful load, with zero
  // rows.
  EXPECT_EQ(tx_.numberofrecords(), 0);

  ASSERT_TRUE(tx_.loadlasttxforitems({"ABC", "ABCD", "NONE"}, "211214000000"));
  // One row for each item that has a line before the time; NONE adds nothing.
  EXPECT_EQ(tx_.numberofrecords(), 2);
  // An empty list answers false, unlike a search that finds nothing.
  EXPECT_FALSE(tx_.loadlasttxforitems({}, "211214000000"));
}

}  // namespace
}  // namespace brevanth
