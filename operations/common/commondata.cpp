/*
 * Keeps settings, lists and helper objects in the one global zycommondata. zycommonstartup brings
 * it to its defaults and zycommonfinalization empties it; in between, getEoriCommodity makes the
 * EORI data when it is first needed and asks it for commodity codes. init() and done() both work
 * through ownedlists(), so the two treat the same set of string lists.
 */
#include "operations/common/commondata.h"

#include <exception>

#include "operations/common/localconfig.h"
#include "recordtables/tables/customer.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

zycommondatadefn zycommondata;

// A string list added to the class belongs here too; one left out would keep its old contents
// through init() and done() unless they name it themselves. The order does not matter.
std::vector<StringList*> zycommondatadefn::ownedlists() {
  return {&DiscountGroups,   &SourceNoTintlist,  &Sourceruleslist,         &Outsourcelist,
          &shippingcodelist, &shippingdescriplist, &Couriercodelist,       &Manualglazinglist,
          &DraftReasons,     &RedoReasons,       &CreditReasons,           &Discountreasons,
          &FrameCompletePriceslist, &tintindexlist, &tintsuffixlist,       &LensProdcodelist,
          &LensProdmesslist, &lensOEcodelist,    &lensOEMesslist,          &FrameProdcodelist,
          &FrameProdmesslist, &Testcustomerlist};
}

void zycommondatadefn::init() {
  DynamicBin.clear();
  Pricescsvmode = false;
  newdatadeployed = true;
  DownloadAppstarted = false;
  PHPDisabled = false;
  HQVExtraPrefix.clear();
  HQVChargedviaPrefix = false;
  RefreshInvHeaderatUpdate = false;
  labdoestinting = false;
  BriotJTSConfigured = false;
  BriotJTSFolder.clear();
  // The loaded flags fall in the same call that empties the lists below; a flag left true would
  // claim contents that are gone.
  DiscountGroupsloaded = SourcerulesSplitbyOT = Sourcerulesloaded = Sourcerulesbyaccount = false;
  PricingDisabled = ReassignTray = CalculationOnly = false;
  PreventDespatchifnotpicked = AdviseOnPrismforDecentration = false;
  Quenlorlaunched = false;
  IgnorePDsinTracedata = true;
  FinishedInventoryheld = true;
  CanSurface = Assume_Surface = AutoCalcDia = DurnevelConnected = DurnevelQuietmode = false;
  Surfaceboth = SurfacePlusPowerswithFaxshape = false;
  Outsourcelistloaded = false;
  PrefPriceas65 = true;
  FinishedAllowMinusLevel = false;
  WH_Lenses = WH_Treat = WH_Extra = WH_Frame = WH_Other = true;
  WH_ContactLens = WH_Consumable = false;
  AlwaysSelectSupplieratentry = false;
  FramesOnApproval = false;
  Mintraylength = 0;
  Maxtraylength = 12;
  rxstep = 0.12;
  GetGlazedasRemoteEdged = SingleReferenceCheck = customersettingsloaded = false;
  HidePackagePrices = AutomaticPromotionPricing = false;
  Quenlor_folder.clear();
  AllowInvoicePerJob = UsingDVI = false;
  UsingCourier = ChasingConfigured = MessagingConfigured = false;
  MaxQty = 999;
  MaxPrice = 999;
  AltLenslookup = AllowVoucherEntry = false;
  QCMachineID.clear();
  QCMachinePhrase.clear();
  GlazingCellID.clear();
  GlazingCellPhrase.clear();
  UseEdiFileLocking = true;
  Reasonsloaded = Manualglazingloaded = false;
  FrameCompletePricesloaded = false;
  Testcustomerchecked = Kittingsconfigured = allowZeroPriceQuantity = false;
  UseGlazingcell = false;
  DVIFolder.clear();
  DVIQFolder.clear();

  for (StringList* list : ownedlists()) list->clear();
  Sourceruleshashlist.clear();
  Certainlenseslist.clear();
  certainlensestrayRQlist.clear();
  listsmade_ = true;
  EmailObj.reset();  // first: its going takes its log back from the sender
  EmailData = std::make_unique<QVREmaildatadefn>();
  // Dereferences EmailData, which therefore has to be made first.
  EmailObj = std::make_unique<tzyEmailData>(Emailsettings, *EmailData);
  // Replacing the object does not stop a chasing process the former one started; CloseDown has to
  // be called beforehand for that. The same holds for the reset in done().
  ChaseObj = std::make_unique<tChaseObj>();
  Previoustray.clear();
  Financelink.clear();
}

// Frees the lists and helper objects; the plain settings keep their values until init() sets them
// again.
void zycommondatadefn::done() {
  // Swapping with an empty temporary gives the memory back, where clear() may keep the capacity
  // for reuse.
  for (StringList* list : ownedlists()) StringList().swap(*list);
  Sourceruleshashlist.clear();
  Certainlenseslist.clear();
  certainlensestrayRQlist.clear();
  listsmade_ = false;
  EmailObj.reset();  // first: its going takes its log back from the sender
  EmailData.reset();
  OPClenslist.reset();
  AltLensObj.reset();
  ChaseObj.reset();
  Framelock.reset();
  Shapelock.reset();
  Kittingsdata.reset();
  GlazingCells.reset();
  Featuredisc.reset();
  Engravingcodes.reset();
  DVIObj.reset();
  EORIData.reset();
  DynamicsObj.reset();
  freedyncustomer();
}

void zycommondatadefn::CheckEORIOpen(tQVRDatadefn& qvr) {
  // All three parts have to be read; if one is missing, generateareas runs again on the existing
  // object instead of a new one.
  if (EORIData && EORIData->areasread && EORIData->originsread && EORIData->commoditiesread) return;
  // Made on rows or settings that could not be read: read them again,
  // keeping the sales booked so far.
  if (!EORIData) EORIData = std::make_unique<TEoriobj>();
  tzycustomer* customers = zycustomerobj();
  // Has to be remembered before generateareas moves the current customer. With the areas already
  // read, or without a customer object, current stays empty and nothing is read back.
  const std::string current = customers && !EORIData->areasread ? customers->d.account : std::string();
  EORIData->generateareas(qvr);
  // The walk over the customers moved the current one.
  if (customers && !current.empty() && customers->Readcustomerdata(current) != treadanswer::found && zyapp)
    zyapp->addopenlog("Customer " + current + " not read back: " + zylayererror());
}

std::string zycommondatadefn::getEoriCommodity(tQVRDatadefn& qvr, const std::string& areacode) {
  try {
    CheckEORIOpen(qvr);
    EORIData->processjob(qvr);
    EORIData->getcommoditycodes(areacode);
    return EORIData->pcodestr;
  } catch (const std::exception&) {
    // A failure comes back as an empty code, so the caller cannot tell it from an empty pcodestr.
    return "";
  }
}

void zycommonstartup() {
  zycommondata.init();
  zylocalconfig = std::make_unique<zylocalconfigdefn>();
}

void zycommonfinalization() {
  zycommondata.done();
  zylocalconfig.reset();
  // zycommonstartup does not fill these three strings, so they stay empty after a new start until
  // something else sets them.
  zyfilesfolder.clear();
  zymasterdatafolder.clear();
  zycurrentuser.clear();
}

}  // namespace brevanth
