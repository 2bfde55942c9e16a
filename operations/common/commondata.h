// The common options record: the family-wide feature switches, folders,
// limits and lists every business operation reads, and the service objects
// it owns. One instance, zycommondata.
//
// The program's start-up runs zycommonstartup (init, and the local settings
// object zylocalconfig); its end runs zycommonfinalization (done). The host
// sets the switches; the record's own methods load their lists lazily from
// files in the files folder and from the settings table: a loader with a
// "loaded" flag reads once and keeps the list for the run, a missing file
// leaving it empty. The shipping lists and the firm switches (Specifics) are
// the process-wide ones of recordtables/, which prints read too.
//
// Ownership: the lists, the e-mail sender and builder, the chasing launcher
// and, once their users make them, the kitting, feature-discount,
// engraving, glazing-cell, alternative-lens, ERP-link, supplier-export and
// export-customs objects; done frees whatever is set. done leaves the chasing program running.
//
// Files move through the family web service with the address and account
// last read into EmailData (by every FindEmailSettings); a transfer never
// raises, its result is empty on success, else the error text.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/delimited.h"
#include "foundation/keyindex.h"
#include "foundation/processes.h"
#include "foundation/sortedlist.h"
#include "integrations/erp/erpoptions.h"
#include "integrations/supplierxml/qvrdvi.h"
#include "integrations/web/emailsettings.h"
#include "integrations/web/qvremail.h"
#include "integrations/web/zyemaildata.h"
#include "operations/common/altlens.h"
#include "operations/common/chase.h"
#include "operations/common/engrave.h"
#include "operations/common/eoriobj.h"
#include "operations/common/featurediscount.h"
#include "operations/common/glazingcells.h"
#include "operations/common/kitting.h"
#include "operations/common/previoustray.h"
#include "recordtables/customersettings.h"
#include "recordtables/firmswitches.h"

namespace brevanth {

class tQVRDatadefn;

struct zyinventorydefn {
  bool cyclecountconfigured = false;
  int cyclecountitems = 0;
  std::string cyclecountlocation;
  bool consignmentconfigured = false;
};

class zycommondatadefn {
 public:
  zycommondatadefn() = default;
  zycommondatadefn(const zycommondatadefn&) = delete;
  zycommondatadefn& operator=(const zycommondatadefn&) = delete;

