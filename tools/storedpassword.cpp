// brevanth-password: the stored form of a database password, for the
// USERPASSWORD key of the laboratory configuration (set-up tooling beside
// the program, not part of it; scripts/password builds and runs it).
//
// From a terminal it asks twice without showing what is typed and prints the
// cipher's hex text on standard output, nothing else there. From a pipe it
// takes the first line once, for set-up scripts. The stored form is made
// under BREVANTH_CIPHER_KEY and BREVANTH_CIPHER_CONSTANTS as they are set
// now, so run it with the values the program will have. The password itself
// is never printed; the cipher keeps one byte per character, so a password
// with a character beyond U+00FF is refused rather than stored wrongly.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "foundation/cipher.h"
#include "platform/codepage.h"

namespace {

termios savedterminal;
volatile std::sig_atomic_t echooff = 0;

void restoreterminal() {
  if (echooff) tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedterminal);
  echooff = 0;
}

// Ctrl-C while the echo is off must not leave the terminal without it.
void onsignal(int sig) {
  restoreterminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// One line from standard input without its line end; false at the end of
// the input with nothing read.
bool readline(std::string& line) {
  line.clear();
  char c = 0;
  bool any = false;
  while (true) {
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return any;
    any = true;
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Asks on the terminal with its echo off; the typed line end is not echoed
// either, so the next prompt starts a line of its own.
bool askhidden(const char* prompt, std::string& line) {
  std::fputs(prompt, stderr);
  std::fflush(stderr);
  const bool got = readline(line);
  std::fputs("\n", stderr);
  return got;
}

// Why the password cannot be stored, or empty when it can.
std::string unstorable(const std::string& password) {
  if (password.empty()) return "no password was given";
  if (!brevanth::IsValidUtf8(password)) return "the password is not UTF-8 text";
  for (size_t i = 0; i < password.size();) {
    char32_t cp = 0;
    i += brevanth::DecodeUtf8(password, i, cp);
    if (cp > 0xFF)
      return "the stored form keeps characters up to U+00FF only; choose a password without characters beyond that";
  }
  return std::string();
}

int fail(const std::string& why) {
  std::fprintf(stderr, "brevanth-password: %s; nothing was printed\n", why.c_str());
  return 1;
}

}  // namespace

int main() {
  std::string password;
  if (isatty(STDIN_FILENO)) {
    if (tcgetattr(STDIN_FILENO, &savedterminal) != 0) return fail("cannot read the terminal's settings");
    std::signal(SIGINT, onsignal);
    std::signal(SIGTERM, onsignal);
    std::signal(SIGHUP, onsignal);
    termios quiet = savedterminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) return fail("cannot turn the terminal's echo off");
    echooff = 1;
    std::string again;
    const bool got = askhidden("Password: ", password) && askhidden("Again: ", again);
    restoreterminal();
    if (!got) return fail("the input ended before the password was confirmed");
    if (again != password) return fail("the two entries differ");
  } else if (!readline(password)) {
    return fail("no password was given");
  }
  const std::string why = unstorable(password);
  if (!why.empty()) return fail(why);
  const std::string hex = brevanth::encrypttohex(password);
  // A key the cipher cannot use gives a failure text, never a stored form.
  if (brevanth::decryptfromhex(hex) != password)
    return fail("the cipher settings (BREVANTH_CIPHER_KEY, BREVANTH_CIPHER_CONSTANTS) cannot be used");
  std::printf("%s\n", hex.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}
