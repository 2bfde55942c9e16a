// The stored-password command (brevanth-password) as the laboratory's IT
// person runs it: on a terminal, and fed from a pipe by a set-up script.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "platform/paths.h"

extern char** environ;

namespace brevanth {
namespace {

std::string tool() { return (ExecutableFolder().parent_path() / "brevanth-password").string(); }

struct ToolRun {
  int status = -1;
  std::string out;       // standard output: the stored form
  std::string terminal;  // everything the terminal showed (or standard error from a pipe)
  bool echoafter = false;  // the terminal echoes again once the tool has gone
};

// Reads what `fd` offers within a short wait; false at its end.
bool readsome(int fd, std::string& into) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 10000) <= 0) throw std::runtime_error("the tool went silent");
  char buf[4096];
  const ssize_t n = read(fd, buf, sizeof buf);
  if (n <= 0) return false;  // a pty master reads EIO once the tool has gone
  into.append(buf, static_cast<size_t>(n));
  return true;
}

// Runs the tool with `in` and `err` as its standard input and error, and its
// standard output on a pipe; `converse` talks to their other ends while it runs.
template <typename Converse>
ToolRun run(int in, int err, Converse converse) {
  int outpipe[2];
  if (pipe2(outpipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outpipe[1], STDOUT_FILENO);
  const std::string path = tool();
  std::vector<char*> argv{const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(outpipe[1]);
  if (rc != 0) throw std::runtime_error("cannot start " + path);
  ToolRun r;
  converse(r);
  while (readsome(outpipe[0], r.out)) {
  }
  close(outpipe[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  return r;
}

// On a terminal: the prompts, then each answer only after its prompt, as a
// person types; nothing typed is shown.
ToolRun onterminal(const std::string& first, const std::string& second) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("no pty");
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  ToolRun r = run(slave, slave, [&](ToolRun& t) {
    close(slave);
    auto answer = [&](const std::string& prompt, const std::string& text) {
      while (t.terminal.find(prompt) == std::string::npos)
        if (!readsome(master, t.terminal)) return;
      const std::string line = text + "\n";
      if (write(master, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("write to pty failed");
    };
    answer("Password: ", first);
    answer("Again: ", second);
    while (readsome(master, t.terminal)) {
    }
  });
  termios after{};
  r.echoafter = tcgetattr(master, &after) == 0 && (after.c_lflag & ECHO) != 0;
  close(master);
  return r;
}

// From a pipe; standard error is kept in `terminal`.
ToolRun frompipe(const std::string& input) {
  int inpipe[2], errpipe[2];
  if (pipe2(inpipe, O_CLOEXEC) != 0 || pipe2(errpipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  ToolRun r = run(inpipe[0], errpipe[1], [&](ToolRun& t) {
    close(inpipe[0]);
    close(errpipe[1]);
    if (write(inpipe[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
      throw std::runtime_error("write to pipe failed");
    close(inpipe[1]);
    while (readsome(errpipe[0], t.terminal)) {
    }
  });
  close(errpipe[0]);
  return r;
}

TEST(StoredPassword, TheTerminalNeverShowsThePasswordAndTheStoredFormReadsBack) {
  const std::string password = "Gr\xC3\xB6\xC3\x9F" "e 1;'\"x";
  ToolRun r = onterminal(password, password);
  ASSERT_EQ(r.status, 0) << r.terminal;
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.back(), '\n');
  const std::string stored = r.out.substr(0, r.out.size() - 1);
  EXPECT_EQ(stored, encrypttohex(password));
  EXPECT_EQ(decryptfromhex(stored), password);
  EXPECT_EQ(r.terminal.find("Gr"), std::string::npos) << r.terminal;
  EXPECT_NE(r.terminal.find("Again: "), std::string::npos) << r.terminal;
  EXPECT_TRUE(r.echoafter);

  ToolRun differ = onterminal(password, password + "!");
  EXPECT_EQ(differ.status, 1);
  EXPECT_EQ(differ.out, "");
  EXPECT_NE(differ.terminal.find("the two entries differ; nothing was printed"), std::string::npos)
      << differ.terminal;
  EXPECT_EQ(differ.terminal.find("Gr"), std::string::npos) << differ.terminal;
}

// From a pipe the first line is taken once; what the stored form cannot hold
// is refused with the reason and nothing on standard output.
TEST(StoredPassword, APipedLineIsTakenOnceAndWhatCannotBeStoredIsRefused) {
  struct Case {
    std::string input;
    std::string password;  // empty when refused
    std::string why;
  };
  const std::vector<Case> cases = {
      {"lab-db pw\n", "lab-db pw", ""},
      {"caf\xC3\xA9\r\nsecond line\n", "caf\xC3\xA9", ""},
      {"no line end", "no line end", ""},
      {"\n", "", "no password was given"},
      {"", "", "no password was given"},
      {"\xE2\x82\xAC" "uro\n", "", "characters up to U+00FF only"},
      {"\xFF\xFE\n", "", "not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ToolRun r = frompipe(c.input);
    if (c.password.empty()) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.terminal.find(c.why), std::string::npos);
    } else {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, encrypttohex(c.password) + "\n");
    }
  }
}

}  // namespace
}  // namespace brevanth
