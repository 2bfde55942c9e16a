// Business operations that write to the database, cut at each of their
// statements in turn (see tests/support/writercuts.h): stock numbers and
// movements, bins, OPC records, purchase-order numbers and lines, promotion
// trail and basket rows, a department's machines, the voucher import,
// engraving codes and safety-eyewear orders; a purchase order printed,
// whose reads are cut the same way; and the export-customs summary, whose
// walk over the customers writes the monthly credit of those it is due to. Every run starts from copies of the
// tables the program made once, and from new objects.
#include "tests/support/writercuts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/sessionexchangeobjs.h"
#include "exchange/xfr/ediobj.h"
#include "foundation/delimited.h"
#include "foundation/folders.h"
#include "foundation/linebreaks.h"
#include "foundation/listfiles.h"
#include "operations/common/commondata.h"
#include "operations/common/engrave.h"
#include "operations/common/eoriobj.h"
#include "operations/common/zyglobals.h"
#include "operations/inventory/advobj.h"
#include "operations/inventory/invenobj.h"
#include "operations/orders/poobj.h"
#include "operations/orders/returnobj.h"
#include "operations/orders/safetyobj.h"
#include "operations/orders/voucherobj.h"
#include "operations/zyoperations.h"
#include "platform/atomicfile.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/returns.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/zydataapp.h"
#include "tests/exchange/orderfixture.h"
#include "tests/foundation/uploads.h"
#include "tests/integrations/binprogram.h"
#include "tests/integrations/quicklog.h"
#include "tests/operations/inventoryfixture.h"
#include "tests/operations/springallowance.h"
#include "tests/operations/writercutfixture.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/orderdb/ordertables.h"
#include "tests/orderrules/sessionfixture.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/statementcut.h"

