/*
 * Runs real programs such as touch, ls, sleep and sh, and checks how their arguments, exit codes
 * and failed starts are reported; small helpers for the environment, the host and error texts are
 * checked as well. The waiting calls return when the program has ended, while startprocess fills
 * an information record that isprocessrunning polls and stopprocess clears. The tests need a POSIX
 * system with these tools on the PATH.
 */
#include "foundation/processes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

TEST(Processes, ParametersReachTheProgramLiterallyWithoutAShell) {
  test::TempDir dir;
  int exitcode = -1;
  // Double quotes group words and are then removed, but nothing is expanded: $(z) and `w` become
  // file names. The relative names land in the temporary folder because it is passed as the
  // working folder.
  ASSERT_TRUE(runandwaitshell("touch", "\"a b.txt\" c.txt \"x;y\" \"$(z)\" `w`", dir.path().string(),
                              exitcode, -1));
  EXPECT_EQ(exitcode, 0);
  for (const char* name : {"a b.txt", "c.txt", "x;y", "$(z)", "`w`"})
    EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
}

TEST(Processes, ExitCodesAndFailedStarts) {
  int exitcode = -1;
  EXPECT_TRUE(runandwaitshell("false", "", "", exitcode, 1));
  EXPECT_EQ(exitcode, 1);
  // True means that the program could be started, not that it succeeded; the failure of ls shows
  // in the exit code alone.
  EXPECT_TRUE(runandwaitshell("ls", "/no/such/folder/at/all", "", exitcode, 1));
  EXPECT_EQ(exitcode, 2);
  // Reset to 0 so that the 1 below must come from the failed call.
  exitcode = 0;
  EXPECT_FALSE(runandwaitshell("no-such-program-here", "", "", exitcode, 1));
  EXPECT_EQ(exitcode, 1);
  EXPECT_TRUE(runandwait("true", ""));
  EXPECT_FALSE(runandwait("/no/such/program", ""));
}

TEST(Processes, DocumentsOpenWithTheDesktopDefault) {
  test::TempDir dir;
  // A stand-in for xdg-open that records what it was asked to open.
  auto fake = dir.write("bin/xdg-open", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/opened\"\n");
  // The PATH search skips files that are not executable.
  fs::permissions(fake, fs::perms::owner_all);
  const std::string oldpath = getenvvar("PATH");
  // The folder goes in front so that the fake is found before an installed xdg-open; the old
  // entries stay because the script itself calls dirname.
  setenvvar("PATH", (dir.path() / "bin").string() + ":" + oldpath);
  auto doc = dir.write("report 1.pdf", "%PDF");
  int exitcode = -1;
  EXPECT_TRUE(runandwaitshell(doc.string(), "ignored params", "", exitcode, 1));
  EXPECT_EQ(exitcode, 0);
  // The script ends each argument with a bar, so a single bar proves that the path arrived as one
  // argument despite its blank, and that the parameters were dropped.
  EXPECT_EQ(dir.read("bin/opened"), doc.string() + "|");
  EXPECT_TRUE(runandwaitshell("https://lab.example/status", "", "", exitcode, 1));
  EXPECT_EQ(dir.read("bin/opened"), "https://lab.example/status|");
  EXPECT_FALSE(runandwaitshell((dir.path() / "missing.pdf").string(), "", "", exitcode, 1));
  EXPECT_EQ(exitcode, 1);
  // The environment belongs to the whole process, so later tests would otherwise search the fake's
  // folder.
  setenvvar("PATH", oldpath);
}

