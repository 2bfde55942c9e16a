// The ERP's web-service messages against a loopback ERP over HTTPS: the
// envelopes it receives, the records it answers, and its faults, refusals
// and silences as the ERP link will see them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/processes.h"
#include "integrations/erp/erpcalls.h"
#include "platform/base64.h"
#include "platform/datetime.h"
#include "tests/platform/localhttpserver.h"
#include "tests/platform/testcertificate.h"
#include "tests/platform/xml10.h"
#include "tests/support/closedport.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::LocalHttpServer;

// Both constants wrap the canned answers and also build the expected requests, so a whole-body
// comparison holds the client to this envelope byte for byte: the same declaration, the same soap
// prefix and no whitespace between elements.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
const std::string kTail = "</soap:Body></soap:Envelope>";

std::string answer(const std::string& inner) {
  return LocalHttpServer::ok(kHead + inner + kTail, "text/xml; charset=utf-8");
}

// Each test gets its own server and transport. The members build on one another in declaration
// order: the certificate is written into dir, the server takes the certificate, and wsaddr comes
// from the server. Reordering them would use a member before it is constructed.
class ErpServiceTest : public ::testing::Test {
 protected:
  ErpServiceTest() {
    transport.UserName = "labuser";
    // The colon in the password is deliberate. Basic credentials are split at the first colon, so
    // a password may contain one, and the header check in the first test expects it to be passed
    // on unchanged.
    transport.Password = "s3cret:pw";
    transport.options.cafile = certificate.pem;
    // An upper bound for answers that do come; the test of a silent server lowers it so as not to
    // wait the full five seconds.
    transport.options.readtimeoutms = 5000;
  }
  // The transport pointed at `port` behind the base address.
  TErpTransport& at(const TErpPortDefn& port) {
    // The URL is worked out afresh on each call, so a test that assigns wsaddr sees the new
    // address at its next at(). The transport itself is shared, so the credentials, options and
    // lognote carry over from call to call.
    transport.URL = ErpPortUrl(wsaddr, "", port);
    return transport;
  }

  test::TempDir dir;
  test::TestCertificate certificate{dir.path() / "ca.pem"};
  LocalHttpServer server{certificate};
  // The base ends in a slash while the handlers are registered under paths such as
  // /ws/Lab/Page/SalesOrderImport, so joining the port's path must not double the slash.
  std::string wsaddr = server.url("/ws/Lab/");
  TErpTransport transport;
};

