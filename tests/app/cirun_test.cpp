// CI's steps judged as .ci/run judges them: .ci/run sourced (its functions,
// no step run) runs a stand-in for a step's command under its own timeout.
// A stand-in is "stopped" for outrunning the time left by sending timeout
// the alarm its timer would (SIGALRM): timeout then stops it and ends with
// its status 124, whatever the machine's speed. A stopped step passes only
// when nothing it ran failed.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/scriptlib.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// The tests of a small ctest project, run in order: one passes, one fails,
// and one stops the step.
const std::string kPasses = "add_test(Alpha.passes \"/bin/true\")\n";
const std::string kFails = "add_test(Beta.fails \"/bin/false\")\n";
const std::string kStops =
    "add_test(Gamma.stops \"/bin/sh\" \"-c\" \"kill -ALRM $ENV{CI_TIMEOUT_PID}; exec sleep 600\")\n";
// A command that prints LINE and stops the step.
std::string printsandstops(const std::string& line) {
  return "printf '%s\\n' '" + line + "'\nkill -ALRM \"$PPID\"\nexec sleep 600\n";
}
const std::string kRunsTheProject = "export CI_TIMEOUT_PID=$PPID\ncd \"$(dirname \"$0\")/project\" || exit 99\n"
                                    "exec ctest --output-on-failure\n";

TEST(CiRun, AStoppedStepPassesOnlyWhenNothingItRanFailed) {
  struct Case {
    std::string what;
    std::string function;  // timed_step (a ctest step) or fuzz_run
    std::string project;   // the ctest project's tests, or none
    std::string command;   // the stand-in of the step's command
    int status;            // CI's
    std::string says;      // the step's line in the summary, from its start
    std::string totals;
  };
  const std::string step = "sanitizer pass (platform): ";
  const std::string stoppedok = "outran the ";
  const std::string failedfirst = "FAILED before it outran the ";
  const std::vector<Case> cases = {
      {"a failed test before the stop", "timed_step", kPasses + kFails + kStops, kRunsTheProject, 1,
       step + failedfirst, "CI: 1 passed, 1 failed"},
      {"a sanitizer's report before the stop", "timed_step", "",
       printsandstops("==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010"), 1,
       step + failedfirst, "CI: 0 passed, 0 failed"},
      {"undefined behaviour said before the stop", "timed_step", "",
       printsandstops("platform/bytes.cpp:12:5: runtime error: signed integer overflow"), 1, step + failedfirst,
       "CI: 0 passed, 0 failed"},
      {"a fuzz finding before the stop", "fuzz_run", "",
       printsandstops("==4242== ERROR: libFuzzer: deadly signal"), 1, "fuzz run: " + failedfirst,
       "CI: 0 passed, 0 failed"},
      {"nothing failed before the stop", "timed_step", kPasses + kStops, kRunsTheProject, 0, step + stoppedok,
       "CI: 1 passed, 0 failed"},
      {"a fuzz run stopped without a finding", "fuzz_run", "", printsandstops("#1024 pulse cov: 310 ft: 402"), 0,
       "fuzz run: " + stoppedok, "CI: 0 passed, 0 failed"},
      {"a step that ran and failed", "timed_step", kPasses + kFails, kRunsTheProject, 1,
       step + "50% tests passed, 1 tests failed out of 2, exit status 8, ", "CI: 1 passed, 1 failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    if (!c.project.empty()) {
      fs::create_directory(dir.path() / "project");
      std::ofstream(dir.path() / "project" / "CTestTestfile.cmake") << c.project;
    }
    std::ofstream(dir.path() / "standin.sh") << c.command;
    std::vector<std::string> args{BREVANTH_SCRIPTS_FOLDER "/../.ci/run", dir.path().string(), c.function};
    if (c.function == "timed_step") args.insert(args.end(), {"sanitizer pass (platform)", "1", "step.log"});
    args.insert(args.end(), {"bash", (dir.path() / "standin.sh").string()});
    // CI's limit holds every step; the plain suite took a second.
    const test::ScriptRun run = test::runscriptlib(
        {},
        "source \"$1\" || exit 99\ncd \"$2\" || exit 99\nlogs=$2\nplain=1\nbudget=100000\nshift 2\n"
        "\"$@\" </dev/null || finish 1\nfinish 0\n",
        args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.out.find("\nCI:   " + c.says), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n" + c.totals + "\n"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace brevanth
