/*
 * Exercises TIniFile on real files in a temporary folder, checking both the values read back and
 * the exact bytes left on disk. Callers pass and receive UTF-8, while the file itself may hold
 * Windows-1252 or UTF-8, so several tests follow one value through both forms. A write reaches the
 * disk at once unless BeginUpdate has started a hold; reads then answer from the held content
 * until UpdateFile writes it out. Reads answer trouble with the caller's default, and LoadError
 * tells an unreadable file from a missing one, while a write that cannot be done throws
 * EIniFileException.
 */
#include "platform/inifile.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// A laboratory file as people edit it by hand: odd spacing, quotes, comments,
// CR LF line ends, a key before any section and a repeated section.
const char* kLabFile =
    "stray=before any section\r\n"
    "; comment line\r\n"
    "[DATABASE]\r\n"
    "Host = db.lab.local  \r\n"
    "  Port=3306\r\n"
    "\tUser\t=\tlabuser\t\r\n"
    "Quoted=\"  spaced out  \"\r\n"
    "Single='it''s'\r\n"
    "Half=\"open\r\n"
    "Mixed=\"a'\r\n"
    "Empty=\r\n"
    "Equals=a=b=c\r\n"
    "Semi=x ; not a comment\r\n"
    "dup=first\r\n"
    "DUP=second\r\n"
    "[ Spaced Section ]\r\n"
    "k=v\r\n"
    "[database]\r\n"
    "Late=from the repeated section\r\n"
    "Host=shadowed\r\n";

// Lookups ignore case, and the first match wins: DUP=second and the later Host=shadowed stay
// hidden. A repeated section still adds its new keys, which is how Late is found under DATABASE.
TEST(IniFile, ReadsValuesAsThePlatformDoes) {
  test::TempDir dir;
  TIniFile ini(dir.write("Labconfig.data", kLabFile).string());
  // One pair of quotes is removed only when both ends carry the same mark, so Half and Mixed keep
  // theirs. Spaces inside the quotes survive, and the doubled quote in it''s is not reduced to
  // one. The value starts after the first equals sign, which gives a=b=c for Equals.
  struct Case { const char *section, *key, *want; } cases[] = {
      {"DATABASE", "Host", "db.lab.local"},
      {"database", "HOST", "db.lab.local"},
      {"DataBase", "port", "3306"},
      {"DATABASE", "User", "labuser"},
      {"DATABASE", "Quoted", "  spaced out  "},
      {"DATABASE", "Single", "it''s"},
      {"DATABASE", "Half", "\"open"},
      {"DATABASE", "Mixed", "\"a'"},
      {"DATABASE", "Empty", ""},
      {"DATABASE", "Equals", "a=b=c"},
      {"DATABASE", "Semi", "x ; not a comment"},
      {"DATABASE", "dup", "first"},
      {"DATABASE", "Late", "from the repeated section"},
      {"Spaced Section", "K", "v"},
  };
  // The default differs from every wanted value, so the empty result for Empty proves that the key
  // was found.
  for (const auto& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.want) << c.section << "/" << c.key;
}

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  test::TempDir dir;
  // Opening a name that does not exist is no error; the object behaves like an empty file.
  TIniFile missing((dir.path() / "none.data").string());
  EXPECT_EQ(missing.ReadString("DATABASE", "ZEOS", "0"), "0");
  EXPECT_FALSE(missing.SectionExists("DATABASE"));
  EXPECT_TRUE(missing.ReadSections().empty());

  TIniFile ini(dir.write("Labconfig.data", kLabFile).string());
  EXPECT_EQ(ini.ReadString("NOSUCH", "Host", "d"), "d");
  EXPECT_EQ(ini.ReadString("DATABASE", "NoSuch", "d"), "d");
  // Keys before the first section and comment lines belong to no section.
  EXPECT_EQ(ini.ReadString("", "stray", "d"), "d");
  // The comment line stands before any section header and holds no equals sign, so it cannot be
  // reached as a key either.
  EXPECT_EQ(ini.ReadString("DATABASE", "; comment line", "d"), "d");
  EXPECT_FALSE(ini.ValueExists("DATABASE", "NoSuch"));
  // A key with nothing after its equals sign still exists; only its value is empty.
  EXPECT_TRUE(ini.ValueExists("database", "empty"));
}

