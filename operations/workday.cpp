#include "operations/workday.h"

#include <cmath>

#include "foundation/datetexts.h"
#include "platform/datetime.h"

namespace brevanth {

tzyworkday::tzyworkday() : tzyworkday(Now()) {}

tzyworkday::tzyworkday(double now) {
  const double today = std::floor(now);
  onemonthago = datetoyymmdd(now - 30);
  // Day 0 (1899-12-30) was a Saturday: Monday gives 1 ... Sunday 7.
  int isoweekday = static_cast<int>(std::fmod(std::fmod(today, 7.0) + 7.0 + 5.0, 7.0)) + 1;
  startofthisweek = datetoyymmdd(today - isoweekday);
}

tzyworkday::~tzyworkday() = default;

}  // namespace brevanth
