/*
 * Starts other programs, follows them to their end, and answers small questions about the
 * environment and the host. runandwaitshell waits for its child itself, while startprocess and
 * startprocessargs return at once and leave the process id in the caller's record. The caller then
 * polls that record with isprocessrunning or ends the process with stopprocess. hProcess is the
 * one field those two go by, and 0 there means there is nothing left to poll or kill.
 */
#include "foundation/processes.h"

#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "foundation/conversions.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace brevanth {
namespace {

// Also a mark in getlocalip's cache: while the cache holds this text, the next call looks the name
// up again.
constexpr const char* kUnresolved = "1.0.0.7";

// A program runs itself; anything else opens with the desktop's default
// application, which is what the system's "default verb" does.
std::vector<std::string> commandfor(std::string_view program, std::string_view parameters) {
  const std::string name = NativePath(program);
  // The parameters are split and passed on only for a program found here; a document or address
  // opens without them.
  if (!FindOnPath(name).empty()) {
    std::vector<std::string> argv{name};
    for (std::string& a : SplitCommandLine(parameters)) argv.push_back(std::move(a));
    return argv;
  }
  // Only what exists (or a web or mail address) can be opened; the rest
  // fails to start as a missing program would.
  std::error_code ec;
  // "://" may stand anywhere in the name, but "mailto:" only at its start. Both skip the test for
  // an existing file.
  const bool address = name.find("://") != std::string::npos || name.rfind("mailto:", 0) == 0;
  if (!address && !std::filesystem::exists(name, ec)) return {};
  return {"xdg-open", name};
}

}  // namespace

std::string getenvvar(std::string_view name) {
  // getenv gives null for a variable that is not set, so unset and empty look the same to the
  // caller.
  const char* v = std::getenv(std::string(name).c_str());
  return v ? std::string(v) : std::string();
}

int setenvvar(std::string_view name, std::string_view value) {
  // The final 1 replaces a value that is already set.
  if (::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0) return errno;
  return 0;
}

// True says only that the program ran to its end: one that exits with code 3 still gives true.
bool runandwait(std::string_view program, std::string_view parameters) {
  int exitcode = 0;
  return runandwaitshell(program, parameters, "", exitcode, -1);
}

