// The purchase-order print's item lines: each line's description and
// order code are decoded from its item code and printed in their own
// columns, whether or not the inventory's tables open.
#include <gtest/gtest.h>

#include <string>

#include "foundation/delimited.h"
#include "foundation/listfiles.h"
#include "operations/orders/poobj.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/pofixture.h"

namespace brevanth {
namespace {

class POPrintCodes : public test::POTest {
 protected:
  // The print file of the order read into `items`.
  StringList make(const StringList& items) {
    const std::string file = files_.path().string() + "/po.txt";
    EXPECT_TRUE(po().MakePrintfile(zyapp->poheaderobj->d, items, 30, file));
    StringList lines;
    EXPECT_TRUE(loadlistfromfile(lines, file));
    return lines;
  }
  static StringList values(const StringList& lines, const std::string& name) {
    StringList out;
    for (const std::string& l : lines)
      if (getnamepart(l) == name) out.push_back(getvaluepartraw(l));
    return out;
  }
};

// A line's description and order code are its own last two fields: a line
// whose code has no order code (any item not "L-", "S-" or "F-") prints
// them empty, never its bin in their place.
TEST_F(POPrintCodes, ALineWithoutAnOrderCodePrintsItsOwnFields) {
  header(1000);
  ASSERT_TRUE(po().Additem(1000, 1, "OPC1", "L-ABC65+01.00+00.50", 4, "Lens", "", "R", true, 2.5, "B1", ""));
  ASSERT_TRUE(po().Additem(1000, 2, "OPC2", "X-CLOTH", 2, "Cloth", "", "R", true, 1.25, "B2", ""));
  ASSERT_TRUE(po().Additem(1000, 3, "OPC3", "F-FRM5018-BLK", 1, "Frame", "", "R", true, 9, "B3", ""));
  StringList items;
  ASSERT_TRUE(po().Readpo(1000, &items));
  ASSERT_EQ(items.size(), 3u);
  const StringList lines = make(items);
  EXPECT_EQ(values(lines, "Linesubdescrip"), StringList{"65 +01.00 +00.50||50 18 BLK"});
  EXPECT_EQ(values(lines, "LineOrderCode"), StringList{"ABC||FRM"});
  EXPECT_EQ(values(lines, "LineBin"), StringList{"B1|B2|B3"});
  EXPECT_EQ(values(lines, "Linecost"), StringList{"2.50|1.25|9.00"});
}

// The item codes are decoded whether or not the inventory's tables open:
// an order printed while they cannot be opened has every line's
// description and order code, and the inventory opens again once it can.
TEST_F(POPrintCodes, TheItemCodesAreDecodedWithoutTheInventoryOpen) {
  struct tcase {
    const char* name;
    bool closed;  // the inventory group closed (its object gone) before the read
    bool broken;  // its header table then one that cannot be opened
  };
  const tcase cases[] = {
      {"the inventory open", false, false},
      {"no inventory object yet", true, false},
      {"the inventory's tables not opening", true, true},
  };
  header(1000);
  ASSERT_TRUE(po().Additem(1000, 1, "OPC1", "L-ABC65+01.00+00.50", 4, "Lens", "", "R", true, 2.5, "B1", ""));
  ASSERT_TRUE(po().Additem(1000, 2, "OPC2", "X-CLOTH", 2, "Cloth", "", "R", true, 1.25, "B2", ""));
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.closed) zyapp->CloseInventorytables();
    // A view over a table gone is listed as a table, and fails every read.
    if (c.broken)
      db_.exec("RENAME TABLE inv_header TO inv_header_kept; CREATE TABLE gone (x INT); "
               "CREATE VIEW inv_header AS SELECT x FROM gone; DROP TABLE gone");
    StringList items;
    ASSERT_TRUE(po().Readpo(1000, &items));
    if (c.broken) {
      EXPECT_FALSE(zyapp->CheckInventoryOpen("BUYER")) << "the inventory opened: the case shows nothing";
    }
    const StringList lines = make(items);
    EXPECT_EQ(values(lines, "Linesubdescrip"), StringList{"65 +01.00 +00.50|"});
    EXPECT_EQ(values(lines, "LineOrderCode"), StringList{"ABC|"});
    EXPECT_EQ(values(lines, "LineBin"), StringList{"B1|B2"});
    if (c.broken) db_.exec("DROP VIEW inv_header; RENAME TABLE inv_header_kept TO inv_header");
    // An open that failed left nothing that answers as opened: the next
    // use opens the group.
    EXPECT_TRUE(zyapp->CheckInventoryOpen("BUYER"));
    ASSERT_NE(zyapp->invheaderobj, nullptr);
    EXPECT_TRUE(zyapp->invheaderobj->TableOpen);
  }
}

}  // namespace
}  // namespace brevanth
