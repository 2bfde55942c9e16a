// Runs the built `brevanth` program the way a scheduler does, in a folder of
// its own: a copy of the executable with a "files" folder beside it (the
// laboratory configuration), a local data folder holding the program's INI
// file, a data folder whose "Completed" folder receives the hour files, and
// an empty working folder and TMPDIR of its own.
//
// The program is the `brevanth` executable of the build folder that holds the
// running test or benchmark (BREVANTH_EXE overrides it).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

extern char** environ;

namespace brevanth::test {

inline std::filesystem::path builtprogram() {
  if (const char* exe = std::getenv("BREVANTH_EXE"); exe && *exe) return exe;
  // tests/test_app or bench/bench_x sit one folder below the build folder.
  return ExecutableFolder().parent_path() / "brevanth";
}

struct ExportResult {
  int status = -1;             // exit status, or -1 when it did not exit normally
  std::string output;          // standard output
  std::string errors;          // standard error
  std::vector<std::string> lines;
  double cpuseconds = 0;       // the program's processor time, user and system
  long peakkib = 0;            // its peak resident memory
};

// Processor seconds, user and system, of a finished child's usage.
inline double usageseconds(const rusage& usage) {
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class ExportSandbox {
 public:
  // `root` is an empty folder owned by the caller.
  explicit ExportSandbox(const std::filesystem::path& root) : root_(root) {
    std::filesystem::create_directories(root_ / "bin" / "files");
    std::filesystem::create_directories(root_ / "local" / "Tarvemond");
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::create_directories(workfolder());
    std::filesystem::create_directories(tempfolder());
    std::filesystem::copy_file(builtprogram(), exe(),
                               std::filesystem::copy_options::overwrite_existing);
  }

  std::filesystem::path exe() const { return root_ / "bin" / "brevanth"; }
  std::filesystem::path filesfolder() const { return root_ / "bin" / "files"; }
  std::filesystem::path datafolder() const { return root_ / "data"; }
  std::filesystem::path completed() const { return root_ / "data" / "Completed"; }
  // The program's working folder and its TMPDIR, both empty at the start.
  std::filesystem::path workfolder() const { return root_ / "work"; }
  std::filesystem::path tempfolder() const { return root_ / "tmp"; }
  std::string localfolderarg() const { return "LOCALFOLDER=" + (root_ / "local").string() + "/"; }
  // The local data folder LOCALFOLDER= gives, and the program's INI file in it.
  std::filesystem::path localdatafolder() const { return root_ / "local" / "Tarvemond"; }
  std::filesystem::path inifile() const { return localdatafolder() / "brevanth.ini"; }
  // The memo line that names both.
  std::string localline() const {
    return "Local data folder " + localdatafolder().string() + "/, INI file " + inifile().string();
  }

  void writefile(const std::filesystem::path& path, const std::string& bytes) const {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }

  // The laboratory configuration for a MySQL server at host:port; `extra`
  // holds more lines of its [DATABASE] section, each ended by CR LF.
  void configure(const std::string& database, const std::string& host, unsigned port,
                 const std::string& user, const std::string& passwordhex, const std::string& extra = "") const {
    writefile(filesfolder() / "Labconfig.data",
              "[DATABASE]\r\nDATABASENAME=" + database + "\r\nHOSTNAME=" + host +
                  "\r\nMYSQLPORT=" + std::to_string(port) + "\r\nUSERNAME=" + user +
                  "\r\nUSERPASSWORD=" + passwordhex + "\r\n" + extra);
    writefile(root_ / "local" / "Tarvemond" / "brevanth.ini",
              "[Data]\r\nFolder=" + datafolder().string() + "/\r\n");
  }

  // Standard error goes where standard output does, as a cron line's
  // ">>log 2>&1" sends it; `errors` then stays empty.
  bool onestream = false;
  // The program is bound by the folders' modes as another account would be:
  // the superuser runs it without its rights over files (through setpriv),
  // so a folder of mode 0555 refuses it too. See modescanbind().
  bool boundbymodes = false;
  static bool modescanbind() { return geteuid() != 0 || access(kSetpriv, X_OK) == 0; }

  // With `signalafter` set, the program gets SIGTERM once its output holds
  // that text. `onoutput` sees the whole output so far after each read.
  ExportResult run(const std::vector<std::string>& args, const std::string& signalafter = "",
                   const std::function<void(const std::string&)>& onoutput = nullptr) const {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const std::string errorfile = (root_ / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (onestream)
      posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    else
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0644);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const std::string cwd = workfolder().string();
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<std::string> env_strings{"TMPDIR=" + tempfolder().string()};
    // The program finds its files folder beside its own copy, not the test program's.
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).rfind("TMPDIR=", 0) != 0 && std::string_view(*e).rfind("BREVANTH_FILES_FOLDER=", 0) != 0)
        env_strings.emplace_back(*e);
    std::vector<char*> env;
    for (std::string& s : env_strings) env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> argv_strings;
    if (boundbymodes && geteuid() == 0)
      argv_strings = {kSetpriv, "--bounding-set", "-dac_override,-dac_read_search", "--"};
    argv_strings.push_back(exe().string());
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      throw std::runtime_error("cannot start " + exe().string());
    }
    ExportResult result;
    char buf[65536];
    ssize_t n;
    bool signalled = false;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
      result.output.append(buf, static_cast<size_t>(n));
      if (onoutput) onoutput(result.output);
      if (!signalafter.empty() && !signalled && result.output.find(signalafter) != std::string::npos) {
        kill(pid, SIGTERM);
        signalled = true;
      }
    }
    close(fds[0]);
    int wstatus = 0;
    rusage usage{};
    wait4(pid, &wstatus, 0, &usage);
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (!onestream) {
      std::ifstream errors(errorfile, std::ios::binary);
      result.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    }
    result.cpuseconds = usageseconds(usage);
    result.peakkib = usage.ru_maxrss;
    size_t start = 0;
    while (start < result.output.size()) {
      size_t end = result.output.find('\n', start);
      if (end == std::string::npos) end = result.output.size();
      result.lines.push_back(result.output.substr(start, end - start));
      start = end + 1;
    }
    return result;
  }

 private:
  static constexpr const char* kSetpriv = "/usr/bin/setpriv";
  std::filesystem::path root_;
};

}  // namespace brevanth::test
