// The laboratory's delivery targets, read once from a sectioned targets file.
//
// Section DAYS keys FRAME and PRODUCTION give the days (in hundredths of a
// day) that a frame takes to arrive and basic production takes; section CAT
// gives extra days per category letter A to Z. `catvalues` holds the
// categories as sorted lines "hundredths right-aligned in six=letter" joined
// by "|".
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

struct labtargetdefn {
  bool loaded = false;
  int framearrivaldays = 0;
  int basicproductiondays = 0;
  std::string catvalues;

  void clear() { loaded = false; }
  // Does nothing once loaded; a missing file loads as all zero.
  void load(std::string_view filename);
};

}  // namespace brevanth
