// The verdict on a settings-group save that failed: its answer must name the
// group exactly as the server's rows hold it.
#include "tests/support/settingsgroupheld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevanth {
namespace {

constexpr const char* kTable = "lab.settings";

struct GroupCase {
  const char* what;
  std::vector<std::string> rows;  // the table's rows in the state, "ID | value"
  std::string said;               // the save's answer
  bool accepted;
};

TEST(SettingsGroupHeld, AcceptsOnlyAnAnswerThatNamesTheRowsTheServerHolds) {
  const GroupCase cases[] = {
      {"the group as held", {"GRPA1 | x", "GRPA2 | y"}, "Not saved: the server holds GRPA1=x, GRPA2=y", true},
      {"a value other than held", {"GRPA1 | x", "GRPA2 | z"}, "Not saved: the server holds GRPA1=x, GRPA2=y", false},
      {"an entry held and not named", {"GRPA1 | x", "GRPA2 | y"}, "Not saved: the server holds GRPA1=x", false},
      {"an entry named and not held", {"GRPA1 | x"}, "Not saved: the server holds GRPA1=x, GRPA2=y", false},
      {"a value named longer than held", {"GRPA1 | x"}, "Not saved: the server holds GRPA1=xy", false},
      {"a value named shorter than held", {"GRPA1 | xy"}, "Not saved: the server holds GRPA1=x", false},
      {"nothing named", {"GRPA1 | x"}, "Not saved: the link was lost", false},
      {"no answer at all", {"GRPA1 | x"}, "", false},
      {"none held, none named", {"OTHER | q"}, "Not saved: the server holds none", true},
      {"none held, an entry named", {"OTHER | q"}, "Not saved: the server holds GRPA1=x", false},
      {"entries held, none named", {"GRPA1 | x"}, "Not saved: the server holds none", false},
      {"other groups left out", {"GRPA1 | x", "GRPB1 | q"}, "Not saved: the server holds GRPA1=x", true},
      {"the group named on a line of its own", {"GRPA1 | x"}, "Not saved: the server holds GRPA1=x\nTry again", true},
      {"the group named before another part", {"GRPA1 | x"}, "Not saved: the server holds GRPA1=x / retried", true},
      {"the group named with more after it", {"GRPA1 | x"}, "Not saved: the server holds GRPA1=x and 3 more", false},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.what);
    const test::Snapshot state{{kTable, c.rows}, {"lab.other", {"GRPA1 | elsewhere"}}};
    const test::Outcome out{false, "", c.said};
    EXPECT_EQ(test::namesheldgroup(state, out, kTable, "GRPA"), c.accepted);
  }
}

TEST(SettingsGroupHeld, ATableMissingFromTheStateHoldsNone) {
  const test::Snapshot state{{"lab.other", {"GRPA1 | x"}}};
  EXPECT_TRUE(test::namesheldgroup(state, {false, "", "Not saved: the server holds none"}, kTable, "GRPA"));
  EXPECT_FALSE(test::namesheldgroup(state, {false, "", "Not saved: the server holds GRPA1=x"}, kTable, "GRPA"));
}

}  // namespace
}  // namespace brevanth
