// Process-wide calculation defaults.
//
// Values every calculation engine reads when a job gives none of its own: the
// glazing safety allowance, the full-rim diameter reduction, the standard
// minimum edge per frame type (1/100 mm) and the limits of the input check
// (whole dioptres). They start at the values below; the order session sets
// the safety allowance and the standard edges from the laboratory
// configuration file before any engine is created. The base-selection file
// that new engines copy lives with its class (lenscalc/labfiles/frontcurvefile.h).
//
// One record, calcdefaults. One thread: the program writes it at start and
// reads it afterwards.
#pragma once

#include <cstdint>

namespace brevanth {

struct tcalcdefaults {
  int32_t DefSafetyAllowance = 100;   // a job's CalcSafetyAllowance of 0 takes it
  int32_t DefFullrimAllowance = 100;  // a job's Fullrimallowance of 0 takes it
  int32_t StdEdgePlastic = 80;        // "Plastic", "Plastic Cold" and unknown names
  int32_t StdEdgeMetal = 80;          // "Metal"
  int32_t StdEdgeSupra = 180;         // "Supra"
  int32_t StdEdgeThickSupra = 220;    // "Thick Supra"
  int32_t StdEdgeRimless = 220;       // rimless thickness
  int32_t StdEdgeThickRimless = 250;  // "Thick Rimless" thickness
  int32_t StdEdgePlasticSafety = 180;  // "Plastic Safety"
  int32_t StdEdgeMetalSafety = 180;   // "Metal Safety"
  int32_t MaxSphCheck = 40;           // sphere limit of the input check
  int32_t MaxCylCheck = 20;           // cylinder limit
  int32_t MaxPrismCheck = 15;         // prism limit, whole prism dioptres
};
extern tcalcdefaults calcdefaults;

// Puts every value above back to its start value.
void resetcalcdefaults();

}  // namespace brevanth
