/*
 * Upper-cases the code once and compares it whole, so a padded code such as "USD " gets the empty
 * text.
 */
#include "recordtables/currencysymbol.h"

#include "platform/asciicase.h"

namespace brevanth {

std::string getcurrencysymbol(std::string_view code) {
  const std::string upper = asciiuppercase(code);
  if (upper == "USD") return "$";
  if (upper == "GBP") return "\u00a3";
  if (upper == "EUR") return "\u20ac";
  return "";
}

}  // namespace brevanth
