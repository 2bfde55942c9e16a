// Consignment configuration and stock, active finished lenses and the frame
// OPC look-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalogue/dataobj.h"
#include "operations/inventory/activefinlens.h"
#include "operations/inventory/consignmentconfig.h"
#include "operations/inventory/frameopc.h"
#include "operations/inventory/invenobj.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/datetime.h"
#include "recordtables/tables/consignment.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/inventoryfixture.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// Accounts in a customer list may be separated by commas or spaces and match only as a whole: 1234
// is found in "1234,5678" and "777 1234" but not in "91234", and the codes found are joined as
// X:Z. Y and Z are found although they were given no name. A name look-up ignores case, answers an
// unknown code with the code itself and an empty code with Head Office.
TEST(ConsignmentConfig, NamesAndWholeAccounts) {
  tconsignmentconfig c;
  c.addconsignment("X", "Site X");
  c.addcustomer("X", "1234,5678");
  c.addcustomer("Y", "91234");
  c.addcustomer("Z", "777 1234");
  EXPECT_EQ(c.hasconsignment("1234"), "X:Z");
  EXPECT_EQ(c.hasconsignment("91234"), "Y");
  EXPECT_EQ(c.hasconsignment("123"), "");
  EXPECT_EQ(c.findconsignmentname(""), "Head Office");
  EXPECT_EQ(c.findconsignmentname("x"), "Site X");
  EXPECT_EQ(c.findconsignmentname("Q"), "Q");
}

// Works on the consignment table of the inventory test database, which has to be open before a
// level is moved. Its rows are keyed by consignment code, an asterisk and the item code, as in
// X1*F-MODEL5218-BLK.
class Consignment : public test::InventoryTest {
 protected:
  void SetUp() override {
    test::InventoryTest::SetUp();
    ASSERT_TRUE(zyapp->CheckConsignmentOpen("TESTER"));
  }
  // Gives level and cost as one text, such as 3/2.5, so that one comparison covers both. It asks
  // the database directly and so sees what was stored, not what the program holds in memory.
  std::string row(const std::string& key) {
    return cell("SELECT CONCAT(Level, '/', Cost) FROM consignment WHERE Keyval = '" + key + "'");
  }
};

TEST_F(Consignment, SavedConfigurationReadsBackUpperCased) {
  tconsignmentconfig c;
  // A read has to come before the save even when there are no rows, because savedata refuses lists
  // that were never read.
  ASSERT_TRUE(c.finddata());  // none yet
  c.addconsignment("x1", "Site X");
  c.addcustomer("x1", "1234");
  EXPECT_TRUE(c.savedata()) << zylayererror();
  // A save marks the data as not loaded, so the lists held here do not pass for the stored ones,
  // whose codes are upper case.
  EXPECT_FALSE(c.dataloaded);
  tconsignmentconfig back;
  back.finddata();
  EXPECT_EQ(back.codematch, StringList{"X1"});
  EXPECT_EQ(back.valuematch, StringList{"Site X"});
  EXPECT_EQ(back.hasconsignment("1234"), "X1");
  // The answer is true when the configuration was not loaded yet and false when it already was; it
  // does not tell whether the read succeeded.
  EXPECT_TRUE(inv().openconsignmentconfig());
  EXPECT_FALSE(inv().openconsignmentconfig());
}

