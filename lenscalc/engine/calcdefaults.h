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
// One thread: the program writes these at start and reads them afterwards.
#pragma once

#include <cstdint>

namespace brevanth {

extern int32_t DefSafetyAllowance;     // 100; a job's CalcSafetyAllowance of 0 takes it
extern int32_t DefFullrimAllowance;    // 100; a job's Fullrimallowance of 0 takes it
extern int32_t StdEdgePlastic;         // 80: "Plastic", "Plastic Cold" and unknown names
extern int32_t StdEdgeMetal;           // 80: "Metal"
extern int32_t StdEdgeSupra;           // 180: "Supra"
extern int32_t StdEdgeThickSupra;      // 220: "Thick Supra"
extern int32_t StdEdgeRimless;         // 220: rimless thickness
extern int32_t StdEdgeThickRimless;    // 250: "Thick Rimless" thickness
extern int32_t StdEdgePlasticSafety;   // 180: "Plastic Safety"
extern int32_t StdEdgeMetalSafety;     // 180: "Metal Safety"
extern int32_t MaxSphCheck;            // 40: sphere limit of the input check
extern int32_t MaxCylCheck;            // 20: cylinder limit
extern int32_t MaxPrismCheck;          // 15: prism limit, whole prism dioptres

// Puts every value above back to its start value.
void resetcalcdefaults();

}  // namespace brevanth
