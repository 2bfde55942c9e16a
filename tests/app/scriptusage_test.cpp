// The scripts' --help prints how each is used and does nothing else (no
// package check, build, server or program); an option a script does not
// have is said as such, and nothing runs either. What would run is a
// stand-in on PATH that notes its name. A test run that ran no test is no
// pass.
#include <sys/stat.h>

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

std::string lastline(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);
}

TEST(ScriptUsage, HelpSaysHowAScriptIsUsedAndRunsNothing) {
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string says;  // the help's line (on standard output), or the last line of an error
  };
  const std::vector<Case> cases = {
      {{"test", "--help"}, 0, "  scripts/test --help                         prints this and does nothing else"},
      {{"test", "-h"}, 0, "  scripts/test [ctest arguments]              the plain build in build/"},
      {{"test", "--only", "app", "--help"}, 0, "anything runs, and every word after \"--\" goes to ctest unchecked."},
      // ctest itself passes over an option it does not have, so a misspelt
      // one would run the plain suite and pass.
      {{"test", "--sanitise"}, 1,
       "error: scripts/test has no option --sanitise, nor has ctest: scripts/test --help says how it is used (words "
       "after \"--\" go to ctest unchecked)"},
      {{"test", "--only", "app", "-R", "Export", "--frobnicate"}, 1, "error: scripts/test has no option --frobnicate"},
      {{"test", "-j4", "--output-on-failure", "-R"}, 1, "error: ctest's option -R needs a value after it"},
      {{"run", "--help"}, 0, "  scripts/run [WORD...]   e.g. scripts/run DATE=211207"},
      {{"run", "DATE=211207", "-h"}, 0, "  scripts/run --help      prints this and does nothing else"},
      {{"run", "--date=211207"}, 1, "error: scripts/run has no option --date=211207: scripts/run --help says how it is used"},
      {{"fuzz", "--help"}, 0, "  scripts/fuzz --help                 prints this and does nothing else"},
      {{"fuzz", "5", "xfr", "-h"}, 0, "  scripts/fuzz [seconds] [name...]    (30 seconds each; every target)"},
      {{"fuzz", "5", "-max_len=64"}, 1, "error: scripts/fuzz has no option -max_len=64: scripts/fuzz --help says how it is used"},
      {{"fuzz", "xfr"}, 1,
       "error: scripts/fuzz takes the seconds each target runs first, a whole number from 1 to 2147483647, not "
       "\"xfr\": scripts/fuzz --help says how it is used"},
      {{"fuzz", "0"}, 1, "error: scripts/fuzz takes the seconds each target runs first, a whole number from 1 to "
                         "2147483647, not \"0\""},
      {{"fuzz", "-5", "xfr"}, 1, "error: scripts/fuzz takes the seconds each target runs first, a whole number from 1 to "
                                 "2147483647, not \"-5\""},
      {{"fuzz", "2147483648"}, 1, "error: scripts/fuzz takes the seconds each target runs first, a whole number from 1 "
                                  "to 2147483647, not \"2147483648\""},
      {{"fuzz", "5", "-5"}, 1, "error: scripts/fuzz has no option -5: scripts/fuzz --help says how it is used"},
      {{"fuzz", "5", "nosuch"}, 1, "error: no fuzz target nosuch: tests/fuzz/nosuch_fuzz.cpp is not there"},
      {{"password", "--help"}, 0, "  printf '%s\\n' \"$pw\" | scripts/password   takes the first line of a pipe"},
      {{"password", "--verbose"}, 1, "error: scripts/password has no option --verbose: scripts/password --help says how it is used"},
      {{"password", "secret"}, 1, "error: scripts/password takes no password as an argument"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& w : c.words) trace += w + " ";
    SCOPED_TRACE(trace);
    test::TempDir dir;
    const fs::path bin = dir.path() / "bin";
    fs::create_directory(bin);
    const fs::path ran = dir.path() / "ran.log";
    for (const char* name : {"dpkg-query", "apt-get", "sudo", "cmake", "ctest", "ninja", "python3", "mariadbd",
                             "mariadb-install-db", "mariadb", "ccache"}) {
      std::ofstream(bin / name) << "#!/bin/sh\necho " << name << " >>\"" << ran.string() << "\"\nexit 1\n";
      ::chmod((bin / name).c_str(), 0755);
    }
    std::vector<std::string> args{BREVANTH_SCRIPTS_FOLDER "/" + c.words[0]};
    args.insert(args.end(), c.words.begin() + 1, c.words.end());
    const test::ScriptRun run =
        test::runscriptlib({}, "exec bash \"$@\" </dev/null", args,
                           {"PATH=" + bin.string() + ":/usr/bin:/bin", "HOME=" + dir.path().string(),
                            "TMPDIR=" + dir.path().string(), "BUILD_DIR=" + (dir.path() / "b").string()});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    if (c.status == 0) {
      EXPECT_NE(run.out.find("\n" + c.says + "\n"), std::string::npos) << run.out;
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(lastline(run.err).find(c.says), 11u) << run.err;  // after the time
    }
    EXPECT_FALSE(fs::exists(ran)) << "ran: " << test::runscriptlib({}, "cat \"$1\"", {ran.string()}).out;
    EXPECT_FALSE(fs::exists(dir.path() / "b"));
  }
}

