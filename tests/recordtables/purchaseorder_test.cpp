/*
 * Tests the purchase-order records in memory first, then the header, item, supplier and customer
 * table objects against a test database. The fixture holds the connection, and its helpers create
 * a table and open it under the connection's name. A row is written by filling d, then calling
 * adddata or updatedata and forceflush. It is then checked through SQL on db_, by reading it back
 * through the object, or both, so that a mistake shared by the object's writing and reading still
 * shows.
 */
#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/poitem.h"
#include "recordtables/tables/posupplier.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

// An item key is the order number filled to 12 digits followed by the line number filled to 4:
// 1234 and 7 give 000000001234 and 0007, which fills the 16 characters of Key1.
TEST(PurchaseOrderKeys, NumbersZeroFilled) {
  poitemdefn line;
  line.ponum = 1234;
  line.lineno = 7;
  EXPECT_EQ(line.ponumasstr(), "000000001234");
  tzypoitem items;
  items.d = line;
  EXPECT_EQ(items.makekey(), "0000000012340007");
  // Blanks around the number are dropped before the filling, so " 42 " counts as two digits and
  // gets ten zeros.
  struct Case {
    const char* given;
    const char* want;
  } cases[] = {
      {"1234", "000000001234"},
      {" 42 ", "000000000042"},
      {"1234567890123", "1234567890123"},  // never cut
      {"", "000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(tzypoheader::makeponum(c.given), c.want) << c.given;
}

// The text form is nineteen fields joined by colons, and their positions are the format: a field
// added or moved in the middle shifts all those after it.
TEST(PurchaseOrderLine, TextFormRoundTrips) {
  poitemdefn a;
  a.ponum = 1234;
  a.lineno = 7;
  a.item_opc = "OPC1";
  a.item_prodcode = "PROD";
  a.item_descrip = "Lens \"clear\"";
  a.item_qtyordered = 10;
  a.item_qtydelivered = 4;
  a.item_deliveryreference = "DR";
  a.item_deliverydate = "211220101500";
  a.item_status = U'P';
  a.item_linereference = "LR";
  a.item_updateinventory = true;
  // The colon in this value is what puts it in double quotes in the text. The description has
  // quotes but no colon and goes out unchanged.
  a.item_comment = "call at 10:30";
  a.ShipMethod = "AIR";
  a.ExpectDate = "211220";
  a.LateDate = "211224";
  a.InspectDate = "211221";
  // The cost is written with two decimals, 12.50. The value is exact in binary, so the test can
  // compare it with EXPECT_EQ after decoding.
  a.item_cost = 12.5;
  a.item_Bin = "B7";
  a.keyval = "kept";
  a.sub_linerefer = "A";
  a.OrigExpectDate = "211201";
  const std::string text = a.poitemencode();
  EXPECT_EQ(text,
            "1234:7:OPC1:PROD:Lens \"clear\":10:4:DR:211220101500:P:LR:1:\"call at 10:30\":AIR:211220:211224:211221:"
            "12.50:B7");

  // These three fields are filled beforehand with values other than those in a, so a decode that
  // cleared or overwrote them would be noticed.
  poitemdefn b;
  b.keyval = "mine";
  b.sub_linerefer = "Z";
  b.OrigExpectDate = "200101";
  b.poitemdecode(text);
  EXPECT_EQ(b.poitemencode(), text);
  EXPECT_EQ(b.item_comment, "call at 10:30");
  EXPECT_EQ(b.item_cost, 12.5);
  // The three fields outside the text keep their values.
  EXPECT_EQ(b.keyval, "mine");
  EXPECT_EQ(b.sub_linerefer, "Z");
  EXPECT_EQ(b.OrigExpectDate, "200101");

  // Short and odd texts: missing positions are empty or 0.
  poitemdefn c;
  // The x is no number and gives order 0, while 7 still lands in the second position. The missing
  // update flag decodes to false here, unlike an empty flag in the table, which reads as true.
  c.poitemdecode("x:7");
  EXPECT_EQ(c.ponum, 0);
  EXPECT_EQ(c.lineno, 7);
  EXPECT_EQ(c.item_status, 0u);
  EXPECT_FALSE(c.item_updateinventory);
  EXPECT_EQ(c.item_Bin, "");
}

// Members are destroyed in reverse order of declaration, so the table objects go before the
// connection, and the connection before the directory and database it was built from.
class PurchaseOrderTables : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(conn_.opened()); }
  void TearDown() override {
    // GoogleTest runs this after a failed assertion too, and a test seldom opens all three tables,
    // so close must also work on a table that was not opened.
    header_.close();
    items_.close();
    suppliers_.close();
  }

  void openheader() {
    // The table may already be there with rows in it, as in the first header test; creating it
    // must then answer true and keep the rows.
    ASSERT_TRUE(header_.createpoheadertable(*conn_.get()));
    header_.openprimary(conn_.name());
    ASSERT_TRUE(header_.TableOpen);
    header_.refreshonfind = false;
  }
  void openitems() {
    ASSERT_TRUE(items_.createpoitemtable(*conn_.get()));
    ASSERT_TRUE(items_.openprimary(conn_.name()));
    items_.refreshonfind = false;
  }
  void opensuppliers() {
    ASSERT_TRUE(suppliers_.createposuppliertable(*conn_.get()));
    ASSERT_TRUE(suppliers_.openprimary(conn_.name()));
    suppliers_.refreshonfind = false;
  }
  // Gives the first column of the first row. The two marks keep a missing row and a NULL apart
  // from an empty text.
  std::string cell(const std::string& sql) {
    auto rows = db_.query(sql);
    return rows.empty() ? std::string("<none>") : rows[0][0].value_or("<null>");
  }

  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
  tzypoheader header_;
  tzypoitem items_;
  tzyposupplier suppliers_;
};

