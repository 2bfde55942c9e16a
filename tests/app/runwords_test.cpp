// What scripts/run says of a run on its sample database: the date the
// program runs for, whatever words the caller adds, and how many hour files
// it wrote.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/scriptlib.h"

namespace brevanth {
namespace {

// Runs a function of the scripts' helper file in bash, with the words given:
// its standard output.
std::string helper(const std::string& function, const std::vector<std::string>& words) {
  std::vector<std::string> args{function};
  args.insert(args.end(), words.begin(), words.end());
  const test::ScriptRun run = test::runscriptlib({"runwords.sh"}, "\"$@\"", args);
  EXPECT_EQ(run.status, 0) << function << ": " << run.err;
  return run.out;
}

// The sample's DATE= comes first; the program takes the caller's last one,
// by its name in any letter case and with its value trimmed.
TEST(RunScript, NamesTheDateTheProgramRunsFor) {
  struct Case {
    std::vector<std::string> words;  // the caller's
    std::string date;
  };
  const std::vector<Case> cases = {
      {{}, "211207"},
      {{"DATE=211208"}, "211208"},
      {{"date= 211209 ", "FOO=bar"}, "211209"},
      {{"Date=211210", "DATE=211211"}, "211211"},
      {{"DATE=211212", "DATE"}, "211212"},  // a DATE without a value changes none
      {{"DATE="}, ""},                      // no date: the program says it runs for today
      {{"DATES=211213", "DAT=211214", "LOCALFOLDER=/srv/DATE=211215"}, "211207"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"211207"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(helper("run_date", words), c.date + "\n") << testing::PrintToString(c.words);
  }
}

// What the script says the run is for is what the program runs for: today
// for a value that is no date, as the program's own line says.
TEST(RunScript, SaysWhatTheRunIsFor) {
  struct Case {
    std::vector<std::string> words;  // the caller's
    std::string said;
  };
  const std::vector<Case> cases = {
      {{}, "DATE=211207"},
      {{"date= 211208 "}, "DATE=211208"},
      {{"DATE=notadate"}, "today: DATE=notadate is not a date (yymmdd)"},
      {{"DATE="}, "today: DATE= is not a date (yymmdd)"},
      {{"DATE=210229"}, "today: DATE=210229 is not a date (yymmdd)"},
      {{"DATE=240229"}, "DATE=240229"},
      {{"DATE=21120799"}, "DATE=211207 (DATE=21120799 holds more than a date)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"211207"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(helper("run_for", words), c.said + "\n") << testing::PrintToString(c.words);
  }
}

TEST(RunScript, CountsHourFilesInTheirNumber) {
  EXPECT_EQ(helper("counted", {"1", "hour file", "hour files"}), "1 hour file\n");
  EXPECT_EQ(helper("counted", {"4", "hour file", "hour files"}), "4 hour files\n");
  EXPECT_EQ(helper("counted", {"0", "hour file", "hour files"}), "0 hour files\n");
}

}  // namespace
}  // namespace brevanth