TEST(IniFile, TypedReads) {
  test::TempDir dir;
  TIniFile ini(dir.write("t.ini",
                         "[N]\nint=42\nneg=-17\nhex=0x1F\ndollar=$ff\nbig=2147483648\n"
                         "min=-2147483648\nword=twelve\nspace= 7 \nf=2.50\nexp=1e3\nbad=1,5\n"
                         "one=1\nzero=0\nyes=true\n")
                   .string());
  // Both 0x and $ introduce hexadecimal, so 0x1F gives 31 and $ff gives 255. 2147483648 is one
  // above the largest int32_t and yields the default instead of wrapping, while -2147483648 still
  // fits.
  struct IntCase { const char* key; int32_t want; } ints[] = {
      {"int", 42}, {"neg", -17}, {"hex", 31}, {"dollar", 255}, {"big", -5},
      {"min", INT32_MIN}, {"word", -5}, {"space", 7}, {"missing", -5},
  };
  for (const auto& c : ints) EXPECT_EQ(ini.ReadInteger("N", c.key, -5), c.want) << c.key;

  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "f", -1), 2.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "exp", -1), 1000);
  // The whole text must be a number: 1,5 is not cut short to 1 at the comma.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "bad", -1), -1);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "word", -1), -1);

  EXPECT_TRUE(ini.ReadBool("N", "one", false));
  EXPECT_FALSE(ini.ReadBool("N", "zero", true));
  // Not an integer: the default.
  EXPECT_TRUE(ini.ReadBool("N", "yes", true));
  // Asking again with the opposite default shows that yes is not understood as true; the answer
  // simply follows the default.
  EXPECT_FALSE(ini.ReadBool("N", "yes", false));
}

TEST(IniFile, WritesKeepTheRestOfTheFile) {
  test::TempDir dir;
  auto path = dir.write("Labconfig.data",
                        "; keep me\r\n[DATABASE]\r\nHost = old\r\nPort=1\r\n\r\n[Other]\r\nx=1\r\n");
  TIniFile ini(path.string());
  ini.WriteString("database", "HOST", "new");   // existing key keeps its spelling
  ini.WriteString("DATABASE", "User", "lab");   // new key goes after the section's last key
  ini.WriteInteger("Fresh", "Count", 12);       // new section at the end
  ini.WriteBool("Fresh", "On", true);
  // Only the touched lines change. The rewritten line loses the spaces round its equals sign (Host
  // = old becomes Host=new), User lands before the blank line that closes the section, and the new
  // section is set off by a blank line. Added lines use the CR LF ends the file already has.
  EXPECT_EQ(dir.read("Labconfig.data"),
            "; keep me\r\n[DATABASE]\r\nHost=new\r\nPort=1\r\nUser=lab\r\n\r\n[Other]\r\nx=1\r\n"
            "\r\n[Fresh]\r\nCount=12\r\nOn=1\r\n");

  // A second object has to load the file itself, so these values come from the disk and not from
  // the writer's memory.
  TIniFile again(path.string());
  EXPECT_EQ(again.ReadString("DATABASE", "host", ""), "new");
  EXPECT_EQ(again.ReadInteger("fresh", "count", 0), 12);
  EXPECT_TRUE(again.ReadBool("FRESH", "on", false));
}

// A new file gets CR LF line ends, and no blank line is put before its first section.
TEST(IniFile, CreatesAMissingFileOnFirstWrite) {
  test::TempDir dir;
  TIniFile ini((dir.path() / "new.ini").string());
  ini.WriteString("Data", "Folder", "/srv/lab");
  EXPECT_EQ(dir.read("new.ini"), "[Data]\r\nFolder=/srv/lab\r\n");
}

