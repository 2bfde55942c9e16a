#include "tests/support/privateserver.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/sqlidentifier.h"

extern char** environ;

namespace brevanth::test {
namespace {

// The folder where private servers mark the ports they own, shared by the
// test programs of one run (their temporary root).
std::filesystem::path portsfolder() {
  const char* base = std::getenv("BREVANTH_TEST_TMP");
  std::filesystem::path root =
      base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
  return root / "brevanth-private-ports";
}

unsigned freeport() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error(std::string("no socket for a free port: ") + std::strerror(errno));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
  ::close(fd);
  if (!ok) throw std::runtime_error(std::string("no free loopback port: ") + std::strerror(errno));
  return ntohs(a.sin_port);
}

std::string fileof(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Starts a program with its output into `output`; its process id.
pid_t spawnquiet(const std::vector<std::string>& argv, const std::filesystem::path& output) {
  const std::string program = FindOnPath(argv[0]);
  if (program.empty()) throw std::runtime_error(argv[0] + " is not installed");
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The server keeps no link of the test's: a socket it held would keep that
  // link up after the test's side has closed it (a relay's, a client's).
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
  return pid;
}

// The server's own options; an account of uid 0 must say so.
std::vector<std::string> serverargs(const std::filesystem::path& dir, unsigned port) {
  std::vector<std::string> a = {"mariadbd", "--no-defaults"};
  if (::getuid() == 0) a.push_back("--user=root");
  for (const std::string& s :
       {"--datadir=" + (dir / "data").string(), "--tmpdir=" + (dir / "tmp").string(),
        "--socket=" + (dir / "mysqld.sock").string(), "--pid-file=" + (dir / "mysqld.pid").string(),
        "--log-error=" + (dir / "error.log").string(), std::string("--bind-address=127.0.0.1"),
        "--port=" + std::to_string(port), std::string("--skip-name-resolve"), std::string("--local-infile=1"),
        std::string("--innodb-buffer-pool-size=32M"), std::string("--innodb-log-file-size=16M"),
        // A killed server keeps what it committed (the system still holds the writes).
        std::string("--innodb-flush-log-at-trx-commit=2"), std::string("--skip-log-bin")})
    a.push_back(s);
  return a;
}

}  // namespace

// While a server is down between a kill and its start, its port is free,
// and another test's new server could take it: the programs under test
// would then talk to that one. Each server therefore owns its port through
// a lock file while it lives, and a new server passes over owned ports.
int ownport(unsigned& port) {
  std::error_code ec;
  std::filesystem::create_directories(portsfolder(), ec);
  for (int attempt = 0; attempt < 50; ++attempt) {
    port = freeport();
    const std::string name = (portsfolder() / (std::to_string(port) + ".lock")).string();
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot make " + name + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    ::close(fd);
  }
  throw std::runtime_error("no loopback port that no other private server owns");
}

PrivateServer::PrivateServer() {
  std::filesystem::create_directories(dir_.path() / "tmp");
  address_.host = "127.0.0.1";
  portlock_ = ownport(address_.port);
  address_.user = "root";
  const passwd* pw = ::getpwuid(::getuid());
  const std::string account = pw && pw->pw_name ? pw->pw_name : "";
  std::vector<std::string> install = {"mariadb-install-db", "--no-defaults", "--auth-root-authentication-method=normal",
                                      "--datadir=" + (dir_.path() / "data").string(),
                                      "--tmpdir=" + (dir_.path() / "tmp").string()};
  if (!account.empty()) install.push_back("--user=" + account);
  const std::filesystem::path log = dir_.path() / "install.log";
  const pid_t pid = spawnquiet(install, log);
  if (WaitProcess(pid) != 0) throw std::runtime_error("mariadb-install-db failed:\n" + fileof(log));
  start();
}

PrivateServer::~PrivateServer() {
  kill();
  if (portlock_ >= 0) ::close(portlock_);
}

void PrivateServer::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  WaitProcess(pid_);
  pid_ = 0;
}