// A configuration that could not be read is no configuration without
// consignments: a look-up says so, and the next one reads it.
TEST_F(Consignment, AConfigurationNotReadIsReadAgainAtTheNextLookUp) {
  // The *CONSIGN_ row holds the consignment's name and the *CONSIGNC_ row its customers' accounts,
  // here separated by a space.
  ASSERT_TRUE(zysettingsobj()->setid("*CONSIGN_K1", "Kent"));
  ASSERT_TRUE(zysettingsobj()->setid("*CONSIGNC_K1", "1001 1002"));
  zysettingsobj()->refreshonfind = true;
  // Renaming the table makes reads of it fail while its rows survive, so the same rows can be
  // found once the name is put back.
  db_.exec("RENAME TABLE settings TO elsewhere");
  EXPECT_TRUE(inv().openconsignmentconfig());
  // The old text shows that the codes are emptied even when the answer is notread, so a caller
  // cannot go on with those of an earlier customer.
  std::string codes = "left over";
  EXPECT_EQ(inv().hasconsignment("1001", codes), treadanswer::notread);
  EXPECT_EQ(codes, "");
  db_.exec("RENAME TABLE elsewhere TO settings");
  EXPECT_EQ(inv().hasconsignment("1001", codes), treadanswer::found);
  EXPECT_EQ(codes, "K1");
  EXPECT_EQ(inv().hasconsignment("2001", codes), treadanswer::none);
  EXPECT_EQ(codes, "");
  // The look-up of 1001 has loaded the configuration by itself, so there is nothing left to open.
  EXPECT_FALSE(inv().openconsignmentconfig());
}

// Lists that were never read, or whose read failed, are not saved over
// the rows; read, they are.
TEST_F(Consignment, ListsNotReadAreNotSavedOverTheRows) {
  ASSERT_TRUE(zysettingsobj()->setid("*CONSIGN_K1", "Kent"));
  ASSERT_TRUE(zysettingsobj()->setid("*CONSIGNC_K1", "1001"));
  // Joins the rows in a fixed order into one text, so that one comparison shows a row added,
  // changed or lost.
  const std::string rows = "SELECT GROUP_CONCAT(IDField, '=', Setting ORDER BY IDField) FROM settings";
  const std::string before = cell(rows);
  tconsignmentconfig never;
  never.addconsignment("S2", "Surrey");
  EXPECT_FALSE(never.savedata());
  EXPECT_EQ(cell(rows), before);

  tconsignmentconfig c;
  zysettingsobj()->refreshonfind = true;
  db_.exec("RENAME TABLE settings TO elsewhere");
  EXPECT_FALSE(c.finddata());
  EXPECT_TRUE(c.codematch.empty());
  db_.exec("RENAME TABLE elsewhere TO settings");
  // Adding a code after the failed read does not make the lists count as read: saving them would
  // leave K1 out.
  c.addconsignment("S2", "Surrey");
  EXPECT_FALSE(c.savedata());
  EXPECT_EQ(cell(rows), before);

  c.clear();
  ASSERT_TRUE(c.finddata());
  c.addconsignment("S2", "Surrey");
  EXPECT_TRUE(c.savedata()) << zylayererror();
  // The save keeps both K1 rows and adds the name of S2. There is no *CONSIGNC_S2 row because S2
  // was given no customers.
  EXPECT_EQ(cell(rows), "*CONSIGNC_K1=1001,*CONSIGN_K1=Kent,*CONSIGN_S2=Surrey");
}

// The manufacturers of semi-finished lenses and the active finished lenses
// are kept for the process once read: a read that failed answers for no
// code and is made again at the next use.
TEST_F(Consignment, SettingsListsNotReadAreReadAgain) {
  ASSERT_TRUE(zysettingsobj()->setid("S-FManufXYZ", "q"));
  ASSERT_TRUE(zysettingsobj()->setid("ACTIVFINABC", "ABC"));
  zysettingsobj()->refreshonfind = true;
  db_.exec("RENAME TABLE settings TO elsewhere");
  EXPECT_EQ(inv().GetSFManuf("XYZ"), "");
  EXPECT_EQ(inv().FinishedlensisActive("ABC"), treadanswer::notread);
  // DEF has no row at all, but while the rows cannot be read the answer has to be notread: none
  // would claim that the lens is known to be inactive.
  EXPECT_EQ(inv().FinishedlensisActive("DEF"), treadanswer::notread);
  tactivefinlens unread;
  // A change to an unread list is refused and leaves the list empty, since a list holding just GHI
  // could be taken for the full one.
  EXPECT_FALSE(unread.update("GHI", true));
  EXPECT_TRUE(unread.activelist.empty());
  db_.exec("RENAME TABLE elsewhere TO settings");
  // Codes put into a list never read are not saved over the group.
  unread.activelist = {"GHI"};
  EXPECT_FALSE(unread.savelist());
  EXPECT_EQ(cell("SELECT GROUP_CONCAT(IDField ORDER BY IDField) FROM settings WHERE IDField LIKE 'ACTIVFIN%'"),
            "ACTIVFINABC");
  // The manufacturer is stored as a small q and answered as Q. The split then recognises that Q at
  // the end of XYZQ.
  EXPECT_EQ(inv().GetSFManuf("XYZ"), "Q");
  std::string lens;
  EXPECT_EQ(inv().SplitSFintoLensManuf("XYZQ", lens), "Q");
  EXPECT_EQ(inv().FinishedlensisActive("abc"), treadanswer::found);
  EXPECT_EQ(inv().FinishedlensisActive("DEF"), treadanswer::none);
}

