/*
 * Builds the starting settings for surfacing calculations and tracks whether a batch run is still
 * alive. The settings record is usable in full only between init and done, since its two lists and
 * macro table are null outside that span. A batch goes from SetActive through SetStatus calls to
 * SetCompleted, and each status renews the time from which Seemstohavestopped measures silence.
 */
#include "lenscalc/engine/juxcommon.h"

#include "foundation/folders.h"
#include "lenscalc/engine/calcdefaults.h"
#include "lenscalc/vca/vcamacros.h"

namespace brevanth {

Juxcommondatadefn juxcommondata;
JuxBatchmodedefn juxbatchmode;

// Defined here rather than in the header because destroying the unique_ptr to VCAMacroObj needs
// the complete type, which the header only forward-declares.
Juxcommondatadefn::Juxcommondatadefn() = default;
Juxcommondatadefn::~Juxcommondatadefn() = default;

// Overwrites just the fields it names; others keep what they held. A repeat call replaces both
// lists and the macro table, so pointers into the old ones dangle.
void Juxcommondatadefn::init() {
  logfolder = getfilesfolder() + "logs";
  ShapeIDstr = "Shape";
  Diaidstr = "Dia";
  BaseMatchwithin = 400;
  DefaultSmoothing = 30;
  FullsizeUncuts = false;
  RoundsegRotate = true;
  BlockOffcentre = false;
  SetOCondatum = true;
  Meshext = ".mesh";
  Meshfolder.clear();
  Isoext = ".iso";
  Isofolder.clear();
  Chartfolder.clear();
  // These are copies of numbers, so a later change to calcdefaults shows here only after another
  // init.
  GlazingAllowanceMetal = calcdefaults.DefSafetyAllowance;
  GlazingAllowancePlastic = calcdefaults.DefSafetyAllowance;
  EdgePlasticFrameStd = EdgePlasticFrameHigh = calcdefaults.StdEdgePlastic;
  EdgeMetalFrameStd = EdgeMetalFrameHigh = calcdefaults.StdEdgeMetal;
  EdgeRimlessFrameStd = EdgeRimlessFrameHigh = calcdefaults.StdEdgeRimless;
  EdgeSupraFrameStd = EdgeSupraFrameHigh = calcdefaults.StdEdgeSupra;
  EdgeThickSupraFrameStd = EdgeThickSupraFrameHigh = calcdefaults.StdEdgeThickSupra;
  Minellhwithprism = 53;
  Minellhwithoutprism = 53;
  MinTrepan = 48;
  TrepanAllowance = 3;
  WaxBlocker = false;
  BalanceTools = false;
  Intellithinonexec = false;
  Intellithinonshape = false;
  RingAllowance = 0;
  PrismthinAppliedAbove = 0;
  ThinwithPrescribedPrism = false;
  // Index times 1000, so 1498 is 1.498.
  DefToolingIndex = 1498;
  ToolingCompensation = 0;
  ToolingAdjust = 0;
  MinimumUncutDiameter = 48;
  CR39Subs = 200;
  MakePrintfile = false;
  NewVersiontobeInstalled = false;
  LastBackupdate.clear();
  Omacopyfolder.clear();
  Omacopyext = ".oma";
  OmacopyinAscii = false;
  LohBlocking = false;
  RingConsiderOval = false;
  RingConsiderTrepan = false;
  LockPreferredBase = false;
  InnovationsFolder.clear();
  OptocalcFolder.clear();
  CompFolder.clear();
  Seikofolder.clear();
  SeikoSDFFolder.clear();
  IOTFolder.clear();
  IOTSDFFolder.clear();
  // The digit character, not the zero value the field holds before init.
  IOTClickablecode = '0';
  IOTRemoveNPD = false;
  IOTSendOval = true;
  IOTSendCrib = true;
  IOTSendCentre = true;
  IOTBaseAddPercent = 100;
  IOTMaxDiaTolerance = 0;
  OptocalcOvalinLMS = true;
  SeikoDeltaSph = SeikoDeltaCyl = SeikoDeltaAdd = 0;
  PrescriptorDeltaSph = PrescriptorDeltaCyl = PrescriptorDeltaAdd = 0;
  BrandxDeltaSph = BrandxDeltaCyl = BrandxDeltaAdd = 0;
  LDPath.clear();
  PrismforDecentrationAllowed = true;
  PrismforDecentration_Aspheric = false;
  TrayAllocation = false;
  Defaultlenscodelength = 20;
  PreferFlatterBase = true;
  Settingsread = false;
  AlwaysPrint = false;
  NeverPrint = false;
  AllowPlustools = true;
  BaseDiaSelSafety = 2;
  AddDO = false;
  Mindiasag = 0;
  AllowPickingofDifferentBases = false;
  UseJobNumber = false;
  GlassToolMaterialCodes = "GP";
  PlasticToolMaterialCodes = "PG";
  Freeformtablechecked = true;
  TrepanPlusOnly = false;
  OvalFlexibleLenses = true;
  AllowOval = true;
  OvalPlusOnly = false;
  omafieldlist = std::make_unique<StringList>();
  OvalDiffLimit = 0;
  JuxMaxSph = 40;
  JuxMaxCyl = 20;
  JuxMaxPrism = 15;
  Reportinventorynotset = true;
  KnifeSmooth = 0;
  Engmarklist = std::make_unique<StringList>();
  usemacroconfigured = false;
  usemacroobj = std::make_unique<VCAMacroObj>();
  usemacroobj->init();
  usemacroloaded = false;
  MaxBlockPrism = 9999;
}

// Resetting an empty pointer does nothing, so a second call has no effect.
void Juxcommondatadefn::done() {
  usemacroobj.reset();
  omafieldlist.reset();
  Engmarklist.reset();
}

// Repeating the same text still renews the time. A standing warning is left in place.
void JuxBatchmodedefn::SetStatus(std::string_view status) {
  StatusTime = Now();
  BatchStatus = std::string(status);
}

// The old warning must go, or the new batch would at once read as stopped.
void JuxBatchmodedefn::SetActive(std::string_view job, std::string_view status) {
  BatchActive = true;
  BatchJob = std::string(job);
  WarningStr.clear();
  ResultsVisible = false;
  SetStatus(status);
}

// Only the flag drops; job, status and warning stay readable.
void JuxBatchmodedefn::SetCompleted(std::string_view) { BatchActive = false; }

void JuxBatchmodedefn::Warning(std::string_view text) { WarningStr = std::string(text); }

bool JuxBatchmodedefn::Seemstohavestopped() const {
  // Times count in days, so three seconds is about 0.0000347.
  constexpr double kThreeSeconds = 3.0 / 86400.0;
  // BatchActive plays no part, so a completed batch also reads as stopped once three seconds pass.
  return Now() - StatusTime > kThreeSeconds || !WarningStr.empty();
}

}  // namespace brevanth
