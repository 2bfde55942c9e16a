/*
 * Holds the process's single defaults record; resetting assigns a freshly built one.
 */
#include "lenscalc/engine/calcdefaults.h"

namespace brevanth {

tcalcdefaults calcdefaults;

void resetcalcdefaults() { calcdefaults = tcalcdefaults{}; }

}  // namespace brevanth
