// renamefileto on file systems that lack the rename that never replaces
// (as over NFS), and refuse hard links too or lose answers: the calls stand
// in for such a file system, and for what other programs do meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/delimited.h"
#include "foundation/fileops.h"
#include "foundation/qvrlib.h"
#include "foundation/renamecalls.h"
#include "platform/codepage.h"
#include "tests/foundation/renamestandins.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

using namespace test;

// The new name is given by a hard link or, where a link is refused (as
// fs.protected_hardlinks refuses one to another account's file, or a file
// system without links), by a rename while the name is free and reserved
// beside it: a name taken is never replaced either way.
TEST(RenameWithoutNoReplace, TheNewNameIsGivenByALinkOrAReservationAndNeverReplaces) {
  const struct {
    int noreplace, link;
  } cases[] = {{EINVAL, 0}, {ENOSYS, 0}, {EINVAL, EPERM}, {EINVAL, EOPNOTSUPP}, {EINVAL, EMLINK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.noreplace << ", link " << c.link);
    NoNoReplaceRename standin(c.noreplace);
    linkanswer = c.link;
    test::TempDir dir;
    dir.write("tmp", "mine");
    EXPECT_EQ(renamefileto(at(dir, "tmp"), at(dir, "order")), 0) << qvrlib().lasterrortext;
    EXPECT_EQ(dir.read("order"), "mine");
    EXPECT_FALSE(fs::exists(dir.path() / "tmp"));

    dir.write("tmp2", "second");
    EXPECT_EQ(renamefileto(at(dir, "tmp2"), at(dir, "order")), 183);
    EXPECT_EQ(dir.read("order"), "mine");
    EXPECT_EQ(dir.read("tmp2"), "second");
    EXPECT_TRUE(contains(qvrlib().lasterrortext, at(dir, "order"))) << qvrlib().lasterrortext;

    EXPECT_EQ(renamefileto(at(dir, "none"), at(dir, "other")), 2);
    EXPECT_FALSE(fs::exists(dir.path() / "other"));
    EXPECT_TRUE(contains(qvrlib().lasterrortext, at(dir, "none"))) << qvrlib().lasterrortext;
    EXPECT_EQ(dotnames(dir), std::vector<std::string>{});
  }
}

// The file found under the old name is the one moved; one put there while
// the move goes on is another's and stays.
TEST(RenameWithoutNoReplace, AFileArrivingUnderTheOldNameMidMoveStays) {
  const MidmoveCase cases[] = {
      {0, kLink, false}, {0, kLink, true}, {0, kRemove, false}, {EPERM, kCreate, false}, {EPERM, kRename, true}};
  for (const MidmoveCase& c : cases) {
    SCOPED_TRACE(describe(c));
    test::TempDir dir;
    dir.write("vouchers.csv", "mine");
    MidmoveStandin standin(c, [&dir] { arrive(dir, "vouchers.csv", "upload"); });
    EXPECT_EQ(renamefileto(at(dir, "vouchers.csv"), at(dir, "archive.csv")), 0) << qvrlib().lasterrortext;
    EXPECT_FALSE(midmove.act) << "the arrival never came";
    EXPECT_EQ(dir.read("archive.csv"), "mine");
    EXPECT_EQ(dir.read("vouchers.csv"), "upload");
    EXPECT_EQ(dotnames(dir), std::vector<std::string>{});
  }
}

// A second program moving the same name while the first one's move goes
// on: the file moves once, and the second program is told it is not there.
TEST(RenameWithoutNoReplace, OfTwoProgramsMovingOneNameOneIsToldItIsNotThere) {
  const MidmoveCase cases[] = {{0, kLink, true}, {0, kRemove, false}, {EPERM, kCreate, true}, {EPERM, kRename, true}};
  for (const MidmoveCase& c : cases) {
    SCOPED_TRACE(describe(c));
    test::TempDir dir;
    dir.write("tmp", "mine");
    int second = -1;
    std::string words;
    MidmoveStandin standin(c, [&] {
      second = renamefileto(at(dir, "tmp"), at(dir, "second"));
      words = qvrlib().lasterrortext;
    });
    EXPECT_EQ(renamefileto(at(dir, "tmp"), at(dir, "first")), 0) << qvrlib().lasterrortext;
    EXPECT_EQ(second, 2);
    EXPECT_EQ(words, "Cannot rename " + at(dir, "tmp") + " to " + at(dir, "second") + ": File not found");
    EXPECT_EQ(dir.read("first"), "mine");
    EXPECT_FALSE(fs::exists(dir.path() / "second"));
    EXPECT_FALSE(fs::exists(dir.path() / "tmp"));
    EXPECT_EQ(dotnames(dir), std::vector<std::string>{});
  }
}

