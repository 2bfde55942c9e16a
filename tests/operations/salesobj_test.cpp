// Sums per code: lines in order of first appearance, walks in code order,
// cleared codes skipped, first-time-only lists, free and attribute flags.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/common/salesobj.h"
#include "platform/ui.h"

namespace brevanth {
namespace {

// Runs the list's cursor from first to last and returns the entries as "code/description". An
// entry that readcurrent refuses is left out without ending the walk. The cursor is the list's
// own, so a walk moves currptr.
std::vector<std::string> walk(tsalelistobj& list) {
  std::vector<std::string> codes;
  std::string code, descrip;
  tsalesobj* line = nullptr;
  for (bool on = list.gotofirst(); on; on = list.gotonext()) {
    if (list.readcurrent(code, descrip, line)) codes.push_back(code + "/" + descrip);
  }
  return codes;
}

TEST(SaleList, LinesInArrivalOrderWalkInCodeOrder) {
  tsalelistobj list;
  list.update("B", "Bee", 10, 8, 5, 1, 1, 1, 2);
  list.update("A", "Ay", 3, 3, 1, 0, 2, 1, 0);
  list.update("B", "Bee", 20, 16, 10, 2, 3, 1, 4);
  ASSERT_EQ(list.count(), 2);
  const tsalesobj& b = *list.sales[0];
  EXPECT_EQ(b.acode, "B");
  // The two B updates add up in one row: list 10 + 20, nett 8 + 16, cost 5 + 10, post 1 + 2,
  // quantity 1 + 3, jobs 1 + 1.
  EXPECT_DOUBLE_EQ(b.alist, 30);
  EXPECT_DOUBLE_EQ(b.anett, 24);
  EXPECT_DOUBLE_EQ(b.acost, 15);
  EXPECT_DOUBLE_EQ(b.apost, 3);
  EXPECT_EQ(b.aqty, 4);
  EXPECT_EQ(b.ajobs, 2);
  // The price list is replaced, not summed: 2 and then 4 gives 4, not 6.
  EXPECT_EQ(b.apricelist, 4);
  EXPECT_EQ(list.sales[1]->acode, "A");
  // lastrow follows the row last updated, here B again, not the row last added.
  EXPECT_EQ(list.lastrow, 0);
  EXPECT_EQ(walk(list), (std::vector<std::string>{"A/Ay", "B/Bee"}));
  // The lookup ignores case and gives an index into sales, or -1 for an unknown code.
  EXPECT_EQ(list.findit("b"), 0);
  EXPECT_EQ(list.findit("C"), -1);
}

TEST(SaleList, FirstTimeOnlyKeepsTheFirstUpdate) {
  tsalelistobj list;
  list.firsttimeonly = true;
  list.update("B", "Bee", 10, 8, 5, 1, 1, 1, 0);
  list.update("A", "Ay", 3, 3, 1, 0, 2, 1, 0);
  list.update2("B", "Bee", 20, 16, 10, 4, 2, 3, 1, 0);
  // The second B is dropped whole although it comes through update2: 10 does not become 30, and
  // lastrow stays on A.
  EXPECT_DOUBLE_EQ(list.sales[0]->alist, 10);
  EXPECT_DOUBLE_EQ(list.sales[0]->atypecost, 0);
  EXPECT_EQ(list.lastrow, 1);
}

TEST(SaleList, CursorStopsAtTheEnds) {
  tsalelistobj list;
  list.update("B", "", 1, 1, 0, 0, 1, 1, 0);
  list.update("A", "", 1, 1, 0, 0, 1, 1, 0);
  ASSERT_TRUE(list.gotolast());
  EXPECT_EQ(list.currptr, 1);
  EXPECT_FALSE(list.gotonext());
  // A failed step still moves the cursor to the opposite end: past the last entry it lands on 0,
  // and before the first on 1, the last of two.
  EXPECT_EQ(list.currptr, 0);
  EXPECT_FALSE(list.gotoprev());
  EXPECT_EQ(list.currptr, 1);
  tsalelistobj empty;
  EXPECT_FALSE(empty.gotofirst());
  EXPECT_FALSE(empty.gotolast());
  std::string code = "x", descrip = "y";
  // The arguments start with stale values, so the test can tell that a failed readcurrent empties
  // them.
  tsalesobj* line = &*list.sales[0];
  EXPECT_FALSE(empty.readcurrent(code, descrip, line));
  EXPECT_TRUE(code.empty() && descrip.empty() && line == nullptr);
}

TEST(SaleList, ClearedCodeIsSkippedButStillCounted) {
  tsalelistobj list;
  list.update("B", "Bee", 1, 1, 0, 0, 1, 1, 0);
  list.update("A", "Ay", 5, 5, 0, 0, 1, 1, 0);
  list.update("C", "Cee", 1, 1, 0, 0, 1, 1, 0);
  list.clear("A");
  EXPECT_EQ(walk(list), (std::vector<std::string>{"B/Bee", "C/Cee"}));
  EXPECT_EQ(list.count(), 3);
  EXPECT_DOUBLE_EQ(list.sales[1]->alist, 0);
  EXPECT_EQ(list.findit("A"), -1);
  int deleted = 0;
  // Clearing marks the entry and keeps its place in codelist, so the loop meets all three and each
  // true adds 1.
  for (int i = 0; i < static_cast<int>(list.codelist.size()); ++i) deleted += list.deleted(i);
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(list.deleted(99));
  list.clear("B");
  list.clear("C");
  EXPECT_FALSE(list.gotofirst());
  EXPECT_FALSE(list.gotolast());
}

TEST(SaleList, LastRowTakesTheFreeFlagOrAnAttributeOnce) {
  tsalelistobj list;
  list.update("A", "", 1, 0, 0, 0, 1, 1, 0);
  list.setlastrowasfoc();
  EXPECT_TRUE(list.sales[0]->foc);
  EXPECT_EQ(list.lastrow, -1);
  list.update("B", "", 1, 0, 0, 0, 1, 1, 0);
  list.setlastrowattribute(10, 7);
  list.setlastrowattribute(1, 9);  // no row any more: nothing changes
  // Attribute numbers start at 1, so number 10 is stored at index 9.
  EXPECT_EQ(list.sales[1]->attr[9], 7);
  EXPECT_EQ(list.sales[1]->attr[0], 0);
  // Numbers 11 and 0 lie just outside 1 to 10 and are ignored.
  list.sales[1]->setattr(11, 5);
  list.sales[1]->setattr(0, 5);
  EXPECT_EQ(list.sales[1]->attr, (tSalesAttr{0, 0, 0, 0, 0, 0, 0, 0, 0, 7}));
}

TEST(SaleList, DescriptionWithTheSeparatorReadsBackWhole) {
  tsalelistobj list;
  list.update("A", "Left|right", 1, 0, 0, 0, 1, 1, 0);
  std::string code, descrip;
  tsalesobj* line = nullptr;
  ASSERT_TRUE(list.gotofirst());
  ASSERT_TRUE(list.readcurrent(code, descrip, line));
  EXPECT_EQ(descrip, "Left|right");
  // The pointer handed out is the list's own row, so the caller must not delete it.
  EXPECT_EQ(line, list.sales[0].get());
}

TEST(SaleList, EntryWithoutItsLineIsReported) {
  ScriptedUI ui;
  SetUI(&ui);
  tsalelistobj list;
  list.update("A", "", 1, 0, 0, 0, 1, 1, 0);
  // Renaming the row behind the list's back leaves entry A without a matching line; the cursor
  // still finds the entry, and only reading it fails.
  list.sales[0]->acode = "Z";
  std::string code, descrip;
  tsalesobj* line = nullptr;
  ASSERT_TRUE(list.gotofirst());
  EXPECT_FALSE(list.readcurrent(code, descrip, line));
  EXPECT_EQ(line, nullptr);
  // ui is local to this test, so the global pointer must not outlive it.
  SetUI(nullptr);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].Dialog.Message, "Error - cannot find record for A");
}

