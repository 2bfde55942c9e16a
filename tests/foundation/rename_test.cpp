// renamefileto on file systems that lack the rename that never replaces
// (as over NFS), or hard links too: the calls stand in for such a file
// system.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/fileops.h"
#include "foundation/qvrlib.h"
#include "foundation/renamecalls.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// What the stand-ins answer: the errno of a call that does nothing.
int noreplaceanswer = EINVAL;
int linkanswer = 0;                 // 0: the system's link
const char* unremovable = nullptr;  // remove answers EBUSY for this name

int noreplacefails(const char*, const char*) {
  errno = noreplaceanswer;
  return -1;
}
int linkstandin(const char* from, const char* to) {
  if (linkanswer == 0) return ::link(from, to);
  errno = linkanswer;
  return -1;
}
// The call is made but its answer lost: sent again, it meets its own work.
int linklostanswer(const char* from, const char* to) {
  if (::link(from, to) != 0) return -1;
  errno = EEXIST;
  return -1;
}
int removelostanswer(const char* name) {
  if (::unlink(name) != 0) return -1;
  errno = ENOENT;
  return -1;
}
int removestandin(const char* name) {
  if (unremovable && std::strcmp(name, unremovable) == 0) {
    errno = EBUSY;
    return -1;
  }
  return ::unlink(name);
}

// The stand-ins for the test's length.
class NoNoReplaceRename {
 public:
  explicit NoNoReplaceRename(int answer = EINVAL, RenameCalls calls = {noreplacefails, linkstandin, removestandin})
      : before_(setrenamecalls(calls)) {
    noreplaceanswer = answer;
    linkanswer = 0;
    unremovable = nullptr;
  }
  ~NoNoReplaceRename() { setrenamecalls(before_); }

 private:
  RenameCalls before_;
};

std::string at(const test::TempDir& dir, const std::string& name) { return (dir.path() / name).string(); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(RenameWithoutNoReplace, AHardLinkGivesTheNewNameAndNeverReplaces) {
  for (const int answer : {EINVAL, ENOSYS}) {
    SCOPED_TRACE(answer);
    NoNoReplaceRename standin(answer);
    test::TempDir dir;
    dir.write("tmp", "mine");
    EXPECT_EQ(renamefileto(at(dir, "tmp"), at(dir, "order")), 0);
    EXPECT_EQ(dir.read("order"), "mine");
    EXPECT_FALSE(fs::exists(dir.path() / "tmp"));

    dir.write("tmp2", "second");
    EXPECT_EQ(renamefileto(at(dir, "tmp2"), at(dir, "order")), 183);
    EXPECT_EQ(dir.read("order"), "mine");
    EXPECT_EQ(dir.read("tmp2"), "second");
    EXPECT_TRUE(contains(qvrlib().lasterrortext, at(dir, "order"))) << qvrlib().lasterrortext;

    EXPECT_EQ(renamefileto(at(dir, "none"), at(dir, "other")), 2);
    EXPECT_FALSE(fs::exists(dir.path() / "other"));
  }
}

// Programs that each rename their own files onto the first free name of one
// series, all at once: every file ends under a name of its own.
TEST(RenameWithoutNoReplace, ProgramsRenamingOntoOneNameLoseNothing) {
  NoNoReplaceRename standin;
  test::TempDir dir;
  constexpr int kPrograms = 4, kFiles = 150;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kPrograms; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(go[1]);
      char byte;
      if (::read(go[0], &byte, 1) != 0) ::_exit(2);  // let go when the parent closes its end
      int next = 0;
      for (int f = 0; f < kFiles; ++f) {
        const std::string mine = std::to_string(p) + "-" + std::to_string(f);
        const std::string temp = at(dir, "tmp" + mine);
        if (!savebytestofile(mine, temp)) ::_exit(3);
        int code = 183;
        while (code == 183) code = renamefileto(temp, at(dir, "order" + std::to_string(next++)));
        if (code != 0) ::_exit(4);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::multiset<std::string> found, expected;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.rfind("order", 0), 0u) << name;
    found.insert(dir.read(name));
  }
  for (int p = 0; p < kPrograms; ++p)
    for (int f = 0; f < kFiles; ++f) expected.insert(std::to_string(p) + "-" + std::to_string(f));
  EXPECT_EQ(found.size(), expected.size());
  std::vector<std::string> lost;
  std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(), std::back_inserter(lost));
  EXPECT_TRUE(lost.empty()) << lost.size() << " lost, the first " << lost.front();
}

TEST(RenameWithoutNoReplace, WithoutHardLinksEitherItFailsInWordsAndKeepsTheFile) {
  for (const int answer : {EPERM, EOPNOTSUPP}) {
    SCOPED_TRACE(answer);
    NoNoReplaceRename standin;
    linkanswer = answer;
    test::TempDir dir;
    dir.write("tmp", "mine");
    const int code = renamefileto(at(dir, "tmp"), at(dir, "order"));
    EXPECT_NE(code, 0);
    EXPECT_NE(code, 183);
    EXPECT_EQ(dir.read("tmp"), "mine");
    EXPECT_FALSE(fs::exists(dir.path() / "order"));
    EXPECT_EQ(qvrlib().lasterrortext,
              "Cannot rename " + at(dir, "tmp") + " to " + at(dir, "order") +
                  ": its file system has neither a rename that never replaces nor hard links (link: " +
                  std::strerror(answer) + ")");
  }
}

// Over NFS an answer lost is asked again, and the second answer says the
// first call's work is there: the rename is done.
TEST(RenameWithoutNoReplace, ACallWhoseAnswerWasLostCountsAsMade) {
  const RenameCalls cases[] = {{noreplacefails, linklostanswer, removestandin},
                               {noreplacefails, linkstandin, removelostanswer}};
  for (const RenameCalls& calls : cases) {
    NoNoReplaceRename standin(EINVAL, calls);
    test::TempDir dir;
    dir.write("tmp", "mine");
    EXPECT_EQ(renamefileto(at(dir, "tmp"), at(dir, "order")), 0);
    EXPECT_EQ(dir.read("order"), "mine");
    EXPECT_FALSE(fs::exists(dir.path() / "tmp"));
  }
}

// A caller told the rename failed still has its file under the old name,
// and the new name is free again.
TEST(RenameWithoutNoReplace, AnOldNameThatCannotBeRemovedUndoesTheNewOne) {
  NoNoReplaceRename standin;
  test::TempDir dir;
  dir.write("tmp", "mine");
  const std::string temp = at(dir, "tmp");
  unremovable = temp.c_str();
  EXPECT_EQ(renamefileto(temp, at(dir, "order")), 32);
  EXPECT_EQ(dir.read("tmp"), "mine");
  EXPECT_FALSE(fs::exists(dir.path() / "order"));
  EXPECT_EQ(qvrlib().lasterrortext, "Cannot rename " + temp + " to " + at(dir, "order") +
                                        ": the old name could not be removed (" + std::strerror(EBUSY) + ")");
}

}  // namespace
}  // namespace brevanth