TEST_F(Consignment, LevelsAndTheirTransactions) {
  // A new row takes the level and cost given and writes no transaction line; the lines counted
  // below come from later movements.
  EXPECT_TRUE(inv().consignmentadd(0, "X1", "F-MODEL5218-BLK", 3, 2.5, "NEW"));
  EXPECT_EQ(row("X1*F-MODEL5218-BLK"), "3/2.5");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx"), "0");
  // Taking 5 from a level of 3 stops at 0 rather than going to -2. The line still records the -5
  // asked for, with a new level of 0.
  EXPECT_TRUE(inv().consignmentadd(0, "X1", "F-MODEL5218-BLK", -5, 2.5, "OUT"));
  EXPECT_EQ(row("X1*F-MODEL5218-BLK"), "0/2.5");
  EXPECT_EQ(cell("SELECT CONCAT(Code LIKE 'X1*F-MODEL5218-BLK%', '/', TxType, Quantity, '/', NewLevel) FROM inv_tx"),
            "1/I-5/0");
  // A movement of 0 adds no line, even with a cost that differs slightly from the stored 2.5.
  EXPECT_TRUE(inv().consignmentadd(0, "X1", "F-MODEL5218-BLK", 0, 2.504, "SAME"));
  EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx"), "1");
  // Another program's change is kept.
  db_.exec("UPDATE consignment SET Level = 10");
  // The program last left the level at 0, and the update behind its back made it 10. The result of
  // 12 shows that the movement is added to the row's present level; counting from the old one
  // would give 2.
  EXPECT_TRUE(inv().consignmentadd(0, "X1", "F-MODEL5218-BLK", 2, 2.5, "IN"));
  EXPECT_EQ(row("X1*F-MODEL5218-BLK"), "12/2.5");
  StringList frames, codes;
  ASSERT_TRUE(zyconsignmentobj()->loadconsignmentdata("X1")) << zylayererror();
  // The frame's name is given without the F- before it and without the size and colour part after
  // it; the codes keep the full item code.
  inv().readconsignframes(&frames, &codes);
  EXPECT_EQ(frames, StringList{"MODEL"});
  EXPECT_EQ(codes, StringList{"F-MODEL5218-BLK"});
}

TEST_F(Consignment, ARefusedNewRowIsReported) {
  // The key is wider than its column: the row is refused, not told added.
  const std::string code = "F-" + std::string(40, 'M');
  EXPECT_FALSE(inv().consignmentadd(0, "X1", code, 3, 2.5, "NEW"));
  EXPECT_EQ(cell("SELECT COUNT(*) FROM consignment"), "0");
  EXPECT_TRUE(inv().consignmentadd(0, "X1", "F-MODEL5218-BLK", 3, 2.5, "NEW"));
  EXPECT_EQ(row("X1*F-MODEL5218-BLK"), "3/2.5");
}