// One record object serves as both request and reply: its set fields go out, then the stored order
// read from the answer takes their place. The test checks the exact bytes sent first and the
// replaced contents afterwards.
TEST_F(ErpServiceTest, CreateSendsOnlySetFieldsInOrderAndReadsTheStoredOrder) {
  server.on("/ws/Lab/Page/SalesOrderImport",
            {answer("<Create_Result xmlns=\"urn:microsoft-dynamics-schemas/page/salesorderimport\">"
                    "<SalesOrderImport><Key>12;abc</Key><Document_Type>Order</Document_Type><No>SO1001</No>"
                    "<Document_Date>2026-12-15</Document_Date><Release>false</Release>"
                    "<Lines><KVW_Sales_Order_Line_Endpoint><Key>13;x</Key><Line_No>10000</Line_No>"
                    "<Type>Item</Type><No>LENS-1</No><Quantity>2</Quantity></KVW_Sales_Order_Line_Endpoint>"
                    "</Lines></SalesOrderImport></Create_Result>"),
             0});
  SalesOrderImport order;
  order.Document_Type.set(Document_Type::Order);
  order.Document_Date.set(TErpDate{EncodeDate(2026, 12, 15)});
  // All three markup characters appear in one value, so the body must show C&lt;&amp;&gt;1.
  order.Sell_to_Customer_No.set("C<&>1");
  order.Your_Reference.set("");  // set empty: still written
  // A false that was set is still written as an element; what decides is whether a field was set,
  // not whether its value differs from a default.
  order.Release.set(false);
  auto line = std::make_unique<KVW_Sales_Order_Line_Endpoint>();
  line->Type_.set(Type_::Item);
  line->No.set("LENS-1");
  line->Quantity.set(TErpDecimal{"2"});
  // Decimals are carried as text, so 12.50 must reach the wire with its trailing zero, which a
  // trip through a binary number would lose.
  line->Unit_Price.set(TErpDecimal{"12.50"});
  order.Lines.push_back(std::move(line));

  std::string error;
  ASSERT_TRUE(ErpCreate(at(SalesOrderImport_PortDefn), SalesOrderImport_PortDefn, order, error)) << error;

  const auto received = server.received();
  // Fatal on purpose: the lines below index the first request, which would be out of range if
  // nothing had arrived.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].body,
            kHead +
                "<Create xmlns=\"urn:microsoft-dynamics-schemas/page/salesorderimport\"><SalesOrderImport>"
                "<Document_Type>Order</Document_Type><Document_Date>2026-12-15</Document_Date>"
                "<Sell_to_Customer_No>C&lt;&amp;&gt;1</Sell_to_Customer_No><Your_Reference/>"
                "<Release>false</Release><Lines><KVW_Sales_Order_Line_Endpoint><Type>Item</Type>"
                "<No>LENS-1</No><Quantity>2</Quantity><Unit_Price>12.50</Unit_Price>"
                "</KVW_Sales_Order_Line_Endpoint></Lines></SalesOrderImport></Create>" +
                kTail);
  // The action is the port's namespace, a colon and the operation, and the quotation marks are
  // part of the header value, as SOAP 1.1 has it.
  EXPECT_EQ(received[0].header("SOAPAction"), "\"urn:microsoft-dynamics-schemas/page/salesorderimport:Create\"");
  EXPECT_EQ(received[0].header("Authorization"), "Basic " + base64encode("labuser:s3cret:pw"));

  EXPECT_EQ(order.Key.get(), "12;abc");
  EXPECT_EQ(order.No.get(), "SO1001");
  // The customer number was set before the call but is absent from the answer. That it now counts
  // as unspecified shows that the reply replaces the record rather than being merged into it.
  EXPECT_FALSE(order.Sell_to_Customer_No.specified());
  // The record went out with one line and the answer holds one line; a count of two would mean
  // that the reply's lines had been appended to those sent.
  ASSERT_EQ(order.Lines.size(), 1u);
  EXPECT_EQ(order.Lines[0]->Line_No.get(), 10000);
  EXPECT_EQ(order.Lines[0]->Type_.get(), Type_::Item);
}

TEST_F(ErpServiceTest, TheEnvelopeIsXml10AndWhatItCouldNotCarryIsNoted) {
  // The result element is empty, and the create must still succeed: an answer without a record is
  // not an error here.
  server.on("/ws/Lab/Page/SalesOrderImport",
            {answer("<Create_Result xmlns=\"urn:microsoft-dynamics-schemas/page/salesorderimport\"/>"), 0});
  std::vector<std::string> notes;
  transport.lognote = [&](const std::string& note) { notes.push_back(note); };
  SalesOrderImport order;
  // U+0001 is not allowed in XML 1.0 even as a character reference, so it can only be replaced;
  // the field goes out as C? and is counted in the note.
  order.Sell_to_Customer_No.set("C\x01");
  // Carriage return and line feed are legal, but a parser turns a bare pair into a single line
  // feed. They are therefore sent as &#13;&#10; and do not count as replaced, which is why the
  // note below speaks of 1 character.
  order.Your_Reference.set("Smith\r\nJones");
  std::string error;
  ASSERT_TRUE(ErpCreate(at(SalesOrderImport_PortDefn), SalesOrderImport_PortDefn, order, error)) << error;
  ASSERT_EQ(server.received().size(), 1u);
  const std::string body = server.received()[0].body;
  EXPECT_EQ(test::xml10problem(body), "") << body;
  EXPECT_NE(body.find("<Sell_to_Customer_No>C?</Sell_to_Customer_No><Your_Reference>Smith&#13;&#10;Jones"
                      "</Your_Reference>"),
            std::string::npos)
      << body;
  EXPECT_EQ(notes, (std::vector<std::string>{"SalesOrderImport_Port.Create: 1 character that XML 1.0 cannot carry "
                                             "replaced in Sell_to_Customer_No"}));

  // A request that needs nothing replaced notes nothing.
  order = SalesOrderImport();
  order.Sell_to_Customer_No.set("C1");
  ASSERT_TRUE(ErpCreate(at(SalesOrderImport_PortDefn), SalesOrderImport_PortDefn, order, error)) << error;
  // The list is not cleared between the two calls, so a size of one means that the second call
  // added nothing.
  EXPECT_EQ(notes.size(), 1u);
}

