// Nothing listening at the database's address (a wrong port, a server not
// started) is said with the address and what happened, for both connection
// components, not as the client library's "(115)".
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/db/dbx.h"
#include "platform/db/zeos.h"

namespace brevanth {
namespace {

// A port of 127.0.0.1 held, bound without a listener, so that nothing
// listens there while the test runs.
class QuietPort {
 public:
  QuietPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("cannot hold a port");
    port_ = ntohs(addr.sin_port);
  }
  ~QuietPort() { ::close(fd_); }
  QuietPort(const QuietPort&) = delete;
  QuietPort& operator=(const QuietPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(DbUnreachable, NothingListeningIsSaidWithTheAddressAndTheCause) {
  for (bool zeos : {false, true}) {
    SCOPED_TRACE(zeos ? "ZeosLib" : "DBX");
    QuietPort quiet;
    std::unique_ptr<TCustomConnection> con;
    if (zeos) {
      auto z = std::make_unique<TZConnection>();
      z->HostName = "127.0.0.1";
      z->Port = quiet.port();
      z->Database = "lab";
      z->User = "lab";
      con = std::move(z);
    } else {
      auto d = std::make_unique<TSQLConnection>();
      d->SetParam("HostName", "127.0.0.1");
      d->SetParam("Port", std::to_string(quiet.port()));
      d->SetParam("Database", "lab");
      d->SetParam("User_Name", "lab");
      con = std::move(d);
    }
    try {
      con->Open();
      ADD_FAILURE() << "connected where nothing listens";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), "Can't connect to the database server at 127.0.0.1:" +
                                           std::to_string(quiet.port()) +
                                           ": nothing listens there (Connection refused)");
      // The client library's number stays, which callers read as a lost link.
      EXPECT_TRUE(e.LinkLost()) << e.ErrorCode();
    }
    EXPECT_FALSE(con->Connected());
  }
}

}  // namespace
}  // namespace brevanth