TEST(IniFile, EraseAndDelete) {
  test::TempDir dir;
  auto path = dir.write("e.ini",
                        "[A]\nk=1\nK=2\nother=3\n[B]\nb=1\n[a]\nk=4\nz=5\n[C]\nc=1\n");
  TIniFile ini(path.string());
  // Three lines match without regard to case: k=1 and K=2 in [A], and k=4 in the repeated [a].
  // Deleting only the first would let K=2 answer the next read.
  ini.DeleteKey("a", "K");
  // Every copy goes, so no shadowed duplicate comes back to life.
  EXPECT_FALSE(ini.ValueExists("A", "k"));
  EXPECT_EQ(ini.ReadString("A", "other", ""), "3");
  EXPECT_EQ(dir.read("e.ini"), "[A]\nother=3\n[B]\nb=1\n[a]\nz=5\n[C]\nc=1\n");

  // Both [A] and [a] go with their keys, so z=5 from the second block is gone as well.
  ini.EraseSection("A");
  EXPECT_FALSE(ini.SectionExists("a"));
  EXPECT_EQ(ini.ReadString("A", "z", "gone"), "gone");
  EXPECT_EQ(dir.read("e.ini"), "[B]\nb=1\n[C]\nc=1\n");

  // Erasing what is not there neither throws nor alters the file.
  ini.EraseSection("NoSuch");
  ini.DeleteKey("B", "NoSuch");
  EXPECT_EQ(dir.read("e.ini"), "[B]\nb=1\n[C]\nc=1\n");
}

TEST(IniFile, SectionAndKeyLists) {
  test::TempDir dir;
  TIniFile ini(dir.write("l.ini", "[Lenses]\nB=1\na=2\n;c=3\nnoequals\n[Other]\n[LENSES]\nA=9\nd=4\n")
                   .string());
  // A repeated section is listed once, in the spelling of its first header.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Lenses", "Other"}));
  // Keys of both Lenses blocks come in file order. A=9 repeats a and is left out, as are the
  // comment ;c=3 and the line without an equals sign.
  EXPECT_EQ(ini.ReadSection("lenses"), (std::vector<std::string>{"B", "a", "d"}));
  EXPECT_TRUE(ini.ReadSection("Other").empty());
  EXPECT_TRUE(ini.ReadSection("none").empty());
}