namespace brevanth {
namespace {

TEST_F(OpWriterCuts, StockMovements) {
  const std::string one = item(kItem, 10, ", Bin, OverstockBin, OverstockLevel", ", 'PK1', 'OV1', 3");
  runall({
      numbercase(),
      stockcase("a receipt", one, [](tInvenObj& inv, int64_t& n) { inv.Setstockreceipt(n, kItem, 5, "R1", "SUP"); }),
  });
}

TEST_F(OpWriterCuts, BinsAndTransfers) {
  const std::string one = item(kItem, 10, ", Bin, OverstockBin, OverstockLevel", ", 'PK1', 'OV1', 3");
  runall({
      stockcase("a bin", one, [](tInvenObj& inv, int64_t& n) { inv.Setbin(kItem, "PK2", n, "B1"); }),
  });
}

TEST_F(OpWriterCuts, OPCRecords) {
  const std::string one = item(kItem, 10) + "; INSERT INTO inv_opc (OPC, Form, Keyval) VALUES ('OPC9', 'L', '" +
                          kOther + "'), ('OPC8', 'L', '" + kOther + "')";
  runall({
      loggedcase("a new OPC code", one,
                 [](Objects& o) {
                   o.inv().AddLensOPC(kItem, "OPC1");
                   return std::string();
                 }),
      loggedcase("an OPC code changed",
                 one +
                     "; INSERT INTO inv_opc (OPC, Form, Keyval) VALUES "
                     "('OPC7', 'L', '" +
                     kItem + "')",
                 [](Objects& o) {
                   o.inv().AddLensOPC(kItem, "OPC1");
                   return std::string();
                 }),
      loggedcase("OPC codes deleted", one,
                 [](Objects& o) {
                   o.inv().deleteopcrecordsinlist({"OPC9", "OPC8"});
                   return std::string();
                 }),
      loggedcase("a semi-finished OPC code", one,
                 [](Objects& o) {
                   const bool ok = o.inv().putopcforsemifin("OPC5", "ABC", "65", "4.00", "2.00", "R", "Blank");
                   return std::string(ok ? "true" : "false");
                 }),
  });
}

TEST_F(OpWriterCuts, PurchaseOrders) {
  const std::string counter = "INSERT INTO settings (IDField, Setting) VALUES ('NextPONum', '1000')";
  const std::string header = counter +
                             "; INSERT INTO po_header (PONum, PODate, "
                             "POSupplier, POStatus) VALUES ('000000001000', "
                             "'260101120000', 'SUP1', 'A')";
  const std::string line = header +
                           "; INSERT INTO po_item (Key1, PONum, `Lineno`, "
                           "ItemProdcode, ItemQtyOrdered, InventoryUpdate) "
                           "VALUES ('0000000010000001', '000000001000', 1, '" +
                           kItem + "', 4, 'Y')";
  auto said = [](bool ok, const std::string& value) { return test::Outcome{ok, value, ok ? "" : layererror()}; };
  runall({
      pocase("a number", counter,
             [&](tPOObj& po) {
               const int32_t n = po.FindNextPONum(1);
               return said(n > 0, std::to_string(n));
             }),
      pocase("a header", counter,
             [&](tPOObj& po) {
               const StringList details = {"Deliver=Stores", "Comment=Urgent", "Refer=R7"};
               return said(po.AddPOHeader(1001, "SUP1", &details), "");
             }),
      pocase("a supplier", counter + "; INSERT INTO po_supplier (Code, Name) VALUES ('SUP1', 'Lens Maker')",
             [&](tPOObj& po) { return said(po.MakePOSupplierentry("SUP2", "Frame Maker", "Q1"), ""); }),
      pocase("a line", header,
             [&](tPOObj& po) {
               return said(po.Additem(1000, 1, "OPC1", kItem, 4, "Lens", "REF", "R", true, 2.5, "B1", ""), "");
             }),
      pocase("a line changed", line,
             [&](tPOObj& po) {
               return said(po.Updateitem(1000, 1, "OPC1", kItem, 6, "Lens 2", "REF", "R", false, 3.75, "B2"), "");
             }),
      pocase("a line deleted", line, [&](tPOObj& po) { return said(po.Deleteitem(1000, 1), ""); }),
      numbered(pocase("a supplier's current order",
                      counter + "; INSERT INTO po_supplier (Code, Name) VALUES ('SUP1', 'Lens Maker')",
                      [&](tPOObj& po) {
                        std::string name;
                        const int32_t n = po.findcurrentponum("SUP1", name);
                        return said(n > 0, std::to_string(n) + " " + name);
                      }),
               "NextPONum"),
      pocase("a supplier's last order",
             header + "; INSERT INTO po_supplier (Code, Name, CurrentPONum) VALUES ('SUP1', 'Lens Maker', 900)",
             [&](tPOObj& po) {
               const int32_t n = po.findLastPOforSupplier("SUP1");
               return said(n > 0, std::to_string(n));
             }),
  });
}

// 15 December 2026, 10:05:30: the trail's minute.
TDateTime trailminute() {
  DateTimeParts p;
  p.year = 2026;
  p.month = 12;
  p.day = 15;
  p.hour = 10;
  p.minute = 5;
  p.second = 30;
  return EncodeDateTime(p);
}

using test::springallowance;

TEST_F(OpWriterCuts, PromotionAllowances) {
  auto open = [](Objects&) {
    EXPECT_TRUE(zyapp->OpenAdvtables("TESTER"));
    zyadvobj()->overridenow = trailminute();
  };
  const std::vector<std::string> ignored = {"adv_trail.Entered"};
  // The object numbers its trail rows on from its last line of the minute,
  // which a server put back behind it does not undo: lines may have gaps.
  const std::vector<std::string> lines = {"adv_trail.Entered", "adv_trail.Trailkey", "adv_trail.Linenum"};
  runall({
      opencase("a trail comment", "", ignored, open,
               [](Objects&) {
                 const bool ok = zyadvobj()->Addtrailcomment("SPRING", "Note", "ACC1");
                 return test::Outcome{ok, "", ok ? "" : "told false"};
               }),
      opencase("an allowance added", "", lines, open,
               [](Objects&) {
                 const bool ok = zyadvobj()->updatecustomer(springallowance(), "new", true);
                 return test::Outcome{ok, "", ok ? "" : "told false"};
               }),
      opencase("an allowance changed",
               "INSERT INTO adv_customer (`Key`, Name, Customer, Productcode, Start, End, Allowed, Used, SourceID, "
               "Paidfor, AdvPaid) VALUES ('SPRING-ACC1-LENS1', 'SPRING', 'ACC1', 'LENS1', '260101', '261231', 5, 1, "
               "'SRC9', '1', 0)",
               lines, open,
               [](Objects&) {
                 advcustomerdefn c = springallowance();
                 c.allowed = 6;
                 c.enddate = "270131";
                 const bool ok = zyadvobj()->updatecustomer(c, "promo", true);
                 return test::Outcome{ok, "", ok ? "" : "told false"};
               }),
      opencase("a basket row", "", ignored, open,
               [](Objects&) {
                 zyadvobj()->updatebasket("SPRING", "LLENS1");
                 return test::Outcome{true, "", ""};
               }),
  });
}

// An import whose rows the server took, told "loaded, not read again".
test::WriterCase imported(test::WriterCase c) {
  c.partial = [](const test::Snapshot& state, const test::Outcome& out) {
    const auto rows = state.find("lab.vouchers");
    return out.said.rfind("Loaded ", 0) == 0 && rows != state.end() && rows->second.size() == 1;
  };
  return c;
}

TEST_F(OpWriterCuts, ReturnsAndVouchers) {
  auto returns = [](Objects& o) {
    o.ret = std::make_unique<tReturnObj>(zyapp);
    o.ret->OpenReturn("AB1");
    EXPECT_TRUE(o.ret->ReturnOpened);
  };
  auto told = [](bool ok, const std::string& value = "") {
    return test::Outcome{ok, value, ok ? "" : "told false: " + layererror()};
  };
  const std::string lists =
      "INSERT INTO settings (IDField, Setting) VALUES ('_REAS0001', "
      "'Scratched'), "
      "('_REAS0002', 'Chipped'), ('_MACHINE01', 'Edger'), ('_NTOL01', 'Other')";
  runall({
      opencase("a return numbered after its job's lines",
               "INSERT INTO returns (Key1, JobNum, LineId, Eye, Rejected) VALUES ('77-0001', 77, 1, 'R', "
               "'241220101500')",
               {}, returns,
               [&](Objects& o) {
                 returndefn one;
                 one.jobnum = 77;
                 one.Rejected = "241220101600";
                 one.Eye = U'L';
                 one.Departmentcode = "0001";
                 return told(o.ret->Addreturn(one), std::to_string(one.lineno));
               }),
      opencase("a department's machines saved", lists, {}, returns,
               [&](Objects& o) { return told(o.ret->savemachinesfordepartment("0041", "01,02")); }),
      imported(opencase(
          "vouchers imported", "", {}, [](Objects&) { EXPECT_TRUE(zyapp->OpenVouchertables("TESTER")); },
          [this](Objects&) {
            test::landed(files_.write("vouchers/vouchers.csv",
                                      "Voucher,Actiontype,Supplier,Products1,Products2,Offerpc,Offervalue,"
                                      "Pricelist,Start,End,Account,Order1,Order2,Value1,Value2,Vouchervalue,"
                                      "EarlierOrder,Credit1,Credit2,SalesCode,Extras\r\n"
                                      "SPRING01,2,SUP,LENS1,,10,5.5,1,260101,261231,,0,0,0,0,0,N,0,0,SC,\r\n"));
            zyvoucherobj()->AutoImportVoucher("");
            return test::Outcome{true, "", ""};
          })),
  });
}

TEST_F(OpWriterCuts, EngravingCodes) {
  auto told = [](bool ok) { return test::Outcome{ok, "", ok ? "" : "told false: " + layererror()}; };
  const std::string rows =
      "INSERT INTO settings (IDField, Setting) VALUES "
      "('_ENGRAV_ACC1-SRC-D1', 'OLD')";
  runall({
      opencase("an engraving code", rows, {}, {},
               [&](Objects&) { return told(zyengraveobj{}.setengrave("ACC1", "SRC", "D1", "E7")); }),
      opencase("an alternative design", rows, {}, {},
               [&](Objects&) { return told(zyengraveobj{}.setaltdesign("ACC1", "SRC", "D1", "ALT")); }),
      opencase("a supplier reference", rows, {}, {},
               [&](Objects&) { return told(zyengraveobj{}.setsupprefcode("ACC1", "SRC", "REF9")); }),
  });
}

// Safety-eyewear orders: the order session (its catalogue lab folder) beside
// the program's tables, and the jobs, customer and safety tables.
class SafetyWriterCuts : public OpWriterCuts {
 protected:
  void SetUp() override {
    OpWriterCuts::SetUp();
    if (HasFatalFailure()) return;
    server_.exec(test::kJobsTableDdl, "tpl");
    server_.exec(test::kCustomerTableDdl, "tpl");
    {
      test::InventoryConnection c(server_.address(), "tpl", files_, "TESTER");
      ASSERT_TRUE(c.opened());
      ASSERT_TRUE(zyapp->CheckSafetyOpen("CLERK"));
    }
    tables_.clear();
    splitdelimited(server_.cell("SELECT GROUP_CONCAT(TABLE_NAME SEPARATOR ',') FROM information_schema.TABLES "
                                "WHERE TABLE_SCHEMA = 'tpl'"),
                   tables_, ',');
    session_ = test::ordersession(lab_);
    zyorderdata = session_.get();
    // The order lines of source number C00042 (job 120004) as an XFR order
    // file has them.
    test::uncutorder(*session_);
    session_->inp.cusno = "ACME2";
    usersessiondefn& u = *session_->Usersessiondata;
    u.LabEDIFolder = (lab_.dir.path() / "edi").string();
    u.LabEDIFileFormat = 1;
    std::filesystem::create_directories(u.LabEDIFolder);
    TEDIobj& edi = sessionediobj(*session_);
    ASSERT_TRUE(edi.makeedifile("C00042", "", u)) << edi.errormessage;
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(edi.edifilename, bytes));
    foreachline(bytes, [this](std::string_view line) {
      if (line.size() >= 8) xfrlines_.emplace_back(line);
    });
    session_->clearinputrec();
  }
  void TearDown() override {
    zyorderdata = nullptr;
    session_.reset();
  }

