#include <gtest/gtest.h>

#include <chrono>

#include "foundation/cipher.h"
#include "foundation/cmdline.h"
#include "foundation/urldownload.h"
#include "integrations/web/processorintf.h"
#include "integrations/web/simpleprocessorintf.h"
#include "integrations/web/wsrequest.h"
#include "tests/integrations/familyclienttest.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::FamilyService;

TEST(FamilyInterfaces, OperationTablesInTheServicesOrder) {
  const TSoapInterface& full = IProcessorInterface();
  EXPECT_EQ(full.identifier, "{FFB2D8CF-E23A-424B-AAA4-FE3CC96B9FCB}");
  EXPECT_EQ(full.ns, "urn:ProcessorIntf-IProcessor");
  EXPECT_EQ(full.encoding, "utf-8");
  EXPECT_EQ(full.soapaction, "urn:ProcessorIntf-IProcessor#%operationName%");
  ASSERT_EQ(full.operations.size(), 93u);
  EXPECT_EQ(full.operations[0].name, "Acknowledge");
  EXPECT_EQ(full.operations[9].name, "doGetLensdata");
  EXPECT_EQ(full.operations[67].name, "doUploadtracefile");
  EXPECT_EQ(full.operations[78].name, "doSendEmail");
  EXPECT_EQ(full.operations[92].name, "doGetAvailability");

  const TSoapInterface& simple = ISimple_ProcessorInterface();
  EXPECT_EQ(simple.identifier, "{5B50AF7D-AB58-1567-D09E-815BBBAB5E99}");
  EXPECT_EQ(simple.ns, "urn:Simple_ProcessorIntf-ISimple_Processor");
  EXPECT_EQ(simple.encoding, "");
  EXPECT_EQ(simple.soapaction, "urn:Simple_ProcessorIntf-ISimple_Processor#%operationName%");
  EXPECT_EQ(simple.faultns, "urn:Simple_ProcessorIntf");
  EXPECT_EQ(simple.faultname, "qvrSimple_ProcessorException");
  ASSERT_EQ(simple.operations.size(), 79u);
  EXPECT_EQ(simple.operations[2].name, "defaultAction");
  EXPECT_EQ(simple.operations[59].name, "dodownloadtracefile");
  EXPECT_EQ(simple.operations[78].name, "doGetAvailability");

  struct Case {
    const TSoapInterface* intf;
    std::string operation;
    std::vector<std::string> params;
    bool attachment;
  };
  const std::vector<Case> cases = {
      {&full, "Acknowledge", {}, false},
      {&full, "doGetCommunity", {}, false},
      {&full, "doInsertOrderWithAuth", {"aUser", "aPass", "Value"}, false},
      {&full, "doGetFile", {"Value"}, true},
      {&full, "dogetTrackdata", {"Value"}, true},
      {&full, "doGetConvVersion", {"Value"}, false},
      {&full, "doSendEmail", {"Value"}, false},
      {&simple, "defaultAction", {}, false},
      {&simple, "doGetConvVersion", {}, false},
      {&simple, "doGetConvDataString", {"value"}, false},
      {&simple, "doInsertOrderWithAuth", {"aUser", "aPass", "Value"}, false},
      {&simple, "doUploadtracefile", {"Value"}, false},
  };
  for (const Case& c : cases) {
    const TSoapOperation* op = c.intf->find(c.operation);
    ASSERT_NE(op, nullptr) << c.operation;
    EXPECT_EQ(op->params, c.params) << c.intf->name << "." << c.operation;
    EXPECT_EQ(op->attachmentresult, c.attachment) << c.intf->name << "." << c.operation;
  }
  EXPECT_EQ(simple.find("doGetFile"), nullptr);
}

