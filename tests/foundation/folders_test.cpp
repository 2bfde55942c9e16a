/*
 * Checks how command-line parameters are looked up and how the program finds the folders it reads
 * and writes. The local folder comes from the LOCALFOLDER parameter, else from the personal or
 * public documents folder, and falls back to the files folder when it can't be made. These answers
 * depend on process-wide state: the stored parameters, environment variables and the current
 * folder. The tests therefore change that state for a scope only and put it back, and they build
 * real files and folders in temporary directories.
 */
#include "foundation/folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "foundation/cmdline.h"
#include "tests/support/scopedenv.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

using test::ScopedEnv;

// Replaces the stored command-line parameters for the length of a scope. The destructor puts the
// old ones back, also when a failed assertion leaves the test early, so later tests don't see
// them.
class ScopedParams {
 public:
  // The old parameters are saved in the initialiser list, before the body overwrites them.
  explicit ScopedParams(std::vector<std::string> params) : old_(cmdlineparams()) {
    setcmdlineparams(std::move(params));
  }
  ~ScopedParams() { setcmdlineparams(old_); }

 private:
  std::vector<std::string> old_;
};

TEST(CmdLine, NamesIgnoreCaseAndTheLastMatchWins) {
  struct Case { std::vector<std::string> params; const char* name; bool found; const char* value; };
  // The name may be asked for with its "=", must match in full ("LOCAL" does not find
  // "LOCALFOLDER"), and ends at the first "=", so "/A=B" stays whole as a value. Blanks around a
  // value are cut.
  const std::vector<Case> cases = {
      {{"DATE=211201", "date=211202"}, "date", true, "211202"},
      {{"DEFN=abc"}, "defn=", true, "abc"},
      {{"watch"}, "WATCH", true, ""},
      {{"INI= My File.ini  "}, "ini", true, "My File.ini"},
      {{"LOCALFOLDER=x"}, "LOCAL", false, ""},
      {{"DATE=1", "DATE"}, "date", true, "1"},  // a bare match keeps the value
      {{"Path=/A=B"}, "path", true, "/A=B"},
      {{}, "date", false, ""},
  };
  for (const Case& c : cases) {
    ScopedParams params(c.params);
    // A look-up that finds nothing must empty the value, which only shows if it held something
    // before.
    std::string value = "stale";
    EXPECT_EQ(findcmdlineparam(c.name, value), c.found) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
    EXPECT_EQ(cmdlineparampresent(c.name), c.found) << c.name;
  }
}

TEST(CmdLine, ArgumentsFromMain) {
  const char* argv[] = {"/usr/bin/brevanth", "WATCH", "DATE=240102"};
  std::vector<std::string> old = cmdlineparams();
  // The first argument is the program's own path and is not kept as a parameter.
  setcmdlineparams(3, argv);
  EXPECT_EQ(cmdlineparams(), (std::vector<std::string>{"WATCH", "DATE=240102"}));
  setcmdlineparams(old);
}

TEST(Folders, TrailingDelimitersAndNames) {
  struct Case { const char* path; char delim; const char* out; };
  // A path's own kind of slash wins over the one asked for: "c:/temp" with "\" gets "/". Either
  // kind at the end counts as already there, and an empty path stays empty, since a lone slash
  // would name the root.
  for (const Case& c : {Case{"", '\\', ""}, Case{"c:/temp", '\\', "c:/temp/"},
                        Case{"c:\\temp", '\\', "c:\\temp\\"}, Case{"c:\\temp\\", '/', "c:\\temp\\"},
                        Case{"/x/", '\\', "/x/"}, Case{"rel", '/', "rel/"}})
    EXPECT_EQ(addtrailingdelimiter(c.path, c.delim), c.out) << c.path;
  EXPECT_EQ(removetrailingdelimiter("a/b/"), "a/b");
  EXPECT_EQ(removetrailingdelimiter("a\\b\\"), "a\\b");
  EXPECT_EQ(removetrailingdelimiter("a/b"), "a/b");
  EXPECT_EQ(getfilenamenoext("c:\\a\\b.txt"), "b");
  EXPECT_EQ(getfilenamenoext("/x/y.tar.gz"), "y.tar");
  EXPECT_EQ(getfilenamenoext("noext"), "noext");
}

