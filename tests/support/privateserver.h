// Test support: a MariaDB server of the test's own, which the test may kill
// and start again, to show what a running program does when its server goes
// away and comes back.
//
// The server keeps its data, socket, temporary files and log in a TempDir of
// its own and listens on a free loopback port, which stays the same across
// restarts and no other private server takes while this one is down (the programs under test hold the address, as a laboratory's
// configuration does). The root account has no password; `makedatabase`
// gives each test its database. Everything the server started is killed and
// removed when the object goes.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "tests/support/testdb.h"

namespace brevanth::test {

class PrivateServer {
 public:
  // Installs the data folder and starts the server; throws std::runtime_error
  // naming what failed (the server's log is quoted).
  PrivateServer();
  ~PrivateServer();
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  const ServerAddress& address() const { return address_; }

  // Ends the server at once (SIGKILL), as a crash or a power cut would.
  void kill();
  // Starts it again on the same data and port and waits until it answers.
  void start();
  void restart() {
    kill();
    start();
  }
  // Runs `call` on a thread of its own while another session holds `table`
  // of `database` locked (LOCK TABLES ... WRITE); once a statement waits for
  // that table, the server is killed and started again. Returns when the
  // call has returned, and throws what it threw. Throws std::runtime_error
  // when no statement came to wait for the table within 20 s (the server is
  // restarted all the same, which ends the wait).
  void restartwhilewaiting(const std::string& database, const std::string& table, const std::function<void()>& call);
  // The same with the server left running: the waiting statement's link is
  // killed from another link (KILL CONNECTION), as a read time-out or a
  // dropped network link ends it, and the table is unlocked at once.
  void killwhilewaiting(const std::string& database, const std::string& table, const std::function<void()>& call);
  // The same with the link left alive: only the waiting statement is killed
  // (KILL QUERY), as a statement time-out ends it.
  void killquerywhilewaiting(const std::string& database, const std::string& table,
                             const std::function<void()>& call);

  // Runs statements (several, ";"-separated, allowed) on a link of its own;
  // throws std::runtime_error naming the statement when the server refuses.
  void exec(const std::string& sql, const std::string& database = "");
  std::string cell(const std::string& sql, const std::string& database = "");

 private:
  // Runs `call` while `table` is locked; once a statement waits for it,
  // `cut` gets that statement's link id and the session holding the lock.
  void cutwhilewaiting(const std::string& database, const std::string& table, const std::function<void()>& call,
                       const std::function<void(const std::string&, TestSession&)>& cut);

  TempDir dir_;
  ServerAddress address_;
  int portlock_ = -1;  // the lock file by which this server owns its port
  pid_t pid_ = 0;
};

}  // namespace brevanth::test
