/*
 * Checks a log that either writes each message at once or gathers messages and writes them in
 * blocks, and that deletes old log files when it is created. A message passes the level filter, is
 * made printable, goes to the optional memo and then to the file; what could not be written waits,
 * with LastMessage showing the newest waiting line. Free writes the rest and closes the log. The
 * tests read the files back through linesof and set file times back with age.
 */
#include "foundation/qvrlog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "foundation/cmdline.h"
#include "foundation/datetexts.h"
#include "foundation/processes.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

// A missing file gives an empty list, so "nothing written yet" needs no check of its own.
StringList linesof(const fs::path& file) {
  StringList lines;
  std::string text;
  if (fs::exists(file)) {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  size_t start = 0;
  while (start < text.size()) {
    const size_t eol = text.find("\r\n", start);
    EXPECT_NE(eol, std::string::npos) << "every line ends with CR LF";
    // The check above does not stop the test, and going on would add 2 to npos, wrap round to
    // position 1 and never end.
    if (eol == std::string::npos) break;
    lines.push_back(text.substr(start, eol - start));
    start = eol + 2;
  }
  return lines;
}

// Sets the modification time back by whole days of 24 hours, so that the purge can be tested
// without waiting.
void age(const fs::path& file, int days) {
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24 * days));
}

TEST(QVRLog, DefaultNameIsTheProgramAndTheDayInTheLocalLogsFolder) {
  test::TempDir dir;
  // The parameters are shared by the whole process, so they are put back once the log of the inner
  // block is gone.
  const auto saved = cmdlineparams();
  setcmdlineparams({"LOCALFOLDER=" + dir.path().string() + "/"});
  {
    TQVRLog log("", 0);
    // The name includes the program's own, so the test depends on the binary being called
    // test_foundation.
    const fs::path expected =
        dir.path() / "Tarvemond" / "logs" / ("test_foundation." + todaydd() + ".log");
    EXPECT_EQ(fs::path(log.LogName()), expected);
    EXPECT_TRUE(fs::is_directory(expected.parent_path()));
    log.LogMessage("hello", 1);
    log.Free();
    EXPECT_THAT(linesof(expected), ElementsAre(MatchesRegex(".* hello")));
  }
  setcmdlineparams(saved);
}

TEST(QVRLog, ImmediateLinesAreDatedAndLevelsFilter) {
  test::TempDir dir;
  const fs::path file = dir.path() / "po.POlog";
  TQVRLog log(file.string(), 21);
  const std::string line = log.LogMessage("Closed", 99);
  // A higher number means more detail: the default level takes 100 and refuses 101, and a refused
  // message is answered with "".
  EXPECT_EQ(log.LogMessage("too detailed", 101), "");
  // dd/mm/yyyy hh:nn:ss, ": ", the address, a blank, the message.
  const std::string ip = getlocalip();
  // The pattern also accepts a line with the date alone. The dots of the address are escaped so
  // that they match nothing but dots.
  EXPECT_THAT(line, MatchesRegex("[0-9]{2}/[0-9]{2}/[0-9]{4}( [0-9]{2}:[0-9]{2}:[0-9]{2})?: " +
                                 std::regex_replace(ip, std::regex("\\."), "\\.") + " Closed"));
  EXPECT_THAT(linesof(file), ElementsAre(line));
  EXPECT_EQ(log.LastMessage(), "");  // written, so nothing waits

  log.setLogDate(false);
  EXPECT_EQ(log.LogMessage("bare", 100), "bare");
  log.setLogLevel(5);
  EXPECT_EQ(log.LogMessage("dropped", 6), "");
  log.Free();
  EXPECT_THAT(linesof(file), ElementsAre(line, "bare"));
}