bool runandwaitshell(std::string_view program, std::string_view parameters,
                     std::string_view folder, int& exitcode, int showmode) {
  pid_t pid = 0;
  if (SpawnProcess(commandfor(program, parameters), NativePath(folder), pid) != 0) {
    exitcode = 1;
    return false;
  }
  // Polls every 50 ms with no time limit. waitpid gives 0 while the child runs and -1 with EINTR
  // when a signal cuts in; both fall through to the sleep and another try.
  while (true) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      exitcode = ExitCodeOfStatus(status);
      return true;
    }
    if (r < 0 && errno != EINTR) {
      exitcode = 1;
      return true;  // reaped elsewhere: it has ended all the same
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

namespace {

// Starts program and arguments into `info`; 0 or the errno of the failure.
int spawnprocess(std::string_view program, const std::vector<std::string>& parameters,
                 int showmode, TProcessInformation& info, TStartupInfo& startup) {
  // Cleared before the start, so that after a failure hProcess is 0 and isprocessrunning gives
  // false for the record.
  info = TProcessInformation{};
  startup = TStartupInfo{68, 1u, showmode};
  std::vector<std::string> argv{NativePath(program)};
  argv.insert(argv.end(), parameters.begin(), parameters.end());
  pid_t pid = 0;
  const int rc = SpawnProcess(argv, "", pid);
  if (rc != 0) return rc;
  // Both fields get the same id, but only hProcess is set back to 0 at the end; dwProcessId still
  // tells which process it was.
  info.hProcess = pid;
  info.dwProcessId = pid;
  return 0;
}

std::string startfailure(std::string_view program, std::string_view parameters, int rc) {
  return "Cannot start the application " + std::string(program) + " " + std::string(parameters) +
         " " + std::strerror(rc);
}

}  // namespace

bool startprocess(std::string_view program, std::string_view parameters, int showmode,
                  TProcessInformation& info, TStartupInfo& startup, std::string& errortext) {
  const int rc = spawnprocess(program, SplitCommandLine(parameters), showmode, info, startup);
  errortext = rc == 0 ? std::string() : startfailure(program, parameters, rc);
  return rc == 0;
}

bool startprocessargs(std::string_view program, const std::vector<std::string>& parameters,
                      int showmode, TProcessInformation& info, TStartupInfo& startup,
                      std::string& errortext) {
  const int rc = spawnprocess(program, parameters, showmode, info, startup);
  // Joined for the error text alone. The process gets the vector as it is, so an argument "a b"
  // stays one argument though the message shows it without quotes.
  std::string joined;
  for (const std::string& p : parameters) joined += (joined.empty() ? "" : " ") + p;
  errortext = rc == 0 ? std::string() : startfailure(program, joined, rc);
  return rc == 0;
}

bool isprocessrunning(TProcessInformation& info, int& exitcode) {
  // An empty record leaves exitcode as the caller had it.
  if (info.hProcess == 0) return false;
  int status = 0;
  pid_t r = ::waitpid(info.hProcess, &status, WNOHANG);
  if (r == 0) {
    exitcode = kStillActive;
    return true;
  }
  if (r == info.hProcess) {
    exitcode = ExitCodeOfStatus(status);
    // waitpid has just reaped the child, so the system may give its id to another process.
    // Clearing it keeps a later stopprocess from killing that one.
    info.hProcess = 0;
    return false;
  }
  stopprocess(info);
  return false;
}

void stopprocess(TProcessInformation& info) {
  if (info.hProcess != 0) {
    // The wait follows only a kill that succeeded; the record is cleared in either case.
    if (::kill(info.hProcess, SIGKILL) == 0) WaitProcess(info.hProcess);
  }
  info.hProcess = 0;
}

std::string getlocalip() {
  // Shared by all calls: once an address is found it is kept until the program ends, even if the
  // host's address changes.
  static std::string cache;
  if (!cache.empty() && cache != kUnresolved) return cache;
  std::string result = kUnresolved;
  char host[256] = {0};
  // One byte less than the zeroed buffer is offered, so the name ends in a zero even when it is
  // cut.
  if (::gethostname(host, sizeof host - 1) == 0) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &list) == 0 && list) {
      for (addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {0};
        auto* sin = reinterpret_cast<sockaddr_in*>(a->ai_addr);
        if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) {
          result = text;
          break;
        }
      }
      ::freeaddrinfo(list);
    }
  }
  cache = result;
  return result;
}

std::string getprocessidstr() { return std::to_string(::getpid()); }

bool isdebugging() {
  std::string status;
  if (!ReadFileBytes("/proc/self/status", status)) return false;
  size_t at = status.find("TracerPid:");
  if (at == std::string::npos) return false;
  // "TracerPid:" is 10 characters long, so the number's text starts at at + 10 and runs to the end
  // of its line. The kernel writes 0 there when no process is tracing this one.
  return strtointsafe(status.substr(at + 10, status.find('\n', at) - at - 10)) != 0;
}

// flag and the return value are always the same. The fragments are looked for anywhere in the text
// without regard to case, and a text that holds none of them counts as the service's own fault.
bool isservicefault(std::string_view errortext, bool& flag) {
  static const char* const kTransport[] = {
      "Service Unavail", "Service Temporarily Unavailable (503)",
      "The handle is in the wrong state", "XML document must", "Forbidden (403)",
      "Not found (404)", "Timed Out", "Bad Gateway (502)", "invalid or unrecognized response",
      "invalid url", "connection with the server", "Unable to load WSDL File"};
  for (const char* fragment : kTransport) {
    if (posignorecase(fragment, errortext) > 0) {
      flag = false;
      return false;
    }
  }
  flag = true;
  return true;
}

}  // namespace brevanth
