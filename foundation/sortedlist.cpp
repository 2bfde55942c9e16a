/*
 * Finds places in a sorted list by binary search under one case-blind comparison, which insertion
 * and lookup must share. An insertion moves later lines up by one, so positions given earlier may
 * no longer hold.
 */
#include "foundation/sortedlist.h"

#include <algorithm>

#include "platform/asciicase.h"

namespace brevanth {

namespace {

bool lessnocase(const std::string& a, std::string_view b) { return asciicomparenocase(a, b) < 0; }

}  // namespace

int tsortedlist::add(std::string_view text) {
  const auto at = std::lower_bound(lines_.begin(), lines_.end(), text, lessnocase);
  // The search stops at the first line not below the text, so an equal one can stand nowhere else.
  if (at != lines_.end() && asciicomparenocase(*at, text) == 0)
    return static_cast<int>(at - lines_.begin());
  const auto index = at - lines_.begin();
  lines_.insert(at, std::string(text));
  return static_cast<int>(index);
}

int tsortedlist::indexof(std::string_view text) const {
  const auto at = std::lower_bound(lines_.begin(), lines_.end(), text, lessnocase);
  if (at != lines_.end() && asciicomparenocase(*at, text) == 0)
    return static_cast<int>(at - lines_.begin());
  return -1;
}

}  // namespace brevanth
