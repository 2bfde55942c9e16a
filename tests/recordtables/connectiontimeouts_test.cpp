#include "recordtables/connectiontimeouts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recordtables/dbjar.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// A read time-out is taken only as seconds in decimal digits; any other
// value that is there keeps the default and is named, an empty one and a
// hexadecimal one too. A missing key keeps it without a word.
TEST(ConnectionTimeouts, OnlyDecimalSecondsAreTakenAndAnyOtherValueIsNamed) {
  struct Case {
    std::string line;  // the [DATABASE] line, empty for none
    int read;          // what is taken, 0 for the default
    std::string note;  // empty: none
  };
  const std::string stands = ": the default of 600 s stands";
  const std::vector<Case> cases = {
      {"", 0, ""},
      {"READTIMEOUT=120", 120, ""},
      {"READTIMEOUT= +0120 ", 120, ""},
      {"READTIMEOUT=", 0, "READTIMEOUT= is empty" + stands},
      {"READTIMEOUT=   ", 0, "READTIMEOUT= is empty" + stands},
      {"READTIMEOUT=0x10", 0, "READTIMEOUT=0x10 is not written in decimal digits" + stands},
      {"READTIMEOUT=$10", 0, "READTIMEOUT=$10 is not written in decimal digits" + stands},
      {"READTIMEOUT=5s", 0, "READTIMEOUT=5s is no number of seconds above 0" + stands},
      {"READTIMEOUT=-4", 0, "READTIMEOUT=-4 is no number of seconds above 0" + stands},
      {"READTIMEOUT=2147484", 0, "READTIMEOUT=2147484 is out of range (1 to 2147483 s)" + stands},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    test::TempDir dir;
    const auto file = dir.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=lab\r\n" + c.line + "\r\n");
    tdbjar jar;
    jar.open('A', file.string());
    const tconnectiontimeouts t = readconnectiontimeouts(jar);
    EXPECT_EQ(t.read, c.read);
    EXPECT_EQ(t.connect, 0);
    EXPECT_EQ(t.unread, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }
}

}  // namespace
}  // namespace brevanth