  // How the order reaches the program.
  enum class source { inputrecord, xfrfile, outside };

  // The temporary order files left in the local data folder.
  static std::string temporaryfiles() {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(getlocalfolder())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("__tmp", 0) == 0) names += name + " ";
    }
    return names;
  }

  // The order of source number C0042 (job 120042; from the XFR file the
  // order above) with its safety data.
  test::WriterCase safetycase(const std::string& name, const std::string& rows, source from) {
    test::WriterCase c;
    c.name = name;
    c.databases = {"lab"};
    // Stamps of the minute the run wrote them.
    c.ignored = {"orders.EnteredDate", "orders.LastActivity", "safety.Entered"};
    c.seed = seed(rows);
    const std::filesystem::path drafts = files_.path() / "drafts";
    const std::filesystem::path draft = drafts / "120042_quorax.draft";
    c.make = make(
        [this, from, drafts, draft](Objects&) {
          tSafetyObj& safety = *zysafetyobj();
          safety.QuoraxAddMode = from == source::outside;
          safety.QuoraxAddfolder = drafts.string();
          std::filesystem::remove_all(drafts);
          std::filesystem::create_directories(drafts);
          if (from == source::xfrfile) {
            session_->clearinputrec();
          } else {
            test::uncutorder(*session_);
            session_->inp.cusno = "ACME2";
            session_->inp.jobnum = "C0042";
          }
          std::string errmess;
          safety.writesafety({"Delname=Works Canteen", "Delcusno=D100", "Invname=Acme Steel Ltd", "Invcusno=I200",
                              "ExamA=10.00", "Patient=J Smith", "Ordno=ORD77"},
                             xfrlines_, from == source::xfrfile, errmess);
          EXPECT_EQ(temporaryfiles(), "") << "a temporary order file left behind: " << errmess;
          if (from == source::outside) {
            // A draft only of an order the server holds with its job data.
            const bool recorded = server_.cell(
                                      "SELECT COUNT(*) FROM lab.orders o JOIN lab.jobs j ON "
                                      "j.AutoJobnum = o.AutoJobnum WHERE o.AutoJobnum = 120042") == "1";
            EXPECT_EQ(std::filesystem::exists(draft), recorded) << errmess;
          }
          return test::Outcome{errmess.empty(), "", errmess};
        },
        [](Objects&) {
          zyapp->customerobj = std::make_unique<tzycustomer>();
          EXPECT_TRUE(zyapp->customerobj->openprimary("lab"));
          EXPECT_TRUE(zyapp->CheckSafetyOpen("CLERK"));
        });
    // The order and its job data are written first, as one unit, and alone
    // decide whether anything is recorded; its safety row and each customer
    // (none for the outside source) are then stored one by one, and the
    // answer names each that was not. Recording the same order again
    // completes what such a failure left.
    c.rerun = true;
    const bool customers = from != source::outside;
    c.partial = [customers](const test::Snapshot& state, const test::Outcome& out) {
      auto rows = [&](const std::string& table, const std::string& lead = "") {
        const auto t = state.find("lab." + table);
        size_t n = 0;
        if (t != state.end())
          for (const std::string& row : t->second) n += row.rfind(lead, 0) == 0 ? 1 : 0;
        return n;
      };
      auto kept = [&](const std::string& missing) {
        return customers && out.said.find(missing) == std::string::npos ? 1u : 0u;
      };
      size_t others = 0;
      for (const auto& [table, content] : state)
        if (table != "lab.orders" && table != "lab.jobs" && table != "lab.safety" && table != "lab.customer")
          others += content.size();
      return others == 0 && rows("orders") == 1 && rows("jobs") == 1 &&
             rows("safety") == (out.said.find("The safety data ") == std::string::npos ? 1u : 0u) &&
             rows("customer") == kept("Customer D100 not") + kept("Customer I200 not") &&
             rows("customer", "D100 |") == kept("Customer D100 not");
    };
    return c;
  }

  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_;
  StringList xfrlines_;
};