TEST(IniFile, Windows1252OnDisk) {
  test::TempDir dir;
  // The byte E9 followed by a bracket is not valid UTF-8, so the file is read as Windows-1252,
  // where E9 is é and 80 is the euro sign. The literal is split before the e because a hex escape
  // would otherwise take that letter as another digit.
  auto path = dir.write("w.ini", "[Caf\xE9]\nName=Gr\xFC\xDF" "e \x80\n");
  TIniFile ini(path.string());
  EXPECT_EQ(ini.ReadString("Caf\xC3\xA9", "Name", ""), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
  // Section, key and value arrive as UTF-8 and are turned back into the file's encoding: C3 A9 is
  // written as the single byte E9.
  ini.WriteString("Caf\xC3\xA9", "New", "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(dir.read("w.ini"), "[Caf\xE9]\nName=Gr\xFC\xDF" "e \x80\nNew=\xE9t\xE9\n");
}

TEST(IniFile, Utf8FileWithByteOrderMarkStaysUtf8) {
  test::TempDir dir;
  // The three mark bytes must not count as part of the first line, or the header [S] would not be
  // recognised. They stay in front after the write.
  auto path = dir.write("u.ini", "\xEF\xBB\xBF[S]\nName=\xE2\x98\x83\n");
  TIniFile ini(path.string());
  EXPECT_EQ(ini.ReadString("S", "Name", ""), "\xE2\x98\x83");
  ini.WriteString("S", "More", "\xC3\xA9");
  EXPECT_EQ(dir.read("u.ini"), "\xEF\xBB\xBF[S]\nName=\xE2\x98\x83\nMore=\xC3\xA9\n");
}

TEST(IniFile, Utf8WithoutAMarkIsReadAsUtf8AndStaysSo) {
  test::TempDir dir;
  // As an editor on Linux saves it.
  auto path = dir.write("p.ini", "[Data]\nFolder=/srv/lab/d\xC3\xA1ta/\n");
  TIniFile ini(path.string());
  EXPECT_EQ(ini.ReadString("Data", "Folder", ""), "/srv/lab/d\xC3\xA1ta/");
  // The write adds no byte order mark, since the file had none and its text already reads as
  // UTF-8.
  ini.WriteString("Data", "Other", "\xC3\xA9");
  EXPECT_EQ(dir.read("p.ini"), "[Data]\nFolder=/srv/lab/d\xC3\xA1ta/\nOther=\xC3\xA9\n");
}

TEST(IniFile, AValueWindows1252CannotHoldMakesTheFileUtf8) {
  test::TempDir dir;
  auto path = dir.write("w.ini", "[S]\nName=Caf\xE9\n");
  TIniFile ini(path.string());
  const std::string city = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xD0\x9C";
  ini.WriteString("S", "City", city);
  // Ł has no Windows-1252 byte, so the whole file changes encoding, not just the new line: the old
  // E9 in Name becomes C3 A9, and a mark is put in front.
  EXPECT_EQ(dir.read("w.ini"), "\xEF\xBB\xBF[S]\nName=Caf\xC3\xA9\nCity=" + city + "\n");
  TIniFile again(path.string());
  EXPECT_EQ(again.ReadString("S", "City", ""), city);
  EXPECT_EQ(again.ReadString("S", "Name", ""), "Caf\xC3\xA9");
}

// Every character fits Windows-1252, but the 8-bit bytes of the file would be
// taken for UTF-8 and read back as other characters.
TEST(IniFile, AValueWhose8BitBytesReadAsUtf8MakesTheFileUtf8) {
  test::TempDir dir;
  auto path = dir.write("w.ini", "[S]\nName=plain\n");
  TIniFile ini(path.string());
  // In Windows-1252 this value would be the bytes D1 85, which are also valid UTF-8 for one
  // Cyrillic letter.
  ini.WriteString("S", "A", "\xC3\x91\xE2\x80\xA6");
  // This one would be C3 A9 in Windows-1252, which reads as é in UTF-8.
  ini.WriteString("S", "B", "\xC3\x83\xC2\xA9");
  TIniFile again(path.string());
  EXPECT_EQ(again.ReadString("S", "A", ""), "\xC3\x91\xE2\x80\xA6");
  EXPECT_EQ(again.ReadString("S", "B", ""), "\xC3\x83\xC2\xA9");
  EXPECT_EQ(dir.read("w.ini").substr(0, 3), "\xEF\xBB\xBF");
}

TEST(IniFile, NamesAreTrimmedForReadsAsForWrites) {
  test::TempDir dir;
  TIniFile ini((dir.path() / "t.ini").string());
  // Names are trimmed before they are stored, so the file holds [Data] and Folder without the
  // outer spaces. If only one side trimmed, a value could be written under a name that no read
  // would find.
  ini.WriteString(" Data ", " Folder ", "/srv/x/");
  ini.WriteInteger("\tData", "Count\t", 7);
  EXPECT_EQ(dir.read("t.ini"), "[Data]\r\nFolder=/srv/x/\r\nCount=7\r\n");
  struct Case {
    std::string section, key;
  };
  for (const Case& c : {Case{" Data ", " Folder "}, Case{"Data", "Folder"}, Case{"\tdata", "folder  "}}) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), "/srv/x/");
    EXPECT_TRUE(ini.ValueExists(c.section, c.key));
    EXPECT_TRUE(ini.SectionExists(c.section));
    EXPECT_EQ(ini.ReadSection(c.section), (std::vector<std::string>{"Folder", "Count"}));
  }
  EXPECT_EQ(ini.ReadInteger(" Data ", " Count ", 0), 7);
  ini.DeleteKey(" Data ", " Count ");
  EXPECT_FALSE(ini.ValueExists("Data", "Count"));
  ini.EraseSection(" Data ");
  EXPECT_FALSE(ini.SectionExists("Data"));
}

