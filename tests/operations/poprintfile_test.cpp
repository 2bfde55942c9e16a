// The purchase-order print file: an order read with its lines, paged into
// name=value blocks, and printed through the purchase-order layout.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "exchange/printing/jobprintdata.h"
#include "exchange/printing/poprint.h"
#include "foundation/cmdline.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "foundation/linebreaks.h"
#include "foundation/listfiles.h"
#include "operations/orders/poobj.h"
#include "recordtables/customersettings.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "operations/common/zyglobals.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/operations/pofixture.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/orderrules/sessionfixture.h"
#include "tests/platform/programoutput.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/plantednames.h"

namespace brevanth {
namespace {

class POPrintFile : public test::POTest {
 protected:
  void SetUp() override {
    test::POTest::SetUp();
    tlabconfigrec& lab = conn_->module().LabConfigrec;
    lab.labname = "The Lab";
    lab.labadd1 = "1 Lab Road";
    lab.labtown = "Labtown";
    lab.labvat = "VAT9";
    lab.labemail = "lab@lab.test";
  }
  void TearDown() override {
    if (zyapp) zyapp->customerobj.reset();
    test::POTest::TearDown();
  }
  // The file written for `items` as its lines.
  StringList make(const poheaderdefn& h, const StringList& items, int32_t perpage) {
    const std::string name = files_.path().string() + "/po.txt";
    EXPECT_TRUE(po().MakePrintfile(h, items, perpage, name));
    StringList lines;
    EXPECT_TRUE(loadlistfromfile(lines, name));
    return lines;
  }
  // Job 123456 of order "ACC1 REF" with `jobdata` as its job data.
  void seedjob(const std::string& jobdata) {
    db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference) VALUES (123456, 'ACC1 REF', 'ACC1', 'REF')");
    db_.exec("INSERT INTO jobs (AutoJobnum, OrderId, JobData) VALUES (123456, 'ACC1 REF', '" + jobdata + "')");
  }
  static std::string item(int line, int qty = 1, const std::string& cost = "2.00") {
    return "1000:" + std::to_string(line) + ":OPC:C" + std::to_string(line) + ":Lens:" + std::to_string(qty) +
           ":0:::A:T:1::::::" + cost + ":B:Sub:Code";
  }
  static StringList values(const StringList& lines, const std::string& name) {
    StringList out;
    for (const std::string& l : lines)
      if (getnamepart(l) == name) out.push_back(getvaluepartraw(l));
    return out;
  }
};

constexpr const char* kExpected[] = {
    "POnumber=1000",
    "Date=260301093000",
    "Suppliercode=SUP1",
    "Status=Printed",
    "Delivery=ACC1",
    "Page=1",
    "DelName=Eye Shop",
    "DelAdd1=2 High St",
    "DelAdd2=",
    "DelAdd3=Shoptown",
    "DelAdd4=ST1 1AA",
    "DelCounty=Shire",
    "DelCountryCode=GB",
    "DelTel=0123",
    "Wanted=15/03/26",
    "Comment=Rush",
    "Sales=",
    "Reference=R1",
    "Deliveryref=D1",
    "Lineno=1|2",
    "Lineopc=OPC1|",
    "Lineprodcode=L-ABC65+01.00+00.50|X-OTHER",
    "Lineproddescrip=Lens|\"A|B\"",
    "Lineqtyordered=4|2",
    "Lineqtydelivered=1|0",
    "Linedeliveryreference= |",
    "Linedeliverydate= |",
    "Linestatus=A|A",
    "Linejob=T5|",
    "Linesubdescrip=65 +01.00 +00.50|",
    "Linecomment= |note: fragile",
    "LineOrderCode=ABC|",
    "Linecost=2.50|1.25",
    "LineItemCost=10.00|2.50",
    "LineDeliveredCost=2.50|0.00",
    "LineBin=B1|",
    "Supplier=SUP1",
    "Suppliername=Lens Maker",
    "Supplieradd1=Works 1",
    "Supplieradd2=",
    "Suppliertown=Maketown",
    "Supplierpostcode=MK1",
    "Suppliertelephone=555",
    "Supplierfax=",
    "Supplieremail=orders@maker.test",
    "Suppliercounty=Kent",
    "Suppliercurrency=£",
    "SupplierAccount=AC7",
    "SupplierCountry=GB",
    "Labname=The Lab",
    "Labadd1=1 Lab Road",
    "Labadd2=",
    "Labtown=Labtown",
    "Labpostcode=",
    "Labtele=",
    "Labfax=",
    "Labemail=lab@lab.test",
    "Labvat=VAT9",
    "Labweb=",
    "<NEWPAGE>",
};

TEST_F(POPrintFile, AnOrderReadWithItsLinesGivesTheExpectedFile) {
  test::createcustomertable(db_);
  db_.exec("INSERT INTO customer (Account, Name, Address1, Town, County, Postcode, Telephone, CountryCode) VALUES "
           "('ACC1', 'Eye Shop', '2 High St', 'Shoptown', 'Shire', 'ST1 1AA', '0123', 'GB')");
  zyapp->customerobj = std::make_unique<tzycustomer>();
  zyapp->customerobj->openprimary(db_.name());
  db_.exec("INSERT INTO po_header (PONum, PODate, POSupplier, POStatus, Delivery, Wanted, Comment, Sales, Reference, "
           "Deliveryref) VALUES ('000000001000', '260301093000', 'SUP1', 'C', 'ACC1', '260315', 'Rush', '', 'R1', "
           "'D1')");
  db_.exec("INSERT INTO po_supplier (Code, Name, Address1, Town, State, Postcode, Country, Phone, Email, Account, "
           "Currency) VALUES ('SUP1', 'Lens Maker', 'Works 1', 'Maketown', 'Kent', 'MK1', 'GB', '555', "
           "'orders@maker.test', 'AC7', 'GBP')");
  ASSERT_TRUE(po().Additem(1000, 1, "OPC1", "L-ABC65+01.00+00.50", 4, "Lens", "T5", "R", true, 2.5, "B1", ""));
  ASSERT_TRUE(po().Additem(1000, 2, "", "X-OTHER", 2, "A|B", "", "R", true, 1.25, "", ""));
  ASSERT_TRUE(po().Additem(1000, 3, "OPC3", "X-THIRD", 1, "Third", "", "R", true, 0, "", ""));
  db_.exec("UPDATE po_item SET ItemQtyDelivered = 1 WHERE Lineno = 1");
  db_.exec("UPDATE po_item SET ItemComment = 'note: fragile' WHERE Lineno = 2");
  StringList items;
  ASSERT_TRUE(po().Readpo(1000, &items));
  ASSERT_EQ(items.size(), 3u);
  const StringList lines = make(zyapp->poheaderobj->d, items, 3);
  const StringList firstpage(std::begin(kExpected), std::end(kExpected));
  ASSERT_GE(lines.size(), firstpage.size());
  for (size_t i = 0; i < firstpage.size(); ++i) EXPECT_EQ(lines[i], firstpage[i]) << "line " << i + 1;
  // Page 2: its header, the third line, and the totals of all three.
  EXPECT_EQ(values(lines, "Page"), (StringList{"1", "2"}));
  EXPECT_EQ(values(lines, "Lineno"), (StringList{"1|2", "3"}));
  EXPECT_EQ(values(lines, "LineItemCost"), (StringList{"10.00|2.50", "0.00"}));
  const StringList tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail, (StringList{"Lasttotallines=2", "Lasttotalqty=7", "Lasttotalcost=12.50",
                              "Filename=" + files_.path().string() + "/po.txt"}));
}

