// renamefileto where the file system lacks the rename that never replaces:
// the new name is reserved beside it, so a program watching the folder
// never sees the file under it empty or in part, two movers never replace
// each other's files, a reservation a killed program left is taken over
// once stale, and the clean-up removes only what is its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "foundation/fileops.h"
#include "foundation/namereservation.h"
#include "foundation/qvrlib.h"
#include "tests/foundation/renamestandins.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

using namespace test;

// What stands under the names, whenever a stand-in call begins or ends.
class Watcher {
 public:
  Watcher(const TempDir& dir, std::vector<std::string> names) : dir_(dir), names_(std::move(names)) {
    watch = [this] {
      for (const std::string& name : names_) {
        std::ifstream in(dir_.path() / name, std::ios::binary);
        if (in) seen_.insert(std::string(std::istreambuf_iterator<char>(in), {}));
      }
    };
  }
  ~Watcher() { watch = nullptr; }
  // Every content seen, each once.
  const std::set<std::string>& seen() const { return seen_; }

 private:
  const TempDir& dir_;
  std::vector<std::string> names_;
  std::set<std::string> seen_;
};

// The reservation of a name of the folder.
fs::path reservation(const TempDir& dir, const std::string& name) { return dir.path() / ("." + name + ".reserved"); }

// Dates the files of the reservation `seconds` back, as if left that long ago.
void agereservation(const TempDir& dir, const std::string& name, int seconds) {
  const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
  for (const auto& entry : fs::directory_iterator(reservation(dir, name)))
    ASSERT_EQ(::utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << entry.path();
}

// A reservation another program holds now: its folder, holding its file
// "another".
void reservedbyanother(const TempDir& dir, const std::string& name) {
  dir.write(".another/another", "");
  fs::rename(dir.path() / ".another", reservation(dir, name));
}

// Where links are refused as where they are not, a name watched while the
// file is moved to it, or goes back when another file takes the name
// meanwhile, shows it whole or not at all: never empty, never in part.
TEST(RenameReservation, AWatchedNameShowsTheFileWholeOrNothing) {
  const struct {
    int link;
    bool taken;  // another file takes the new name once it is reserved
  } cases[] = {{0, false}, {EPERM, false}, {EOPNOTSUPP, false}, {EMLINK, false}, {0, true}, {EPERM, true}};
  const std::string order = "0,ACME1,7 FIRST,15/12/26,14:30,S\r\n9,4\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "link " << c.link << (c.taken ? ", taken" : ""));
    NoNoReplaceRename standin;
    linkanswer = c.link;
    TempDir dir;
    dir.write("ACME1.tmp", order);
    if (c.taken) midmove = {kRename, true, [&dir] { arrive(dir, "ACME1.cse", "earlier"); }, ".reserving-"};
    Watcher watcher(dir, {"ACME1.cse", "ACME1.tmp"});
    EXPECT_EQ(renamefileto(at(dir, "ACME1.tmp"), at(dir, "ACME1.cse")), c.taken ? 183 : 0) << qvrlib().lasterrortext;
    EXPECT_FALSE(midmove.act) << "the other file never came";
    EXPECT_EQ(dir.read(c.taken ? "ACME1.tmp" : "ACME1.cse"), order);
    const std::set<std::string> whole = c.taken ? std::set<std::string>{order, "earlier"} : std::set<std::string>{order};
    EXPECT_EQ(watcher.seen(), whole);
    EXPECT_EQ(dotnames(dir), std::vector<std::string>{});
  }
}

