// The symbol shown for a customer's currency code on prints and business
// records.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

// "USD" "$", "GBP" "£", "EUR" "€" (the code in any letter case); any other
// code an empty text.
std::string getcurrencysymbol(std::string_view code);

}  // namespace brevanth