TEST_F(SafetyWriterCuts, SafetyOrders) {
  runall({
      safetycase("a safety order recorded", "", source::inputrecord),
  });
}

TEST_F(SafetyWriterCuts, SafetyOrderFiles) {
  runall({
      safetycase("a safety order recorded from an XFR order file", "", source::xfrfile),
  });
}

TEST_F(SafetyWriterCuts, OutsideSourceOrders) {
  runall({
      safetycase("an order of the outside source recorded", "", source::outside),
  });
}

// A purchase order as its user prints it: the order group opened, the order
// and its lines read, and its page made with its delivery customer and the
// job its sales number names. Each read is cut in turn (no restarts: the
// path writes nothing); a read that did not come is a page not made, never
// a page without what the read was for.
class POPrintCuts : public OpWriterCuts {
 protected:
  void SetUp() override {
    OpWriterCuts::SetUp();
    if (HasFatalFailure()) return;
    server_.exec(test::kJobsTableDdl, "tpl");
    server_.exec(test::kCustomerTableDdl, "tpl");
    tables_.clear();
    splitdelimited(server_.cell("SELECT GROUP_CONCAT(TABLE_NAME SEPARATOR ',') FROM information_schema.TABLES "
                                "WHERE TABLE_SCHEMA = 'tpl'"),
                   tables_, ',');
    session_ = test::ordersession(lab_);
    zyorderdata = session_.get();
  }
  void TearDown() override {
    zyorderdata = nullptr;
    session_.reset();
  }

  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_;
};

