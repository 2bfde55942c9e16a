#include "lenscalc/engine/calcdefaults.h"

namespace brevanth {

int32_t DefSafetyAllowance = 100;
int32_t DefFullrimAllowance = 100;
int32_t StdEdgePlastic = 80;
int32_t StdEdgeMetal = 80;
int32_t StdEdgeSupra = 180;
int32_t StdEdgeThickSupra = 220;
int32_t StdEdgeRimless = 220;
int32_t StdEdgeThickRimless = 250;
int32_t StdEdgePlasticSafety = 180;
int32_t StdEdgeMetalSafety = 180;
int32_t MaxSphCheck = 40;
int32_t MaxCylCheck = 20;
int32_t MaxPrismCheck = 15;

void resetcalcdefaults() {
  DefSafetyAllowance = 100;
  DefFullrimAllowance = 100;
  StdEdgePlastic = 80;
  StdEdgeMetal = 80;
  StdEdgeSupra = 180;
  StdEdgeThickSupra = 220;
  StdEdgeRimless = 220;
  StdEdgeThickRimless = 250;
  StdEdgePlasticSafety = 180;
  StdEdgeMetalSafety = 180;
  MaxSphCheck = 40;
  MaxCylCheck = 20;
  MaxPrismCheck = 15;
}

}  // namespace brevanth
