// Temporary files of their own: two writers with one stem in one folder,
// in one process or two, each get a file that is theirs, and a name taken
// by a file or a link is passed over without being touched.
#include "platform/ownfile.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/atomicfile.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// The count a name of this process carries, read back from its end.
unsigned countof(const std::string& name, const std::string& extension) {
  const std::string stem = name.substr(0, name.size() - extension.size());
  return static_cast<unsigned>(std::stoul(stem.substr(stem.rfind('_') + 1)));
}

TEST(OwnFile, EachWriterGetsAFileOfItsOwnAndNoEntryInTheWayIsTouched) {
  test::TempDir dir;
  const std::string stem = (dir.path() / "__TMPPO251217101500").string();
  const std::string victim = dir.write("elsewhere/victim.txt", "not to be written").string();
  struct Case {
    const char* name;
    // What stands at the next name when the writer comes.
    enum { nothing, file, link, danglinglink } inway;
  };
  const Case cases[] = {
      {"a free name", Case::nothing},
      {"another program's file", Case::file},
      {"a link to a file elsewhere", Case::link},
      {"a link to nothing", Case::danglinglink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string first, error;
    ASSERT_TRUE(ReserveOwnFile(stem, ".txt", first, &error)) << error;
    const std::string next =
        stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(countof(first, ".txt") + 1) + ".txt";
    const std::string dangling = (dir.path() / "elsewhere" / "never.txt").string();
    if (c.inway == Case::file) dir.write(fs::path(next).filename().string(), "theirs");
    if (c.inway == Case::link) fs::create_symlink(victim, next);
    if (c.inway == Case::danglinglink) fs::create_symlink(dangling, next);

    OwnFile second = CreateOwnFile(stem, ".txt", &error);
    ASSERT_TRUE(second.is_open()) << error;
    EXPECT_NE(second.name(), first);
    EXPECT_EQ(second.name().rfind(stem + "_", 0), 0u) << second.name();
    EXPECT_EQ(fs::path(second.name()).extension(), ".txt");
    EXPECT_EQ(second.name() == next, c.inway == Case::nothing);
    ASSERT_TRUE(WriteAll(second.fd(), "mine"));
    ASSERT_TRUE(second.Close(&error)) << error;

    // Each file is its writer's, owner only, and what stood in the way stands.
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(first, bytes));
    EXPECT_EQ(bytes, "");
    ASSERT_TRUE(ReadFileBytes(second.name(), bytes));
    EXPECT_EQ(bytes, "mine");
    struct stat st{};
    ASSERT_EQ(::lstat(second.name().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    ASSERT_TRUE(ReadFileBytes(victim, bytes));
    EXPECT_EQ(bytes, "not to be written");
    EXPECT_FALSE(fs::exists(dangling));
    if (c.inway == Case::file) {
      ASSERT_TRUE(ReadFileBytes(next, bytes));
      EXPECT_EQ(bytes, "theirs");
    }
    if (c.inway == Case::link || c.inway == Case::danglinglink) {
      EXPECT_TRUE(fs::is_symlink(next));
    }
  }
}

// Two programs with the same stem in the same second: the process id keeps
// them apart, so each finds its own bytes in its own file.
TEST(OwnFile, TwoProgramsWithOneStemKeepTheirOwnFiles) {
  test::TempDir dir;
  const std::string stem = (dir.path() / "__TMP251217101500").string();
  constexpr int kFiles = 50;
  const auto writeall = [&stem](const std::string& mark, std::vector<std::string>& names) {
    for (int i = 0; i < kFiles; ++i) {
      OwnFile f = CreateOwnFile(stem, ".sql");
      if (!f.is_open() || !WriteAll(f.fd(), mark + std::to_string(i)) || !f.Close()) return false;
      names.push_back(f.name());
    }
    return true;
  };
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(go[1]);
    char start = 0;
    if (::read(go[0], &start, 1) != 1) ::_exit(2);
    std::vector<std::string> names;
    // _exit: the child runs none of this process's destructors.
    ::_exit(writeall("theirs", names) ? 0 : 1);
  }
  ::close(go[0]);
  ASSERT_EQ(::write(go[1], "1", 1), 1);
  ::close(go[1]);
  std::vector<std::string> mine;
  EXPECT_TRUE(writeall("mine", mine));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(mine.size(), static_cast<size_t>(kFiles));
  for (int i = 0; i < kFiles; ++i) {
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(mine[static_cast<size_t>(i)], bytes));
    EXPECT_EQ(bytes, "mine" + std::to_string(i));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2 * kFiles);
}

// A folder that is not there, or a stem naming a folder as a file, is a
// failure that names the file; nothing is made.
TEST(OwnFile, AFileThatCannotBeMadeIsAFailure) {
  test::TempDir dir;
  const std::string cases[] = {(dir.path() / "missing" / "__TMP").string(),
                               (dir.write("plain", "x") / "__TMP").string()};
  for (const std::string& stem : cases) {
    SCOPED_TRACE(stem);
    std::string name = "unchanged", error;
    EXPECT_FALSE(ReserveOwnFile(stem, ".txt", name, &error));
    EXPECT_EQ(name, "unchanged");
    EXPECT_NE(error.find(stem + "_"), std::string::npos) << error;
    EXPECT_FALSE(CreateOwnFile(stem, ".txt").is_open());
  }
}

}  // namespace
}  // namespace brevanth
