// The orders an inbox split leaves: never over an order that waits, none
// of a list that goes back whole, and what a split stopped dead left,
// settled by the next one so that no order is lost or made twice.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "foundation/fileops.h"
#include "foundation/renamecalls.h"
#include "foundation/takenfile.h"
#include "orderrules/intake/inboxorders.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/foundation/sharecalls.h"
#include "tests/foundation/uploads.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/support/boundbypermissions.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

// The folder's names, dot names too, with what each holds ("<folder>" for
// a folder).
Entries entries(const fs::path& folder) {
  Entries found;
  for (const auto& e : fs::directory_iterator(folder))
    found.emplace_back(e.path().filename().string(),
                       e.is_directory() ? "<folder>" : readfileansi(e.path().string()));
  std::sort(found.begin(), found.end());
  return found;
}

Entries sorted(Entries e) {
  std::sort(e.begin(), e.end());
  return e;
}

// The messages of the log's lines holding `part`, from `part` on (without
// the time and process in front).
StringList said(const StringList& log, const std::string& part) {
  StringList found;
  for (const std::string& line : log)
    if (const size_t at = line.find(part); at != std::string::npos) found.push_back(line.substr(at));
  return found;
}

// The first name in `folder` starting with `start`.
std::string firstnamed(const fs::path& folder, const std::string& start) {
  for (const auto& [name, bytes] : entries(folder))
    if (name.rfind(start, 0) == 0) return name;
  return {};
}

class InboxOrders : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(inbox()); }
  fs::path inbox(const std::string& name = "") const { return files_.path() / "inbox" / name; }
  std::string at(const std::string& name) const { return inbox(name).string(); }
  // The start of every dot name's path in the inbox.
  std::string hidden() const { return (files_.path() / "inbox").string() + "/."; }
  // A list that landed a while ago, an order line for each reference.
  void landlist(const std::string& name, const StringList& refs) const {
    std::string bytes;
    for (const std::string& r : refs) bytes += "Refer=" + r + "\r\n";
    test::landed(files_.write("inbox/" + name, bytes));
  }
  std::unique_ptr<tQVRDatadefn> session() const {
    auto s = std::make_unique<tQVRDatadefn>(files_.path().string());
    s->catalogueoptions.logfolder = logs_.path().string() + "/";
    s->Autoflags.ScanMode = true;
    return s;
  }
  // A new session's first scan, which splits; answers its log.
  StringList split() const {
    auto s = session();
    s->scaninbox();
    return *s->QVRLoglist;
  }
  // Every order waiting, taken in one after the other as the scan's caller
  // does (each file removed once its order is in): their parameters.
  StringList takeallin() const {
    auto s = session();
    StringList taken;
    for (int n = 0; n < 100; ++n) {
      s->scaninbox();
      if (s->Autoflags.CloseRequest) break;
      for (const std::string& p : s->Usersessiondata->UserParams) taken.push_back(p);
      fs::remove(s->Autoflags.ScanFilename);
    }
    std::sort(taken.begin(), taken.end());
    return taken;
  }

  test::TempDir files_, logs_;
};

// A web shop names every list alike: the orders of the last one still wait
// when the next comes, and stay as they are.
TEST_F(InboxOrders, AnOrderWaitingIsNeverReplacedByTheNextListOfItsName) {
  landlist("orders.filesurl", {"FIRST-1", "FIRST-2"});
  split();
  EXPECT_EQ(entries(inbox()), (Entries{{"orders-1.url", "Refer=FIRST-1\r\n"}, {"orders-2.url", "Refer=FIRST-2\r\n"}}));
  fs::remove(inbox("orders-1.url"));  // its order is in

  landlist("orders.filesurl", {"SECOND-1", "SECOND-2"});
  const StringList log = split();
  EXPECT_EQ(entries(inbox()), (Entries{{"orders-1.url", "Refer=SECOND-1\r\n"},
                                       {"orders-2-1.url", "Refer=SECOND-2\r\n"},
                                       {"orders-2.url", "Refer=FIRST-2\r\n"}}));
  EXPECT_EQ(said(log, "Wrote order"), StringList{"Wrote order 2 of " + at("orders.filesurl") + " as " +
                                                 at("orders-2-1.url") + ", since " + at("orders-2.url") +
                                                 " is there already"})
      << test::alllines(log);
  EXPECT_EQ(takeallin(), (StringList{"Refer=FIRST-2", "Refer=SECOND-1", "Refer=SECOND-2"}));
}

