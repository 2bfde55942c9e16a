// Tracking files taken before they are read: a file landing during a run,
// one still being written, one written to as it is put away, one a stopped
// run left, one the run may not take and one that cannot be moved aside,
// applied to orders on the test server.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/fileops.h"
#include "foundation/listfiles.h"
#include "foundation/ownname.h"
#include "foundation/renamecalls.h"
#include "foundation/takenfile.h"
#include "tests/foundation/sharecalls.h"
#include "tests/foundation/uploads.h"
#include "tests/orderrules/trackingfixture.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using test::Tracking;
using Orders = std::map<int, std::vector<std::string>>;

// The dot names standing in the tracking folder, with their lines.
std::vector<std::pair<fs::path, StringList>> dotfiles(const fs::path& folder) {
  std::vector<std::pair<fs::path, StringList>> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().front() == '.') {
      StringList l;
      loadlistfromfile(l, e.path().string());
      found.emplace_back(e.path(), l);
    }
  return found;
}

// A new tracking file landing between the read and the file's end stays
// for the next run, whatever became of the file read: applied and erased,
// set aside unapplied, or kept because a write failed (its own name then
// stays, the new file having the old one, and the next run names it).
TEST_F(Tracking, AFileLandingInTheMiddleOfARunWaitsForTheNext) {
  const StringList next = {"R4,L,?,16/01/24,Problem,160124,101600,N,N"};
  const StringList six = morelinesthanorders();
  enum End { kApplied, kSetAside, kWriteFailed };
  for (const End end : {kApplied, kSetAside, kWriteFailed}) {
    SCOPED_TRACE(end);
    db_.exec("UPDATE orders SET OrderStatus = 0");
    db_.exec("DROP TRIGGER IF EXISTS refuse_r1");
    if (end == kWriteFailed)
      db_.exec("CREATE TRIGGER refuse_r1 BEFORE UPDATE ON orders FOR EACH ROW BEGIN "
               "IF NEW.AutoJobnum = 101 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END");
    const StringList first = end == kSetAside ? six : StringList{"R1,L,Z,15/01/24,S,150124,101500,N,N"};
    writetrack("acc1.TRK", first);
    std::string landing;
    for (const std::string& l : next) landing += l + "\r\n";
    {
      test::WithOthers others({ttakenstep::puttingaway, landing, ""});
      session_->UpdateTracking("acc1");
    }
    EXPECT_TRUE(test::otherswork().landing.empty()) << "the new file never came";
    EXPECT_EQ(readlines(trackfile("acc1.TRK")), next);
    EXPECT_EQ(row(101)[0], end == kApplied ? "99" : "0");
    EXPECT_EQ(row(104)[0], "0");
    const auto dots = dotfiles(trackfile(""));
    if (end == kSetAside) {
      EXPECT_EQ(readlines(trackfile("acc1.TRK.ignored")), six);
      fs::remove(trackfile("acc1.TRK.ignored"));
    }
    if (end == kWriteFailed) {
      ASSERT_EQ(dots.size(), 1u);
      EXPECT_EQ(dots[0].second, first);
      EXPECT_TRUE(logged(trackfile("acc1.TRK").string() + " is not applied whole: kept as " +
                         dots[0].first.string()))
          << test::alllines(*session_->QVRLoglist);
      db_.exec("DROP TRIGGER refuse_r1");
    } else {
      EXPECT_TRUE(dots.empty());
    }
    // The new file is the next run's; a file kept under the run's own name
    // is named and stays for a person.
    session_->QVRLoglist->clear();
    session_->UpdateTracking("acc1");
    EXPECT_EQ(row(104)[0], "14");
    EXPECT_FALSE(fs::exists(trackfile("acc1.TRK")));
    EXPECT_EQ(dotfiles(trackfile("")), dots);
    if (end == kWriteFailed) {
      EXPECT_TRUE(logged(dots[0].first.string() + " holds " + trackfile("acc1.TRK").string() +
                         " from a reading that did not end"));
      fs::remove(dots[0].first);
    }
  }
}

