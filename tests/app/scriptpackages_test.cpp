// The scripts install what is missing through sudo for an account that is
// not root: when sudo refuses, their last line says so and what the account
// needs, not that apt-get failed. The account, dpkg, sudo and apt-get are
// stand-ins on PATH, so nothing is installed.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/scriptlib.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

void writeprogram(const std::filesystem::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  ::chmod(path.c_str(), 0755);
}

// The last line of `text`, without its line end.
std::string lastline(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);
}

TEST(ScriptPackages, ARefusalOfSudosSaysWhatTheAccountNeeds) {
  struct Case {
    const char* how;
    std::string groups;  // what `id -nG` says
    std::string sudo;    // the stand-in's body
    std::string said;    // what the last line says after its time
    std::string needs;   // what it says after "this account (labtech) "; empty: apt-get's own failure
    bool aptran;         // apt-get ran
  };
  // sudo's own words, then its status for a refusal.
  const std::string runs = "exec \"$@\"\n";
  const std::string wrongpasswords = "echo 'Sorry, try again.' >&2\necho 'sudo: 3 incorrect password attempts' >&2\n"
                                     "exit 1\n";
  const std::string noterminal =
      "echo 'sudo: a terminal is required to read the password; either use the -S option to read from standard "
      "input or configure an askpass helper' >&2\nexit 1\n";
  const std::string theright =
      "needs the right to run apt-get as root through sudo (the group sudo), or run this as root, or have an "
      "administrator install the packages it lacks: libfoo-dev libbar-dev (scripts/packages.txt)";
  const std::vector<Case> cases = {
      {"an account not in sudoers", "labtech", "echo 'labtech is not in the sudoers file.' >&2\nexit 1\n",
       "error: sudo refused to run apt-get update", theright, false},
      {"three wrong passwords", "labtech", wrongpasswords, "error: sudo refused to run apt-get update", theright, false},
      {"no terminal to ask on", "labtech", noterminal, "error: sudo refused to run apt-get update", theright, false},
      {"the update allowed, the install not", "labtech",
       "case \"$*\" in *install*) echo 'Sorry, user labtech is not allowed to execute apt-get install' >&2; exit 1;; "
       "esac\n" +
           runs,
       "error: sudo refused to run apt-get install", theright, true},
      // An account in the group sudo has the right: it lacked the password,
      // or a terminal to type it on.
      {"in the group, three wrong passwords", "labtech sudo", wrongpasswords,
       "error: sudo refused to run apt-get update",
       "is in the group sudo but did not give the right password: run this again and type this account's own "
       "password (not root's), or run this as root, or have an administrator install the packages it lacks: "
       "libfoo-dev libbar-dev (scripts/packages.txt)",
       false},
      {"in the group, no password typed", "labtech sudo", "echo 'sudo: no password was provided' >&2\nexit 1\n",
       "error: sudo refused to run apt-get update",
       "is in the group sudo but did not give its password: run this again and type the account's password, or "
       "run this as root, or have an administrator install the packages it lacks: libfoo-dev libbar-dev "
       "(scripts/packages.txt)",
       false},
      {"in the group, no terminal to ask on", "labtech sudo cdrom", noterminal,
       "error: sudo refused to run apt-get update",
       "is in the group sudo but had no terminal to type its password on: run this from a terminal, or run this "
       "as root, or have an administrator install the packages it lacks: libfoo-dev libbar-dev "
       "(scripts/packages.txt)",
       false},
      // A rule of its own that refuses apt-get outweighs the group.
      {"in the group, apt-get not allowed", "labtech sudo",
       "echo 'Sorry, user labtech is not allowed to execute /usr/bin/env as root on lab.' >&2\nexit 1\n",
       "error: sudo refused to run apt-get update", theright, false},
      // A group whose name only holds the word is not the group.
      {"in a group named like it, wrong passwords", "labtech sudoers", wrongpasswords,
       "error: sudo refused to run apt-get update", theright, false},
      // apt-get's own failure stays its own.
      {"apt-get failing", "labtech sudo", "export APT_STATUS=100\n" + runs, "error: apt-get update failed", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    test::TempDir dir;
    const std::filesystem::path bin = dir.path() / "bin";
    std::filesystem::create_directory(bin);
    writeprogram(bin / "id", "case \"$1\" in -u) echo 1000;; -un) echo labtech;; -nG) echo '" + c.groups +
                                 "';; *) echo 'uid=1000(labtech)';; esac\n");
    writeprogram(bin / "dpkg-query", "exit 1\n");  // nothing is installed
    writeprogram(bin / "sudo", c.sudo);
    writeprogram(bin / "apt-get",
                 "echo \"$*\" >>\"" + (dir.path() / "apt.log").string() + "\"\nexit \"${APT_STATUS:-0}\"\n");
    // Two packages to install, so that the stand-ins run few times.
    std::filesystem::create_directories(dir.path() / "scripts");
    std::ofstream(dir.path() / "scripts" / "packages.txt") << "# the list\nlibfoo-dev\nlibbar-dev\nclang @fuzz\n";
    const test::ScriptRun run = test::runscriptlib(
        {"common.sh"}, "ROOT=$1 ensure_packages", {dir.path().string()},
        {"PATH=" + bin.string() + ":/usr/bin:/bin", "HOME=" + dir.path().string(), "TMPDIR=" + dir.path().string()});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string last = lastline(run.err);
    EXPECT_EQ(last.find(c.said), 11u) << run.err;  // after the time
    if (!c.needs.empty()) {
      EXPECT_NE(last.find("(its reason is above): this account (labtech) " + c.needs), std::string::npos) << last;
      EXPECT_EQ(run.err.find("apt-get update failed"), std::string::npos) << run.err;
      // sudo's words are above it, as they came.
      const std::string words = c.sudo.substr(c.sudo.find('\'') + 1);
      EXPECT_NE(run.err.find(words.substr(0, words.find('\''))), std::string::npos) << run.err;
    }
    EXPECT_EQ(std::filesystem::exists(dir.path() / "apt.log"), c.aptran);
    // Nothing is left behind in the temporary folder but the test's own.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    const std::vector<std::string> ours =
        c.aptran ? std::vector<std::string>{"apt.log", "bin", "scripts"} : std::vector<std::string>{"bin", "scripts"};
    EXPECT_EQ(left, ours);
  }
}

}  // namespace
}  // namespace brevanth