// A second program moves its file to the same new name in the middle of
// the first one's move, each with links or without (fs.protected_hardlinks
// refuses them per file owner): the first file takes the name, the second
// is told it is taken and keeps its file, and neither is ever replaced.
TEST(RenameReservation, OfTwoProgramsMovingToOneNameOneTakesItAndNothingIsReplaced) {
  const struct {
    int firstlink, secondlink;
    MidmoveCase when;
  } cases[] = {
      {EPERM, EPERM, {EPERM, kRename, true, ".reserving-"}},  // once the first holds the reservation
      {EPERM, EPERM, {EPERM, kRename, false, ".moving-"}},    // just before the first's rename
      {EPERM, 0, {EPERM, kRename, false, ".moving-"}},
      {0, EPERM, {0, kLink, false}},
      {0, 0, {0, kLink, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.secondlink << " for the second, first: " << describe(c.when));
    TempDir dir;
    dir.write("first.tmp", "first");
    dir.write("second.tmp", "second");
    int second = -1;
    MidmoveStandin standin(c.when, [&] {
      linkanswer = c.secondlink;
      second = renamefileto(at(dir, "second.tmp"), at(dir, "order"));
      linkanswer = c.firstlink;
    });
    Watcher watcher(dir, {"order"});
    EXPECT_EQ(renamefileto(at(dir, "first.tmp"), at(dir, "order")), 0) << qvrlib().lasterrortext;
    EXPECT_EQ(second, 183);
    EXPECT_EQ(dir.read("order"), "first");
    EXPECT_EQ(dir.read("second.tmp"), "second");
    EXPECT_FALSE(fs::exists(dir.path() / "first.tmp"));
    EXPECT_EQ(watcher.seen(), std::set<std::string>{"first"});
    EXPECT_EQ(dotnames(dir), std::vector<std::string>{});
  }
}

// A program killed once it reserved the new name leaves its file under its
// own dot name and the reservation, never a file under the name. The name
// stays reserved for five minutes, answered as taken; a reservation older
// than that is taken over and the name given. So too on sshfs, which
// answers a rename over the reservation EPERM, not ENOTEMPTY.
TEST(RenameReservation, AReservationAKilledProgramLeftIsTakenOverOnceStale) {
  const MidmoveCase kills[] = {{0, kLink, false}, {EPERM, kRename, false, ".moving-"}};
  const struct {
    int seconds, answer;
    bool sshfs;
  } ages[] = {{0, 183, false}, {240, 183, false}, {360, 0, false}, {3600, 0, false},
              {0, 183, true},  {240, 183, true},  {360, 0, true},  {3600, 0, true}};
  for (const MidmoveCase& kill : kills) {
    for (const auto& age : ages) {
      SCOPED_TRACE(testing::Message() << describe(kill) << ", left " << age.seconds << " s ago"
                                      << (age.sshfs ? ", on sshfs" : ""));
      TempDir dir;
      dir.write("killed.tmp", "killed");
      dir.write("next.tmp", "next");
      {
        MidmoveStandin standin(kill, [] { ::_exit(0); });
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          renamefileto(at(dir, "killed.tmp"), at(dir, "order"));
          ::_exit(1);  // the move ended without the kill
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      }
      EXPECT_FALSE(fs::exists(dir.path() / "order"));
      ASSERT_TRUE(fs::is_directory(reservation(dir, "order")));
      std::vector<std::string> kept = dotnames(dir);
      ASSERT_EQ(kept.size(), 2u);
      const std::string own = kept[0].rfind(".killed.tmp.moving-", 0) == 0 ? kept[0] : kept[1];
      EXPECT_EQ(dir.read(own), "killed");

      agereservation(dir, "order", age.seconds);
      NoNoReplaceRename standin;
      linkanswer = kill.link;
      sshfs = age.sshfs;
      EXPECT_EQ(renamefileto(at(dir, "next.tmp"), at(dir, "order")), age.answer) << qvrlib().lasterrortext;
      if (age.answer == 0) {
        EXPECT_EQ(dir.read("order"), "next");
        EXPECT_EQ(dotnames(dir), std::vector<std::string>{own});
      } else {
        EXPECT_EQ(dir.read("next.tmp"), "next");
        EXPECT_FALSE(fs::exists(dir.path() / "order"));
        EXPECT_TRUE(contains(qvrlib().lasterrortext, reservation(dir, "order").string())) << qvrlib().lasterrortext;
        kept = dotnames(dir);
        EXPECT_EQ(kept.size(), 2u);
      }
    }
  }
}

// Two programs take over one stale reservation at once: the one that comes
// second in the middle of the other's takeover finds the name given, or
// reserved by a third, and takes nothing of another's.
TEST(RenameReservation, OfProgramsTakingOverOneStaleReservationOneHoldsIt) {
  const struct {
    const char* what;
    bool secondmoves;  // else a third program holds a reservation of its own by then
  } cases[] = {{"the second moves its file", true}, {"a third holds the name", false}};
  for (const int link : {0, EPERM}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", link " << link);
      TempDir dir;
      dir.write("first.tmp", "first");
      dir.write("second.tmp", "second");
      dir.write(".left/holder", "");
      fs::rename(dir.path() / ".left", reservation(dir, "order"));
      agereservation(dir, "order", 3600);
      int second = -1;
      MidmoveStandin standin({link, kRename, false, ".reserved/"}, [&] {
        if (c.secondmoves) {
          second = renamefileto(at(dir, "second.tmp"), at(dir, "order"));
        } else {
          fs::rename(reservation(dir, "order") / "holder", dir.path() / ".gone");
          fs::remove(dir.path() / ".gone");
          fs::remove(reservation(dir, "order"));
          reservedbyanother(dir, "order");
        }
      });
      EXPECT_EQ(renamefileto(at(dir, "first.tmp"), at(dir, "order")), 183) << qvrlib().lasterrortext;
      EXPECT_EQ(dir.read("first.tmp"), "first");
      if (c.secondmoves) {
        EXPECT_EQ(second, 0);
        EXPECT_EQ(dir.read("order"), "second");
        EXPECT_EQ(dotnames(dir), std::vector<std::string>{});
      } else {
        EXPECT_FALSE(fs::exists(dir.path() / "order"));
        EXPECT_TRUE(fs::exists(reservation(dir, "order") / "another"));
        EXPECT_EQ(dotnames(dir), std::vector<std::string>{".order.reserved"});
      }
    }
  }
}