// A tracking file still being written where it lands is applied neither in
// part nor erased: left whole for a later run. A converted one is checked
// before the conversion is written over it.
TEST_F(Tracking, AFileStillBeingWrittenIsLeftWholeForALaterRun) {
  const std::string first = "R1,L,Z,15/01/24,S,150124,101500,N,N\r\n";
  const std::string rest = "R2,L,Z,15/01/24,S,150124,101500,N,N\r\n";
  const std::string wendrake = "x\tLAB7\tx\tacc1\tR1\tx\tS\tD24011512\tD24011608\t10:20:30\tx\tx\r\n";
  struct Case {
    const char* what;
    const char* labname;
    std::string bytes;
    long secondsago;
    bool writtento;
    const char* said;
  };
  const Case cases[] = {
      {"changed 2 seconds ago", "", first, 2, false, " changed within the last 10 seconds"},
      {"written to while read", "", first, 3600, true, " changed while it was read: left for the next run"},
      {"written to while converted", "Wendrake", wendrake, 3600, true,
       " changed while it was read: left for the next run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db_.exec("UPDATE orders SET OrderStatus = 0");
    session_->QVRLoglist->clear();
    session_->Usersessiondata->Labname = c.labname;
    const fs::path file = files_.write("tracking/acc1.TRK", c.bytes);
    ASSERT_TRUE(test::datedago(file, c.secondsago));
    {
      test::WithOthers others({ttakenstep::puttingaway, "", c.writtento ? rest : ""});
      session_->UpdateTracking("acc1");
    }
    EXPECT_EQ(row(101)[0], "0");
    EXPECT_EQ(files_.read("tracking/acc1.TRK"), c.writtento ? c.bytes + rest : c.bytes);
    EXPECT_TRUE(dotfiles(trackfile("")).empty());
    EXPECT_TRUE(logged(file.string() + c.said)) << test::alllines(*session_->QVRLoglist);
  }
}

// A writer still at the file as the run puts it away, after its lines were
// applied (the erase) or found unusable (the move aside): the file goes
// back whole under its name, the lines added with it, and the next run
// applies every line. A laboratory's own format goes back as it came, not
// converted and without the error file's query lines, so a writer that
// opened it before the take loses nothing and no line is converted twice.
TEST_F(Tracking, AFileWrittenToAsItIsPutAwayGoesBackWholeForTheNextRun) {
  const std::string wendrake1 =
      test::tabs({"x", "LAB7", "x", "acc1", "R1", "x", "S", "D24011512", "D24011608", "10:20:30", "x", "x"}) + "\r\n";
  const std::string wendrake2 =
      test::tabs({"x", "LAB7", "x", "acc1", "R2", "x", "X", "D24011512", "D24011608", "10:20:30", "x", "x"}) + "\r\n";
  const std::string ostrel1 =
      test::tabs({"x", "L", "x", "R1", "Order shipped", "x", "10:00:00", "2024-01-15 10:00"}) + "\r\n";
  const std::string ostrel4 =
      test::tabs({"x", "L", "x", "R4", "Order cancelled", "x", "10:00:00", "2024-01-16"}) + "\r\n";
  const std::string r1 = "R1,L,Z,15/01/24,S,150124,101500,N,N", r2 = "R2,L,?,16/01/24,Problem,160124,101600,N,N";
  const std::string query = "R2,,0,18/01/24,Query,18/01/24,Frame missing,N,N";
  struct Case {
    const char* what;
    const char* labname;
    std::string first, added;
    bool heldopen;  // the writer opened the file before the run took it
    bool errorfile;
    Orders applied, whole;  // orders changed by the first run, and by both
  };
  const Case cases[] = {
      {"applied", "", r1 + "\r\n", r2 + "\r\n", false, false,
       {{101, {"99", "240115", r1}}},
       {{101, {"99", "240115", r1}}, {102, {"14", "240116", r2}}}},
      {"none usable", "", "Tracking for acc1\r\n", r2 + "\r\n", false, false, {}, {{102, {"14", "240116", r2}}}},
      {"converted", "Wendrake", wendrake1, wendrake2, true, false,
       {{101, {"99", "240118", "R1,LAB7,Z,18012024,Veza,160124,102030,N,N"}}},
       {{101, {"99", "240118", "R1,LAB7,Z,18012024,Veza,160124,102030,N,N"}},
        {102, {"13", "240118", "R2,LAB7,!,18012024,Cancelled,160124,102030,N,N"}}}},
      {"converted, with queries", "Ostrel", "h1\r\nh2\r\n" + ostrel1, ostrel4, true, true,
       {{101, {"99", "240115", "R1,L,Z,15012024,Order shipped,15012024,100000,N,N"}}, {102, {"5", "240118", query}}},
       {{101, {"99", "240115", "R1,L,Z,15012024,Order shipped,15012024,100000,N,N"}},
        {102, {"5", "240118", query}},
        {104, {"13", "240116", "R4,L,!,16012024,Order cancelled,16012024,100000,N,N"}}}},
  };
  db_.exec("CREATE TABLE orders_as_set AS SELECT * FROM orders");
  const Orders before = orders();
  auto changed = [&before](const Orders& rows) {
    Orders all = before;
    for (const auto& [job, row] : rows) all[job] = row;
    return all;
  };
  const std::string trk = trackfile("acc1.TRK").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db_.exec("DELETE FROM orders");
    db_.exec("INSERT INTO orders SELECT * FROM orders_as_set");
    session_->QVRLoglist->clear();
    session_->Usersessiondata->Labname = c.labname;
    if (c.errorfile) writetrack("acc1.err", {"R2,18/01/24,Frame missing"});
    const fs::path file = test::landed(files_.write("tracking/acc1.TRK", c.first));
    const int writer = c.heldopen ? ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
    ASSERT_EQ(writer >= 0, c.heldopen);
    {
      test::Otherswork work{ttakenstep::puttingaway, "", c.added};
      work.addedat = ttakenstep::puttingaway;
      work.addedthrough = writer;
      test::WithOthers others(work);
      session_->UpdateTracking("acc1");
    }
    if (writer >= 0) ::close(writer);
    EXPECT_TRUE(test::otherswork().added.empty()) << "the writer never came";
    EXPECT_EQ(fs::exists(file) ? files_.read("tracking/acc1.TRK") : "(none)", c.first + c.added);
    EXPECT_TRUE(dotfiles(trackfile("")).empty());
    EXPECT_FALSE(fs::exists(trackfile("acc1.TRK.ignored")));
    EXPECT_TRUE(logged(trk + " changed while it was applied: left for the next run"))
        << test::alllines(*session_->QVRLoglist);
    EXPECT_EQ(orders(), changed(c.applied));

    // The writer long done: every line is applied once the file is read again.
    session_->QVRLoglist->clear();
    test::landed(file);
    session_->UpdateTracking("acc1");
    EXPECT_EQ(orders(), changed(c.whole)) << test::alllines(*session_->QVRLoglist);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(dotfiles(trackfile("")).empty());
    EXPECT_FALSE(fs::exists(trackfile("acc1.TRK.ignored")));
    if (*c.labname != '\0') {
      EXPECT_TRUE(logged(std::string(c.labname) + " tracking file = " + trk)) << test::alllines(*session_->QVRLoglist);
    }
    fs::remove(trackfile("acc1.err"));
  }
}

