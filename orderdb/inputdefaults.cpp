/*
 * Fills an order's checking limits with standard values or with another set's, leaving MaxPrism
 * alone in both cases.
 */
#include "orderdb/inputdefaults.h"

namespace brevanth {

void tDefaultsdefn::loadthestandardsettings() {
  defMaxInset = 10;
  BifocalChangepoint = 1000;
  MaxDBl = 35;
  MaxFrameWidth = 70;
  MinFrameWidth = 30;
  MaxFrameDepth = 60;
  MinFrameDepth = 15;
  ForceMono = false;
  AllowInsetonNearpd = false;
  Minsph = -3000;
  MinPower = Minsph;
  Maxsph = 3000;
  MaxPower = Maxsph;
  Maxcyl = 1000;
  MinAdd = 0;
  MaxAdd = 800;
  MinMonopd = 0;
  MaxMonopd = 0;
  MinFullPd = 0;
  MaxFullpd = 0;
  MinAboveRim = 700;
  PDismono = false;
  LabUsesMinEdge = false;
  LargeSphDiff = 8;
  LargeCyldiff = 8;
  Strictfamilycheck = false;
}

void tDefaultsdefn::copyover(const tDefaultsdefn& asource) {
  // The assignment below copies the whole struct, MaxPrism included, so its value is saved first
  // and put back afterwards.
  int keepprism = MaxPrism;
  *this = asource;
  MaxPrism = keepprism;
}

}  // namespace brevanth
