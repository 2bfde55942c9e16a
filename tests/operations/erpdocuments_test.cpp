// A job's ERP documents against the loopback ERP: each sequence (create or
// update, lines, release; transfer) with its responses, held, refused and
// half-made orders included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "operations/orders/erpdocuments.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/integrations/erpdouble.h"
#include "tests/orderrules/sessionfixture.h"
#include "tests/platform/xml10.h"

namespace brevanth {
namespace {

using test::decoderesponse;
using Decoded = test::ErpResponse;

// Reads one value of a job data list. A name that is not there gives the empty text v starts with,
// so a missing value and an empty one look alike to the caller.
std::string value(const StringList& list, const std::string& name) {
  std::string v;
  findnamevalue(list, name, v);
  return v;
}

// The ERP double names a call by page and operation. The same texts serve to check the calls made
// and to choose the call that is to fail.
const std::string kSO = "Page/SalesOrderImport:";
const std::string kPO = "Page/PurchaseOrderImport:";
const std::string kTF = "Page/TransferOrders:";

// Sends a job's documents through a real link to the loopback ERP and looks at both ends: the
// calls and documents the double holds, and the responses the link gathered. The members depend on
// one another in order of declaration: the double needs its folder, the session its lab folder,
// and docs the link. The double numbers documents onward within a test, SO1001 and then SO1002.
// Responses pile up on the link until clearresponse().
class ErpDocumentsTest : public ::testing::Test {
 protected:
  ErpDocumentsTest() {
    link.updatesettings(erp.wsaddr(), test::ErpDouble::kUser, test::ErpDouble::kPassword);
    link.httpoptions.cafile = erp.cafile();
    link.httpoptions.readtimeoutms = 5000;
    // The page for sales orders; the purchase order test changes it before its call, while
    // transfers have a page of their own in Config.
    link.wspage = "Page/SalesOrderImport";
    link.Config.TFPage = "Page/TransferOrders";
    link.entity = "NGL";
    // A plain pointer; the fixture keeps owning the session.
    docs.qvr = session.get();
  }
  // A job data list of the test job with `extra` lines.
  static StringList job(std::vector<std::string> extra) {
    // Tests change these base lines by position: ExtAccount is at index 1 and Refer at index 2.
    // Extra lines go behind them.
    StringList list{"Jobnum=123456", "ExtAccount=C1", "Refer=SMITH 12"};
    list.insert(list.end(), extra.begin(), extra.end());
    return list;
  }
  std::vector<Decoded> responses() const {
    std::vector<Decoded> out;
    for (const std::string& l : link.responselist) out.push_back(decoderesponse(l));
    return out;
  }

