#include "integrations/orderstatus/orderupdate.h"

#include <gtest/gtest.h>

#include "tests/integrations/orderstatusservice.h"
#include "tests/platform/servicedescription.h"
#include "tests/platform/xml10.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

const char* const kTemplate =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"
    "<SOAP-ENV:Body xmlns:s0=\"http://www.w3.org/2001/XMLSchema\">\r\n"
    "<ns0:Order_status_upd xmlns:ns0=\"Order_Update/Order_Update\">\r\n"
    "<ns0:iP_Store xsi:type=\"s0:string\">{store}</ns0:iP_Store>\r\n"
    "<ns1:iP_Reference xmlns:ns1=\"Order_Update/Order_Update\" xsi:type=\"s0:decimal\">{reference}</ns1:iP_Reference>\r\n"
    "<ns2:ip_User xmlns:ns2=\"Order_Update/Order_Update\" xsi:type=\"s0:string\">{user}</ns2:ip_User>\r\n"
    "<ns3:iP_Status xmlns:ns3=\"Order_Update/Order_Update\" xsi:type=\"s0:string\">{status}</ns3:iP_Status>\r\n"
    "<ns4:iP_Warehouse_data xmlns:ns4=\"Order_Update/Order_Update\" xsi:type=\"s0:string\"/>\r\n"
    "<ns5:iP_Logistic_data xmlns:ns5=\"Order_Update/Order_Update\" xsi:type=\"s0:string\"/>\r\n"
    "</ns0:Order_status_upd>\r\n"
    "</SOAP-ENV:Body>\r\n"
    "</SOAP-ENV:Envelope>\r\n";

std::string expected(const std::string& store, const std::string& reference, const std::string& user,
                     const std::string& status) {
  std::string text = kTemplate;
  for (auto [key, value] : {std::pair<std::string, std::string>{"{store}", store}, {"{reference}", reference},
                            {"{user}", user}, {"{status}", status}})
    text.replace(text.find(key), key.size(), value);
  return text;
}

TEST(OrderUpdate, TheEnvelopeIsTheFixedTemplateWithEscapedUtf8Values) {
  struct Case {
    Order_status_upd request;
    std::string envelope;
  };
  const std::vector<Case> cases = {
      {{"123", 1234567, "anna", "5", ".", "."}, expected("123", "1234567", "anna", "5")},
      // Values are text: markup in them is escaped, and the warehouse and
      // logistic data never go out.
      {{"", 0, "a<b & \"c\"", "12", "shelf 4", "truck"}, expected("", "0", "a&lt;b &amp; &quot;c&quot;", "12")},
      {{"9\xC3\xA9", -3, "J\xC3\xBCrgen", "~IP_Status~", "", ""},
       expected("9\xC3\xA9", "-3", "J\xC3\xBCrgen", "~IP_Status~")},
  };
  for (const Case& c : cases) EXPECT_EQ(OrderUpdateEnvelope(c.request), c.envelope);
}

TEST(OrderUpdate, TheEnvelopeIsXml10WhateverTheValuesHold) {
  struct Case {
    Order_status_upd request;
    std::string envelope;
  };
  const std::vector<Case> cases = {
      // What XML 1.0 cannot carry, not even as a reference, becomes "?".
      {{"12\x02", 1234567, "bob\x01", "5\x1F", "", ""}, expected("12?", "1234567", "bob?", "5?")},
      {{"123", 1, "\xEF\xBF\xBF\x7F", "5", "", ""}, expected("123", "1", "?\x7F", "5")},
      // A stray 8-bit byte is the character it was in its 8-bit text.
      {{"123", 1, "Jos\xE9", "5", "", ""}, expected("123", "1", "Jos\xC3\xA9", "5")},
      // Line breaks and tabs in a value are references, so a reader keeps them.
      {{"123", 1, "bob\r\nsmith\t", "5", "", ""}, expected("123", "1", "bob&#13;&#10;smith&#9;", "5")},
  };
  for (const Case& c : cases) {
    const std::string envelope = OrderUpdateEnvelope(c.request);
    EXPECT_EQ(test::xml10problem(envelope), "") << envelope;
    EXPECT_EQ(envelope, c.envelope);
  }
  pugi::xml_document doc;
  const std::string envelope = OrderUpdateEnvelope(cases[3].request);
  ASSERT_TRUE(doc.load_string(envelope.c_str()));
  EXPECT_EQ(std::string(doc.first_element_by_path("SOAP-ENV:Envelope/SOAP-ENV:Body/ns0:Order_status_upd/ns2:ip_User")
                            .text()
                            .get()),
            "bob\r\nsmith\t");
}