// The order's delivery customer that could not be read is no customer
// without a row: no page, false, rather than a page without the address
// the goods go to. The customer table goes after the objects opened it:
// the look-up reads the table (as a plain open leaves it), or the rows a
// failed read left stale are read again (as the program opens it).
TEST_F(POPrintFile, ADeliveryCustomerNotReadWritesNoPage) {
  struct tcase {
    const char* name;
    bool gone;    // the customer table renamed after the open
    bool cached;  // finds answer from the loaded rows, as the program opens the table
    bool made;
  };
  const tcase cases[] = {
      {"the customer read", false, false, true},
      {"the customer read from the loaded rows", false, true, true},
      {"the customer table gone after the open", true, false, false},
      {"the rows stale after a failed read, their read again failing", true, true, false},
  };
  db_.exec("INSERT INTO po_header (PONum, PODate, POSupplier, POStatus, Delivery) VALUES ('000000001000', "
           "'260301093000', '', 'C', 'ACC1')");
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    db_.exec("DROP TABLE IF EXISTS elsewhere");
    db_.exec("DROP TABLE IF EXISTS customer");
    test::createcustomertable(db_);
    db_.exec("INSERT INTO customer (Account, Name, Address1, Town) VALUES ('ACC1', 'Eye Shop', '2 High St', "
             "'Shoptown'), ('ACC2', 'Other Shop', '', '')");
    zyapp->customerobj = std::make_unique<tzycustomer>();
    ASSERT_TRUE(zyapp->customerobj->openprimary(db_.name()));
    zyapp->customerobj->refreshonfind = !c.cached;
    // The object holds another customer's row, as after any other look-up.
    ASSERT_EQ(zyapp->customerobj->Readcustomerdata("ACC2"), treadanswer::found);
    if (c.gone) {
      db_.exec("RENAME TABLE customer TO elsewhere");
      // An earlier operation's read that failed.
      if (c.cached) {
        ASSERT_FALSE(zyapp->customerobj->refresh());
      }
    }
    StringList items;
    ASSERT_TRUE(po().Readpo(1000, &items));
    const std::string name = files_.path().string() + "/po.txt";
    std::filesystem::remove(name);
    EXPECT_EQ(po().MakePrintfile(zyapp->poheaderobj->d, items, 30, name), c.made);
    EXPECT_EQ(std::filesystem::exists(name), c.made);
    if (c.made) {
      StringList lines;
      ASSERT_TRUE(loadlistfromfile(lines, name));
      EXPECT_EQ(values(lines, "DelName"), StringList{"Eye Shop"});
      EXPECT_EQ(values(lines, "DelAdd1"), StringList{"2 High St"});
    }
  }
}