  test::TempDir dir;
  test::ErpDouble erp{dir.path()};
  test::LabFolder lab;
  std::unique_ptr<tQVRDatadefn> session = lab.session();
  tzydynamicsobj link;
  tzyerpdocuments docs{link};
};

TEST_F(ErpDocumentsTest, APrescriptionOrderIsCreatedGivenItsLinesAndReleased) {
  // The OPC value has a code for the right eye only, so the left lens becomes the general RXOrder
  // item without a location. The ERP value PO77 is not a sales order number, so an order is still
  // created.
  StringList list = job({"OT=0", "OPC=100234;", "TotalNett=70.00", "ERP=PO77",
                         "Prices=SV15:SV lens:1:40.00:0:40.00:0:R:12.00|SV15:SV lens:1:30.00:0:30.00:0:L:11.00"});
  ASSERT_TRUE(docs.create_SO_dynamics(list));
  // Three calls: the header, then the lines, then the release.
  EXPECT_EQ(erp.calls(), (std::vector<std::string>{kSO + "Create", kSO + "Update", kSO + "Update"}));
  EXPECT_EQ(erp.field("SO1001", "Location_Code"), "NORDA-MAIN");
  EXPECT_EQ(erp.field("SO1001", "Reason_Code"), "NGL");
  EXPECT_EQ(erp.field("SO1001", "External_Document_No"), "123456");
  EXPECT_EQ(erp.field("SO1001", "Release"), "true");
  ASSERT_EQ(erp.linecount("SO1001"), 2);
  EXPECT_EQ(erp.field("SO1001", "No", 10000), "100234");
  EXPECT_EQ(erp.field("SO1001", "Location_Code", 10000), "NORDA-MAIN");
  EXPECT_EQ(erp.field("SO1001", "Unit_Price", 10000), "40.00");
  EXPECT_EQ(erp.field("SO1001", "No", 10010), "RXOrder");
  EXPECT_EQ(erp.field("SO1001", "Location_Code", 10010), "");
  EXPECT_EQ(erp.field("SO1001", "Document_No", 10010), "SO1001");
  // The new number replaces PO77 in the caller's list, which is what makes the second run below an
  // update.
  EXPECT_EQ(value(list, "ERP"), "SO1001");
  EXPECT_EQ(value(list, "ERPKey"), "KEY;SO1001");
  ASSERT_EQ(link.responselist.size(), 1u);
  EXPECT_EQ(responses()[0].code, 'S');
  EXPECT_EQ(responses()[0].mess, "SO1001|KEY;SO1001");
  EXPECT_EQ(link.errmess, "SO1001|KEY;SO1001");

  // The same job again: its sales order is updated, not made twice.
  link.clearresponse();
  ASSERT_TRUE(docs.create_SO_dynamics(list));
  // Index 3 is the first call of the second run. An update here, and no SO1002, show that the job
  // kept its order.
  EXPECT_EQ(erp.calls().at(3), kSO + "Update");
  EXPECT_EQ(erp.document("SO1002"), "");
}

TEST_F(ErpDocumentsTest, ACreditIsOneCreditLineWithoutLocation) {
  // The negative total turns into a credit memo with a positive price: -25.00 is sent as 25.00.
  StringList list = job({"OT=1", "Credit=1", "TotalNett=-25.00", "Prices=SV15:SV lens:-1:25.00:0:-25.00:0:R:0"});
  ASSERT_TRUE(docs.create_SO_dynamics(list));
  EXPECT_EQ(erp.field("SO1001", "Document_Type"), "Credit_Memo");
  EXPECT_EQ(erp.field("SO1001", "Location_Code"), "");
  ASSERT_EQ(erp.linecount("SO1001"), 1);
  EXPECT_EQ(erp.field("SO1001", "No", 10000), "CREDITITEM");
  EXPECT_EQ(erp.field("SO1001", "Document_Type", 10000), "Credit_Memo");
  EXPECT_EQ(erp.field("SO1001", "Unit_Price", 10000), "25.00");
  EXPECT_EQ(erp.field("SO1001", "Description", 10000), "123456 SMITH 12");
}

TEST_F(ErpDocumentsTest, EveryDocumentSentIsXml10AndTheLogSaysWhatWasReplaced) {
  StringList list = job({"OT=1", "Credit=1", "TotalNett=-25.00", "Prices=SV15:SV lens:-1:25.00:0:-25.00:0:R:0"});
  // The space after the escape also ends it; digits directly behind would be read as part of the
  // same character. The control character is replaced by one question mark.
  list[2] = "Refer=SMITH\x01 12";
  ASSERT_TRUE(docs.create_SO_dynamics(list));
  ASSERT_FALSE(erp.received().empty());
  for (const auto& request : erp.received()) EXPECT_EQ(test::xml10problem(request.body), "") << request.body;
  EXPECT_EQ(erp.field("SO1001", "Description", 10000), "123456 SMITH? 12");
  bool logged = false;
  for (const std::string& line : link.loglist)
    logged = logged || line.find("1 character that XML 1.0 cannot carry replaced in Description") != std::string::npos;
  EXPECT_TRUE(logged);
}

// The job data list's own keys are found in any letter case.
TEST_F(ErpDocumentsTest, TheListsOwnKeysAreFoundInAnyCase) {
  StringList list{"Jobnum=123456", "ExtAccount=C1", "REFER=SMITH 12", "ot=1", "TotalNett=30.00"};
  ASSERT_TRUE(docs.create_SO_dynamics(list));
  // An order type of 1 has its stock at LAB, so this shows that the small ot was found; the stock
  // order below likewise proves the small w0 and refer.
  EXPECT_EQ(erp.field("SO1001", "Location_Code"), "LAB");
  EXPECT_EQ(erp.field("SO1001", "Description", 10000), "123456 SMITH 12");
  StringList stock{"Jobnum=123457", "ExtAccount=C1", "refer=JONES", "OT=31",
                   "Prices=A1:Lens A:2:10.00:10.00:18.00:0: :0", "w0=L,A1,Lens A,,REF1,2,500100,"};
  ASSERT_TRUE(docs.create_SO_dynamics(stock));
  EXPECT_EQ(erp.field("SO1002", "Location_Code"), "NORDA-MAIN");
  EXPECT_EQ(erp.field("SO1002", "Description", 10000), "REF1");
  EXPECT_EQ(erp.field("SO1002", "No", 10001), "500100");
}

TEST_F(ErpDocumentsTest, AStockOrderHasATextLineForEachReference) {
  // Three goods under two references make five lines, numbered from 10000 in steps of one: REF1,
  // its two goods, REF2, its one. A text line points at the first goods line after it. The code
  // 50X100 is not a number, so that line goes out as UNKNOWN, with its description and no
  // location.
  StringList list = job({"OT=31",
                         "Prices=A1:Lens A:2:10.00:10.00:18.00:0: :0|A2:Lens B:1:5.00:0:5.00:0: :0|"
                         "A3:Cloth:3:1.00:0:3.00:0: :0",
                         "W0=L,A1,Lens A,,REF1,2,500100,", "W1=L,A2,Lens B,,REF1,1,50X100,",
                         "W2=S,A3,Cloth,,REF2,3,500300,"});
  ASSERT_TRUE(docs.create_SO_dynamics(list));
  EXPECT_EQ(erp.field("SO1001", "Location_Code"), "NORDA-MAIN");
  ASSERT_EQ(erp.linecount("SO1001"), 5);
  EXPECT_EQ(erp.field("SO1001", "Type", 10000), "_blank_");
  EXPECT_EQ(erp.field("SO1001", "Description", 10000), "REF1");
  EXPECT_EQ(erp.field("SO1001", "Attached_to_Line_No", 10000), "10001");
  EXPECT_EQ(erp.field("SO1001", "No", 10001), "500100");
  EXPECT_EQ(erp.field("SO1001", "Quantity", 10001), "2");
  // Two at 10.00 make 20.00, the nett is 18.00, so the discount is 2.00, or 10 percent.
  EXPECT_EQ(erp.field("SO1001", "Line_Discount_Amount", 10001), "2.00");
  EXPECT_EQ(erp.field("SO1001", "Line_Discount_Percent", 10001), "10.00");
  EXPECT_EQ(erp.field("SO1001", "No", 10002), "UNKNOWN");
  EXPECT_EQ(erp.field("SO1001", "Description", 10002), "Lens B");
  EXPECT_EQ(erp.field("SO1001", "Location_Code", 10002), "");
  EXPECT_EQ(erp.field("SO1001", "Description", 10003), "REF2");
  EXPECT_EQ(erp.field("SO1001", "No", 10004), "500300");
}

TEST_F(ErpDocumentsTest, AHeldOrderAndARefusedReleaseAreReportedWithTheirNumber) {
  erp.holdcustomer("C1", "CREDIT HOLD");
  StringList list = job({"OT=1", "TotalNett=30.00"});
  // A hold does not fail the order: the H response comes first and the S response with the number
  // still follows.
  ASSERT_TRUE(docs.create_SO_dynamics(list));
  auto r = responses();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].code, 'H');
  EXPECT_EQ(r[0].mess, "CREDIT HOLD");
  EXPECT_EQ(r[1].code, 'S');

