#include "foundation/externaltrack.h"

namespace brevanth {
namespace {

TExternalTrackHook& hookslot() {
  static TExternalTrackHook hook = nullptr;
  return hook;
}

}  // namespace

bool externaltrackloaded = false;

void setexternaltrackhook(TExternalTrackHook hook) { hookslot() = hook; }

void addexternaltrack(int32_t orderstatus, std::string_view user, int64_t jobnum) {
  if (TExternalTrackHook hook = hookslot()) {
    try {
      hook(orderstatus, std::string(user), jobnum);
    } catch (...) {
      // The caller has written its row already; a tracking failure must not
      // undo or interrupt that.
    }
  }
}

}  // namespace brevanth
