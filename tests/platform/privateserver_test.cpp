// The private servers the tests start, as those tests rely on them: found
// where their packages put them whatever the account's PATH, on a port of
// their own, and cutting the statement that waits, not another link's.
#include "tests/support/privateserver.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/platform/privatecups.h"
#include "tests/support/scopedenv.h"
#include "tests/support/serverprogram.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Debian's PATH for an account that is not root: no sbin folder.
constexpr const char* kUserPath = "/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games";

TEST(ServerPrograms, AreFoundWhereTheirPackagesPutThemWithAUsersPath) {
  test::ScopedEnv path("PATH", std::string(kUserPath));
  for (const char* name : {"mariadbd", "mariadb-install-db", "cupsd", "lpadmin"}) {
    std::string found;
    EXPECT_NO_THROW(found = test::serverprogram(name)) << name;
    EXPECT_EQ(access(found.c_str(), X_OK), 0) << name << ": " << found;
  }
  try {
    test::serverprogram("no-such-server-program");
    ADD_FAILURE() << "a missing program was found";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), std::string("no-such-server-program is not installed: looked for it on PATH (") +
                                         kUserPath + ") and in /usr/local/sbin, /usr/sbin, /sbin");
  }

  // The servers start, and the print server takes queues, with that PATH.
  test::PrivateServer server;
  EXPECT_EQ(server.cell("SELECT 1"), "1");
  test::PrivateCups& cups = test::PrivateCups::instance();
  ASSERT_TRUE(cups.available()) << cups.why();
  EXPECT_TRUE(cups.addqueue("UserPath", "User path", cups.folder() / "out" / "UserPath.pdf"))
      << cups.why();
}

// A port taken before the server binds it, at its first start, is given up
// for another, which restarts keep. The port is held as an outgoing
// connection holds its own: bound, no listener.
TEST(PrivateServer, StartsOnAnotherPortWhenItsOwnIsTaken) {
  const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(held, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&a), &len), 0);
  const unsigned taken = ntohs(a.sin_port);

  test::PrivateServer server(taken);
  const unsigned port = server.address().port;
  EXPECT_NE(port, taken);
  EXPECT_EQ(server.cell("SELECT @@port"), std::to_string(port));
  server.restart();
  EXPECT_EQ(server.address().port, port);
  EXPECT_EQ(server.cell("SELECT @@port"), std::to_string(port));
  ::close(held);
}

// Another link that writes the table meanwhile without waiting (its own
// row) is not the statement that waits: the cut reaches the call's, and
// the other link's write goes on.
TEST(PrivateServer, ACutReachesTheStatementThatWaitsNotAnotherWrite) {
  test::PrivateServer server;
  server.exec("CREATE DATABASE lab");
  server.exec("CREATE TABLE cutrows (id INT PRIMARY KEY, v VARCHAR(10)) ENGINE=InnoDB", "lab");
  for (const auto how : {test::PrivateServer::cut::killquery, test::PrivateServer::cut::killconnection}) {
    SCOPED_TRACE(how == test::PrivateServer::cut::killquery ? "KILL QUERY" : "KILL CONNECTION");
    server.exec("DELETE FROM cutrows; INSERT INTO cutrows VALUES (1, 'before'), (2, 'before')", "lab");
    // Its link is older than the call's, and its write runs for seconds.
    std::string othersaid = "still running";
    std::thread other([&] {
      try {
        server.exec("UPDATE cutrows SET v = IF(SLEEP(4) = 0, 'other', 'cut') WHERE id = 2", "lab");
        othersaid.clear();
      } catch (const std::exception& e) {
        othersaid = e.what();
      }
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.cell("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE 'UPDATE cutrows%SLEEP%'") ==
               "0" &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));

    std::string callsaid = "not cut";
    EXPECT_NO_THROW(server.cutwhilewaiting("lab", "cutrows", "id = 1", how, [&] {
      try {
        test::TestSession call(server.address(), "lab");
        call.exec("UPDATE cutrows SET v = 'call' WHERE id = 1");
      } catch (const std::exception& e) {
        callsaid = e.what();
      }
    }));
    other.join();
    EXPECT_NE(callsaid, "not cut");
    EXPECT_EQ(server.cell("SELECT v FROM cutrows WHERE id = 1", "lab"), "before");
    EXPECT_EQ(othersaid, "");
    EXPECT_EQ(server.cell("SELECT v FROM cutrows WHERE id = 2", "lab"), "other");
  }
}

}  // namespace
}  // namespace brevanth
