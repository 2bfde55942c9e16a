/*
 * Checks the shared record-table session: its error record, its log and its list of databases.
 * jarsession() makes the session when there is none and jarfinalization() drops it, so the fixture
 * finalizes before and after each test and no error or log line carries over. Functions such as
 * jarok(), jarerrorrecord() and jarsessionptr() only look and must not bring a session into being.
 */
#include "recordtables/jarsession.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "recordtables/jarerror.h"

namespace brevanth {
namespace {

class JarSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { jarfinalization(); }
  void TearDown() override { jarfinalization(); }
};

TEST_F(JarSessionTest, ErrorRecordKeepsFirstErrorAndLogsIt) {
  tjarerror& e = *jarsession().jarerror;
  // The first error stays in errorcode and errormess until clearerror(), while lasterror() follows
  // the latest message. Each call logs the kept error, so the second line is "5 A" again and not
  // "7 B".
  e.seterror(5, "A");
  e.seterror(7, "B");
  EXPECT_FALSE(e.pp());
  EXPECT_FALSE(jarok());
  EXPECT_EQ(e.errorcode, 5);
  EXPECT_EQ(e.errormess, "A");
  EXPECT_EQ(e.lasterror(), "B");
  auto& log = jarsession().loglist;
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "5 A");
  EXPECT_EQ(log[1], "5 A");

  e.clearerror();
  EXPECT_TRUE(e.pp());
  EXPECT_EQ(e.errormess, "");
  // Clearing resets the kept error but leaves the last message readable.
  EXPECT_EQ(e.lasterror(), "B");
}

TEST_F(JarSessionTest, CodeZeroRecordsMessageButStaysOk) {
  tjarerror& e = *jarsession().jarerror;
  e.seterror(0, "note");
  // Only the code decides whether all is well; a message with code 0 is kept as a note.
  EXPECT_TRUE(e.pp());
  EXPECT_EQ(e.errormess, "note");
  EXPECT_EQ(e.lasterror(), "note");
}

TEST_F(JarSessionTest, FindDatabaseTakesTheLaterOfTwoEntries) {
  tjardatabase first, second;
  first.databasename = "labdb";
  second.databasename = "labdb";
  jarsession().adddatabase(&first, 'X');
  jarsession().adddatabase(&second, 'X');
  // The later entry hides the earlier one of the same name, and names are compared with their
  // letter case.
  EXPECT_EQ(jarsession().finddatabase("labdb"), &second);
  EXPECT_EQ(jarsession().finddatabase("LABDB"), nullptr);
  EXPECT_EQ(jarsession().finddatabase("other"), nullptr);
  // Only MySQL databases leave the session through removedatabase.
  jarsession().removedatabase(&second);
  EXPECT_EQ(jarsession().finddatabase("labdb"), &second);
  // The session holds plain pointers to two local objects, so its list must be emptied before they
  // go out of scope.
  jarsession().closeactivedatabases();
  EXPECT_EQ(jarsession().finddatabase("labdb"), nullptr);
  jarsession().closeactivedatabases();  // a second call does nothing
}

TEST_F(JarSessionTest, LegacySessionDefaultsAndOpenlogfileStaysOff) {
  // The defaults below are those without this variable, so a value set on the test machine is
  // removed first.
  unsetenv("DRSNET");
  tjarsession& s = jarsession();
  s.createbdesession();
  EXPECT_TRUE(s.bdeactive);
  EXPECT_EQ(s.netstateonpath, "c:\\");
  EXPECT_EQ(s.pdoxlockpath, "c:\\");
  EXPECT_EQ(s.pdoxusername, "Default");
  size_t lines = s.loglist.size();
  s.createbdesession();
  // A session that is already active is left as it is, so nothing more is logged.
  EXPECT_EQ(s.loglist.size(), lines);
  s.openlogfile();
  EXPECT_FALSE(s.writetolog);
}

TEST_F(JarSessionTest, FinalizationDropsTheErrorRecord) {
  jarsession();
  EXPECT_NE(jarerrorrecord(), nullptr);
  jarfinalization();
  EXPECT_EQ(jarerrorrecord(), nullptr);
  // With no error record there is no error, so the answer is true.
  EXPECT_TRUE(jarok());
}

// A handler's line names what went on without it and the reason caught, of
// any kind, and never throws, not even after program end.
TEST_F(JarSessionTest, AHandlersLineNamesWhatAndTheReasonCaught) {
  struct Case {
    const char* subject;
    std::function<void()> raise;
    const char* want;
  } cases[] = {
      {"customer", [] { throw std::runtime_error("disk full"); }, "customer: closing: disk full"},
      {"", [] { throw std::bad_alloc(); }, "closing: std::bad_alloc"},
      {"customer", [] { throw 7; }, "customer: closing: a failure of no known kind"},
  };
  for (const auto& c : cases) {
    // Each case must leave exactly one line, so earlier lines are removed first.
    jarsession().loglist.clear();
    try {
      c.raise();
    } catch (...) {
      // The exception is not passed in: the reason comes from the one being handled, so the call
      // belongs inside a catch block. An empty subject drops its "name: " part from the line.
      jarlogcaught(c.subject, "closing");
    }
    ASSERT_EQ(jarsession().loglist.size(), 1u) << c.want;
    EXPECT_EQ(jarsession().loglist[0], c.want);
  }
  jarfinalization();
  try {
    throw std::runtime_error("late");
  } catch (...) {
    jarlogcaught("customer", "closing");
  }
  EXPECT_EQ(jarsessionptr(), nullptr);  // no session made for the line
}

}  // namespace
}  // namespace brevanth
