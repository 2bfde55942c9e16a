// The ERP link against the loopback ERP: its response and log lines, the
// customer, level and event queries and the order functions, with the
// ERP's faults, silences and outages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integrations/erp/zydynamics.h"
#include "tests/integrations/erpdouble.h"
#include "tests/platform/proxyforms.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::decoderesponse;
using Decoded = test::ErpResponse;

bool logholds(const StringList& log, const std::string& text) {
  for (const std::string& l : log)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

class ZyDynamicsTest : public ::testing::Test {
 protected:
  ZyDynamicsTest() {
    link.updatesettings(erp.wsaddr(), test::ErpDouble::kUser, test::ErpDouble::kPassword);
    link.httpoptions.cafile = erp.cafile();
    link.httpoptions.readtimeoutms = 5000;
    link.Config.Actionspage = "Codeunit/OrderIntegrationFunctions";
    link.Config.EventsPage = "Page/IntegrationEvents";
  }
  void TearDown() override {
    for (const std::string& l : link.loglist) EXPECT_EQ(l.find(test::ErpDouble::kPassword), std::string::npos) << l;
  }

  test::TempDir dir;
  test::ErpDouble erp{dir.path()};
  tzydynamicsobj link;
};

TEST(ZyDynamicsResponse, LinesSurviveTheRoundTripAndUnreachableServicesDecodeAsN) {
  struct Case {
    std::string message;
    char stored, decoded;
  } cases[] = {{"SO1001|KEY;SO1001", 'S', 'S'},
               {"Release: a: b: c", 'E', 'E'},
               {"Service unavailable (503)", 'E', 'N'},
               {"the SERVICE UNAVAILABLE here", 'H', 'N'},
               {"Document SO9 could not be found", 'E', 'N'},
               {"", 'F', 'F'}};
  for (const Case& c : cases) {
    tzydynamicsobj link;
    link.createresponse("Sale", "123:4", c.stored, c.message);
    ASSERT_EQ(link.responselist.size(), 1u);
    const Decoded d = decoderesponse(link.responselist[0]);
    EXPECT_EQ(d.func, "Sale");
    EXPECT_EQ(d.job, "123:4");
    EXPECT_EQ(d.mess, c.message);
    EXPECT_EQ(d.code, c.decoded) << c.message;
  }
}

TEST(ZyDynamicsRecords, CustomerAndEventLinesReadBack) {
  dyncustomerdefn c;
  c.name = "Vision|Care";
  c.town = "Leeds";
  c.Blocked = "S";
  c.CreditOK = true;
  c.DeliveryBox = "12";
  dyncustomerdefn back;
  back.decode(c.encode());
  EXPECT_EQ(back.encode(), c.encode());
  EXPECT_EQ(back.name, "Vision|Care");
  EXPECT_TRUE(back.CreditOK);

  EventsRecdefn e;
  e.EventID = 7;
  e.EventType = "F";
  e.Entity = "LAB1";
  e.Acknowledged = true;
  EXPECT_EQ(e.encode(), "7|F|||||||TRUE|LAB1");
  EventsRecdefn eb;
  eb.decode(e.encode());
  EXPECT_TRUE(eb.evTypeStockChange());
  EXPECT_TRUE(eb.Acknowledged);
  EXPECT_EQ(eb.Entity, "LAB1");
}

TEST_F(ZyDynamicsTest, CustomersAreAskedTogetherAndEncoded) {
  erp.addcustomer("C1", "<Name>  Vision Care </Name><City>Leeds</City><Blocked>Ship</Blocked>"
                        "<Credit_Limit_LCY>1500.00</Credit_Limit_LCY><CreditOk>true</CreditOk>"
                        "<AssignedDeliveryBoxNo>7</AssignedDeliveryBoxNo>");
  erp.addcustomer("C2", "<Name>Eyes</Name><Currency_Code>EUR</Currency_Code>");
  erp.addcustomer("C3", "<Name>Not asked</Name>");
  link.wspage = "Page/CustomerIntegration";
  StringList data;
  ASSERT_TRUE(link.get_Customer({"C1", "C2"}, data));
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0], "C1=  Vision Care |||Leeds||||||||GBP|S|1500.00|TRUE|7");
  EXPECT_EQ(data[1], "C2=Eyes|||||||||||EUR| ||FALSE|");
  EXPECT_NE(erp.received().back().body.find("<Field>No</Field><Criteria>C1|C2</Criteria>"), std::string::npos);
  ASSERT_EQ(link.responselist.size(), 1u);
  EXPECT_EQ(link.responselist[0], "Customer:C1:S:");
  EXPECT_TRUE(logholds(link.loglist, "Match=C1 "));
}

