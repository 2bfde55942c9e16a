// Nothing listening at the database's address (a wrong port, a server not
// started) is said with the address and what happened, for both connection
// components, not as the client library's "(115)".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/platform/dbtestconnection.h"
#include "tests/support/closedport.h"

namespace brevanth {
namespace {

TEST(DbUnreachable, NothingListeningIsSaidWithTheAddressAndTheCause) {
  for (bool zeos : {false, true}) {
    SCOPED_TRACE(zeos ? "ZeosLib" : "DBX");
    const int port = test::closedport();
    std::unique_ptr<TCustomConnection> con = test::LoopbackConnection(zeos, port);
    try {
      con->Open();
      ADD_FAILURE() << "connected where nothing listens";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), "Can't connect to the database server at 127.0.0.1:" +
                                           std::to_string(port) +
                                           ": nothing listens there (Connection refused)");
      // The client library's number stays, which callers read as a lost link.
      EXPECT_TRUE(e.LinkLost()) << e.ErrorCode();
    }
    EXPECT_FALSE(con->Connected());
  }
}

}  // namespace
}  // namespace brevanth