// A NUL inside a value is one more character XML 1.0 cannot carry: it goes
// out as "?", the rest of the value with it, and the note names its place.
TEST_F(ErpServiceTest, ANulInsideAValueIsReplacedAndNotedNotTheEndOfTheValue) {
  // One neutral answer serves all three ports. The calls must succeed although it holds no record,
  // no return_value and no element named after their operation, since only the requests matter
  // here.
  for (const char* path : {"/ws/Lab/Page/SalesOrderImport", "/ws/Lab/Codeunit/OrderIntegrationFunctions",
                           "/ws/Lab/Page/IntegrationEvents"})
    server.on(path, {answer("<Done_Result/>"), 0});
  std::vector<std::string> notes;
  transport.lognote = [&](const std::string& note) { notes.push_back(note); };
  // The explicit length of 3 keeps the NUL and the b; built from the literal alone, the string
  // would end at the NUL and hold just "a".
  const std::string nul("a\0b", 3);
  struct Case {
    const char* what;
    std::function<bool(std::string& error)> call;
    std::string wire;  // the value as it went
    std::string note;
  } cases[] = {
      {"a record's field",
       [&](std::string& error) {
         // The order and its line each carry a NUL, yet one note covers the whole request: it
         // gives the total of 2 and lists the fields in the order they are written, with the
         // line's field named plainly as No.
         SalesOrderImport order;
         order.Your_Reference.set(nul);
         auto line = std::make_unique<KVW_Sales_Order_Line_Endpoint>();
         line->No.set(nul);
         order.Lines.push_back(std::move(line));
         return ErpCreate(at(SalesOrderImport_PortDefn), SalesOrderImport_PortDefn, order, error);
       },
       "<Your_Reference>a?b</Your_Reference><Lines><KVW_Sales_Order_Line_Endpoint><No>a?b</No>",
       "SalesOrderImport_Port.Create: 2 characters that XML 1.0 cannot carry replaced in Your_Reference, No"},
      {"an argument",
       [&](std::string& error) {
         std::string value;
         return ErpCallText(at(OrderIntegrationFunctions_PortDefn), OrderIntegrationFunctions_PortDefn,
                            "GetDespatchBinForCustomer", {{"customerNo", nul}}, "return_value", value, error);
       },
       "<customerNo>a?b</customerNo>",
       "OrderIntegrationFunctions_Port.GetDespatchBinForCustomer: 1 character that XML 1.0 cannot carry replaced "
       "in customerNo"},
      {"a filter and a bookmark",
       [&](std::string& error) {
         // The note names the elements that held the characters, so the filter value is reported
         // as Criteria and not as Record_No, the field being filtered on.
         std::vector<IntegrationEvents> events;
         return ErpReadMultiple(at(IntegrationEvents_PortDefn), IntegrationEvents_PortDefn, {{"Record_No", nul}},
                                nul, 0, events, error);
       },
       "<Field>Record_No</Field><Criteria>a?b</Criteria></filter><bookmarkKey>a?b</bookmarkKey>",
       "IntegrationEvents_Port.ReadMultiple: 2 characters that XML 1.0 cannot carry replaced in Criteria, "
       "bookmarkKey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    ASSERT_TRUE(c.call(error)) << error;
    // Requests pile up on the server over the cases, so the last one belongs to the call just
    // made.
    const std::string body = server.received().back().body;
    EXPECT_EQ(test::xml10problem(body), "") << body;
    EXPECT_NE(body.find(c.wire), std::string::npos) << body;
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), c.note);
    // Emptied so that a case that notes nothing fails the check for an empty list instead of being
    // compared with the note of the case before.
    notes.clear();
  }
}

