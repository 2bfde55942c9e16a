// A server that stops answering ends as a lost connection, not a hang: the
// connect and read time-outs, and keep-alive on the link.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/asciicase.h"
#include "platform/db/dbx.h"
#include "platform/db/zeos.h"
#include "tests/platform/dbtestconnection.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::ConfigureConnection;

// Accepts one connection on 127.0.0.1 and never sends a byte. It waits at
// most `patience` for the client to give up and tells whether it did.
class SilentServer {
 public:
  // The port is left at 0, so the system picks a free one, and getsockname reads it back for
  // port(). The thread starts last because run() needs the listening socket.
  explicit SilentServer(std::chrono::seconds patience = std::chrono::seconds(30)) : patience_(patience) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0)
      throw std::runtime_error("cannot start the silent server");
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  // The join comes before the close because run() still uses fd_. It can block for the whole
  // patience when no client connects, and for up to about twice that when one connects late and
  // stays.
  ~SilentServer() {
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  // Waits for the server to finish; true when the client closed the link first.
  bool clienthungup() {
    if (thread_.joinable()) thread_.join();
    return hungup_;
  }

 private:
  void run() {
    const int ms = static_cast<int>(std::chrono::milliseconds(patience_).count());
    pollfd p{fd_, POLLIN, 0};
    // With no client within the patience, run() ends here and hungup_ stays false.
    if (::poll(&p, 1, ms) != 1) return;
    const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    pollfd q{c, POLLIN, 0};
    char buf[256];
    const auto end = std::chrono::steady_clock::now() + patience_;
    while (std::chrono::steady_clock::now() < end) {
      // Polling in slices of 100 ms lets the loop notice its deadline even when the client sends
      // nothing.
      if (::poll(&q, 1, 100) == 1) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        // Zero means the client closed the link, a negative result that the link failed; both
        // count as hanging up. Bytes the client does send are read and dropped, and the wait goes
        // on.
        if (n <= 0) {
          hungup_ = true;
          break;
        }
      }
    }
    ::close(c);
  }
  std::chrono::seconds patience_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> hungup_{false};
  std::thread thread_;
};

// The descriptors of this process that are sockets, taken from Linux's /proc. The entries "." and
// ".." turn into 0 and fall out with the standard streams. The set is empty if the directory
// cannot be opened.
std::set<int> OpenSockets() {
  std::set<int> fds;
  DIR* d = ::opendir("/proc/self/fd");
  if (!d) return fds;
  while (dirent* e = ::readdir(d)) {
    const int fd = std::atoi(e->d_name);
    struct stat st;
    if (fd > 2 && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode)) fds.insert(fd);
  }
  ::closedir(d);
  return fds;
}

TEST(DbTimeout, ConnectTimeOutEndsALogInTheServerNeverAnswers) {
  for (bool zeos : {false, true}) {
    SCOPED_TRACE(zeos ? "ZeosLib" : "DBX");
    // Declared before the connection so that it is destroyed after it: its destructor waits for
    // the client to hang up.
    SilentServer silent;
    std::unique_ptr<TCustomConnection> con = test::LoopbackConnection(zeos, silent.port());
    // The system completes the TCP connection from the listen queue, so this one second has to
    // cover the wait for the server's first bytes, not just the connect.
    con->ConnectTimeout = 1;
    try {
      con->Open();
      ADD_FAILURE() << "connected to a server that says nothing";
    } catch (const EDatabaseError& e) {
      // The recovery ladder reads "connect" in the message as a lost connection.
      EXPECT_TRUE(asciicontainsnocase(e.what(), "connect")) << e.what();
    }
    EXPECT_FALSE(con->Connected());
    // The connection object is still alive here, so the failed Open itself must have closed the
    // socket; its destructor cannot have done it.
    EXPECT_TRUE(silent.clienthungup()) << "the client waited for the server to give up";
  }
}

// One way of sending a statement that keeps the server busy for 20 seconds, far beyond the
// one-second read time-out.
struct ReadCase {
  const char* name;
  const char* sql;
  bool bound;    // prepared, with a parameter
  bool select;   // opened as a query, else executed
};

class DbReadTimeout : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DbReadTimeout, AStatementTheServerDoesNotAnswerEndsAsALostConnection) {
  test::TestDatabase db;
  TSQLConnection con;
  ConfigureConnection(con, db);
  con.ReadTimeout = 1;
  con.Open();
  TSQLDataSet q;
  q.SetSQLConnection(&con);
  q.SetCommandText(GetParam().sql);
  // Gives the prepared form the same 20 seconds that the other cases have in their text.
  if (GetParam().bound) q.ParamByName("s").SetAsInteger(20);
  try {
    if (GetParam().select) q.Open();
    else q.ExecSQL();
    ADD_FAILURE() << "the statement waited for the server";
  } catch (const EDatabaseError& e) {
    // Both signs of a lost link are checked, the error number and the word in the message, since
    // callers may go by either.
    EXPECT_TRUE(dbdetail::IsConnectionLost(e.ErrorCode())) << e.ErrorCode() << " " << e.what();
    EXPECT_TRUE(asciicontainsnocase(e.what(), "connect")) << e.what();
  }
  // The caller's recovery: close, open, go on.
  con.Close();
  // The query stays attached to the connection across the close and open and only gets a new text.
  // The one-second limit still holds, but this statement is answered at once.
  con.Open();
  q.SetCommandText("SELECT 7");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 7);
}

// The last argument names each case after its name field, so those names may hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Paths, DbReadTimeout,
                         ::testing::Values(ReadCase{"selection", "SELECT SLEEP(20) AS s", false, true},
                                           ReadCase{"prepared", "SELECT SLEEP(:s) AS s", true, true},
                                           ReadCase{"statement", "DO SLEEP(20)", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DbTimeout, TheNetworkLinkHasKeepAlive) {
  test::TestDatabase db;
  TSQLConnection con;
  ConfigureConnection(con, db);
  // Taken before the open, so that sockets the process already has, such as any the test database
  // uses, are left out of the check.
  const std::set<int> before = OpenSockets();
  con.Open();
  int checked = 0;
  for (int fd : OpenSockets()) {
    if (before.count(fd)) continue;
    int on = 0, idle = 0;
    socklen_t len = sizeof on;
    ASSERT_EQ(::getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, &len), 0);
    // getsockopt writes the length back, so it is set again before the second call.
    len = sizeof idle;
    ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &len), 0);
    EXPECT_EQ(on, 1);
    EXPECT_GT(idle, 0);
    // Linux waits 7200 seconds by default before the first probe, so a value of at most 300 shows
    // that the component set its own.
    EXPECT_LE(idle, 300);
    ++checked;
  }
  // Exactly one new socket is expected; without this count the test would pass even if the loop
  // had found none.
  EXPECT_EQ(checked, 1);
}

}  // namespace
}  // namespace brevanth
