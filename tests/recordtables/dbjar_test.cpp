/*
 * Exercises a reader that serves two kinds of file through one interface: type 'A' is an INI file
 * addressed by a key list of section and name, type 'B' a text file read line by line. A caller
 * opens the jar, fills the key list for an INI file, and then reads, writes or erases. Where
 * nothing can be found, the caller's default comes back. The files are made in a temporary folder,
 * and writes are checked by comparing the whole file afterwards.
 */
#include "recordtables/dbjar.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// The blanks around "=" and after the host, and the quotes around the password, are dropped on
// reading. The byte C9 is an accented capital E in Windows-1252 and is expected back as the UTF-8
// pair C3 89.
const char* kLabconfig =
    "[DATABASE]\r\n"
    "ZEOS=1\r\n"
    "Host = db.lab.local \r\n"
    "Password=\"A1B2C3D4\"\r\n"
    "[Lab]\r\n"
    "Name=Lab \xC9st\r\n";

// The key list outlives a read, so it is cleared first; otherwise the keys of the previous call
// would still stand in front.
std::string Read(tdbjar& jar, std::vector<std::string> keys, const char* defvalue) {
  jar.indexclear();
  for (const auto& k : keys) jar.indexadd(k);
  return jar.readdata(defvalue);
}

TEST(Dbjar, ReadsConfigurationKeys) {
  test::TempDir dir;
  dir.write("Labconfig.data", kLabconfig);
  tdbjar jar;
  // The system spells the name in more than one way.
  jar.open('A', (dir.path() / "labconfig.data").string());
  EXPECT_EQ(jar.jarsourcetype(), 'A');
  struct Case { std::vector<std::string> keys; const char* want; } cases[] = {
      {{"DATABASE", "ZEOS"}, "1"},
      {{"database", "zeos"}, "1"},
      {{"DATABASE", "Host"}, "db.lab.local"},
      {{"DATABASE", "Password"}, "A1B2C3D4"},  // cipher text, as stored
      {{"LAB", "name"}, "Lab \xC3\x89st"},
      {{"DATABASE", "ZEOS", "ignored"}, "1"},
      {{"DATABASE"}, "dflt"},             // a section alone reads the default
      {{}, "dflt"},
      {{"DATABASE", "Port"}, "dflt"},
      {{"NoSection", "ZEOS"}, "dflt"},
  };
  for (const auto& c : cases) {
    std::string keys;
    for (const auto& k : c.keys) keys += k + "/";
    EXPECT_EQ(Read(jar, c.keys, "dflt"), c.want) << keys;
  }
  jar.indexset("DATABASE");
  jar.indexadd("ZEOS");
  EXPECT_EQ(jar.readdata("0"), "1");
  // indexset replaces the whole list with one entry, where indexadd appends; the two keys used
  // before are gone.
  jar.indexset("Lab");
  EXPECT_EQ(*jar.keylist(), std::vector<std::string>{"Lab"});
}

TEST(Dbjar, MissingFileReadsDefaults) {
  test::TempDir dir;
  tdbjar jar;
  jar.open('A', (dir.path() / "Labconfig.data").string());
  EXPECT_EQ(Read(jar, {"DATABASE", "ZEOS"}, "0"), "0");
  jar.close();
  // Reading and closing must not create the file.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Labconfig.data"));
}

TEST(Dbjar, WritesAndErasesThroughTheKeyList) {
  test::TempDir dir;
  auto path = dir.write("Users.data", "[ACC1]\r\nLogins=3\r\n[ACC2]\r\nLogins=1\r\n");
  {
    tdbjar jar;
    jar.open('A', path.string());
    // Keys match in any letter case, and a write keeps the spelling already in the file, so the
    // result below still has [ACC1] and Logins.
    jar.indexset("acc1");
    jar.indexadd("LOGINS");
    EXPECT_TRUE(jar.writedata("4"));
    jar.indexset("NEW");
    jar.indexadd("Active");
    EXPECT_TRUE(jar.writedata("1"));
    jar.indexset("ACC2");
    // A section alone is enough for deletesection but not for writedata, which also needs a name.
    EXPECT_FALSE(jar.writedata("no key chosen"));
    EXPECT_TRUE(jar.deletesection("acc2"));
    // Leaving without close: the writes are on disk all the same.
  }
  EXPECT_EQ(dir.read("Users.data"), "[ACC1]\r\nLogins=4\r\n[NEW]\r\nActive=1\r\n");
}

TEST(Dbjar, FailedWriteIsReported) {
  test::TempDir dir;
  tdbjar jar;
  // The folder does not exist, so the file cannot be created; writedata returns false and
  // writeerror names the file.
  jar.open('A', (dir.path() / "missing-folder" / "Users.data").string());
  jar.indexset("ACC1");
  jar.indexadd("Logins");
  EXPECT_FALSE(jar.writedata("1"));
  EXPECT_NE(jar.writeerror().find("Users.data"), std::string::npos) << jar.writeerror();
}

