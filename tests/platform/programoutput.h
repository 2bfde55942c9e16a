// Runs a program from an argument vector (no shell) and gives what it wrote
// on its standard output, for tests that read back files through outside
// tools (pdfinfo, zbarimg, lpadmin).
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace brevanth::test {

// The program's standard output; `status` gets its exit code (-1 when it
// could not be started). Standard error goes where the test's goes.
inline std::string programoutput(const std::vector<std::string>& argv, int* status = nullptr) {
  if (status) *status = -1;
  int fds[2];
  if (argv.empty() || pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (status) *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128;
  }
  close(fds[0]);
  return out;
}

// The value of one "Name:   value" line of pdfinfo's report; empty when absent.
inline std::string pdfinfovalue(const std::string& report, const std::string& name) {
  const std::string key = "\n" + name + ":";
  const std::string text = "\n" + report;
  const size_t at = text.find(key);
  if (at == std::string::npos) return {};
  size_t from = at + key.size();
  while (from < text.size() && text[from] == ' ') ++from;
  return text.substr(from, text.find('\n', from) - from);
}

}  // namespace brevanth::test
