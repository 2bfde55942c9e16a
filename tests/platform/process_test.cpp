#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

TEST(CommandLine, SplitsAsCommandLinesAreWritten) {
  using V = std::vector<std::string>;
  struct Case { const char* text; V args; };
  for (const Case& c : {Case{"", V{}}, Case{"  a  b\tc ", V{"a", "b", "c"}},
                        Case{"\"a b\" c", V{"a b", "c"}}, Case{"x\"y z\"w", V{"xy zw"}},
                        Case{"\"\"", V{""}}, Case{"say \\\"hi\\\"", V{"say", "\"hi\""}},
                        Case{"\"a \"\"q\"\" b\"", V{"a \"q\" b"}}, Case{"$(id) ;rm", V{"$(id)", ";rm"}}})
    EXPECT_EQ(SplitCommandLine(c.text), c.args) << c.text;
}

TEST(Spawn, FindsProgramsOnThePathAndReportsMissingOnes) {
  EXPECT_FALSE(FindOnPath("true").empty());
  EXPECT_EQ(FindOnPath("no-such-program-anywhere"), "");
  test::TempDir dir;
  auto plain = dir.write("plain.txt", "not a program");
  EXPECT_EQ(FindOnPath(plain.string()), "");
  pid_t pid = 0;
  EXPECT_EQ(SpawnProcess({"no-such-program-anywhere"}, "", pid), ENOENT);
  EXPECT_EQ(pid, 0);
  ASSERT_EQ(SpawnProcess({"false"}, "/", pid), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(Spawn, WaitGivesTheExitCodeOrTheSignal) {
  using V = std::vector<std::string>;
  struct Case { V argv; int code; };
  for (const Case& c : {Case{V{"true"}, 0}, Case{V{"sh", "-c", "exit 7"}, 7},
                        Case{V{"sh", "-c", "kill -9 $$"}, 128 + 9}}) {
    pid_t pid = 0;
    ASSERT_EQ(SpawnProcess(c.argv, "", pid), 0) << c.argv.back();
    EXPECT_EQ(WaitProcess(pid), c.code) << c.argv.back();
    EXPECT_EQ(WaitProcess(pid), -1) << "already reaped";
  }
  EXPECT_EQ(WaitProcess(::getppid()), -1);  // not a child
}

}  // namespace
}  // namespace brevanth
