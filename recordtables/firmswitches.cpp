/*
 * Defines the single set of switches that the program shares.
 */
#include "recordtables/firmswitches.h"

namespace brevanth {

specificsdefn zyspecifics;

}  // namespace brevanth
