#include "recordtables/sessionloghook.h"

namespace brevanth {

namespace {
tglobalsessionloghook installedhook = nullptr;
}  // namespace

void setglobalsessionloghook(tglobalsessionloghook hook) { installedhook = hook; }

void callglobalsessionlog(const std::string& s) {
  if (!installedhook) return;
  try {
    installedhook(s);
  } catch (...) {
    // A log line must never break the write that caused it.
  }
}

}  // namespace brevanth
