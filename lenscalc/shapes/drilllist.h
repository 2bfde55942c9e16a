// tdrilllist: the drill lines of one job, completed for the other lens.
#pragma once

#include "foundation/delimited.h"

namespace brevanth {

class tdrilllist {
 public:
  StringList drilllines;  // whole DRILL and DRILLE lines

  // The eye of the first line is the job's: lines of the other eye are
  // dropped and each line of that eye is appended again mirrored. A first
  // line for both lenses ('B') leaves the list as it is.
  void mirrordrilllines();
};

}  // namespace brevanth