  // 1. Program
  bool Pricescsvmode = false;
  std::string PricesCSVfolder;
  bool newdatadeployed = false, DownloadAppstarted = false;
  TProcessInformation DownloadProc_info;
  TStartupInfo DownloadStartupinfo;
  std::string Optionsstr;
  bool Additionalframetypes = false, NewVersiontobeInstalled = false, PHPDisabled = false,
       zyMultipleusers = false;
  // 2. Pricing by prefix
  std::string HQVExtraPrefix, HQVPricelistcode, CostPricelistcode;
  bool HQVChargedviaPrefix = false;
  // 3. Returns and inventory
  bool Rejectconfigured = false, FullReturnScreen = false, RecordReturnoncredit = false,
       Contactlensconfigured = false, IgnoreInventoryonCredits = false,
       RefreshInvHeaderatUpdate = false, Confirmreturnintostock = false, ShippingConfigured = false,
       InventoryCage = false, InventoryAllocation = false, inventoryconfigured = false,
       HoldOutofstockfinished = false, AddOutofstockfinishedtoPO = false, UseBackOrderTable = false,
       BackOrderAllowed = false, BackOrdersinDrafts = false, inventorylocationset = false;
  zyinventorydefn inventorydata;
  std::string OutofStockfinishedSupplier, POCSEFolder;
  // 4. Trace and device folders
  std::string Tracefolder, Tracefileext, VCATrackfolder, VCAGlazefolder;
  bool DurnevelTrayAllocation = false, Durnevelopened = false, PreventPriceEdit = false,
       DiscountbyOrdertype = false, UseFeatureDiscounts = false, labdoestinting = false,
       TrackingInstalled = false, BriotJTSConfigured = false;
  std::string BriotJTSFolder, RXServerFolder;
  bool RxServerconfigured = false;
  std::string RXServerfileextn, RXServerFilePrefix;
  // 5. Discount groups and supplier source rules
  StringList DiscountGroups;
  bool DiscountGroupsloaded = false, SourcerulesSplitbyOT = false, Sourcerulesloaded = false,
       Sourcerulesbyaccount = false;
  StringList SourceNoTintlist, Sourceruleslist;
  HashList Sourceruleshashlist;  // the key index of Sourceruleslist
  bool SourceCheckFrameFamily = false, SourceCheckGlazing = false, PricingDisabled = false,
       ChargeFrameCase = false;
  std::string VexlanDiscountType;
  bool ReassignTray = false, CalculationOnly = false;
  int Minradiiintrace = 0, OldTraceWarningDays = 0;
  bool PreventDespatchifnotpicked = false, AdviseOnPrismforDecentration = false;
  // 6. Companion program
  std::string QuenlorBasefolder, CommonCommunityFolder;
  bool Quenlorlaunched = false;
  TProcessInformation Quenlor_proc_info;
  TStartupInfo Quenlor_start_info;
  // 7. Order entry and surfacing
  bool IgnorePDsinTracedata = false, DespatchCredits = false, DespatchBulklens = false,
       InventoryPicker = false, FinishedInventoryheld = false, updateFinRxInvAtEntry = false,
       CanSurface = false, Assume_Surface = false, AutoCalcDia = false, DurnevelConnected = false,
       DurnevelQuietmode = false, DurnevelAutoCancelMode = false;
  std::string DurnevelAutoMinPower, DurnevelAutoMaxPower, DurnevelAutoMaxCyl, DurnevelAutoMaxPrism;
  bool AllowInsetforNearpd = false, AutoShapeSourceProcess = false, ShapeSourceDiameter = false,
       UseCustomerPickform = false, Surfaceboth = false, SurfacePlusPowerswithFaxshape = false,
       CheckFinishedSubs = false;
  int Subssaving = 0;
  bool Pref70 = false, AddEDIJobNoToRefer = false, KeepEDIDiameter = false;
  // 8. Outsourcing and wholesale
  bool Outsourcelistloaded = false;
  StringList Outsourcelist;
  bool PrefPriceas65 = false, FinishedAllowMinusLevel = false, WH_Pluscyl = false,
       WH_Minuscyl = false, WH_Lenses = false, WH_Treat = false, WH_Extra = false,
       WH_Frame = false, WH_Other = false, WH_ContactLens = false, WH_Consumable = false;
  std::string WH_Manuffilter;
  bool ShipbyEnteredAccount = false, Realtimecustomerwanted = false, TrayAllocation = false,
       AlwaysSelectSupplieratentry = false;
  std::string Traylesscopies;
  // 9. E-mail and printing
  std::unique_ptr<QVREmaildatadefn> EmailData;
  std::string CreditControlemail, CustServEmail;
  int OnStopActioncode = 0, RxLinesperpage = 0, Wholesalelinesperpage = 0;
  bool FramesOnApproval = false, PreferTrays = false, RemoteEdgeWithouttrayAllowed = false,
       AddOrderPrintWanted = false, AddRXOrderPrintwanted = false, AddWholesalePrintWanted = false,
       PrintManualNew = false, PrintCredits = false, PrintEDIAll = false, PrintEDIGlazed = false,
       PrintEDIstock = false, PrintEDIWholesale = false, PrintRemoteEdged = false,
       PrintAllGlazed = false, Skipprintoncalculation = false, PrintGlazedManual = false,
       PrintfromSupplyGlazed = false, PrintfromSupplyform = false;
  int EDISpecInsAction = 0;
  // 10. Trays and entry limits
  int Mintraylength = 0, Maxtraylength = 0;
  double rxstep = 0;
  bool ShowABInShapeImage = false;
  std::string Routename, Buttonname;
  bool GetGlazedasRemoteEdged = false, SingleReferenceCheck = false, referencemustbeunique = false;
  bool& customersettingsloaded = zycustomersettings.customersettingsloaded;
  StringList& shippingcodelist = zycustomersettings.shippingcodelist;
  StringList& shippingdescriplist = zycustomersettings.shippingdescriplist;
  StringList Couriercodelist;
  // 11. Firm switches and options
  specificsdefn& Specifics = zyspecifics;
  bool Libraryframeonly = false, HighIndexSVGlazing = false, HidePackagePrices = false,
       CheckRxInventoryatCompletion = false, AdvancedPromotion = false, PromotionPricing = false,
       AutomaticPromotionPricing = false;
  std::string Quenlor_folder, WholesaleTreatmentFamily, Replicatefolder, Countryfilefolder;
  bool InvoicebyCountry = false, AllowInvoicePerJob = false, DefaultMinusCyls = false,
       UsingDVI = false, UsingZP = false;
  std::string ZPFolder;
  bool RemoteZP = false;
  std::string ZPSupplier, ZPOrderAs;
  // 12. E-mail settings, courier, chasing, limits and machines
  emailsettingsdefn Emailsettings;
  // Made by init over Emailsettings and *EmailData.
  std::unique_ptr<tzyEmailData> EmailObj;
  bool FrameInventoryCheck = false, UsingFrameHotel = false, UsingCourier = false,
       Courierlabelwhensent = false;
  std::string CourierPrintOption;
  bool ChasingConfigured = false;
  std::unique_ptr<tChaseObj> ChaseObj;
  bool MessagingConfigured = false;
  int MaxQty = 0, MaxPrice = 0;
  bool AltLenslookup = false, RecordVouchers = false, AllowVoucherEntry = false;
  std::string QCMachineID, QCMachinePhrase, GlazingCellID, GlazingCellPhrase;
  bool WarnifDifferentSuppliers = false, RemovetrayatReject = false, UseEdiFileLocking = false;
  // 13. Reasons and lens lists
  bool Reasonsloaded = false;
  StringList Manualglazinglist;
  bool Manualglazingloaded = false;
  StringList DraftReasons, RedoReasons, CreditReasons, Discountreasons;
  tsortedlist Certainlenseslist, certainlensestrayRQlist;
  bool SkipTrayonSupplyFrame = false, KeepTrayonFinished = false, SkipTrayoncertainlenses = false,
       requiretrayoncertainlenses = false, ChargeGlazingonUncuts = false,
       UseExternalJobnum = false, CheckCoatingSupplier = false, AlwaysOrderTints = false;
  // 14. Frame prices, fitting, tracking and device exports
  StringList FrameCompletePriceslist;
  bool FrameCompletePricesloaded = false, Updatepricesascompleted = false, Fittingcharged = false;
  int Fittingpercent = 0;
  bool HeightatPD = false, MapTints = false, ExternalTracking = false, SaveVCAtoDB = false;
  std::string EPSCoat;
  double EPSCost = 0;
  std::unique_ptr<tzyAltlensobj> AltLensObj;
  bool SellSemifin = false, MaxInhouse = false, MaxExternal = false, Maxlensesonly = false;
  std::string Maxrxfolder, Maxcsefolder, MaxAccount, AxisOutfolder, AxisInfolder,
      Autoreportsininame;
  bool Voucherispricelist = false, Vouchersconfigured = false;
  // 15. Locks, tints, code-to-message tables, test customers, kitting
  // Files their users hold open as locks; the record only frees them.
  std::unique_ptr<std::fstream> Framelock, Shapelock;
  bool tintpricebyindex = false, tintindexlistloaded = false;
  StringList tintindexlist, tintsuffixlist;
  // Name=value lists: code=message and message=code.
  StringList LensProdcodelist, LensProdmesslist, lensOEcodelist, lensOEMesslist,
      FrameProdcodelist, FrameProdmesslist;
  bool SaturdayCollection = false, SundayCollection = false;
  StringList Testcustomerlist;
  bool Testcustomerchecked = false;
  int FramePOOnOrderLeadtime = 0;
  bool Kittingsconfigured = false, allowZeroPriceQuantity = false;
  std::unique_ptr<tzykittingobj> Kittingsdata;
  bool WhiteLabelConfigured = false, FrameParkConfigured = false;
  std::string ThisProcessId;
  // 16. Glazing cells, previous trays, OPC lenses, discounts, engraving
  std::unique_ptr<glazingcellarray> GlazingCells;
  bool UseGlazingcell = false, UseGlazingcellatOE = false;
  previoustraydefn Previoustray;
  std::unique_ptr<StringList> OPClenslist;
  bool Thereareprivatecustomers = false;
  std::unique_ptr<zyfeaturediscobj> Featuredisc;
  std::unique_ptr<zyengraveobj> Engravingcodes;
  financelinkdefn Financelink;
  // 17. ERP and exports
  bool ERPCreditCheck = false, GDConnected = false;
  std::string ERPInterfacefolder;
  bool UseSupplierEngraveCodes = false, Uncutlayoutchecked = false, UseUncutlayout = false,
       InTestmode = false;
  std::string TestWorkfolder;
  bool DropCustomerreference = false;
  std::string DVIFolder, DVIQFolder;
  std::unique_ptr<tQVRDVIObj> DVIObj;  // the supplier order export, once made
  std::unique_ptr<TEoriobj> EORIData;  // the export-customs summary, once made
  // The ERP switches, link and delivery bins (integrations/erp/erpoptions.h).
  bool& ERPConnected = zyerpoptions.ERPConnected;
  bool& ERPAssignBin = zyerpoptions.ERPAssignBin;
  bool& Dynamicsconnected = zyerpoptions.Dynamicsconnected;
  std::unique_ptr<tzydynamicsobj>& DynamicsObj = zyerpoptions.DynamicsObj;
  erpdynamicbindefn& DynamicBin = zyerpoptions.DynamicBin;