TEST_F(POPrintFile, LinesArePagedOneFewerOnTheFirstPage) {
  struct Case {
    int count;
    std::vector<std::string> pages;  // the Lineno values, page by page
  };
  auto range = [](int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += (i > from ? "|" : "") + std::to_string(i);
    return s;
  };
  const Case cases[] = {
      {0, {""}},
      {29, {range(1, 29)}},
      {30, {range(1, 29), "30"}},
      {59, {range(1, 29), range(30, 59)}},
  };
  poheaderdefn h;
  h.ponum = "000000001000";
  h.postatus = U'A';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    StringList items;
    for (int i = 1; i <= c.count; ++i) items.push_back(item(i));
    const StringList lines = make(h, items, 30);
    EXPECT_EQ(values(lines, "Lineno"), StringList(c.pages.begin(), c.pages.end()));
    EXPECT_EQ(values(lines, "Lasttotallines"), StringList{std::to_string(c.pages.size())});
    EXPECT_EQ(values(lines, "Lasttotalqty"), StringList{std::to_string(c.count)});
    EXPECT_EQ(values(lines, "Lasttotalcost"), StringList{std::to_string(2 * c.count) + ".00"});
    EXPECT_EQ(values(lines, "Page").size(), c.pages.size());
    // Every column keeps one entry per line, empty ones too.
    for (const char* name : {"Linedeliveryreference", "Linecomment", "Linedeliverydate"}) {
      const StringList v = values(lines, name);
      if (c.count > 0) {
        const std::string last = v.back();
        EXPECT_EQ(last.substr(0, 2), c.count > 29 && c.count < 31 ? " " : " |") << name;
        EXPECT_EQ(static_cast<int>(std::count(last.begin(), last.end(), '|')) + 1, c.count <= 29 ? c.count : c.count - 29)
            << name;
      }
    }
  }
}

TEST_F(POPrintFile, NoLinesPerPageCountsAsOne) {
  poheaderdefn h;
  h.ponum = "1000";
  const StringList lines = make(h, {item(1), item(2)}, 0);
  EXPECT_EQ(values(lines, "Lineno"), (StringList{"", "1", "2"}));
  EXPECT_EQ(values(lines, "Lasttotallines"), StringList{"3"});
}

