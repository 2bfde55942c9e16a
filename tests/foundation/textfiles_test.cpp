/*
 * Runs the text-file, list and file-management routines against real files in temporary folders
 * and compares the raw bytes on disk with what the readers give back. Most tests write a file
 * through one routine and read it through another, so a change in encoding or line ends on either
 * side shows. Failures come back as results, with details in the shared qvrlib() state. That state
 * outlives a single test, so several tests first put a known value in lasterrorcode.
 */
#include "foundation/textfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "foundation/folders.h"
#include "foundation/keyindex.h"
#include "foundation/qvrbackup.h"
#include "foundation/qvrlog.h"
#include "platform/ui.h"
#include "foundation/qvrlib.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

std::string at(const test::TempDir& dir, const std::string& name) { return (dir.path() / name).string(); }

StringList numbered(int count, const std::string& prefix = "line ") {
  StringList list;
  for (int i = 0; i < count; ++i) list.push_back(prefix + std::to_string(i));
  return list;
}

// The order of a directory listing is unspecified, so the names are sorted before they are
// compared. Hidden names and folders are included, which makes a leftover work file show up as an
// extra entry.
std::vector<std::string> entries(const test::TempDir& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A day is 86400 seconds, so 30 days puts both file times 2592000 seconds back. A failed ASSERT
// here leaves only this helper, and the calling test goes on.
void makeold(const std::string& path, double days) {
  struct utimbuf times;
  times.actime = times.modtime = ::time(nullptr) - static_cast<time_t>(days * 86400);
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

TEST(TextFile, WritesWindows1252WithCrLfAndReadsEitherLineEnd) {
  test::TempDir dir;
  TTextFile f;
  ASSERT_TRUE(openwritetextfile(f, at(dir, "t.txt"), false));
  EXPECT_TRUE(f.writeln("Größe €5"));
  EXPECT_TRUE(f.writeln(""));
  ASSERT_TRUE(closetextfile(f));
  // The literal is split because a hex escape takes in every hex digit after it: "\xDFe" would be
  // read as one escape. The empty line adds a bare CR LF.
  EXPECT_EQ(dir.read("t.txt"), "Gr\xF6\xDF" "e \x80" "5\r\n\r\n");

  dir.write("mixed.txt", "a\r\nb\nc");
  ASSERT_TRUE(openreadtextfile(f, at(dir, "mixed.txt")));
  StringList got;
  std::string line;
  while (f.readln(line)) got.push_back(line);
  // "c" has no line break after it and still counts as a line; the next readln returns false with
  // the file at its end.
  EXPECT_TRUE(f.eof());
  EXPECT_TRUE(closetextfile(f));
  EXPECT_EQ(got, (StringList{"a", "b", "c"}));
}

TEST(TextFile, OpenFailuresLeaveTheirCodes) {
  test::TempDir dir;
  TTextFile f;
  qvrlibstartup();
  EXPECT_FALSE(openreadtextfile(f, at(dir, "missing.txt")));
  // 2 stands for a missing file in an existing folder, 3 for a missing folder. A failed open for
  // reading leaves its code in both fields.
  EXPECT_EQ(qvrlib().lastioresult, 2);
  EXPECT_EQ(qvrlib().lasterrorcode, 2);
  EXPECT_FALSE(openreadtextfile(f, at(dir, "nofolder/x.txt")));
  EXPECT_EQ(qvrlib().lastioresult, 3);
  EXPECT_FALSE(Opentextfile(f, at(dir, "x.txt"), 3));
  // Appending never touches lasterrorcode.
  qvrlib().lasterrorcode = 0;
  EXPECT_FALSE(openappendtextfile(f, at(dir, "nofolder/x.txt")));
  EXPECT_EQ(qvrlib().lastioresult, 3);
  EXPECT_EQ(qvrlib().lasterrorcode, 0);
}

TEST(TextFile, ReplacingKeepsTheOldFileUntilClosed) {
  test::TempDir dir;
  dir.write("r.txt", "old\r\n");
  TTextFile f;
  ASSERT_TRUE(Opentextfile(f, at(dir, "r.txt"), 1));
  f.writeln("new");
  // What was written is not under the final name yet, so a reader sees the whole old file until
  // closetextfile puts the new one in place.
  EXPECT_EQ(dir.read("r.txt"), "old\r\n");
  ASSERT_TRUE(closetextfile(f));
  EXPECT_EQ(dir.read("r.txt"), "new\r\n");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"r.txt"});
}