TEST_F(Consignment, IssuesFromConsignmentStockLeaveTheItemAlone) {
  item("L-ABC65+01.00+00.50", 9);
  inv().consignmentadd(0, "X1", "L-ABC65+01.00+00.50", 4, 1, "NEW");
  // These two values send an issue to the row keyed X1* and the item code instead of to the item's
  // own level.
  inv().UsingConsignmentstock = true;
  inv().UseConsigncode = "X1";
  int64_t n = 0;
  // One of the 4 on consignment is issued, so the row goes to 3 and the item keeps its 9. The line
  // carries the consignment's new level, not the item's.
  inv().Setstockissue(n, "L-ABC65+01.00+00.50", 1, "JOB1", "", "");
  EXPECT_EQ(row("X1*L-ABC65+01.00+00.50"), "3/1");
  EXPECT_EQ(level("L-ABC65+01.00+00.50"), "9");
  EXPECT_EQ(cell("SELECT NewLevel FROM inv_tx WHERE Reference = 'JOB1'"), "3");
  // No consignment row: the level comes from the pass value.
  inv().Setstockissue(n, "L-ABC70+01.00+00.50", 1, "JOB2", "", "6");
  // The 6 passed in less the 1 issued gives 5.
  EXPECT_EQ(cell("SELECT NewLevel FROM inv_tx WHERE Reference = 'JOB2'"), "5");
}

// A consignment movement that is not made leaves the consignment row as it
// was and writes no line.
TEST_F(Consignment, AMovementNotMadeLeavesTheConsignmentRowAlone) {
  // A negative qty puts stock back. With numbers false the data module is taken away, so that no
  // transaction number can be had.
  struct Case {
    const char* what;
    const char* code;
    bool zerocounted;
    int level;
    int qty;
    const char* reference;
    bool numbers;
  };
  // Made, these movements would leave levels of 6, 2 and 3; each must leave the row at its
  // starting level of 4, 0 and 4. The item's own level stays at 9 throughout, so the movement is
  // not diverted there either.
  const Case cases[] = {
      {"a put-back into a zero-counted item", "L-ABC65+01.00+00.50", true, 4, -2, "JOB1", true},
      {"a short pick put back at level 0", "L-ABC70+01.00+00.50", false, 0, -2, "Short", true},
      {"an issue without a transaction number", "L-ABC75+01.00+00.50", false, 4, 1, "JOB2", false},
  };
  inv().UsingConsignmentstock = true;
  inv().UseConsigncode = "X1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    item(c.code, 9, ", ZeroCounted", c.zerocounted ? ", '1'" : ", '0'");
    ASSERT_TRUE(inv().consignmentadd(0, "X1", c.code, c.level, 1, "NEW"));
    if (!c.numbers) QVRDataModule = nullptr;
    int64_t n = 0;
    inv().Setstockissue(n, c.code, c.qty, c.reference, "", "");
    // The module pointer is global, so it is put back before the checks and before the next case,
    // whose movement needs its numbers.
    QVRDataModule = &conn_->module();
    EXPECT_EQ(row(std::string("X1*") + c.code), std::to_string(c.level) + "/1");
    EXPECT_EQ(level(c.code), "9");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx"), "0");
  }
  // A change of level needs its line too, and is answered false without it.
  QVRDataModule = nullptr;
  // Uses the row left by the last case, still at 4. The level must not drop to 3 when no line can
  // be written for it.
  EXPECT_FALSE(inv().consignmentadd(0, "X1", "L-ABC75+01.00+00.50", -1, 1, "OUT"));
  QVRDataModule = &conn_->module();
  EXPECT_EQ(row("X1*L-ABC75+01.00+00.50"), "4/1");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx"), "0");
}

