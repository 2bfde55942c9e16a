// Test support: a MariaDB server of the test's own, which the test may kill
// and start again, to show what a running program does when its server goes
// away and comes back.
//
// The server keeps its data, socket, temporary files and log in a TempDir of
// its own and listens on a free loopback port, which stays the same across
// restarts and no other private server takes while this one is down (the
// programs under test hold the address, as a laboratory's configuration
// does). The port lies below the range the system hands out to outgoing
// connections, so that none of them takes it meanwhile; a port taken all
// the same at the server's first start is given up for another. The root
// account has no password; a test makes its databases with exec().
// Everything the server started is killed and removed when the object goes.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/testdb.h"

namespace brevanth::test {

class PrivateServer {
 public:
  // Installs the data folder and starts the server, on `port` when it is
  // free (0: any free port); throws std::runtime_error naming what failed
  // (the server's log is quoted).
  explicit PrivateServer(unsigned port = 0);
  ~PrivateServer();
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  const ServerAddress& address() const { return address_; }

  // Ends the server at once (SIGKILL), as a crash or a power cut would.
  void kill();
  // Starts it again on the same data and port and waits until it answers;
  // throws std::runtime_error naming what failed.
  void start();
  // kill(), then start() once restartdelay() has passed.
  void restart();
  // The same, returning at once: the start waits out the delay on a thread
  // of its own, while the program under test goes on. exec(), cell() and
  // awaitstart() wait for it.
  void restartlater();
  // Waits for a start that restartlater() began; throws std::runtime_error
  // naming what failed when the server could not start.
  void awaitstart();
  // How long a restarted server stays down: the seconds (a fraction
  // allowed) that BREVANTH_TEST_RESTART_DELAY gives, 0 when it is unset or
  // empty: started again at once. A program's retries meet the server back
  // or not depending on this, so a test whose answer may change with it is
  // run with it short and with it several seconds long. Throws
  // std::runtime_error naming the variable when its value is no number of
  // seconds from 0 to 600.
  static std::chrono::milliseconds restartdelay();
  // How a statement that waits is cut: the server killed and started again
  // after restartdelay(), while the call goes on (its retry may meet the
  // server back, or not); its link killed from another link (KILL
  // CONNECTION), as a read time-out or a dropped network link ends it; the
  // statement alone killed (KILL QUERY), its link left up, as a statement
  // time-out does; or the server killed and kept down until the call has
  // returned, past every retry it makes, and started again only then: the
  // call is cut whatever its retries and however fast a server restarts.
  enum class cut { restart, killconnection, killquery, down };
  // Runs `call` on a thread of its own while another session holds `table`
  // of `database` locked (LOCK TABLES ... WRITE), or, with a `row` condition,
  // only the rows of `table` that meet it (a transaction's SELECT ... FOR
  // UPDATE: reads go on, a write of those rows waits). Once a statement waits
  // for the lock it is cut as `how` says; after a kill the lock is let go at
  // once. A kill that finds the statement already ended (its link gone)
  // looks for the waiting statement again and cuts that. With `thennext`,
  // a kill is followed by another: the next statement of the call that
  // waits as the first did (on the same link or a new one) is killed too
  // (KILL QUERY), so that it fails on a live server, before the lock goes.
  // Returns when the call has returned (and the server answers again), and
  // throws what it threw. Throws std::runtime_error when no statement came
  // to wait within 20 s, or the call returned before one was cut (the
  // server is restarted all the same, which ends any wait), or a call whose
  // server is down did not return within 120 s (it is started again then).
  void cutwhilewaiting(const std::string& database, const std::string& table, const std::string& row, cut how,
                       const std::function<void()>& call, bool thennext = false);
  // How many starts of the server have begun since it was made, the first
  // included: a test tells by it whether the server was started again
  // within a span of its own, whatever time a start takes.
  int starts() const;
  // For the call that cutwhilewaiting runs under cut::down, once its
  // statement was cut: waits until the cut either holds the server down for
  // the call to return (true) or has begun to start it again (false, which
  // a cut that keeps the server down never does before the call returned).
  // The answer is the cut's own record, not a race with a restart. Throws
  // std::runtime_error when neither came within 120 s.
  bool awaitheldown();

  // A whole-table wait, cut by a restart, by KILL CONNECTION or by KILL QUERY.
  void restartwhilewaiting(const std::string& database, const std::string& table, const std::function<void()>& call) {
    cutwhilewaiting(database, table, std::string(), cut::restart, call);
  }
  void killwhilewaiting(const std::string& database, const std::string& table, const std::function<void()>& call) {
    cutwhilewaiting(database, table, std::string(), cut::killconnection, call);
  }
  void killquerywhilewaiting(const std::string& database, const std::string& table,
                             const std::function<void()>& call) {
    cutwhilewaiting(database, table, std::string(), cut::killquery, call);
  }

  // Runs statements (several, ";"-separated, allowed) on a link of its own,
  // once a restart under way has ended; throws std::runtime_error naming
  // the statement when the server refuses.
  void exec(const std::string& sql, const std::string& database = "");
  std::string cell(const std::string& sql, const std::string& database = "");

 private:
  TempDir dir_;
  ServerAddress address_;
  int portlock_ = -1;  // the lock file by which this server owns its port
  pid_t pid_ = 0;
  std::mutex startmutex_;   // held while a late start is waited for
  std::thread starter_;     // the start restartlater() began
  std::string notstarted_;  // what that start threw
  // Keeps the killed server down until `returned` or `atmost` has passed,
  // recorded as held meanwhile; whether the call returned.
  bool holddown(const std::atomic<bool>& returned, std::chrono::seconds atmost);
  mutable std::mutex cutmutex_;  // guards the three below
  std::condition_variable cutchanged_;
  int starts_ = 0;
  int startsatcut_ = 0;  // starts_ when the latest cut began
  bool helddown_ = false;
};

}  // namespace brevanth::test
