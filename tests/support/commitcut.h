// Test support: a loopback relay between a program and a MariaDB server that
// cuts a link at a transaction's COMMIT, as a crash or a broken network does
// at the worst moment for the program: it cannot know whether the server
// committed.
//
// The program is given the relay's address in place of the server's (the
// same account); every link it opens goes through the relay unchanged until
// a cut is armed. The armed cut waits for a statement whose text holds the
// marker (a prepared statement's text or a plain query) and then for the
// next COMMIT on that link, and ends the link there in one of three ways:
// before the server sees the COMMIT, so that it rolls the transaction back;
// once the server has answered it, the answer kept from the program; or
// late: the program's side of the link ends at once, as a reset link or a
// read time-out ends it, while the COMMIT reaches the server only a while
// later (kLateCommit), the server's side ending once it has answered. The
// program sees a lost link in all three. A cut is made once per arm().
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/testdb.h"

namespace brevanth::test {

class CommitCut {
 public:
  enum class When { beforecommit, aftercommit, latecommit };
  // How long a late COMMIT is held back from the server.
  static constexpr std::chrono::milliseconds kLateCommit{2000};
  // The cuts a test tries, each with whether the server kept the work.
  struct Case {
    const char* what;
    When when;
    bool kept;  // the server committed
  };
  static constexpr Case cases[] = {
      {"after the server committed", When::aftercommit, true},
      {"before the server saw the commit", When::beforecommit, false},
      {"before the server committed, after the program's side had gone", When::latecommit, true},
  };

  // Listens on a free loopback port; throws std::runtime_error when it cannot.
  explicit CommitCut(const ServerAddress& server);
  ~CommitCut();
  CommitCut(const CommitCut&) = delete;
  CommitCut& operator=(const CommitCut&) = delete;

  // The relay's address (the server's account, the relay's host and port).
  const ServerAddress& address() const { return address_; }

  // Cuts at the first COMMIT that follows a statement holding `marker` on
  // the same link. `meanwhile` (beforecommit and aftercommit only) runs in
  // the relay once the server's side of the link has ended and before the
  // program's side does: what other programs do while the program still
  // waits for its answer.
  void arm(When when, const std::string& marker, std::function<void()> meanwhile = {});
  // Whether the armed cut was made.
  bool cut() const { return cut_.load(); }

 private:
  struct Armed {
    bool on = false;
    When when = When::beforecommit;
    std::string marker;
    std::function<void()> meanwhile;
  };
  void acceptloop();
  void relay(int client);
  // Takes the armed cut when `text` holds its marker.
  bool claims(const std::string& text, Armed& cut);

  ServerAddress server_;
  ServerAddress address_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> cut_{false};
  std::mutex mutex_;
  Armed armed_;
  std::vector<std::thread> links_;
  std::thread acceptor_;
};

}  // namespace brevanth::test
