// QuellbrandDefn: one row of an outside surfacing system's results file
// (the calculated surfacing of one stock lens and frame combination)
// decoded into fields, in either of the file's two column layouts.
//
// A row is split at commas by the delimited-field rules. The letter layout
// (decode) names columns as a spreadsheet does, A the first; the numbered
// layout (decode2) counts them from 1. Each layout fills only its own
// fields and leaves the others as they were; a column beyond the row's end
// reads as empty. Texts are the cells as written; a yes/no column is true
// for "TRUE" (any case) or "1"; a flag text column gives its default when
// the cell is exactly "1" or "0" (a mark rather than a value).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace brevanth {

// One drill hole, in hundredths of the file's unit.
struct QBDrilldefn {
  int32_t StX = 0, StY = 0, EnX = 0, EnY = 0, Angl = 0, DrillDia = 0;
};

struct QuellbrandDefn {
  std::string EyeshapeName, DBL, Asize, Bsize, Sph, Cyl, Axis, OverallAdd, OrdPD, OrdHt;
  std::string Testmode, FinSemi, Matname, MatIndex;
  std::string PuckFront, PuckLeft, PuckRight, RingFrontLeft, RingFrontRight, PALAdd, Unknown1;
  std::string LeftDesign, RightDesign;
  std::array<std::string, 6> FrontVertPrismThin, FrontHorizPrismThin,
      FrontCentThick;  // 1..6 as 0..5
  std::string RearPuck, RearPuckLeft, RearPuckRight, RearRingLeft, RearRingRight;
  std::string RearBasex16, RearCombxin16, RearSurfAxis, RearDecentx, RearDecenty;
  std::array<std::string, 37> RearVertThin, RearHorizThin, RearSubs;  // 1..37 as 0..36
  std::string BLERIN, BLERUP;
  std::string InsFrontSph, InsFrontCyl, InsFrontAxis, InsFrontNRsph, InsFrontAdd, InsFrontPrismIn,
      InsFrontPrismUp;
  std::string InsRearSph, InsRearCyl, InsRearAxis, InsRearPrismIn, InsRearPrismUp;
  std::string ExpPrismValFrontRight, ExpPrismValFrontLeft, ExpPrismAngFrontRight,
      ExpPrismAngFrontLeft;
  std::string ExpPrismValRearRight, ExpPrismValRearLeft, ExpPrismAngRearRight, ExpPrismAngRearLeft;
  std::string CmpDSph, CmpDCyl, CmpDAxis, CmpNSph, CmpPsmIn, CmpPsmUp, CmpP3Dist, CmpP3Near;
  std::string VisDSph, VisDCyl, VisDAxis, VisNSph, VisPsmIn, VisPsmUp, VisP3Dist, VisP3Near;
  bool FlagMass1 = false, FlagEdgeThick = false, FlagRearThick = false, FlagOverallThick = false,
       FlagInsideEdge = false, FlagTempleEdge = false;
  std::string FlagMass1Data, FlagEdgeThickData, FlagRearThickData, FlagOverallThickData,
      FlagInsideEdgeData, FlagTempleEdgeData;
  std::string AllMass, FrontThick, RearThick, OverallThick, InsideEdgethick;
  char delim = 0;
  std::string PALName;
  std::string FS_OffsetIn, FS_OffsetUp, FS_VerticalRotX, FS_HorizontalRotY, FS_BlockedVP,
      FS_BlockedHP, FS_GTHK, FS_BoxCentreThick, FS_InspectThickness, FS_CribWidth, FS_CribHeight,
      FS_THKP, FS_THKA, FS_THNP, FS_THNA;
  std::string FB_BlockPrismVal, FB_BlockPrismUp, FB_BlockPrismIn, FB_LeftBlockPrismAng,
      FB_RightBlockPrismAng;
  std::string BCERIN, BCERUP;
  std::string RS_OffsetIn, RS_OffsetUp, RS_VertiRot, RS_HorizRot, RS_BlockVP, RS_BlockHP, RS_GTHK,
      RS_InspectThickness, RS_BoxCentreThick, RS_CribWidth, RS_CribHeight, RS_THKP, RS_THKA,
      RS_THNP, RS_THNA, RS_BlockPrismVal, RS_BlockVertPrism, RS_BlockHorizPrism,
      RS_BlockLeftPrismAngle, RS_BlockRightPrismAngle;
  std::string TS_CentreX, TS_Centrey, NS_CentreX, NS_Centrey, TP_CentreX, TP_Centrey, QB_CentreX,
      QB_Centrey, NP_CentreX, NP_Centrey, NM_CentreX, NM_Centrey;
  std::string GL_DesignCentration, GL_NasalLHBlockSKU, GL_TempleLHBlockSKU, GL_NasalRHBlockSKU,
      GL_TempleRHBlockSKU;
  std::string FrontFCOCIn, FrontFCOCUp, RearFCOCIn, RearFCOCUp;
  std::string FrontMEIThick, FrontMEIRadius, RearMEIThick, RearMEIRadius;
  QBDrilldefn Dr_FNV1, Dr_FNV2, Dr_FNH1, DR_FNH2, Dr_FNH3, DR_FNH4, Dr_FNH5, DR_FNH6;
  QBDrilldefn Dr_FTV1, Dr_FTV2, Dr_FTH1, DR_FTH2, Dr_FTH3, DR_FTH4, Dr_FTH5, DR_FTH6;
  QBDrilldefn Dr_RNPin, Dr_RNMag, Dr_RTPin, Dr_RTMag;
  std::string Surfver, IssueDate, repository, codepath;

  // Texts empty, numbers 0, flags false.
  void clear();
  // The letter layout; the result is empty.
  std::string decode(std::string_view s);
  // The numbered layout; the result is empty.
  std::string decode2(std::string_view s);
  // Clears, then fills the key columns of the numbered layout only: frame,
  // sphere, cylinder, axis, add, PD and height.
  std::string keydecode(std::string_view s);
  // The frame code: the first two characters of EyeshapeName in upper case.
  std::string framechange() const;
};

}  // namespace brevanth