  link.clearresponse();
  erp.refusecredit("C2");
  // The list now has two ExtAccount lines, and the first one, C1, has to go for C2 to count.
  StringList refused = job({"OT=1", "TotalNett=30.00", "ExtAccount=C2"});
  refused.erase(refused.begin() + 1);  // the first ExtAccount
  EXPECT_TRUE(docs.create_SO_dynamics(refused));
  r = responses();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].code, 'H');
  EXPECT_EQ(r[0].mess.rfind("SO1002|Contact Credit Control", 0), 0u) << r[0].mess;
  EXPECT_EQ(r[1].code, 'S');
  EXPECT_EQ(r[1].mess, "SO1002|KEY;SO1002");
  // The order exists but stays unreleased, which the H response alone would not prove.
  EXPECT_EQ(erp.field("SO1002", "Release"), "");
}

TEST_F(ErpDocumentsTest, FailuresOfHeaderLinesAndReleaseCall) {
  // Without a header there is nothing to add lines to, so the sequence stops after one call,
  // answers false and leaves the list without an ERP number.
  erp.failnext(kSO + "Create", "The Customer C1 does not exist.");
  StringList list = job({"OT=1", "TotalNett=30.00"});
  EXPECT_FALSE(docs.create_SO_dynamics(list));
  EXPECT_EQ(erp.calls(), std::vector<std::string>{kSO + "Create"});
  ASSERT_EQ(link.responselist.size(), 1u);
  EXPECT_EQ(responses()[0].code, 'E');
  EXPECT_EQ(responses()[0].mess, "The Customer C1 does not exist.");
  EXPECT_EQ(value(list, "ERP"), "");

  link.clearresponse();
  erp.failnext(kSO + "Update", "Line 10000: item blocked");
  // The order was made, so the answer is true and its number is kept even though the lines were
  // refused; the E response is where the refusal shows.
  EXPECT_TRUE(docs.create_SO_dynamics(list));
  auto r = responses();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].code, 'E');
  EXPECT_EQ(r[0].mess, "Update: Line 10000: item blocked");
  EXPECT_EQ(r[1].mess, "SO1001|KEY;SO1001");
  EXPECT_EQ(value(list, "ERP"), "SO1001");

  // Releasing that order later: refused on credit, then released.
  link.clearresponse();
  // Holds for one call only, so the same release sent again goes through.
  erp.failnext(kSO + "Update", "Contact Credit Control first");
  EXPECT_TRUE(docs.release_SO_dynamics(list));
  EXPECT_EQ(responses().back().code, 'H');
  EXPECT_EQ(responses().back().mess, "SO1001|Contact Credit Control first");
  EXPECT_TRUE(docs.release_SO_dynamics(list));
  EXPECT_EQ(link.responselist.back(), "Release:123456:S:SO1001|");
  EXPECT_EQ(erp.field("SO1001", "Release"), "true");
}