TEST_F(ZyDynamicsTest, LevelsOfTheMainWarehouse) {
  StringList levels, avail;
  EXPECT_FALSE(link.get_Levels({}, levels, avail));
  EXPECT_TRUE(link.responselist.empty());
  EXPECT_TRUE(erp.calls().empty());

  erp.addlevel("100234", "<Inventory>12</Inventory><Available>9</Available>");
  erp.addlevel("100235", "");
  link.wspage = "Page/InventoryLevels";
  ASSERT_TRUE(link.get_Levels({"100234", "100235"}, levels, avail));
  EXPECT_EQ(levels, (StringList{"100234=12", "100235=0"}));
  EXPECT_EQ(avail, (StringList{"100234=9", "100235="}));
  EXPECT_NE(erp.received().back().body.find("<Field>Location_Filter</Field><Criteria>NORDA-MAIN</Criteria>"),
            std::string::npos);
  EXPECT_TRUE(logholds(link.loglist, "OPC=100234 12,9"));
}

TEST_F(ZyDynamicsTest, EventsAreReadByTypeNameAcknowledgedAndPolledOnceAMinute) {
  erp.addevent(7, "<Event_Type>Stock_Change</Event_Type><Event_Date_Time>2026-12-15T08:30:05Z</Event_Date_Time>"
                  "<Reason_Code>LAB1</Reason_Code><Record_No>100234</Record_No><Line_No>3</Line_No>"
                  "<Event_Data_1>a</Event_Data_1><Event_Data_3>1.5</Event_Data_3>");
  erp.addevent(8, "<Event_Type>Order_Deleted</Event_Type><Record_No>SO1001</Record_No>");
  StringList events;
  ASSERT_TRUE(link.get_newEvents(events));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], "7|F|261215083005|100234|3|a||1.5|FALSE|LAB1");
  EXPECT_EQ(events[1], "8|G||SO1001|0||||FALSE|");
  EXPECT_TRUE(erp.acknowledged(7));
  EXPECT_TRUE(erp.acknowledged(8));
  EXPECT_EQ(erp.calls(), (std::vector<std::string>{"Page/IntegrationEvents:ReadMultiple",
                                                    "Page/IntegrationEvents:UpdateMultiple"}));
  ASSERT_EQ(link.responselist.size(), 2u);
  EXPECT_EQ(decoderesponse(link.responselist[0]).job, "Reset Acknowledged status");

  EXPECT_FALSE(link.get_newEvents(events));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(erp.calls().size(), 2u);
}

TEST_F(ZyDynamicsTest, OrderFunctionsCallTheCodeunit) {
  erp.setbin("C1", "42");
  EXPECT_EQ(link.get_DeliveryBox("C1"), "42");
  EXPECT_EQ(link.responselist.back(), "Box:C1:S:42");

  EXPECT_TRUE(link.get_CreditStatus("C1", 120.5, false));
  EXPECT_EQ(erp.lastargs("CheckCredit"), (std::vector<std::string>{"customerNo=C1", "orderAmount=120.50"}));
  const size_t before = erp.calls().size();
  EXPECT_TRUE(link.get_CreditStatus("C9", 1, true));
  EXPECT_EQ(erp.calls().size(), before);

  erp.refusecredit("C2");
  EXPECT_TRUE(link.get_CreditStatus("C2", 10, false));
  EXPECT_EQ(decoderesponse(link.responselist.back()).code, 'H');

  // Completing: the credit memo's own operation only when asked for.
  struct Case {
    std::string number;
    bool creditmethod;
    std::string operation;
  } cases[] = {{"SC77", true, "CompleteSalesCreditMemo"},
               {"sc78", true, "CompleteSalesCreditMemo"},
               {"SO79", true, "CompleteSalesOrder"},
               {"SC80", false, "CompleteSalesOrder"}};
  for (const Case& c : cases) {
    link.set_Completed(c.number, c.creditmethod);
    EXPECT_EQ(erp.calls().back(), "Codeunit/OrderIntegrationFunctions:" + c.operation) << c.number;
    // The double knows none of them: each answers a fault, reported as 'E'.
    EXPECT_EQ(decoderesponse(link.responselist.back()).job, c.number);
  }
  EXPECT_TRUE(logholds(link.loglist, "Set SO Completed SC77"));
  EXPECT_NE(link.set_POReceived("PO1"), "");
  EXPECT_EQ(decoderesponse(link.responselist.back()).code, 'N');  // "could not be found"
}