TEST_F(ErpServiceTest, ReadMultipleSendsFiltersAndReadsEventTypesByName) {
  // The result name occurs twice, once for the response and once for the list inside it, and the
  // records sit below the inner one. The second event leaves out most fields to show that nothing
  // carries over from the first.
  server.on("/ws/Lab/Page/IntegrationEvents",
            {answer("<ReadMultiple_Result xmlns=\"urn:microsoft-dynamics-schemas/page/integrationevents\">"
                    "<ReadMultiple_Result>"
                    "<IntegrationEvents><Key>k1</Key><Event_ID>7</Event_ID><Event_Type>Stock_Change</Event_Type>"
                    "<Event_Date_Time>2026-12-15T08:30:05Z</Event_Date_Time><Event_Data_3>1.5</Event_Data_3>"
                    "<Acknowledged>false</Acknowledged></IntegrationEvents>"
                    "<IntegrationEvents><Event_ID>8</Event_ID><Event_Type>Order_Deleted</Event_Type>"
                    "</IntegrationEvents></ReadMultiple_Result></ReadMultiple_Result>"),
             0});
  std::vector<IntegrationEvents> events;
  std::string error;
  // The empty bookmark is left out of the request altogether, while the 50 becomes setSize; the
  // exact comparison below would fail on an empty bookmarkKey element.
  ASSERT_TRUE(ErpReadMultiple(at(IntegrationEvents_PortDefn), IntegrationEvents_PortDefn, {{"Acknowledged", "false"}},
                              "", 50, events, error))
      << error;
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].body,
            kHead +
                "<ReadMultiple xmlns=\"urn:microsoft-dynamics-schemas/page/integrationevents\"><filter>"
                "<Field>Acknowledged</Field><Criteria>false</Criteria></filter><setSize>50</setSize>"
                "</ReadMultiple>" +
                kTail);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Event_Type.get(), Event_Type2::Stock_Change);
  EXPECT_EQ(events[1].Event_Type.get(), Event_Type2::Order_Deleted);
  // The Z time is read as it stands, 08:30:05, with no shift to the local zone; the result must
  // not depend on where the test runs.
  EXPECT_EQ(events[0].Event_Date_Time.get().value, EncodeDate(2026, 12, 15) + EncodeTime(8, 30, 5, 0));
  EXPECT_EQ(events[0].Event_Data_3.get().text, "1.5");
  EXPECT_FALSE(events[1].Key.specified());
}

