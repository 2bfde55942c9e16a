#include "foundation/logwrites.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/notices.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Collects what the log writers say while it lives.
class Listener {
 public:
  Listener() {
    setnoticelistener([this](const std::string& message) { said.push_back(message); });
  }
  ~Listener() { setnoticelistener(nullptr); }
  std::vector<std::string> said;
};

TEST(LogWrites, AWritableLogTakesItsLinesAndSaysNothing) {
  test::TempDir dir;
  Listener listener;
  const std::string log = (dir.path() / "db15.log").string();
  EXPECT_TRUE(checklogfile(log));
  EXPECT_TRUE(appendlogfile({"one", "two"}, log));
  EXPECT_TRUE(appendlogfile({"three"}, log));
  EXPECT_EQ(dir.read("db15.log"), "one\r\ntwo\r\nthree\r\n");
  EXPECT_TRUE(listener.said.empty());
}

// A log line holds a server's words or a file's name as one line of
// printable characters: what it cannot show is written visibly.
TEST(LogWrites, EachLineIsOneLineOfPrintableCharacters) {
  test::TempDir dir;
  const std::string log = (dir.path() / "db15.log").string();
  EXPECT_TRUE(appendlogfile({"Access denied\r\nSaved: x.orvik\x1B]0;owned\x07", "plain \\n"}, log));
  EXPECT_EQ(dir.read("db15.log"), "Access denied\\r\\nSaved: x.orvik\\x1B]0;owned\\x07\r\nplain \\n\r\n");
}

// Each log that cannot be written is said once, however often it is tried.
TEST(LogWrites, EachLogThatCannotBeWrittenIsSaidOnce) {
  test::TempDir dir;
  dir.write("logs", "a file where the folder should be");
  Listener listener;
  const std::string first = (dir.path() / "logs" / "db15.log").string();
  const std::string second = (dir.path() / "logs" / "15MySQL.log").string();
  EXPECT_FALSE(checklogfile(first));
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(appendlogfile({"line"}, first));
    EXPECT_FALSE(appendlogfile({"line"}, second));
  }
  EXPECT_EQ(listener.said,
            (std::vector<std::string>{
                "The log " + first + " cannot be written (Path not found): the run goes on without it",
                "The log " + second + " cannot be written (Path not found): the run goes on without it"}));
}

}  // namespace
}  // namespace brevanth
