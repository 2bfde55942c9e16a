#include "app/commandwords.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cmdline.h"

namespace brevanth {
namespace {

// The program's words, in any case and with or without a value, pass; every
// other word is named once, in the order given.
TEST(CommandWords, WordsTheProgramDoesNotReadAreNamed) {
  setcmdlineparams({"date=211207", "INI=", "LocalFolder=/srv/", "WATCH=1", "JARLOG", "chase", "DAT=211207", "--help",
                    "FOO=bar", "DATES=1", ""});
  const std::string tail = " is not a word this program reads (DATE=, INI=, LOCALFOLDER=, WATCH, JARLOG): "
                           "it is passed over";
  EXPECT_EQ(unreadcommandwords(), (std::vector<std::string>{"DAT=211207" + tail, "--help" + tail, "FOO=bar" + tail,
                                                            "DATES=1" + tail, "An empty word" + tail}));
  setcmdlineparams(std::vector<std::string>{});
  EXPECT_TRUE(unreadcommandwords().empty());
}

// A DATE or an INI without "=" changes nothing, so it is named as any
// other word the program does not take, and a DATE alone is no empty date;
// the words the program reads by their name alone are not named, but for a
// LOCALFOLDER beside a LOCALFOLDER=, which the value's folder overrides.
TEST(CommandWords, ADateOrAnIniWithoutAValueIsNamed) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> named;
    bool datevalue;  // a DATE= is among them
  };
  const std::string tail = " is not a word this program reads (DATE=, INI=, LOCALFOLDER=, WATCH, JARLOG): "
                           "it is passed over";
  const std::string bare = " without \"=\" is passed over: a LOCALFOLDER= is given, and its value stands";
  const std::vector<Case> cases = {
      {{"DATE"}, {"DATE" + tail}, false},
      {{"DATE=211207", "date"}, {"date" + tail}, true},
      {{"Ini", "INI=lab.ini"}, {"Ini" + tail}, false},
      {{"date=", "INI="}, {}, true},
      {{"LOCALFOLDER", "Watch", "JARLOG=1", "CHASE"}, {}, false},
      // Beside a LOCALFOLDER=, a bare one changes nothing, before it or after.
      {{"LOCALFOLDER=/srv/", "localfolder"}, {"localfolder" + bare}, false},
      {{"LOCALFOLDER", "LocalFolder=/srv/"}, {"LOCALFOLDER" + bare}, false},
      {{"LOCALFOLDER=", "LOCALFOLDER"}, {"LOCALFOLDER" + bare}, false},
      {{"DATE =211207"}, {"DATE =211207" + tail}, false},
  };
  for (const Case& c : cases) {
    setcmdlineparams(c.words);
    EXPECT_EQ(unreadcommandwords(), c.named) << testing::PrintToString(c.words);
    EXPECT_EQ(commandvaluegiven("DATE"), c.datevalue) << testing::PrintToString(c.words);
  }
  setcmdlineparams(std::vector<std::string>{});
}

}  // namespace
}  // namespace brevanth
