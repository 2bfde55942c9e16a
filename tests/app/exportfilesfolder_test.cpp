// A "filesdir.txt" that names no folder: the run uses the files folder
// beside the program, as it would without the file, and says so.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/exportfixture.h"
#include "tests/app/exportrun.h"
#include "tests/support/testdb.h"

namespace brevanth::test {
namespace {

TEST_F(ExportTest, AFilesdirLineThatNamesNoFolderIsSaidWithTheFileAndTheLine) {
  db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
           "ReceivedDate) VALUES (5, 'A         R', 'A', 'R', 99, '2112010900', '2112071015')");
  struct Case {
    std::string line;  // the first line of filesdir.txt; {lab} stands for a folder that exists
    std::string said;  // after "<file>: ", before ": the files folder is ..."
  };
  const std::vector<Case> cases = {
      {"{lab} ", "its first line \"{lab} \" names no folder of this machine (white space at its start or end is "
                 "part of the name)"},
      {"{lab}/missing", "its first line \"{lab}/missing\" names no folder of this machine"},
      {"", "its first line is empty, so it names no folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    ExportSandbox box(dir.path());
    box.configure(db_.name(), db_.address().host, db_.address().port, db_.address().user, "");
    const std::string lab = (dir.path() / "lab").string();
    std::filesystem::create_directories(lab);
    auto withlab = [&lab](std::string text) {
      for (size_t at; (at = text.find("{lab}")) != std::string::npos;) text.replace(at, 5, lab);
      return text;
    };
    const std::string file = (box.filesfolder() / "filesdir.txt").string();
    box.writefile(file, withlab(c.line) + "\r\n");
    ExportResult r = box.run({"DATE=211207", box.localfolderarg()});
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string line =
        file + ": " + withlab(c.said) + ": the files folder is " + box.filesfolder().string() + "/";
    const std::vector<std::string> memo = memotexts(r);
    ASSERT_GE(memo.size(), 2u) << r.output;
    EXPECT_EQ(memo[0], line);
    EXPECT_EQ(memo[1], "Open");
    EXPECT_NE(r.errors.find(line + "\n"), std::string::npos) << r.errors;
    EXPECT_EQ(readfile(box.completed() / "21120710.orvik"), "5\r\n");
  }
}

}  // namespace
}  // namespace brevanth::test
