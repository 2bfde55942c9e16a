// A file taken from a shared folder before it is read: what lands under the
// old name meanwhile is never touched, a file still being written is left
// whole, and what a stopped run left is named.
#include "foundation/takenfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/fileops.h"
#include "foundation/ownname.h"
#include "foundation/qvrlib.h"
#include "foundation/renamecalls.h"
#include "tests/foundation/sharecalls.h"
#include "tests/foundation/uploads.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// The names in the folder, dot names too, sorted.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TakenFile, WhatLandsUnderTheOldNameIsNeverTouched) {
  enum End { kErase, kMove, kPutBack };
  for (const End end : {kErase, kMove, kPutBack}) {
    SCOPED_TRACE(end);
    test::TempDir dir;
    const fs::path file = test::landed(dir.write("in.csv", "mine"));
    ttakenfile taken(file.string(), "importing");
    ASSERT_TRUE(taken.taken()) << taken.words();
    EXPECT_EQ(taken.original(), file.string());
    EXPECT_EQ(fs::path(taken.name()).parent_path(), dir.path());
    EXPECT_EQ(fs::path(taken.name()).filename().string().rfind(".in.csv.importing-", 0), 0u) << taken.name();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readfileansi(taken.name()), "mine");
    test::uploadover(file, "upload");
    EXPECT_TRUE(taken.unchanged());
    switch (end) {
      case kErase:
        EXPECT_EQ(taken.erase(), 0);
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"in.csv"});
        break;
      case kMove:
        EXPECT_EQ(taken.moveto((dir.path() / "done.csv").string()), 0);
        EXPECT_EQ(dir.read("done.csv"), "mine");
        EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"done.csv", "in.csv"}));
        break;
      case kPutBack: {
        // The upload keeps the name; the file stays under its own, and the
        // line says where.
        const std::string line = taken.putback("is not applied");
        EXPECT_EQ(line, file.string() + " is not applied: kept as " + taken.name() + ", since a newer " +
                            file.string() + " arrived meanwhile");
        EXPECT_EQ(readfileansi(taken.name()), "mine");
        EXPECT_EQ(entries(dir.path()).size(), 2u);
        break;
      }
    }
    EXPECT_EQ(dir.read("in.csv"), "upload");
  }
}

// On a share without the rename that never replaces, a put-back met by
// another program's reservation of the name (a move to it under way, or
// one a killed program left) keeps the file under its own name and names
// that reservation: no newer file arrived. sshfs answers the reservation's
// rename otherwise than a local disk, with the same outcome.
TEST(TakenFile, APutBackMetByAReservationNamesIt) {
  for (const bool sshfs : {false, true}) {
    SCOPED_TRACE(sshfs ? "sshfs" : "NFS");
    RenameCalls calls = test::sharecalls();
    if (sshfs) calls.rename = test::renameassshfs;
    test::RenameCallsFor share(calls);
    test::TempDir dir;
    const fs::path file = test::landed(dir.write("in.csv", "mine"));
    ttakenfile taken(file.string(), "importing");
    ASSERT_TRUE(taken.taken()) << taken.words();
    dir.write(".another/another", "");
    const fs::path reservation = dir.path() / ".in.csv.reserved";
    fs::rename(dir.path() / ".another", reservation);
    EXPECT_EQ(taken.putback("is not applied"), file.string() + " is not applied: kept as " + taken.name() +
                                                   ", since another program holds " + file.string() +
                                                   " reserved (" + reservation.string() + ")");
    EXPECT_EQ(readfileansi(taken.name()), "mine");
    EXPECT_EQ(entries(dir.path()),
              (std::vector<std::string>{fs::path(taken.name()).filename().string(), ".in.csv.reserved"}));
    EXPECT_EQ(entries(reservation), std::vector<std::string>{"another"});
  }
}

