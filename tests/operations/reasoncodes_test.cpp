/*
 * Checks the texts of reason and department codes and the file that says which codes are
 * permitted. The fixture points the global zyfilesfolder at a fresh temporary folder, so each
 * treasonconfig, which is given no path, works on that test's own Permittedreasons.txt. A test
 * puts a file there or leaves it missing, asks the configuration about codes, and in the saving
 * test reads the result back through a second configuration.
 */
#include "operations/orders/reasoncodes.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/fileops.h"
#include "recordtables/zyfolders.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class ReasonCodes : public ::testing::Test {
 protected:
  void SetUp() override { zyfilesfolder = dir_.path().string() + "/"; }
  void TearDown() override { zyfilesfolder.clear(); }
  std::string file() const { return (dir_.path() / "Permittedreasons.txt").string(); }

  test::TempDir dir_;
};

TEST_F(ReasonCodes, TextsAndNumbersWithout) {
  EXPECT_EQ(reasontext(1), "Entry-Wrong Rx");
  EXPECT_EQ(reasontext(97), "Surf-Wrong Input to Gen.");
  EXPECT_EQ(reasontext(255), "Declined");
  EXPECT_EQ(reasontext(13), "13");
  EXPECT_EQ(reasontext(0), "0");
  EXPECT_EQ(departmenttext(76), "Laying Off");
  EXPECT_EQ(departmenttext(221), "Machine");
  EXPECT_EQ(departmenttext(2), "2");
  int withtext = 0;
  // A code without a text comes back as its own number, so comparing with to_string(k) counts the
  // codes that have one.
  for (int k = 1; k <= 255; ++k) withtext += reasontext(k) != std::to_string(k);
  EXPECT_EQ(withtext, 167);
}

TEST_F(ReasonCodes, MissingFileIsWrittenWithTheDefaults) {
  treasonconfig config;
  EXPECT_FALSE(config.isdepartmentpermitted(21));
  EXPECT_FALSE(config.isdepartmentpermitted(76));
  EXPECT_TRUE(config.isdepartmentpermitted(1));
  EXPECT_TRUE(config.isdepartmentpermitted(221));
  EXPECT_TRUE(config.isreasonpermitted(200));
  const std::string text = readfileansi(file());
  // Each line holds 255 digits and a CRLF, so the departments begin at 255 + 2 = 257 and the file
  // is 2 * 257 = 514 bytes. Department n is at index n - 1: "1001" refuses 2 and 3, and index 20
  // is department 21.
  const std::string departments = text.substr(257, 255);
  EXPECT_EQ(text.substr(0, 257), std::string(255, '1') + "\r\n");
  EXPECT_EQ(departments.substr(0, 4), "1001");
  EXPECT_EQ(departments[20], '0');
  EXPECT_EQ(departments[220], '1');
  EXPECT_EQ(text.size(), 514u);
}

TEST_F(ReasonCodes, ShortLinesSetOnlyTheNumbersTheyCover) {
  ASSERT_TRUE(savebytestofile("1101111111\r\n0\r\n", file()));
  treasonconfig config;
  // The first line has ten digits: its third, a 0, refuses reason 3, while 11 and above lie past
  // its end and stay permitted. 0 and 256 are outside the range and refused.
  EXPECT_FALSE(config.isreasonpermitted(3));
  EXPECT_TRUE(config.isreasonpermitted(4));
  EXPECT_TRUE(config.isreasonpermitted(11));
  EXPECT_TRUE(config.isreasonpermitted(255));
  EXPECT_FALSE(config.isdepartmentpermitted(1));
  EXPECT_TRUE(config.isdepartmentpermitted(21));
  EXPECT_FALSE(config.isreasonpermitted(0));
  EXPECT_FALSE(config.isreasonpermitted(256));
}

TEST_F(ReasonCodes, AnEmptyFileKeepsEverythingAndSavingWritesBothLines) {
  ASSERT_TRUE(savebytestofile("", file()));
  treasonconfig config;
  EXPECT_TRUE(config.isdepartmentpermitted(21));
  config.permittedreasons[2] = false;
  config.permitteddepartments[255] = false;
  ASSERT_TRUE(config.savereasonspermitted());
  treasonconfig again;
  EXPECT_FALSE(again.isreasonpermitted(2));
  EXPECT_TRUE(again.isreasonpermitted(1));
  EXPECT_FALSE(again.isdepartmentpermitted(255));
  EXPECT_TRUE(again.isdepartmentpermitted(254));
}

TEST_F(ReasonCodes, StartupMakesTheOneConfiguration) {
  reasoncodesstartup();
  ASSERT_NE(reasonconfig, nullptr);
  // Startup makes the object without loading the permissions yet.
  EXPECT_FALSE(reasonconfig->permittedloaded);
  reasoncodesfinalization();
  EXPECT_EQ(reasonconfig, nullptr);
}

}  // namespace
}  // namespace brevanth
