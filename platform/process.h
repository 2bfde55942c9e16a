// Starting other programs without a shell.
//
// Programs are started from an argument vector with posix_spawn, so no text
// of a parameter is ever read by a shell. A program name without "/" is
// looked up on PATH.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

// Starts argv[0] with the arguments; `workdir` empty keeps the current
// folder. 0 and the new process id, or the errno of the failure.
int SpawnProcess(const std::vector<std::string>& argv, const std::string& workdir, pid_t& pid);

// Waits until the started process ends: its exit code, 128 + the signal that
// ended it, or -1 when it is no child of this process.
int WaitProcess(pid_t pid);

// The exit code of a wait status, as WaitProcess gives it.
int ExitCodeOfStatus(int status);

// The full path of an executable program on PATH (or the name itself when it
// holds a "/" and is executable); empty when there is none.
std::string FindOnPath(std::string_view program);

// Splits a parameter text as the system's command lines are written: blanks
// separate, double quotes group (the quotes are dropped), `\"` is a quote and
// `""` inside quotes is a quote.
std::vector<std::string> SplitCommandLine(std::string_view text);

}  // namespace brevanth