TEST(TakenFile, AFileStillBeingWrittenIsLeftWhole) {
  struct Case {
    long secondsago;
    bool taken;
    const char* words;
  };
  const Case cases[] = {
      {2, false, " changed within the last 10 seconds (it may still be being written): left for the next run"},
      {-60, false, " is dated after this machine's clock (still being written, or the clocks differ): left for "
                   "the next run"},
      {11, true, ""},
      {3600, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsago);
    test::TempDir dir;
    const fs::path file = dir.write("a.TRK", "line 1\r\n");
    ASSERT_TRUE(test::datedago(file, c.secondsago));
    ttakenfile taken(file.string(), "tracking");
    EXPECT_EQ(taken.taken(), c.taken);
    EXPECT_EQ(taken.words(), c.taken ? std::string() : file.string() + c.words);
    if (!c.taken) {
      EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"a.TRK"});
    }
  }
}

// A writer still at it writes into the file taken whatever its name; a
// rewrite of the own name by the reader itself is no change of the upload.
TEST(TakenFile, AChangeWhileHeldIsSeenThroughTheFileItself) {
  test::TempDir dir;
  const fs::path file = test::landed(dir.write("x.filesurl", "a\r\n"));
  {
    ttakenfile taken(file.string(), "splitting");
    ASSERT_TRUE(taken.taken());
    ASSERT_TRUE(savebytestofile("converted\r\n", taken.name()));
    EXPECT_TRUE(taken.unchanged());
  }
  const fs::path second = test::landed(dir.write("y.filesurl", "a\r\n"));
  ttakenfile taken(second.string(), "splitting");
  ASSERT_TRUE(taken.taken());
  std::ofstream(taken.name(), std::ios::app) << "b\r\n";
  EXPECT_FALSE(taken.unchanged());
  EXPECT_EQ(taken.putback("changed while it was read"),
            second.string() + " changed while it was read: left for the next run");
  EXPECT_EQ(dir.read("y.filesurl"), "a\r\nb\r\n");
}

// A writer at work between the first look and the open of the file under
// its own name: the look once open sees it, and the file goes back whole.
TEST(TakenFile, AWriteBetweenTheFirstLookAndTheOpenIsSeen) {
  test::TempDir dir;
  const fs::path file = test::landed(dir.write("v.csv", "a\r\n"));
  test::WithOthers others({ttakenstep::puttingaway, "", "b\r\n", ttakenstep::renamed});
  ttakenfile taken(file.string(), "importing");
  EXPECT_FALSE(taken.taken());
  EXPECT_EQ(taken.words(), file.string() + " changed within the last 10 seconds (it may still be being written): "
                                           "left for the next run");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"v.csv"});
  EXPECT_EQ(dir.read("v.csv"), "a\r\nb\r\n");
}

// What a writer adds after the reader's own look, as the file is about to
// be archived or erased, is never put away unread: the hold stays, and the
// file goes back whole.
TEST(TakenFile, AFileChangedAsItIsPutAwayIsKeptForItsReader) {
  enum End { kErase, kMove };
  for (const End end : {kErase, kMove}) {
    SCOPED_TRACE(end);
    test::TempDir dir;
    const fs::path file = test::landed(dir.write("o.filesurl", "a\r\n"));
    test::WithOthers others({ttakenstep::puttingaway, "", "b\r\n", ttakenstep::puttingaway});
    ttakenfile taken(file.string(), "splitting");
    ASSERT_TRUE(taken.taken()) << taken.words();
    EXPECT_TRUE(taken.unchanged());
    const int answer = end == kErase ? taken.erase() : taken.moveto((dir.path() / "done.filesurl").string());
    EXPECT_EQ(answer, kChangedWhileHeld);
    EXPECT_TRUE(taken.taken());
    EXPECT_EQ(readfileansi(taken.name()), "a\r\nb\r\n");
    EXPECT_EQ(taken.putback("changed while it was split"),
              file.string() + " changed while it was split: left for the next run");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"o.filesurl"});
    EXPECT_EQ(dir.read("o.filesurl"), "a\r\nb\r\n");
  }
}

