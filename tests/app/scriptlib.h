// Test helper: runs the shell functions of the scripts beside the program
// (scripts/lib/*.sh) in bash, sourced as scripts/run and scripts/test
// source them, with an environment of the test's choosing, and gives what
// they wrote and how they ended. Only a test compiled with
// BREVANTH_SCRIPTS_FOLDER (tests/CMakeLists.txt) includes it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace brevanth::test {

struct ScriptRun {
  int status = -1;  // the exit code; 128 + the signal that ended it
  std::string out;
  std::string err;
};

// Sources the files of scripts/lib named in `libs` (in order) and runs
// `code` with `args` as its positional parameters. `env` holds the whole
// environment ("NAME=value"); empty, bash gets this process's.
inline ScriptRun runscriptlib(const std::vector<std::string>& libs, const std::string& code,
                              const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  std::string sources;
  for (const std::string& lib : libs)
    sources += "source \"" BREVANTH_SCRIPTS_FOLDER "/lib/" + lib + "\" || exit 99\n";
  std::vector<std::string> all{"bash", "-c", sources + code, "bash"};
  all.insert(all.end(), args.begin(), args.end());
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envcopy = env;
  std::vector<char*> envp;
  for (std::string& e : envcopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "bash", &actions, nullptr, argv.data(), env.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  ScriptRun run;
  if (rc == 0) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && poll(fds, 2, -1) > 0) {
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !fds[i].revents) continue;
        char buf[4096];
        const ssize_t n = read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          into[i]->append(buf, static_cast<size_t>(n));
        } else {
          fds[i].fd = -1;
          --open;
        }
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  close(out[0]);
  close(err[0]);
  if (rc != 0) throw std::runtime_error("cannot start bash");
  return run;
}

}  // namespace brevanth::test
