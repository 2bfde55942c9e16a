// A log line of the web clients: the local date and time (short date and
// long time of the process's format settings), a blank, then the text.
#pragma once

#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace brevanth {

inline std::string datedline(std::string_view text) {
  const TDateTime now = Now();
  return DateToStr(now) + " " + TimeToStr(now) + " " + std::string(text);
}

}  // namespace brevanth