// ctest passes a run that found no test to run (a pattern that matches
// none, say) with status 0: scripts/test fails it, naming the words that
// chose the tests. A real ctest runs a project of two tests, one passing,
// one failing, as scripts/test runs it, --only turned into a label filter.
TEST(ScriptUsage, ARunOfNoTestIsNoPass) {
  test::TempDir dir;
  std::ofstream(dir.path() / "CTestTestfile.cmake")
      << "add_test(Alpha.passes \"/bin/true\")\nset_tests_properties(Alpha.passes PROPERTIES LABELS \"orderdb\")\n"
         "add_test(Beta.fails \"/bin/false\")\nset_tests_properties(Beta.fails PROPERTIES LABELS \"app\")\n";
  const std::string none = ": none was run, which is no pass";
  struct Case {
    std::string only;
    std::vector<std::string> words;
    std::string judged;  // status|why
  };
  const std::vector<Case> cases = {
      {"", {"-R", "Alpha"}, "0|"},
      {"", {}, "8|ctest failed (status 8): its list of failed tests is above"},
      {"", {"-R", "NoSuchTest"}, "1|no test matches -R \"NoSuchTest\"" + none},
      {"", {"-L", "nolabel", "--output-on-failure"}, "1|no test matches -L \"nolabel\"" + none},
      {"", {"-j2", "--tests-regex", "Gamma"}, "1|no test matches --tests-regex \"Gamma\"" + none},
      {"", {"-R", "Alpha", "-E", "pass"}, "1|no test matches -R \"Alpha\" -E \"pass\"" + none},
      {"orderdb", {"-R", "Alpha"}, "0|"},
      {"orderdb", {"-R", "Beta"}, "1|no test matches --only orderdb -R \"Beta\"" + none},
  };
  for (const Case& c : cases) {
    std::string trace = c.only;
    for (const std::string& w : c.words) trace += " " + w;
    SCOPED_TRACE(trace);
    std::vector<std::string> args{dir.path().string(), c.only};
    args.insert(args.end(), c.words.begin(), c.words.end());
    const test::ScriptRun run = test::runscriptlib(
        {"ctestrun.sh"},
        "cd \"$1\" || exit 99\nonly=$2\nshift 2\nlabels=()\n[ -z \"$only\" ] || labels=(-L \"^($only)\\$\")\n"
        "run_ctest \"$(ctest_selection \"$only\" \"$@\")\" \"${labels[@]}\" \"$@\" >/dev/null 2>&1\n"
        "printf '%s|%s' \"$status\" \"$why\"\n",
        args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.judged);
  }
}

// The count of tests that judges a run of none must not write over what the
// run wrote: the report files asked for (-O, --output-log, --output-junit)
// and ctest's own log of the run, where CI finds the tests that skipped.
TEST(ScriptUsage, APassingRunKeepsItsReports) {
  struct Case {
    std::vector<std::string> words;
    std::string file;    // the report asked for, in the project's folder
    std::string holds;   // a line only the run writes there
    std::string judged;  // status|why
  };
  const std::string none = "1|no test matches -R \"Gamma\": none was run, which is no pass";
  const std::vector<Case> cases = {
      {{"-O", "run.log"}, "run.log", "100% tests passed, 0 tests failed out of 2", "0|"},
      {{"--output-log", "run.log", "-R", "Alpha"}, "run.log", "100% tests passed, 0 tests failed out of 1", "0|"},
      {{"--output-junit", "run.xml"}, "run.xml", "<testcase name=\"Beta.speaks\" classname=\"Beta.speaks\"", "0|"},
      {{"-R", "Gamma", "-O", "run.log"}, "run.log", "No tests were found!!!", none},
      {{}, "Testing/Temporary/LastTest.log", "Beta has spoken", "0|"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& w : c.words) trace += w + " ";
    SCOPED_TRACE(trace);
    test::TempDir dir;
    std::ofstream(dir.path() / "CTestTestfile.cmake")
        << "add_test(Alpha.passes \"/bin/true\")\nadd_test(Beta.speaks \"/bin/echo\" \"Beta has spoken\")\n";
    std::vector<std::string> args{dir.path().string()};
    args.insert(args.end(), c.words.begin(), c.words.end());
    const test::ScriptRun run = test::runscriptlib(
        {"ctestrun.sh"},
        "cd \"$1\" || exit 99\nshift\nrun_ctest \"$(ctest_selection \"\" \"$@\")\" \"$@\" >/dev/null 2>&1\n"
        "printf '%s|%s' \"$status\" \"$why\"\n",
        args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.judged);
    const std::string report = test::runscriptlib({}, "cat \"$1\"", {(dir.path() / c.file).string()}).out;
    EXPECT_NE(report.find(c.holds), std::string::npos) << report;
  }
}

}  // namespace
}  // namespace brevanth