TEST_F(InboxOrders, EachOrderTakesAFreeNameWhereItsOwnIsTaken) {
  struct Case {
    const char* what;
    Entries waiting;
    const char* folder;  // a folder standing under an order's name
    Entries want;
    std::vector<std::pair<int, std::string>> moved;  // order, name given
  };
  const Entries ours = {{"a-1.url", "Refer=A1\r\n"}, {"a-2.url", "Refer=A2\r\n"}, {"a-3.url", "Refer=A3\r\n"}};
  const Entries old = {{"a-1.url", "Refer=OLD1\r\n"}, {"a-2.url", "Refer=OLD2\r\n"}, {"a-3.url", "Refer=OLD3\r\n"}};
  Entries overold = old;
  overold.insert(overold.end(),
                 {{"a-1-1.url", "Refer=A1\r\n"}, {"a-2-1.url", "Refer=A2\r\n"}, {"a-3-1.url", "Refer=A3\r\n"}});
  const Case cases[] = {
      {"an empty inbox", {}, nullptr, ours, {}},
      {"three orders waiting", old, nullptr, overold, {{1, "a-1-1.url"}, {2, "a-2-1.url"}, {3, "a-3-1.url"}}},
      {"a name taken twice",
       {{"a-1.url", "Refer=OLD1\r\n"}, {"a-1-1.url", "Refer=OLD11\r\n"}},
       nullptr,
       {{"a-1.url", "Refer=OLD1\r\n"}, {"a-1-1.url", "Refer=OLD11\r\n"}, {"a-1-2.url", "Refer=A1\r\n"},
        {"a-2.url", "Refer=A2\r\n"}, {"a-3.url", "Refer=A3\r\n"}},
       {{1, "a-1-2.url"}}},
      {"a folder in the way",
       {},
       "a-2.url",
       {{"a-1.url", "Refer=A1\r\n"},
        {"a-2.url", "<folder>"},
        {"a-2-1.url", "Refer=A2\r\n"},
        {"a-3.url", "Refer=A3\r\n"}},
       {{2, "a-2-1.url"}}},
  };
  for (const bool share : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (share ? ", on a share" : ""));
      fs::remove_all(inbox());
      fs::create_directories(inbox());
      for (const auto& [name, bytes] : c.waiting) files_.write("inbox/" + name, bytes);
      if (c.folder) fs::create_directories(inbox(c.folder));
      landlist("a.filesurl", {"A1", "A2", "A3"});
      StringList log;
      {
        test::RenameCallsFor calls(share ? test::sharecalls() : systemrenamecalls());
        log = split();
      }
      EXPECT_EQ(entries(inbox()), sorted(c.want)) << test::alllines(log);
      StringList wrote;
      for (const auto& [n, name] : c.moved) {
        const std::string usual = "a-" + std::to_string(n) + ".url";
        wrote.push_back("Wrote order " + std::to_string(n) + " of " + at("a.filesurl") + " as " + at(name) +
                        ", since " + at(usual) + " is there already");
      }
      EXPECT_EQ(said(log, "Wrote order"), wrote);
    }
  }
}

// Adds `bytes` to the list put away for good as its first order is named:
// a writer still at the list after the split's last look before that.
std::string addedwhilenamed;