TEST(RequestConvention, ItemsJoinedAndEncodedAsAWhole) {
  EXPECT_EQ(wsrequesttext({"user=ann", "source=a b&c.txt"}), "user%3Dann%26%22source%3Da%20b%26c%2Etxt%22");
  EXPECT_EQ(wsencode("\xC3\xA9\xE2\x82\xAC"), "%E9%20%AC");
  EXPECT_EQ(wsdecode("Line%201%0D%0ALine+2"), "Line 1\r\nLine+2");
  EXPECT_EQ(wsreplylines("a\r\nb\nc"), (StringList{"a", "b", "c"}));
  EXPECT_TRUE(wsrefusal("error: no such user"));
  EXPECT_FALSE(wsrefusal(" Error:"));
  EXPECT_EQ(wsbase64("A|B|"), "QXxCfA==");
  EXPECT_EQ(wsbase64("\xC3\xA9"), "6Q==");  // one single-byte character
}

class FamilyClients : public test::FamilyClientTest {};

TEST_F(FamilyClients, EachCallReachesItsOperationWithItsAction) {
  service_.answer("doSendEmail", {FamilyService::Kind::Lines, "Mail queued"});
  service_.answer("dodownloadtracefile", {FamilyService::Kind::Lines, "JOB=1\r\nR=2"});
  std::string error;
  auto full = GetIProcessor(false, service_.url("/soap/IProcessor"), nullptr, error);
  ASSERT_NE(full, nullptr) << error;
  auto simple = GetISimple_Processor(false, service_.url("/soap/ISimple_Processor"), nullptr, error);
  ASSERT_NE(simple, nullptr) << error;
  const std::string request = wsrequesttext({"user=ann", "password=pw"});
  struct Case {
    std::string what;
    TSoapResult result;
    std::string action;
    std::string path;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"mail", full->doSendEmail(request), "urn:ProcessorIntf-IProcessor#doSendEmail", "/soap/IProcessor",
       "Mail queued"},
      {"upload", full->doUploadtracefile(request), "urn:ProcessorIntf-IProcessor#doUploadtracefile",
       "/soap/IProcessor", "OK"},
      {"simple download", simple->dodownloadtracefile(request),
       "urn:Simple_ProcessorIntf-ISimple_Processor#dodownloadtracefile", "/soap/ISimple_Processor", "JOB=1\r\nR=2"},
      {"simple upload", simple->doUploadtracefile(request),
       "urn:Simple_ProcessorIntf-ISimple_Processor#doUploadtracefile", "/soap/ISimple_Processor", "OK"},
  };
  const auto calls = service_.calls();
  ASSERT_EQ(calls.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_TRUE(c.result.ok) << c.what << ": " << c.result.error;
    EXPECT_EQ(wsdecode(c.result.value), c.reply) << c.what;
    EXPECT_EQ(calls[i].soapaction, "\"" + c.action + "\"") << c.what;
    EXPECT_EQ(calls[i].path, c.path) << c.what;
    EXPECT_EQ(calls[i].argument, request) << c.what;
    EXPECT_EQ(calls[i].items, (StringList{"user=ann", "password=pw"})) << c.what;
  }
}

TEST_F(FamilyClients, FaultsSilenceAndRefusalsComeBackAsErrors) {
  service_.answer("doSendEmail", {FamilyService::Kind::Fault, "Invalid login"});
  service_.answer("doUploadtracefile", {FamilyService::Kind::Silence, ""});
  std::string error;
  auto full = GetIProcessor(false, service_.url("/soap"), nullptr, error);
  ASSERT_NE(full, nullptr);
  full->client().options.readtimeoutms = 1000;
  TSoapResult fault = full->doSendEmail("x");
  EXPECT_FALSE(fault.ok);
  EXPECT_TRUE(fault.fault);
  EXPECT_EQ(fault.error, "Invalid login");
  const auto start = std::chrono::steady_clock::now();
  TSoapResult silent = full->doUploadtracefile("x");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_FALSE(silent.ok);
  EXPECT_NE(silent.error.find("Timeout"), std::string::npos) << silent.error;

  // The family account never goes to an http address.
  test::LocalHttpServer plain;
  auto overhttp = GetIProcessor(false, plain.url("/soap"), nullptr, error);
  ASSERT_NE(overhttp, nullptr);
  EXPECT_FALSE(overhttp->doSendEmail("user%3Dann").ok);
  EXPECT_EQ(plain.connections(), 0);

  EXPECT_EQ(GetIProcessor(false, "", nullptr, error), nullptr);
  EXPECT_EQ(error, "IProcessor: no service address given");
  EXPECT_EQ(GetISimple_Processor(false, "", nullptr, error), nullptr);
  EXPECT_EQ(error, "ISimple_Processor: no service address given");
}

