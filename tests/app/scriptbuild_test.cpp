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
        "build_tree() { echo \"built $*\"; }\nbuild_quietly brevanth\necho ran\n";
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

}  // namespace
}  // namespace brevanth