int noreplaceaddingtothelist(const char* from, const char* to) {
  if (!addedwhilenamed.empty() && std::string_view(to).ends_with(".url")) {
    const fs::path folder = fs::path(to).parent_path();
    if (const std::string done = firstnamed(folder, ".g.filesurl.splitdone-"); !done.empty())
      std::ofstream(folder / done, std::ios::binary | std::ios::app) << std::exchange(addedwhilenamed, "");
  }
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// A list that changed after its orders were written, before it is put away
// for good, goes back whole, and none of its orders stays: the next split
// makes each once.
TEST_F(InboxOrders, AListChangedAsItIsPutAwayGoesBackWithNoOrderOfIt) {
  files_.write("inbox/g-1.url", "Refer=OLD\r\n");
  landlist("g.filesurl", {"G1", "G2"});
  StringList log;
  {
    test::WithOthers others({ttakenstep::puttingaway, "", "Refer=G3\r\n", ttakenstep::puttingaway});
    log = split();
    EXPECT_TRUE(test::otherswork().added.empty()) << "nothing was added";
  }
  EXPECT_EQ(entries(inbox()),
            (Entries{{"g-1.url", "Refer=OLD\r\n"}, {"g.filesurl", "Refer=G1\r\nRefer=G2\r\nRefer=G3\r\n"}}));
  EXPECT_EQ(said(log, at("g.filesurl") + " changed"),
            StringList{at("g.filesurl") + " changed while it was split: left for the next run"})
      << test::alllines(log);
  test::landed(inbox("g.filesurl"));  // once the writer is done
  split();
  EXPECT_EQ(entries(inbox()), (Entries{{"g-1-1.url", "Refer=G1\r\n"},
                                       {"g-1.url", "Refer=OLD\r\n"},
                                       {"g-2.url", "Refer=G2\r\n"},
                                       {"g-3.url", "Refer=G3\r\n"}}));
}

// Lines added once the list was put away for good, as its orders are
// named, are not erased unread: the list stays for a person, who is told
// which of its lines are orders already.
TEST_F(InboxOrders, AListChangedAsItsOrdersAreNamedIsKeptForAPerson) {
  files_.write("inbox/g-1.url", "Refer=OLD\r\n");
  landlist("g.filesurl", {"G1", "G2"});
  RenameCalls calls = systemrenamecalls();
  calls.noreplacerename = noreplaceaddingtothelist;
  addedwhilenamed = "Refer=G3\r\n";
  StringList log;
  {
    test::RenameCallsFor during(calls);
    log = split();
  }
  EXPECT_TRUE(addedwhilenamed.empty()) << "nothing was added";
  const std::string kept = firstnamed(inbox(), ".g.filesurl.splitting-");
  ASSERT_FALSE(kept.empty()) << test::alllines(log);
  const Entries after = {{kept, "Refer=G1\r\nRefer=G2\r\nRefer=G3\r\n"},
                         {"g-1-1.url", "Refer=G1\r\n"},
                         {"g-1.url", "Refer=OLD\r\n"},
                         {"g-2.url", "Refer=G2\r\n"}};
  EXPECT_EQ(entries(inbox()), sorted(after));
  EXPECT_EQ(said(log, at("g.filesurl") + " changed"),
            StringList{at("g.filesurl") + " changed while its orders were named: kept as " + at(kept) +
                       "; its first 2 lines are orders already"})
      << test::alllines(log);
  // Named at each later split, and never split again on its own.
  const StringList next = split();
  EXPECT_EQ(entries(inbox()), sorted(after));
  EXPECT_EQ(said(next, at(kept) + " holds ").size(), 1u) << test::alllines(next);
}

// A session stopped dead: in a child process, at the point `stop` installs.
void splitstoppedat(const std::function<void()>& stop, const std::function<void()>& split) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    stop();
    split();
    ::_exit(1);  // never stopped
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the split never came to the stop";
}

void stopasputaway(ttakenstep step, const std::string&, const std::string&) {
  if (step == ttakenstep::puttingaway) ::_exit(0);
}

