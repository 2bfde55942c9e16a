// How the ERP link reads a failed call: silence and refusal known by the
// failure's kind, a fault by the ERP's answer, each with the classification
// the cause rule and the response codes rely on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/processes.h"
#include "integrations/erp/erpservice.h"
#include "integrations/erp/zydynamics.h"
#include "platform/httprequest.h"
#include "tests/integrations/erpdouble.h"
#include "tests/platform/localhttpserver.h"
#include "tests/support/closedport.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::ErpDouble;

// Silence and refusal are known by the failure's kind, whatever libcurl's
// words for them; the texts the link's cause rule reads stay the same.
TEST(ErpTransportFailures, AreClassifiedByTheirKindNotTheirWording) {
  struct Case {
    HttpFailure failure;
    std::string text;
    std::string wanted;
  } cases[] = {
      {HttpFailure::timedout, "Timeout was reached", "Timed Out (U: Timeout was reached)"},
      {HttpFailure::timedout, "Operation timed out after 800 milliseconds", "Timed Out (U: Operation timed out"},
      {HttpFailure::couldnotconnect, "Couldn't connect to server", "Service unavailable (U: Couldn't connect"},
      {HttpFailure::couldnotconnect, "Could not connect to server", "Service unavailable (U: Could not connect"},
      {HttpFailure::other, "Timeout was reached in a proxy's words", "U: Timeout was reached in"},
      {HttpFailure::other, "Couldn't resolve host name", "U: Couldn't resolve host name"},
  };
  for (const Case& c : cases) {
    HttpReply reply;
    reply.failure = c.failure;
    reply.error = c.text;
    EXPECT_EQ(ErpTransportError(reply, "U").rfind(c.wanted, 0), 0u)
        << c.text << " -> " << ErpTransportError(reply, "U");
  }
  // A password written into the address never shows.
  HttpReply silent;
  silent.failure = HttpFailure::timedout;
  silent.error = "Timeout was reached";
  EXPECT_EQ(ErpTransportError(silent, "https://lab:s3cret@erp.example/ws"),
            "Timed Out (https://lab:***@erp.example/ws: Timeout was reached)");

  HttpReply refused;
  refused.refused = true;
  refused.error = "U refused: an account is never sent over an unencrypted connection";
  EXPECT_EQ(ErpTransportError(refused, "U"), refused.error);
}

// The link against an ERP that falls silent, one that is not there and one
// that answers a fault: each failure keeps the classification the cause rule
// and the response codes rely on.
TEST(ErpTransportFailures, TheLinkClassifiesSilenceRefusalAndFaults) {
  test::TempDir dir;
  ErpDouble erp(dir.path());
  const int closedport = test::closedport();
  struct Case {
    const char* what;
    std::function<void(tzydynamicsobj&)> arrange;
    std::string message;  // the start of the call's message
    bool fault;           // the service-fault flag of the log line
    char code;            // the response's code as decoded
  } cases[] = {
      {"silence", [&](tzydynamicsobj&) { erp.stall(true); }, "Timed Out (", false, 'E'},
      {"refusal",
       [&](tzydynamicsobj& link) { link.wsaddr = "https://127.0.0.1:" + std::to_string(closedport) + "/ws/Lab/"; },
       "Service unavailable (", false, 'N'},
      {"fault",
       [&](tzydynamicsobj&) {
         erp.failnext("Codeunit/OrderIntegrationFunctions:ReceiptTransferOrder", "Transfer Order TF9 does not exist.");
       },
       "Transfer Order TF9 does not exist.", true, 'E'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tzydynamicsobj link;
    link.updatesettings(erp.wsaddr(), ErpDouble::kUser, ErpDouble::kPassword);
    link.httpoptions.cafile = erp.cafile();
    link.httpoptions.readtimeoutms = 600;
    link.Config.Actionspage = "Codeunit/OrderIntegrationFunctions";
    c.arrange(link);
    const std::string message = link.set_TFReceived("TF9");
    erp.stall(false);
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    bool flag = !c.fault;
    isservicefault(message, flag);
    EXPECT_EQ(flag, c.fault);
    EXPECT_EQ(link.loglist.back(), message + " " + (c.fault ? "TRUE" : "FALSE") + " " + message);
    ASSERT_FALSE(link.responselist.empty());
    EXPECT_EQ(test::decoderesponse(link.responselist.back()).code, c.code);
  }
}

}  // namespace
}  // namespace brevanth
