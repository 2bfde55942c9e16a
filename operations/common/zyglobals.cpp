/*
 * Defines the two process-wide values, unset until the host assigns them.
 */
#include "operations/common/zyglobals.h"

namespace brevanth {

tQVRDatadefn* zyorderdata = nullptr;
bool zysuperuser = false;

}  // namespace brevanth