// However a password is written into the address, a client's failure text
// does not show it, and nothing goes to a plain address.
TEST_F(FamilyClients, AFailureTextShowsNoPasswordWrittenIntoTheAddress) {
  test::LocalHttpServer plain;
  const std::string host = "127.0.0.1:" + std::to_string(plain.port());
  const std::string forms[] = {
      "lab:pa55word@" + host + "/soap",
      "http:/lab:pa55word@" + host + "/soap",
      "http:\\\\lab:pa55word@" + host + "\\soap",
      "http://lab:pa55/word@" + host + "/soap",
      "http://lab:pa55#word@" + host + "/soap",
      "http://lab%3Apa55word@" + host + "/soap",
      "http://" + host + "/soap?user=lab&password=pa55word",
  };
  for (const std::string& form : forms) {
    std::string error;
    auto client = GetIProcessor(false, form, nullptr, error);
    ASSERT_NE(client, nullptr) << error;
    const TSoapResult result = client->doSendEmail("x");
    EXPECT_FALSE(result.ok) << form;
    EXPECT_FALSE(result.error.empty()) << form;
    EXPECT_EQ(result.error.find("pa55"), std::string::npos) << result.error;
  }
  EXPECT_EQ(plain.connections(), 0);
}

TEST_F(FamilyClients, ProxyFromTheSettingsFileUnlessANodeIsGiven) {
  EXPECT_EQ(readsoapproxysettings((dir_.path() / "none.ini").string()), nullptr);
  dir_.write("noproxy.ini", "[PROXY]\r\nHOST= \r\n");
  EXPECT_EQ(readsoapproxysettings((dir_.path() / "noproxy.ini").string()), nullptr);
  dir_.write("Tarvemond/ProxySettings.ini",
             "[PROXY]\r\nHOST= proxy.lab \r\nUSER=lab\r\nPASS=" + encrypttohex(" pw ") + "\r\n");
  auto node = readsoapproxysettings((dir_.path() / "Tarvemond/ProxySettings.ini").string());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Proxy, "proxy.lab:3128");
  EXPECT_EQ(node->UserName, "lab");
  EXPECT_EQ(node->Password, "pw");

  std::string error;
  auto viafile = GetIProcessor(false, service_.url("/soap"), nullptr, error);
  EXPECT_EQ(viafile->client().options.proxy.host, "proxy.lab");
  EXPECT_EQ(viafile->client().options.proxy.port, 3128);
  EXPECT_EQ(viafile->client().options.proxy.password, "pw");
  const TExtraSoapConfig plain;
  auto direct = GetIProcessor(false, service_.url("/soap"), &plain, error);
  EXPECT_EQ(direct->client().options.proxy.host, "");
  EXPECT_TRUE(direct->doSendEmail("x").ok);
  TExtraSoapConfig given{"10.0.0.9:8080", "u", "p"};
  auto withnode = GetISimple_Processor(false, service_.url("/soap"), &given, error);
  EXPECT_EQ(withnode->client().options.proxy.host, "10.0.0.9");
  EXPECT_EQ(withnode->client().options.proxy.port, 8080);
  EXPECT_EQ(withnode->client().options.cafile, certificate_.pem);
}

}  // namespace
}  // namespace brevanth
