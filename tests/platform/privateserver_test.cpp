// The private servers the tests start, as those tests rely on them: found
// where their packages put them whatever the account's PATH, on a port of
// their own, and cutting the statement that waits, not another link's.
#include "tests/support/privateserver.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/privatecups.h"
#include "tests/support/scopedenv.h"
#include "tests/support/serverprogram.h"
#include "tests/support/statementcut.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Links made one after another, a little apart, as a program's retries are:
// how many of them the server answered.
int answered(const test::ServerAddress& address, int tries) {
  int links = 0;
  for (int i = 0; i < tries; ++i) {
    try {
      test::TestSession link(address, "");
      link.exec("SELECT 1");
      ++links;
    } catch (const std::exception&) {
      // Not answered: the server is down.
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return links;
}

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

// How long a restart keeps the server down is read from the environment, in
// seconds; a value that is none is named, never taken for no delay.
TEST(PrivateServer, TakesItsRestartDelayInSecondsAndNamesABadOne) {
  const struct {
    const char* value;  // nullptr: unset
    long long ms;       // -1: refused
  } cases[] = {{nullptr, 0}, {"", 0}, {"0", 0}, {"5", 5000}, {"0.25", 250}, {" 2.5 ", 2500},
               {"slow", -1}, {"5s", -1}, {"-1", -1}, {"601", -1}, {"nan", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    test::ScopedEnv delay("BREVANTH_TEST_RESTART_DELAY",
                          c.value ? std::optional<std::string>(c.value) : std::nullopt);
    if (c.ms >= 0) {
      EXPECT_EQ(test::PrivateServer::restartdelay().count(), c.ms);
      continue;
    }
    try {
      test::PrivateServer::restartdelay();
      ADD_FAILURE() << "taken";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("BREVANTH_TEST_RESTART_DELAY=") + c.value + " is not a number of seconds from 0 to 600");
    }
  }
}

// A cut that takes the server down keeps it down until the call has
// returned, however fast the server would start again: none of the call's
// retries meets it, and it answers again once the call is done, its data
// kept. The same holds for the relay's cut, until it is disarmed. Whether
// the server was started again before the call returned is told by the
// cut's own record (its starts, and its holding the server down for the
// call), not by retries racing a restart that may take longer than they.
TEST(PrivateServer, ACutThatTakesTheServerDownKeepsItDownUntilTheCallReturned) {
  test::ScopedEnv delay("BREVANTH_TEST_RESTART_DELAY", std::string("0"));
  test::PrivateServer server;
  server.exec("CREATE DATABASE lab");
  server.exec("CREATE TABLE cutrows (id INT PRIMARY KEY) ENGINE=InnoDB; INSERT INTO cutrows VALUES (1)", "lab");
  const int starts = server.starts();
  std::string waited = "not cut";
  bool held = false;
  int retried = -1;
  EXPECT_NO_THROW(server.cutwhilewaiting("lab", "cutrows", std::string(), test::PrivateServer::cut::down, [&] {
    try {
      test::TestSession call(server.address(), "lab");
      call.exec("SELECT * FROM cutrows");
      waited = "answered";
    } catch (const std::exception& e) {
      waited = e.what();
    }
    held = server.awaitheldown();
    retried = answered(server.address(), 10);
  }));
  EXPECT_NE(waited, "answered");
  EXPECT_TRUE(held) << "the server was started again before the call returned";
  EXPECT_EQ(retried, 0) << "a retry met the server that the cut keeps down";
  EXPECT_EQ(server.starts(), starts + 1) << "started again once, after the call";
  EXPECT_EQ(server.cell("SELECT COUNT(*) FROM cutrows", "lab"), "1");

  // The relay's cut starts the server again only at disarm().
  test::StatementCut relay(server);
  relay.arm(1, test::StatementCut::cut::down);
  const int armed = server.starts();
  EXPECT_THROW(runonserver(relay.address(), "lab", "SELECT * FROM cutrows"), std::runtime_error);
  EXPECT_TRUE(relay.cutmade());
  EXPECT_EQ(server.starts(), armed) << "the server was started again before the call returned";
  EXPECT_EQ(answered(relay.address(), 10), 0) << "a retry met the server that the cut keeps down";
  EXPECT_FALSE(relay.disarm().empty());
  EXPECT_EQ(server.starts(), armed + 1);
  EXPECT_EQ(answered(relay.address(), 1), 1);
  EXPECT_EQ(server.cell("SELECT COUNT(*) FROM cutrows", "lab"), "1");
}

}  // namespace
}  // namespace brevanth
