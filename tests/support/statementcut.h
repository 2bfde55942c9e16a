// Test support: a loopback relay between a program and a private MariaDB
// server that counts the program's statements and cuts the n-th one, so that
// a test can cut every statement of an operation in turn without knowing
// which table it touches.
//
// The program is given the relay's address in place of the server's (the
// same account). Every statement a link sends (a query, a statement to
// prepare, a prepared statement's execution) is counted across all links,
// in the order the relay reads them, from the last arm(). The armed
// statement never reaches the server; it is cut in one of five ways:
// - restart: the server is killed (every link ends) and started again after
//   PrivateServer::restartdelay(): at once, before the program hears its
//   link end, or, with a delay, meanwhile (a retry of the program may meet
//   the server back, or not; disarm() waits until it answers again);
// - down: the server is killed and kept down until disarm(), which starts
//   it again: the program's retries all meet it down;
// - killconnection: its link ends, as a killed link or a read time-out ends it;
// - killquery: the program is answered "Query execution was interrupted"
//   (1317) on a live link, as a statement killed alone is;
// - refusal: the program is answered as a trigger's refusal (1644, SQLSTATE
//   45000) on a live link.
// A COMMIT answered with an error (killquery, refusal) is rolled back at the
// server, as a commit that fails is: the transaction's work is gone.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/testdb.h"

namespace brevanth::test {

class PrivateServer;

class StatementCut {
 public:
  enum class cut { restart, killconnection, killquery, refusal, down };
  static const char* nameof(cut how);

  // Listens on a free loopback port in front of `server`, which outlives the
  // relay; throws std::runtime_error when it cannot.
  explicit StatementCut(PrivateServer& server);
  ~StatementCut();
  StatementCut(const StatementCut&) = delete;
  StatementCut& operator=(const StatementCut&) = delete;

  // The relay's address (the server's account, the relay's host and port).
  const ServerAddress& address() const { return address_; }

  // Starts counting from zero; the `at`-th statement (1 for the first)
  // counted from now is cut as `how`. 0 cuts none: the statements are only
  // recorded.
  void arm(std::size_t at, cut how = cut::killconnection);
  // Stops counting and cutting; the texts of the statements counted since
  // arm() (a prepared statement's execution is recorded as "EXECUTE " and
  // the text it was prepared from). A server the cut took down answers
  // again when it returns; throws std::runtime_error when it cannot start.
  std::vector<std::string> disarm();
  // Whether the armed cut was made.
  bool cutmade() const { return cutmade_.load(); }

 private:
  struct Link {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void acceptloop();
  void relay(int client);
  void waitgone(unsigned long id);
  // Kills the server for a restart or down cut, and starts it again as
  // that cut says.
  void takedown(cut how);
  // Brings a server that a cut took down back; throws what its start threw.
  void bringback();
  // Counts a statement; true when it is the one to cut (and how).
  bool counts(const std::string& text, cut& how);

  PrivateServer& server_;
  ServerAddress address_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> cutmade_{false};
  std::mutex mutex_;
  bool armed_ = false;
  std::size_t at_ = 0;
  cut how_ = cut::killconnection;
  std::vector<std::string> seen_;
  bool down_ = false;  // the server is down until bringback()
  std::mutex linksmutex_;
  std::vector<Link> links_;
  std::thread acceptor_;
};

}  // namespace brevanth::test