TEST(Folders, ExecutableNames) {
  EXPECT_EQ(getexefolder() + getexefilename(), getexefullname());
  // The name of the built test program; renaming that program breaks this line and the ini name
  // checked further down.
  EXPECT_EQ(getexefilename(), "test_foundation");
  EXPECT_EQ(getexefolder().back(), '/');
}

TEST(FilesFolder, FilesBesideTheExecutableOrTheRedirect) {
  test::TempDir exe;
  const std::string base = exe.path().string();
  // The files folder is "files" beside the executable unless filesdir.txt in it names another
  // folder on its first line. The steps go from no folder to a valid redirect, and a redirect to a
  // folder that does not exist is ignored.
  EXPECT_EQ(filesfolderfor(base), base + "/files/");  // no files folder at all
  exe.write("files/other.txt", "");
  EXPECT_EQ(filesfolderfor(base), base + "/files/");  // no filesdir.txt
  exe.write("files/filesdir.txt", (exe.path() / "missing").string() + "\r\n");
  EXPECT_EQ(filesfolderfor(base), base + "/files/");
  fs::create_directory(exe.path() / "labdata");
  exe.write("files/filesdir.txt", (exe.path() / "labdata").string() + "\r\nignored\r\n");
  // A base with a trailing slash must not give a double one.
  EXPECT_EQ(filesfolderfor(base + "/"), base + "/labdata/");
  // The system's spelling: another case, and "\" for "/".
  fs::remove(exe.path() / "files/filesdir.txt");
  std::string winpath = (exe.path() / "labdata").string() + "\\";
  // The lower-case file was removed first; on a file system that tells case apart it would
  // otherwise answer instead of this one.
  exe.write("files/FilesDir.TXT", winpath + "\r\n");
  EXPECT_EQ(filesfolderfor(base), base + "/labdata/");
}

TEST(LocalFolder, LocalFolderParameterIsTakenAsWritten) {
  test::TempDir dir;
  const std::string d = dir.path().string();
  {
    ScopedParams params({"LOCALFOLDER=" + d + "/data/"});
    EXPECT_EQ(getlocalfolder(), d + "/data/Tarvemond/");
    EXPECT_TRUE(fs::is_directory(dir.path() / "data/Tarvemond"));
  }
  {
    // The value is a plain prefix, not a folder: without a closing slash "data" and "Tarvemond"
    // run together into one name.
    ScopedParams params({"localfolder=" + d + "/data"});
    EXPECT_EQ(getlocalfolder(), d + "/dataTarvemond/");
  }
  {
    ScopedParams params({"LOCALFOLDER=" + d + "\\win\\"});
    EXPECT_EQ(getlocalfolder(), d + "/win/Tarvemond/");
  }
  {
    // A bare switch: "Tarvemond" below the current folder.
    ScopedParams params({"LOCALFOLDER"});
    std::string old = fs::current_path().string();
    // The current folder belongs to the whole process, so it is put back before anything is
    // checked.
    fs::current_path(dir.path());
    std::string got = getlocalfolder();
    fs::current_path(old);
    EXPECT_EQ(got, "Tarvemond/");
    EXPECT_TRUE(fs::is_directory(dir.path() / "Tarvemond"));
  }
}

TEST(LocalFolder, PersonalDocumentsUnlessOnlyThePublicOneHoldsTheFamilyFolder) {
  test::TempDir dir;
  const std::string personal = (dir.path() / "home/Documents").string();
  const std::string common = (dir.path() / "public").string();
  fs::create_directories(common);
  ScopedParams params({});
  ScopedEnv docs("XDG_DOCUMENTS_DIR", personal);
  ScopedEnv pub("BREVANTH_PUBLIC_DOCUMENTS", common);
  EXPECT_EQ(getlocalfolder(), personal + "/Tarvemond/");  // created with its parents
  // The call above created the personal folder, and while that exists it wins. It has to go before
  // the public one can be chosen, and making it again below shows that it wins when both exist.
  fs::remove_all(personal + "/Tarvemond");
  fs::create_directory(common + "/Tarvemond");
  EXPECT_EQ(getlocalfolder(), common + "/Tarvemond/");
  fs::create_directories(personal + "/Tarvemond");
  EXPECT_EQ(getlocalfolder(), personal + "/Tarvemond/");
}