TEST_F(ErpDocumentsTest, WithoutASessionOrAnAddressNothingIsSent) {
  // Never given a session, so it answers before the link is used.
  tzyerpdocuments nosession(link);
  StringList list = job({});
  EXPECT_FALSE(nosession.create_SO_dynamics(list));
  EXPECT_EQ(link.responselist.back(), "Sale:123456:E:Not Assigned");
  link.wsaddr.clear();
  EXPECT_FALSE(docs.create_SO_dynamics(list));
  EXPECT_EQ(decoderesponse(link.responselist.back()).mess, kErpNoAddressMessage);
  EXPECT_TRUE(erp.calls().empty());
}

TEST_F(ErpDocumentsTest, APurchaseOrderHasOneLinePerEyeRun) {
  link.wspage = "Page/PurchaseOrderImport";
  // Neighbouring lines of one eye are summed into one cost, and a B line joins the left side: R
  // 10.00 + 2.00 is 12.00, B 1.50 + L 3.00 is 4.50, and the late R of 4.00 starts a run of its
  // own.
  StringList list = job({"Suppliercode=V100",
                         "Prices=a:x:1:0:0:0:0:R:10.00|b:x:1:0:0:0:0:R:2.00|c:x:1:0:0:0:0:B:1.50|"
                         "d:x:1:0:0:0:0:L:3.00|e:x:1:0:0:0:0:R:4.00"});
  ASSERT_TRUE(docs.create_PO_dynamics(list));
  EXPECT_EQ(erp.calls(), (std::vector<std::string>{kPO + "Create", kPO + "Update", kPO + "Update"}));
  EXPECT_EQ(erp.field("PO2001", "Buy_from_Vendor_No"), "V100");
  EXPECT_EQ(erp.field("PO2001", "Location_Code"), "LAB");
  // Lines 5000, 5010 and 5000 again: the last R merges into the stored 5000.
  EXPECT_EQ(erp.field("PO2001", "Unit_Cost", 5010), "4.50");
  EXPECT_EQ(erp.field("PO2001", "Unit_Cost", 5000), "4.00");
  EXPECT_EQ(erp.field("PO2001", "Description", 5010), "123456_L SMITH 12");
  EXPECT_NE(erp.received()[1].body.find("<Line_No>5000</Line_No><Type>Item</Type><No>RXOrder</No>"
                                        "<Description>123456_R SMITH 12</Description><Quantity>1"
                                        "</Quantity><Unit_Cost>12.00</Unit_Cost>"),
            std::string::npos);
  EXPECT_EQ(link.responselist.back(), "Purchase:123456:S:PO2001|KEY;PO2001");
}

TEST_F(ErpDocumentsTest, TransferOrders) {
  // The same code for both eyes becomes one line with a quantity of 2.
  EXPECT_EQ(docs.create_TF_dynamics3("123456", "", "100234", "100234", ""), "TF3001|KEY;TF3001");
  EXPECT_EQ(erp.field("TF3001", "Transfer_from_Code"), "NORDA-MAIN");
  ASSERT_EQ(erp.linecount("TF3001"), 1);
  EXPECT_EQ(erp.field("TF3001", "Quantity", 10000), "2");
  EXPECT_EQ(erp.field("TF3001", "Release"), "true");

  // Two different codes and a further item take separate lines, the item at 30000, and the goods
  // leave from another location.
  EXPECT_EQ(docs.create_TF_dynamics3("123457", "", "100234", "100235", "900001"), "TF3002|KEY;TF3002");
  EXPECT_EQ(erp.field("TF3002", "Transfer_from_Code"), "BRASK-MAIN");
  EXPECT_EQ(erp.field("TF3002", "Item_No", 30000), "900001");

  // The header is made before the lines fail, so the response names TF3003 while the caller gets
  // the bare error text, and the order is not released.
  erp.failnext(kTF + "Update", "Item 100235 is blocked.");
  EXPECT_EQ(docs.create_TF_dynamics3("123458", "", "", "100235", ""), "Item 100235 is blocked.");
  EXPECT_EQ(link.responselist.back(), "Transfer:123458:E:\"TF3003|Transfer:Item 100235 is blocked.\"");
  EXPECT_EQ(erp.field("TF3003", "Release"), "");
}

}  // namespace
}  // namespace brevanth