// Runs `program` in `programs` processes let go at once, each ending with
// its answer (0: all went as it should).
void atonce(int programs, const std::function<int(int)>& program) {
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < programs; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(go[1]);
      char byte;
      ::_exit(::read(go[0], &byte, 1) == 0 ? program(p) : 2);  // let go when the parent closes its end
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
}

// Programs that each rename their own files onto the first free name of one
// series, all at once: every file ends under a name of its own.
TEST(RenameWithoutNoReplace, ProgramsRenamingOntoOneNameLoseNothing) {
  NoNoReplaceRename standin;
  test::TempDir dir;
  constexpr int kPrograms = 4, kFiles = 150;
  atonce(kPrograms, [&](int p) {
    int next = 0;
    for (int f = 0; f < kFiles; ++f) {
      const std::string mine = std::to_string(p) + "-" + std::to_string(f);
      const std::string temp = at(dir, "tmp" + mine);
      if (!savebytestofile(mine, temp)) return 3;
      int code = 183;
      while (code == 183) code = renamefileto(temp, at(dir, "order" + std::to_string(next++)));
      if (code != 0) return 4;
    }
    return 0;
  });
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

// Programs that each put files under one name, as uploads come, and move
// what stands there to names of their own, all at once: every file ends
// under one name, and exactly one program was told it moved it.
TEST(RenameWithoutNoReplace, ProgramsMovingOneNameAsFilesArriveMoveEachFileOnce) {
  for (const int link : {0, EPERM}) {
    SCOPED_TRACE(link);
    NoNoReplaceRename standin;
    linkanswer = link;
    test::TempDir dir, told;
    constexpr int kPrograms = 4, kFiles = 80;
    atonce(kPrograms, [&](int p) {
      const std::string in = at(dir, "in"), up = at(dir, "up" + std::to_string(p));
      std::string moved;
      int next = 0;
      // 0 when the file was moved or was not there.
      const auto move = [&] {
        const std::string target = "out" + std::to_string(p) + "-" + std::to_string(next);
        const int code = renamefileto(in, at(dir, target));
        if (code != 0) return code == 2 ? 0 : 4;
        moved += dir.read(target) + "\n";
        ++next;
        return 0;
      };
      for (int f = 0; f < kFiles; ++f) {
        if (!savebytestofile(std::to_string(p) + "-" + std::to_string(f), up)) return 3;
        // The upload never replaces: a file lost is the movers' loss.
        while (::link(up.c_str(), in.c_str()) != 0) {
          if (errno != EEXIST) return 5;
          if (const int code = move()) return code;
        }
        if (::unlink(up.c_str()) != 0) return 6;
        if (const int code = move()) return code;
      }
      told.write(std::to_string(p), moved);
      return 0;
    });
    std::multiset<std::string> found, moved, expected;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "in" || name.rfind("out", 0) == 0) << name;
      found.insert(dir.read(name));
      if (name != "in") moved.insert(dir.read(name));
    }
    for (int p = 0; p < kPrograms; ++p) {
      StringList lines;
      splitdelimited(told.read(std::to_string(p)), lines, '\n');
      for (const std::string& line : lines) {
        if (line.empty()) continue;
        EXPECT_EQ(moved.count(line), 1u) << line << " told moved, but not under one new name";
      }
      for (int f = 0; f < kFiles; ++f) expected.insert(std::to_string(p) + "-" + std::to_string(f));
    }
    EXPECT_EQ(found, expected);
    size_t toldmoved = 0;
    for (int p = 0; p < kPrograms; ++p)
      for (const char c : told.read(std::to_string(p))) toldmoved += c == '\n';
    EXPECT_EQ(toldmoved, moved.size());
  }
}