TEST(Dbjar, TextJarReadsLineByLine) {
  test::TempDir dir;
  auto path = dir.write("lenses.txt", "first\r\nsecond \xE9\nthird\r\n");
  tdbjar jar;
  jar.open('B', path.string());
  EXPECT_FALSE(jar.endoffile());
  std::vector<std::string> lines;
  while (!jar.endoffile()) {
    // readdata itself steps to the next line. The movenext below returns true but moves nothing,
    // otherwise "second" would be skipped.
    lines.push_back(jar.readdata(""));
    EXPECT_TRUE(jar.movenext());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second \xC3\xA9", "third"}));
  // An existing file at its end gives an empty line and not the default, unlike a file that is
  // missing.
  EXPECT_EQ(jar.readdata("dflt"), "");  // at the end a line is empty
  EXPECT_TRUE(jar.movefirst());
  EXPECT_EQ(jar.jariostatus(), 0);
  EXPECT_EQ(jar.readdata(""), "first");
  // Writing belongs to INI jars only.
  jar.indexset("S");
  jar.indexadd("K");
  EXPECT_FALSE(jar.writedata("x"));
  EXPECT_FALSE(jar.deletesection("S"));
  // The byte E9 is still there: text is converted on the way out, never in the file.
  EXPECT_EQ(dir.read("lenses.txt"), "first\r\nsecond \xE9\nthird\r\n");
}

// Configuration and data files written on Linux are UTF-8 without a mark;
// files of the 8-bit code page stay what they were.
TEST(Dbjar, DataFilesAreReadInTheFormTheyAreWrittenIn) {
  struct Case {
    const char* what;
    std::string value, expected;
  };
  // In the last case E1 is followed by a plain "t", which is not valid UTF-8, so the line is taken
  // as Windows-1252 and E1 becomes C3 A1.
  const Case cases[] = {
      {"utf-8", "/srv/lab/d\xC3\xA1ta/", "/srv/lab/d\xC3\xA1ta/"},
      {"utf-8 with a mark", "/srv/lab/d\xC3\xA1ta/", "/srv/lab/d\xC3\xA1ta/"},
      {"windows-1252", "/srv/lab/d\xE1ta/", "/srv/lab/d\xC3\xA1ta/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    // The mark comes directly before the first section or line and must not become part of it, or
    // [Data] would not be found.
    const std::string mark = std::string(c.what) == "utf-8 with a mark" ? "\xEF\xBB\xBF" : "";
    dir.write("Labconfig.data", mark + "[Data]\r\nFolder=" + c.value + "\r\n");
    dir.write("lines.data", mark + c.value + "\r\nsecond\r\n");
    tdbjar jar;
    jar.open('A', (dir.path() / "Labconfig.data").string());
    EXPECT_EQ(Read(jar, {"Data", "Folder"}, ""), c.expected);
    jar.close();
    jar.open('B', (dir.path() / "lines.data").string());
    EXPECT_EQ(jar.readdata(""), c.expected);
    EXPECT_EQ(jar.readdata(""), "second");
    jar.close();
  }
}

TEST(Dbjar, MovenextNeverMoves) {
  test::TempDir dir;
  auto path = dir.write("two.txt", "one\ntwo\n");
  tdbjar text;
  text.open('B', path.string());
  EXPECT_TRUE(text.movenext());
  EXPECT_TRUE(text.movenext());
  EXPECT_EQ(text.readdata(""), "one");

  tdbjar ini;
  ini.open('A', dir.write("c.data", "[S]\nk=v\n").string());
  // An INI jar has no line position, so all three calls return false.
  EXPECT_FALSE(ini.movenext());
  EXPECT_FALSE(ini.movefirst());
  EXPECT_FALSE(ini.endoffile());
}

TEST(Dbjar, MissingTextFileReadsDefaultsAndStopsTheLoop) {
  test::TempDir dir;
  tdbjar jar;
  jar.open('B', (dir.path() / "none.txt").string());
  EXPECT_EQ(jar.readdata("dflt"), "dflt");
  // A loop on !endoffile() ends with this exception; a plain false would keep it running forever.
  EXPECT_THROW(jar.endoffile(), EInOutError);
  try {
    jar.movefirst();
    FAIL() << "movefirst on a missing file succeeded";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 2);
    EXPECT_EQ(jar.jariostatus(), 2);
  }
}

TEST(Dbjar, ClosedJarReadsDefaults) {
  test::TempDir dir;
  auto path = dir.write("Labconfig.data", kLabconfig);
  tdbjar jar;
  EXPECT_EQ(jar.jarsourcetype(), '-');
  EXPECT_EQ(jar.jariostatus(), 0);
  // The key list exists before the first open, but is null after a close until the next open.
  ASSERT_NE(jar.keylist(), nullptr);
  jar.open('A', path.string());
  jar.close();
  EXPECT_EQ(jar.jarsourcetype(), '-');
  EXPECT_EQ(jar.keylist(), nullptr);
  jar.indexset("DATABASE");  // no key list: nothing happens
  jar.indexadd("ZEOS");
  EXPECT_EQ(jar.readdata("0"), "0");
  jar.close();
  // A new open brings a new, empty key list.
  jar.open('A', path.string());
  ASSERT_NE(jar.keylist(), nullptr);
  EXPECT_TRUE(jar.keylist()->empty());
  EXPECT_EQ(Read(jar, {"DATABASE", "ZEOS"}, "0"), "1");

  tdbjar other;
  // An unknown type opens without an error and then reads defaults like a closed jar.
  other.open('X', path.string());
  EXPECT_EQ(Read(other, {"DATABASE", "ZEOS"}, "0"), "0");
  EXPECT_FALSE(other.movenext());
}

}  // namespace
}  // namespace brevanth
