/*
 * Switches one feature letter on or off in place, keeping the others' order.
 */
#include "exchange/jobdata/csvformat.h"

namespace brevanth {

void tcsvformatdefn::setcustomerreference(bool value) {
  const size_t at = features.find('U');
  if (value && at == std::string::npos) features += 'U';
  if (!value && at != std::string::npos) features.erase(at, 1);
}

}  // namespace brevanth