TEST_F(PurchaseOrderTables, HeaderCreatedWithFourColumnsHasElevenAfterItsFirstOpen) {
  ASSERT_TRUE(header_.createpoheadertable(*conn_.get()));
  EXPECT_EQ(test::tablecolumns(db_, "po_header").size(), 4u);
  // An INSERT without column names needs one value for each column, so this works only while the
  // table still has its four. The row must survive the widening.
  db_.exec("INSERT INTO po_header VALUES ('000000000007', '211201090000', 'SUP', 'O')");
  openheader();
  EXPECT_EQ(test::tablecolumns(db_, "po_header"),
            (std::vector<std::string>{"PONum", "PODate", "POSupplier", "POStatus", "Delivery", "Wanted", "Comment",
                                      "Sales", "Reference", "Deliveryref", "Deltxnums"}));
  ASSERT_TRUE(header_.readpoheader(7));
  EXPECT_EQ(header_.d.ponum, "000000000007");
  EXPECT_EQ(header_.d.posupplier, "SUP");
  EXPECT_EQ(header_.d.postatus, U'O');
  // A missing table answers the open false, as TableOpen shows.
  tzypoheader missing;
  // A second object is used because header_ already has the table open.
  db_.exec("DROP TABLE po_header");
  EXPECT_FALSE(missing.openprimary(conn_.name()));
  EXPECT_FALSE(missing.TableOpen);
}

