// The chasing program: a second process of the program's own executable,
// started in its chasing mode for one user, beside the program that starts
// it.
//
// The parameters go as separate arguments, "CHASE", "USER=" + the user and,
// for a super user (zysuperuser), "SUPER", so a user id never adds a
// parameter of its own. Freeing the object leaves the process running;
// CloseDown stops it and reaps it.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/processes.h"

namespace brevanth {

class tChaseObj {
 public:
  TProcessInformation ChaseProc;
  TStartupInfo ChaseInfo;
  bool Launched = false;
  bool CanRestart = true;
  uint32_t ExitWord = 0;
  // Why the last launch failed; empty after one that started.
  std::string lasterror;

  // Starts the chasing program unless it was launched already.
  void LaunchChase(const std::string& userid);
  // Whether the started process still runs; ExitWord holds its exit code
  // (259 while it runs).
  bool IsRunning();
  // Stops a running chasing program; true when none is launched any more.
  bool CloseDown();
};

}  // namespace brevanth