// A reply nested far deeper than any stack, from a service at a plain http
// address (as an installation may give one): the update is read from
// below the depths, and the process lives on.
TEST(OrderUpdate, AReplyNestedAnyDeepIsReadEndToEnd) {
  std::string deep;
  for (int i = 0; i < 300000; ++i) deep += "<ns:x>";
  deep += "<ns:oP_ok>true</ns:oP_ok><ns:oP_Result>Job 7771234</ns:oP_Result>";
  for (int i = 0; i < 300000; ++i) deep += "</ns:x>";
  test::LocalHttpServer service;
  service.on("/wsa/wsa1",
             {test::LocalHttpServer::ok("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                        "<soap:Body><ns:Order_status_updResponse xmlns:ns=\"Order_Update/Order_Update\">" +
                                            deep + "</ns:Order_status_updResponse></soap:Body></soap:Envelope>",
                                        "text/xml; charset=utf-8"),
              0});
  auto client = GetOrder_UpdateObj(false, service.url("/wsa/wsa1"));
  const Order_status_updResponse reply = client->Order_status_update({"777", 7771234, "u", "5", ".", "."});
  EXPECT_TRUE(reply.oP_ok);
  EXPECT_EQ(reply.oP_Result, "Job 7771234");
  ASSERT_EQ(service.received().size(), 1u);
  EXPECT_EQ(service.received()[0].body, expected("777", "7771234", "u", "5"));
}

class OrderUpdateCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = orderupdatehttpoptions();
    orderupdatehttpoptions().cafile = certificate_.pem;
    orderupdatehttpoptions().readtimeoutms = 1000;
  }
  void TearDown() override { orderupdatehttpoptions() = saved_; }

  test::TempDir dir_;
  test::TestCertificate certificate_{dir_.path() / "ca.pem"};
  test::OrderStatusService service_{certificate_};
  HttpOptions saved_;
};

TEST_F(OrderUpdateCalls, EachAnswerOfTheService) {
  using Kind = test::OrderStatusService::Kind;
  struct Case {
    Kind kind;
    bool throws;
    bool fault;
    bool ok;
    std::string message;  // the reply's error message, or what was thrown
  };
  const std::vector<Case> cases = {
      {Kind::Ok, false, false, true, ""},
      {Kind::NotOk, false, false, false, "Job not found"},
      {Kind::Fault, true, true, false, "Update refused"},
      {Kind::Silence, true, false, false, ""},
      {Kind::Down, true, false, false, ""},
  };
  const Order_status_upd request{"777", 7771234, "u", "5", ".", "."};
  for (const Case& c : cases) {
    service_.answer(c.kind);
    auto client = GetOrder_UpdateObj(false, service_.url());
    try {
      const Order_status_updResponse reply = client->Order_status_update(request);
      EXPECT_FALSE(c.throws) << static_cast<int>(c.kind);
      EXPECT_EQ(reply.oP_ok, c.ok);
      EXPECT_EQ(reply.oP_ErrorMessage, c.message);
      EXPECT_EQ(reply.oP_Result, "Job 7771234");
    } catch (const EOrderUpdateError& e) {
      EXPECT_TRUE(c.throws) << static_cast<int>(c.kind) << " " << e.what();
      EXPECT_EQ(e.fault, c.fault);
      EXPECT_NE(std::string(e.what()), "");
      if (c.fault) {
        EXPECT_EQ(e.what(), c.message);
        EXPECT_EQ(e.detail.errorMessage, "Store 777 unknown");
        EXPECT_EQ(e.detail.requestID, "R-7771234");
      }
    }
  }
  // Every call went out as the same envelope, with an empty SOAP action.
  const auto envelopes = service_.envelopes();
  ASSERT_EQ(envelopes.size(), cases.size());
  for (const std::string& e : envelopes) EXPECT_EQ(e, expected("777", "7771234", "u", "5"));
  for (const std::string& a : service_.soapactions()) EXPECT_EQ(a, "\"\"");
}

// The fault's words are the service's, and it may repeat what it was sent:
// they come as one line of printable characters.
TEST_F(OrderUpdateCalls, AFaultsWordsComeAsOneVisibleLine) {
  service_.answer(test::OrderStatusService::Kind::Fault);
  auto client = GetOrder_UpdateObj(false, service_.url());
  try {
    client->Order_status_update({"7\n77", 7771234, "u", "5", ".", "."});
    ADD_FAILURE() << "a fault answered as a reply";
  } catch (const EOrderUpdateError& e) {
    EXPECT_TRUE(e.fault);
    EXPECT_EQ(e.detail.errorMessage, "Store 7\\n77 unknown");
  }
}