TEST_F(POPrintFile, AnOrderWithoutLinesStillHasEveryBlock) {
  poheaderdefn h;
  h.ponum = "000000000000";
  h.posupplier = "NONE";
  h.podelivery = "NOCUSTOMER";
  h.pocomment = "C";
  const StringList lines = make(h, {}, 30);
  EXPECT_EQ(values(lines, "POnumber"), StringList{"0"});
  EXPECT_TRUE(values(lines, "DelName").empty());
  EXPECT_TRUE(values(lines, "Supplier").empty());
  EXPECT_EQ(values(lines, "LineBin"), StringList{""});
  EXPECT_EQ(values(lines, "Labname"), StringList{"The Lab"});
  EXPECT_EQ(values(lines, "Lasttotallines"), StringList{"1"});
  EXPECT_EQ(values(lines, "Lasttotalqty"), StringList{"0"});
  EXPECT_EQ(values(lines, "Lasttotalcost"), StringList{"0.00"});
  // The header goes on from the delivery to the comment.
  const auto at = std::find(lines.begin(), lines.end(), "Page=1");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), "Comment=C");
}

TEST_F(POPrintFile, TheFirstLineDecidesTheSeparator) {
  poheaderdefn h;
  h.ponum = "1";
  // Semicolons: fields 19 and 20 are the last two whatever their number.
  const StringList semi = make(h, {"1;7;O;C;D;3;0;;;A;;1;;;;;;1.50;B;extra;Sub;Code"}, 30);
  EXPECT_EQ(values(semi, "Lineno"), StringList{"7"});
  EXPECT_EQ(values(semi, "Linesubdescrip"), StringList{"Sub"});
  EXPECT_EQ(values(semi, "LineOrderCode"), StringList{"Code"});
  EXPECT_EQ(values(semi, "LineItemCost"), StringList{"4.50"});
  // A ":" inside a quoted field of the first line still makes ":" the separator.
  const StringList colon = make(h, {"1:7:O:C:\"D:E\":3:0:::A::1::::::1.50:B:Sub:Code"}, 30);
  EXPECT_EQ(values(colon, "Lineproddescrip"), StringList{"D:E"});
  EXPECT_EQ(values(colon, "LineBin"), StringList{"B"});
}

TEST_F(POPrintFile, AFilterKeepsTheNamedLinesAndAMissingOrderReadsNothing) {
  header(1000);
  for (int line = 1; line <= 12; ++line)
    ASSERT_TRUE(po().Additem(1000, line, "", "C" + std::to_string(line), 1, "", "", "R", true, 0, "", ""));
  StringList items;
  ASSERT_TRUE(po().Readpo(1000, &items, {"2", "5", "12"}));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].substr(0, 7), "1000:2:");
  EXPECT_EQ(items[1].substr(0, 7), "1000:5:");
  EXPECT_EQ(items[2].substr(0, 8), "1000:12:");
  EXPECT_FALSE(po().Readpo(1001, &items));
  EXPECT_TRUE(items.empty());
  EXPECT_FALSE(po().Readpo(1000, nullptr));
  header(1002);
  EXPECT_TRUE(po().Readpo(1002, &items));  // an order without lines exists
  EXPECT_TRUE(items.empty());
}

TEST_F(POPrintFile, AJobNamedInSalesAddsNothingWithoutTheOrderSession) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId) VALUES (123456, 'ACC1 REF')");
  poheaderdefn h;
  h.ponum = "1000";
  h.posales = "123456";
  const StringList lines = make(h, {item(1)}, 30);
  EXPECT_EQ(values(lines, "Sales"), StringList{"123456"});
  EXPECT_EQ(values(lines, "Lineno"), StringList{"1"});
  EXPECT_EQ(values(lines, "Lasttotallines"), StringList{"1"});
}