// The new name's folder refuses the reservation too (it may not be
// written): the file goes back under the old name.
TEST(RenameWithoutNoReplace, WhereNeitherALinkNorAReservationCanBeMadeItFailsInWordsAndKeepsTheFile) {
  for (const int answer : {EPERM, EOPNOTSUPP}) {
    SCOPED_TRACE(answer);
    NoNoReplaceRename standin;
    linkanswer = answer;
    test::TempDir dir;
    dir.write("tmp", "mine");
    fs::create_directory(dir.path() / "archive");
    lockedfolder = at(dir, "archive");
    const int code = renamefileto(at(dir, "tmp"), at(dir, "archive/order"));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(dir.read("tmp"), "mine");
    EXPECT_FALSE(fs::exists(dir.path() / "archive" / "order"));
    EXPECT_EQ(dotnames(dir), std::vector<std::string>{});
    EXPECT_EQ(qvrlib().lasterrortext,
              "Cannot rename " + at(dir, "tmp") + " to " + at(dir, "archive/order") + ": " + std::strerror(EACCES));
  }
}

// A folder has no links and cannot go over a reserved file: it is not
// moved this way, and stays where it is.
TEST(RenameWithoutNoReplace, AFolderStaysWhereItIs) {
  NoNoReplaceRename standin;
  linkanswer = EPERM;
  test::TempDir dir;
  dir.write("folder/inside", "mine");
  EXPECT_EQ(renamefileto(at(dir, "folder"), at(dir, "moved")), 5);
  EXPECT_EQ(dir.read("folder/inside"), "mine");
  EXPECT_FALSE(fs::exists(dir.path() / "moved"));
  EXPECT_EQ(dotnames(dir), std::vector<std::string>{});
  EXPECT_EQ(qvrlib().lasterrortext,
            "Cannot rename " + at(dir, "folder") + " to " + at(dir, "moved") + ": " + std::strerror(EISDIR));
}

// The new name taken and another file put under the old one meanwhile: the
// file can go neither way and is kept under its own name, which the words
// give; the answer is not 183, so a caller does not try the old name again.
TEST(RenameWithoutNoReplace, AFileThatCanGoNeitherWayIsKeptUnderItsOwnName) {
  for (const MidmoveCase& c : {MidmoveCase{0, kLink, false}, MidmoveCase{EPERM, kCreate, false}}) {
    SCOPED_TRACE(describe(c));
    test::TempDir dir;
    dir.write("vouchers.csv", "mine");
    MidmoveStandin standin(c, [&dir] {
      arrive(dir, "archive.csv", "earlier");
      arrive(dir, "vouchers.csv", "upload");
    });
    const int code = renamefileto(at(dir, "vouchers.csv"), at(dir, "archive.csv"));
    EXPECT_NE(code, 0);
    EXPECT_NE(code, 183);
    EXPECT_EQ(dir.read("archive.csv"), "earlier");
    EXPECT_EQ(dir.read("vouchers.csv"), "upload");
    const std::vector<std::string> kept = dotnames(dir);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].rfind(".vouchers.csv.", 0), 0u) << kept[0];
    EXPECT_EQ(dir.read(kept[0]), "mine");
    EXPECT_EQ(qvrlib().lasterrortext, "Cannot rename " + at(dir, "vouchers.csv") + " to " + at(dir, "archive.csv") +
                                          ": the new name is taken, and it cannot go back to " +
                                          at(dir, "vouchers.csv") +
                                          " (another file stands there now): the file is kept as " + at(dir, kept[0]));
  }
}

// A new name taken before the move is answered at once: the file never
// leaves its name, so no way back is needed.
TEST(RenameWithoutNoReplace, ANewNameTakenBeforehandLeavesTheFileWhereItIs) {
  for (const int link : {0, EPERM}) {
    SCOPED_TRACE(link);
    test::TempDir dir;
    dir.write("vouchers.csv", "mine");
    dir.write("archive.csv", "earlier");
    bool taken = false;
    MidmoveStandin standin({link, kRename, false}, [&taken] { taken = true; });
    EXPECT_EQ(renamefileto(at(dir, "vouchers.csv"), at(dir, "archive.csv")), 183);
    EXPECT_FALSE(taken);
    EXPECT_EQ(dir.read("vouchers.csv"), "mine");
    EXPECT_EQ(dir.read("archive.csv"), "earlier");
    EXPECT_EQ(dotnames(dir), std::vector<std::string>{});
  }
}