TEST(LocalFolder, DocumentsFromUserDirsOrHome) {
  test::TempDir dir;
  const std::string home = (dir.path() / "home").string();
  fs::create_directories(home + "/.config");
  ScopedParams params({});
  ScopedEnv h("HOME", home);
  // Both variables are cleared so that the answer comes from HOME alone, whatever the machine
  // running the tests has set.
  ScopedEnv docs("XDG_DOCUMENTS_DIR", std::nullopt);
  ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(getspecialfolderpath(5), home + "/Documents");
  // The file is read at each call: the same request gives Documents before this line and Dokumente
  // after it, with $HOME replaced by its value.
  dir.write("home/.config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(getspecialfolderpath(5), home + "/Dokumente");
  EXPECT_EQ(getlocalfolder(), home + "/Dokumente/Tarvemond/");
  EXPECT_EQ(getspecialfolderpath(99), "");
}

// Code that finds its folders on its own (no LOCALFOLDER=) makes them below
// the home folder: in a test program that is a scratch folder beside the
// tests' temporary folders, never the home of whoever runs the tests.
TEST(LocalFolder, ATestProgramsHomeIsAScratchFolder) {
  ScopedParams params({});
  test::TempDir dir;
  // The closing slash matters: without it a sibling folder whose name merely starts the same would
  // pass the prefix check.
  const std::string root = dir.path().parent_path().string() + "/";
  for (const std::string& folder : {getlocalfolder(), getspecialfolderpath(5), getspecialfolderpath(26),
                                    getspecialfolderpath(28), getspecialfolderpath(46)}) {
    EXPECT_EQ(folder.rfind(root, 0), 0u) << folder << " is not below " << root;
  }
}

// The files folder takes logs and lock files: in a test program it is a
// scratch folder too, never the one beside the test executables.
TEST(FilesFolder, ATestProgramsFilesFolderIsAScratchFolder) {
  test::TempDir dir;
  const std::string root = dir.path().parent_path().string() + "/";
  EXPECT_EQ(getfilesfolder().rfind(root, 0), 0u) << getfilesfolder() << " is not below " << root;
  EXPECT_EQ(getfilesfolder().rfind(getexefolder(), 0), std::string::npos) << getfilesfolder();
}

TEST(LocalFolder, FallsBackToTheFilesFolderWhenItCannotBeMade) {
  test::TempDir dir;
  // A plain file stands where the parent folder would be, so the folder can't be created and the
  // call has to answer with the files folder instead.
  dir.write("blocker", "a file where a folder should be");
  ScopedParams params({"LOCALFOLDER=" + (dir.path() / "blocker").string() + "/"});
  EXPECT_EQ(getlocalfolder(), getfilesfolder());
}

TEST(TempFolders, FamilyFolderUnderTmpdir) {
  test::TempDir dir;
  ScopedEnv tmp("TMPDIR", dir.path().string());
  EXPECT_EQ(gettempfolder(), dir.path().string() + "/");
  EXPECT_EQ(gettempfamilyfolder(), dir.path().string() + "/Tarvemond/");
  maketempfamilyfolder();
  EXPECT_TRUE(fs::is_directory(dir.path() / "Tarvemond"));
  maketempfamilyfolder();  // already there: nothing happens
}

TEST(Folders, DefaultIniNameAndRecentFiles) {
  test::TempDir dir;
  ScopedParams params({"LOCALFOLDER=" + dir.path().string() + "/"});
  EXPECT_EQ(getdefaultininame(), dir.path().string() + "/Tarvemond/test_foundation.ini");
  auto f = dir.write("recent.txt", "x");
  EXPECT_TRUE(isfilerecent(f.string()));
  EXPECT_FALSE(isfilerecent((dir.path() / "none.txt").string()));
  // Only a file written just now, one 49 hours old and a missing one are tried, so the exact age
  // limit is not pinned here.
  fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(49));
  EXPECT_FALSE(isfilerecent(f.string()));
}

}  // namespace
}  // namespace brevanth