TEST_F(ZyDynamicsTest, FailuresAreLoggedWithAddressAndUserAndAnsweredAsResponses) {
  erp.failnext("Codeunit/OrderIntegrationFunctions:CheckCredit", "Customer C5 is blocked.");
  EXPECT_TRUE(link.get_CreditStatus("C5", 10, false));
  EXPECT_EQ(link.responselist.back(), "Credit Status:C5:E:Customer C5 is blocked.");
  const std::vector<std::string> tail(link.loglist.end() - 3, link.loglist.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"WS=" + erp.wsaddr(), std::string("User=") + test::ErpDouble::kUser,
                                            "Customer C5 is blocked. TRUE Customer C5 is blocked."}));

  erp.down(true);
  EXPECT_EQ(link.get_DeliveryBox("C1"), "");
  EXPECT_EQ(decoderesponse(link.responselist.back()).code, 'N');
  EXPECT_EQ(link.set_TFReceived("TF1"), "Service unavailable (503)");
  EXPECT_TRUE(logholds(link.loglist, "Service unavailable (503) FALSE Service unavailable (503)"));
  erp.down(false);

  erp.stall(true);
  link.httpoptions.readtimeoutms = 600;
  EXPECT_EQ(link.set_POScrap("PO1", 2).rfind("Timed Out", 0), 0u);
  erp.stall(false);
}

// The credit status is the ERP's own answer, "no" included.
TEST_F(ZyDynamicsTest, TheCreditStatusIsTheErpsAnswer) {
  erp.creditlimit("C3", 100);
  EXPECT_FALSE(link.get_CreditStatus("C3", 120.5, false));
  EXPECT_TRUE(link.get_CreditStatus("C3", 99.99, false));
  EXPECT_TRUE(link.responselist.empty());  // both answers are successes
}

