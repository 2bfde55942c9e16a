/*
 * Starts child processes straight from an argument vector and turns the way they end into one exit
 * code. SpawnProcess resolves the program through FindOnPath before anything is started, then
 * gives the found path and the caller's arguments to posix_spawn. The process id it yields goes to
 * WaitProcess, which reaps the child, so each id is good for one wait. SplitCommandLine stands
 * apart from this path and makes an argument vector out of a single text.
 */
#include "platform/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace brevanth {
namespace {

// stat follows symbolic links, so a link to a program counts. Folders often carry the execute
// permission too, hence the test for a regular file.
bool isexecutable(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

int SpawnProcess(const std::vector<std::string>& argv, const std::string& workdir, pid_t& pid) {
  pid = 0;
  if (argv.empty() || argv[0].empty()) return ENOENT;
  const std::string program = FindOnPath(argv[0]);
  if (program.empty()) return ENOENT;
  std::vector<char*> args;
  // The pointers borrow the strings of argv, which outlive the call; posix_spawn does not write
  // through them.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder changes in the child only; this process stays where it is.
  if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) pid = 0;
  return rc;
}

int ExitCodeOfStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by signal 9 gives 137, as shells report it.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

int WaitProcess(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A signal handled here merely interrupts the wait, so it starts again.
    if (errno != EINTR) return -1;
  }
  return ExitCodeOfStatus(status);
}

std::string FindOnPath(std::string_view program) {
  std::string name(program);
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return isexecutable(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    size_t colon = dirs.find(':');
    // An empty entry is the current folder. Chosen as a view rather than
    // assigned into a string: GCC 12 warns falsely (-Wrestrict) about
    // assigning a literal to a string at -O2.
    std::string_view dir = dirs.substr(0, colon);
    if (dir.empty()) dir = ".";
    std::string candidate(dir);
    candidate += '/';
    candidate += name;
    if (isexecutable(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return {};
}

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  // inword lets an empty quoted parameter count: a "b c" "" gives three items, the last one empty.
  bool inword = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
      current += '"';
      inword = true;
      ++i;
    } else if (c == '"') {
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        current += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
      inword = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inword) out.push_back(current);
      current.clear();
      inword = false;
    } else {
      current += c;
      inword = true;
    }
  }
  if (inword) out.push_back(current);
  return out;
}

}  // namespace brevanth