TEST(TextFile, NamesOfAnotherCaseOrWithBackslashesFindTheFile) {
  test::TempDir dir;
  dir.write("sub/Labconfig.data", "x=1\r\n");
  StringList list;
  // The name differs from the one on disk in both separator and case, so a plain Linux lookup
  // would miss it.
  std::string winname = dir.path().string() + "\\sub\\labconfig.DATA";
  ASSERT_TRUE(loadlistfromfile(list, winname));
  EXPECT_EQ(list, StringList{"x=1"});
  ASSERT_TRUE(savelisttofile(StringList{"x=2"}, winname));
  // Saving must resolve the name as loading does. Otherwise a second file in the other spelling
  // would appear and this one would still hold x=1.
  EXPECT_EQ(dir.read("sub/Labconfig.data"), "x=2\r\n");
}

TEST(AppendFiles, AppendCreatesAddsAndReportsWriteErrors) {
  test::TempDir dir;
  const std::string name = at(dir, "log.txt");
  // An empty list counts as success and does not even create the file.
  EXPECT_TRUE(appendlisttofile(StringList{}, name));
  EXPECT_FALSE(fs::exists(name));
  EXPECT_TRUE(appendlisttofile(StringList{"one"}, name));
  EXPECT_TRUE(appendstringstofile(StringList{"two", "three"}, name));
  EXPECT_TRUE(appendtotextfile(name, StringList{"four"}));
  EXPECT_EQ(dir.read("log.txt"), "one\r\ntwo\r\nthree\r\nfour\r\n");
  // A device that takes no bytes: the failure reaches the caller.
  qvrlib().lasterrorcode = 0;
  // /dev/full can be opened, and fails only once bytes are written or flushed, so a routine that
  // checked just the open would report success. 112 is the Windows code for a full disk.
  EXPECT_FALSE(appendlisttofile(StringList{"x"}, "/dev/full"));
  EXPECT_EQ(qvrlib().lasterrorcode, 112);
  EXPECT_FALSE(appendtotextfile("/dev/full", StringList{"x"}));
}

TEST(LoadList, MissingFileIsEmptyWithoutError) {
  test::TempDir dir;
  // The stale line and the code 7 are there to be wiped: a missing file must clear the list and
  // reset lasterrorcode, not leave either as it was.
  StringList list{"stale"};
  qvrlib().lasterrorcode = 7;
  EXPECT_TRUE(loadlistfromfile(list, at(dir, "none.txt")));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(qvrlib().lasterrorcode, 0);
}

TEST(LoadList, UnreadableFileGivesMinus4AndAnEmptyList) {
  // A file that exists but cannot be read (reading it at offset 0 fails).
  StringList list{"stale"};
  EXPECT_FALSE(loadlistfromfile(list, "/proc/self/mem"));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(qvrlib().lasterrorcode, -4);
  EXPECT_NE(qvrlib().lasterrortext.find("/proc/self/mem"), std::string::npos);
  // A folder is no file: empty, without an error.
  test::TempDir dir;
  fs::create_directory(dir.path() / "folder.txt");
  list = {"stale"};
  EXPECT_TRUE(loadlistfromfile(list, at(dir, "folder.txt")));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(qvrlib().lasterrorcode, 0);
}