// A password written into the service address shows as "***" in every line
// the link logs or answers, whichever way the call failed.
TEST_F(ZyDynamicsTest, APasswordInTheAddressIsMaskedInEveryLineItLogsOrAnswers) {
  std::string address = erp.wsaddr();
  address.insert(address.find("://") + 3, "lab:s3cret@");
  std::string masked = erp.wsaddr();
  masked.insert(masked.find("://") + 3, "lab:***@");
  link.wsaddr = address;
  link.wspage = "Page/CustomerIntegration";
  erp.failnext("Page/CustomerIntegration:ReadMultiple", "The filter is not valid.");
  StringList data;
  EXPECT_FALSE(link.get_Customer({"C1"}, data));
  erp.failnext("Codeunit/OrderIntegrationFunctions:GetDespatchBinForCustomer", "No bin for C1.");
  EXPECT_EQ(link.get_DeliveryBox("C1"), "");
  EXPECT_NE(link.set_Completed("SO9", false), "");
  erp.down(true);
  EXPECT_NE(link.set_TFReceived("TF1"), "");
  erp.down(false);
  link.wsaddr = "http://lab:s3cret@127.0.0.1:9/ws/";  // refused before it is sent
  EXPECT_NE(link.set_POReceived("PO1"), "");

  EXPECT_TRUE(logholds(link.loglist, "WS=" + masked + "Page/CustomerIntegration"));
  EXPECT_TRUE(logholds(link.loglist, "WS=http://lab:***@127.0.0.1:9/ws/"));
  ASSERT_EQ(link.responselist.size(), 5u);
  for (const StringList* lines : {&link.loglist, &link.responselist})
    for (const std::string& line : *lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

// However the password is written into the service address, no line the
// link logs or answers shows it: neither the line that refuses a plain
// address nor the one that names a service it could not reach.
TEST_F(ZyDynamicsTest, APasswordWrittenAnyWayIntoTheAddressNeverShows) {
  const std::string forms[] = {
      "lab:pa55word@127.0.0.1:9/ws/",
      "http:/lab:pa55word@127.0.0.1:9/ws/",
      "https:/lab:pa55word@127.0.0.1:9/ws/",
      "https:\\\\lab:pa55word@127.0.0.1:9\\ws\\",
      "http://lab:pa55/word@127.0.0.1:9/ws/",
      "http://lab:pa55?word@127.0.0.1:9/ws/",
      "http://lab%3Apa55word@127.0.0.1:9/ws/",
      "http://127.0.0.1:9/ws/?user=lab&password=pa55word&",
      "https://127.0.0.1:9/ws/?user=lab&password=pa55word&",
  };
  for (const std::string& form : forms) {
    link.loglist.clear();
    link.responselist.clear();
    link.wsaddr = form;
    EXPECT_NE(link.set_POReceived("PO1"), "") << form;
    EXPECT_TRUE(logholds(link.loglist, "WS=")) << form;
    ASSERT_EQ(link.responselist.size(), 1u) << form;
    for (const StringList* lines : {&link.loglist, &link.responselist})
      for (const std::string& line : *lines) EXPECT_EQ(line.find("pa55"), std::string::npos) << line;
  }
}

// A proxy host that libcurl cannot read comes back in its error text: no
// line the link logs or answers shows its password.
TEST_F(ZyDynamicsTest, AProxyHostInTheLibrarysWordsShowsNoPassword) {
  for (const std::string& form : test::unreadableproxyforms()) {
    link.loglist.clear();
    link.responselist.clear();
    link.httpoptions.proxy = {form, 3128, "", ""};
    EXPECT_NE(link.set_POReceived("PO1"), "") << form;
    EXPECT_TRUE(logholds(link.loglist, "lab:***@")) << form;
    for (const StringList* lines : {&link.loglist, &link.responselist})
      for (const std::string& line : *lines) EXPECT_EQ(line.find(test::kProxyPasswordMark), std::string::npos) << line;
  }
}

// A NUL inside a value goes to the ERP as "?", and the link's log says so.
TEST_F(ZyDynamicsTest, ANulInAValueGoesOutAsAQuestionMarkAndIsLogged) {
  erp.setbin("C?1", "42");
  EXPECT_EQ(link.get_DeliveryBox(std::string("C\0" "1", 3)), "42");
  EXPECT_EQ(erp.lastargs("GetDespatchBinForCustomer"), std::vector<std::string>{"customerNo=C?1"});
  EXPECT_TRUE(logholds(link.loglist, "OrderIntegrationFunctions_Port.GetDespatchBinForCustomer: 1 character that "
                                     "XML 1.0 cannot carry replaced in customerNo"));
}

TEST_F(ZyDynamicsTest, AnEmptyAddressNamesItsSettingAndCallsNothing) {
  link.wsaddr.clear();
  link.wspage = "Page/CustomerIntegration";
  StringList data;
  EXPECT_FALSE(link.get_Customer({"C1"}, data));
  EXPECT_EQ(link.get_DeliveryBox("C1"), "");
  StringList events;
  EXPECT_FALSE(link.get_newEvents(events));
  ASSERT_EQ(link.responselist.size(), 3u);
  for (const std::string& line : link.responselist) {
    EXPECT_EQ(decoderesponse(line).code, 'E') << line;
    EXPECT_EQ(decoderesponse(line).mess, kErpNoAddressMessage);
    EXPECT_NE(line.find("ERPDynamicsWS"), std::string::npos) << line;
  }
  EXPECT_EQ(decoderesponse(link.responselist[0]).job, "Get Customer");
  EXPECT_TRUE(erp.calls().empty());
}

}  // namespace
}  // namespace brevanth