// A program killed between taking the file and reserving the new name
// leaves it under a dot name that says what it was, which no listing or
// import takes again; a long name is cut to fit, between characters.
TEST(RenameWithoutNoReplace, AProgramKilledMidMoveLeavesTheFileUnderADotName) {
  std::string longname = "a";
  for (int i = 0; i < 125; ++i) longname += "\u00e9";
  for (const std::string& name : {std::string("vouchers.csv"), longname + ".csv", "a" + longname + ".cs"}) {
    SCOPED_TRACE(name.size());
    ASSERT_LE(name.size(), 255u);
    NoNoReplaceRename standin;
    test::TempDir dir;
    dir.write(name, "mine");
    midmove = {kMakefolder, false, [] { ::_exit(0); }};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      renamefileto(at(dir, name), at(dir, "archive.csv"));
      ::_exit(1);  // the move ended without the kill
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fileexists(at(dir, name)));
    StringList listed;
    EXPECT_EQ(listfiles(dir.path().string(), "*", listed), 1);
    const std::vector<std::string> kept = dotnames(dir);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(dir.read(kept[0]), "mine");
    EXPECT_TRUE(IsValidUtf8(kept[0]));
    const std::string prefix = name.size() < 200 ? "." + name + ".moving-" : "." + name.substr(0, 150);
    EXPECT_EQ(kept[0].rfind(prefix, 0), 0u) << kept[0];
  }
}

// Over NFS an answer lost is asked again, and the second answer says the
// first call's work is there: the rename is done.
TEST(RenameWithoutNoReplace, ACallWhoseAnswerWasLostCountsAsMade) {
  const struct {
    RenameCalls calls;
    int link;
  } cases[] = {
      {{noreplacefails, linklostanswer, removestandin, renamestandin, createstandin, makefolderstandin,
        removefolderstandin, clockstandin},
       0},
      {{noreplacefails, linkstandin, removelostanswer, renamestandin, createstandin, makefolderstandin,
        removefolderstandin, clockstandin},
       0},
      {{noreplacefails, linkstandin, removestandin, renamelostanswer, createstandin, makefolderstandin,
        removefolderstandin, clockstandin},
       0},
      {{noreplacefails, linkstandin, removestandin, renamelostanswer, createstandin, makefolderstandin,
        removefolderstandin, clockstandin},
       EPERM},
  };
  for (const auto& c : cases) {
    NoNoReplaceRename standin(EINVAL, c.calls);
    linkanswer = c.link;
    test::TempDir dir;
    dir.write("tmp", "mine");
    EXPECT_EQ(renamefileto(at(dir, "tmp"), at(dir, "order")), 0) << qvrlib().lasterrortext;
    EXPECT_EQ(dir.read("order"), "mine");
    EXPECT_FALSE(fs::exists(dir.path() / "tmp"));
    EXPECT_EQ(dotnames(dir), std::vector<std::string>{});
  }
}

// A caller told the rename failed still has its file under the old name,
// and the new name is free again.
TEST(RenameWithoutNoReplace, AnOwnNameThatCannotBeRemovedUndoesTheNewOne) {
  NoNoReplaceRename standin;
  owncannotgo = true;
  test::TempDir dir;
  dir.write("tmp", "mine");
  const std::string temp = at(dir, "tmp");
  EXPECT_EQ(renamefileto(temp, at(dir, "order")), 32);
  EXPECT_EQ(dir.read("tmp"), "mine");
  EXPECT_FALSE(fs::exists(dir.path() / "order"));
  const std::vector<std::string> kept = dotnames(dir);
  ASSERT_EQ(kept.size(), 1u);
  const std::string own = at(dir, kept[0]);
  const std::string busy = std::strerror(EBUSY);
  EXPECT_EQ(qvrlib().lasterrortext, "Cannot rename " + temp + " to " + at(dir, "order") + ": " + own +
                                        " could not be removed (" + busy + "); the file is back under " + temp +
                                        " and still under " + own + ", which could not be removed (" + busy + ")");
}

}  // namespace
}  // namespace brevanth