TEST(LoadList, ByteOrderMarksAndLineEnds) {
  struct Case { const char* what; std::string bytes; StringList lines; };
  // The UTF-16 samples contain zero bytes, so their lengths are given: a 2-byte mark plus four
  // 2-byte characters makes 10, plus three makes 8. A break at the end of a file adds no empty
  // line, whereas two CRs in a row enclose one.
  const std::vector<Case> cases = {
      {"windows-1252", "caf\xE9\r\nb", {"café", "b"}},
      {"utf-8 mark", "\xEF\xBB\xBF" "caf\xC3\xA9\nb\n", {"café", "b"}},
      {"utf-16le mark", std::string("\xFF\xFE" "a\0\r\0\n\0\xE9\0", 10), {"a", "é"}},
      {"utf-16be mark", std::string("\xFE\xFF\0a\0\r\0\xE9", 8), {"a", "é"}},
      {"cr only", "a\rb\r\rc", {"a", "b", "", "c"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("l.txt", c.bytes);
    StringList list;
    EXPECT_TRUE(loadlistfromfile(list, at(dir, "l.txt"))) << c.what;
    EXPECT_EQ(list, c.lines) << c.what;
  }
}

// Large files are read a piece at a time: a CR LF across two pieces is one
// break, and a byte past the first pieces that needs decoding still has the
// whole file decoded once, never half read as ASCII.
TEST(LoadList, LargeFilesReadAsSmallOnes) {
  std::string ascii, late;
  // Lines whose number divides by 3 end in a lone CR, the others in CR LF, about 689000 bytes in
  // all. Growing numbers and mixed breaks shift the pairs against any fixed piece size, and a pair
  // counted twice would push the count above 60000.
  for (int i = 0; i < 60000; ++i) ascii += "line " + std::to_string(i) + (i % 3 == 0 ? "\r" : "\r\n");
  late = ascii + "caf\xE9\r\n";
  struct Case { const char* what; std::string bytes; std::string last; size_t count; };
  const std::vector<Case> cases = {
      {"ascii", ascii, "line 59999", 60000},
      {"windows-1252 at the end", late, "café", 60001},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("l.txt", c.bytes);
    StringList list;
    ASSERT_TRUE(loadlistfromfile(list, at(dir, "l.txt"))) << c.what;
    ASSERT_EQ(list.size(), c.count) << c.what;
    EXPECT_EQ(list[0], "line 0") << c.what;
    EXPECT_EQ(list[1], "line 1") << c.what;
    EXPECT_EQ(list.back(), c.last) << c.what;
  }
}

TEST(LoadLines, RemovesAUtf8MarkReadAsSingleBytes) {
  test::TempDir dir;
  dir.write("l.txt", "\xEF\xBB\xBFhead\r\nnext\r\n");
  StringList list;
  loadlinesfromfile(list, at(dir, "l.txt"));
  EXPECT_EQ(list, (StringList{"head", "next"}));
  // The list still holds the two lines loaded above, so this also shows that a missing file
  // empties it.
  loadlinesfromfile(list, at(dir, "missing.txt"));
  EXPECT_TRUE(list.empty());
}

// Every reader of 8-bit text decides alike: a byte-order mark or text that is
// valid UTF-8 is UTF-8 (people edit files on Linux), anything else Windows-1252.
TEST(TextReaders, DecideTheFormOfAFileAlike) {
  struct Case {
    const char* what;
    std::string bytes, line;
  };
  // In "both", the bytes C3 A1 would be "á" in UTF-8, but the lone E9 rules UTF-8 out. They are
  // then read one at a time as "Ã" and "¡", which take two bytes each in the UTF-8 result.
  const Case cases[] = {
      {"utf-8 without a mark", "/srv/d\xC3\xA1ta/ \xD0\x9C\r\n", "/srv/d\xC3\xA1ta/ \xD0\x9C"},
      {"utf-8 with a mark", "\xEF\xBB\xBF/srv/d\xC3\xA1ta/\r\n", "/srv/d\xC3\xA1ta/"},
      {"windows-1252", "/srv/d\xE1ta/ \x80\r\n", "/srv/d\xC3\xA1ta/ \xE2\x82\xAC"},
      // One byte that is not UTF-8 makes the whole file Windows-1252.
      {"both", "\xC3\xA1 \xE9\r\n", "\xC3\x83\xC2\xA1 \xC3\xA9"},
      {"ascii", "plain\r\n", "plain"},
  };
  // Four readers get the same file: the list loader, the lines loader, TTextFile and the hash
  // list. A change to how one of them detects the encoding has to reach the others, or a case here
  // fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string name = dir.write("f.txt", c.bytes).string();
    StringList list;
    loadlistfromfile(list, name);
    EXPECT_EQ(list, StringList{c.line});
    loadlinesfromfile(list, name);
    EXPECT_EQ(list, StringList{c.line});
    TTextFile f;
    ASSERT_TRUE(openreadtextfile(f, name));
    std::string line;
    ASSERT_TRUE(f.readln(line));
    EXPECT_EQ(line, c.line);
    closetextfile(f);
    HashList index;
    loadhashlist(index, name);
    EXPECT_EQ(index.lines(), StringList{c.line});
  }
}

// Lists the system reads back itself lose no character; lists that
// Windows-1252 can hold are written in it as before.
TEST(SaveList, ListsReadBackKeepEveryCharacter) {
  struct Case {
    StringList lines;
    std::string bytes;
  };
  // The mark is written when Windows-1252 lacks a character, as with "Ł", or when the 8-bit bytes
  // would be mistaken for UTF-8: "Ñ…" becomes D1 85, a valid UTF-8 pair for another letter. An
  // empty list gives an empty file, without a mark.
  const Case cases[] = {
      {{"\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},
       "\xEF\xBB\xBF\xC5\x81\xC3\xB3" "d\xC5\xBA\r\n\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\r\n"},
      {{"caf\xC3\xA9 \xE2\x82\xAC", "plain"}, "caf\xE9 \x80\r\nplain\r\n"},
      // Their 8-bit bytes would read back as UTF-8 ("\xD1\x85", "\xC3\xA9").
      {{"\xC3\x91\xE2\x80\xA6", "\xC3\x83\xC2\xA9"},
       "\xEF\xBB\xBF\xC3\x91\xE2\x80\xA6\r\n\xC3\x83\xC2\xA9\r\n"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    ASSERT_TRUE(savelisttofilelossless(c.lines, at(dir, "l.txt")));
    EXPECT_EQ(dir.read("l.txt"), c.bytes);
    StringList back;
    loadlistfromfile(back, at(dir, "l.txt"));
    EXPECT_EQ(back, c.lines);
    HashList index;
    index.assign(c.lines);
    // The hash list must come through its own save and load unchanged too, so it needs the same
    // choice of encoding.
    ASSERT_TRUE(savehashlist(index, at(dir, "i.txt")));
    loadhashlist(index, at(dir, "i.txt"));
    EXPECT_EQ(index.lines(), c.lines);
  }
  // The plain writer stays the 8-bit writer of files others read.
  test::TempDir dir;
  ASSERT_TRUE(savelisttofile({"\xD0\x9C caf\xC3\xA9"}, at(dir, "p.txt")));
  // The Cyrillic letter has no place in Windows-1252 and becomes "?", so this writer cannot be
  // used for lists that must come back whole.
  EXPECT_EQ(dir.read("p.txt"), "? caf\xE9\r\n");
}

// A name too long for the file system is a missing file or a failure result,
// never an exception: the file routines promise not to raise.
TEST(FileRoutines, OverLongNamesAreMissingFilesOrFailures) {
  test::TempDir dir;
  dir.write("src.txt", "x\r\n");
  const std::string longpart(300, 'n');
  // Linux usually limits one name to 255 bytes and a whole path to 4096. The 300-letter name
  // breaks the first limit, the 5000-letter one both.
  const std::string names[] = {at(dir, longpart), dir.path().string() + "/" + std::string(5000, 'p')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    StringList list{"kept"};
    EXPECT_NO_THROW(EXPECT_TRUE(loadlistfromfile(list, name)));
    EXPECT_TRUE(list.empty());
    EXPECT_NO_THROW(loadlinesfromfile(list, name));
    EXPECT_TRUE(list.empty());
    HashList index;
    EXPECT_NO_THROW(loadhashlist(index, name));
    EXPECT_NO_THROW(EXPECT_FALSE(savelisttofile({"a"}, name)));
    EXPECT_NO_THROW(EXPECT_FALSE(savelisttofilelossless({"a"}, name)));
    EXPECT_NO_THROW(EXPECT_FALSE(appendlisttofile({"a"}, name)));
    EXPECT_NO_THROW(EXPECT_FALSE(appendtotextfile(name, {"a"})));
    EXPECT_NO_THROW(keeplastlines(name, 1));
    TTextFile f;
    EXPECT_NO_THROW(EXPECT_FALSE(openreadtextfile(f, name)));
    // Opened to replace, the name is tried when the file is written at close.
    EXPECT_NO_THROW(EXPECT_FALSE(Opentextfile(f, name, 1) && f.writeln("a") && closetextfile(f)));
    EXPECT_NO_THROW(EXPECT_FALSE(openappendtextfile(f, name)));
    EXPECT_NO_THROW(EXPECT_FALSE(savebytestofile("a", name)));
    EXPECT_NO_THROW(EXPECT_FALSE(savetextasansi("a", name)));
    EXPECT_NO_THROW(EXPECT_EQ(readfileansiifexists(name), ""));
    EXPECT_NO_THROW(EXPECT_NE(copyfilebyblocks(at(dir, "src.txt"), name), 0));
    EXPECT_NO_THROW(EXPECT_NE(copyfilebyblocks(name, at(dir, "copy.txt")), 0));
    EXPECT_NO_THROW(EXPECT_NE(movefilebycopy(name, at(dir, "moved.txt")), 0));
    EXPECT_NO_THROW(EXPECT_NE(renamefileto(at(dir, "src.txt"), name), 0));
    EXPECT_NO_THROW(EXPECT_NE(erasefile(name), 0));
    int64_t size = 1;
    TDateTime date = 1;
    // An over-long name gets the same code 2 as a file that does not exist, so callers need no
    // separate case for it.
    EXPECT_NO_THROW(EXPECT_EQ(getfilesizedate(name, size, date), 2));
    std::string datetext;
    EXPECT_NO_THROW(getfileinfo(name, size, datetext));
    EXPECT_NO_THROW(getfiledatetime(name));
    EXPECT_NO_THROW(EXPECT_FALSE(isfilerecent(name)));
    StringList names;
    EXPECT_NO_THROW(EXPECT_NE(listfiles(name, "*.*", names), 0));
    EXPECT_NO_THROW(purgeoldfiles(name, "*.*", 1));
    // The block covers construction and destruction of the log as well as its calls, so an
    // exception from any of these fails the test.
    EXPECT_NO_THROW({
      TQVRLog log(name, 21);
      log.setSaveOnMessage(true);
      log.LogMessage("line", 0);
      log.FlushLog();
      log.CleanUpLogs();
    });
    EXPECT_NO_THROW({
      TQVRBackup backup(name);
      backup.Backup();
      backup.Restore();
    });
  }
  // The source outlives both rounds: a copy or rename to a name that cannot exist must leave it
  // where it was.
  EXPECT_EQ(dir.read("src.txt"), "x\r\n");
}

TEST(HashListFiles, SaveAndLoadBack) {
  test::TempDir dir;
  HashList index;
  index.assign(StringList{"ABC=3:17", "XY=1"});
  ASSERT_TRUE(savehashlist(index, at(dir, "idx.txt")));
  HashList back;
  loadhashlist(back, at(dir, "idx.txt"));
  EXPECT_EQ(back.lines(), index.lines());
  // Names are found regardless of case, and the result is the zero-based line: "XY=1" is the
  // second line, hence 1.
  EXPECT_EQ(back.indexofname("xy"), 1);
}

TEST(SaveList, LargeCsvEndsAsOneFinalFile) {
  // The counts lie on both sides of 10000, and each is tried with both extensions. All four runs
  // must end alike, with the earlier content gone and no work file beside the result.
  for (int count : {10000, 10001}) {
    for (const char* name : {"a.csv", "a.txt"}) {
      test::TempDir dir;
      dir.write(name, "previous\r\n");
      ASSERT_TRUE(savelisttofile(numbered(count), at(dir, name)));
      EXPECT_EQ(qvrlib().lasterrorcode, 0);
      EXPECT_EQ(entries(dir), std::vector<std::string>{name}) << count << name;
      StringList back;
      loadlistfromfile(back, at(dir, name));
      EXPECT_EQ(back.size(), static_cast<size_t>(count));
      EXPECT_EQ(back.back(), "line " + std::to_string(count - 1));
    }
  }
}

TEST(SaveList, FailureIsReportedAndLeavesNothing) {
  test::TempDir dir;
  qvrlib().lasterrorcode = 0;
  EXPECT_FALSE(savelisttofile(StringList{"x"}, at(dir, "missing/out.txt")));
  EXPECT_EQ(qvrlib().lasterrorcode, 3);
  EXPECT_FALSE(savelisttofile(StringList{"x"}, "/dev/null"));  // never replaced by a file
  struct stat st{};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(SaveList, ReadingLinesInAnOmaFileWarnOnceAfterWriting) {
  test::TempDir dir;
  ScriptedUI ui;
  SetUI(&ui);
  ASSERT_TRUE(savelisttofile(StringList{"JOB=1", "R=2450;2451", "R=2452"}, at(dir, "job.OMA")));
  // Two lines start with "R=" yet one warning is shown, and the upper-case extension counts as
  // well. The warning does not stop the save: the file holds all three lines.
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].Dialog.Message, "Saving OMA file as a text file");
  EXPECT_EQ(ui.shown[0].Dialog.DlgType, TMsgDlgType::mtWarning);
  EXPECT_EQ(dir.read("job.OMA"), "JOB=1\r\nR=2450;2451\r\nR=2452\r\n");
  ASSERT_TRUE(savelisttofile(StringList{"R=1"}, at(dir, "job.txt")));
  ASSERT_TRUE(savelisttofile(StringList{"JOB=1"}, at(dir, "job.iso")));
  // Still one: neither an "R=" line in a .txt file nor an .iso file without such a line adds a
  // warning.
  EXPECT_EQ(ui.shown.size(), 1u);
  // The scripted UI lives on this test's stack, so it is unregistered before it goes out of scope.
  SetUI(nullptr);
}

// A pipe (or device) where a file is to be replaced is never swapped for a
// plain file: each whole-file writer refuses it with 5 (text files opened to
// replace: SaveList.FailureIsReportedAndLeavesNothing).
TEST(ReplaceTarget, APipeIsNotReplacedByAPlainFile) {
  test::TempDir dir;
  dir.write("src.txt", "data");
  struct Case { const char* what; std::function<int(const std::string&)> write; };
  // savebytestofile returns a bool, so its entry turns a failure into lastioresult; the other two
  // already return the code. All three can then be compared with 5.
  const std::vector<Case> cases = {
      {"savebytestofile", [](const std::string& t) { return savebytestofile("x", t) ? 0 : qvrlib().lastioresult; }},
      {"copyfilebyblocks", [&dir](const std::string& t) { return copyfilebyblocks(at(dir, "src.txt"), t); }},
      {"movefilebycopy", [&dir](const std::string& t) { return movefilebycopy(at(dir, "src.txt"), t); }},
  };
  for (const Case& c : cases) {
    const std::string pipe = at(dir, "pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // Nobody reads from the pipe, so an ordinary blocking open for writing would hang here. The
    // refusal has to come from looking at the target's type first.
    EXPECT_EQ(c.write(pipe), 5) << c.what;
    struct stat st{};
    ASSERT_EQ(::stat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << c.what;
    // src.txt is still listed after the refused move, so the source is not erased unless the copy
    // succeeded.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"pipe", "src.txt"})) << c.what;
    fs::remove(pipe);
  }
}

TEST(KeepLastLines, KeepsNPlusOneLinesOnlyWhenLonger) {
  struct Case { int lines; int n; size_t kept; bool rewritten; };
  // A file with more than n lines is cut to its last n + 1: 2500 lines with n = 2000 leave 2001,
  // starting at "l499". With 2001 lines nothing is dropped, yet the file is written again; with
  // exactly 2000 it stays untouched.
  for (const Case& c : {Case{2500, 2000, 2001, true}, Case{2001, 2000, 2001, true},
                        Case{2000, 2000, 2000, false}, Case{3, 0, 1, true}}) {
    test::TempDir dir;
    const std::string name = at(dir, "debug.txt");
    // LF line ends show whether the file was written again (it gets CR LF).
    std::string text;
    for (int i = 0; i < c.lines; ++i) text += "l" + std::to_string(i) + "\n";
    dir.write("debug.txt", text);
    keeplastlines(name, c.n);
    StringList back;
    loadlistfromfile(back, name);
    ASSERT_EQ(back.size(), c.kept) << c.lines;
    EXPECT_EQ(back.back(), "l" + std::to_string(c.lines - 1));
    EXPECT_EQ(back.front(), "l" + std::to_string(c.lines - c.kept));
    EXPECT_EQ(dir.read("debug.txt").find('\r') != std::string::npos, c.rewritten) << c.lines;
  }
  keeplastlines("", 10);  // nothing to do
}

TEST(CopyFile, CopiesAndMovesWithCodes) {
  test::TempDir dir;
  std::string data(10000, 'x');
  // The bytes run through all 256 values again and again, including zero, CR and LF, so any text
  // conversion during the copy would change the result.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i);
  dir.write("src.bin", data);
  EXPECT_EQ(copyfilebyblocks(at(dir, "src.bin"), at(dir, "copy.bin")), 0);
  EXPECT_EQ(dir.read("copy.bin"), data);
  // Neither file exists, so -1 shows that the names are compared, ignoring case, before anything
  // is opened. Two empty names count as equal too.
  EXPECT_EQ(copyfilebyblocks("A.TXT", "a.txt"), -1);
  EXPECT_EQ(copyfilebyblocks("", ""), -1);

  EXPECT_EQ(copyfilebyblocks(at(dir, "none.bin"), at(dir, "x.bin")), 2);
  EXPECT_EQ(qvrlib().lasterrortext, "Copy file " + at(dir, "none.bin") + " not reset");
  dir.write("target.bin", "keep");
  EXPECT_EQ(copyfilebyblocks(at(dir, "src.bin"), at(dir, "nofolder/t.bin")), 3);
  // The message names the file that could not be opened: the source above, the target here.
  EXPECT_EQ(qvrlib().lasterrortext, "Copy file " + at(dir, "nofolder/t.bin") + " not reset");

  EXPECT_EQ(movefilebycopy(at(dir, "src.bin"), at(dir, "target.bin")), 0);
  EXPECT_EQ(dir.read("target.bin"), data);
  EXPECT_FALSE(fs::exists(dir.path() / "src.bin"));
  // The move before this one erased the source, so a second move finds nothing to read.
  EXPECT_EQ(movefilebycopy(at(dir, "src.bin"), at(dir, "t2.bin")), 2);
}

// Two spellings of one file are the same file: a move between them must not
// end by erasing it.
TEST(CopyFile, TwoSpellingsOfOneFileAreEqualNames) {
  test::TempDir dir;
  dir.write("sub/a.txt", "keep me");
  const std::string abs = at(dir, "sub/a.txt");
  // The current folder belongs to the whole process, so the destructor puts the old one back even
  // when an assertion leaves the test early.
  struct InFolder {
    explicit InFolder(const fs::path& p) : old(fs::current_path()) { fs::current_path(p); }
    ~InFolder() { fs::current_path(old); }
    fs::path old;
  };
  // Built in place because a temporary InFolder would switch the folder back as soon as it was
  // destroyed.
  std::optional<InFolder> cwd(std::in_place, dir.path());
  struct Case { std::string source, target; };
  const std::vector<Case> cases = {{"sub/a.txt", "./sub/a.txt"}, {abs, "sub/a.txt"},
                                   {"sub/../sub/a.txt", abs}, {"sub\\a.txt", "sub//a.txt"}};
  for (const Case& c : cases) {
    EXPECT_EQ(copyfilebyblocks(c.source, c.target), -1) << c.source << " " << c.target;
    EXPECT_EQ(movefilebycopy(c.source, c.target), -1) << c.source << " " << c.target;
    EXPECT_EQ(dir.read("sub/a.txt"), "keep me") << c.source << " " << c.target;
  }
  cwd.reset();
  EXPECT_EQ(entries(dir), std::vector<std::string>{"sub"});
}

TEST(Bytes, SaveAndReadWholeFiles) {
  test::TempDir dir;
  for (size_t size : {size_t(1), size_t(10001)}) {
    std::string bytes(size, '\xFE');
    ASSERT_TRUE(savebytestofile(bytes, at(dir, "b.bin")));
    EXPECT_EQ(readfileansi(at(dir, "b.bin")), bytes);
  }
  EXPECT_EQ(readfileansiifexists(at(dir, "none.bin")), "");
  // This reader raises an exception for a missing file; the variant above returns an empty string
  // instead.
  EXPECT_THROW(readfileansi(at(dir, "none.bin")), std::runtime_error);
  // Characters below 256 are single bytes; others a zero and their low byte.
  ASSERT_TRUE(savetextasansi("é\xE2\x82\xAC", at(dir, "t.bin")));
  // "é" is U+00E9 and gives the single byte E9. "€" is U+20AC, so it gives a zero and AC. The
  // length 3 is needed because of the zero byte.
  EXPECT_EQ(dir.read("t.bin"), std::string("\xE9\0\xAC", 3));
}

TEST(ListFiles, MasksCaseAndHiddenNames) {
  test::TempDir dir;
  for (const char* name : {"b.txt", "A.TXT", "c.csv", "d.doc", ".hidden.txt"}) dir.write(name, "12345");
  fs::create_directory(dir.path() / "folder.txt");
  StringList names, sizes, dates;
  EXPECT_EQ(listfilesinfo(dir.path().string(), "*.txt;*.csv", &names, &sizes, &dates), 0);
  // folder.txt and .hidden.txt both fit "*.txt" and are left out, while A.TXT matches in spite of
  // its case.
  EXPECT_EQ(names, (StringList{"A.TXT", "b.txt", "c.csv"}));
  EXPECT_EQ(sizes, (StringList{"5", "5", "5"}));
  ASSERT_EQ(dates.size(), 3u);
  EXPECT_FALSE(dates[0].empty());
  // 1 means that nothing matched, and the names from the earlier call are cleared. An empty mask
  // or a null name list gives -1.
  EXPECT_EQ(listfiles(dir.path().string(), "*.pdf", names), 1);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(listfiles(dir.path().string(), "", names), -1);
  EXPECT_EQ(listfilesinfo(dir.path().string(), "*.txt", nullptr), -1);
}

// Names only: each mask's files in name order after the masks before it, a
// name in every mask it matches, plain files and links to them only.
TEST(ListFiles, EachMaskInTurnWithNamesAlone) {
  test::TempDir dir;
  for (const char* name : {"b.txt", "A.TXT", "c.csv"}) dir.write(name, "12345");
  fs::create_directory(dir.path() / "folder.txt");
  fs::create_symlink(dir.path() / "b.txt", dir.path() / "link.txt");
  fs::create_symlink(dir.path() / "gone", dir.path() / "broken.txt");
  StringList names;
  EXPECT_EQ(listfiles(dir.path().string(), "*.csv; *.txt ;c.*", names), 0);
  // Blanks around a mask are ignored. c.csv appears twice because it fits the first and the third
  // mask; broken.txt is left out because its link leads nowhere.
  EXPECT_EQ(names, (StringList{"c.csv", "A.TXT", "b.txt", "link.txt", "c.csv"}));
}

TEST(FileInfo, SizeDateAndRecentness) {
  test::TempDir dir;
  dir.write("f.txt", "abc");
  int64_t size = -1;
  TDateTime date = -1;
  EXPECT_EQ(getfilesizedate(at(dir, "f.txt"), size, date), 0);
  EXPECT_EQ(size, 3);
  // A TDateTime counts days, so 1.0 / 24 allows an hour's difference.
  EXPECT_NEAR(date, Now(), 1.0 / 24);
  std::string text;
  EXPECT_EQ(getfileinfo(at(dir, "f.txt"), size, text), 0);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(getfileinfo(at(dir, "none"), size, text), 2);
  // A failed call overwrites the 3 and the date text left by the successful one, so callers never
  // see stale values.
  EXPECT_EQ(size, 0);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(getfiledatetime(dir.path().string()), 0);  // a folder is no file
}

TEST(PurgeOldFiles, ErasesAtMost50OldFiles) {
  test::TempDir dir;
  for (int i = 0; i < 120; ++i) {
    auto p = dir.write("old" + std::to_string(i) + ".log", "x");
    makeold(p.string(), 30);
  }
  dir.write("new.log", "x");
  dir.write("old.txt", "x");
  makeold(at(dir, "old.txt"), 30);
  EXPECT_EQ(purgeoldfiles(dir.path().string(), "*.log", 21), 50);
  // 120 old logs, new.log and old.txt make 122 entries; one call erases at most 50, which leaves
  // 72. new.log is too young and old.txt does not fit the mask.
  EXPECT_EQ(entries(dir).size(), 72u);
  EXPECT_TRUE(fs::exists(dir.path() / "new.log"));
  EXPECT_TRUE(fs::exists(dir.path() / "old.txt"));
  EXPECT_EQ(purgeoldfiles(at(dir, "nofolder"), "*.log", 1), -1);
}

TEST(EraseAndRename, TrimmedNamesAndNoOverwrite) {
  test::TempDir dir;
  dir.write("a.txt", "a");
  dir.write("b.txt", "b");
  EXPECT_EQ(erasefile(" " + at(dir, "a.txt") + " "), 0);
  EXPECT_FALSE(fs::exists(dir.path() / "a.txt"));
  EXPECT_EQ(erasefile(at(dir, "a.txt")), 2);
  dir.write("c.txt", "c");
  // 183 is the Windows code for a name that already exists. A plain rename on Linux would silently
  // replace b.txt, so the target has to be checked first.
  EXPECT_EQ(renamefileto(at(dir, "c.txt"), at(dir, "b.txt")), 183);
  EXPECT_EQ(dir.read("b.txt"), "b");
  EXPECT_EQ(renamefileto(" " + at(dir, "c.txt"), at(dir, "d.txt")), 0);
  EXPECT_EQ(dir.read("d.txt"), "c");
  EXPECT_EQ(renamefileto(at(dir, "c.txt"), at(dir, "e.txt")), 2);
}

}  // namespace
}  // namespace brevanth