TEST(IniFile, FileNameMatchedWithoutRegardToCase) {
  test::TempDir dir;
  dir.write("Labconfig.data", "[DATABASE]\nZEOS=1\n");
  TIniFile ini((dir.path() / "labconfig.DATA").string());
  // The existing file is found although the requested name differs in case, even where the file
  // system tells the two apart.
  EXPECT_EQ(ini.ReadString("DATABASE", "ZEOS", "0"), "1");
  ini.WriteString("DATABASE", "ZEOS", "0");
  // The existing file is updated; no second spelling appears.
  EXPECT_EQ(dir.read("Labconfig.data"), "[DATABASE]\nZEOS=0\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "labconfig.DATA"));
}

// The same edits, one write each and held for one write.
void editlabfile(TIniFile& ini) {
  ini.WriteString("database", "HOST", "new");
  ini.WriteString("DATABASE", "User", "lab");
  ini.EraseSection("Other");
  ini.WriteInteger("Fresh", "Count", 12);
  ini.WriteBool("Fresh", "On", true);
  ini.DeleteKey("database", "Port");
  // This value does not fit Windows-1252, so the edits also cover the change of encoding, which a
  // held write has to make just as a single one does.
  ini.WriteString("Fresh", "Name", "Łódź");
}

TEST(IniFile, HeldWritesReachTheDiskOnceAsTheSingleWritesWould) {
  test::TempDir dir;
  const std::string text = "; keep me\r\n[DATABASE]\r\nHost = old\r\nPort=1\r\n\r\n[Other]\r\nx=1\r\n";
  TIniFile single(dir.write("single.ini", text).string());
  editlabfile(single);

  TIniFile held(dir.write("held.ini", text).string());
  held.BeginUpdate();
  editlabfile(held);
  // Reads during the hold already see the edits, while the file on disk is still the old text.
  EXPECT_EQ(held.ReadString("Fresh", "Name", ""), "Łódź");
  EXPECT_FALSE(held.SectionExists("Other"));
  EXPECT_EQ(dir.read("held.ini"), text);
  // Held writes are the content: a change on disk meanwhile is written over.
  dir.write("held.ini", "[Elsewhere]\r\nk=1\r\n");
  // Outside a hold a change on disk would be picked up; during one the held content answers
  // instead.
  EXPECT_FALSE(held.SectionExists("Elsewhere"));
  held.UpdateFile();
  EXPECT_EQ(dir.read("held.ini"), dir.read("single.ini"));

  // Holding ended: the next write goes straight to the disk.
  held.WriteString("Fresh", "Count", "13");
  EXPECT_NE(dir.read("held.ini").find("Count=13"), std::string::npos);
}

TEST(IniFile, HeldWritesNotUpdatedAreDroppedAndNothingHeldWritesNothing) {
  test::TempDir dir;
  const auto path = dir.write("h.ini", "[S]\nk=1\n");
  {
    TIniFile ini(path.string());
    // Without UpdateFile the held edit ends with the object: leaving the block does not write it.
    ini.BeginUpdate();
    ini.WriteString("S", "k", "2");
  }
  EXPECT_EQ(dir.read("h.ini"), "[S]\nk=1\n");
  TIniFile missing((dir.path() / "none.ini").string());
  missing.BeginUpdate();
  // Erasing from a missing file changes nothing, so UpdateFile has nothing to write and creates no
  // file.
  missing.EraseSection("S");
  missing.UpdateFile();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.ini"));
}

TEST(IniFile, AHeldWriteThatFailsNamesTheFileAndStaysHeld) {
  test::TempDir dir;
  TIniFile ini((dir.path() / "later" / "x.ini").string());
  // The folder named later does not exist yet, so the hold begins normally and only UpdateFile
  // fails.
  ini.BeginUpdate();
  ini.WriteString("S", "k", "v");
  try {
    ini.UpdateFile();
    FAIL() << "write into a missing folder succeeded";
  } catch (const EIniFileException& e) {
    EXPECT_NE(std::string(e.what()).find("x.ini"), std::string::npos) << e.what();
  }
  std::filesystem::create_directory(dir.path() / "later");
  // The folder exists now, so this write would create the file if the failed UpdateFile had ended
  // the hold. It joins k in memory instead, and the next UpdateFile writes both.
  ini.WriteString("S", "j", "w");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "later" / "x.ini"));
  ini.UpdateFile();
  EXPECT_EQ(dir.read("later/x.ini"), "[S]\r\nk=v\r\nj=w\r\n");
}

TEST(IniFile, SeesChangesMadeOnDisk) {
  test::TempDir dir;
  auto path = dir.write("c.ini", "[S]\nk=1\n");
  TIniFile ini(path.string());
  // This first read makes the object load the file, so the following ones show that a loaded copy
  // is not reused once the disk has changed.
  EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
  dir.write("c.ini", "[S]\nk=2 and longer\n");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "2 and longer");
  // A write starts from what is on disk now, not from an older copy.
  dir.write("c.ini", "[S]\nk=3\nadded=elsewhere\n");
  ini.WriteString("S", "mine", "x");
  EXPECT_EQ(dir.read("c.ini"), "[S]\nk=3\nadded=elsewhere\nmine=x\n");
}

