// Juxcommondatadefn and JuxBatchmodedefn: the settings shared by all
// surfacing calculations, and the status of a batch run of them.
//
// One process-wide instance of each (juxcommondata, juxbatchmode) lives for
// the whole run; in this program nothing fills or reads them, so they stay
// zeroed unless a caller runs init. init sets the values a laboratory starts
// from, the glazing allowances and frame edges copied from the current
// calculation defaults (lenscalc/engine/calcdefaults.h), and the log folder under the
// files folder; it makes the two lists and the device macro table, which done
// frees. Lengths are 1/100 mm, indices x 1000.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/delimited.h"
#include "platform/datetime.h"

namespace brevanth {

class Durnevelcalcdefn;
class VCAMacroObj;

struct toolselconfigdefn {
  bool matchtobase = false;
  bool forcekeepcyl = false;
};

class Juxcommondatadefn {
 public:
  Juxcommondatadefn();
  ~Juxcommondatadefn();
  Juxcommondatadefn(const Juxcommondatadefn&) = delete;
  Juxcommondatadefn& operator=(const Juxcommondatadefn&) = delete;

  std::string logfolder;
  std::string ShapeIDstr, Diaidstr;
  int32_t BaseMatchwithin = 0;
  int32_t DefaultSmoothing = 0;
  bool FullsizeUncuts = false, RoundsegRotate = false, BlockOffcentre = false,
       SetOCondatum = false, UseVexlan = false;
  std::string Meshext, Meshfolder, Isoext, Isofolder, Chartfolder;
  int32_t GlazingAllowanceMetal = 0, GlazingAllowancePlastic = 0;
  int32_t EdgePlasticFrameStd = 0, EdgePlasticFrameHigh = 0;
  int32_t EdgeMetalFrameStd = 0, EdgeMetalFrameHigh = 0;
  int32_t EdgeRimlessFrameStd = 0, EdgeRimlessFrameHigh = 0;
  int32_t EdgeThickRimlessFrameStd = 0, EdgeThickRimlessFrameHigh = 0;
  int32_t EdgeSupraFrameStd = 0, EdgeSupraFrameHigh = 0;
  int32_t EdgeThickSupraFrameStd = 0, EdgeThickSupraFrameHigh = 0;
  int32_t Minellhwithprism = 0, Minellhwithoutprism = 0;
  int32_t MinTrepan = 0, TrepanAllowance = 0;
  int32_t DefToolBaseRounding = 0, DefToolCrossRounding = 0;
  int32_t PrismRoundingpercent = 0, PrismRoundnearest = 0;
  bool PrismAlwaysBlock = false, WaxBlocker = false, BalanceTools = false,
       Intellithinonexec = false, Intellithinonshape = false;
  int32_t RingAllowance = 0;
  int32_t PrismthinAppliedAbove = 0;
  bool ThinwithPrescribedPrism = false;
  int32_t DefToolingIndex = 0, ToolingCompensation = 0, ToolingAdjust = 0;
  toolselconfigdefn Toolselconfig;
  int32_t MinimumUncutDiameter = 0;
  int32_t CR39Subs = 0, AvgeSubs = 0;
  bool MakePrintfile = false;
  // Per-eye lens settings; not owned (none unless a caller sets them).
  Durnevelcalcdefn* RightDurnevelcalcdata = nullptr;
  Durnevelcalcdefn* LeftDurnevelcalcdata = nullptr;
  bool NewVersiontobeInstalled = false;
  std::string LastBackupdate;
  std::string Omacopyfolder, Omacopyext;
  bool OmacopyinAscii = false, LohBlocking = false, RingConsiderOval = false,
       RingConsiderTrepan = false, LockPreferredBase = false;
  std::string InnovationsFolder, OptocalcFolder, CompFolder, Seikofolder, SeikoSDFFolder,
      PrescriptorFolder, PrescriptorSDFFolder, NovarFolder, NovarSDFFolder, CrossbowsFolder,
      CrossbowsSDFFolder, IOTFolder, IOTSDFFolder;
  char IOTClickablecode = 0;
  bool IOTRemoveNPD = false, IOTSendOval = false, IOTSendCrib = false, IOTSendCentre = false,
       IOTSendRing = false, IOTSendDECM = false;
  int32_t IOTBaseAddPercent = 0, IOTMaxDiaTolerance = 0;
  bool OptocalcOvalinLMS = false, OptocalcSendCrib = false, OptocalcSendOval = false,
       PrintFromLMSReader = false;
  int32_t SeikoDeltaSph = 0, SeikoDeltaCyl = 0, SeikoDeltaAdd = 0;
  int32_t PrescriptorDeltaSph = 0, PrescriptorDeltaCyl = 0, PrescriptorDeltaAdd = 0;
  int32_t BrandxDeltaSph = 0, BrandxDeltaCyl = 0, BrandxDeltaAdd = 0;
  std::string LDPath;
  bool PrismforDecentrationAllowed = false, PrismforDecentration_Aspheric = false,
       TrayAllocation = false;
  std::string Operatorid, Versionnumber;
  bool NewFormula = false;
  int32_t Defaultlenscodelength = 0;
  bool Inventoryconfigured = false, InventoryIssuewhenzero = false, InventoryAllowMinus = false,
       Inventoryupdateoncalculate = false, CycleCountConfigured = false,
       PreferFlatterBase = false, Settingsread = false, AlwaysPrint = false,
       NeverPrint = false, Returnsconfigured = false, UserCanAmendData = false,
       UserCanChangeSetup = false, AllowPlustools = false;
  int32_t BaseDiaSelSafety = 0;
  bool QuotesAroundJob = false, AddDO = false, ArtBlocking = false;
  std::string filesfolder;
  int32_t Mindiasag = 0;
  bool Blockzeroat180 = false, Matchmanufacturers = false, AddDecentforPrismtoHmove = false,
       Prismringsinradians = false, AllowExternalOPCImport = false,
       AllowPickingofDifferentBases = false, UseJobNumber = false;
  std::string GAXMeniscus;
  std::string GlassToolMaterialCodes, PlasticToolMaterialCodes;
  bool Freeformtablechecked = false, TrepanPlusOnly = false, OvalFlexibleLenses = false,
       AllowOval = false, OvalPlusOnly = false;
  int32_t Minthkcd = 0;
  std::unique_ptr<StringList> omafieldlist;
  int32_t OvalDiffLimit = 0;
  int32_t JuxMaxSph = 0, JuxMaxCyl = 0, JuxMaxPrism = 0;
  int32_t DurnevelStatuscode = 0;
  bool Reportinventorynotset = false, CoburnBlocking = false;
  int32_t BaseSelSafety = 0;
  bool ProgsBlockCentre = false;
  int32_t KnifeSmooth = 0, KeepKnifeAbove = 0;
  bool Restrictfreeform = false, UseEngmark = false;
  std::unique_ptr<StringList> Engmarklist;
  bool usemacroconfigured = false;
  std::unique_ptr<VCAMacroObj> usemacroobj;
  bool usemacroloaded = false;
  std::string usemacroininame, usemacrodefaultname;
  bool USFormat = false, PrismsinUSFormat = false;
  int32_t MaxBlockPrism = 0;

  void init();
  // Frees the macro table and the two lists; the other fields stay.
  void done();
};

class JuxBatchmodedefn {
 public:
  bool BatchActive = false;
  std::string BatchStatus;
  TDateTime StatusTime = 0;
  std::string WarningStr;
  std::string BatchJob;
  bool ResultsVisible = false;

  void SetStatus(std::string_view status);
  void SetActive(std::string_view job, std::string_view status);
  void SetCompleted(std::string_view text);
  void Warning(std::string_view text);
  // More than 3 seconds since the last status, or a warning given.
  bool Seemstohavestopped() const;
};

// The process-wide instances.
extern Juxcommondatadefn juxcommondata;
extern JuxBatchmodedefn juxbatchmode;

}  // namespace brevanth
