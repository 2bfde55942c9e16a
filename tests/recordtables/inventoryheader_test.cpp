/*
 * Checks stock items at two levels: the bin arithmetic of the row record in memory, then the
 * inv_header table on a test database. A table test calls open(), fills d after cleardata() and
 * stores it with adddata(); readcode() brings the row back with its pick level and pick-from bin
 * worked out from the stored total and overstock level. SQL through the fixture plants rows and
 * shows what was really stored, apart from anything derived on reading.
 */
#include "recordtables/tables/inventoryheader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/conversions.h"
#include "tests/recordtables/inventoryfixture.h"

namespace brevanth {
namespace {

// ---- the row record's bin rules ----

TEST(InventoryItemBins, OtherBin) {
  // Bin names match without regard to letter case, so "a1" is the pick bin A1 and gives B7. A name
  // that is neither bin gives an empty text.
  invheaderdefn d;
  d.Bin = "A1";
  d.Overstockbin = "B7";
  EXPECT_EQ(d.otherbin("a1"), "B7");
  EXPECT_EQ(d.otherbin("B7"), "A1");
  EXPECT_EQ(d.otherbin("C9"), "");
  // A name matching both bins gives the pick bin.
  d.Overstockbin = "a1";
  EXPECT_EQ(d.otherbin("A1"), "A1");
}

// A bin that holds the quantity wins over one that does not; if neither does, the fuller one is
// taken. With 1 and 6 for a quantity of 5 only OV holds enough. A negative quantity is not simply
// compared with the levels: 4 and 9 with -5 give OV, although 4 is above -5.
TEST(InventoryItemBins, PickFromBin) {
  struct Case {
    int32_t pick, over;
    const char* overbin;
    int32_t qty;
    const char* bin;
  } cases[] = {
      {2, 3, "OV", 4, "OV"},  // neither holds 4: the fuller one
      {3, 3, "OV", 4, "PK"},  // a tie: the pick bin
      {5, 0, "OV", 5, "PK"},  {1, 6, "OV", 5, "OV"}, {0, 0, "", 9, "PK"},
      {5, 0, "OV", -5, "PK"}, {4, 9, "OV", -5, "OV"},
  };
  for (const auto& c : cases) {
    invheaderdefn d;
    d.Bin = "PK";
    d.Overstockbin = c.overbin;
    d.Picklevel = c.pick;
    d.Overstocklevel = c.over;
    EXPECT_EQ(d.pickfrombin2(c.qty), c.bin) << c.pick << "/" << c.over << " " << c.qty;
  }
}

// The total is the sum of both bins, so a new level for one bin shifts the total by the
// difference. Pick level 6 set to 3 takes the total from 10 to 7; overstock 4 set to 9 takes it
// from 10 to 15. A level below zero counts as zero: -1 leaves just the 4 in overstock.
TEST(InventoryItemBins, SettingOneBinMovesTheTotal) {
  struct Case {
    bool pick;
    int32_t x;
    int32_t level, over, picklevel;  // before
    int32_t newlevel, newover, newpick;
  } cases[] = {
      {true, 3, 10, 4, 6, 7, 4, 3},
      {true, -1, 10, 4, 6, 4, 4, 0},
      {false, -2, 10, 4, 6, 6, 0, 6},
      {false, 9, 10, 4, 6, 15, 9, 6},
      // The overstock bin never claims more than the total.
      {true, 0, 3, 5, 0, 3, 3, 0},
  };
  for (const auto& c : cases) {
    tzyinvheader t;
    t.d.currlevel = c.level;
    t.d.Overstocklevel = c.over;
    t.d.Picklevel = c.picklevel;
    if (c.pick) {
      t.setpicklevel(c.x);
    } else {
      t.setoverstocklevel(c.x);
    }
    EXPECT_EQ(t.d.currlevel, c.newlevel) << c.pick << " " << c.x;
    EXPECT_EQ(t.d.Overstocklevel, c.newover) << c.pick << " " << c.x;
    EXPECT_EQ(t.d.Picklevel, c.newpick) << c.pick << " " << c.x;
  }
}

// ---- the table ----

class InventoryHeader : public test::InventoryTables {
 protected:
  // Works for a new table and for one that is already there: OlderTableUpgradedOnOpen makes its
  // old table first and then relies on the same two calls.
  void open() {
    ASSERT_TRUE(items_.createinvheadertable(jardb()));
    ASSERT_TRUE(items_.openprimary(database()));
    items_.refreshonfind = false;
  }
  tzyinvheader items_;
};

TEST_F(InventoryHeader, ItemsFoundOrCreatedWithTheirBins) {
  open();
  // The code width and the column count must come out the same here as for an upgraded older
  // table.
  EXPECT_EQ(items_.codefieldlen, 40);
  EXPECT_EQ(columncount("inv_header"), "38");
  EXPECT_FALSE(items_.readcode("lens-1"));

  // A missing item is made from defaults, as the stock operations do.
  items_.cleardata();
  items_.d.code = "lens-1";
  items_.d.description = "Single vision 1.5";
  items_.d.Bin = "A1";
  items_.d.Overstockbin = "B7";
  items_.d.currlevel = 12;
  items_.d.Overstocklevel = 5;
  items_.d.Supplier1cost = 2.5;
  items_.d.ZeroCounted = true;
  ASSERT_TRUE(items_.adddata());
  // The code went in as "lens-1": it is stored in capitals, and readcode() takes either case.
  EXPECT_EQ(values("SELECT Code FROM inv_header"), "LENS-1");
  EXPECT_EQ(values("SELECT ZeroCounted FROM inv_header"), "1");

  ASSERT_TRUE(items_.readcode("LENS-1"));
  EXPECT_EQ(items_.d.description, "Single vision 1.5");
  // Never set by the test: the pick level is the total less the overstock, 12 - 5 = 7. As the pick
  // bin holds stock, it is also the bin to pick from.
  EXPECT_EQ(items_.d.Picklevel, 7);
  EXPECT_EQ(items_.d.Overstocklevel, 5);
  EXPECT_EQ(items_.d.Pickfrombin, "A1");
  EXPECT_DOUBLE_EQ(items_.d.Supplier1cost, 2.5);
  EXPECT_TRUE(items_.d.ZeroCounted);
  // Made now: the date and the time to the minute.
  ASSERT_EQ(items_.d.Createddate.size(), 10u);
  EXPECT_TRUE(isnumericstr(items_.d.Createddate));

  // Stock moves out of the pick bin and is written back.
  items_.setpicklevel(0);
  ASSERT_TRUE(items_.updatedata());
  ASSERT_TRUE(items_.readcode("lens-1"));
  // Emptying the pick bin took its 7 from the total of 12. The 5 left are all overstock, so
  // picking moves to B7.
  EXPECT_EQ(items_.d.currlevel, 5);
  EXPECT_EQ(items_.d.Pickfrombin, "B7");
}

// The rows are planted by SQL, so no rule applied on storing has touched them and the results come
// from reading alone.
TEST_F(InventoryHeader, BinsDerivedOnRead) {
  ASSERT_TRUE(items_.createinvheadertable(jardb()));
  // In I1 the overstock of 8 is cut to the total of 5, which leaves 0 to pick and sends picking to
  // OV. In I2 there is no overstock bin, so the 8 is not cut and the pick level becomes 5 - 8 =
  // -3. In I4 both bins are empty and the pick bin is the choice.
  struct Case {
    const char* code;
    int level, over;
    const char* overbin;
    int32_t picklevel, overstock;
    const char* pickfrom;
  } cases[] = {
      {"I1", 5, 8, "OV", 0, 5, "OV"},  // the overstock bin never claims more than the total
      {"I2", 5, 8, "", -3, 8, "PK"},   // without one the levels stay as stored
      {"I3", 10, 4, "OV", 6, 4, "PK"},
      {"I4", 0, 0, "OV", 0, 0, "PK"},
      {"I5", 4, 4, "OV", 0, 4, "OV"},
  };
  for (const auto& c : cases) {
    db_.exec(std::string("INSERT INTO inv_header (Code, Level, OverstockLevel, Bin, OverstockBin) VALUES ('") +
             c.code + "', " + std::to_string(c.level) + ", " + std::to_string(c.over) + ", 'PK', '" + c.overbin +
             "')");
  }
  ASSERT_TRUE(items_.openprimary(database()));
  items_.refreshonfind = false;
  for (const auto& c : cases) {
    ASSERT_TRUE(items_.readcode(c.code)) << c.code;
    EXPECT_EQ(items_.d.Picklevel, c.picklevel) << c.code;
    EXPECT_EQ(items_.d.Overstocklevel, c.overstock) << c.code;
    EXPECT_EQ(items_.d.Pickfrombin, c.pickfrom) << c.code;
  }
}

TEST_F(InventoryHeader, OverstockBinNeverEqualsThePickBin) {
  open();
  // An overstock bin spelled exactly like the pick bin is stored blank with a level of 0. This
  // comparison does heed letter case, unlike otherbin(): "a1" beside "A1" is kept with its 3.
  struct Case {
    const char* code;
    const char* overbin;
    const char* storedbin;
    const char* storedlevel;
  } cases[] = {{"SAME", "A1", "", "0"}, {"CASE", "a1", "a1", "3"}, {"OTHER", "B2", "B2", "3"}};
  for (const auto& c : cases) {
    items_.cleardata();
    items_.d.code = c.code;
    items_.d.Bin = "A1";
    items_.d.Overstockbin = c.overbin;
    items_.d.currlevel = 5;
    items_.d.Overstocklevel = 3;
    ASSERT_TRUE(items_.adddata());
  }
  for (const auto& c : cases) {
    // Looks at the stored columns by SQL, because readcode() may change the levels while reading.
    const std::string where = std::string(" FROM inv_header WHERE Code = '") + c.code + "'";
    EXPECT_EQ(values("SELECT OverstockBin" + where), c.storedbin) << c.code;
    EXPECT_EQ(values("SELECT OverstockLevel" + where), c.storedlevel) << c.code;
  }
}

TEST_F(InventoryHeader, OlderTableUpgradedOnOpen) {
  // This layout has 23 columns and a Code of 30 characters. Opening must add the other 15 and
  // widen Code to 40 while the row stays.
  db_.exec("CREATE TABLE inv_header (Code VARCHAR(30) NOT NULL PRIMARY KEY, Description VARCHAR(80), "
           "Category VARCHAR(8), PackSize MEDIUMINT, PackUnit MEDIUMINT, Level INT, Available INT, "
           "ReorderMethod SMALLINT, SafetyLevel INT, TriggerLevel INT, MinOrderQty INT, Supplier1 VARCHAR(10), "
           "Supplier1LeadTime INT, Supplier1Cost FLOAT, Supplier1LastCost FLOAT, Supplier2 VARCHAR(10), "
           "Supplier2LeadTime INT, Supplier2Cost FLOAT, Supplier2LastCost FLOAT, Bin VARCHAR(6), "
           "Calc_AverageCost FLOAT, LastReorder CHAR(12), MaxTriggerx INT)");
  db_.exec("INSERT INTO inv_header (Code, Level, Bin) VALUES ('OLD1', 4, 'A1')");
  open();
  EXPECT_EQ(items_.codefieldlen, 40);
  EXPECT_EQ(width("inv_header", "Code"), "40");
  EXPECT_EQ(columncount("inv_header"), "38");
  // The upgrade's own definitions, which differ from a new table's.
  EXPECT_EQ(width("inv_header", "OverstockBin"), "12");
  EXPECT_EQ(column("inv_header", "MaxLevel", "COLUMN_DEFAULT"), "0");
  EXPECT_EQ(column("inv_header", "OverstockLevel", "COLUMN_DEFAULT"), "0");
  EXPECT_EQ(column("inv_header", "LastCounted", "ORDINAL_POSITION"), "38");
  ASSERT_TRUE(items_.readcode("old1"));
  // The added overstock level defaults to 0, so the whole total of 4 is in the pick bin.
  EXPECT_EQ(items_.d.Picklevel, 4);
  EXPECT_EQ(items_.d.Overstockbin, "");
}

TEST_F(InventoryHeader, NewItemsLogged) {
  open();
  const std::string logname = (dir_.path() / "211213Invhead.txt").string();
  items_.lognewrecords = true;
  // The number is the flush count: codes are gathered in memory and written once there are more
  // than 10 of them.
  items_.setlognewrecords(logname, 10);
  // A second call keeps the first list, name and count.
  items_.setlognewrecords((dir_.path() / "other.txt").string(), 1);
  std::string expected;
  for (int i = 1; i <= 11; ++i) {
    items_.cleardata();
    items_.d.code = "N" + std::to_string(i);
    ASSERT_TRUE(items_.adddata());
    expected += "N" + std::to_string(i) + "\r\n";
    // Ten codes are not yet more than the count of 10, so there must be no file.
    if (i == 10) {
      EXPECT_FALSE(std::filesystem::exists(logname));
    }
  }
  // The eleventh code makes the list longer than the flush count.
  EXPECT_EQ(dir_.read("211213Invhead.txt"), expected);

  // A read writes pending codes at once.
  items_.cleardata();
  items_.d.code = "N12";
  ASSERT_TRUE(items_.adddata());
  ASSERT_TRUE(items_.readcode("N1"));
  EXPECT_EQ(dir_.read("211213Invhead.txt"), expected + "N12\r\n");
  items_.closenewlog();
  EXPECT_FALSE(items_.lognewrecords);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "other.txt"));
}

