// The family web-service interfaces in WSDL mode: the calls go to the
// address the service description gives for the interface's own service
// and port, never to a neighbour's; a description that cannot be had gives
// no interface, says why without the password, and lets no call out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/cmdline.h"
#include "foundation/urldownload.h"
#include "integrations/web/processorintf.h"
#include "integrations/web/simpleprocessorintf.h"
#include "tests/integrations/familyclienttest.h"
#include "tests/platform/localhttpserver.h"
#include "tests/platform/servicedescription.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::FamilyService;
using test::LocalHttpServer;
using test::ServiceDescription;

class FamilyWsdl : public test::FamilyClientTest {
 protected:
  // Serves `text` at `path` of the description server.
  std::string describe(const std::string& path, const std::string& text) {
    descriptions_.on(path, {LocalHttpServer::ok(text, "text/xml; charset=utf-8"), 0});
    return descriptions_.url(path);
  }
  // The decoys beside the two real ports: each interface's port name under
  // another service, and the other ports of each interface's own service.
  std::vector<test::DescribedPort> decoys() const {
    return {{"Decoyservice", "IProcessorPort", decoy_.url("/a")},
            {"IProcessorservice", "IProcessorPort12", decoy_.url("/b")},
            {"IProcessorservice", "ISimple_ProcessorPort", decoy_.url("/c")},
            {"Decoyservice", "ISimple_ProcessorPort", decoy_.url("/d")},
            {"ISimple_Processorservice", "IProcessorPort", decoy_.url("/e")},
            {"ISimple_Processorservice", "ISimple_ProcessorPort12", decoy_.url("/f")}};
  }

  LocalHttpServer descriptions_{certificate_};
  LocalHttpServer decoy_{certificate_};
};

TEST_F(FamilyWsdl, TheCallsGoWhereTheDescriptionSaysForTheirOwnServiceAndPort) {
  std::vector<test::DescribedPort> ports = decoys();
  ports.insert(ports.begin() + 3, {"IProcessorservice", "IProcessorPort", service_.url("/soap/IProcessor")});
  ports.push_back({"ISimple_Processorservice", "ISimple_ProcessorPort", service_.url("/soap/ISimple_Processor")});
  const std::string location = describe("/ws/services.wsdl", ServiceDescription(ports));

  std::string error;
  auto full = GetIProcessor(true, location, nullptr, error);
  ASSERT_NE(full, nullptr) << error;
  EXPECT_EQ(full->client().URL, service_.url("/soap/IProcessor"));
  auto simple = GetISimple_Processor(true, location, nullptr, error);
  ASSERT_NE(simple, nullptr) << error;
  EXPECT_EQ(simple->client().URL, service_.url("/soap/ISimple_Processor"));

  struct Case {
    std::string what;
    TSoapResult result;
    std::string operation;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"mail", full->doSendEmail("user%3Dann"), "doSendEmail", "/soap/IProcessor"},
      {"upload", full->doUploadtracefile("user%3Dann"), "doUploadtracefile", "/soap/IProcessor"},
      {"simple download", simple->dodownloadtracefile("user%3Dann"), "dodownloadtracefile",
       "/soap/ISimple_Processor"},
  };
  const auto calls = service_.calls();
  ASSERT_EQ(calls.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(cases[i].result.ok) << cases[i].what << ": " << cases[i].result.error;
    EXPECT_EQ(calls[i].operation, cases[i].operation) << cases[i].what;
    EXPECT_EQ(calls[i].path, cases[i].path) << cases[i].what;
  }
  EXPECT_EQ(decoy_.connections(), 0);
  // Each factory read the description once, by a GET.
  const auto fetched = descriptions_.received();
  ASSERT_EQ(fetched.size(), 2u);
  for (const auto& r : fetched) EXPECT_EQ(r.method, "GET");
}

// URL mode takes the address as the service's: nothing is read first.
TEST_F(FamilyWsdl, UrlModeCallsTheAddressItself) {
  const std::string location =
      describe("/ws/services.wsdl",
               ServiceDescription({{"IProcessorservice", "IProcessorPort", service_.url("/soap/IProcessor")}}));
  std::string error;
  auto full = GetIProcessor(false, location, nullptr, error);
  ASSERT_NE(full, nullptr) << error;
  EXPECT_EQ(full->client().URL, location);
  EXPECT_TRUE(descriptions_.received().empty());
  EXPECT_FALSE(full->doSendEmail("x").ok);  // a description is no SOAP reply
  ASSERT_EQ(descriptions_.received().size(), 1u);
  EXPECT_EQ(descriptions_.received()[0].method, "POST");
  EXPECT_TRUE(service_.calls().empty());
}

TEST_F(FamilyWsdl, ADescriptionThatCannotBeHadGivesNoInterfaceAndNoCall) {
  describe("/busy.wsdl", "Service temporarily down for maintenance");
  describe("/decoys.wsdl", ServiceDescription(decoys()));
  describe("/html.wsdl", "<html><body>maintenance</body></html>");
  std::string closed;
  {
    LocalHttpServer gone(certificate_);
    closed = gone.url("/services.wsdl");
  }
  LocalHttpServer plain;
  // The description server's address with an account written into it.
  const std::string base = "https://lab:secret@127.0.0.1:" + std::to_string(descriptions_.port());
  const std::string masked = "https://lab:***@127.0.0.1:" + std::to_string(descriptions_.port());
  struct Case {
    std::string location;
    std::string shown;  // the location as the error names it
    std::string why;
  };
  const std::vector<Case> cases = {
      {base + "/missing.wsdl", masked + "/missing.wsdl", "HTTP/1.1 404 Not Found"},
      {base + "/busy.wsdl", masked + "/busy.wsdl", "it is not XML"},
      {base + "/html.wsdl", masked + "/html.wsdl", "it is not a WSDL document"},
      {base + "/decoys.wsdl", masked + "/decoys.wsdl", "has no port"},
      {closed, closed, "onnect"},
      {plain.url("/services.wsdl"), plain.url("/services.wsdl"), "read only over https"},
  };
  using Factory = std::function<bool(const std::string&, std::string&)>;
  const std::vector<std::pair<std::string, Factory>> factories = {
      {"IProcessor",
       [](const std::string& a, std::string& e) { return GetIProcessor(true, a, nullptr, e) != nullptr; }},
      {"ISimple_Processor",
       [](const std::string& a, std::string& e) { return GetISimple_Processor(true, a, nullptr, e) != nullptr; }},
  };
  for (const auto& [name, factory] : factories) {
    for (const Case& c : cases) {
      std::string error;
      EXPECT_FALSE(factory(c.location, error)) << name << " " << c.location;
      EXPECT_EQ(error.rfind(name + ": Unable to load WSDL File " + c.shown + ": ", 0), 0u) << error;
      EXPECT_NE(error.find(c.why), std::string::npos) << error;
      EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    }
    // As in URL mode: no address, no interface.
    std::string error;
    EXPECT_FALSE(factory("", error));
    EXPECT_EQ(error, name + ": no service address given");
  }
  // The account's address was used for the description only, over TLS.
  for (const auto& r : descriptions_.received()) EXPECT_EQ(r.method, "GET");
  EXPECT_TRUE(service_.calls().empty());
  EXPECT_EQ(decoy_.connections(), 0);
  EXPECT_EQ(plain.connections(), 0);
}

}  // namespace
}  // namespace brevanth