  // --- lifecycle ---
  void init();
  void done();

  // --- supplier source rules (commondata_rules.cpp) ---
  // Once: a local file or an http(s) address.
  void loadsourcerules(const std::string& csvname);
  std::string getsourcefromrules(const std::string& acode);
  // The supplier for a product; pRxorFin gets the rule's Rx-or-finished
  // value. Empty when no rule's supplier takes the diameter, days and tint.
  std::string getsupplierfromsourcerules(const std::string& acode, int adia, int adays,
                                         std::string& pRxorFin, bool tintedorder, bool repossible,
                                         const std::string& exclusions, tQVRDatadefn& qvrdata);
  std::string supplierbyaccount(const std::string& cusno);

  // --- lists and look-ups (commondata_lists.cpp) ---
  // Once, and only while the business database is open; rows that could
  // not be read leave the list not loaded, so the next look-up reads again.
  void loadoutsourcelist();
  bool outsourced(const std::string& amanuf);
  // Keeps the route; the "Reports" route also logs the button in the local
  // data folder's "Reportschosen.txt" (the last 250). False when that file
  // could not be written.
  bool saveroute(const std::string& proutename, const std::string& pbuttonname);
  // Reloads on every call.
  treadanswer loadcustomersettings() { return brevanth::loadcustomersettings(); }
  static std::string findcustomersetting(std::string_view avalue, const StringList& acodelist) {
    return brevanth::findcustomersetting(avalue, acodelist);
  }
  std::string thisprocess();
  void LoadReasons();
  void LoadManualGlazing();
  void LoadFrameCompletePrices();
  // False when the list is not there (before init, after done) or the file
  // could not be written.
  bool SaveFrameCompletePrices();
  // Between Mintraylength and Maxtraylength characters, each a digit or a
  // letter of any alphabet.
  bool goodtraynumber(const std::string& atray) const;

