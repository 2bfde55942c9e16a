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

}  // namespace
}  // namespace brevanth
