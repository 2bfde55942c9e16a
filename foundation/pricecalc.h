// Net amount of one price line.
//
// Quantity times unit price less a discount given in hundredths of a
// percent, brought to whole cents. Every printed or exported line amount
// goes through here, so the cent it lands on must not depend on the caller.
#pragma once

#include <cstdint>

namespace brevanth {

// `discount` is in hundredths of a percent (1250 = 12.50 %). A magnitude
// above 10000 is taken as having been given one scale too high and divided
// by 100. Half a cent goes up in magnitude; a negative gross stays negative.
double calcnettamount(int32_t quantity, double unitprice, int32_t discount);

}  // namespace brevanth