  // --- code-to-message tables (commondata_lists.cpp) ---
  bool SaveFrameProdMess();
  bool SaveLensProdMess();
  bool SaveLensOEMess();
  void LoadFrameProdMess() {}
  void LoadLensProdMess() {}
  void LoadLensOEMess() {}
  std::string readframeprodmess(const std::string& acode) const;
  std::string readframeprodcode(const std::string& amess) const;
  std::string readlensprodmess(const std::string& acode) const;
  std::string readlensprodcode(const std::string& amess) const;
  std::string readlensOEmess(const std::string& acode) const;
  std::string readlensOEcode(const std::string& amess) const;

  // --- test customers and folders (commondata_lists.cpp) ---
  // The accounts of testcustomer.txt and the customer table's flagged ones;
  // marked made (Testcustomerchecked) only when the table was read.
  void loadtestcustomers();
  bool testcustomer(const std::string& account) const;
  // False when the folder could not be made.
  bool MakeTestWorkfolder();
  std::string GetTestWorkfolder();
  // Once per catalogue object: the added frame types the settings mark for
  // glazing become the catalogue's extra frame types. False, nothing made
  // and the error record naming the setting, when a mark could not be
  // read: the next call reads them again.
  [[nodiscard]] bool LoadAdditionalGlazing(tQVRDatadefn& qvr);

  // --- the family web service and e-mail (commondata_web.cpp) ---
  // Fetches the service's Sourcefile into the local Targetfile (8-bit
  // text). An "Error:" reply is the result; so is a reply that could not be
  // written, naming Targetfile.
  std::string Downloadfileviawebservice(const std::string& Sourcefile,
                                        const std::string& Targetfile);
  // Sends the text of the local Sourcefile to the service's Targetfile. A
  // source that is missing or cannot be read is an error naming it; nothing
  // is sent.
  std::string Uploadfileviawebservice(const std::string& Sourcefile,
                                      const std::string& Targetfile);
  // Reads the e-mail settings afresh: by the web service its address and
  // account must be complete; otherwise the desktop mail program or an SMTP
  // server must be set.
  bool emailconfigured();

  // --- the export-customs summary (commondata.cpp) ---
  // Makes EORIData with its areas when there is none; the current customer
  // is read again afterwards.
  void CheckEORIOpen(tQVRDatadefn& qvr);
  // The commodity codes of the job loaded in the main database module for
  // a customs area (pcodestr); empty on any failure.
  std::string getEoriCommodity(tQVRDatadefn& qvr, const std::string& areacode);

 private:
  // The string lists the record owns, for init and done.
  std::vector<StringList*> ownedlists();
  bool listsmade_ = false;
};

extern zycommondatadefn zycommondata;

// The unit's start and end, run by the program's start-up and exit.
void zycommonstartup();
void zycommonfinalization();

}  // namespace brevanth