// A message is one line of printable characters in the file, the memo and
// the answer, whatever it holds.
TEST(QVRLog, AMessageIsOneLineOfPrintableCharacters) {
  test::TempDir dir;
  const fs::path file = dir.path() / "m.log";
  StringList memo;
  TQVRLog log(file.string(), 21);
  log.setLogDate(false);
  log.setLogMemo(&memo);
  // Carriage return, line feed and escape appear as visible codes, here a backslash followed by r,
  // n or x1B. A message therefore cannot start a second line in the log.
  const std::string shown = "denied\\r\\nSaved: x.orvik\\x1B[31m";
  EXPECT_EQ(log.LogMessage("denied\r\nSaved: x.orvik\x1B[31m", 1), shown);
  log.Free();
  EXPECT_THAT(linesof(file), ElementsAre(shown));
  EXPECT_THAT(memo, ElementsAre(shown));
}

TEST(QVRLog, BufferedModeWritesOnTheHundredAndFirstMessage) {
  test::TempDir dir;
  const fs::path file = dir.path() / "b.log";
  StringList memo;
  TQVRLog log(file.string(), 0);
  log.setSaveOnMessage(false);
  log.setLogMemo(&memo);
  // One hundred messages stay in memory; the memo gets each of them at once, the file none.
  for (int i = 1; i <= 100; ++i) log.LogMessage("m" + std::to_string(i), 1);
  EXPECT_EQ(memo.size(), 100u);
  EXPECT_EQ(log.LastMessage(), "m100");
  EXPECT_TRUE(linesof(file).empty());
  log.LogMessage("m101", 1);
  const StringList written = linesof(file);
  ASSERT_EQ(written.size(), 101u);
  EXPECT_EQ(written.front(), "m1");  // bare messages, no prefix
  EXPECT_EQ(written.back(), "m101");
  EXPECT_EQ(log.LastMessage(), "");

  for (int i = 1; i <= 5; ++i) log.LogMessage("f" + std::to_string(i), 1);
  // Writes the five waiting lines well below the threshold, giving 101 + 5 = 106. The line logged
  // after it is left for Free to write.
  log.FlushLog();
  EXPECT_EQ(linesof(file).size(), 106u);
  log.LogMessage("last", 1);
  log.Free();
  EXPECT_EQ(linesof(file).back(), "last");
}

TEST(QVRLog, CreatePurgesFilesOfItsExtensionByAge) {
  struct AgeCase {
    // With 0 the limit lies between 20 and 22 days, as the first two rows show; a positive number
    // is taken as the limit in days.
    int maxage;
    int fileage;
    bool kept;
  };
  for (const AgeCase& c : {AgeCase{0, 22, false}, AgeCase{0, 20, true}, AgeCase{40, 30, true},
                           AgeCase{40, 41, false}}) {
    test::TempDir dir;
    const fs::path old = dir.write("other.log", "x");
    const fs::path text = dir.write("other.txt", "x");
    age(old, c.fileage);
    age(text, c.fileage);
    // The constructor does the purge. For "lab.03.log" the extension is the last part, ".log", so
    // "other.log" is considered and "other.txt" of the same age is not.
    TQVRLog log((dir.path() / "lab.03.log").string(), c.maxage);
    EXPECT_EQ(fs::exists(old), c.kept) << c.maxage << " days, file " << c.fileage;
    EXPECT_TRUE(fs::exists(text));
  }
}

TEST(QVRLog, PurgeTakesFiftyFilesAtATime) {
  test::TempDir dir;
  for (int i = 0; i < 60; ++i) age(dir.write("f" + std::to_string(i) + ".log", "x"), 30);
  auto count = [&] {
    return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
  };
  TQVRLog log((dir.path() / "new.log").string(), 21);
  // One pass takes 50 of the 60 old files. A count of exactly 10 also shows that new.log does not
  // exist before its first message.
  EXPECT_EQ(count(), 10);
  log.CleanUpLogs();
  EXPECT_EQ(count(), 0);
}

