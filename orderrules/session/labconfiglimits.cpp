/*
 * Holds a single mutable limits object, built on first use.
 */
#include "orderrules/session/labconfiglimits.h"

namespace brevanth {

tlabconfiglimits& labconfiglimits() {
  static tlabconfiglimits limits;
  return limits;
}

}  // namespace brevanth
