// A service description past the bounds of a reply kept in memory (larger
// than its limit, or not whole within its read time-out) gives no client in
// any WSDL mode, says which bound it passed, and no call goes out on what
// was read of it, though its first bytes named the right port.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "integrations/erp/erpservice.h"
#include "integrations/orderstatus/orderupdate.h"
#include "integrations/web/processorintf.h"
#include "tests/integrations/familyclienttest.h"
#include "tests/platform/localhttpserver.h"
#include "tests/platform/servicedescription.h"

namespace brevanth {
namespace {

using test::LocalHttpServer;

// `description` made `size` bytes long by a comment after its root.
std::string padded(const std::string& description, size_t size) {
  return description + "<!--" + std::string(size - description.size() - 7, 'p') + "-->";
}

LocalHttpServer::Reply dripped(const std::string& description) {
  LocalHttpServer::Reply reply{LocalHttpServer::ok(description, "text/xml"), 0};
  reply.dripms = 20;
  return reply;
}

class DescriptionBounds : public test::FamilyClientTest {
 protected:
  void SetUp() override {
    FamilyClientTest::SetUp();
    saved_ = orderupdatehttpoptions();
  }
  void TearDown() override {
    orderupdatehttpoptions() = saved_;
    FamilyClientTest::TearDown();
  }
  HttpOptions saved_;
};

TEST_F(DescriptionBounds, PastEitherBoundNoClientAndNoCall) {
  LocalHttpServer plain;  // the order-status service and the ERP, which carry no account here
  LocalHttpServer secure(certificate_);
  const std::string orderstatus = test::ServiceDescription(
      {{"Order_UpdateService", "Order_UpdateObj", plain.url("/wsa/wsa1")}});
  const std::string erp = test::ServiceDescription(
      {{"SalesOrderImport_Service", "SalesOrderImport_Port", plain.url("/ws/Lab/Page/SalesOrderImport")}});
  const std::string family = test::ServiceDescription(
      {{"IProcessorservice", "IProcessorPort", service_.url("/soap/IProcessor")}});
  plain.on("/large/orderstatus.wsdl", {LocalHttpServer::ok(padded(orderstatus, 8192), "text/xml")});
  plain.on("/slow/orderstatus.wsdl", dripped(orderstatus));
  plain.on("/large/erp.wsdl", {LocalHttpServer::ok(padded(erp, 8192), "text/xml")});
  plain.on("/slow/erp.wsdl", dripped(erp));
  // The family clients read their description with the installation's
  // options: the limit is the real one, 64 MiB, here announced and sent.
  secure.on("/large/family.wsdl",
            {LocalHttpServer::ok(padded(family, static_cast<size_t>(HttpOptions::kReplyLimitBytes) + 1), "text/xml")});

  orderupdatehttpoptions().replylimitbytes = 4096;
  orderupdatehttpoptions().readtimeoutms = 1000;
  // What the client answers: the error, or the address it would call.
  using Client = std::function<std::string(const std::string& location)>;
  const Client orderstatusclient = [](const std::string& location) {
    try {
      return "calls " + GetOrder_UpdateObj(true, location)->address();
    } catch (const EOrderUpdateError& e) {
      return std::string(e.what());
    }
  };
  const Client erpclient = [](const std::string& location) {
    TErpTransport transport;
    transport.WSDLLocation = location;
    transport.Service = "SalesOrderImport_Service";
    transport.Port = "SalesOrderImport_Port";
    transport.options.replylimitbytes = 4096;
    transport.options.readtimeoutms = 1000;
    const TErpReply reply = transport.Invoke(SalesOrderImport_PortDefn, "Create", nullptr);
    return reply.ok ? "calls " + transport.URL : reply.error;
  };
  const Client familyclient = [](const std::string& location) {
    std::string error;
    auto client = GetIProcessor(true, location, nullptr, error);
    return client ? "calls " + client->client().URL : error;
  };
  struct Case {
    const char* what;
    Client client;
    std::string location;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"order status, too large", orderstatusclient, plain.url("/large/orderstatus.wsdl"), "larger than 4096 bytes"},
      {"order status, too slow", orderstatusclient, plain.url("/slow/orderstatus.wsdl"), "not whole within 1000 ms"},
      {"ERP, too large", erpclient, plain.url("/large/erp.wsdl"), "larger than 4096 bytes"},
      {"ERP, too slow", erpclient, plain.url("/slow/erp.wsdl"), "not whole within 1000 ms"},
      {"family, too large", familyclient, secure.url("/large/family.wsdl"), "larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const std::string answer = c.client(c.location);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000)) << c.what;
    EXPECT_NE(answer.find("Unable to load WSDL File " + c.location + ": "), std::string::npos)
        << c.what << ": " << answer;
    EXPECT_NE(answer.find(c.why), std::string::npos) << c.what << ": " << answer;
  }
  // Only the descriptions were asked for; no service was called.
  EXPECT_EQ(plain.received().size(), 4u);
  for (const auto& r : plain.received()) EXPECT_EQ(r.method, "GET") << r.target;
  EXPECT_TRUE(service_.calls().empty());
}

}  // namespace
}  // namespace brevanth
