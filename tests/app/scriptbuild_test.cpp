// The scripts build quietly into a log in the build folder: a build that
// could not run because that log cannot be written is a failed build, and
// a build folder (or log) that another account left, as a run through sudo
// leaves them to root, is named with its owner and what to do. The build
// itself is a stand-in; the account is nobody, which keeps only the right
// to read and search the folders above the test's (root's).
// Its bash keeps the account given (-p): without it, bash takes its real
// user, root, back.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/scriptlib.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAccount = "65534";  // nobody

std::string lastline(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);
}

TEST(ScriptBuild, ABuildThatCannotWriteItsLogFailsAndAFolderOfAnotherOwnerIsNamed) {
  struct Case {
    const char* how;
    bool asaccount;       // run as nobody (needs root)
    const char* prepare;  // shell code run as root in the test's folder ($1), the build folder being b
    int status;
    std::string says;  // what the last line holds; "" for a build that ran
  };
  const std::vector<Case> cases = {
      {"a build that runs", false, "mkdir b", 0, ""},
      // Not the account's to change, nor a folder's that sudo left: the
      // redirection alone fails.
      {"a log that cannot be opened", false, "mkdir -p b/build.log", 1,
       "error: the build could not run: its log {b}/build.log cannot be written (the reason is above)"},
      {"a build folder of root's", true, "mkdir b", 1,
       "error: this account (nobody) cannot write {b}, which belongs to root (a run through sudo leaves the build "
       "folder to root): give the folder back with \"sudo chown -R nobody {b}\", or remove it with \"sudo rm -rf "
       "{b}\" (the next build makes it anew), then run this again without sudo"},
      {"a log of root's in the account's folder", true, "mkdir b; : >b/build.log; chown 65534 b", 1,
       "error: this account (nobody) cannot write {b}/build.log, which belongs to root"},
      // The folder and its log are the account's, what failed the build is not.
      {"a failed build over a file of root's", true, "mkdir -p b/obj; : >b/obj/x.o; : >b/.fail; chown 65534 b b/obj b/.fail", 1,
       "error: build failed; its lines are above and in {b}/build.log. {b}/obj/x.o belongs to root (a run through "
       "sudo leaves what it built to root): give the folder back with \"sudo chown -R nobody {b}\", then run this "
       "again without sudo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (c.asaccount && ::geteuid() != 0) {
      std::cout << "skipped (needs root): " << c.how << "\n";
      continue;
    }
    test::TempDir dir;
    const fs::path build = dir.path() / "b";
    const test::ScriptRun setup = test::runscriptlib({}, std::string("set -e; cd \"$1\"; ") + c.prepare, {dir.path()});
    ASSERT_EQ(setup.status, 0) << setup.err;
    const std::string code =
        "source \"" BREVANTH_SCRIPTS_FOLDER "/lib/common.sh\" || exit 99\n"
        "build_tree() { echo \"built $*\"; [ ! -e \"$BUILD_DIR/.fail\" ]; }\nbuild_quietly brevanth\necho ran\n";
    const std::string as =
        c.asaccount ? std::string("setpriv --euid=") + kAccount + " --egid=" + kAccount +
                          " --clear-groups --securebits=+noroot --inh-caps=+dac_read_search "
                          "--ambient-caps=+dac_read_search -- "
                    : std::string();
    const test::ScriptRun run = test::runscriptlib({}, as + "bash -p -c \"$1\" bash", {code},
                                                   {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + dir.path().string(),
                                                    "TMPDIR=" + dir.path().string(), "BUILD_DIR=" + build.string()});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    if (c.status == 0) {
      EXPECT_EQ(run.out, "ran\n") << run.err;
      EXPECT_EQ(dir.read("b/build.log"), "built brevanth\n");
      continue;
    }
    EXPECT_EQ(run.out, "") << run.err;
    std::string says = c.says;
    for (size_t at = says.find("{b}"); at != std::string::npos; at = says.find("{b}"))
      says.replace(at, 3, build.string());
    EXPECT_EQ(lastline(run.err).find(says), 11u) << run.err;  // after the time
  }
}

// scripts/test and scripts/run in a build folder that a run through sudo
// left to root: the folder is named with its owner and what mends it before
// anything is installed or built (ninja would say "Permission denied"
// alone). What would run is a stand-in on PATH that notes its name.
TEST(ScriptBuild, ABuildFolderOfRootsIsNamedBeforeAnythingRuns) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to leave a folder to root and run as nobody";
  struct Case {
    std::vector<std::string> words;
    const char* folder;  // the variable that names the build folder
  };
  const std::vector<Case> cases = {
      {{"test", "--only", "app"}, "BUILD_DIR"},
      {{"test", "--sanitize", "--only", "app", "-R", "Export"}, "BREVANTH_SANITIZE_BUILD_DIR"},
      {{"run", "DATE=211207"}, "BUILD_DIR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    test::TempDir dir;
    const fs::path build = dir.path() / "b";
    fs::create_directory(build);
    const fs::path bin = dir.path() / "bin";
    fs::create_directory(bin);
    const fs::path ran = dir.path() / "ran.log";
    const test::ScriptRun setup = test::runscriptlib(
        {},
        "for name in dpkg-query apt-get sudo cmake ctest ninja python3 mariadbd mariadb ccache; do "
        "printf '#!/bin/sh\\necho %s >>\"%s\"\\nexit 1\\n' \"$name\" \"$2\" >\"$1/$name\"; chmod 755 \"$1/$name\"; done; "
        "chmod 777 \"$3\"",
        {bin.string(), ran.string(), dir.path().string()});
    ASSERT_EQ(setup.status, 0) << setup.err;
    std::vector<std::string> args{BREVANTH_SCRIPTS_FOLDER "/" + c.words[0]};
    args.insert(args.end(), c.words.begin() + 1, c.words.end());
    const std::string as = std::string("setpriv --euid=") + kAccount + " --egid=" + kAccount +
                           " --clear-groups --securebits=+noroot --inh-caps=+dac_read_search "
                           "--ambient-caps=+dac_read_search -- ";
    const test::ScriptRun run = test::runscriptlib(
        {}, as + "bash -p \"$@\" </dev/null", args,
        {"PATH=" + bin.string() + ":/usr/bin:/bin", "HOME=" + dir.path().string(), "TMPDIR=" + dir.path().string(),
         std::string(c.folder) + "=" + build.string()});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out, "");
    const std::string b = build.string();
    EXPECT_EQ(lastline(run.err).find("error: this account (nobody) cannot write " + b +
                                     ", which belongs to root (a run through sudo leaves the build folder to root): "
                                     "give the folder back with \"sudo chown -R nobody " + b +
                                     "\", or remove it with \"sudo rm -rf " + b +
                                     "\" (the next build makes it anew), then run this again without sudo"),
              11u)
        << run.err;  // after the time
    EXPECT_FALSE(fs::exists(ran)) << "ran: " << test::runscriptlib({}, "cat \"$1\"", {ran.string()}).out;
  }
}

}  // namespace
}  // namespace brevanth