TEST_F(ErpServiceTest, CodeunitCallsAnswerUnderReturnValue) {
  server.on("/ws/Lab/Codeunit/OrderIntegrationFunctions",
            {answer("<CheckCredit_Result xmlns=\"urn:microsoft-dynamics-schemas/codeunit/OrderIntegrationFunctions\">"
                    "<return_value>false</return_value></CheckCredit_Result>"),
             0});
  std::string value, error;
  // The return value says whether the call worked, and the ERP's own answer comes back as text:
  // here the call succeeds while the value is "false".
  ASSERT_TRUE(ErpCallText(at(OrderIntegrationFunctions_PortDefn), OrderIntegrationFunctions_PortDefn, "CheckCredit",
                          {{"customerNo", "C1"}, {"orderAmount", "120.00"}}, "return_value", value, error))
      << error;
  EXPECT_EQ(value, "false");
  EXPECT_EQ(server.received()[0].body,
            kHead +
                "<CheckCredit xmlns=\"urn:microsoft-dynamics-schemas/codeunit/OrderIntegrationFunctions\">"
                "<customerNo>C1</customerNo><orderAmount>120.00</orderAmount></CheckCredit>" +
                kTail);
  // The codeunit's namespace keeps its capitals, unlike the lower-case page namespaces, and the
  // action must match it exactly.
  EXPECT_EQ(server.received()[0].header("SOAPAction"),
            "\"urn:microsoft-dynamics-schemas/codeunit/OrderIntegrationFunctions:CheckCredit\"");
}

// A fault's faultstring is the error, as one line of printable characters.
TEST_F(ErpServiceTest, AFaultGivesItsFaultstringAsAServiceFault) {
  // The first string is raw XML as the server sends it, the second the error expected. In the
  // second case the carriage return, line feed and escape character must come out as the visible
  // text \r, \n and \x1B, leaving one line.
  struct Case {
    std::string faultstring;
    std::string error;
  } cases[] = {
      {"The Customer does not exist.", "The Customer does not exist."},
      {"The Customer does not exist.&#13;\nSaved: x\x1B[31m", "The Customer does not exist.\\r\\nSaved: x\\x1B[31m"},
  };
  for (const Case& c : cases) {
    // Registered again for each case so that the same path answers with that case's text. The
    // fault comes with status 500 and under another prefix bound to the envelope's namespace, and
    // must still be recognised as a fault and not as a failed transport.
    server.on("/ws/Lab/Page/CustomerIntegration",
              {LocalHttpServer::status(500, "Internal Server Error",
                                       kHead +
                                           "<s:Fault xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                           "<faultcode>a:Microsoft.Dynamics.Nav.Types.Exceptions</faultcode>"
                                           "<faultstring>" + c.faultstring + "</faultstring></s:Fault>" +
                                           kTail,
                                       "text/xml"),
               0});
    CustomerIntegration customer;
    // Starts as true so that the check below proves the failed read reset it.
    bool found = true, flag = false;
    std::string error;
    EXPECT_FALSE(ErpRead(at(CustomerIntegration_PortDefn), CustomerIntegration_PortDefn, "Read", {{"No", "C9"}},
                         customer, found, error));
    EXPECT_FALSE(found);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(isservicefault(error, flag));
  }
}

// Transport failures are worded so the link's cause rule sees no service fault.
TEST_F(ErpServiceTest, SilenceRefusalAndUnavailabilityAreTransportFailures) {
  // Shortened because the first call below runs until this limit expires.
  transport.options.readtimeoutms = 800;
  server.on("/ws/Lab/Page/InventoryLevels", {"", LocalHttpServer::kSilent});
  server.on("/ws/Lab/Page/TransferOrders",
            {LocalHttpServer::status(503, "Service Unavailable", "down for maintenance"), 0});
  bool flag = true;
  std::string value, error;

  EXPECT_FALSE(ErpCallText(at(InventoryLevels_PortDefn), InventoryLevels_PortDefn, "Read", {{"No", "L-1"}},
                           "Read_Result", value, error));
  EXPECT_EQ(error.rfind("Timed Out", 0), 0u) << error;
  EXPECT_FALSE(isservicefault(error, flag));

  EXPECT_FALSE(ErpCallText(at(TransferOrders_PortDefn), TransferOrders_PortDefn, "Read", {{"No", "T1"}}, "Read_Result",
                           value, error));
  // The whole text is compared, so the body of the 503 answer must not find its way into the
  // error.
  EXPECT_EQ(error, "Service unavailable (503)");
  EXPECT_FALSE(isservicefault(error, flag));

  // Nothing listens on this port, so the connection itself fails. Only the start of the message is
  // compared, as the rest may vary with the cause.
  const int port = test::closedport();
  wsaddr = "https://127.0.0.1:" + std::to_string(port) + "/ws/Lab";
  EXPECT_FALSE(ErpCallText(at(TransferOrders_PortDefn), TransferOrders_PortDefn, "Read", {{"No", "T1"}}, "Read_Result",
                           value, error));
  EXPECT_EQ(error.rfind("Service unavailable", 0), 0u) << error;
  EXPECT_FALSE(isservicefault(error, flag));
}

