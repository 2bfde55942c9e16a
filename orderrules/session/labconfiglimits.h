// The process-wide limits that the laboratory configuration sets and the
// order rules check against.
//
// One set per process: the last laboratory configuration read wins. Values
// in hundredths unless said otherwise.
#pragma once

namespace brevanth {

struct tlabconfiglimits {
  int MaxPrism = 10;  // whole dioptres
  double AxisRounding = 1.0;  // degrees
  int MinHeightAllowance = 0;
  int SupraLimitMin = -9999;
  int SupraLimitMax = 0;
  int SafetyMaxPower = 3000;
  int SafetyMinPower = -3000;
  int SafetyMaxCyl = 1200;
};

tlabconfiglimits& labconfiglimits();

}  // namespace brevanth