TEST(QVRLog, LogWithoutExtensionPurgesNothing) {
  test::TempDir dir;
  const fs::path data = dir.write("precious.dat", "x");
  age(data, 300);
  // Without an extension nothing marks which files are logs, so even a file of 300 days outlives a
  // limit of one day.
  TQVRLog log((dir.path() / "plainlog").string(), 1);
  EXPECT_TRUE(fs::exists(data));
}

TEST(QVRLog, LinesAreKeptWhileTheFileCannotBeOpened) {
  test::TempDir dir;
  const fs::path file = dir.path() / "later" / "b.log";  // a custom name's folder is not made
  {
    TQVRLog log(file.string(), 0);
    log.setSaveOnMessage(false);
    // The 101st message triggers the write, which fails because the folder is missing, and the
    // lines stay in memory.
    for (int i = 1; i <= 101; ++i) log.LogMessage("m" + std::to_string(i), 1);
    EXPECT_EQ(log.LastMessage(), "m101");  // the failed write lost nothing
    fs::create_directories(file.parent_path());
    // The folder exists now; by message 201 the kept lines and the new ones are in the file in
    // their original order.
    for (int i = 102; i <= 201; ++i) log.LogMessage("m" + std::to_string(i), 1);
    const StringList written = linesof(file);
    ASSERT_EQ(written.size(), 201u);
    EXPECT_EQ(written.front(), "m1");
    EXPECT_EQ(written.back(), "m201");
  }
  {
    const fs::path other = dir.path() / "gone" / "i.log";
    TQVRLog log(other.string(), 0);
    log.setLogDate(false);
    log.LogMessage("one", 1);  // no folder: kept
    EXPECT_EQ(log.LastMessage(), "one");
    fs::create_directories(other.parent_path());
    // The next message takes the waiting line along and puts it first, so the order of logging is
    // kept.
    log.LogMessage("two", 1);
    EXPECT_THAT(linesof(other), ElementsAre("one", "two"));
    EXPECT_EQ(log.LastMessage(), "");
  }
}

// A line whose write failed reaches the file once, whichever write takes it.
TEST(QVRLog, LineKeptAfterAFailedWriteIsWrittenOnce) {
  // Each row sends the kept line "one" to the file by a different route before or together with
  // "two". A route that wrote the line without taking it off the waiting list would make it appear
  // twice.
  struct Case {
    const char* name;
    bool flushfirst;      // FlushLog before the next message
    bool switchtobuffer;  // buffered mode, written by Free
  };
  const Case cases[] = {{"next message", false, false},
                        {"flush, then next message", true, false},
                        {"free in buffered mode", false, true}};
  for (const Case& c : cases) {
    test::TempDir dir;
    const fs::path file = dir.path() / "late" / "c.log";
    {
      TQVRLog log(file.string(), 0);
      log.setLogDate(false);
      log.LogMessage("one", 1);  // no folder yet: kept
      fs::create_directories(file.parent_path());
      if (c.flushfirst) log.FlushLog();
      // From here "two" waits beside "one", and Free has to write both.
      if (c.switchtobuffer) log.setSaveOnMessage(false);
      log.LogMessage("two", 1);
      log.Free();
    }
    EXPECT_THAT(linesof(file), ElementsAre("one", "two")) << c.name;
  }
}

TEST(QVRLog, FreeReportsAFileItCannotWrite) {
  test::TempDir dir;
  // No message was logged, yet Free still raises, because the file cannot be opened in a folder
  // that does not exist.
  TQVRLog log((dir.path() / "none" / "x.log").string(), 0);
  // EXPECT_THROW compares just the type, so the inner handler checks the text and throws the
  // exception on.
  EXPECT_THROW(
      {
        try {
          log.Free();
        } catch (const std::runtime_error& e) {
          EXPECT_THAT(e.what(), ::testing::StartsWith("Could not close logfile: "));
          throw;
        }
      },
      std::runtime_error);
}

}  // namespace
}  // namespace brevanth
