/*
 * Checks how paths are rewritten, looked up without regard to case and vetted, and how whole files
 * are written and read back. The tests that need files work on real ones in a temporary folder of
 * their own, so they share no files and can run in any order. Files mostly go out through
 * WriteFileAtomic and are then judged by content, permission bits or the number of folder entries.
 * Failing calls must return false with an error that names the file or the reason.
 */
#include <sys/stat.h>

#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

TEST(Paths, BackslashesBecomeSlashes) {
  EXPECT_EQ(NativePath("C:\\lab\\files\\"), "C:/lab/files/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("a\\b"), "a/b/");
  // Both trailing slashes go, not just one.
  EXPECT_EQ(ExcludeTrailingPathDelimiter("a/b//"), "a/b");
  EXPECT_EQ(JoinPath("a\\", "\\b.txt"), "a/b.txt");
}

TEST(Paths, FindsNamesWithoutRegardToCase) {
  test::TempDir dir;
  dir.write("Labconfig.data", "x");
  auto found = FindNoCase(dir.path(), "labconfig.DATA");
  ASSERT_TRUE(found.has_value());
  // The result carries the spelling on disk, not the one asked for.
  EXPECT_EQ(found->filename(), "Labconfig.data");
  EXPECT_FALSE(FindNoCase(dir.path(), "users.data").has_value());
}

TEST(Paths, StatNoCaseResolvesAndStatesInOne) {
  test::TempDir dir;
  dir.write("Labconfig.data", "abc");
  const std::string folder = dir.path().string() + "/";
  struct Case {
    std::string name;
    bool found;
    std::string path;
  };
  // A hit yields the spelling on disk; a miss hands back the name as it was asked for, so a caller
  // can still use it to create or report the file.
  const Case cases[] = {
      {folder + "Labconfig.data", true, folder + "Labconfig.data"},
      {folder + "LABCONFIG.DATA", true, folder + "Labconfig.data"},
      {folder + "users.data", false, folder + "users.data"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    std::string path;
    struct stat st{};
    EXPECT_EQ(StatNoCase(c.name, path, st), c.found) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
    EXPECT_EQ(ResolveNoCase(c.name), c.path) << c.name;
    if (c.found) {
      EXPECT_EQ(st.st_size, 3) << c.name;
    }
  }
}

TEST(Paths, SafeChildRefusesEscapes) {
  test::TempDir dir;
  // Refused are the empty name, the two dot entries, either kind of separator, a leading dash and
  // a control character. A space inside a name is fine, as the last check shows.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "-rf", "x\ny"})
    EXPECT_FALSE(SafeChild(dir.path(), bad).has_value()) << bad;
  EXPECT_TRUE(SafeChild(dir.path(), "ACC001 ref.txt").has_value());
}

TEST(Paths, WindowsOnlyPathsAreTold) {
  struct Case {
    const char* path;
    bool windowsonly;
  };
  // A single letter before the colon or a leading double backslash decides it. A digit as in "1:"
  // or a longer word as in "data:" is no drive, and backslashes alone do not make a relative path
  // Windows only.
  const Case cases[] = {
      {"C:\\Lab\\Data\\", true}, {"c:/lab", true},      {"Z:", true},
      {"\\\\server\\share\\", true}, {"/srv/lab/", false},  {"Lab\\Data\\", false},
      {"", false},                  {"1:\\x", false},      {"data:x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWindowsOnlyPath(c.path), c.windowsonly) << c.path;
}

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporary) {
  test::TempDir dir;
  std::string path = (dir.path() / "out.txt").string();
  ASSERT_TRUE(WriteFileAtomic(path, "first"));
  ASSERT_TRUE(WriteFileAtomic(path, "second"));
  EXPECT_EQ(dir.read("out.txt"), "second");
  // A temporary left behind by either write would make this count more than 1.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) { (void)e; ++entries; }
  EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, ANewFileGetsTheGivenModeAndAReplacedOneKeepsItsOwn) {
  test::TempDir dir;
  // The umask belongs to the whole process and cuts the bits of new files, so it is fixed here to
  // make the expected modes independent of the caller's, and put back at the end.
  const mode_t saved = ::umask(022);
  const auto mode = [&](const char* name) {
    struct stat st{};
    EXPECT_EQ(::stat((dir.path() / name).c_str(), &st), 0) << name;
    return st.st_mode & 0777;
  };
  const std::string secret = (dir.path() / "secret.data").string();
  ASSERT_TRUE(WriteFileAtomic(secret, "a", nullptr, kOwnerOnlyMode));
  EXPECT_EQ(mode("secret.data"), 0600u);
  // No mode is passed here, yet 0600 must survive; plain.txt below checks the reverse, where
  // kOwnerOnlyMode must not narrow an existing 0644.
  ASSERT_TRUE(WriteFileAtomic(secret, "b"));
  EXPECT_EQ(mode("secret.data"), 0600u);
  const std::string plain = (dir.path() / "plain.txt").string();
  ASSERT_TRUE(WriteFileAtomic(plain, "a"));
  ASSERT_TRUE(WriteFileAtomic(plain, "b", nullptr, kOwnerOnlyMode));
  EXPECT_EQ(mode("plain.txt"), 0644u);
  {
    // The inner scope destroys ini before the mode of its file is checked.
    TIniFile ini((dir.path() / "users.ini").string(), kOwnerOnlyMode);
    ini.WriteString("acc", "Password", "cipher");
  }
  EXPECT_EQ(mode("users.ini"), 0600u);
  ::umask(saved);
}

// Small files are read straight into the text, larger ones a piece at a
// time; a file whose size the system does not tell is read to its end.
TEST(AtomicFile, ReadsEveryByteOfAFileOfAnySize) {
  test::TempDir dir;
  // The sizes include exactly 1 MiB and one byte more, and the last is a multiple of neither 4096
  // nor 1 MiB, so it ends in a partial block.
  for (size_t size : {size_t{0}, size_t{1}, size_t{4096}, size_t{1024 * 1024}, size_t{1024 * 1024 + 1},
                      size_t{3 * 1024 * 1024 + 17}}) {
    std::string bytes(size, '\0');
    // The i / 7 term keeps the pattern from repeating every 256 bytes: it repeats after 896, which
    // divides no power of two, so a block of such a size read twice or out of place shows up.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) % 256);
    const std::string path = (dir.path() / "f.bin").string();
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    // Starts non-empty to show that reading replaces the text rather than appending, even for the
    // file of 0 bytes.
    std::string read = "left over";
    ASSERT_TRUE(ReadFileBytes(path, read)) << size;
    // Compared with == inside EXPECT_TRUE so that a failure does not print megabytes of binary
    // data.
    EXPECT_TRUE(read == bytes) << size;
  }
  std::string status;
  // Files under /proc report a size of 0 though they have content, so a reader trusting the size
  // would return nothing.
  ASSERT_TRUE(ReadFileBytes("/proc/self/status", status));
  EXPECT_NE(status.find("Name:"), std::string::npos);
  std::string error;
  EXPECT_FALSE(ReadFileBytes((dir.path() / "none").string(), status, &error));
  EXPECT_NE(error.find("none"), std::string::npos);
}

TEST(AtomicFile, FailureIsReportedWithTheFileName) {
  std::string error;
  EXPECT_FALSE(WriteFileAtomic("/nonexistent-folder/out.txt", "x", &error));
  EXPECT_NE(error.find("/nonexistent-folder/out.txt"), std::string::npos);
}

}  // namespace
}  // namespace brevanth

namespace brevanth {
namespace {

TEST(ReadFilePieces, HandsOnTheWholeFileOrStopsWhenAsked) {
  test::TempDir dir;
  std::string bytes;
  // Gives 20 + 270 + 3600 = 3890 bytes, which takes at least 39 pieces of 100, so stopping at the
  // third is well before the end.
  for (int i = 0; i < 1000; ++i) bytes += std::to_string(i) + ";";
  const std::string path = (dir.path() / "in.txt").string();
  ASSERT_TRUE(WriteFileAtomic(path, bytes));
  std::string back;
  int pieces = 0;
  // Stopping early counts as success: the callback answers true, true, false, and the call still
  // returns true.
  ASSERT_TRUE(ReadFilePieces(path, 100, [&](std::string_view piece) {
    EXPECT_LE(piece.size(), 100u);
    back += piece;
    return ++pieces < 3;
  }));
  // Only a prefix can be expected here, since a piece may be shorter than 100 bytes.
  EXPECT_EQ(back, bytes.substr(0, back.size()));
  EXPECT_EQ(pieces, 3);  // answered false on the third
  back.clear();
  ASSERT_TRUE(ReadFilePieces(path, 100, [&](std::string_view piece) { back += piece; return true; }));
  EXPECT_EQ(back, bytes);

  std::string error;
  EXPECT_FALSE(ReadFilePieces((dir.path() / "none.txt").string(), 100, [](std::string_view) { return true; }, &error));
  EXPECT_NE(error.find("none.txt"), std::string::npos) << error;
}

TEST(AtomicFile, NeverReplacesSomethingThatIsNotAPlainFile) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder");
  std::string error;
  EXPECT_FALSE(WriteFileAtomic((dir.path() / "folder").string(), "x", &error));
  // The refusal must also leave the folder standing.
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder"));
  EXPECT_NE(error.find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace brevanth
