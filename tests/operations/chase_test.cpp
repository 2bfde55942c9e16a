// The chasing program started, watched and stopped as a real child: this
// test program itself, which, started with CHASE, writes its arguments to the
// file named by BREVANTH_CHASE_ARGS and waits to be stopped.
#include "operations/common/chase.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "foundation/delimited.h"
#include "foundation/listfiles.h"
#include "operations/common/zyglobals.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Runs before the tests start: the chasing child never reaches them.
const bool kChaseChild = [] {
  // The kernel lists the arguments here with a zero byte after each, so they can be read before
  // main receives them. "prog\0CHASE\0USER=u1\0" gives three entries.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  StringList args;
  for (size_t at = 0; at < all.size();) {
    const size_t end = all.find('\0', at);
    args.push_back(all.substr(at, end - at));
    // Without this break, npos + 1 would wrap to 0 and the loop would start over for ever.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (args.size() < 2 || args[1] != "CHASE") return false;
  if (const char* out = std::getenv("BREVANTH_CHASE_ARGS")) {
    // The text is written under another name and then renamed, because childargs() waits only for
    // the file to exist and could otherwise read half of it. The inner block closes the stream
    // before the rename.
    const std::string temp = std::string(out) + ".part";
    {
      std::ofstream file(temp, std::ios::binary);
      for (size_t i = 1; i < args.size(); ++i) file << args[i] << "\n";
    }
    std::rename(temp.c_str(), out);
  }
  // pause() returns after a handled signal, hence the loop. The initialiser never returns in the
  // child, so main is not reached there.
  for (;;) ::pause();
}();

class Chase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(kChaseChild);
    argsfile_ = (dir_.path() / "args.txt").string();
    ::setenv("BREVANTH_CHASE_ARGS", argsfile_.c_str(), 1);
  }
  void TearDown() override {
    // A failed assertion can leave a test early with the child still waiting; it would outlive the
    // test if not stopped here.
    if (chase_.ChaseProc.hProcess != 0) stopprocess(chase_.ChaseProc);
    ::unsetenv("BREVANTH_CHASE_ARGS");
    zysuperuser = false;
  }
  // The child's arguments once it has written them; empty after 10 seconds.
  StringList childargs() {
    for (int i = 0; i < 1000 && !std::filesystem::exists(argsfile_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    StringList lines;
    loadlistfromfile(lines, argsfile_);
    return lines;
  }
  // True when the child has ended and its status was already collected. An ended but uncollected
  // child makes waitpid return its pid, so the result is false. Signal 0 only probes whether the
  // process exists.
  static bool reaped(int pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == -1 && errno == ECHILD && ::kill(pid, 0) == -1;
  }

  test::TempDir dir_;
  std::string argsfile_;
  tChaseObj chase_;
};

TEST_F(Chase, AUserIdIsOneArgumentAndGrantsNothing) {
  chase_.LaunchChase("x SUPER");
  ASSERT_TRUE(chase_.Launched) << chase_.lasterror;
  // Split at the space, the id would have passed SUPER as an argument of its own, the one a super
  // user gets.
  EXPECT_EQ(childargs(), (StringList{"CHASE", "USER=x SUPER"}));
  EXPECT_TRUE(chase_.IsRunning());
  EXPECT_EQ(chase_.ExitWord, 259u);
  const int pid = chase_.ChaseProc.dwProcessId;
  chase_.LaunchChase("other");  // launched already: nothing new starts
  EXPECT_EQ(chase_.ChaseProc.dwProcessId, pid);
  EXPECT_TRUE(chase_.CloseDown());
  EXPECT_FALSE(chase_.Launched);
  EXPECT_FALSE(chase_.IsRunning());
  EXPECT_TRUE(reaped(pid));
}

TEST_F(Chase, ASuperUserAddsSuper) {
  zysuperuser = true;
  chase_.LaunchChase("boss");
  ASSERT_TRUE(chase_.Launched) << chase_.lasterror;
  EXPECT_EQ(childargs(), (StringList{"CHASE", "USER=boss", "SUPER"}));
  const int pid = chase_.ChaseProc.dwProcessId;
  EXPECT_TRUE(chase_.CloseDown());
  EXPECT_TRUE(reaped(pid));
}

TEST_F(Chase, ACloseDownWithoutALaunchIsDone) {
  EXPECT_TRUE(chase_.CloseDown());
  EXPECT_FALSE(chase_.IsRunning());
  EXPECT_TRUE(chase_.CanRestart);
}

TEST_F(Chase, AChildThatEndsByItselfIsSeenEndedAndClosed) {
  chase_.LaunchChase("u1");
  ASSERT_TRUE(chase_.Launched) << chase_.lasterror;
  ASSERT_EQ(childargs().size(), 2u);
  const int pid = chase_.ChaseProc.dwProcessId;
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  // The signal does not end the child at once, so the state is polled for up to 1000 rounds of 10
  // ms.
  bool running = true;
  for (int i = 0; i < 1000 && running; ++i) {
    running = chase_.IsRunning();
    if (running) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(running);
  // A child ended by a signal reports 128 plus the signal number, so SIGTERM, 15, gives 143.
  EXPECT_EQ(chase_.ExitWord, 128u + SIGTERM);
  // IsRunning has collected the child by itself, before CloseDown is called; CloseDown must then
  // still succeed and clear Launched.
  EXPECT_TRUE(reaped(pid));
  EXPECT_TRUE(chase_.CloseDown());
  EXPECT_FALSE(chase_.Launched);
}

}  // namespace
}  // namespace brevanth
