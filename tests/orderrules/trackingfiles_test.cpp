// Tracking files taken before they are read: a file landing during a run,
// one still being written, one a stopped run left, and one that cannot be
// moved aside, applied to orders on the test server.
#include <fcntl.h>
#include <stdio.h>

#include <filesystem>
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
#include "tests/foundation/uploads.h"
#include "tests/orderrules/trackingfixture.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using test::Tracking;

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
