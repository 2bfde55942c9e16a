// Several programs at once, each in a process of its own (forked, so each
// opens its own connections): the numbers each program hands back, for the
// tests that prove two programs never share a counter value.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace brevanth::test {

// Runs program(1) .. program(count) at the same time and returns every
// number they sent, program by program. A program that ends otherwise than
// with all `each` numbers sent fails the test.
inline std::vector<int64_t> runprograms(int count, size_t each,
                                        const std::function<std::vector<int64_t>(int program)>& program) {
  std::vector<int> results;
  std::vector<pid_t> children;
  for (int p = 1; p <= count; ++p) {
    int fds[2];
    if (pipe(fds) != 0) {
      ADD_FAILURE() << "no pipe for program " << p;
      break;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      ADD_FAILURE() << "no process for program " << p;
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      const std::vector<int64_t> got = program(p);
      const size_t bytes = got.size() * sizeof(int64_t);
      const bool sent = write(fds[1], got.data(), bytes) == static_cast<ssize_t>(bytes);
      // _exit: the child must not run this process's destructors (they
      // would drop the test database).
      _exit(sent && got.size() == each ? 0 : 3);
    }
    close(fds[1]);
    children.push_back(pid);
    results.push_back(fds[0]);
  }
  std::vector<int64_t> numbers;
  for (size_t i = 0; i < children.size(); ++i) {
    int64_t n = 0;
    while (read(results[i], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) numbers.push_back(n);
    close(results[i]);
    int status = 0;
    waitpid(children[i], &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "program " << i + 1;
  }
  return numbers;
}

}  // namespace brevanth::test