// A program stopped while it held the tracking file left it under the
// run's own name: the next run names it and leaves it.
TEST_F(Tracking, AFileAStoppedRunLeftIsNamedAndNotApplied) {
  writetrack("acc1.TRK", {"R2,L,Z,15/01/24,S,150124,101500,N,N"});
  const std::string left = ownname(trackfile("acc1.TRK").string(), "tracking");
  const StringList held = {"R1,L,Z,15/01/24,S,150124,101500,N,N"};
  ASSERT_TRUE(savelisttofile(held, left));
  session_->UpdateTracking("acc1");
  EXPECT_EQ(row(101)[0], "0");
  EXPECT_EQ(row(102)[0], "99");
  EXPECT_EQ(dotfiles(trackfile("")), (std::vector<std::pair<fs::path, StringList>>{{left, held}}));
  EXPECT_TRUE(logged(left + " holds " + trackfile("acc1.TRK").string() + " from a reading that did not end"))
      << test::alllines(*session_->QVRLoglist);
}

// A file the run may not rename (the account lacks the right in the
// tracking folder) is not taken, so not read in place: its old lines are
// never set over what changed since. It stays as it came, and one line
// says why.

TEST_F(Tracking, AFileTheRunMayNotTakeIsLeftUnread) {
  struct Case {
    int (*rename)(const char*, const char*);
    const char* reason;
  };
  const Case cases[] = {{test::renamefailswith<EACCES>, "Permission denied"},
                          {test::renamefailswith<EPERM>, "Operation not permitted"}};
  // Changed since the supplier wrote the file.
  db_.exec("UPDATE orders SET OrderStatus = 14 WHERE AutoJobnum = 101");
  const Orders before = orders();
  const std::string trk = trackfile("acc1.TRK").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    session_->QVRLoglist->clear();
    writetrack("acc1.TRK", {"R1,L,Z,15/01/24,S,150124,101500,N,N", "NOPE,L,Z,15/01/24,S,150124,101500,N,N"});
    const std::string bytes = files_.read("tracking/acc1.TRK");
    RenameCalls calls = systemrenamecalls();
    calls.rename = c.rename;
    {
      test::RenameCallsFor refused(calls);
      session_->UpdateTracking("acc1");
    }
    EXPECT_EQ(orders(), before);
    EXPECT_EQ(files_.read("tracking/acc1.TRK"), bytes);
    std::vector<std::string> standing;
    for (const auto& e : fs::directory_iterator(trackfile(""))) standing.push_back(e.path().filename().string());
    EXPECT_EQ(standing, std::vector<std::string>{"acc1.TRK"});
    // The session log's lines carry the time and the process before the words.
    StringList said;
    for (const std::string& line : *session_->QVRLoglist)
      if (line.find(trk) != std::string::npos) said.push_back(line);
    ASSERT_EQ(said.size(), 1u) << test::alllines(said);
    EXPECT_TRUE(said[0].ends_with(" Cannot take " + trk + " to read it (" + c.reason + "): left in place")) << said[0];
  }
}

// A move aside the file system refuses (a folder the account may not write
// into under that name) leaves the file back under its name, as before the
// run took it, not under the run's own name as a stopped run leaves it.
int asiderefused(const char* from, const char* to) {
  if (std::string_view(to).ends_with(".ignored")) {
    errno = EACCES;
    return -1;
  }
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

TEST_F(Tracking, AFileThatCannotBeMovedAsideGoesBackUnderItsName) {
  const StringList six = morelinesthanorders();
  writetrack("acc1.TRK", six);
  RenameCalls calls = systemrenamecalls();
  calls.noreplacerename = asiderefused;
  const RenameCalls before = setrenamecalls(calls);
  session_->UpdateTracking("acc1");
  setrenamecalls(before);
  EXPECT_EQ(readlines(trackfile("acc1.TRK")), six);
  EXPECT_TRUE(dotfiles(trackfile("")).empty());
  EXPECT_TRUE(logged("Cannot move aside " + trackfile("acc1.TRK").string() + ": "));
  EXPECT_TRUE(logged(trackfile("acc1.TRK").string() + " is not moved aside: left for the next run"))
      << test::alllines(*session_->QVRLoglist);
}

}  // namespace
}  // namespace brevanth