void PrivateServer::start() {
  if (pid_ > 0) return;
  pid_ = spawnquiet(serverargs(dir_.path(), address_.port), dir_.path() / "server.out");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string last;
  while (std::chrono::steady_clock::now() < until) {
    try {
      // Only this server's own answer counts: a port taken meanwhile by a
      // program that is not a private server is said, not used.
      std::string datadir = cell("SELECT @@datadir");
      while (datadir.size() > 1 && datadir.back() == '/') datadir.pop_back();
      const std::filesystem::path mine = std::filesystem::weakly_canonical(dir_.path() / "data");
      if (std::filesystem::weakly_canonical(datadir) != mine) {
        kill();
        throw std::runtime_error("port " + std::to_string(address_.port) + " answers for another server (" +
                                 datadir + ")");
      }
      return;
    } catch (const std::runtime_error& e) {
      if (pid_ == 0) throw;
      last = e.what();
    } catch (const std::exception& e) {
      last = e.what();
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      throw std::runtime_error("mariadbd ended at start:\n" + fileof(dir_.path() / "error.log"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill();
  throw std::runtime_error("mariadbd did not answer within 60 s (" + last + "):\n" +
                           fileof(dir_.path() / "error.log"));
}

void PrivateServer::exec(const std::string& sql, const std::string& database) {
  runonserver(address_, database, sql);
}

std::string PrivateServer::cell(const std::string& sql, const std::string& database) {
  const std::vector<Row> rows = runonserver(address_, database, sql);
  if (rows.empty() || rows[0].empty() || !rows[0][0]) return "<null>";
  return *rows[0][0];
}

void PrivateServer::cutwhilewaiting(const std::string& database, const std::string& table, const std::string& row,
                                    cut how, const std::function<void()>& call) {
  auto holder = std::make_unique<TestSession>(address_, database);
  if (row.empty()) {
    holder->exec("LOCK TABLES " + quoteidentifier(table) + " WRITE");
  } else {
    holder->exec("START TRANSACTION");
    holder->exec("SELECT * FROM " + quoteidentifier(table) + " WHERE " + row + " FOR UPDATE");
  }
  std::exception_ptr thrown;
  std::thread caller([&] {
    try {
      call();
    } catch (...) {
      thrown = std::current_exception();
    }
  });
  // The link of the statement that waits: for the table, or for a row
  // lock (a write of the table that runs on; the holder's link is idle).
  const std::string waiting =
      "SELECT ID FROM information_schema.PROCESSLIST WHERE ID <> CONNECTION_ID() AND " +
      std::string(row.empty() ? "STATE LIKE 'Waiting for table%lock'"
                              : "COMMAND <> 'Sleep' AND INFO REGEXP '^[[:space:]]*(UPDATE|DELETE|INSERT)'") +
      " AND INFO LIKE '%" + table + "%' ORDER BY ID LIMIT 1";
  std::string waiter;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waiter.empty() && std::chrono::steady_clock::now() < until) {
    try {
      const std::string id = cell(waiting);
      if (id != "<null>") waiter = id;
    } catch (const std::exception&) {
      // Asked again at the next turn.
    }
    if (waiter.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Without a waiting statement the server is restarted all the same, which
  // ends whatever wait there is.
  try {
    if (waiter.empty() || how == cut::restart) {
      restart();
    } else {
      exec((how == cut::killquery ? "KILL QUERY " : "KILL CONNECTION ") + waiter);
      holder->exec(row.empty() ? "UNLOCK TABLES" : "ROLLBACK");
    }
  } catch (...) {
    restart();
    caller.join();
    throw;
  }
  caller.join();
  holder.reset();
  if (thrown) std::rethrow_exception(thrown);
  if (waiter.empty()) throw std::runtime_error("no statement waited for the table " + table + " within 20 s");
}

}  // namespace brevanth::test
