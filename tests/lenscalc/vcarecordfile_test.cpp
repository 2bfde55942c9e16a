/*
 * Checks that a record file on disk is read into a list of tag lines, and that a failed read is
 * told apart from an empty result.
 */
#include <gtest/gtest.h>

#include <string>

#include "lenscalc/shapes/vcarecordfile.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

TEST(VcaRecordFileTest, ReadsATagListFoundWithoutRegardToCase) {
  test::TempDir dir;
  // The single byte E9 must come out as the UTF-8 pair C3 A9, and the blank last line is dropped.
  dir.write("Job.oma", "REQ=FIL\r\nLNAM=Caf\xE9;Caf\xE9\r\n\r\n");
  StringList list;
  ASSERT_TRUE(readvcarecordlist((dir.path() / "JOB.OMA").string(), list));
  EXPECT_EQ(list, (StringList{"REQ=FIL", "LNAM=Caf\xC3\xA9;Caf\xC3\xA9"}));

  dir.write("one.oma", "REQ=FIL|JOB=12|DO=B");
  ASSERT_TRUE(readvcarecordlist((dir.path() / "one.oma").string(), list));
  EXPECT_EQ(list, (StringList{"REQ=FIL", "JOB=12", "DO=B"}));
}

TEST(VcaRecordFileTest, AFileThatCannotBeReadLeavesTheListAlone) {
  test::TempDir dir;
  dir.write("sub/x.oma", "REQ=FIL\r\n");
  // "sub" exists but is a folder, hence unreadable and not missing.
  for (const std::string name : {"missing.oma", "sub"}) {
    StringList list{"KEPT=1"};
    EXPECT_FALSE(readvcarecordlist((dir.path() / name).string(), list)) << name;
    EXPECT_EQ(list, StringList{"KEPT=1"}) << name;
  }
  std::string bytes;
  EXPECT_EQ(readvcarecordfile((dir.path() / "missing.oma").string(), bytes), vcafileread::missing);
  EXPECT_EQ(readvcarecordfile((dir.path() / "sub").string(), bytes), vcafileread::unreadable);
}

}  // namespace
}  // namespace brevanth
