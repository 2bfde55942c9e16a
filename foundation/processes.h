// Other programs, the environment and the host.
//
// Programs start from an argument vector (posix_spawn), never through a
// shell: the parameter text is split as command lines are written (blanks
// separate, double quotes group). Opening something that is not a program (a
// document, a folder, a web address) is handed to the desktop's default
// application through xdg-open. Show modes have no meaning here and are kept
// only in the start-up record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

// The caller's record of a started process. hProcess is the process id while
// the process is known, 0 once it has ended or was stopped.
struct TProcessInformation {
  int hProcess = 0;
  int hThread = 0;
  int dwProcessId = 0;
  int dwThreadId = 0;
};

struct TStartupInfo {
  int cb = 0;
  unsigned dwFlags = 0;
  int wShowWindow = 0;
};

inline constexpr int kStillActive = 259;

std::string getenvvar(std::string_view name);
// 0, or the system error code.
int setenvvar(std::string_view name, std::string_view value);

// True when the program started and has ended (its exit code is dropped).
bool runandwait(std::string_view program, std::string_view parameters);
// Starts the program (or opens the document) and waits for it; false with
// exit code 1 when it cannot be started. An empty folder keeps the current one.
bool runandwaitshell(std::string_view program, std::string_view parameters,
                     std::string_view folder, int& exitcode, int showmode);
// Starts program and parameters; the error text is empty on success, else
// "Cannot start the application " + the command line + " " + the reason.
bool startprocess(std::string_view program, std::string_view parameters, int showmode,
                  TProcessInformation& info, TStartupInfo& startup, std::string& errortext);
// As startprocess, with each parameter given apart: none is split or read as
// another, whatever blanks or quotes it holds.
bool startprocessargs(std::string_view program, const std::vector<std::string>& parameters,
                      int showmode, TProcessInformation& info, TStartupInfo& startup,
                      std::string& errortext);
// True while running (exit code 259); when ended the record is cleared and
// the exit code given.
bool isprocessrunning(TProcessInformation& info, int& exitcode);
// Ends the process (exit code 0 is not available here: it is killed) and
// clears the record; failures are ignored.
void stopprocess(TProcessInformation& info);

// The first IPv4 address of this host's name in dotted form; "1.0.0.7" when
// it cannot be resolved (and then tried again on the next call).
std::string getlocalip();
std::string getprocessidstr();
bool isdebugging();
// False (flag too) when the text names a transport or availability failure;
// true when it is a fault reported by the service itself.
bool isservicefault(std::string_view errortext, bool& flag);

}  // namespace brevanth