// A move tried again under the next name (its first name taken) still
// looks at the file, closed by then, through its own name.
TEST(TakenFile, AMoveTriedAgainStillLooksAtTheFile) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    test::TempDir dir;
    const fs::path file = test::landed(dir.write("v.csv", "a\r\n"));
    dir.write("arc.csv", "earlier");
    ttakenfile taken(file.string(), "importing");
    ASSERT_TRUE(taken.taken()) << taken.words();
    EXPECT_EQ(taken.moveto((dir.path() / "arc.csv").string()), 183);
    if (changed) std::ofstream(taken.name(), std::ios::app) << "b\r\n";
    const int answer = taken.moveto((dir.path() / "arc_1.csv").string());
    EXPECT_EQ(dir.read("arc.csv"), "earlier");
    if (!changed) {
      EXPECT_EQ(answer, 0);
      EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"arc.csv", "arc_1.csv"}));
      EXPECT_EQ(dir.read("arc_1.csv"), "a\r\n");
      continue;
    }
    EXPECT_EQ(answer, kChangedWhileHeld);
    EXPECT_FALSE(fs::exists(dir.path() / "arc_1.csv"));
    EXPECT_EQ(taken.putback("changed while it was imported"),
              file.string() + " changed while it was imported: left for the next run");
    EXPECT_EQ(dir.read("v.csv"), "a\r\nb\r\n");
  }
}

// A take refused for the account's rights (a folder it may read but not
// change, a sticky folder, a read-only mount): a reader that asks reads the
// file where it stands, and nothing of the reader ever moves or erases it;
// any other refusal, or a reader that does not ask, leaves it unread.
TEST(TakenFile, AFileTheAccountMayNotRenameIsReadWhereItStandsWhenAsked) {
  struct Case {
    int err;
    int (*rename)(const char*, const char*);
    const char* text;
    bool rights;
  };
  const Case cases[] = {
      {EACCES, test::renamefailswith<EACCES>, "Permission denied", true},
      {EPERM, test::renamefailswith<EPERM>, "Operation not permitted", true},
      {EROFS, test::renamefailswith<EROFS>, "Read-only file system", true},
      {EBUSY, test::renamefailswith<EBUSY>, "Device or resource busy", false},
  };
  enum End { kErase, kMove, kPutBack };
  for (const Case& c : cases) {
    for (const trefusedtake refused : {trefusedtake::leave, trefusedtake::readinplace}) {
      for (const End end : {kErase, kMove, kPutBack}) {
        SCOPED_TRACE(std::string(c.text) + (refused == trefusedtake::leave ? ", leave" : ", in place") + ", end " +
                     std::to_string(end));
        test::TempDir dir;
        const fs::path file = test::landed(dir.write("vouchers.csv", "v1\r\n"));
        RenameCalls calls = systemrenamecalls();
        calls.rename = c.rename;
        test::RenameCallsFor standin(calls);
        ttakenfile taken(file.string(), "importing", refused);
        const bool inplace = c.rights && refused == trefusedtake::readinplace;
        ASSERT_EQ(taken.taken(), inplace) << taken.words();
        EXPECT_EQ(taken.inplace(), inplace);
        if (!inplace) {
          EXPECT_EQ(taken.words(), "Cannot take " + file.string() + " to read it (" + c.text + "): left in place");
          EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"vouchers.csv"});
          break;
        }
        EXPECT_EQ(taken.words(), "");
        EXPECT_EQ(taken.name(), file.string());
        EXPECT_EQ(readfileansi(taken.name()), "v1\r\n");
        EXPECT_TRUE(taken.unchanged());
        const std::string refusal =
            file.string() + ": it was read where it stands, since this account may not rename it (" + c.text + ")";
        switch (end) {
          case kErase:
            EXPECT_EQ(taken.erase(), 5);
            EXPECT_EQ(qvrlib().lasterrortext, "Cannot erase " + refusal);
            break;
          case kMove:
            EXPECT_EQ(taken.moveto((dir.path() / "done.csv").string()), 5);
            EXPECT_EQ(qvrlib().lasterrortext, "Cannot move " + refusal);
            break;
          case kPutBack:
            EXPECT_EQ(taken.putback("is not imported"), file.string() + " is not imported: left for the next run");
            break;
        }
        EXPECT_FALSE(taken.taken());
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"vouchers.csv"});
        EXPECT_EQ(dir.read("vouchers.csv"), "v1\r\n");
      }
    }
  }
}

