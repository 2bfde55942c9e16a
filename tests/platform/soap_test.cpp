#include "platform/soap.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <chrono>

#include "tests/platform/localhttpserver.h"
#include "tests/platform/testcertificate.h"
#include "tests/platform/xml10.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::LocalHttpServer;

TSoapInterface echointerface() {
  TSoapInterface intf;
  intf.name = "IEcho";
  intf.identifier = "{00000000-0000-0000-0000-000000000001}";
  intf.ns = "urn:EchoIntf-IEcho";
  intf.encoding = "utf-8";
  intf.soapaction = "urn:EchoIntf-IEcho#%operationName%";
  intf.operations = {{"Ping", {}, false}, {"doEcho", {"Value"}, false}, {"doGetFile", {"Value"}, true}};
  return intf;
}

std::string response(const std::string& inner) {
  return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>" +
         inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string fault(const std::string& message) {
  return response("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" + message +
                  "</faultstring><detail><NS1:qvrException xmlns:NS1=\"urn:EchoIntf\"/></detail></SOAP-ENV:Fault>");
}

// The argument of a doEcho request, as the service reads it.
std::string argumentof(const std::string& envelope) {
  pugi::xml_document doc;
  if (!doc.load_string(envelope.c_str())) return "<not xml>";
  return doc.child("SOAP-ENV:Envelope").child("SOAP-ENV:Body").child("NS1:doEcho").child("Value").text().get();
}

TEST(SoapEnvelope, RpcCallWithTypedTextParameters) {
  const TSoapInterface intf = echointerface();
  const std::string xml = SoapEnvelope(intf, *intf.find("doEcho"), {"a<b & \"c\""});
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << xml;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml.c_str()));
  pugi::xml_node envelope = doc.child("SOAP-ENV:Envelope");
  EXPECT_STREQ(envelope.attribute("xmlns:SOAP-ENV").value(), "http://schemas.xmlsoap.org/soap/envelope/");
  pugi::xml_node body = envelope.child("SOAP-ENV:Body");
  EXPECT_STREQ(body.attribute("SOAP-ENV:encodingStyle").value(), "http://schemas.xmlsoap.org/soap/encoding/");
  pugi::xml_node call = body.child("NS1:doEcho");
  EXPECT_STREQ(call.attribute("xmlns:NS1").value(), "urn:EchoIntf-IEcho");
  EXPECT_STREQ(call.child("Value").attribute("xsi:type").value(), "xsd:string");
  EXPECT_EQ(argumentof(xml), "a<b & \"c\"");

  TSoapInterface plain = intf;
  plain.encoding.clear();
  EXPECT_EQ(SoapEnvelope(plain, *plain.find("Ping"), {}).rfind("<?xml version=\"1.0\"?>", 0), 0u);
}

TEST(SoapEnvelope, AlwaysXml10WithTheValuesLineBreaksKept) {
  const TSoapInterface intf = echointerface();
  const std::string xml = SoapEnvelope(intf, *intf.find("doEcho"), {"a\x01\r\nb"});
  EXPECT_EQ(test::xml10problem(xml), "") << xml;
  EXPECT_EQ(argumentof(xml), "a?\r\nb");
}

TEST(SoapEnvelope, ANulInsideAnArgumentIsReplacedNotTheEndOfIt) {
  const TSoapInterface intf = echointerface();
  const std::string xml = SoapEnvelope(intf, *intf.find("doEcho"), {std::string("a\0b", 3)});
  EXPECT_EQ(test::xml10problem(xml), "") << xml;
  EXPECT_EQ(argumentof(xml), "a?b");
}

TEST(SoapReadReply, ReturnValueFaultAndForeignReplies) {
  struct Case {
    std::string what;
    std::string xml;
    bool ok;
    bool fault;
    std::string value;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"return value", response("<NS1:doEchoResponse xmlns:NS1=\"urn:x\"><return xsi:type=\"xsd:string\">"
                                "line1%0Aline2 &amp; more</return></NS1:doEchoResponse>"),
       true, false, "line1%0Aline2 &amp; more", ""},
      {"other prefixes", "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                         "<r:PingResponse xmlns:r=\"urn:x\"><return><![CDATA[x<y]]></return></r:PingResponse>"
                         "</s:Body></s:Envelope>",
       true, false, "x<y", ""},
      {"value by reference", response("<NS1:doEchoResponse xmlns:NS1=\"urn:x\"><return href=\"#1\"/>"
                                      "</NS1:doEchoResponse><NS2:string id=\"1\">referenced</NS2:string>"),
       true, false, "referenced", ""},
      {"no return value", response("<NS1:PingResponse xmlns:NS1=\"urn:x\"/>"), true, false, "", ""},
      {"fault", fault("Access violation at address 0"), false, true, "", "Access violation at address 0"},
      {"fault on lines", fault("Access violation&#13;\nSaved: x\x1B[31m"), false, true, "",
       "Access violation\\r\\nSaved: x\\x1B[31m"},
      {"not soap", "<html><body>Gateway</body></html>", false, false, "", "the reply is not a SOAP message"},
  };
  for (const Case& c : cases) {
    TSoapResult r = SoapReadReply(c.xml);
    EXPECT_EQ(r.ok, c.ok) << c.what;
    EXPECT_EQ(r.fault, c.fault) << c.what;
    EXPECT_EQ(r.value, c.value.find("&amp;") == std::string::npos ? c.value : "line1%0Aline2 & more") << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
  }
  EXPECT_EQ(SoapReadReply(fault("x")).faultcode, "SOAP-ENV:Server");
  TSoapResult broken = SoapReadReply("<a><b></a>");
  EXPECT_FALSE(broken.ok);
  EXPECT_EQ(broken.error.rfind("the reply is not XML: ", 0), 0u) << broken.error;
}