// What a move removes when it cleans up is only its own, though another
// program changes the names in between: the new name it takes back from
// its file when the own name would not go (another's file put there, or
// the name removed, meanwhile), and its reservation, should another have
// taken it over meanwhile.
TEST(RenameReservation, TheCleanUpRemovesOnlyWhatIsItsOwn) {
  const struct {
    const char* what;
    MidmoveCase when;
    std::function<void(const TempDir&)> act;
    const char* order;  // what the new name holds in the end ("": nothing)
    const char* tmp;    // what the old name holds in the end
  } cases[] = {
      {"another's file under the new name", {0, kRemove, true, ".moving-"},
       [](const TempDir& dir) { arrive(dir, "order", "another's"); }, "another's", "mine"},
      {"the new name removed", {0, kRemove, true, ".moving-"},
       [](const TempDir& dir) { fs::remove(dir.path() / "order"); }, "", "mine"},
      {"the reservation taken over", {0, kRename, false, ".reserved/"},
       [](const TempDir& dir) {
         fs::rename(reservation(dir, "order"), dir.path() / ".taken");
         reservedbyanother(dir, "order");
       },
       "mine", ""},
      {"the reservation taken over, without links", {EPERM, kRename, false, ".reserved/"},
       [](const TempDir& dir) {
         fs::rename(reservation(dir, "order"), dir.path() / ".taken");
         reservedbyanother(dir, "order");
       },
       "mine", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("tmp", "mine");
    MidmoveStandin standin(c.when, [&] { c.act(dir); });
    owncannotgo = c.when.call == kRemove;
    const int code = renamefileto(at(dir, "tmp"), at(dir, "order"));
    EXPECT_FALSE(midmove.act) << "the other program never came";
    EXPECT_EQ(code == 0, std::string(c.tmp).empty()) << code << ": " << qvrlib().lasterrortext;
    EXPECT_NE(code, 183);
    EXPECT_EQ(fs::exists(dir.path() / "order") ? dir.read("order") : "", c.order);
    EXPECT_EQ(fs::exists(dir.path() / "tmp") ? dir.read("tmp") : "", c.tmp);
    if (code == 0) {
      EXPECT_TRUE(fs::exists(reservation(dir, "order") / "another"));
    }
  }
}

// A holder giving its reservation up removes the folder only when empty:
// where another holder's folder was renamed in over the emptied one before
// the removal, that reservation stays whole, and nothing is said, whatever
// the share answers the removal (sshfs EPERM, a local disk ENOTEMPTY).
TEST(RenameReservation, AReleaseLeavesAnotherHoldersReservationAsItIs) {
  for (const bool onsshfs : {false, true}) {
    SCOPED_TRACE(onsshfs ? "sshfs" : "local");
    NoNoReplaceRename standin;
    sshfs = onsshfs;
    TempDir dir;
    std::string note;
    NameReservation held(kStandins);
    ASSERT_EQ(held.take(at(dir, "order"), note), 0) << note;
    midmove = {kRemovefolder, false, [&dir] { reservedbyanother(dir, "order"); }, ".order.reserved"};
    held.release(note);
    EXPECT_FALSE(midmove.act) << "the other holder never came";
    EXPECT_EQ(note, "");
    EXPECT_EQ(dotnames(dir), std::vector<std::string>{".order.reserved"});
    EXPECT_TRUE(fs::exists(reservation(dir, "order") / "another"));
  }
}

// Without links the name is given only while the reservation is still this
// move's and young: one another program took over meanwhile (as stale, by
// its clock), or one held past thirty seconds, gives the name nothing; the
// file goes back and the words say why.
TEST(RenameReservation, AReservationNoLongerHeldGivesTheNameNothing) {
  const struct {
    const char* what;
    bool takenover;  // else held past thirty seconds
  } cases[] = {{"taken over by another", true}, {"held past thirty seconds", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("tmp", "mine");
    MidmoveStandin standin({EPERM, kLink, true, ".moving-"}, [&] {
      if (!c.takenover) {
        clockahead = 31;
        return;
      }
      fs::rename(reservation(dir, "order"), dir.path() / ".taken");
      reservedbyanother(dir, "order");
    });
    EXPECT_EQ(renamefileto(at(dir, "tmp"), at(dir, "order")), 32) << qvrlib().lasterrortext;
    EXPECT_FALSE(midmove.act) << "the other program never came";
    EXPECT_EQ(dir.read("tmp"), "mine");
    EXPECT_FALSE(fs::exists(dir.path() / "order"));
    const std::string words = c.takenover ? "the reservation " + reservation(dir, "order").string() +
                                                " was taken over by another program meanwhile"
                                          : "the reservation of " + at(dir, "order") +
                                                " was held too long to be relied on";
    EXPECT_TRUE(contains(qvrlib().lasterrortext, words)) << qvrlib().lasterrortext;
    if (c.takenover) {
      std::vector<std::string> held;
      for (const auto& entry : fs::directory_iterator(reservation(dir, "order")))
        held.push_back(entry.path().filename().string());
      EXPECT_EQ(held, std::vector<std::string>{"another"});
    } else {
      EXPECT_EQ(dotnames(dir), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace brevanth