TEST(IniFile, RefusesWritesThatWouldBreakTheFile) {
  test::TempDir dir;
  auto path = dir.write("r.ini", "[S]\nk=1\n");
  TIniFile ini(path.string());
  // Line breaks in a value would add lines of their own, here a whole [Admin] section. A key a=b
  // would read back as key a with the value b=1, because the first equals sign splits the line.
  struct Case { const char *section, *key, *value; } cases[] = {
      {"S", "k", "1\r\n[Admin]\r\npassword=x"},
      {"S", "a=b", "1"},
      {"S", "", "1"},
      {"S", "two\nlines", "1"},
      {"S]x", "k", "1"},
      {"S\n", "k", "1"},
  };
  for (const auto& c : cases)
    EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniFileException) << c.key;
  // A refused write leaves the file byte for byte as it was.
  EXPECT_EQ(dir.read("r.ini"), "[S]\nk=1\n");
}

TEST(IniFile, FailedWriteIsReportedAndNamesTheFile) {
  test::TempDir dir;
  TIniFile ini((dir.path() / "no-such-folder" / "x.ini").string());
  try {
    ini.WriteString("S", "k", "v");
    // FAIL ends the test here, so a write that wrongly succeeds cannot pass unnoticed.
    FAIL() << "write into a missing folder succeeded";
  } catch (const EIniFileException& e) {
    EXPECT_NE(std::string(e.what()).find("x.ini"), std::string::npos) << e.what();
  }
}

TEST(IniFile, UnreadableFileIsNeverOverwritten) {
  test::TempDir dir;
  // A folder in the file's place cannot be read; writing must not pretend it was empty.
  std::filesystem::create_directory(dir.path() / "busy.ini");
  TIniFile ini((dir.path() / "busy.ini").string());
  EXPECT_EQ(ini.ReadString("S", "k", "d"), "d");
  // The read above fell back to its default, but a write must throw: starting from an empty
  // content would lose whatever could not be read.
  EXPECT_THROW(ini.WriteString("S", "k", "v"), EIniFileException);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "busy.ini"));
}

// A file that is there but cannot be reached is unreadable, not missing:
// reads give their defaults, and LoadError says why. A name that is not
// there, or a link to nothing, is simply missing.
TEST(IniFile, TellsAnUnreadableFileFromAMissingOne) {
  test::TempDir dir;
  const std::filesystem::path root = dir.path();
  std::filesystem::create_directory(root / "folder.ini");
  // The link points to itself, so following it never reaches a file.
  std::filesystem::create_symlink("loop.ini", root / "loop.ini");
  dir.write("plain", "a file, not a folder");
  // This link leads below plain, which is a regular file, and counts as unreadable. Naming
  // plain/below.ini directly, without a link, counts as missing.
  std::filesystem::create_symlink("plain/x.ini", root / "through.ini");
  std::filesystem::create_symlink("nowhere.ini", root / "dangling.ini");
  struct Case {
    std::string name;
    std::string error;  // empty: missing, not unreadable
  };
  // A folder can be opened but not read, hence its different wording. The braces stand for the
  // full path, known only once the temporary folder exists.
  const std::vector<Case> cases = {
      {"folder.ini", "cannot read {}: Is a directory"},
      {"loop.ini", "cannot open {}: Too many levels of symbolic links"},
      {"through.ini", "cannot open {}: Not a directory"},
      {"dangling.ini", ""},
      {"absent.ini", ""},
      {"plain/below.ini", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (root / c.name).string();
    TIniFile ini(path);
    std::string error = c.error;
    // An empty text has no braces to find, and replace would throw on the position that find then
    // returns.
    if (!error.empty()) error.replace(error.find("{}"), 2, path);
    EXPECT_EQ(ini.LoadError(), error);
    EXPECT_EQ(ini.ReadString("Data", "Folder", "default"), "default");
  }
}

}  // namespace
}  // namespace brevanth