TEST_F(PurchaseOrderTables, HeaderWrittenReadAndCurrentOrdersLoaded) {
  openheader();
  EXPECT_EQ(header_.maxvalue(), -1);  // nothing loaded: no maximum, no error
  EXPECT_EQ(header_.minvalue(), -1);
  const struct {
    const char* ponum;
    char32_t status;
  } orders[] = {{"12", U'O'}, {"7", U'X'}, {"305", U'D'}};
  // The numbers go in unfilled, yet the query below finds 305 under its twelve-digit form, so the
  // filling is part of writing a row.
  for (const auto& o : orders) {
    header_.cleardata();
    header_.d.ponum = o.ponum;
    header_.d.podate = "211201090000";
    header_.d.posupplier = "SUP";
    header_.d.postatus = o.status;
    header_.d.pocomment = "first \"order\"";
    header_.d.podeltxnums = "TX1:TX2";
    ASSERT_TRUE(header_.adddata());
  }
  ASSERT_TRUE(header_.forceflush());
  EXPECT_EQ(cell("SELECT Comment FROM po_header WHERE PONum = '000000000305'"), "first \"order\"");
  ASSERT_TRUE(header_.reload());
  EXPECT_EQ(header_.maxvalue(), 305);
  EXPECT_EQ(header_.minvalue(), 7);

  // Status X is not current, so orders 12 and 305 remain. The minimum rises from 7 to 12 because
  // both limits are taken from the loaded rows, not from the whole table.
  EXPECT_EQ(header_.loadcurrentpos(), 2);
  EXPECT_EQ(header_.maxvalue(), 305);
  EXPECT_EQ(header_.minvalue(), 12);
  ASSERT_TRUE(header_.readpoheader(12));
  header_.d.powanted = "211231";
  ASSERT_TRUE(header_.updatedata());
  ASSERT_TRUE(header_.forceflush());
  EXPECT_EQ(cell("SELECT Wanted FROM po_header WHERE PONum = '000000000012'"), "211231");
  EXPECT_FALSE(header_.readpoheader(7));  // not a current order: not loaded

  // The highest row alone, as the purchase-order operations read it.
  ASSERT_TRUE(header_.loadmax("PONum"));
  EXPECT_EQ(header_.maxvalue(), 305);
  db_.exec("DELETE FROM po_header");
  EXPECT_FALSE(header_.loadmax("PONum"));  // no row to load
  // An empty table answers false without setting an error, which lets a caller tell "no orders
  // yet" from a failed read. The 305 loaded before must be gone as well.
  EXPECT_TRUE(jarok()) << zylayererror();
  EXPECT_EQ(header_.maxvalue(), -1);
}

// The number given is the highest of three: the start asked for, the highest stored number plus
// one, and 1. With 41 stored, a start of 1 gives 42 and a start of 100 gives 100; with 100 stored,
// a start of 100 gives 101.
TEST_F(PurchaseOrderTables, NextOrderNumberIsAboveEveryStoredOne) {
  openheader();
  struct Case {
    std::vector<const char*> stored;
    int32_t from;
    int32_t want;
  } cases[] = {
      {{}, 1, 1},
      {{}, 500, 500},
      {{"000000000041", "000000000007"}, 1, 42},
      {{"000000000041"}, 100, 100},
      {{"000000000100"}, 100, 101},
      {{}, -3, 1},  // numbers start at 1
      {{}, 0, 1},
  };
  for (const auto& c : cases) {
    // The call under test stores a row itself, so each case has to begin with an empty table.
    db_.exec("DELETE FROM po_header");
    for (const char* n : c.stored) db_.exec(std::string("INSERT INTO po_header (PONum) VALUES ('") + n + "')");
    header_.cleardata();
    header_.d.posupplier = "SUP";
    header_.d.postatus = U'O';
    // The one call chooses the number, puts its filled form in d.ponum and stores the row with the
    // other fields of d.
    EXPECT_EQ(header_.addwithnextponum(c.from), c.want) << c.from;
    EXPECT_EQ(header_.d.ponum, tzypoheader::makeponum(std::to_string(c.want)));
    EXPECT_EQ(cell("SELECT POSupplier FROM po_header WHERE PONum = '" + header_.d.ponum + "'"), "SUP");
  }
  // No number left.
  db_.exec("INSERT INTO po_header (PONum) VALUES ('002147483647')");
  // The stored 2147483647 is the largest int32_t, so no higher number can be given and the answer
  // is -1.
  header_.cleardata();
  EXPECT_EQ(header_.addwithnextponum(1), -1);
  EXPECT_NE(zylayererror().find("is taken"), std::string::npos) << zylayererror();
  // No table to write to: no number, and the error record says why.
  db_.exec("DROP TABLE po_header");
  EXPECT_EQ(header_.addwithnextponum(1), -1);
  EXPECT_NE(zylayererror().find("No purchase-order number"), std::string::npos) << zylayererror();
}