// A file read where it stands is watched as a taken one: still being
// written, it is not read; written to while held, or replaced under its
// name by an upload, it is not put away, and stays as it then is.
TEST(TakenFile, AFileReadWhereItStandsIsWatchedToo) {
  struct Case {
    const char* what;
    long secondsago;
    test::Otherswork work;
    const char* stands;  // what the name holds at the end
  };
  const Case cases[] = {
      {"changed 2 seconds ago", 2, {}, "a\r\n"},
      {"written to while held", 3600, {ttakenstep::puttingaway, "", "b\r\n", ttakenstep::taken}, "a\r\nb\r\n"},
      {"written to as it is put away", 3600, {ttakenstep::puttingaway, "", "b\r\n", ttakenstep::puttingaway},
       "a\r\nb\r\n"},
      {"an upload renamed over it", 3600, {ttakenstep::taken, "upload\r\n", ""}, "upload\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const fs::path file = dir.write("v.csv", "a\r\n");
    ASSERT_TRUE(test::datedago(file, c.secondsago));
    RenameCalls calls = systemrenamecalls();
    calls.rename = test::renamefailswith<EACCES>;
    test::RenameCallsFor standin(calls);
    test::WithOthers others(c.work);
    ttakenfile taken(file.string(), "importing", trefusedtake::readinplace);
    if (c.secondsago < kQuietSeconds) {
      EXPECT_FALSE(taken.taken());
      EXPECT_EQ(taken.words(), file.string() + " changed within the last 10 seconds (it may still be being " +
                                   "written): left for the next run");
    } else {
      ASSERT_TRUE(taken.taken()) << taken.words();
      EXPECT_EQ(taken.moveto((dir.path() / "done.csv").string()), kChangedWhileHeld);
      EXPECT_TRUE(taken.taken());
      EXPECT_EQ(taken.putback("changed while it was imported"),
                file.string() + " changed while it was imported: left for the next run");
    }
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"v.csv"});
    EXPECT_EQ(dir.read("v.csv"), c.stands);
  }
}

TEST(TakenFile, NamesFoundWithoutRegardToCaseAndNothingWhereNothingStands) {
  test::TempDir dir;
  const fs::path file = test::landed(dir.write("vouchers.csv", "v"));
  ttakenfile taken((dir.path() / "VOUCHERS.CSV").string(), "importing");
  ASSERT_TRUE(taken.taken());
  EXPECT_EQ(taken.original(), file.string());
  EXPECT_EQ(taken.putback("stays"), file.string() + " stays: left for the next run");
  fs::create_directories(dir.path() / "folder.csv");
  for (const char* none : {"missing.csv", "folder.csv"}) {
    ttakenfile nothing((dir.path() / none).string(), "importing");
    EXPECT_FALSE(nothing.taken()) << none;
    EXPECT_EQ(nothing.words(), "") << none;
  }
}

TEST(TakenFile, WhatAStoppedRunLeftIsNamed) {
  test::TempDir dir;
  const std::string folder = dir.path().string();
  const std::string left = ownname(folder + "/a.filesurl", "splitting");
  const std::string movedtoo = ownname(ownname(folder + "/b.FILESURL", "splitting"), "moving");
  for (const std::string& name :
       {left, movedtoo, ownname(folder + "/c.txt", "splitting"), ownname(folder + "/d.filesurl", "importing"),
        folder + "/e.filesurl", folder + "/.splitting-1-2"})
    std::ofstream(name) << "orders";
  fs::create_directories(ownname(folder + "/f.filesurl", "splitting"));
  const std::string tail = " from a reading that did not end (a program stopped while it held it, or one still at "
                           "it): not read again on its own; see what it holds, then rename it to ";
  std::vector<std::string> want = {
      left + " holds " + folder + "/a.filesurl" + tail +
          "a.filesurl once no a.filesurl stands there (mv -n never replaces one) or remove it",
      movedtoo + " holds " + folder + "/b.FILESURL" + tail +
          "b.FILESURL once no b.FILESURL stands there (mv -n never replaces one) or remove it"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(lefttakenlines(folder, "*.filesurl", "splitting"), StringList(want.begin(), want.end()));
  EXPECT_TRUE(lefttakenlines(folder + "/none", "*.filesurl", "splitting").empty());
}

}  // namespace
}  // namespace brevanth
