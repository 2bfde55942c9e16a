// The scripts install what is missing through sudo for an account that is
// not root: when sudo refuses, their last line says so and what the account
// needs, not that apt-get failed. The account, dpkg, sudo and apt-get are
// stand-ins on PATH, so nothing is installed.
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
    std::string sudo;  // the stand-in's body
    std::string said;  // what the last line says after its time
    bool aptran;       // apt-get ran
  };
  // sudo's own words, then its status for a refusal.
  const std::string runs = "exec \"$@\"\n";
  const std::vector<Case> cases = {
      {"an account not in sudoers", "echo 'labtech is not in the sudoers file.' >&2\nexit 1\n",
       "error: sudo refused to run apt-get update", false},
      {"three wrong passwords", "echo 'sudo: 3 incorrect password attempts' >&2\nexit 1\n",
       "error: sudo refused to run apt-get update", false},
      {"no terminal to ask on",
       "echo 'sudo: a terminal is required to read the password; either use the -S option to read from standard "
       "input or configure an askpass helper' >&2\nexit 1\n",
       "error: sudo refused to run apt-get update", false},
      {"the update allowed, the install not",
       "case \"$*\" in *install*) echo 'Sorry, user labtech is not allowed to execute apt-get install' >&2; exit 1;; "
       "esac\n" +
           runs,
       "error: sudo refused to run apt-get install", true},
      // apt-get's own failure stays its own.
      {"apt-get failing", "export APT_STATUS=100\n" + runs, "error: apt-get update failed", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    test::TempDir dir;
    const std::filesystem::path bin = dir.path() / "bin";
    std::filesystem::create_directory(bin);
    writeprogram(bin / "id", "case \"$1\" in -u) echo 1000;; -un) echo labtech;; *) echo 'uid=1000(labtech)';; esac\n");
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
    if (c.said.find("sudo refused") != std::string::npos) {
      EXPECT_NE(last.find("this account (labtech) needs the right to run apt-get as root through sudo (the group "
                          "sudo), or run this as root, or have an administrator install the packages it lacks: "
                          "libfoo-dev libbar-dev (scripts/packages.txt)"),
                std::string::npos)
          << last;
      EXPECT_EQ(run.err.find("apt-get update failed"), std::string::npos) << run.err;
    }
    EXPECT_EQ(std::filesystem::exists(dir.path() / "apt.log"), c.aptran);
  }
}

}  // namespace
}  // namespace brevanth