// The old table has 13 columns and ends up with 22. The nine new ones follow the old, from
// Sublinerefer at index 13 to Bin at 21, so the old positions stay valid.
TEST_F(PurchaseOrderTables, OldItemTableGainsItsColumnsKeepingItsLines) {
  db_.exec(
      "CREATE TABLE po_item (Key1 CHAR(16) NULL, PONum CHAR(12) NULL, Lineno INTEGER(5) NULL, ItemOPC VARCHAR(20), "
      "ItemProdcode VARCHAR(40), ItemDescrip VARCHAR(60), ItemQtyOrdered INTEGER, ItemQtyDelivered INTEGER, "
      "ItemDeliveryReference VARCHAR(30), ItemDeliveryDate CHAR(12), ItemStatus CHAR(1), "
      "ItemLineReference VARCHAR(30), InventoryUpdate CHAR(1), PRIMARY KEY (Key1))");
  // A key stored with other leading zeros, and a null update flag.
  db_.exec("INSERT INTO po_item (Key1, PONum, Lineno, ItemProdcode) VALUES ('12340007', '000000001234', 7, 'P1')");
  openitems();
  const auto cols = test::tablecolumns(db_, "po_item");
  ASSERT_EQ(cols.size(), 22u);
  EXPECT_EQ(cols[13], "Sublinerefer");
  EXPECT_EQ(cols[21], "Bin");
  // The line is found although its stored key lacks the leading zeros; readdata then gives d the
  // key in its full form.
  ASSERT_TRUE(items_.getpoitems(1234));
  ASSERT_TRUE(items_.gotofirst());
  items_.readdata();
  EXPECT_EQ(items_.d.keyval, "0000000012340007");
  EXPECT_EQ(items_.d.item_prodcode, "P1");
  EXPECT_TRUE(items_.d.item_updateinventory);  // an empty flag reads as true
  EXPECT_FALSE(items_.getpoitems(99));
}

// OrigExpectDate is not set here: the first write takes it from ExpectDate, 211220, and the later
// change to 211231 must move ExpectDate alone.
TEST_F(PurchaseOrderTables, LineKeepsItsFirstExpectedDate) {
  openitems();
  items_.cleardata();
  items_.d.ponum = 1234;
  items_.d.lineno = 7;
  items_.d.item_prodcode = "LENS";
  items_.d.ExpectDate = "211220";
  items_.d.item_cost = 3.25;
  ASSERT_TRUE(items_.adddata());
  ASSERT_TRUE(items_.forceflush());
  // The checks below go by position in this list, from 0 for OrigExpectDate to 5 for
  // InventoryUpdate.
  const std::string row = "SELECT OrigExpectDate, ExpectDate, Key1, PONum, Lineno, InventoryUpdate FROM po_item";
  auto rows = db_.query(row);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].value_or(""), "211220");
  EXPECT_EQ(rows[0][2].value_or(""), "0000000012340007");
  EXPECT_EQ(rows[0][3].value_or(""), "000000001234");
  EXPECT_EQ(rows[0][4].value_or(""), "7");
  // False is stored as 0 rather than left empty, since an empty flag would read back as true.
  EXPECT_EQ(rows[0][5].value_or(""), "0");

  ASSERT_TRUE(items_.reload());
  ASSERT_TRUE(items_.getself());
  items_.readdata();
  EXPECT_EQ(items_.d.item_cost, 3.25);
  items_.d.ExpectDate = "211231";
  ASSERT_TRUE(items_.updatedata());
  ASSERT_TRUE(items_.forceflush());
  rows = db_.query(row);
  EXPECT_EQ(rows[0][0].value_or(""), "211220");
  EXPECT_EQ(rows[0][1].value_or(""), "211231");

  // The second order lists lines by product.
  items_.cleardata();
  items_.d.ponum = 1234;
  items_.d.lineno = 8;
  // FRAME is written after LENS and has the higher line number, so finding it first proves the
  // order by product.
  items_.d.item_prodcode = "FRAME";
  ASSERT_TRUE(items_.adddata());
  ASSERT_TRUE(items_.forceflush());
  items_.close();
  ASSERT_TRUE(items_.opensecondary(conn_.name()));
  std::vector<std::string> products;
  items_.WhileNotEOF([&] {
    items_.mapfields();
    products.push_back(items_.d.item_prodcode);
  });
  EXPECT_EQ(products, (std::vector<std::string>{"FRAME", "LENS"}));
}

