// The input defaults of an order: the limits and switches that the order
// rules check an entered prescription and frame against.
//
// Powers, additions, prism and the height above the rim are in hundredths;
// frame sizes in millimetres. The session copies the laboratory's limits in
// and keeps them across orders.
#pragma once

namespace brevanth {

struct tDefaultsdefn {
  int defMaxInset = 0;
  bool ForceMono = false;
  bool AllowInsetonNearpd = false;
  int BifocalChangepoint = 0;
  int MaxDBl = 0;
  int MaxFrameWidth = 0;
  int MinFrameWidth = 0;
  int MaxFrameDepth = 0;
  int MinFrameDepth = 0;
  int MinPower = 0;
  int MaxPower = 0;
  int MaxPrism = 0;
  int Minsph = 0;
  int Maxsph = 0;
  int Maxcyl = 0;
  int MinAdd = 0;
  int MaxAdd = 0;
  int MinMonopd = 0;
  int MaxMonopd = 0;
  int MinFullPd = 0;
  int MaxFullpd = 0;
  int MinAboveRim = 0;
  bool PDismono = false;
  bool LabUsesMinEdge = false;
  int LargeSphDiff = 0;
  int LargeCyldiff = 0;
  bool Strictfamilycheck = false;

  // The standard defaults; MaxPrism keeps its value (it comes from the
  // laboratory's maximum prism).
  void loadthestandardsettings();
  // Every field of `asource` except MaxPrism.
  void copyover(const tDefaultsdefn& asource);
};

}  // namespace brevanth
