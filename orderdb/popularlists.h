// The popular values offered for quick entry of a prescription and frame.
#pragma once

#include "foundation/delimited.h"

namespace brevanth {

struct tPopularlistsdefn {
  StringList PopSphslist, PopPlusCylslist, PopMinusCylslist, PopAxislist, PopAddslist,
      PopDiaslist, PopPrismlist, PopAlist, PopBlist, PopDBLlist, PopPDslist, PopNearPDslist,
      PopHtslist;

  // Fills every list with its built-in values.
  void init();
  // Empties every list.
  void done();
};

}  // namespace brevanth