TEST_F(POPrintFile, TheJobNamedInSalesAddsItsFirstPageUnderNamesStillEmpty) {
  db_.exec(test::kJobsTableDdl);
  open();  // the data module sees the jobs table
  ASSERT_TRUE(zyapp->CheckPOOpen("BUYER"));
  seedjob("Sph=-1.25;+0.50\r\nrefer=AB12\r\nComment=From the job\r\nReference=Job reference\r\n");
  test::LabFolder lab;
  std::unique_ptr<tQVRDatadefn> session = lab.session();
  zyorderdata = session.get();
  poheaderdefn h;
  h.ponum = "1000";
  h.posales = "123456";
  h.poref = "PO reference";
  const StringList lines = make(h, {item(1)}, 30);
  zyorderdata = nullptr;
  EXPECT_EQ(values(lines, "Sph"), StringList{"-1.25;+0.50"});
  EXPECT_EQ(values(lines, "refer"), StringList{"AB12"});
  // The header's empty comment takes the job's; its reference stays alone.
  EXPECT_EQ(values(lines, "Comment"), (StringList{"", "From the job"}));
  EXPECT_EQ(values(lines, "Reference"), StringList{"PO reference"});
  // The job's lines come in the header block, before the order's lines.
  const auto sph = std::find(lines.begin(), lines.end(), "Sph=-1.25;+0.50");
  const auto lineno = std::find(lines.begin(), lines.end(), "Lineno=1");
  EXPECT_LT(sph, lineno);
  // No temporary job file is left behind.
  for (const auto& e : std::filesystem::directory_iterator(getlocalfolder()))
    EXPECT_EQ(e.path().filename().string().find("__TMPViewJob"), std::string::npos) << e.path();
}

// A folder under `base` whose local data folder (its family folder and a
// "/" added) is `length` characters long: near the limit of a path, what
// can be written there is decided by the length of its name, by root as by
// anyone.
std::string longpathfolder(const std::string& base, size_t length) {
  std::string folder = base;
  while (folder.size() < 3900) folder += "/" + std::string(100, 'd');
  folder += "/" + std::string(length - folder.size() - std::string(kFamilyFolder).size() - 3, 'e');
  std::filesystem::create_directories(folder + "/" + kFamilyFolder);
  return folder;
}

// The longest path a file can be opened by.
constexpr size_t kLongestPath = PATH_MAX - 1;
// A local data folder that leaves no room for a file name in it.
constexpr size_t kNoRoom = kLongestPath - 9;
// One that leaves room for the job's page ("__TMPViewJob", its 12-digit
// time, "_<process>_<count>.txt") but not for the name it is written under
// before it takes its own (12 characters more).
size_t pageroomonly() { return kLongestPath - 31 - std::to_string(::getpid()).size() - 6; }

