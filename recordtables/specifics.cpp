#include "recordtables/specifics.h"

namespace brevanth {

specificsdefn zyspecifics;

}  // namespace brevanth
