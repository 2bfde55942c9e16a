/*
 * Checks two stock tables through their table objects, against rows that each test stores in a
 * test database: codes that refer to an inventory code, and consignment stock whose single key
 * joins a consignment and an inventory code. Each fixture creates its table before opening it,
 * since the object opens an existing one. The tests then read through the object and compare its
 * fields, or query the server directly where the stored rows themselves matter.
 */
#include "recordtables/tables/opc.h"

#include <gtest/gtest.h>

#include "recordtables/tables/consignment.h"
#include "tests/recordtables/inventoryfixture.h"

namespace brevanth {
namespace {

class OpcReferences : public test::InventoryTables {
 protected:
  void SetUp() override {
    test::InventoryTables::SetUp();
    ASSERT_TRUE(byopc_.createinvopctable(jardb()));
    ASSERT_TRUE(byopc_.openprimary(database()));
    byopc_.refreshonfind = false;
    // The rows are chosen to be mistaken for one another: L-100 has two codes, L-1000 begins with
    // L-100, and one code carries quotes as part of its text.
    struct Ref {
      const char* opc;
      char32_t form;
      const char* code;
    } refs[] = {{"ABC", U'L', "L-100"}, {"XYZ", U'L', "L-100"}, {"Q1", U'C', "C-7"}, {"\"Q\"", U'C', "C-8"},
                {"N1", U'L', "L-1000"}};
    for (const auto& r : refs) {
      byopc_.cleardata();
      byopc_.d.OPCcode = r.opc;
      byopc_.d.OPCForm = r.form;
      byopc_.d.InvheaderKey = r.code;
      byopc_.d.OPCSource = "goods-in";
      ASSERT_TRUE(byopc_.adddata()) << r.opc;
    }
  }
  // The OPC codes of the loaded rows, in their order.
  std::string loaded(tzyinvOPC& t) {
    // Walks the cursor to the end, so t.d no longer holds the row it held before the call;
    // mapfields must run first for t.d to show the current row.
    std::string codes;
    t.WhileNotEOF([&] {
      t.mapfields();
      codes += (codes.empty() ? "" : ",") + t.d.OPCcode;
    });
    return codes;
  }
  tzyinvOPC byopc_;
};

TEST_F(OpcReferences, LookUpsExactAndByKey) {
  std::string code;
  // This look-up ignores case, and leaves the row it found in d. The miss on ABD must also empty
  // the L-100 still in code.
  byopc_.findinvencodeforopc("abc", code);
  EXPECT_EQ(code, "L-100");
  EXPECT_EQ(byopc_.d.OPCForm, U'L');
  EXPECT_EQ(byopc_.d.OPCSource, "goods-in");
  byopc_.findinvencodeforopc("ABD", code);
  EXPECT_EQ(code, "");

  // Exact: the stored code is ABC, so abc has no cross-reference.
  byopc_.readinvencode("abc", code);
  EXPECT_EQ(code, "");
  byopc_.readinvencode("XYZ", code);
  EXPECT_EQ(code, "L-100");
  byopc_.readinvencode("Q\" or \"1\"=\"1", code);
  EXPECT_EQ(code, "");

  // By inventory code, on the object ordered by it.
  tzyinvOPC bycode;
  ASSERT_TRUE(bycode.opensecondary(database()));
  bycode.refreshonfind = false;
  EXPECT_EQ(bycode.limitcount, -1);
  bycode.findOPCcode("c-7", code);
  EXPECT_EQ(code, "Q1");
  bycode.findOPCcode("L-100", code);
  EXPECT_TRUE(code == "ABC" || code == "XYZ") << code;
  // L-10 begins both L-100 and L-1000, so an answer here would mean the key was matched by its
  // beginning.
  bycode.findOPCcode("L-10", code);
  EXPECT_EQ(code, "");
  // Blanks around the key and its lower case do not keep getself2 from the row L-1000.
  bycode.d.InvheaderKey = " l-1000 ";
  EXPECT_TRUE(bycode.getself2());
  EXPECT_FALSE(bycode.readopcforlenscode("100", 65, 200, -50));
  bycode.close();
}

TEST_F(OpcReferences, ListsAndPrefixes) {
  EXPECT_EQ(byopc_.readallopcrecords(), 5);
  // 100 matches as a beginning, so L-1000 (N1) comes with the two rows of L-100. The list is in
  // order of the OPC code, which puts N1 between them.
  ASSERT_TRUE(byopc_.readopcforlens("100", "L"));
  EXPECT_EQ(loaded(byopc_), "ABC,N1,XYZ");
  // Taken as a wildcard, "_" would match the 1 of L-100. No row is found, yet the call still
  // answers true.
  ASSERT_TRUE(byopc_.readopcforlens("_00", "L"));
  EXPECT_EQ(byopc_.numberofrecords(), 0);

  // The count is of rows, not of codes asked for: two for L-100 and one for C-7. An empty list
  // finds none rather than all.
  EXPECT_EQ(byopc_.readopcfromlist({"L-100", "C-7"}), 3);
  EXPECT_EQ(byopc_.readopcfromlist({}), 0);
  // A code in quotes is a code with quotes: it finds only such a code.
  EXPECT_EQ(byopc_.readopcs({"A1", "\"Q\""}), 1);
  EXPECT_EQ(loaded(byopc_), "\"Q\"");
  EXPECT_EQ(byopc_.readopcs({"\"Q1\""}), 0);
  // A code cannot close the list and widen the query.
  EXPECT_EQ(byopc_.readopcs({"\") or (\"1\"=\"1"}), 0);
  EXPECT_EQ(byopc_.readopcs({"ABC", "Q1"}), 2);
}

TEST_F(OpcReferences, RefusedAddIsAFailure) {
  byopc_.cleardata();
  byopc_.d.OPCcode = "abc";
  byopc_.d.InvheaderKey = "L-200";
  // abc clashes with the stored ABC, and the refused add must not replace its L-100 with L-200.
  EXPECT_FALSE(byopc_.adddata());
  EXPECT_EQ(values("SELECT Keyval FROM inv_opc WHERE OPC = 'ABC'"), "L-100");
}

class Consignments : public test::InventoryTables {
 protected:
  void SetUp() override {
    test::InventoryTables::SetUp();
    ASSERT_TRUE(stock_.createconsignmenttable(jardb()));
    ASSERT_TRUE(stock_.openprimary(database()));
    stock_.refreshonfind = false;
  }
  // A failed assertion here leaves only this helper; the calling test runs on.
  void add(const std::string& consignment, const std::string& code, int32_t level) {
    stock_.cleardata();
    stock_.d.consignment = consignment;
    stock_.d.invencode = code;
    stock_.d.level = level;
    stock_.d.cost = 1.5;
    ASSERT_TRUE(stock_.adddata());
  }
  tzyconsignment stock_;
};

TEST_F(Consignments, KeysSplitOnRead) {
  add("SHOPA", "L-1234", 3);
  // Stored by SQL because add always puts a star between the two parts. The key splits at its
  // first star, so A*B*C gives A and B*C; without a star the whole key is the inventory code.
  db_.exec("INSERT INTO consignment (Keyval, Level) VALUES ('NOSTAR', 2), ('A*B*C', 1)");
  EXPECT_EQ(values("SELECT Keyval FROM consignment ORDER BY Keyval"), "A*B*C,NOSTAR,SHOPA*L-1234");
  ASSERT_TRUE(stock_.runsql("select * from consignment"));
  struct Case {
    const char* consignment;
    const char* code;
    int32_t level;
  } cases[] = {{"A", "B*C", 1}, {"", "NOSTAR", 2}, {"SHOPA", "L-1234", 3}};
  bool more = stock_.gotofirst();
  for (const auto& c : cases) {
    ASSERT_TRUE(more);
    stock_.readdata();
    EXPECT_EQ(stock_.d.consignment, c.consignment);
    EXPECT_EQ(stock_.d.invencode, c.code);
    EXPECT_EQ(stock_.d.level, c.level);
    more = stock_.gotonext();
  }
}

TEST_F(Consignments, LoadedOnceAndDeletedExactly) {
  add("SHOPA", "L-1", 3);
  add("SHOPA", "L-2", 4);
  // As a LIKE pattern SHOP_ would also match SHOPA, and SHOP% would match all the consignments
  // here.
  add("SHOP_", "L-1", 5);
  add("SHOP%", "L-1", 6);
  EXPECT_TRUE(stock_.loadconsignmentdata("SHOPA"));
  EXPECT_EQ(stock_.numberofrecords(), 2);
  EXPECT_EQ(stock_.consignloaded, "SHOPA");
  // The same consignment again runs no query: a row added meanwhile by
  // another program is not seen.
  db_.exec("INSERT INTO consignment (Keyval, Level) VALUES ('SHOPA*L-3', 1)");
  EXPECT_TRUE(stock_.loadconsignmentdata("SHOPA"));
  EXPECT_EQ(stock_.numberofrecords(), 2);
  EXPECT_FALSE(stock_.loadconsignmentdata("NOBODY"));

  // "_" and "%" in a consignment's code delete only its own rows.
  EXPECT_TRUE(stock_.loadconsignmentdata("SHOP_"));
  EXPECT_TRUE(stock_.deleteconsignment("SHOP_"));
  EXPECT_EQ(stock_.numberofrecords(), 0);
  EXPECT_TRUE(stock_.deleteconsignment("SHOP%"));
  EXPECT_EQ(values("SELECT Keyval FROM consignment ORDER BY Keyval"), "SHOPA*L-1,SHOPA*L-2,SHOPA*L-3");
  // Takes SHOPA*L-3 too, a row this object never loaded: the delete goes by what the server holds.
  EXPECT_TRUE(stock_.deleteconsignment("SHOPA"));
  EXPECT_EQ(values("SELECT COUNT(*) FROM consignment"), "0");
}

TEST_F(Consignments, LevelsUpdated) {
  add("SHOPA", "L-1", 3);
  // Empties the fields add left behind, so the cost of 1.5 below can only come from the stored
  // row.
  stock_.cleardata();
  stock_.d.consignment = "SHOPA";
  stock_.d.invencode = "L-1";
  ASSERT_TRUE(stock_.getself());
  stock_.readdata();
  EXPECT_DOUBLE_EQ(stock_.d.cost, 1.5);
  stock_.d.level -= 2;
  ASSERT_TRUE(stock_.updatedata());
  EXPECT_EQ(values("SELECT Level FROM consignment"), "1");
}

}  // namespace
}  // namespace brevanth
