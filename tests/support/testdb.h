// Test support: a fresh, empty database on the throwaway MariaDB server that
// scripts/test starts, and a fresh temporary folder.
//
// The server's address comes from BREVANTH_MYSQL_HOST, _PORT, _SOCKET, _USER
// and _PASSWORD. Each TestDatabase creates its own uniquely named database and
// drops it again, so tests may run in parallel.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brevanth::test {

struct ServerAddress {
  std::string host;
  unsigned port = 0;
  std::string socket;
  std::string user;
  std::string password;
};

// The test server's address; fails the calling test when scripts/test did not start one.
const ServerAddress& server();

using Row = std::vector<std::optional<std::string>>;

// Runs statements (";"-separated) on a link of its own to `database` ("" for
// none) of the given server; the rows of its results. Throws
// std::runtime_error naming the statement when the server refuses it.
std::vector<Row> runonserver(const ServerAddress& server, const std::string& database, const std::string& sql);

class TestDatabase {
 public:
  TestDatabase();
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& name() const { return name_; }
  const ServerAddress& address() const { return server(); }

  // Runs statements on a connection of its own to this database; throws
  // std::runtime_error naming the statement when the server refuses it.
  void exec(const std::string& sql);
  std::vector<Row> query(const std::string& sql);
  // The first value of the first row; "<null>" for NULL or no row at all.
  std::string cell(const std::string& sql);

 private:
  std::string name_;
};

// One link to a database kept open until the object goes, for what lasts as
// long as a session: a table lock, an open transaction.
class TestSession {
 public:
  explicit TestSession(const TestDatabase& db);
  // The same on `database` ("" for none) of another server.
  TestSession(const ServerAddress& server, const std::string& database);
  ~TestSession();
  TestSession(const TestSession&) = delete;
  TestSession& operator=(const TestSession&) = delete;
  // As TestDatabase::exec, on this session.
  std::vector<Row> exec(const std::string& sql);

 private:
  struct Link;
  std::unique_ptr<Link> link_;
};

// A fresh folder under BREVANTH_TEST_TMP (or the system's temporary folder),
// removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the folder (creating its parents) and returns its path.
  std::filesystem::path write(const std::string& relative, const std::string& bytes) const;
  std::string read(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

// An exclusive lock on a file (created when missing), held until the object
// goes. Tests that share one folder across test processes, such as the
// program's files folder, take it so that they run one at a time.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace brevanth::test
