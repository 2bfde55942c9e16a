/*
 * Checks the rotation of numbered backup copies beside a file: Backup renumbers the existing
 * copies from newest to oldest, drops those past the limit and stores the current file as number
 * 1, and Restore brings a copy back under the file's own name. The texts written tell the versions
 * apart. Most tests compare the whole folder, so a stray or lost file fails them too.
 */
#include "foundation/qvrbackup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using ::testing::ElementsAre;

// Every file of the folder as "name:content", sorted.
std::vector<std::string> folderstate(const test::TempDir& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    out.push_back(e.path().filename().string() + ":" + dir.read(e.path().filename().string()));
  // Directory iteration has no fixed order. The sort covers name and content together, and "."
  // sorts before ":", which puts "lenses.bak" ahead of "lenses".
  std::sort(out.begin(), out.end());
  return out;
}

TEST(QVRBackup, FourBackupsKeepTheNewestThree) {
  test::TempDir dir;
  TQVRBackup backup((dir.path() / "lenses.csv").string());
  for (const char* version : {"v1", "v2", "v3", "v4"}) {
    dir.write("lenses.csv", version);
    backup.Backup();
  }
  // The limit is three here: the fourth backup pushes v1 out, and v4 exists both as the file and
  // as copy 1.
  EXPECT_THAT(folderstate(dir),
              ElementsAre("lenses.001:v4", "lenses.002:v3", "lenses.003:v2", "lenses.csv:v4"));
}

TEST(QVRBackup, WholeNameCopiesKeepRotating) {
  test::TempDir dir;
  TQVRBackup backup(dir.path().string(), "notes.txt", 2, TQVRBackup::copynames::wholename);
  // Asks for a number above the limit of 2; the name is built without such a copy existing, and
  // without leading zeros.
  EXPECT_EQ(backup.copyname(3), (dir.path() / "notes.txt.3").string());
  for (const char* version : {"v1", "v2", "v3", "v4"}) {
    dir.write("notes.txt", version);
    backup.Backup();
  }
  EXPECT_THAT(folderstate(dir), ElementsAre("notes.txt.1:v4", "notes.txt.2:v3", "notes.txt:v4"));
}

TEST(QVRBackup, GapsCloseAndTheNewCopyIsFirst) {
  test::TempDir dir;
  dir.write("lenses.csv", "now");
  dir.write("lenses.002", "two");
  dir.write("lenses.005", "five");
  dir.write("lenses", "no extension: not a copy");
  dir.write("lenses.bak", "not digits: not a copy");
  // Number 1 is free, so 002 keeps its place and 005 closes up to 003. Files whose extension is
  // missing or not a number are neither renamed nor counted.
  TQVRBackup(dir.path().string(), "lenses.csv", 3).Backup();
  EXPECT_THAT(folderstate(dir),
              ElementsAre("lenses.001:now", "lenses.002:two", "lenses.003:five",
                          "lenses.bak:not digits: not a copy", "lenses.csv:now",
                          "lenses:no extension: not a copy"));
}

TEST(QVRBackup, CopiesMovingDownNeverBlockEachOther) {
  test::TempDir dir;
  dir.write("a.txt", "now");
  dir.write("a.003", "three");
  dir.write("a.004", "four");
  // 003 moves to 002 and 004 to 003, so the first has to be gone before the second takes its name.
  TQVRBackup(dir.path().string(), "a.txt", 5).Backup();
  EXPECT_THAT(folderstate(dir),
              ElementsAre("a.001:now", "a.002:three", "a.003:four", "a.txt:now"));
}

TEST(QVRBackup, RotationGoesOnPastTenCopiesOldestFirst) {
  test::TempDir dir;
  TQVRBackup backup(dir.path().string(), "log.txt", 10);
  for (int i = 1; i <= 13; ++i) {
    dir.write("log.txt", "v" + std::to_string(i));
    backup.Backup();
  }
  dir.write("log.txt", "v14");
  backup.Backup();
  const auto state = folderstate(dir);
  ASSERT_EQ(state.size(), 11u);
  for (int n = 1; n <= 10; ++n) {
    // After 14 backups copy n holds version 15 - n: log.001 has v14 and log.010 has v5. With
    // log.txt that makes the 11 files.
    EXPECT_EQ(dir.read(fmt::format("log.{:03d}", n)), "v" + std::to_string(15 - n)) << n;
  }
}

TEST(QVRBackup, MixedWidthNumbersKeepTheirAgeOrder) {
  test::TempDir dir;
  dir.write("x.dat", "now");
  dir.write("x.9", "nine");
  dir.write("x.10", "ten");
  // Age follows the number and not the text, in which "10" would sort before "9". The renumbered
  // copies get three digits.
  TQVRBackup(dir.path().string(), "x.dat", 3).Backup();
  EXPECT_THAT(folderstate(dir), ElementsAre("x.001:now", "x.002:nine", "x.003:ten", "x.dat:now"));
}

TEST(QVRBackup, MissingFileStillRenumbers) {
  test::TempDir dir;
  dir.write("m.004", "old");
  // There is no m.csv to copy, so the old copy takes number 1 instead of leaving it for a new one.
  TQVRBackup(dir.path().string(), "m.csv", 3).Backup();
  EXPECT_THAT(folderstate(dir), ElementsAre("m.001:old"));
}

TEST(QVRBackup, RestoreMakesTheCopyCurrentAndKeepsTheReplacedFile) {
  test::TempDir dir;
  dir.write("u.data", "current");
  dir.write("u.001", "one");
  dir.write("u.002", "two");
  dir.write("u.003", "three");
  TQVRBackup backup((dir.path() / "u.data").string());
  // The content of copy 2 has to be settled before the renumbering, since number 2 holds "one"
  // afterwards. The replaced file becomes copy 1, "two" moves on to 003, and "three" drops off the
  // end.
  backup.Restore(2);
  EXPECT_THAT(folderstate(dir),
              ElementsAre("u.001:current", "u.002:one", "u.003:two", "u.data:two"));

  const auto before = folderstate(dir);
  // A number without a copy must not start the rotation, or the current file would be stored for
  // nothing.
  backup.Restore(7);  // no such copy
  EXPECT_EQ(folderstate(dir), before);
}

}  // namespace
}  // namespace brevanth
