// The server programs the scripts beside the program start: found where
// their packages put them with the PATH of an account that is not root, a
// missing one named with where it was looked for, and the scripts' own
// MariaDB up with that PATH, also when the port it found free is taken
// before the server binds it.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/scriptlib.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Debian's PATH for an account that is not root: no sbin folder.
constexpr const char* kUserPath = "/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games";

std::vector<std::string> userenvironment(const test::TempDir& dir) {
  return {std::string("PATH=") + kUserPath, "HOME=" + dir.path().string(), "TMPDIR=" + dir.path().string()};
}

TEST(ScriptServers, ProgramsAreFoundWhereTheirPackagesPutThem) {
  test::TempDir dir;
  struct Case {
    const char* name;
    const char* package;
    bool installed;
  };
  for (const Case& c : {Case{"mariadbd", "mariadb-server", true}, Case{"mariadb-install-db", "mariadb-server", true},
                        Case{"cupsd", "cups-daemon", true}, Case{"lpadmin", "cups-client", true},
                        Case{"no-such-server-program", "no-such-package", false}}) {
    SCOPED_TRACE(c.name);
    const test::ScriptRun run = test::runscriptlib({"common.sh"}, "find_program \"$1\" \"$2\"; echo \"$PROGRAM\"",
                                                   {c.name, c.package}, userenvironment(dir));
    if (c.installed) {
      EXPECT_EQ(run.status, 0) << run.err;
      const std::string path = run.out.substr(0, run.out.find('\n'));
      EXPECT_EQ(path.substr(path.rfind('/') + 1), c.name);
      EXPECT_EQ(access(path.c_str(), X_OK), 0) << path;
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find(std::string("error: no-such-server-program (package no-such-package) is not installed: "
                                         "looked for it on PATH (") +
                             kUserPath + ") and in /usr/local/sbin /usr/sbin /sbin\n"),
                std::string::npos)
          << run.err;
    }
  }
}

TEST(ScriptServers, TheScriptsMariaDBStartsWithAUsersPath) {
  // A port held as an outgoing connection holds its own: bound, no listener.
  const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(held, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&a), &len), 0);
  const std::string taken = std::to_string(ntohs(a.sin_port));

  // The first free port the script finds is, in the second case, the one
  // held: taken between the look and the server's start.
  const std::string code = R"sh(
    dir=$1 taken=$2
    eval "looked_$(declare -f free_port)"
    free_port() {
      if [ -n "$taken" ] && [ ! -e "$dir/looked" ]; then : >"$dir/looked"; echo "$taken"; else looked_free_port; fi
    }
    trap mariadb_stop EXIT
    mariadb_start "$dir/mariadb"
    echo "$BREVANTH_MYSQL_PORT"
    mariadb --no-defaults --socket="$BREVANTH_MYSQL_SOCKET" -uroot -N -e 'SELECT @@port'
  )sh";
  for (const std::string& given : {std::string(), taken}) {
    SCOPED_TRACE(given.empty() ? "a free port" : "a port taken before the server binds it");
    test::TempDir dir;
    const test::ScriptRun run =
        test::runscriptlib({"common.sh", "mariadb.sh"}, code, {dir.path().string(), given}, userenvironment(dir));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string port = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(run.out, port + "\n" + port + "\n");
    EXPECT_NE(port, taken);
    EXPECT_EQ(run.err.find("was taken before") != std::string::npos, !given.empty()) << run.err;
  }
  ::close(held);
}

}  // namespace
}  // namespace brevanth
