/*
 * Starts one chasing process at a time and stops it again; Launched follows what IsRunning finds,
 * not the start call itself.
 */
#include "operations/common/chase.h"

#include <vector>

#include "foundation/folders.h"
#include "operations/common/zyglobals.h"

namespace brevanth {

namespace {

constexpr int kShowNormal = 1;

}  // namespace

void tChaseObj::LaunchChase(const std::string& userid) {
  if (Launched) return;
  std::vector<std::string> parameters{"CHASE", "USER=" + userid};
  if (zysuperuser) parameters.emplace_back("SUPER");
  startprocessargs(getexefullname(), parameters, kShowNormal, ChaseProc, ChaseInfo, lasterror);
  // A start that fails leaves Launched false, so a later call tries again.
  Launched = IsRunning();
}

bool tChaseObj::IsRunning() {
  int code = static_cast<int>(ExitWord);
  const bool running = isprocessrunning(ChaseProc, code);
  ExitWord = static_cast<uint32_t>(code);
  return running;
}

bool tChaseObj::CloseDown() {
  // A chasing program that has ended by itself is closed too.
  if (Launched) {
    if (IsRunning()) stopprocess(ChaseProc);
    // Asked again after the stop: if the process still runs, Launched stays true and the caller
    // gets false.
    Launched = IsRunning();
  }
  return !Launched;
}

}  // namespace brevanth