TEST_F(PurchaseOrderTables, SupplierTableUpgradedPasswordCipheredCodeExact) {
  // An older table without POLeadDays.
  tzyposupplier full;
  // Creates the table in its present form, then drops one column to get the older one; opening it
  // must bring the table back to 26 columns.
  ASSERT_TRUE(full.createposuppliertable(*conn_.get()));
  db_.exec("ALTER TABLE po_supplier DROP COLUMN POLeadDays");
  db_.exec("INSERT INTO po_supplier (Code, Name) VALUES ('ABC', 'Supplier \\'A\\'')");
  opensuppliers();
  const auto cols = test::tablecolumns(db_, "po_supplier");
  ASSERT_EQ(cols.size(), 26u);
  EXPECT_EQ(cols.back(), "POLeadDays");

  EXPECT_FALSE(suppliers_.supplierexists("abc"));  // the search finds ABC, the code must match exactly
  EXPECT_FALSE(suppliers_.supplierexists(""));
  // A match also loads the row into d, which is why the changes below can go straight to
  // updatedata.
  ASSERT_TRUE(suppliers_.supplierexists("ABC"));
  EXPECT_EQ(suppliers_.d.posupp_name, "Supplier 'A'");

  suppliers_.d.posupp_Password = "s3cret:pass";
  suppliers_.d.posupp_Username = "lab";
  suppliers_.d.poSupp_CurrentPONum = 41;
  suppliers_.d.posupp_LeadDays = "5";
  ASSERT_TRUE(suppliers_.updatedata());
  ASSERT_TRUE(suppliers_.forceflush());
  const std::string stored = cell("SELECT Password FROM po_supplier WHERE Code = 'ABC'");
  EXPECT_NE(stored, "s3cret:pass");
  EXPECT_EQ(decryptfromhex(stored), "s3cret:pass");
  ASSERT_TRUE(suppliers_.reload());
  // Emptied so that the values checked next must come from the table and not from what was set
  // above.
  suppliers_.d.clear();
  ASSERT_TRUE(suppliers_.supplierexists("ABC"));
  EXPECT_EQ(suppliers_.d.posupp_Password, "s3cret:pass");
  EXPECT_EQ(suppliers_.d.poSupp_CurrentPONum, 41);
  EXPECT_EQ(suppliers_.d.posupp_LeadDays, "5");
  suppliers_.d.clear();
  EXPECT_EQ(suppliers_.d.posupp_code, "");
  EXPECT_EQ(suppliers_.d.poSupp_CurrentPONum, 0);
}

TEST_F(PurchaseOrderTables, CustomerFindsItsSalesperson) {
  test::createcustomertable(db_);
  opensuppliers();
  db_.exec("INSERT INTO po_supplier (Code, Name, Email) VALUES ('S1', 'Sam Seller', 'sam@lab.example')");
  db_.exec(
      "INSERT INTO customer (Account, Name, Salespersoncode) VALUES ('100', 'One', 'S1'), ('200', 'Two', 'S9'), "
      "('300', 'Three', '')");
  // The supplier table was opened while still empty, so it is refreshed to take in the row
  // inserted since.
  ASSERT_TRUE(suppliers_.refresh()) << zylayererror();
  tzycustomer c;
  ASSERT_TRUE(c.openprimary(conn_.name()));
  c.refreshonfind = false;

  // Without a supplier table nothing is looked up.
  ASSERT_EQ(c.Readcustomerdata("100"), treadanswer::found);
  c.getsalesperson();
  EXPECT_EQ(c.salesperson.posupp_code, "");

  // The customer object only points to the fixture's supplier table, which outlives it: c is local
  // to the test.
  c.salespersonobj = &suppliers_;
  struct Case {
    const char* account;
    const char* code;
    const char* name;
  } cases[] = {
      {"100", "S1", "Sam Seller"},
      {"200", "", ""},  // no such salesperson: cleared
      {"300", "", ""},
      {"100", "S1", "Sam Seller"},
  };
  // A customer with a salesperson comes before one without, so a name left over from the previous
  // customer would show. The email check after the loop relies on account 100 being last.
  for (const auto& k : cases) {
    ASSERT_EQ(c.Readcustomerdata(k.account), treadanswer::found);
    c.getsalesperson();
    EXPECT_EQ(c.salesperson.posupp_code, k.code) << k.account;
    EXPECT_EQ(c.salesperson.posupp_name, k.name) << k.account;
  }
  EXPECT_EQ(c.salesperson.posupp_email, "sam@lab.example");
  c.close();
}

}  // namespace
}  // namespace brevanth