// An issue from consignment stock writes the consignment row and its line
// together: a line the server refuses leaves the row as it was.
TEST_F(Consignment, AConsignmentRowMovesOnlyWithItsLine) {
  const std::string code = "L-ABC65+01.00+00.50";
  item(code, 9);
  ASSERT_TRUE(inv().consignmentadd(0, "X1", code, 4, 1, "NEW"));
  inv().UsingConsignmentstock = true;
  inv().UseConsigncode = "X1";
  // The trigger makes the server refuse every insert into the transaction table, so the line fails
  // although the consignment row itself could be changed. The level has to stay at 4, or stock
  // would move with no record of it.
  db_.exec("CREATE TRIGGER refuse BEFORE INSERT ON inv_tx FOR EACH ROW SIGNAL SQLSTATE '45000' "
           "SET MESSAGE_TEXT = 'refused'");
  int64_t n = 0;
  inv().Setstockissue(n, code, 1, "JOB1", "", "");
  EXPECT_EQ(row("X1*" + code), "4/1");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM inv_tx"), "0");
  db_.exec("DROP TRIGGER refuse");
  // The number is set back to 0 so that the second issue starts afresh, as the first did.
  n = 0;
  inv().Setstockissue(n, code, 1, "JOB2", "", "");
  EXPECT_EQ(row("X1*" + code), "3/1");
  EXPECT_EQ(cell("SELECT NewLevel FROM inv_tx WHERE Reference = 'JOB2'"), "3");
}

TEST_F(Consignment, ActiveFinishedLensesFromTheFileThenTheSettings) {
  tactivefinlens a;
  a.loadlist(files_.path().string());
  EXPECT_TRUE(a.activelist.empty());
  // With neither a file nor rows the list was still read and is simply empty, so the answer is
  // none and not notread.
  EXPECT_EQ(a.isActive("ABC"), treadanswer::none);
  files_.write("ActiveFinlens.txt", "ABC\nDEF\n");
  tactivefinlens f;
  f.loadlist(files_.path().string());
  EXPECT_EQ(f.isActive("abc"), treadanswer::found);
  EXPECT_TRUE(f.update("GHI", true));
  EXPECT_TRUE(f.update("DEF", false));
  // Writes ABC and GHI to the settings. The file still lists DEF, so the next load shows its
  // source: it gives ABC and GHI, and no file name is kept.
  EXPECT_TRUE(f.savelist());
  tactivefinlens s;
  s.loadlist(files_.path().string());
  EXPECT_EQ(s.activelist, (StringList{"ABC", "GHI"}));
  EXPECT_TRUE(s.activefilename.empty());
  tactivefinlens empty;
  // Marking the list as loaded gets it past the refusal of unread lists. Saving it empty answers
  // true but leaves both stored rows in place.
  empty.activelistloaded = true;
  EXPECT_TRUE(empty.savelist());
  EXPECT_EQ(cell("SELECT COUNT(*) FROM settings WHERE IDField LIKE 'ACTIVFIN%'"), "2");
}

TEST(FrameOPC, IndexCachedBesideTheFrameFile) {
  test::TempDir dir;
  // The header has 19 columns, Frame and C1 to C18. The line fills the first 18 with MODEL and v1
  // to v17, which puts OPC77 in the last column, where the look-up finds it.
  std::string header = "Frame";
  for (int i = 1; i < 19; ++i) header += ",C" + std::to_string(i);
  std::string line = "MODEL";
  for (int i = 1; i < 18; ++i) line += ",v" + std::to_string(i);
  dir.write("Frames.data", header + "\n" + line + ",OPC77\n");
  // A file under the old name must be gone once the index has been written to frameopc.data.
  dir.write("frameopc.old", "stale");
  tcatalogueoptions options;
  options.filesfolder = dir.path().string() + "/";
  tdataobj data(&options);
  data.Framedatalist = {header, line + ",OPC77"};
  tframeopc f;
  EXPECT_EQ(f.findframeforopc(data, "OPC77"), line + ",OPC77");
  EXPECT_EQ(f.findframeforopc(data, "NONE"), "");
  EXPECT_TRUE(fs::exists(dir.path() / "frameopc.data"));
  EXPECT_FALSE(fs::exists(dir.path() / "frameopc.old"));
  // A fresh cache is read, not rebuilt.
  tframeopc g;
  // With just the header left, a rebuilt index would have no entries. The count of 1 therefore
  // comes from the cached file, while the look-up answers empty because the frame's line is no
  // longer in the list.
  data.Framedatalist = {header};
  EXPECT_EQ(g.findframeforopc(data, "OPC77"), "");
  EXPECT_EQ(g.opchashlist.count(), 1);
}

}  // namespace
}  // namespace brevanth