TEST_F(POPrintCuts, APurchaseOrderPrinted) {
  const std::string rows =
      "INSERT INTO po_header (PONum, PODate, POSupplier, POStatus, Delivery, Sales, Reference) VALUES "
      "('000000001000', '260101120000', 'SUP1', 'A', 'ACC1', '123456', 'PO7'); "
      "INSERT INTO customer (Account, Name, Address1) VALUES ('ACC1', 'Eye Shop', '2 High St'), ('ACC2', 'B', ''); "
      "INSERT INTO po_item (Key1, PONum, `Lineno`, ItemProdcode, ItemQtyOrdered, InventoryUpdate) VALUES "
      "('0000000010000001', '000000001000', 1, '" + std::string(kItem) + "', 4, 'Y'), "
      "('0000000010000002', '000000001000', 2, '" + std::string(kOther) + "', 2, 'Y'); "
      "INSERT INTO po_supplier (Code, Name) VALUES ('SUP1', 'Lens Maker'); " +
      item(kItem, 10) + "; " +
      "INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference) VALUES (123456, 'ACC1 REF', 'ACC1', 'REF'); "
      "INSERT INTO jobs (AutoJobnum, OrderId, JobData) VALUES (123456, 'ACC1 REF', 'refer=AB12\r\nSph=-1.25')";
  test::WriterCase c;
  c.name = "a purchase order printed";
  c.databases = {"lab"};
  c.seed = seed(rows);
  // The path writes nothing: killed links and queries cut each read.
  c.restartat = {static_cast<std::size_t>(-1)};
  const std::string page = (files_.path() / "po.txt").string();
  c.make = make(
      [page](Objects&) {
        tPOObj& po = *zypoobj();
        auto failed = [](const std::string& what) { return test::Outcome{false, "", what + ": " + layererror()}; };
        std::filesystem::remove(page);
        StringList items;
        if (!po.Readpo(1000, &items)) return failed("not read");
        if (!po.MakePrintfile(zyapp->poheaderobj->d, items, 30, page)) return failed("no page");
        StringList lines;
        if (!loadlistfromfile(lines, page)) return failed("the page not read back");
        // The page's own name and the time it was made differ from run to run.
        std::string value;
        for (const std::string& l : lines)
          if (l.rfind("Filename=", 0) != 0 && l.rfind("PrintDate=", 0) != 0 && l.rfind("PrintTime=", 0) != 0)
            value += l + "\n";
        return test::Outcome{true, value, ""};
      },
      [](Objects&) {
        EXPECT_TRUE(zyapp->CheckPOOpen("BUYER"));
        // As a plain open leaves them: each look-up reads, another's row held.
        zyapp->customerobj = std::make_unique<tzycustomer>();
        EXPECT_TRUE(zyapp->customerobj->openprimary("lab"));
        EXPECT_EQ(zyapp->customerobj->Readcustomerdata("ACC2"), treadanswer::found);
      });
  runall({c});
}

