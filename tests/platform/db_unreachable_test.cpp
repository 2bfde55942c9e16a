// Nothing listening at the database's address (a wrong port, a server not
// started) is said with the address and what happened, for both connection
// components, not as the client library's "(115)"; a port no server can
// have is refused before anything is tried.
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

// A port outside 1 to 65535 is refused before any connection is tried,
// whatever set it (a parameters file, say): the client library keeps 16
// bits of it, so the test server's port plus 65536 would reach the test
// server, and a negative one the default's.
TEST(DbUnreachable, APortOutOfRangeIsRefusedNotCut) {
  const int real = static_cast<int>(test::server().port);
  for (bool zeos : {false, true}) {
    for (int port : {real + 65536, 65536, -real}) {
      SCOPED_TRACE(std::string(zeos ? "ZeosLib " : "DBX ") + std::to_string(port));
      std::unique_ptr<TCustomConnection> con = test::LoopbackConnection(zeos, port);
      try {
        con->Open();
        ADD_FAILURE() << "connected";
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "The port " + std::to_string(port) +
                                             " of the database server at 127.0.0.1 is out of range (1 to 65535): no "
                                             "connection is tried");
      }
      EXPECT_FALSE(con->Connected());
    }
  }
}

}  // namespace
}  // namespace brevanth
