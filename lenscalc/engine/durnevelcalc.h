// Durnevelcalcdefn: per-lens calculation settings of one semi-finished blank,
// supplied with the sibling product's data.
//
// The caller owns it and hands it to an engine (Tcalcsi::Durneveldata), which
// reads it (and sets FullSizeUncuts for a job cut from a smaller effective
// diameter). Lengths are 1/100 mm unless a field says whole mm; powers
// 1/100 D; -999 marks an unset forced value where a field says so. Fields that
// no calculation step reads are carried for the callers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace brevanth {

// Minimum edge by power column: -6.00 D to +6.00 D in 0.25 D steps.
using EdgeSubsChartrowdefn = std::array<int32_t, 49>;

class Durnevelcalcdefn {
 public:
  bool dataloaded = false;
  std::string SFManufname, SFLensname, SFManufcode, Quenlorcode, Lenscode, OPCcode;
  char SFEyecode = 0;
  int32_t actualcurve = 0, nominalcurve = 0;
  int32_t blankdia = 0;  // whole mm
  int32_t effdia = 0;    // whole mm
  int32_t definset = 0, deftop = 0;
  int32_t addused = 0;
  int32_t blankh = 0, blankv = 0;
  int32_t prismthinappliedabove = 0, prismthinpercent = 0;
  int32_t effactualcurve = 0;
  int32_t builtinthin = 0;
  int32_t add_constant = 0;  // 1/100: 70 is 0.70
  bool BlockOffcentresetting = false, Rotatesegsetting = false, AllowDecentrationbyPrism = false,
       AddDecentforPrismtoHmove = false, FullSizeUncuts = false;
  int32_t SegmentWidth = 0, SegmentHeight = 0, AsphericPercentage = 0, SafetyAllowance = 0,
          FrameEdge = 0, Rimlesssubs = 0;
  int32_t Forcecentre = 0, ForceDecentrationbyPrism = 0, ForceHCLOC = 0;
  int32_t Blankcentresubs = 0, Blankedgesubs = 0, Mincentresubs = 0, Minedgesubs = 0,
          AverageSubs = 0;
  bool OConDatum = false, WorkPrismforDecentration = false;
  char Eyechar = 0;
  std::string ToolMaterialcodes;
  // Rows for 50, 55, ... 90 mm and above.
  std::array<EdgeSubsChartrowdefn, 9> EdgeSubsChart{};
  char Lensform = 0;  // 'L' or 'O': lenticular
  bool Polarised = false, Plastic = false;
  int32_t ForcePrismthin = 0;  // -1 none
  std::string ForceRing;
  int32_t ForceRingdia = 0, ForceEllw = 0, ForceEllh = 0;
  bool ForceExact = false, ForceMesh = false;
  int32_t LensIndex = 0;
  char LensMaterialcode = 0;
  std::string SmoothChart;
  bool ThinnerEdge = false;
  int32_t MinSurfaceDia = 0, MinUncutDia = 0;
  std::string Chartfilename;
  bool InventoryActive = false;
  std::string PrintMessage, ForceMacroid;
  int32_t Enginecode = 0;
  int32_t Corridor = 0;
  std::string Freeformlensid, EngraveID, AltEngrave, EngraveMatid, EngraveCorrid, InkMarkID,
      BCERIN, BCERUP, GenMatID;
  int32_t FreeformFitthtmin = 0, FreeformFitthtmax = 0, FreeformFitthtstep = 0,
          FreeformFittMultiplier = 0, FreeformFitthtAdjust = 0;
  std::string FreeformFitthtmacro, FreeformFitthtWanted, FreeFormTags;
  int32_t Mintrepandia = 0;
  int32_t Minellhwithprism = 0, Minellhwithoutprism = 0;  // whole mm
  int32_t KnifeSmooth = 0, KeepKnifeAbove = 0, KnifeAllowance = 0, OvalDiffLimit = 0;
  int32_t Lenticbowl = 0, Lenticcarrier = 0;
  bool Revformula = false;

  bool present() const { return dataloaded; }
  void ClearForceValues();
  void ClearSubsChart();
  // Row (dia - 50) div 5, within 0..8; every row up to it that is still
  // empty (first value 0) takes a copy of `row`.
  void AddSubschart(int32_t dia, const EdgeSubsChartrowdefn& row);
  // An empty row below a filled one takes its copy, so gaps fill upwards.
  void FillupEdgechart();
  bool forceprismthinset() const { return ForcePrismthin != 0 && ForcePrismthin != -1; }
  bool freeformengine() const;
};

}  // namespace brevanth