// The export-customs summary's program: the business tables and the data
// module of one program, and an order session.
struct CustomsProgram {
  std::unique_ptr<test::BinProgram> program;
  std::unique_ptr<test::LabFolder> lab;
  std::unique_ptr<tQVRDatadefn> session;
  std::unique_ptr<test::QuickLog> quicklog;
  ~CustomsProgram() {
    zycommondata.EORIData.reset();
    session.reset();
  }
};

class CustomsWriterCuts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables as the program shapes them, once: every seed copies them.
    server_.exec("CREATE DATABASE shapes");
    server_.exec(test::keyedordersddl(), "shapes");
    server_.exec(test::kSettingsTableDdl, "shapes");
    server_.exec(test::kCustomerTableDdl, "shapes");
    {
      test::BinProgram shaper(server_.address(), "shapes", files_.path() / "shapes", {});
      ASSERT_TRUE(shaper.opened());
    }
    const std::string names = server_.cell(
        "SELECT GROUP_CONCAT(TABLE_NAME SEPARATOR ',') FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'shapes'");
    splitdelimited(names, tables_, ',');
  }
  void TearDown() override { zycommondata.EORIData.reset(); }

  // Customers of two areas, C1's monthly credit due (its last reset long
  // ago), and a commodity code of one area.
  void seed(test::PrivateServer& s) {
    std::string sql = made_ ? "USE lab" : "DROP DATABASE IF EXISTS lab; CREATE DATABASE lab; USE lab";
    for (const std::string& t : tables_)
      sql += made_ ? "; DELETE FROM `" + t + "`" : "; CREATE TABLE `" + t + "` LIKE shapes.`" + t + "`";
    made_ = true;
    s.exec(sql +
           "; INSERT INTO customer (Account, Name, EORIArea, EORIBox, CreditLimit, MonthlyCreditLimit, CreditReset) "
           "VALUES ('C1', 'One', 'UK', 'B1', 100, 500, '0001'), ('C2', 'Two', 'FR', 'B2', 0, 0, NULL), "
           "('C3', 'Three', NULL, NULL, 0, 0, NULL), ('C4', 'Four', 'UK', 'B2', 0, 0, NULL);"
           "INSERT INTO settings (IDField, Setting) VALUES ('EORICodeUKSpecPL', '9004:Plastic spectacles')");
  }

  test::PrivateServer server_;
  test::StatementCut relay_{server_};
  test::TempDir files_;
  std::vector<std::string> tables_;
  bool made_ = false;
};