TEST_F(ErpServiceTest, ThePasswordNeverTravelsInClearAndNeverShowsInErrors) {
  // Built without a certificate, this server gives a plain HTTP address, which the call must
  // refuse.
  LocalHttpServer plain;
  wsaddr = plain.url("/ws/Lab");
  std::string value, error;
  EXPECT_FALSE(ErpCallText(at(OrderIntegrationFunctions_PortDefn), OrderIntegrationFunctions_PortDefn,
                           "GetDespatchBinForCustomer", {{"customerNo", "C1"}}, "return_value", value, error));
  // Counting connections rather than requests shows that the refusal comes before anything is
  // opened, and so before an Authorization header could be sent.
  EXPECT_EQ(plain.connections(), 0);
  EXPECT_NE(error.find("https"), std::string::npos) << error;
  EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;

  wsaddr.clear();
  EXPECT_FALSE(ErpCallText(at(OrderIntegrationFunctions_PortDefn), OrderIntegrationFunctions_PortDefn,
                           "GetDespatchBinForCustomer", {{"customerNo", "C1"}}, "return_value", value, error));
  // The error still held the https message from the call before, so finding this text also shows
  // that it was rewritten.
  EXPECT_NE(error.find("no ERP web-service address"), std::string::npos) << error;
}

TEST_F(ErpServiceTest, AValueThatDoesNotReadIsReportedNotGuessed) {
  // The number reads well but Blocked holds a name the enumeration does not have. The one bad
  // field makes the whole read fail, with found false and an error that quotes both field and
  // value.
  server.on("/ws/Lab/Page/CustomerIntegration",
            {answer("<Read_Result xmlns=\"urn:microsoft-dynamics-schemas/page/customerintegration\">"
                    "<CustomerIntegration><No>C1</No><Blocked>Everything</Blocked></CustomerIntegration>"
                    "</Read_Result>"),
             0});
  CustomerIntegration customer;
  bool found = true;
  std::string error;
  EXPECT_FALSE(ErpRead(at(CustomerIntegration_PortDefn), CustomerIntegration_PortDefn, "Read", {{"No", "C1"}},
                       customer, found, error));
  EXPECT_FALSE(found);
  EXPECT_NE(error.find("Blocked \"Everything\""), std::string::npos) << error;

  server.on("/ws/Lab/Page/CustomerIntegration",
            {answer("<IsUpdated_Result xmlns=\"urn:microsoft-dynamics-schemas/page/customerintegration\">"
                    "<IsUpdated_Result>perhaps</IsUpdated_Result></IsUpdated_Result>"),
             0});
  bool updated = true;
  EXPECT_FALSE(ErpCallBool(at(CustomerIntegration_PortDefn), CustomerIntegration_PortDefn, "IsUpdated",
                           {{"Key", "CUS;C1"}}, "IsUpdated_Result", updated, error));
  // The flag started as true and is false after the failure, so false alone does not mean "not
  // updated"; a caller has to look at the return value first.
  EXPECT_FALSE(updated);
  EXPECT_NE(error.find("IsUpdated_Result \"perhaps\" does not read"), std::string::npos) << error;
}

}  // namespace
}  // namespace brevanth
