/*
 * Resets the forced values and builds the edge chart that the thickness calculation reads. A zero
 * in a row's first cell marks the row as empty, so filling never replaces a row that starts with
 * another value.
 */
#include "lenscalc/engine/durnevelcalc.h"

#include <algorithm>

namespace brevanth {

void Durnevelcalcdefn::ClearForceValues() {
  Forcecentre = 0;
  // The cleared state here is -999, and -1 for ForcePrismthin, so a test against 0 does not detect
  // it.
  ForceHCLOC = -999;
  ForceDecentrationbyPrism = 0;
  ForcePrismthin = -1;
  ForceRing.clear();
  ForceRingdia = 0;
  ForceEllw = 0;
  ForceEllh = 0;
  ForceExact = false;
  ForceMesh = false;
}

void Durnevelcalcdefn::ClearSubsChart() {
  for (EdgeSubsChartrowdefn& row : EdgeSubsChart) row.fill(0);
}

void Durnevelcalcdefn::AddSubschart(int32_t dia, const EdgeSubsChartrowdefn& row) {
  // Diameter 65 fills the empty rows 0 to 3. Charts should be added from the smallest diameter up,
  // as a larger one added first takes the lower rows too.
  const int32_t last = std::clamp((dia - 50) / 5, 0, 8);
  for (int32_t r = 0; r <= last; ++r)
    if (EdgeSubsChart[r][0] == 0) EdgeSubsChart[r] = row;
}

void Durnevelcalcdefn::FillupEdgechart() {
  // Going upward lets a copied row seed the next, so the last filled row reaches row 8.
  for (int r = 0; r <= 7; ++r)
    if (EdgeSubsChart[r][0] != 0 && EdgeSubsChart[r + 1][0] == 0)
      EdgeSubsChart[r + 1] = EdgeSubsChart[r];
}

bool Durnevelcalcdefn::freeformengine() const {
  switch (Enginecode) {
    case 2: case 3: case 5: case 6: case 7: return true;
    default: return false;
  }
}

}  // namespace brevanth
