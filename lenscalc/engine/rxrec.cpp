/*
 * Writes a point as text: 125, 250, 375 gives "1.25 2.50 3.75".
 */
#include "lenscalc/engine/rxrec.h"

#include "foundation/conversions.h"

namespace brevanth {

std::string xyzdefn::asstring() const {
  return hundredthstostr(x) + " " + hundredthstostr(y) + " " + hundredthstostr(z);
}

}  // namespace brevanth
