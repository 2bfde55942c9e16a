#include "app/hourgroups.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

TEST(HourGroups, KeysInFirstAppearanceOrderFoundWithoutCase) {
  thourgroups g;
  g.add("2112070a", "5");
  g.add("21120709", "1");
  g.add("2112070A", "7");
  g.add("21120709", "2");
  ASSERT_EQ(g.count(), 2u);
  EXPECT_EQ(g.key(0), "2112070a");
  EXPECT_EQ(g.jobs(0), (std::vector<std::string>{"5", "7"}));
  EXPECT_EQ(g.key(1), "21120709");
  EXPECT_EQ(g.jobs(1), (std::vector<std::string>{"1", "2"}));
}

TEST(HourGroups, FilesReplaceOlderOnesWithCrLfLines) {
  test::TempDir dir;
  dir.write("21120709.orvik", "old contents that are longer\r\n99\r\n");
  thourgroups g;
  g.add("21120709", "1001");
  g.add("21120714", "1002");
  g.add("21120709", "1003");
  const std::string folder = dir.path().string() + "/";
  thourfilesresult r = savehourfiles(folder, g);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(r.saved, (std::vector<std::string>{folder + "21120709.orvik", folder + "21120714.orvik"}));
  EXPECT_EQ(dir.read("21120709.orvik"), "1001\r\n1003\r\n");
  EXPECT_EQ(dir.read("21120714.orvik"), "1002\r\n");
  // Nothing but the hour files is left behind.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 2);
}

TEST(HourGroups, UnsafeKeysAndUnwritableFilesAreReportedNotSaved) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  thourgroups g;
  g.add("../21120", "1");   // would leave the folder
  g.add("2112/709", "2");   // holds a separator
  g.add("21120710", "3");
  g.add("21120711", "4");
  const std::string folder = (dir.path() / "sub").string() + "/";
  // A folder in the way of the target makes the rename fail.
  std::filesystem::create_directory(dir.path() / "sub" / "21120710.orvik");
  // A link to somewhere outside the folder is never written through.
  std::filesystem::create_directory_symlink(dir.path(), dir.path() / "sub" / "21120711.orvik");
  thourfilesresult r = savehourfiles(folder, g);
  EXPECT_TRUE(r.saved.empty());
  ASSERT_EQ(r.errors.size(), 4u);
  EXPECT_EQ(r.errors[0], "Not saved " + folder + "../21120.orvik: not a plain file name");
  EXPECT_EQ(r.errors[1], "Not saved " + folder + "2112/709.orvik: not a plain file name");
  EXPECT_EQ(r.errors[2], "Not saved " + folder + "21120710.orvik: a folder of that name is in the way");
  EXPECT_EQ(r.errors[3], "Not saved " + folder + "21120711.orvik: a link of that name leads out of the folder");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "21120.orvik"));
}

// A folder that cannot be reached names the folder and the system's reason,
// not the file: nothing about the file's name or a link is at fault.
TEST(HourGroups, AFolderThatCannotBeReachedIsNamedWithTheSystemsReason) {
  test::TempDir dir;
  std::filesystem::create_directory_symlink("loop", dir.path() / "loop");
  dir.write("plain", "a file where a folder should be");
  thourgroups g;
  g.add("21120710", "3");
  g.add("21120711", "4");
  struct Case {
    std::string folder;
    std::string reason;
  };
  for (const Case& c : {Case{(dir.path() / "loop" / "Completed").string(), "Too many levels of symbolic links"},
                        Case{(dir.path() / "plain" / "Completed").string(), "Not a directory"}}) {
    SCOPED_TRACE(c.folder);
    thourfilesresult r = savehourfiles(c.folder + "/", g);
    EXPECT_TRUE(r.saved.empty());
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0], "Not saved " + c.folder + "/21120710.orvik: cannot reach the folder " + c.folder + ": " +
                               c.reason);
    EXPECT_EQ(r.errors[1], "Not saved " + c.folder + "/21120711.orvik: cannot reach the folder " + c.folder + ": " +
                               c.reason);
  }
}

}  // namespace
}  // namespace brevanth
