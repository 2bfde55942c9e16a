// `cmake --install` as root (the install into /opt with sudo) and then by
// the account that owns the build folder (the staging install with DESTDIR),
// in either order: each succeeds, though the list of installed files that
// the install writes into the build folder was left by the other account.
// A small project that installs one file takes the program's install code
// for that list; both installs run in the test's folder. The account's
// writes are nobody's; it keeps only the right to read and search the
// folders above the test's, which root owns (its real user stays root, so
// that the install's checks of what it may read pass as they do for an
// account that owns the folders).
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/scriptlib.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAccount = "65534";  // nobody

std::string readfile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(InstallManifest, AnInstallAsRootAndOneAsTheBuildsOwnerSucceedInEitherOrder) {
  if (::geteuid() != 0) GTEST_SKIP() << "installs as two accounts: needs root";
  struct Case {
    std::string how;
    std::vector<bool> asroot;  // the installs in order: as root, or as the account
  };
  const std::vector<Case> cases = {
      {"root, then the account (the order of the install steps)", {true, false}},
      {"the account, then root, then the account", {false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    test::TempDir dir;
    dir.write("src/a.txt", "installed\n");
    dir.write("src/CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\nproject(manifest LANGUAGES NONE)\n"
                                    "install(FILES a.txt DESTINATION .)\n"
                                    "include(\"" BREVANTH_SCRIPTS_FOLDER "/../cmake/InstallManifest.cmake\")\n");
    // The account owns its build folder and the staging folder, as one that
    // built there does.
    const test::ScriptRun setup = test::runscriptlib(
        {}, "set -e; cd \"$1\"; cmake -S src -B build -G Ninja >/dev/null; mkdir stage; chown -R \"$2:$2\" build stage",
        {dir.path().string(), kAccount});
    ASSERT_EQ(setup.status, 0) << setup.err;
    for (size_t i = 0; i < c.asroot.size(); ++i) {
      SCOPED_TRACE("install " + std::to_string(i + 1) + (c.asroot[i] ? " as root" : " as the account"));
      const test::ScriptRun run =
          c.asroot[i] ? test::runscriptlib({}, "cd \"$1\" && cmake --install build --prefix \"$1/opt/brevanth\"",
                                           {dir.path().string()})
                      : test::runscriptlib({},
                                           "cd \"$1\" && setpriv --euid=\"$2\" --egid=\"$2\" --clear-groups --securebits=+noroot "
                                           "--inh-caps=+dac_read_search --ambient-caps=+dac_read_search -- env "
                                           "DESTDIR=\"$1/stage\" cmake --install build --prefix /opt/brevanth",
                                           {dir.path().string(), kAccount});
      EXPECT_EQ(run.status, 0) << run.out << run.err;
      // The list names what this install put there.
      EXPECT_EQ(readfile(dir.path() / "build" / "install_manifest.txt"),
                c.asroot[i] ? (dir.path() / "opt/brevanth/./a.txt").string() : "/opt/brevanth/./a.txt");
    }
    EXPECT_EQ(readfile(dir.path() / "stage/opt/brevanth/a.txt"), "installed\n");
    EXPECT_EQ(readfile(dir.path() / "opt/brevanth/a.txt"), "installed\n");
  }
}

// The list of what the install put there names everything it put there:
// the service written with the install's folder and the empty files folder
// as well as the files installed by rule (here the timer beside the
// service). A small project takes the program's rules for both.
TEST(InstallManifest, TheListNamesTheServiceAndTheFilesFolder) {
  test::TempDir dir;
  dir.write("src/brevanth-export.timer", "[Timer]\n");
  dir.write("src/CMakeLists.txt",
            "cmake_minimum_required(VERSION 3.25)\nproject(units LANGUAGES NONE)\n"
            "install(DIRECTORY DESTINATION files)\n"
            "install(FILES brevanth-export.timer DESTINATION systemd)\n"
            "install(CODE \"set(BREVANTH_SOURCE_DIR \\\"" BREVANTH_SCRIPTS_FOLDER "/..\\\")\")\n"
            "install(SCRIPT \"" BREVANTH_SCRIPTS_FOLDER "/../cmake/InstallUnits.cmake\")\n"
            "include(\"" BREVANTH_SCRIPTS_FOLDER "/../cmake/InstallManifest.cmake\")\n");
  const test::ScriptRun run = test::runscriptlib(
      {}, "set -e; cd \"$1\"; cmake -S src -B build -G Ninja >/dev/null; DESTDIR=\"$1/stage\" cmake --install build --prefix /opt/brevanth",
      {dir.path().string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::vector<std::string> listed;
  std::istringstream list(readfile(dir.path() / "build" / "install_manifest.txt"));
  for (std::string line; std::getline(list, line);) listed.push_back(fs::path(line).lexically_normal().string());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"/opt/brevanth/files", "/opt/brevanth/systemd/brevanth-export.service",
                                              "/opt/brevanth/systemd/brevanth-export.timer"}));
  // Each is there.
  for (const std::string& path : listed) EXPECT_TRUE(fs::exists(dir.path() / "stage" / path.substr(1))) << path;
}

}  // namespace
}  // namespace brevanth