TEST(SoapClient, PostsTheEnvelopeWithItsActionAndReadsTheReply) {
  LocalHttpServer server;
  server.handle([](const LocalHttpServer::Request& r) {
    const std::string echoed = argumentof(r.body);
    return LocalHttpServer::Reply{
        LocalHttpServer::ok(response("<NS1:doEchoResponse xmlns:NS1=\"urn:x\"><return>" + echoed +
                                     "!</return></NS1:doEchoResponse>"),
                            "text/xml")};
  });
  TSoapClient client;
  client.URL = server.url("/soap/IEcho");
  TSoapResult r = client.Invoke(echointerface(), "doEcho", {"hello"});
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, "hello!");
  EXPECT_EQ(r.status, 200);
  ASSERT_EQ(server.received().size(), 1u);
  const auto got = server.received()[0];
  EXPECT_EQ(got.target, "/soap/IEcho");
  EXPECT_EQ(got.header("SOAPAction"), "\"urn:EchoIntf-IEcho#doEcho\"");
  EXPECT_EQ(got.header("Content-Type"), "text/xml; charset=utf-8");
}

TEST(SoapClient, FaultsRefusalsAndFailuresComeBackAsErrorText) {
  LocalHttpServer server;
  server.on("/fault", {LocalHttpServer::status(500, "Internal Server Error", fault("Invalid user"), "text/xml")});
  server.on("/gone", {LocalHttpServer::status(404, "Not Found", "<html>no</html>", "text/html")});
  server.on("/silent", {"", LocalHttpServer::kSilent});
  TSoapClient client;
  client.options.readtimeoutms = 1000;
  struct Case {
    std::string what;
    std::string url;
    std::string operation;
    std::vector<std::string> args;
    bool fault;
    std::string error;  // the start of the error text
  };
  const std::vector<Case> cases = {
      {"fault", server.url("/fault"), "doEcho", {"x"}, true, "Invalid user"},
      {"not found", server.url("/gone"), "doEcho", {"x"}, false, "HTTP/1.1 404 Not Found"},
      {"silence", server.url("/silent"), "doEcho", {"x"}, false, "Timeout was reached"},
      {"no address", "", "doEcho", {"x"}, false, "IEcho: no service address"},
      {"unknown operation", server.url("/x"), "doNothing", {}, false, "IEcho has no operation doNothing"},
      {"attachment", server.url("/x"), "doGetFile", {"x"}, false, "IEcho.doGetFile answers with a SOAP attachment"},
      {"argument count", server.url("/x"), "doEcho", {}, false, "IEcho.doEcho takes 1 arguments, not 0"},
  };
  for (const Case& c : cases) {
    client.URL = c.url;
    const auto start = std::chrono::steady_clock::now();
    TSoapResult r = client.Invoke(echointerface(), c.operation, c.args);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000)) << c.what;
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.fault, c.fault) << c.what;
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.what << ": " << r.error;
  }
  EXPECT_EQ(server.received().size(), 3u) << "only the first three reached the server";
}

TEST(SoapClient, OverTlsOnlyWithATrustedCertificateAndAnAccountOnlyOverTls) {
  test::TempDir dir;
  test::TestCertificate certificate(dir.path() / "lab-ca.pem");
  LocalHttpServer tls(certificate);
  tls.on("/soap", {LocalHttpServer::ok(response("<r><return>fine</return></r>"))});
  TSoapClient client;
  client.URL = tls.url("/soap");
  client.carriesaccount = true;
  TSoapResult untrusted = client.Invoke(echointerface(), "doEcho", {"user=u&password=pw"});
  EXPECT_FALSE(untrusted.ok);
  EXPECT_TRUE(tls.received().empty());
  client.options.cafile = certificate.pem;
  TSoapResult trusted = client.Invoke(echointerface(), "doEcho", {"user=u&password=pw"});
  EXPECT_TRUE(trusted.ok) << trusted.error;
  EXPECT_EQ(trusted.value, "fine");

  LocalHttpServer plain;
  client.URL = plain.url("/soap");
  TSoapResult refused = client.Invoke(echointerface(), "doEcho", {"user=u&password=pw"});
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("unencrypted"), std::string::npos) << refused.error;
  EXPECT_EQ(plain.connections(), 0);
}

}  // namespace
}  // namespace brevanth
