// A server that refuses a step of a message: the outcome keeps its refusal's
// words as the server's last reply, not the goodbye to the QUIT that closes
// the link after it.
#include "platform/smtp.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/foundation/smtpsink.h"

namespace brevanth {
namespace {

using test::SmtpSink;

TEST(SmtpRefusal, TheLastReplyIsTheRefusalNotTheGoodbye) {
  const std::vector<SmtpSink::Refusal> cases = {
      {"MAIL", "550 5.7.1 Sender lab@example.com rejected: relay not permitted"},
      {"RCPT", "550 5.1.1 <a@example.com>: Recipient address rejected: User unknown"},
      {"DATA", "554 5.5.1 Error: no valid recipients"},
      {".", "552 5.3.4 Message size exceeds fixed limit"},
  };
  for (const SmtpSink::Refusal& c : cases) {
    SCOPED_TRACE(c.step);
    SmtpSink sink(c);
    SmtpRequest request;
    request.host = "127.0.0.1";
    request.port = sink.port();
    request.from.address = "lab@example.com";
    request.recipients = ParseAddressList("a@example.com");
    request.subject = "Order";
    request.htmlbody = "<p>x</p>";
    request.connecttimeoutseconds = 5;
    request.timeoutseconds = 10;
    const SmtpOutcome outcome = SmtpSend(request);
    EXPECT_TRUE(outcome.connected);
    EXPECT_FALSE(outcome.sent);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_EQ(outcome.lastreply, c.reply.substr(4));
  }
}

}  // namespace
}  // namespace brevanth