// A page without the job its order names is no page: each read of the job
// that does not come (the order, its job data, the job's own page) writes
// none and answers false.
TEST_F(POPrintFile, AJobNotReadWritesNoPageWithoutIt) {
  struct tcase {
    const char* name;
    const char* fault;  // SQL run before the print, or "" for none
    size_t localfolder;  // the length of the local data folder, 0 for the usual one
    bool made;
  };
  const tcase cases[] = {
      {"everything read", "", 0, true},
      {"the orders not read", "DROP TABLE orders", 0, false},
      {"the job data not read", "DROP TABLE jobs", 0, false},
      {"the job's page not reserved", "", kNoRoom, false},
      {"the job's page reserved, not written, not read back", "", pageroomonly(), false},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    db_.exec("DROP TABLE IF EXISTS jobs");
    db_.exec("DROP TABLE IF EXISTS orders");
    db_.exec(test::keyedordersddl());
    db_.exec(test::kJobsTableDdl);
    open();
    ASSERT_TRUE(zyapp->CheckPOOpen("BUYER"));
    seedjob("refer=AB12\r\n");
    if (*c.fault) db_.exec(c.fault);
    test::LabFolder lab;
    std::unique_ptr<tQVRDatadefn> session = lab.session();
    zyorderdata = session.get();
    poheaderdefn h;
    h.ponum = "1000";
    h.posales = "123456";
    const std::string name = files_.path().string() + "/po.txt";
    std::filesystem::remove(name);
    const std::vector<std::string> params = cmdlineparams();
    const char* tmp = std::getenv("TMPDIR");
    const std::string tmpdir = tmp ? tmp : "";
    if (c.localfolder != 0) {
      const std::string full = longpathfolder(files_.path().string() + "/long", c.localfolder);
      setcmdlineparams({"LOCALFOLDER=" + full + "/"});
      ::setenv("TMPDIR", (full + "/" + kFamilyFolder).c_str(), 1);
      EXPECT_EQ(getlocalfolder().size(), c.localfolder);
    }
    const bool made = po().MakePrintfile(h, {item(1)}, 30, name);
    setcmdlineparams(params);
    if (tmp)
      ::setenv("TMPDIR", tmpdir.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    zyorderdata = nullptr;
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(std::filesystem::exists(name), c.made);
    if (c.made) {
      StringList lines;
      ASSERT_TRUE(loadlistfromfile(lines, name));
      EXPECT_EQ(values(lines, "refer"), StringList{"AB12"});
    }
  }
}

// The customer table with the columns up to the shipping group.
void withshippinggroups(test::TestDatabase& db) {
  test::createcustomertable(db);
  db.exec("ALTER TABLE customer ADD COLUMN Owner CHAR(4), ADD COLUMN Alternate CHAR(10), "
          "ADD COLUMN PaymentTerms VARCHAR(30), ADD COLUMN Transportcode CHAR(3), "
          "ADD COLUMN VanCode CHAR(3), ADD COLUMN CustomerVAT CHAR(16), "
          "ADD COLUMN SettlementDiscount SMALLINT, ADD COLUMN SettlementDays SMALLINT, "
          "ADD COLUMN InvoiceMethod CHAR(1), ADD COLUMN CompletePricelists VARCHAR(30), "
          "ADD COLUMN ShippingGroup CHAR(5)");
}

// The job's page is its order's customer's, whichever row the customer
// table read last; an account without a row leaves the block empty, and
// one that could not be read gives no page.
TEST_F(POPrintFile, TheJobsPageCarriesItsOrdersCustomer) {
  struct tcase {
    const char* name;
    const char* account;  // the order's
    bool gone;            // the customer table renamed after the other's read
    bool made;
    const char* printed;  // its Customername
  };
  const tcase cases[] = {
      {"the order's customer read", "ACC1", false, true, "Eye Shop"},
      {"an account without a row", "ACC9", false, true, ""},
      {"the order's customer not read", "ACC1", true, false, ""},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* table : {"jobs", "orders", "customer", "elsewhere"})
      db_.exec(std::string("DROP TABLE IF EXISTS ") + table);
    db_.exec(test::keyedordersddl());
    db_.exec(test::kJobsTableDdl);
    test::createcustomertable(db_);
    db_.exec("INSERT INTO customer (Account, Name) VALUES ('ACC1', 'Eye Shop'), ('ACC2', 'Other Shop')");
    open();
    ASSERT_TRUE(zyapp->CheckPOOpen("BUYER"));
    db_.exec(std::string("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference) VALUES (123456, '") +
             c.account + " REF', '" + c.account + "', 'REF')");
    db_.exec(std::string("INSERT INTO jobs (AutoJobnum, OrderId, JobData) VALUES (123456, '") + c.account +
             " REF', 'refer=AB12\r\n')");
    zyapp->customerobj = std::make_unique<tzycustomer>();
    ASSERT_TRUE(zyapp->customerobj->openprimary(db_.name()));
    zyapp->customerobj->refreshonfind = true;
    // The table's current row is another customer's.
    ASSERT_EQ(zyapp->customerobj->Readcustomerdata("ACC2"), treadanswer::found);
    if (c.gone) db_.exec("RENAME TABLE customer TO elsewhere");
    test::LabFolder lab;
    std::unique_ptr<tQVRDatadefn> session = lab.session();
    zyorderdata = session.get();
    poheaderdefn h;
    h.ponum = "1000";
    h.posales = "123456";
    const std::string name = files_.path().string() + "/po.txt";
    std::filesystem::remove(name);
    const bool made = po().MakePrintfile(h, {item(1)}, 30, name);
    zyorderdata = nullptr;
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(std::filesystem::exists(name), c.made);
    if (c.made) {
      StringList lines;
      ASSERT_TRUE(loadlistfromfile(lines, name));
      EXPECT_EQ(values(lines, "Customername"), StringList{c.printed});
      EXPECT_EQ(values(lines, "refer"), StringList{"AB12"});
    }
  }
}

