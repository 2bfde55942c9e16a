#include "recordtables/jarerror.h"

#include <fmt/format.h>

namespace brevanth {

void tjarerror::clearerror() {
  errorcode = 0;
  errormess.clear();
}

void tjarerror::seterror(int32_t aerrorcode, const std::string& aerrormess) {
  if (errorcode == 0) errorcode = aerrorcode;
  if (errormess.empty()) errormess = aerrormess;
  lasterrormess = aerrormess;
  // The line names the first error on purpose: the log tells what a chain of
  // failures started with, the newest message is in lasterror.
  if (loglist) loglist->push_back(fmt::format("{} {}", errorcode, errormess));
}

}  // namespace brevanth
