/*
 * Exercises a session made over a temporary folder: what clearing keeps, how messages are
 * translated, and where log lines go. A logged line goes to a capped list in memory and, given a
 * logs folder, to a file named after the day. Global log calls reach a session only while it is
 * registered, so those tests register and unregister it around the calls. Sessions sharing a
 * folder share its translations.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/textfiles.h"
#include "recordtables/sessionloghook.h"
#include "tests/orderrules/sessionfixture.h"

namespace brevanth {
namespace {

TEST(Session, InitOnceAndClearKeepsTheDefaults) {
  test::TempDir dir;
  tQVRDatadefn s(dir.path().string());
  s.inp.pdstep = 50;
  s.inp.inprxminuscyl = true;
  s.inp.Inpdefaults.MaxPrism = 600;
  s.inp.Inpdefaults.MaxAdd = 350;
  s.inp.frametypecode = 3;
  s.inp.OpticalisPhysicalonbifo = true;
  s.DelAddress.FirstName = "Ann";
  s.DelAddress.Telephone = "0113";
  s.init();  // a second init changes nothing
  EXPECT_EQ(s.inp.pdstep, 50);
  // The flag starts out true, so 5 shows it kept and 3 shows it turned off.
  for (int format : {5, 3}) {
    // Must be set before clear(), which derives OpticalisPhysicalonbifo from it.
    s.Usersessiondata->LabEDIFileFormat = format;
    s.clear();
    EXPECT_EQ(s.inp.pdstep, 50);
    EXPECT_TRUE(s.inp.inprxminuscyl);
    EXPECT_EQ(s.inp.MinMinusEdge, -50);
    EXPECT_EQ(s.inp.Inpdefaults.MaxAdd, 350);
    EXPECT_EQ(s.inp.Inpdefaults.MaxPrism, 600);
    EXPECT_EQ(s.inp.frametypecode, -1);
    EXPECT_EQ(s.inp.OpticalisPhysicalonbifo, format == 5);
    // The delivery address is cleared in part: the name goes, the telephone stays.
    EXPECT_EQ(s.DelAddress.FirstName, "");
    EXPECT_EQ(s.DelAddress.Telephone, "0113");
  }
  EXPECT_EQ(s.exchangeobjs, nullptr);  // no factory installed
  EXPECT_EQ(s.genNotWantedCode, "None");
}

TEST(Session, MessagesWithAndWithoutLanguageFiles) {
  test::TempDir dir;
  {
    tQVRDatadefn s(dir.path().string());
    const userconstdefn& m = s.messdata.inpmess;
    EXPECT_EQ(m.mustbenumericmess, "Must be numeric");
    // Not every message has a readable default: this one is its own name, and the two checked last
    // are empty.
    EXPECT_EQ(m.ShowMessageMessage, "ShowMessageMessage");
    EXPECT_EQ(m.LocalManufmess, "Local");
    EXPECT_EQ(m.Bigheightconfirmedmess, "");
    EXPECT_EQ(m.JobReferenceMess, "");
    EXPECT_EQ(s.getmess("Anything at all"), "Anything at all");
    // The block ends this session before the next is made over the same folder, so the translation
    // has to outlive the session that set it.
    s.setmess("Must be numeric", "Doit etre numerique");
  }
  tQVRDatadefn t(dir.path().string());
  EXPECT_EQ(t.messdata.inpmess.mustbenumericmess, "Doit etre numerique");
  EXPECT_EQ(t.getmess("Must be numeric"), "Doit etre numerique");
  // Without the translator getmess() hands back the text it was given.
  t.UserLangMess.reset();
  t.setmess("Yes", "Oui");  // no translator: nothing
  EXPECT_EQ(t.getmess("Yes"), "Yes");
}

// The prefix picks the log: the two-digit day of the month for the day file, or the getyymmdd()
// date for the one that stands in for it.
std::string logfile(const test::TempDir& dir, const std::string& prefix) {
  return dir.path().string() + "/logs/" + prefix + std::string(sessionlogstem);
}

TEST(SessionLog, MemoryLogKeepsTheLast500Lines) {
  test::TempDir dir;
  tQVRDatadefn s(dir.path().string());
  s.catalogueoptions.logfolder = dir.path().string() + "/";  // no day files wanted here
  for (int i = 0; i < 600; ++i) s.addsessionlog("line " + std::to_string(i));
  ASSERT_EQ(s.QVRLoglist->size(), 500u);
  EXPECT_NE(s.QVRLoglist->front().find("line 100"), std::string::npos);
  EXPECT_NE(s.QVRLoglist->back().find("line 599"), std::string::npos);
}

TEST(SessionLog, DayFileAndFallbackWhenItCannotBeOpened) {
  test::TempDir dir;
  // Writing this placeholder makes the logs folder that the day file goes into.
  dir.write("logs/.keep", "");
  tQVRDatadefn s(dir.path().string());
  const TDateTime now = Now();
  const std::string day = inttostr2digits(DecodeDateTime(now).day);
  s.addsessionlog("first message");
  StringList lines;
  loadlistfromfile(lines, logfile(dir, day));
  // Stops the test before lines[0] is read from an empty list.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("first message"), std::string::npos);

  // The day file is taken by something that is no file: the line goes to the
  // dated file with the failed attempt's code.
  std::filesystem::remove(logfile(dir, day));
  // The file had to be removed first, as create_directory() can't replace a file with a folder.
  std::filesystem::create_directory(logfile(dir, day));
  s.addsessionlog("second message");
  loadlistfromfile(lines, logfile(dir, getyymmdd(now)));
  // One line again: loading replaces the list's old contents, and the first message isn't copied
  // to the dated file.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("second message ["), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].back(), ']');
}

// A message carries a file's name or a tracking file's words: it stays one
// line of printable characters in the day file, in the dated file that
// stands in for it, and in memory.
TEST(SessionLog, AMessageIsOneVisibleLine) {
  // A line break followed by text shaped like a log entry, then two more control characters. Each
  // must come out as visible characters, the break as a backslash and letter, the others as \x and
  // two hex digits.
  const std::string forged = "Tracking name refused: \"a\r\n01/01/2021 00:00:00   4242 Saved\x1B]0;owned\x07\"";
  const std::string shown = "Tracking name refused: \"a\\r\\n01/01/2021 00:00:00   4242 Saved\\x1B]0;owned\\x07\"";
  for (const bool dayfile : {true, false}) {
    SCOPED_TRACE(dayfile ? "the day file" : "the dated file");
    test::TempDir dir;
    dir.write("logs/.keep", "");
    tQVRDatadefn s(dir.path().string());
    const TDateTime now = Now();
    const std::string day = inttostr2digits(DecodeDateTime(now).day);
    // A folder under the day file's name, there before the first message, sends the line to the
    // dated file.
    if (!dayfile) std::filesystem::create_directory(logfile(dir, day));
    s.addsessionlog(forged);
    StringList lines;
    loadlistfromfile(lines, logfile(dir, dayfile ? day : getyymmdd(now)));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(shown), std::string::npos) << lines[0];
    EXPECT_NE(s.QVRLoglist->back().find(shown), std::string::npos) << s.QVRLoglist->back();
  }
}

TEST(SessionLog, ListsAndThePrintLog) {
  test::TempDir dir;
  dir.write("logs/.keep", "");
  tQVRDatadefn s(dir.path().string());
  const std::string day = inttostr2digits(DecodeDateTime(Now()).day);
  // Counted first because the list need not be empty in a new session.
  const size_t before = s.QVRLoglist->size();
  s.addsessionloglist({});
  EXPECT_EQ(s.QVRLoglist->size(), before);
  // An empty list doesn't even create the day file.
  EXPECT_FALSE(std::filesystem::exists(logfile(dir, day)));
  s.addprintloglist({"page 1", "page 2"});
  StringList lines;
  // Print lines have a file of their own, yet also join the session's list in memory.
  loadlistfromfile(lines, dir.path().string() + "/logs/" + day + "Printing.log");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find(" page 2"), std::string::npos);
  EXPECT_EQ(s.QVRLoglist->size(), before + 2);
}

TEST(SessionLog, GlobalSessionAndTheHook) {
  test::TempDir dir;
  tQVRDatadefn s(dir.path().string());
  s.catalogueoptions.logfolder = dir.path().string() + "/";
  const size_t before = s.QVRLoglist->size();
  // Making a session doesn't register it, so the two calls below find none and their text is
  // dropped.
  ASSERT_EQ(getglobaldatadefn(), nullptr);
  addglobalsessionlog("nowhere");
  callglobalsessionlog("nowhere either");
  EXPECT_EQ(s.QVRLoglist->size(), before);
  {
    // Held by pointer so that it ends inside the block while s lives on.
    auto other = std::make_unique<tQVRDatadefn>(dir.path().string());
    setglobaldatadefn(other.get());
    EXPECT_EQ(getcurrentdatadefn(), other.get());
  }  // freeing the registered session unregisters it
  EXPECT_EQ(getglobaldatadefn(), nullptr);
  setglobaldatadefn(&s);
  callglobalsessionlog("from a table");
  addglobalsessionlog("from the rules");
  setglobaldatadefn(nullptr);
  // Both global calls reached the registered session, one line each, so at(before) is the first of
  // them.
  ASSERT_EQ(s.QVRLoglist->size(), before + 2);
  EXPECT_NE(s.QVRLoglist->at(before).find("from a table"), std::string::npos);
  // Once the session is unregistered the call is dropped again.
  callglobalsessionlog("after");
  EXPECT_EQ(s.QVRLoglist->size(), before + 2);
}

}  // namespace
}  // namespace brevanth