// A jobs record that is another order's is never printed for this one: the
// order's own is read again; none on file leaves the page without job data,
// and one that could not be read gives no page, naming the job.
TEST_F(POPrintFile, AJobsRecordOfAnotherOrderIsNeverPrinted) {
  struct tcase {
    const char* name;
    const char* stored;  // the order's job data on file, nullptr for no row
    const char* fault;   // SQL run before the print, or ""
    bool module;         // the data module in place
    bool made;
    const char* refer;   // the page's "refer=", nullptr for none
  };
  const tcase cases[] = {
      {"the order's row found", "refer=AB12\r\n", "", true, true, "AB12"},
      {"no row of the order", nullptr, "", true, true, nullptr},
      {"the jobs not read", "refer=AB12\r\n", "DROP TABLE jobs", true, false, nullptr},
      {"no jobs table to read", "refer=AB12\r\n", "", false, false, nullptr},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    db_.exec("DROP TABLE IF EXISTS jobs");
    db_.exec(test::kJobsTableDdl);
    open();
    if (c.stored)
      db_.exec(std::string("INSERT INTO jobs (AutoJobnum, OrderId, JobData) VALUES (123456, 'ACC1 REF', '") +
               c.stored + "')");
    if (*c.fault) db_.exec(c.fault);
    tdborderrec order;
    order.OrderId = "ACC1 REF";
    order.setjobnum("123456");
    tdbjobsrec other;
    other.OrderId = "ACC2 REF";
    other.JobData = "refer=OTHERS\r\n";
    TQVRDataModule* module = QVRDataModule;
    if (!c.module) QVRDataModule = nullptr;
    std::string text = "untouched";
    const bool made = makejobprintdata("", order, other, tlabconfigrec(), customerdefn(), 30, nullptr, text);
    QVRDataModule = module;
    EXPECT_EQ(made, c.made);
    StringList lines;
    foreachline(text, [&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(values(lines, "refer"), c.refer ? StringList{c.refer} : StringList{});
    const StringList& said = jobprintmessages();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front(), "Order / jobsrec mismatch - reload");
    if (!c.made) {
      EXPECT_TRUE(text.empty());
      EXPECT_EQ(said.back().rfind("Job 123456 of order ACC1 REF: its job data not read: ", 0), 0u) << said.back();
    }
  }
}

// The job's page describes its customer's shipping group: with the groups
// not read, no page of the job and none of the order; read again, the
// description is on it.
TEST_F(POPrintFile, AShippingGroupNotReadWritesNoPage) {
  db_.exec(test::kJobsTableDdl);
  open();
  ASSERT_TRUE(zyapp->CheckPOOpen("BUYER"));
  seedjob("refer=AB12\r\n");
  db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('_SHIPPARCO', 'Parcel service')");
  test::LabFolder lab;
  std::unique_ptr<tQVRDatadefn> session = lab.session();
  zyorderdata = session.get();
  // The order's customer, whom the job's page is made for.
  withshippinggroups(db_);
  db_.exec("INSERT INTO customer (Account, Name, ShippingGroup) VALUES ('ACC1', 'Eye Shop', 'PARCO')");
  zyapp->customerobj = std::make_unique<tzycustomer>();
  ASSERT_TRUE(zyapp->customerobj->openprimary(db_.name()));
  const zycustomersettingsdefn saved = zycustomersettings;
  zycustomersettings = zycustomersettingsdefn();
  zysettingsobj()->refreshonfind = true;
  poheaderdefn h;
  h.ponum = "1000";
  h.posales = "123456";
  const std::string name = files_.path().string() + "/po.txt";
  db_.exec("RENAME TABLE settings TO elsewhere");
  EXPECT_FALSE(po().MakePrintfile(h, {item(1)}, 30, name));
  EXPECT_FALSE(std::filesystem::exists(name));
  db_.exec("RENAME TABLE elsewhere TO settings");
  EXPECT_TRUE(po().MakePrintfile(h, {item(1)}, 30, name));
  StringList lines;
  EXPECT_TRUE(loadlistfromfile(lines, name));
  EXPECT_EQ(values(lines, "CustomerShippingGroup"), StringList{"Parcel service"});
  zyorderdata = nullptr;
  zycustomersettings = saved;
}

TEST_F(POPrintFile, PrintingMakesTheDocumentFromThePurchaseLayout) {
  files_.write("layout_files/purchase.layoutdefs",
               "1:Arial:Courier:0:1:PDF:A4::1\nE1=2:Order <PONUMBER>::10:5:0:0::4\nE2=2:<LINEOPC>::10:40:0:0::4\n");
  header(1000);
  for (int line = 1; line <= 3; ++line)
    ASSERT_TRUE(po().Additem(1000, line, "O" + std::to_string(line), "C", 1, "", "", "R", true, 0, "", ""));
  po().Linesperpage = 3;
  printposettings().clear();
  printposettings().forcepdf = true;
  po().PrintPO(1000, false);
  const std::string pdf = printposettings().pdffilename;
  printposettings().clear();
  ASSERT_FALSE(pdf.empty());
  const std::string info = test::programoutput({"pdfinfo", pdf});
  EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "2") << info;
  // The print file stays beside it.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(pdf).replace_extension(".txt")));
  // A missing order prints nothing.
  po().PrintPO(1001, false);
}

