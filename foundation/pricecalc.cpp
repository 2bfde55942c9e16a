#include "foundation/pricecalc.h"

#include <cfenv>
#include <cmath>

namespace brevanth {

double calcnettamount(int32_t quantity, double unitprice, int32_t discount) {
  if (discount > 10000 || discount < -10000) discount /= 100;
  long double gross = static_cast<long double>(quantity) * unitprice;
  const bool negative = gross < 0;
  if (negative) gross = -gross;
  // The extra thousandth lifts an exact half cent, and values a hair below
  // it through representation error, to the next cent.
  long double amount = gross - gross * discount / 10000.0L + 0.001L;
  long double whole = 0;
  long double fraction = std::modf(amount, &whole);
  // Ties go to the even cent; nearbyint follows the current mode, which we pin.
  const int oldmode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  long double cents = std::nearbyint(fraction * 100.0L);
  std::fesetround(oldmode);
  long double net = whole + cents / 100.0L;
  return static_cast<double>(negative ? -net : net);
}

}  // namespace brevanth
