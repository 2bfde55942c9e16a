// The order-entry messages in English, as a session without a language file
// has them, and the process-wide order limits put back after a test.
#pragma once

#include "orderrules/input/messages.h"
#include "orderrules/session/labconfiglimits.h"

namespace brevanth::test {

inline userconstdefn englishmessages() {
  tmessagesdefn m;
  readmessages(m, nullptr);
  return m.inpmess;
}

// Restores the process-wide order limits when the test ends.
class LimitsGuard {
 public:
  LimitsGuard() : saved_(labconfiglimits()) {}
  ~LimitsGuard() { labconfiglimits() = saved_; }

 private:
  tlabconfiglimits saved_;
};

}  // namespace brevanth::test
