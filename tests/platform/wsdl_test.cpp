// Service descriptions: the address of one port of one service, never a
// neighbour's, read from text and fetched as the calls would be.
#include "platform/wsdl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/localhttpserver.h"
#include "tests/platform/servicedescription.h"
#include "tests/platform/testcertificate.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::LocalHttpServer;
using test::ServiceDescription;

TEST(WsdlPortAddress, TheServiceAndPortNamesPickTheAddress) {
  const std::string wsdl =
      "<?xml version=\"1.0\"?><wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
      "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\">"
      "<wsdl:service name=\"Other_Service\"><wsdl:port name=\"SalesOrderImport_Port\">"
      "<soap:address location=\"https://erp.example/other\"/></wsdl:port></wsdl:service>"
      "<wsdl:service name=\"SalesOrderImport_Service\">"
      "<wsdl:port name=\"SalesOrderImport_Port12\"><soap:address location=\"https://erp.example/soap12\"/></wsdl:port>"
      "<wsdl:port name=\"SalesOrderImport_Port\"><soap:address location=\"https://erp.example/so\"/></wsdl:port>"
      "<wsdl:port name=\"Bare_Port\"/>"
      "</wsdl:service></wsdl:definitions>";
  // Decoys first: a port of the same name under another service, other
  // ports of the same service; the port asked for comes last, in a second
  // element of its service.
  const std::string decoys = ServiceDescription({
      {"Decoyservice", "IProcessorPort", "https://decoy.example/a"},
      {"IProcessorservice", "IProcessorPort12", "https://decoy.example/b"},
      {"IProcessorservice", "ISimple_ProcessorPort", "https://decoy.example/c"},
      {"Decoyservice", "IProcessorPort", "https://decoy.example/d"},
      {"IProcessorservice", "IProcessorPort", "https://lab.example/soap"},
  });
  const std::string unprefixed =
      "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\"><service name=\"Order_UpdateService\">"
      "<port name=\"Order_UpdateObj\"><address xmlns=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
      "location=\"http://status.example:8080/wsa/wsa1\"/></port></service></definitions>";
  struct Case {
    std::string text, service, port;
    bool ok;
    std::string out;  // the address, or a piece of the error
  } cases[] = {
      {wsdl, "SalesOrderImport_Service", "SalesOrderImport_Port", true, "https://erp.example/so"},
      {wsdl, "Other_Service", "SalesOrderImport_Port", true, "https://erp.example/other"},
      {wsdl, "SalesOrderImport_Service", "Missing_Port", false, "has no port \"Missing_Port\""},
      {wsdl, "Missing_Service", "SalesOrderImport_Port", false, "no service \"Missing_Service\""},
      {wsdl, "SalesOrderImport_Service", "Bare_Port", false, "has no address"},
      {decoys, "IProcessorservice", "IProcessorPort", true, "https://lab.example/soap"},
      {decoys, "ISimple_Processorservice", "ISimple_ProcessorPort", false, "no service \"ISimple_Processorservice\""},
      {decoys, "IProcessorservice", "IProcessorport", false, "has no port \"IProcessorport\""},
      {unprefixed, "Order_UpdateService", "Order_UpdateObj", true, "http://status.example:8080/wsa/wsa1"},
      {"<html>maintenance</html>", "S", "P", false, "not a WSDL document"},
      {"not xml", "S", "P", false, "not XML"},
      {"", "S", "P", false, "not XML"},
  };
  for (const Case& c : cases) {
    std::string address, error;
    EXPECT_EQ(WsdlPortAddress(c.text, c.service, c.port, address, error), c.ok) << c.service << "/" << c.port;
    if (c.ok)
      EXPECT_EQ(address, c.out);
    else
      EXPECT_NE(error.find(c.out), std::string::npos) << error;
  }
}

TEST(FetchWsdlPortAddress, ReadsTheDescriptionAsTheCallsAreSent) {
  test::TempDir dir;
  test::TestCertificate certificate(dir.path() / "ca.pem");
  LocalHttpServer server(certificate);
  server.on("/IProcessor.wsdl",
            {LocalHttpServer::ok(ServiceDescription({{"IProcessorservice", "IProcessorPort", "https://lab/soap"}}),
                                 "text/xml"),
             0});
  server.on("/busy.wsdl", {LocalHttpServer::status(503, "Service Unavailable", "<definitions/>"), 0});
  HttpOptions options;
  options.cafile = certificate.pem;
  options.readtimeoutms = 2000;

  HttpRequest request;
  request.url = server.url("/IProcessor.wsdl");
  request.post = true;  // a GET all the same
  request.body = "ignored";
  request.carriesaccount = true;
  TWsdlFetch fetched = FetchWsdlPortAddress(request, options, "IProcessorservice", "IProcessorPort");
  ASSERT_TRUE(fetched.ok) << fetched.error;
  EXPECT_EQ(fetched.address, "https://lab/soap");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].method, "GET");
  EXPECT_EQ(server.received()[0].body, "");

  struct Case {
    std::string url;
    std::string port;
    bool carriesaccount;
    std::string why;
  };
  LocalHttpServer plain;
  const std::vector<Case> cases = {
      {server.url("/busy.wsdl"), "IProcessorPort", false, "HTTP/1.1 503 Service Unavailable"},
      {server.url("/none.wsdl"), "IProcessorPort", false, "HTTP/1.1 404 Not Found"},
      {server.url("/IProcessor.wsdl"), "NoPort", false, "no port \"NoPort\""},
      {plain.url("/IProcessor.wsdl"), "IProcessorPort", true, "never sent over an unencrypted connection"},
      {"C:\\lab\\Order_Update.wsdl", "IProcessorPort", false, "only from an http or https address, not from a file"},
      {"/etc/lab/Order_Update.wsdl", "IProcessorPort", false, "only from an http or https address, not from a file"},
      {"file:///etc/lab/Order_Update.wsdl", "IProcessorPort", false, "address, not from a file"},
      {"\\\\lab\\share\\Order_Update.wsdl", "IProcessorPort", false, "address, not from a file"},
      // Not a file: the reason says what the address is instead.
      {"ftp://lab:secret@host/Order_Update.wsdl", "IProcessorPort", false, "address, not over ftp"},
      {"https:/lab/Order_Update.wsdl", "IProcessorPort", false,
       "address, and this address does not begin with http:// or https://"},
      {"lab.example/Order_Update.wsdl", "IProcessorPort", false,
       "address, and this address does not begin with http:// or https://"},
      {" ", "IProcessorPort", false, "address, and no address is given"},
  };
  for (const Case& c : cases) {
    request.url = c.url;
    request.carriesaccount = c.carriesaccount;
    fetched = FetchWsdlPortAddress(request, options, "IProcessorservice", c.port);
    EXPECT_FALSE(fetched.ok) << c.url;
    EXPECT_EQ(fetched.address, "") << c.url;
    EXPECT_NE(fetched.error.find(c.why), std::string::npos) << c.url << ": " << fetched.error;
    EXPECT_EQ(fetched.error.find("secret"), std::string::npos) << fetched.error;
  }
  EXPECT_EQ(plain.connections(), 0);

  EXPECT_EQ(WsdlLoadError("https://lab:secret@host/x.wsdl", "Not found"),
            "Unable to load WSDL File https://lab:***@host/x.wsdl: Not found");
}

}  // namespace
}  // namespace brevanth
