// The daily export's edges from end to end: how a failed run ends, and the
// folders and logs it may not write.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/exportfixture.h"
#include "tests/app/exportrun.h"
#include "tests/support/testdb.h"

namespace brevanth::test {
namespace {

// An hour file that cannot be replaced because a folder holds its name is
// reported as that; the other hours are still written.
TEST_F(ExportTest, AFolderInPlaceOfAnHourFileIsReportedAsSuch) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015'), "
           "(6, 'A         S', 'A', 'S', 99, '2112010900', '2112071115')");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  std::filesystem::create_directories(box.completed() / "21120710.orvik");
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 1) << r.output;
  const std::string completed = box.completed().string();
  const std::vector<std::string> memo = memotexts(r);
  ASSERT_EQ(memo.size(), 9u) << r.output;
  EXPECT_EQ(memo[6], "Not saved " + completed + "/21120710.orvik: a folder of that name is in the way");
  EXPECT_EQ(memo[7], "Saved " + completed + "/21120711.orvik");
  EXPECT_EQ(readfile(box.completed() / "21120711.orvik"), "6\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(box.completed() / "21120710.orvik"));
}

// A "Completed" folder that cannot be made is named with the system's reason,
// once; no hour file is tried and the run fails.
TEST_F(ExportTest, ACompletedFolderThatCannotBeMadeIsNamedWithItsReason) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015'), "
           "(6, 'A         S', 'A', 'S', 99, '2112010900', '2112071115')");
  struct Case {
    std::string how;     // what stands in the data folder's place
    std::string reason;  // the system's words for it
  };
  for (const Case& c : {Case{"loop", "Too many levels of symbolic links"}, Case{"file", "Not a directory"}}) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
    std::filesystem::remove(box.datafolder());
    if (c.how == "loop")
      std::filesystem::create_directory_symlink("data", box.datafolder());
    else
      box.writefile(box.datafolder(), "a file where the data folder should be");
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string completed = box.completed().string();
    EXPECT_EQ(memotexts(r), (std::vector<std::string>{"Open", "Opened", box.localline(), kRequest, "     2",
                                                      "Folder=" + completed,
                                                      "Not saved: cannot create " + completed + ": " + c.reason,
                                                      "Closing"}));
  }
}

// Logs the account cannot write (their folders made by another account, or
// a file in their place) are said once each, in the memo and on standard
// error, and the run goes on.
TEST_F(ExportTest, LogsThatCannotBeWrittenAreSaidOnce) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015')");
  ExportSandbox box(dir_.path());
  box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
  // A file in each folder's place stops the superuser too.
  box.writefile(box.filesfolder() / "logs", "not a folder");
  box.writefile(box.filesfolder() / "reports", "not a folder");
  ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(readfile(box.completed() / "21120710.orvik"), "5\r\n");
  const std::vector<std::string> memo = memotexts(r);
  std::vector<std::string> said;
  for (const std::string& line : memo)
    if (line.rfind("The log ", 0) == 0) said.push_back(line);
  const std::string files = box.filesfolder().string();
  const std::string tail = " cannot be written (Path not found): the run goes on without it";
  ASSERT_EQ(said.size(), 2u) << r.output;
  EXPECT_EQ(said[0], "The log " + files + "/reports/BrevanthDebug.txt" + tail);
  EXPECT_EQ(said[1].rfind("The log " + files + "/logs/db", 0), 0u) << said[1];
  EXPECT_EQ(said[1].substr(said[1].size() - tail.size()), tail);
  for (const std::string& line : said) EXPECT_NE(r.errors.find(line + "\n"), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace brevanth::test