// Another program shares the local data folder and printed in the same
// seconds: its print and job files stand under the names the clock alone
// gave (files of its own, or links to files elsewhere). The page's job file
// and the print file take names of their own and leave those as they were.
TEST_F(POPrintFile, ThePrintAndJobFilesTakeNamesOfTheirOwn) {
  files_.write("layout_files/purchase.layoutdefs",
               "1:Arial:Courier:0:1:PDF:A4::1\nE1=2:Order <PONUMBER>::10:5:0:0::4\nE2=2:<LINEOPC>::10:40:0:0::4\n");
  db_.exec(test::kJobsTableDdl);
  open();
  ASSERT_TRUE(zyapp->CheckPOOpen("BUYER"));
  seedjob("Sph=-1.25;+0.50\r\n");
  header(1000);
  ASSERT_TRUE(po().Additem(1000, 1, "O1", "C", 1, "", "", "R", true, 0, "", ""));
  test::LabFolder lab;
  std::unique_ptr<tQVRDatadefn> session = lab.session();
  struct Case {
    const char* prefix;
    // Writes and answers the lines the printer got.
    std::function<StringList()> print;
    // The job's value on the page.
    StringList sph;
  };
  const Case cases[] = {
      {"__TMPViewJob",
       [&] {
         poheaderdefn h;
         h.ponum = "1000";
         h.posales = "123456";
         zyorderdata = session.get();
         StringList lines = make(h, {item(1)}, 30);
         zyorderdata = nullptr;
         return lines;
       },
       {"-1.25;+0.50"}},
      {"__TMPPO",
       [&] {
         printposettings().clear();
         printposettings().forcepdf = true;
         po().PrintPO(1000, false);
         const std::string pdf = printposettings().pdffilename;
         printposettings().clear();
         StringList lines;
         if (!pdf.empty()) loadlistfromfile(lines, std::filesystem::path(pdf).replace_extension(".txt").string());
         return lines;
       },
       {}},
  };
  for (const Case& c : cases) {
    for (const auto what : {test::PlantedNames::kind::file, test::PlantedNames::kind::link}) {
      SCOPED_TRACE(std::string(c.prefix) + (what == test::PlantedNames::kind::file ? ", files" : ", links"));
      const test::PlantedNames planted(what, [&](TDateTime second) {
        return std::vector<std::string>{getlocalfolder() + c.prefix + datetimetoyymmddhhmmss(second) + ".txt"};
      });
      const StringList lines = c.print();
      EXPECT_EQ(values(lines, "Lineno"), StringList{"1"});
      EXPECT_EQ(values(lines, "Sph"), c.sph);
      EXPECT_EQ(planted.changed(), "");
    }
  }
  // The job files went once read; the print files stay, as they always did.
  for (const auto& e : std::filesystem::directory_iterator(getlocalfolder()))
    EXPECT_EQ(e.path().filename().string().find("__TMPViewJob"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace brevanth
