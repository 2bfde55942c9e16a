// The settings of one order session: what the laboratory configured and what
// the logged-in user may do.
//
// The order-session object creates one, fills it from the laboratory
// configuration file and then from the user's section of the accounts file,
// and the order rules, the intake and the exchange writers read it. Fields
// start as zero, false or empty except where `create` (the constructor)
// says otherwise.
//
// The fields are listed once, by type, in the lists below so that the
// settings dump (`dumpsettings`) can never miss one. Passwords are held in
// their stored (ciphered) form only; the call that needs one deciphers it
// for itself through the accessors below, and the dump masks them as "***".
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "platform/formatsettings.h"

namespace brevanth {

// Texts.
#define BREVANTH_USERSESSION_TEXTS(X)                                                           \
  X(SessionID) X(UniqueWorkfileid) X(DataLoadedUser) X(LoginUser)                               \
  X(Labname) X(Labtele) X(Labsmtp) X(Labemail) X(LabCCEmail) X(LabFromMail) X(Labregmessage)    \
  X(Labordersemail) X(LabAddress1) X(LabAddress2) X(LabAddress3) X(LabAddress4)                 \
  X(LabCountryCode) X(Labnum) X(Labcode) X(LabLanguage) X(LabVendorID) X(LabSLO_ID)             \
  X(Quenlorname) X(BrandName)                                                                   \
  X(LabNotregisteredlnk) X(Labhomepage) X(LabTandCURL) X(LabTandCText) X(LabCopyrighttext)      \
  X(LabFAQURL) X(LabPrivacyURL) X(LabHowToURL) X(LabDispensingURL) X(LabDispensingText)         \
  X(LabDelayText) X(LabCookiePolicyURL) X(LabBrochuresURL) X(LabXtrklnk) X(LabXtrktext)         \
  X(LabEndOrderMess) X(LabEndOrderLink) X(LabOwnURL) X(LabNewsURL) X(AltMessagefile)            \
  X(LabTheme) X(FormMessage) X(OrderEmailformatstr)                                             \
  X(Commonfolder) X(LabEDIFolder) X(LabLocalEdiFolder) X(Labtracefolder) X(LabInboxfolder)      \
  X(LabLibframetracefolder) X(LabJpegsfolder) X(UserOrderFolder)                                \
  X(LabEDIFileName) X(LabShortDate) X(B2BSoftwareName) X(B2BBinaryRestrictions)                 \
  X(LabWebservice) X(LabWebserviceTest) X(LabCalcWebService) X(LabFTPsite) X(Labftpuser)        \
  X(Labftpfolder) X(Labftptestfolder) X(Labftptrackfolder) X(Labftptrackext) X(LabFTPExt)       \
  X(LabCopyEmail) X(UserSupplierPrefix) X(UserWSUsername)                                       \
  X(UserAccount) X(UserName) X(UserLabreference) X(UserAddress1) X(UserAddress2)                \
  X(UserAddress3) X(UserAddress4) X(UserCountrycode) X(UserTelephone) X(UserEmail)              \
  X(UserTandCAccepted) X(UserAcceptedTandCrecord) X(Userlangcode) X(Usergroup)                  \
  X(UserFrameGroup) X(UserSalesman) X(UserShapePage) X(UserShipto) X(UserInvoiceto)             \
  X(UserSendAs) X(LabDefaultFakeTracer) X(LabDefaultFakeVen) X(LabRemoteRimlessstr)             \
  X(Rimlessbanstr) X(Suprabanstr) X(LabREMinDepth) X(ExpressDeliveryCodes)                      \
  X(ExtendedWarrantyCodes) X(FixedComment) X(LensSelectLayout) X(OpsysChamferBack)              \
  X(OpsysChamferFront) X(OpsysGrooveDepth) X(OpsysGrooveWidth)

// Texts that hold a password in its stored form: never dumped or logged.
#define BREVANTH_USERSESSION_SECRETS(X) X(Labftppassword) X(UserWSPass) X(UserPassword)

// Whole numbers; the limits, edges and allowances in hundredths.
#define BREVANTH_USERSESSION_INTS(X)                                                            \
  X(LabEDIFileFormat) X(B2BBinariesAction) X(LabPOFormat) X(LabTrackingFormat)                  \
  X(LabGlazingFile) X(DataLogSize) X(LabDefaultOrderType) X(DefaultOrdertype)                   \
  X(UserGlazeAllow) X(UserKbdWanted) X(UserKbdcylform) X(UserPlasticCorr) X(UserMetalCorr)      \
  X(UserSupraCorr) X(UserRimlessCorr) X(LabLowZCount) X(LabMaxReferLength) X(MinCodeLength)     \
  X(FinishedWigglelimit) X(LabDefInset) X(LabMinPower) X(LabMaxPower) X(LabMinSph)              \
  X(LabMaxSph) X(LabMaxCyl) X(LabMinAdd) X(LabMaxAdd) X(LabMaxPrism) X(LabLargesphdiff)         \
  X(LabLargeCyldiff) X(LabMinMonoPd) X(LabMaxMonopd) X(LabMinFullpd) X(LabMaxFullpd)            \
  X(LabMinOvalDiff) X(LabMaxOvalDiff) X(LabMinOvalDepth) X(LabMinAboveRim) X(LabPrecalPoints)   \
  X(LabMinFrameWidth) X(LabMaxFrameWidth) X(LabMaxDBL) X(LabMinFrameDepth) X(LabMaxFrameDepth)  \
  X(MaxPrismAllowedinMeridian) X(LabSupraLimitMin) X(LabSupraLimitMax) X(LabCutOffDays)         \
  X(LabMaxOverDiaLimit) X(Metslimit) X(PLStdEdge) X(PLHighEdge) X(MTStdEdge) X(MTHighEdge)      \
  X(NSStdEdge) X(NSHighEdge) X(RLStdEdge) X(RLHighEdge) X(NDStdEdge) X(NDHighEdge)              \
  X(ATStdedge) X(ATHighEdge) X(PSStdEdge) X(PSHighEdge) X(MSStdEdge) X(OpsysPLMTEdge)           \
  X(LabSafetyAllowance) X(LabTracedAllowance) X(Fullrimallowance) X(PlusLabSafetyAllowance)     \
  X(MinusLabSafetyAllowance) X(CommentLength) X(Materiallbwidth) X(Colourlbwidth)               \
  X(Stylelbwidth) X(Designlbwidth) X(Manuflbwidth) X(RowsPerPage) X(DraftRowsperpage)           \
  X(LabHoursOffset) X(LabJpegswidth) X(LabJpegsheight)

#define BREVANTH_USERSESSION_FLAGS(X)                                                           \
  X(LabDataread) X(GuestUser) X(Adminuser) X(MaintenanceUser) X(Closerequested)                 \
  X(LabNoInbox) X(LabSilentInbox) X(LabCloseFromInbox)                                          \
  X(LabEDIholdorders) X(LabEDIUseRefAsOrdNo) X(LabEdiOrderToo) X(LabWholesaleEDI)               \
  X(LocalEDIfile) X(MakeB2BAlso) X(LABUseFTP) X(LabuseWS) X(labftppassive)                      \
  X(labftprenamemethod) X(labftprenameviasub) X(LabFTPForceBinary) X(ExeconRemote)              \
  X(LabTrackingDisabled) X(LabUpdateTrackinginViewOrders) X(LabSendSummaryMessage)              \
  X(LabHasConfirmation) X(Emailattop) X(LabTintinXFRExtra2) X(WSSetEdges) X(WSCheckDia)         \
  X(PassDBP) X(keep8888) X(Privatecodes) X(SuppressErrorTag)                                    \
  X(AllowAutomaticOrdering) X(Framecodematching) X(DirectShip) X(Activeuser) X(WarnifUncut)     \
  X(AllowAnyDiaonStk) X(MemOnly) X(ShowStats) X(AllowUrgent) X(AllowOutside)                    \
  X(AllowNoTreatment) X(AutoAccount) X(LiveUser) X(ViewAllDraftsUser) X(ControlAccount)         \
  X(BudgetUser) X(UserMappedTints) X(UserCoatIncludedinLens) X(Userhidetracereference)          \
  X(UncutAllowed) X(SupplyGlazedAllowed) X(SendinGlazedAllowed) X(RemoteEdgeAllowed)            \
  X(RimlessRemoteAllowed) X(UserBevel) X(UserAllowMultipleSessions)                             \
  X(LabAllowMultipleSessions) X(UserCheckOpticalDia) X(UserManualOnly) X(UserLockMemory)        \
  X(UserPDhtmethod) X(PolishonAll)                                                              \
  X(Labwithoutglazing) X(LabHasSendIn) X(Labhasremoteedge) X(Labsupportstraces)                 \
  X(LabSupplyGlazedOnly) X(LabSupplyAnyframe) X(AllowZeroDiaonSendinframe)                      \
  X(LabAllowSendinFrameWithDia) X(LabAllowSupplyFrameWithDia) X(LabhasHQV)                      \
  X(LabAsciitracesonly) X(LabEvenTracesonly) X(LabMakeFakeTrace) X(LabTracerCorr)               \
  X(ShowExternalTracelib) X(LabTraceBothFullRim) X(LabRimlessHolesRequired)                     \
  X(LabStandardShape) X(HideStandardShapes) X(LabAllowframeswithoutshape)                       \
  X(LabAllowFrameBrands) X(LabAdditionalFrametypes) X(labmakevirtualshape)                      \
  X(Lensdescripsort) X(LabPrivateShapesOnly) X(LabABEDOption) X(BottomRimOnly)                  \
  X(Edgedmusthaveashape) X(RemoteEdgedefaultstotrace) X(LabRotatesSeg) X(LabVCATracerviaWeb)   \
  X(LabReferenceUppercase) X(LabAllowanycharinreference) X(LabCareCard)                         \
  X(LabPatientinCustRef) X(PatientRefRequired) X(CleanPatientRef) X(LabIntegratedcoating)       \
  X(SpaceasCoating) X(LabAllow0Axis) X(LabAllowReduceddia) X(LabAllowConsiderRx)                \
  X(LabRx2decpts) X(Labentersign) X(LabMinuscyl) X(Labcalcdia) X(CheckRangeAvailability)        \
  X(Labcheckreqcatdia) X(LabusesMinEdge) X(SurfBoth) X(Allowdifferentmaterialcoat)              \
  X(AllowDifferentDesigns) X(AllowDifferentlenses) X(AllowDifferentTints)                       \
  X(AllowTintOverwrite) X(AllowOutsiderange) X(LabMake2Orderswheredifferent)                    \
  X(FixedInsetonBifos) X(SendNearonBifos) X(LabPDintenths) X(LabPDHtmethod) X(RemoveNearPD)     \
  X(SinglePrismEntry) X(Laballowsprism) X(Laballowsheight) X(Labmusthaveadd) X(Labsingleadd)    \
  X(Labconfirmaccept) X(Autosplitpd) X(LabpicksSmallestdia) X(LabusesSamecodeforFinandRx)       \
  X(LabRespectMaxCyl) X(Strictfamilycheck) X(OrderinMinuscyl) X(Sphmeanslens)                   \
  X(LabPDisMono) X(LabForceMono)                                                                \
  X(Labbevelfrontmm) X(Labbevelfrontpc) X(Labbevelcurve) X(Labbevel5050) X(Labbevelbackmm)      \
  X(LabBevel) X(LabbevelInclined) X(LabBevelStep) X(LabBevelT) X(DefPolishMetal)                \
  X(DefPolishPlastic) X(DefPolishRimless) X(DefPolishSupra) X(ForcePolishOnPoly)                \
  X(LabPolishonAll)                                                                             \
  X(ExpressDeliveryConfigured) X(ExtendedWarrantyConfigured) X(SecondPairconfigured)            \
  X(ReformatRxconfigured) X(CheckVoucher) X(Vouchername) X(HoldWholesaleconfigured)             \
  X(WholesaleTreeView) X(WholeSaleHideGrid) X(WholesaleGridDefault) X(WholesaleMinusDefault)    \
  X(WholeSaleAnyDia) X(WholesaleinRx) X(ShowComments) X(ShowBase) X(Showlabform)                \
  X(ShowThickness) X(ShowPrismThin) X(ShowSuggestion) X(ShowVoucher) X(ShowKnife)               \
  X(AutoCalcCentSubs) X(AllowCentreSubstanceRequest) X(AllowEdgeSubstanceRequest)               \
  X(ShowPrismfordec) X(LabJpegsShowEdges) X(LabHideThicknessCalcs) X(LabShowNoTreat)            \
  X(LabShowDownloadDesc) X(LabOfferUV) X(LabShowSoldEnteredby) X(LabMainformframesel)           \
  X(LabSimplePrices) X(LabFramePrePopulate) X(LabAllowprinting) X(ConfirmOrQuote)               \
  X(Recordentered) X(Consultmode) X(LabDisableOrdering) X(LabWontAcceptFullPD)                  \
  X(LabOfficeShift) X(LabLockMemory) X(Labhasdatabase) X(LabHidePassword) X(LabForgotPass)      \
  X(AllowLocalLogin) X(AllowPasswordReset) X(LabAdminAccountLookup) X(LabUsesCustAccount)       \
  X(LabCheckInternalAccount) X(UserByUserTandC)

// The string lists the object owns, plus the intake parameters it holds.
#define BREVANTH_USERSESSION_LISTS(X) \
  X(LabAltEDIFolders) X(LabThemeExceptlist) X(SubUserlist) X(SubUsernamelist) X(UserParams)

class usersessiondefn {
 public:
#define BREVANTH_FIELD_TEXT(name) std::string name;
#define BREVANTH_FIELD_INT(name) int name = 0;
#define BREVANTH_FIELD_FLAG(name) bool name = false;
#define BREVANTH_FIELD_LIST(name) StringList name;
  BREVANTH_USERSESSION_TEXTS(BREVANTH_FIELD_TEXT)
  BREVANTH_USERSESSION_SECRETS(BREVANTH_FIELD_TEXT)
  BREVANTH_USERSESSION_INTS(BREVANTH_FIELD_INT)
  BREVANTH_USERSESSION_FLAGS(BREVANTH_FIELD_FLAG)
  BREVANTH_USERSESSION_LISTS(BREVANTH_FIELD_LIST)
#undef BREVANTH_FIELD_TEXT
#undef BREVANTH_FIELD_INT
#undef BREVANTH_FIELD_FLAG
#undef BREVANTH_FIELD_LIST
  double RxStep = 0;
  char LabCSVDelimiter = 0;
  FormatSettings Localformatsettings = DefaultFormatSettings();

  // create: the starting values that differ from zero.
  usersessiondefn();

  // The folder in which this user's exchange files lie: for format 5 the
  // exchange folder with the account as a subfolder. Empty when the account
  // is no safe folder name.
  std::string findlabedifolder() const;
  // The file pattern of this user's exchange files on the FTP site. An
  // account (or `aUser`) that is no safe file name or holds a wildcard gives
  // an empty pattern, so it can never widen to other users' files.
  std::string FindLabEdiFtpExt(std::string_view aUser) const;

  // The passwords deciphered, for the one call that needs them; never keep
  // or log the result.
  std::string labftppassword() const;
  std::string userwspassword() const;
  std::string userpassword() const;

  // One "name=value" line per field in declaration order: flags "1" or "0",
  // lists joined by "|", numbers with "." as the decimal separator, and a
  // non-empty password as "***".
  StringList dumpsettings() const;
};

}  // namespace brevanth