TEST_F(InventoryHeader, RefusedItemsAreNotLoggedAsNew) {
  open();
  items_.lognewrecords = true;
  // With a count of 0 the first accepted code already makes the list too long and is written at
  // once. A refused code that had slipped into the list would show up in the file before N1.
  items_.setlognewrecords((dir_.path() / "new.txt").string(), 0);
  items_.cleardata();
  items_.d.code = std::string(300, 'N');  // wider than the Code column
  EXPECT_FALSE(items_.adddata());
  items_.cleardata();
  items_.d.code = "N1";
  ASSERT_TRUE(items_.adddata());
  EXPECT_EQ(dir_.read("new.txt"), "N1\r\n");
}

TEST_F(InventoryHeader, CodePrefixLoads) {
  open();
  // Added out of order and with "_" and "%" among them, so the loads below show both their sorting
  // and their literal matching.
  for (const char* code : {"ABCDE1", "ABCDX", "ABCD", "A_X", "AB%", "ABZ"}) {
    items_.cleardata();
    items_.d.code = code;
    ASSERT_TRUE(items_.adddata());
  }
  // Walks the loaded rows; mapfields() must run on each one before d holds its values.
  auto loaded = [this] {
    std::string codes;
    items_.WhileNotEOF([&] {
      items_.mapfields();
      codes += (codes.empty() ? "" : ",") + items_.d.code;
    });
    return codes;
  };
  // loadit() searches with a shortened code, since no stored code begins with all of "ABCDEFG".
  // ABCDE1 shares five characters with it; ABCD and ABCDX share only four and stay out.
  ASSERT_TRUE(items_.loadit("ABCDEFG"));
  EXPECT_EQ(loaded(), "ABCDE1");
  // loadrecords() uses its whole argument as the prefix, and the rows come in code order, not in
  // the order they were added.
  ASSERT_TRUE(items_.loadrecords("ABCD"));
  EXPECT_EQ(loaded(), "ABCD,ABCDE1,ABCDX");
  // "_" and "%" in a code match only themselves.
  ASSERT_TRUE(items_.loadrecords("A_"));
  EXPECT_EQ(loaded(), "A_X");
  ASSERT_TRUE(items_.loadrecords("AB%"));
  EXPECT_EQ(loaded(), "AB%");
}

}  // namespace
}  // namespace brevanth