TEST(SalesLine, SumsMarginAndClear) {
  tsalesobj line;
  line.update2(200, 100, 60, 15, 2, 1, 1, "X", 3);
  tsalesobj other;
  other.update(10, 10, 1, 1, 2, 1, "Y", 1);
  line.add(other);
  // Adding sums the figures, nett 100 + 10 and quantity 1 + 2, but the line keeps its own code.
  EXPECT_DOUBLE_EQ(line.anett, 110);
  EXPECT_EQ(line.aqty, 3);
  EXPECT_EQ(line.ajobs, 2);
  EXPECT_EQ(line.acode, "X");
  tsalesobj m;
  m.update2(0, 100, 60, 15, 0, 0, 0, "M", 0);
  // Nett 100 less cost 60 and type cost 15 leaves 25.
  EXPECT_DOUBLE_EQ(m.margin(), 25);
  line.setfoc();
  line.setattr(2, 4);
  line.clear();
  EXPECT_EQ(line.alist, 0);
  EXPECT_FALSE(line.foc);
  EXPECT_EQ(line.attr[1], 0);
  EXPECT_TRUE(line.acode.empty());
  // clear resets sums, flag, attributes and code, but the price list survives.
  EXPECT_EQ(line.apricelist, 3);
}

}  // namespace
}  // namespace brevanth
