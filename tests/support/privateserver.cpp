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

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "platform/sqlidentifier.h"
#include "tests/support/serverprogram.h"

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

// Thrown by a start whose server could not bind its port.
class porttaken : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The lowest of the local ports the system hands out to outgoing
// connections and to bind(0).
unsigned ephemerallow() {
  std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
  unsigned low = 0, high = 0;
  return in >> low >> high && low <= high ? low : 32768;
}

bool portfree(unsigned port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("no socket for a free port: ") + std::strerror(errno));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// A free loopback port below the ephemeral range. One found free in that
// range may be handed to another program's connection before the server
// binds it, or while the server is down between a kill and its start; below
// it only a program that asks for the very port takes it. Where the range
// leaves no room below it, bind(0) chooses.
unsigned freeport() {
  constexpr unsigned kFirst = 10000;
  if (const unsigned low = ephemerallow(); low > kFirst + 1000) {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<unsigned> pick(kFirst, low - 1);
    for (int attempt = 0; attempt < 200; ++attempt)
      if (const unsigned port = pick(random); portfree(port)) return port;
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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

// The file from byte `from` on.
std::string fileof(const std::filesystem::path& p, std::streamoff from = 0) {
  std::ifstream in(p, std::ios::binary);
  in.seekg(from);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Starts a program with its output into `output`; its process id.
pid_t spawnquiet(const std::vector<std::string>& argv, const std::filesystem::path& output) {
  const std::string program = serverprogram(argv[0]);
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

// While a server is down between a kill and its start, its port is free,
// and another test's new server could take it: the programs under test
// would then talk to that one. Each server therefore owns its port through
// a lock file while it lives, and a new server passes over owned ports.
// `wanted`, when not 0, is tried first.
int ownport(unsigned& port, unsigned wanted) {
  std::error_code ec;
  std::filesystem::create_directories(portsfolder(), ec);
  for (int attempt = 0; attempt < 50; ++attempt) {
    port = attempt == 0 && wanted != 0 ? wanted : freeport();
    const std::string name = (portsfolder() / (std::to_string(port) + ".lock")).string();
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot make " + name + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    ::close(fd);
  }
  throw std::runtime_error("no loopback port that no other private server owns");
}

}  // namespace

PrivateServer::PrivateServer(unsigned port) {
  std::filesystem::create_directories(dir_.path() / "tmp");
  address_.host = "127.0.0.1";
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
  // At its first start a server whose port was taken takes another: no
  // program holds its address yet.
  // A constructor that throws gets no destructor: the port is let go here.
  for (int attempt = 1;; ++attempt) {
    portlock_ = ownport(address_.port, attempt == 1 ? port : 0);
    try {
      start();
      return;
    } catch (const porttaken&) {
      ::close(portlock_);
      portlock_ = -1;
      if (attempt == 5) throw;
    } catch (...) {
      ::close(portlock_);
      portlock_ = -1;
      throw;
    }
  }
}

PrivateServer::~PrivateServer() {
  try {
    awaitstart();
  } catch (const std::exception&) {
    // The kill below ends whatever of it started.
  }
  kill();
  if (portlock_ >= 0) ::close(portlock_);
}

void PrivateServer::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  WaitProcess(pid_);
  pid_ = 0;
}

void PrivateServer::restart() {
  const std::chrono::milliseconds delay = restartdelay();
  kill();
  std::this_thread::sleep_for(delay);
  start();
}

void PrivateServer::restartlater() {
  awaitstart();
  const std::chrono::milliseconds delay = restartdelay();
  kill();
  std::lock_guard<std::mutex> guard(startmutex_);
  starter_ = std::thread([this, delay] {
    std::this_thread::sleep_for(delay);
    try {
      start();
    } catch (const std::exception& e) {
      notstarted_ = e.what();
    }
  });
}

void PrivateServer::awaitstart() {
  std::lock_guard<std::mutex> guard(startmutex_);
  if (starter_.joinable()) starter_.join();
  if (!notstarted_.empty()) throw std::runtime_error(std::exchange(notstarted_, std::string()));
}

std::chrono::milliseconds PrivateServer::restartdelay() {
  constexpr const char* kName = "BREVANTH_TEST_RESTART_DELAY";
  const char* text = std::getenv(kName);
  if (!text || !*text) return std::chrono::milliseconds(0);
  char* end = nullptr;
  errno = 0;
  const double seconds = std::strtod(text, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  if (errno != 0 || end == text || *end != '\0' || !(seconds >= 0 && seconds <= 600))
    throw std::runtime_error(std::string(kName) + "=" + text + " is not a number of seconds from 0 to 600");
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
}

void PrivateServer::start() {
  if (pid_ > 0) return;
  const std::filesystem::path errorlog = dir_.path() / "error.log";
  std::error_code ec;
  const auto logged = std::filesystem::file_size(errorlog, ec);
  const std::streamoff from = ec ? 0 : static_cast<std::streamoff>(logged);
  const std::string port = std::to_string(address_.port);
  {
    std::lock_guard<std::mutex> guard(cutmutex_);
    ++starts_;
  }
  cutchanged_.notify_all();
  pid_ = spawnquiet(serverargs(dir_.path(), address_.port), dir_.path() / "server.out");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string last;
  while (std::chrono::steady_clock::now() < until) {
    // A server that ended is not asked: whatever answers on its port then is
    // another program.
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      const std::string said = fileof(errorlog, from);
      if (said.find("Bind on TCP/IP port") != std::string::npos)
        throw porttaken("mariadbd could not bind port " + port + ":\n" + said);
      throw std::runtime_error("mariadbd ended at start:\n" + said);
    }
    try {
      // Only this server's own answer counts: a port taken meanwhile by a
      // program that is not a private server is said, not used.
      const std::vector<Row> rows = runonserver(address_, "", "SELECT @@datadir");
      std::string datadir = rows.empty() || rows[0].empty() || !rows[0][0] ? std::string() : *rows[0][0];
      while (datadir.size() > 1 && datadir.back() == '/') datadir.pop_back();
      const std::filesystem::path mine = std::filesystem::weakly_canonical(dir_.path() / "data");
      if (std::filesystem::weakly_canonical(datadir) != mine) {
        kill();
        throw porttaken("port " + port + " answers for another server (" + datadir + ")");
      }
      return;
    } catch (const porttaken&) {
      throw;
    } catch (const std::exception& e) {
      last = e.what();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill();
  throw std::runtime_error("mariadbd did not answer on port " + port + " within 60 s (" + last + "):\n" +
                           fileof(errorlog, from));
}

int PrivateServer::starts() const {
  std::lock_guard<std::mutex> guard(cutmutex_);
  return starts_;
}

bool PrivateServer::awaitheldown() {
  std::unique_lock<std::mutex> lock(cutmutex_);
  const bool decided = cutchanged_.wait_for(lock, std::chrono::seconds(120),
                                            [this] { return helddown_ || starts_ != startsatcut_; });
  if (!decided) throw std::runtime_error("the cut neither held the server down nor started it within 120 s");
  return helddown_ && starts_ == startsatcut_;
}

bool PrivateServer::holddown(const std::atomic<bool>& returned, std::chrono::seconds atmost) {
  {
    std::lock_guard<std::mutex> guard(cutmutex_);
    helddown_ = true;
  }
  cutchanged_.notify_all();
  const auto until = std::chrono::steady_clock::now() + atmost;
  while (!returned && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::lock_guard<std::mutex> guard(cutmutex_);
  helddown_ = false;
  return returned;
}

void PrivateServer::exec(const std::string& sql, const std::string& database) {
  awaitstart();
  runonserver(address_, database, sql);
}

std::string PrivateServer::cell(const std::string& sql, const std::string& database) {
  awaitstart();
  const std::vector<Row> rows = runonserver(address_, database, sql);
  if (rows.empty() || rows[0].empty() || !rows[0][0]) return "<null>";
  return *rows[0][0];
}

void PrivateServer::cutwhilewaiting(const std::string& database, const std::string& table, const std::string& row,
                                    cut how, const std::function<void()>& call, bool thennext) {
  {
    std::lock_guard<std::mutex> guard(cutmutex_);
    startsatcut_ = starts_;
  }
  auto holder = std::make_unique<TestSession>(address_, database);
  if (row.empty()) {
    holder->exec("LOCK TABLES " + quoteidentifier(table) + " WRITE");
  } else {
    holder->exec("START TRANSACTION");
    holder->exec("SELECT * FROM " + quoteidentifier(table) + " WHERE " + row + " FOR UPDATE");
  }
  std::exception_ptr thrown;
  std::atomic<bool> returned{false};
  std::thread caller([&] {
    try {
      call();
    } catch (...) {
      thrown = std::current_exception();
    }
    returned = true;
  });
  // The statement that waits for the lock now, as "link id/statement id"
  // (the next statement of a link tells from the one cut): for the table
  // (its state says so), or for a row (its transaction waits, and it is a
  // write of the table; the holder's link is idle). A write found by its
  // text alone was at times another link's that had answered and was
  // ending (a row the test wrote before the call), gone by the kill. Of
  // several that wait, the latest link is the call's.
  auto waiting = [&](const std::string& besides) {
    const std::string statement = "CONCAT(p.ID, '/', p.QUERY_ID)";
    const std::string other = besides.empty() ? std::string() : " AND " + statement + " <> '" + besides + "'";
    return row.empty() ? "SELECT " + statement + " FROM information_schema.PROCESSLIST p WHERE p.ID <> "
                             "CONNECTION_ID() AND p.STATE LIKE 'Waiting for table%lock' AND p.INFO LIKE '%" +
                             table + "%'" + other + " ORDER BY p.ID DESC LIMIT 1"
                       : "SELECT " + statement + " FROM information_schema.INNODB_TRX t JOIN "
                             "information_schema.PROCESSLIST p ON p.ID = t.trx_mysql_thread_id WHERE t.trx_state = "
                             "'LOCK WAIT' AND p.ID <> CONNECTION_ID() AND p.INFO REGEXP "
                             "'^[[:space:]]*(UPDATE|DELETE|INSERT)' AND p.INFO LIKE '%" +
                             table + "%'" + other + " ORDER BY p.ID DESC LIMIT 1";
  };
  auto linkof = [](const std::string& statement) { return statement.substr(0, statement.find('/')); };
  // The server reads its table of transactions anew only for a look that
  // comes 0.1 s or more after the one before: closer looks would all see
  // the first one's.
  const auto pause = std::chrono::milliseconds(row.empty() ? 50 : 200);
  // A waiting statement other than `besides`; empty when none came within
  // 20 s or the call returned first (`returnedfirst` then).
  auto findwaiter = [&](const std::string& besides, bool& returnedfirst) {
    const std::string sql = waiting(besides);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      const bool before = returned;
      try {
        const std::string id = cell(sql);
        if (id != "<null>") return id;
      } catch (const std::exception&) {
        // Asked again at the next turn.
      }
      if ((returnedfirst = before)) break;
      std::this_thread::sleep_for(pause);
    }
    return std::string();
  };
  // A call still waiting this long with its server down waits for the
  // server itself, which a cut that keeps it down cannot show.
  constexpr auto kDownAtMost = std::chrono::seconds(120);
  bool hung = false;   // the call had not returned when its downed server was started again
  bool ended = false;  // the call returned before a statement of it was found waiting
  std::string waiter;
  std::string gone;  // the kills that found their statement ended
  auto killstatement = [&](const std::string& statement, cut as) {
    exec((as == cut::killquery ? "KILL QUERY " : "KILL CONNECTION ") + linkof(statement));
  };
  try {
    for (int kills = 0;; ++kills) {
      waiter = findwaiter(std::string(), ended);
      // Without a waiting statement the server is restarted all the same,
      // which ends whatever wait there is.
      if (waiter.empty() || how == cut::restart) {
        restart();
        break;
      }
      if (how == cut::down) {
        kill();
        hung = !holddown(returned, kDownAtMost);
        start();
        break;
      }
      try {
        killstatement(waiter, how);
      } catch (const std::runtime_error& e) {
        // Its link ended between the look and the kill: the call may wait
        // again on another link, which is cut in its place.
        if (std::string(e.what()).find("Unknown thread id") == std::string::npos || kills == 10) throw;
        gone += std::string(gone.empty() ? " (" : "; ") + e.what();
        continue;
      }
      if (thennext) {
        bool returnedsince = false;
        const std::string next = findwaiter(waiter, returnedsince);
        try {
          if (!next.empty()) killstatement(next, cut::killquery);
        } catch (const std::runtime_error& e) {
          // That statement ended on its own meanwhile.
          if (std::string(e.what()).find("Unknown thread id") == std::string::npos) throw;
        }
      }
      holder->exec(row.empty() ? "UNLOCK TABLES" : "ROLLBACK");
      break;
    }
  } catch (...) {
    restart();
    caller.join();
    throw;
  }
  caller.join();
  holder.reset();
  if (hung)
    throw std::runtime_error("the call had not returned " + std::to_string(kDownAtMost.count()) +
                             " s after its server went down; the server was started again");
  if (thrown) std::rethrow_exception(thrown);
  if (!gone.empty()) gone += ")";
  if (ended) throw std::runtime_error("the call returned before a statement of it waited for " + table + gone);
  if (waiter.empty()) throw std::runtime_error("no statement waited for the table " + table + " within 20 s" + gone);
}

}  // namespace brevanth::test