TEST(Processes, StartWatchAndStop) {
  TProcessInformation info;
  TStartupInfo startup;
  // Filled beforehand to show that a successful start empties it.
  std::string error = "stale";
  ASSERT_TRUE(startprocess("sleep", "30", 7, info, startup, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(startup.cb, 68);
  EXPECT_EQ(startup.wShowWindow, 7);
  EXPECT_NE(info.hProcess, 0);
  int exitcode = 0;
  EXPECT_TRUE(isprocessrunning(info, exitcode));
  // While the program runs, the exit code holds this marker and not a result.
  EXPECT_EQ(exitcode, kStillActive);
  stopprocess(info);
  EXPECT_EQ(info.hProcess, 0);
  EXPECT_FALSE(isprocessrunning(info, exitcode));
  stopprocess(info);  // nothing to stop

  ASSERT_TRUE(startprocess("true", "", 0, info, startup, error));
  // Waits at most 200 times 10 ms, about two seconds. The poll that sees the end stores the exit
  // code and clears the handle.
  for (int i = 0; i < 200 && isprocessrunning(info, exitcode); ++i) usleep(10000);
  EXPECT_EQ(exitcode, 0);
  EXPECT_EQ(info.hProcess, 0);

  EXPECT_FALSE(startprocess("no-such-program", "-x", 0, info, startup, error));
  // Searching backwards from position 0 tests for a prefix; the text after the command is left
  // open.
  EXPECT_EQ(error.rfind("Cannot start the application no-such-program -x ", 0), 0u) << error;
}

TEST(Processes, ArgumentsGivenApartStayApart) {
  test::TempDir dir;
  const std::string out = (dir.path() / "args").string();
  TProcessInformation info;
  TStartupInfo startup;
  std::string error;
  // printf writes each argument on its own line, blanks and quotes kept.
  ASSERT_TRUE(startprocessargs("sh", {"-c", "printf '%s\\n' \"$@\" > " + out, "sh", "a b", "\"q\" SUPER"},
                               1, info, startup, error))
      << error;
  int exitcode = 0;
  for (int i = 0; i < 500 && isprocessrunning(info, exitcode); ++i) usleep(10000);
  EXPECT_EQ(exitcode, 0);
  // The "sh" after the script becomes $0, so "$@" holds just the last two arguments. Their blank
  // and quotes survive because a list of arguments is not parsed again.
  EXPECT_EQ(dir.read("args"), "a b\n\"q\" SUPER\n");
  EXPECT_FALSE(startprocessargs("no-such-program", {"-x", "y z"}, 0, info, startup, error));
  EXPECT_EQ(error.rfind("Cannot start the application no-such-program -x y z ", 0), 0u) << error;
}

TEST(Environment, SetAndGet) {
  EXPECT_EQ(setenvvar("BREVANTH_TEST_VAR", "v 1"), 0);
  EXPECT_EQ(getenvvar("BREVANTH_TEST_VAR"), "v 1");
  EXPECT_EQ(getenvvar("BREVANTH_TEST_UNSET_VAR"), "");
  EXPECT_NE(setenvvar("", "x"), 0);
}

TEST(Host, AddressProcessIdAndDebugger) {
  std::string ip = getlocalip();
  EXPECT_TRUE(std::regex_match(ip, std::regex(R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})"))) << ip;
  EXPECT_EQ(getlocalip(), ip);
  EXPECT_EQ(getprocessidstr(), std::to_string(::getpid()));
  EXPECT_FALSE(isdebugging());
}

TEST(ServiceFault, TransportFailuresAreNoServiceFaults) {
  struct Case { const char* text; bool fault; };
  for (const Case& c : {Case{"503 Service Unavailable", false}, Case{"Invalid account number", true},
                        Case{"HTTP/1.1 404 not FOUND (404)", false}, Case{"Operation timed out", false},
                        Case{"Unable to load WSDL File", false}, Case{"", true},
                        Case{"Bad Gateway (502)", false}}) {
    // Starts as the opposite of the expected answer, so the second check fails if the call leaves
    // it untouched.
    bool flag = !c.fault;
    EXPECT_EQ(isservicefault(c.text, flag), c.fault) << c.text;
    EXPECT_EQ(flag, c.fault) << c.text;
  }
}

}  // namespace
}  // namespace brevanth
