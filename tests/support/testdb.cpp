/*
 * Gives tests their MariaDB links, throwaway databases, scratch folders and file locks, each tied
 * to the life of an object or a call. SQL passes through Connection::run: runonserver opens a
 * Connection for one call, while TestSession keeps one open between calls. server() reads the
 * address from the environment once, and unique_suffix names both databases and folders, so that
 * test processes running side by side do not meet.
 */
#include "tests/support/testdb.h"

#include <mysql.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/sqlidentifier.h"

namespace brevanth::test {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The process id keeps concurrent test programs apart, the counter the calls within one, and 24
// random bits a process that got an earlier one's id, as in 4711_0_a3f09c.
std::string unique_suffix() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  return fmt::format("{}_{}_{:x}", getpid(), counter++, rd() & 0xffffff);
}

class Connection {
 public:
  Connection(const ServerAddress& s, const std::string& db) {
    m_ = mysql_init(nullptr);
    if (!m_) throw std::runtime_error("mysql_init failed");
    if (!mysql_real_connect(m_, s.host.c_str(), s.user.c_str(), s.password.c_str(),
                            db.empty() ? nullptr : db.c_str(), s.port,
                            nullptr, CLIENT_MULTI_STATEMENTS)) {
      // The text is copied before the handle it belongs to is closed. The close is needed here
      // because a constructor that throws never runs its destructor.
      std::string err = mysql_error(m_);
      mysql_close(m_);
      throw std::runtime_error("cannot connect to the test server: " + err);
    }
    mysql_set_character_set(m_, "utf8mb4");
  }
  ~Connection() { mysql_close(m_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Appends the rows of every result to one list, so "SELECT 1; SELECT 2" gives two rows, and a
  // statement without a result adds none. Statements before a refused one have already run when
  // this throws.
  std::vector<Row> run(const std::string& sql) {
    if (mysql_real_query(m_, sql.data(), sql.size()) != 0)
      throw std::runtime_error(fmt::format("{}: {}", sql.substr(0, 200), mysql_error(m_)));
    std::vector<Row> rows;
    do {
      MYSQL_RES* res = mysql_store_result(m_);
      if (res) {
        unsigned n = mysql_num_fields(res);
        while (MYSQL_ROW r = mysql_fetch_row(res)) {
          // The lengths are needed because a value may hold zero bytes, at which a plain C string
          // would end.
          unsigned long* len = mysql_fetch_lengths(res);
          Row row;
          for (unsigned i = 0; i < n; ++i) {
            if (r[i]) row.emplace_back(std::string(r[i], len[i]));
            else row.emplace_back(std::nullopt);
          }
          rows.push_back(std::move(row));
        }
        mysql_free_result(res);
      } else if (mysql_field_count(m_) != 0) {
        throw std::runtime_error(fmt::format("{}: {}", sql.substr(0, 200), mysql_error(m_)));
      }
      // A refusal of the second or a later statement shows up only here: above 0 is an error, 0
      // another result, below 0 the end.
      int next = mysql_next_result(m_);
      if (next > 0) throw std::runtime_error(fmt::format("{}: {}", sql.substr(0, 200), mysql_error(m_)));
      if (next < 0) break;
    } while (true);
    return rows;
  }

 private:
  MYSQL* m_ = nullptr;
};

}  // namespace

const ServerAddress& server() {
  static ServerAddress s = [] {
    ServerAddress a;
    a.host = env("BREVANTH_MYSQL_HOST");
    a.port = static_cast<unsigned>(std::atoi(env("BREVANTH_MYSQL_PORT").c_str()));
    a.socket = env("BREVANTH_MYSQL_SOCKET");
    a.user = env("BREVANTH_MYSQL_USER");
    a.password = env("BREVANTH_MYSQL_PASSWORD");
    return a;
  }();
  // Tested at each call, not just the first. atoi turns an unset or non-numeric port into 0, so
  // both end here.
  if (s.host.empty() || s.port == 0)
    throw std::runtime_error(
        "no test MariaDB server: run the tests through scripts/test "
        "(BREVANTH_MYSQL_HOST and BREVANTH_MYSQL_PORT are unset)");
  return s;
}

TestDatabase::TestDatabase() {
  name_ = "t_" + unique_suffix();
  Connection c(server(), "");
  c.run("CREATE DATABASE " + quoteidentifier(name_) + " CHARACTER SET utf8mb4");
}

TestDatabase::~TestDatabase() {
  // An exception leaving a destructor would end the test program, so a failed drop is recorded as
  // a test failure.
  try {
    Connection c(server(), "");
    c.run("DROP DATABASE IF EXISTS " + quoteidentifier(name_));
  } catch (const std::exception& e) {
    ADD_FAILURE() << "cannot drop test database " << name_ << ": " << e.what();
  }
}

std::vector<Row> runonserver(const ServerAddress& server, const std::string& database, const std::string& sql) {
  // The Connection lives until run returns, so session variables, temporary tables and open
  // transactions do not outlast the call.
  return Connection(server, database).run(sql);
}

void TestDatabase::exec(const std::string& sql) { runonserver(server(), name_, sql); }

std::vector<Row> TestDatabase::query(const std::string& sql) { return runonserver(server(), name_, sql); }

std::string TestDatabase::cell(const std::string& sql) {
  auto rows = query(sql);
  if (rows.empty() || rows[0].empty() || !rows[0][0]) return "<null>";
  return *rows[0][0];
}

struct TestSession::Link {
  Link(const ServerAddress& s, const std::string& db) : connection(s, db) {}
  Connection connection;
};

TestSession::TestSession(const TestDatabase& db) : link_(std::make_unique<Link>(db.address(), db.name())) {}

TestSession::TestSession(const ServerAddress& server, const std::string& database)
    : link_(std::make_unique<Link>(server, database)) {}

// Defined here, where Link is complete, as unique_ptr needs to delete it.
TestSession::~TestSession() = default;

std::vector<Row> TestSession::exec(const std::string& sql) { return link_->connection.run(sql); }

TempDir::TempDir() {
  std::string base = env("BREVANTH_TEST_TMP");
  std::filesystem::path root = base.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(base);
  path_ = root / ("brevanth_" + unique_suffix());
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path p = path_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + p.string());
  return p;
}

std::string TempDir::read(const std::string& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + (path_ / relative).string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

FileLock::FileLock(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) throw std::runtime_error("cannot open lock file " + path.string());
  // A signal may interrupt the wait, which then starts over. The lock belongs to this open of the
  // file, so a second FileLock on the same path waits even within one process.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) throw std::runtime_error("cannot lock " + path.string());
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace brevanth::test