int stopasnamed(const char* from, const char* to) {
  if (std::string_view(to).ends_with(".url")) ::_exit(0);
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// Stopped before its list is put away for good, a split leaves the list and
// its orders under its own names: the orders stay with the list while it
// is held, and go once a person has put it back, which the next split then
// splits: each order once.
TEST_F(InboxOrders, OrdersOfASplitStoppedBeforeItsListIsPutAwayGoWithTheList) {
  landlist("h.filesurl", {"H1", "H2"});
  splitstoppedat([] { settakenhook(stopasputaway); }, [this] { split(); });
  const std::string held = firstnamed(inbox(), ".h.filesurl.splitting-");
  ASSERT_FALSE(held.empty());
  const std::string mark = splitmark(at(held));
  const std::string one = splitordername(at("h-1.url"), mark), two = splitordername(at("h-2.url"), mark);
  // And half an order, as a write stopped midway leaves it.
  const std::string half = two + ".tmp0badf00d";
  std::ofstream(half, std::ios::binary) << "Refer=H";
  const Entries left = sorted({{held, "Refer=H1\r\nRefer=H2\r\n"},
                               {fs::path(one).filename().string(), "Refer=H1\r\n"},
                               {fs::path(two).filename().string(), "Refer=H2\r\n"},
                               {fs::path(half).filename().string(), "Refer=H"}});
  EXPECT_EQ(entries(inbox()), left);

  const StringList next = split();
  EXPECT_EQ(entries(inbox()), left);
  const std::string tail = " of " + at(held) + " from a split that did not end (a program stopped while it held that "
                           "list, or one still at it): left; a later split removes it once " + at(held) +
                           " is gone (renamed back to be split again, or removed)";
  EXPECT_EQ(said(next, hidden()),
            (StringList{at(held) + " holds " + at("h.filesurl") +
                            " from a reading that did not end (a program stopped while it held it, or one still at "
                            "it): not read again on its own; see what it holds, then rename it to h.filesurl once no "
                            "h.filesurl stands there (mv -n never replaces one) or remove it",
                        one + " holds an order" + tail, two + " holds an order" + tail,
                        half + " holds part of an order" + tail}))
      << test::alllines(next);

  fs::rename(inbox(held), inbox("h.filesurl"));  // as the line says
  const StringList again = split();
  EXPECT_EQ(entries(inbox()), (Entries{{"h-1.url", "Refer=H1\r\n"}, {"h-2.url", "Refer=H2\r\n"}}));
  const std::string why =
      " of a split that did not end: its list was never split whole, and holds it still where it stands";
  EXPECT_EQ(said(again, "Removed "),
            (StringList{"Removed " + one + ", an order" + why, "Removed " + two + ", an order" + why,
                        "Removed " + half + ", part of an order" + why}))
      << test::alllines(again);
  EXPECT_EQ(takeallin(), (StringList{"Refer=H1", "Refer=H2"}));
}

// Stopped once its list was put away for good, a split leaves its orders
// under its own names: the next split gives them their names, never over
// an order that waits.
TEST_F(InboxOrders, OrdersOfASplitStoppedAsTheyAreNamedAreNamedByTheNext) {
  landlist("h.filesurl", {"H1", "H2"});
  splitstoppedat(
      [] {
        RenameCalls calls = systemrenamecalls();
        calls.noreplacerename = stopasnamed;
        setrenamecalls(calls);
      },
      [this] { split(); });
  const std::string done = firstnamed(inbox(), ".h.filesurl.splitdone-");
  ASSERT_FALSE(done.empty());
  const std::string mark = done.substr(done.rfind('-', done.rfind('-') - 1) + 1);
  const std::string one = splitordername(at("h-1.url"), mark), two = splitordername(at("h-2.url"), mark);
  EXPECT_EQ(entries(inbox()), sorted({{done, "Refer=H1\r\nRefer=H2\r\n"},
                                      {fs::path(one).filename().string(), "Refer=H1\r\n"},
                                      {fs::path(two).filename().string(), "Refer=H2\r\n"}}));
  files_.write("inbox/h-2.url", "Refer=OLD\r\n");  // an order of a list before, waiting

  const StringList next = split();
  EXPECT_EQ(entries(inbox()),
            (Entries{{"h-1.url", "Refer=H1\r\n"}, {"h-2-1.url", "Refer=H2\r\n"}, {"h-2.url", "Refer=OLD\r\n"}}));
  const std::string what = ", an order of a split that did not end (its list was split whole), is now ";
  EXPECT_EQ(said(next, hidden()), (StringList{one + what + at("h-1.url"), two + what + at("h-2-1.url")}))
      << test::alllines(next);
  EXPECT_EQ(takeallin(), (StringList{"Refer=H1", "Refer=H2", "Refer=OLD"}));
}

int urlrefused(const char* from, const char* to) {
  if (std::string_view(to).ends_with(".url")) {
    errno = EACCES;
    return -1;
  }
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// An order the file system refuses its name waits under the split's own
// name, with its list put away, for the next split to name.
TEST_F(InboxOrders, AnOrderThatCannotBeNamedIsNamedByTheNextSplit) {
  landlist("n.filesurl", {"N1"});
  RenameCalls calls = systemrenamecalls();
  calls.noreplacerename = urlrefused;
  StringList log;
  {
    test::RenameCallsFor refused(calls);
    log = split();
  }
  const std::string done = firstnamed(inbox(), ".n.filesurl.splitdone-");
  const std::string own = firstnamed(inbox(), ".n-1.url.splitorder-");
  ASSERT_FALSE(done.empty() || own.empty()) << test::alllines(log);
  EXPECT_EQ(entries(inbox()), sorted({{done, "Refer=N1\r\n"}, {own, "Refer=N1\r\n"}}));
  const StringList cannot = said(log, "Cannot name order 1 of " + at("n.filesurl") + ": ");
  ASSERT_EQ(cannot.size(), 1u) << test::alllines(log);
  EXPECT_TRUE(cannot[0].ends_with("; the next split names it")) << cannot[0];

  const StringList next = split();
  EXPECT_EQ(entries(inbox()), (Entries{{"n-1.url", "Refer=N1\r\n"}}));
  EXPECT_EQ(said(next, hidden()), StringList{at(own) + ", an order of a split that did not end (its list was split "
                                                       "whole), is now " + at("n-1.url")})
      << test::alllines(next);
}

// A list the split may not take (the rename refused for rights) is not
// read: it stays, no order of it is made, and one line says why. In a
// shared folder with the sticky bit the split may write orders but not
// rename another account's list: read, its orders would come again at
// every session.
TEST_F(InboxOrders, AListThatMayNotBeTakenIsLeftUnread) {
  struct Case {
    const char* what;
    mode_t mode;
    bool others;  // the folder and the list another account's
    const char* why;
  };
  std::vector<Case> cases = {{"a folder the account may not write into", 0555, false, "Permission denied"}};
  if (::geteuid() == 0) cases.push_back({"a shared folder with the sticky bit", 01777, true, "Operation not permitted"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(inbox());
    fs::create_directories(inbox());
    landlist("m.filesurl", {"M1", "M2"});
    if (c.others) {
      ASSERT_EQ(::chown(at("m.filesurl").c_str(), 65534, 65534), 0);
      ASSERT_EQ(::chown(inbox().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(inbox().c_str(), c.mode), 0);
    const std::string line = "Cannot take " + at("m.filesurl") + " to read it (" + c.why + "): left in place";
    const int code = test::runboundbypermissions([&] {
      const StringList log = split();
      if (said(log, "Decode URL:") != StringList{"Decode URL:" + at("m.filesurl")}) return 2;
      if (said(log, "Cannot take") != StringList{line}) return 3;
      return 0;
    });
    ::chmod(inbox().c_str(), 0755);
    EXPECT_EQ(code, 0) << "2: no Decode URL line; 3: not the line \"" << line << "\"";
    EXPECT_EQ(entries(inbox()), (Entries{{"m.filesurl", "Refer=M1\r\nRefer=M2\r\n"}}));
  }
}

}  // namespace
}  // namespace brevanth