TEST_F(CustomsWriterCuts, TheSummaryWalksCustomersWhoseCreditIsDue) {
  test::WriterCase c;
  c.name = "the customs summary's areas, C1's monthly credit due";
  c.databases = {"lab"};
  c.restarts = false;
  c.seed = [this](test::PrivateServer& s) { seed(s); };
  c.make = [](const test::ServerAddress& a, const std::filesystem::path& folder) {
    auto o = std::make_unique<CustomsProgram>();
    o->program = std::make_unique<test::BinProgram>(a, "lab", folder, test::binprogramoptions{});
    EXPECT_TRUE(o->program->opened());
    o->lab = std::make_unique<test::LabFolder>();
    o->session = o->lab->session();
    o->quicklog = std::make_unique<test::QuickLog>(folder / "quick");
    return test::writer<CustomsProgram>(std::move(o), [](CustomsProgram& o) {
      // Each run is a process's first summary: the customer table as the
      // process's opening read it, then the walk over its rows.
      if (!zyapp->customerobj->forcereload()) return test::Outcome{false, "", "customers not read: " + zylayererror()};
      zycommondata.EORIData.reset();
      const size_t lines = zyapp->Openlog.size();
      zycommondata.CheckEORIOpen(*o.session);
      test::Outcome out{true, "", o.quicklog->since()};
      for (size_t i = lines; i < zyapp->Openlog.size(); ++i) out.said += zyapp->Openlog[i] + "\n";
      const TEoriobj* e = zycommondata.EORIData.get();
      if (!e) return test::Outcome{false, "", "no summary made; " + out.said};
      for (const std::string& area : e->arealist) out.value += area + "=" + e->areanv.getvalue(area) + "\n";
      StringList boxes;
      e->areabox.exportlist(&boxes);
      for (const std::string& line : boxes) out.value += line + "\n";
      return out;
    });
  };
  // The summary stands on the rows it walked; a reset the walk could not
  // store is logged by account and made again at the next read of the row.
  c.selfcompleting = [](const test::Snapshot& start, const test::Snapshot& end, const test::Snapshot& state,
                        const test::Outcome& out) {
    return test::endbutrows(start, end, state, "lab.customer",
                            test::namedin(out.said, "Monthly credit of ", " not stored"));
  };
  test::runwritercase(server_, relay_, c, files_.path() / "customs");
}

}  // namespace
}  // namespace brevanth