TEST_F(OrderUpdateCalls, NoAddressNoServerAndAnAnswerThatIsNoReply) {
  EXPECT_THROW(GetOrder_UpdateObj(false, ""), EOrderUpdateError);
  // A port nobody listens on.
  std::string closed;
  {
    test::LocalHttpServer gone(certificate_);
    closed = gone.url("/wsa/wsa1");
  }
  EXPECT_THROW(GetOrder_UpdateObj(false, closed)->Order_status_update({}), EOrderUpdateError);
  // A certificate the installation does not trust.
  orderupdatehttpoptions().cafile.clear();
  EXPECT_THROW(GetOrder_UpdateObj(false, service_.url())->Order_status_update({}), EOrderUpdateError);
  EXPECT_TRUE(service_.envelopes().empty());

  Order_status_updResponse reply;
  EXPECT_THROW(ReadOrderUpdateReply("<html>busy</html>", reply), EOrderUpdateError);
  EXPECT_THROW(ReadOrderUpdateReply("not xml <", reply), EOrderUpdateError);
  ReadOrderUpdateReply("<e:Envelope xmlns:e=\"x\"><e:Body><r><a:oP_ok xmlns:a=\"y\">1</a:oP_ok>"
                       "<oP_Result>fine</oP_Result></r></e:Body></e:Envelope>",
                       reply);
  EXPECT_TRUE(reply.oP_ok);
  EXPECT_EQ(reply.oP_Result, "fine");
}

// WSDL mode: the address is the one the description gives for the service
// "Order_UpdateService" and port "Order_UpdateObj", never a neighbour's; a
// description that cannot be had is the client's exception, naming it
// without the password, and no update goes out.
TEST_F(OrderUpdateCalls, InWsdlModeTheDescriptionGivesTheAddress) {
  test::LocalHttpServer descriptions(certificate_);
  test::LocalHttpServer decoy(certificate_);
  auto describe = [&descriptions](const std::string& path, const std::string& text) {
    descriptions.on(path, {test::LocalHttpServer::ok(text, "text/xml"), 0});
  };
  const std::vector<test::DescribedPort> decoys = {{"Decoy", "Order_UpdateObj", decoy.url("/a")},
                                                   {"Order_UpdateService", "Order_UpdatePort", decoy.url("/b")},
                                                   {"Order_UpdateService", "Order_UpdateObj12", decoy.url("/c")}};
  std::vector<test::DescribedPort> ports = decoys;
  ports.insert(ports.begin() + 2, {"Order_UpdateService", "Order_UpdateObj", service_.url()});
  describe("/Order_Update.wsdl", test::ServiceDescription(ports));
  describe("/decoys.wsdl", test::ServiceDescription(decoys));
  describe("/busy.wsdl", "Service temporarily down");

  auto client = GetOrder_UpdateObj(true, descriptions.url("/Order_Update.wsdl"));
  EXPECT_EQ(client->address(), service_.url());
  EXPECT_TRUE(client->Order_status_update({"777", 7771234, "u", "5", ".", "."}).oP_ok);
  ASSERT_EQ(service_.envelopes().size(), 1u);
  EXPECT_EQ(service_.envelopes()[0], expected("777", "7771234", "u", "5"));

  std::string closed;
  {
    test::LocalHttpServer gone(certificate_);
    closed = gone.url("/Order_Update.wsdl");
  }
  const std::string base = "https://lab:secret@127.0.0.1:" + std::to_string(descriptions.port());
  const std::string masked = "https://lab:***@127.0.0.1:" + std::to_string(descriptions.port());
  struct Case {
    std::string location, shown, why;
  };
  const std::vector<Case> cases = {
      {base + "/missing.wsdl", masked + "/missing.wsdl", "HTTP/1.1 404 Not Found"},
      {base + "/busy.wsdl", masked + "/busy.wsdl", "it is not XML"},
      {base + "/decoys.wsdl", masked + "/decoys.wsdl", "has no port \"Order_UpdateObj\""},
      {closed, closed, "onnect"},
  };
  for (const Case& c : cases) {
    try {
      GetOrder_UpdateObj(true, c.location);
      ADD_FAILURE() << c.location << " gave a client";
    } catch (const EOrderUpdateError& e) {
      const std::string what = e.what();
      EXPECT_FALSE(e.fault);
      EXPECT_EQ(what.rfind("Order_Update: Unable to load WSDL File " + c.shown + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.why), std::string::npos) << what;
      EXPECT_EQ(what.find("secret"), std::string::npos) << what;
    }
  }
  // As in URL mode: no address, no client, no file read in its place.
  EXPECT_THROW(GetOrder_UpdateObj(true, ""), EOrderUpdateError);
  EXPECT_EQ(service_.envelopes().size(), 1u);
  EXPECT_EQ(decoy.connections(), 0);
}

}  // namespace
}  // namespace brevanth
