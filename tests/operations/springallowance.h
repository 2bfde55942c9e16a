// Test support: the promotion allowance the allowance tests write, 5 of one
// lens to one customer in the spring promotion.
#pragma once

#include "operations/inventory/advobj.h"

namespace brevanth::test {

inline advcustomerdefn springallowance() {
  advcustomerdefn c;
  c.name = "SPRING";
  c.customer = "ACC1";
  c.productcode = "LENS1";
  c.startdate = "260101";
  c.enddate = "261231";
  c.allowed = 5;
  c.used = 1;
  c.sourceid = "SRC9";
  c.paidfor = true;
  return c;
}

}  // namespace brevanth::test
