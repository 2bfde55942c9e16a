// The order input record: everything one spectacle order says before it is
// stored or sent, held as it was typed (mostly decimal texts), with the values
// the checks and the calculation derive from it, one error label per field
// group, the input defaults the checks use and both eyes' calculation results.
//
// The session owns one (`tQVRDatadefn::inp`); the intake, the field checks,
// the calculation and the exchange writers all read and write that one.
// Per-eye fields come in pairs, the right eye's name beginning with "r" and
// the left's with "l". Texts read as numbers go through the safe conversions
// (an empty or invalid text is 0). Nothing here throws: the checks report
// through the error labels (the fields ending in "errlab"), each holding the
// first failure of its field group and empty when the group passed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/rxproduct.h"
#include "foundation/delimited.h"
#include "orderdb/calcresultsline.h"
#include "orderdb/inputdefaults.h"
#include "orderrules/input/messages.h"

namespace brevanth {

class tsessionview;
class usersessiondefn;

// Finished-lens substitution results.
struct finsubsresultsdefn {
  bool recorded = false, rfin = false, lfin = false;
  int rdiff = 0, ldiff = 0, rcatsag = 0, rphysag = 0, lcatsag = 0, lphysag = 0, rfincat = 0,
      lfincat = 0, allowedlimit = 0;
};

// The codes of the 25 error labels as `extracterrors` gives them.
enum inputerrorcode : int {
  LensError = 21201,
  CoatError = 21202,
  TintError = 21203,
  UVError = 21204,
  FreeformError = 21205,
  OrderTypeError = 21206,
  ReferenceError = 21207,
  TrayError = 21208,
  RxError = 21209,
  PrismError = 21210,
  PDError = 21211,
  FrameError = 21212,
  DiameterError = 21213,
  SpecinsError = 21214,
  TraceError = 21215,
  SmallWidthError = 21113,
  SmallDepthError = 21114,
  SmallDBLError = 21115,
  SmallHeightError = 21116,
  ShapePDError = 21120,
};

struct tInputdefn {
  std::string cusno, jobreference, ordertypecode, jobnum, overdisc, jobtray, framename,
      CustReference, CustAccount;
  std::string framea, frameb, framedbl;
  std::string shapesource, frameactioncode;
  std::string rlenscode, rlensdescrip, llenscode, llensdescrip;
  std::string rmanuf;
  std::string rcoatcode, rcoatdescrip, lcoatcode, lcoatdescrip;
  std::string lmanuf;
  std::string rcoatform, lcoatform;
  std::string rtintcode, rtintdescrip, ltintcode, ltintdescrip;
  std::string rusertintdescrip, lusertintdescrip;
  std::string ruvcode, ruvdescrip, luvcode, luvdescrip;
  std::string rphysicaldia, lphysicaldia;
  std::string ropticaldia, lopticaldia;
  std::string rmaxpossdia, lmaxpossdia;
  std::string radd, ladd;
  std::string rvertdia, lvertdia;
  std::string rsph, rcyl, raxis, lsph, lcyl, laxis;
  std::string rhprism, rvprism, rdecbyprism, lhprism, lvprism, ldecbyprism;
  std::string rhprismdir, rvprismdir, lhprismdir, lvprismdir;
  std::string rsprism, lsprism, rsprismbase, lsprismbase;
  std::string rpd, rnearpd, rht, rboxht, rocht, rdecbypd, rorderpd;
  std::string lpd, lnearpd, lht, lboxht, locht, ldecbypd, lorderpd;
  std::string rcent, redge, rbase, rreqedge, lcent, ledge, lbase, lreqedge;
  std::string rtargetdays, ltargetdays, rlensqty, llensqty;
  std::string specins, sundries;
  int rboxhtang = 0, lboxhtang = 0, rboxes = 0, lboxes = 0;
  int raxisint = 0, laxisint = 0;
  int rfindia = 0, lfindia = 0, rcatdia = 0, lcatdia = 0;
  int rhtdircode = 0, lhtdircode = 0, rochtdircode = 0, lochtdircode = 0;
  std::string rcatsupp, lcatsupp;
  int rrefindex = 0, rlensform = 0, lrefindex = 0, llensform = 0;
  std::string rminfittht, lminfittht;
  std::string rfittfromtop, lfittfromtop;
  std::string rminframeb, lminframeb;
  std::string rlifestyle, llifestyle, rcorridor, lcorridor;
  bool corridorinput = false;
  char rlensmat = 0, llensmat = 0;
  bool NoRangecheck = false;
  bool rmultiplecorridor = false, lmultiplecorridor = false, rgradtint = false, lgradtint = false,
       rinclusivearcoat = false, linclusivearcoat = false, rhardcoat = false, lhardcoat = false;
  bool shapepdconfirmed = false, smalldepthconfirmed = false, smallwidthconfirmed = false,
       smallheightconfirmed = false, smalldblconfirmed = false;
  bool largepowerdetected = false, differentcyldetected = false, differentsphdetected = false,
       largepowerconfirmed = false, differentaddconfirmed = false, differentsphconfirmed = false,
       differentcylconfirmed = false;
  bool NoValidationOnLoad = false, rdiaentered = false, ldiaentered = false;
  std::string chamferfront, chamferback, fittingplace, forceoma, advglaze, frametype, polish,
      bevelcode, QVRbevelcode, VCABevelPosition, bevelmm, bevelpc, bevelcurve, squeezein,
      glazecell, labsupplyformcode;
  bool bevelincline = false, bevelstep = false, bevelT = false;
  int rlabsupplyformcode = 0, llabsupplyformcode = 0, frametypecode = 0, Shapeselected = 0;
  std::string jobdatatext, trackdatatext, tracefilename, externaltraceflag, sendinframe;
  std::string libframecode, libframeeye, libframedbl, libframedepth, libframefamily,
      libframecolourcode, libframecolourdescrip, libframedescrip, LibFrameOPC, libframebrand,
      libframeretail, libframesupplier;
  bool framestocked = false, frametobeordered = false, orderinstock = false;
  std::array<std::string, 3> fcase;
  std::string Trafficcode, rputaway, lputaway, fputaway, Markingstr, Carecard, CompStr, Kitting,
      SupplierEngraving;
  std::string freeformanswerstr;
  std::string PricesDataStr, freeformcode, freeformerror, basedefncode, trialframeanswerstr,
      trialframeerror;
  int rfitth = 0, lfitth = 0, rfittv = 0, lfittv = 0;
  int rdefinset = 0, ldefinset = 0;
  bool rplanoonly = false, lplanoonly = false;
  double pdstep = 0;
  double rsphr = 0, rcylr = 0, lsphr = 0, lcylr = 0, raddr = 0, laddr = 0;
  std::string RCalcEnginecode, LCalcenginecode;
  bool AllowOutsideConfirmed = false, Knifeedge = false, Waitingforframe = false,
       Flatterbase = false, withoutprismthinning = false;
  std::string rlenserrlab, llenserrlab, coaterrlab, tinterrlab, uverrlab, oterrlab, refererrlab,
      trayerrlab, rrxerrlab, lrxerrlab, rprismerrlab, lprismerrlab, rpderrlab, lpderrlab,
      Freeformerrlab, Frameerrlab, Smalldepthlab, SmallWidthlab, Smallheightlab, Smalldbllab,
      Shapepdlab, Diaerrlab, Specinserrlab, Traceerrlab, ShapeSourceerrlab;
  // Extra-item codes and their descriptions, same index in both; absent
  // until created.
  std::optional<StringList> exitemscodelist, exitemsdescriplist;
  bool OpticalisPhysicalonbifo = false;
  bool answertoclipboard = false;
  bool inprxNeedsaSign = false, inpallow0axis = false, inpaddisneeded = false,
       inprxminuscyl = false, inpcheckformatdecpts = false;
  std::string r_estcentre, r_estthinedge, l_estcentre, l_estthinedge;
  std::string rlensfamily, llensfamily;
  std::string Authorisation, CustCD, LoginUser, EntryOperator, PassThroughData, Salesman,
      Frontlensorderdata, LockReason, VersionID;
  bool Keepfinisheddia = false, ravailableonlyinfinished = false,
       lavailableonlyinfinished = false, rrxonly = false, lrxonly = false, rfinishedonly = false,
       lfinishedonly = false, GenericFrame = false;
  std::string WantedDate, Shipto, Shipby, rcommercialtint, lcommercialtint, Rsupplier, Lsupplier,
      RemakeCode;
  bool rcouldbefinished = false, lcouldbefinished = false;
  std::string ropc, lopc, HotelRoom, Putaway, Suppliercode;
  double Otherframeprice = 0, totallist = 0, totalnett = 0, totalcost = 0;
  std::string Salessource;
  bool forcedia = false, Nontol = false;
  std::array<std::string, 3> casesbin;
  std::string framebin, rbin, lbin;
  int ExternalJobnum = 0;
  std::string Consignmentcode;
  bool VirtualOrder = false, IsaTestOrder = false;
  std::string XYZfile;
  bool OrderasGlazed = false, StoreAssembly = false, PriorityOrder = false, AutoOrdering = false;
  std::string Guidancemessage, Prodmessage;
  bool pairs = false;
  int redidia = 0, ledidia = 0;
  bool finright = false, finleft = false;
  std::string rbasecoatcode, lbasecoatcode, rbasecoatdescrip, lbasecoatdescrip;
  tDefaultsdefn Inpdefaults;
  std::string ExpressDeliverycode;
  bool ExpressDelivery = false;
  std::string ExtendedWarranty, CourierNo, Promovoucher, Promovalue, retailsell, reqsell, reqcost,
      gwidth, gdepth;
  bool urgentrequest = false;
  int inperror = 0;
  std::string privatedatastr, ignoreflags;
  int rorddia = 0, lorddia = 0;
  bool AllowAddonSV = false;
  tcalcresultsdefn Rcalc, LCalc;
  std::string Metsrecommend, Ordrlens, Ordrcoat, Ordllens, Ordlcoat;
  int Ordrcat = 0, Ordlcat = 0;
  double Rxstep = 0;
  bool Tracehasinsufficientpoints = false, Traceismissing = false, PassUnusualvalues = false;
  std::string SecondPair;
  finsubsresultsdefn Finsubs;
  rxproductdefn RpretintConv, LpretintConv;
  std::string Notwantedcode;
  int MinMinusEdge = 0;
  std::string frameed;

  // --- record ---
  // Empties the whole record: texts empty, numbers 0, flags false, no lists.
  void clear() { *this = tInputdefn(); }
  // The standard input defaults; MinMinusEdge -50.
  void setdefaults();

  // --- extra items ---
  void initextraitems();
  void addextraitems(std::string_view code, std::string_view descrip);
  void doneextraitems();
  int extraitemscount() const;  // -1 while the lists do not exist
  std::string findextraitemscode(int index) const;
  std::string findextraitemsdescrip(int index) const;

  // --- order type and prescription ---
  bool leftentered() const { return !lsph.empty() || !lcyl.empty(); }
  bool rightentered() const { return !rsph.empty() || !rcyl.empty(); }
  bool Glazedorder() const;    // order type 1, 11, 21 or 41
  bool OrderhasFrame() const;  // 1, 21 or 41
  bool UncutOrder() const;     // 0 or 11
  bool RxOrder() const;        // 0, 1, 11, 21 or 41
  bool FCasePresent() const;
  bool Ownframerequested() const;
  bool dummyframe(std::string_view dummycodes) const;
  // Empty, or exactly the not-wanted code ("None" when unset).
  bool inpnullcode(std::string_view code);

  // --- texts ---
  static std::string Makeprismstr(std::string_view prism, std::string_view direction);
  static std::string Makehtstr(std::string_view height, int reference);
  std::string gettintdescrip(int eye) const;
  std::string findfreeform(std::string_view name, int eye) const;
  void extractcorridordata();
  // The ordered single prism in hundredths after `checksingleprism`.
  int findorderedprism(int eye);
  // Whole degrees of the axes, truncated toward zero.
  void SetAxisint();
  static void checkcomma(std::string& text);
  void CheckOrderPD();
  // The largest fitting height in whole mm the frame allows; `b` gets the
  // frame depth in hundredths (0 when none).
  int calcmaxht(int& b) const;

  // --- field checks: the first failure of a group wins ---
  // Words the first failure of `tocheck` against [minval, maxval] and the
  // step `incval` into `errstr` ("<label> <message>"); nothing when `errstr`
  // already holds one.
  static void checkvalue(std::string& errstr, std::string_view tocheck, double minval,
                         double maxval, double incval, std::string_view edname,
                         const userconstdefn& amess);
  void clearerrors();
  void extracterrors(StringList& t, bool visualmode, int& errorcode) const;

  void inpcheckrx(std::string_view R1lab, std::string_view L1Lab, std::string_view Sphlab,
                  std::string_view cyllab, std::string_view Axislab, std::string_view Addlab,
                  const userconstdefn& amess, double aStep);
  void inpcheckprism(std::string_view R2Lab, std::string_view L2Lab, std::string_view Horizlab,
                     std::string_view Vertlab, std::string_view decentrationlab,
                     bool RHPDirselected, bool RVPDirselected, bool LHPDirselected,
                     bool LVPDirselected, const userconstdefn& amess);
  // Keeps the single prism and the horizontal/vertical pair of each eye in
  // step, whichever of the two the order gave.
  void checksingleprism();

  void InpCheckPD(std::string_view R4Lab, std::string_view L4Lab, std::string_view PDlab,
                  std::string_view NearPDlab, std::string_view Htlab, std::string_view Htdirlab,
                  double pdstep, const userconstdefn& amess);
  void InpCheckOCHT(bool Checkr, bool Checkl, std::string_view R4Lab, std::string_view L4Lab,
                    std::string_view OChtlab, double pdstep, const userconstdefn& amess);

  // --- frame, shape and diameter ---
  // Box width A plus DBL in whole mm (halves to even) by the shape source;
  // a library frame without both sizes takes its own eye size and DBL.
  // 0 when the order has no frame to measure.
  int calcframepd() const;
  // The frame sizes, the frame type (sets `frametypecode`), the standard
  // shape choice and whether the frame's PD suits the order's PDs, into
  // `Frameerrlab`; the small-frame confirmations into their labels.
  void InpCheckFrame(bool Submitcheck, bool frameaentered, bool framebentered,
                     bool framedblentered, std::string_view LabRemindepth, bool checksmallframe,
                     std::string_view FrameAlab, std::string_view Frameblab,
                     std::string_view Framedbllab, const userconstdefn& amess);
  // Whether the shape source suits the order, into `ShapeSourceerrlab`; a
  // supply-frame order's incompatibility goes into `oterrlab`. The session
  // gives the trace messages and the lab's supply-frame-with-diameter setting.
  void InpCheckShapeSource(std::string_view Ordertypelab, std::string_view Sourcelab,
                           const userconstdefn& amess, const tsessionview& session);
  bool CheckOTandShapeSource(bool edgedneedsashape, bool omaloaded) const;
  // The ordered diameters of a diameter-only order, into `Diaerrlab`.
  void InpCheckDia(std::string_view R3lab, std::string_view L3lab, std::string_view DiaLab,
                   bool checkright, bool checkleft, const userconstdefn& amess);

  // --- centre, edge and base requests ---
  // Each eye's centre, edge and base request: within range, not centre and
  // edge at once, and (unless `relaxed`) at least the minimum centre and edge
  // of the lens and frame type and a base that suits the power. The first
  // failure, also kept in `Specinserrlab`; empty when all passed.
  std::string Inpcheckspecins(bool submitcheck, std::string_view rsplab, std::string_view lsplab,
                              std::string_view centrelab, std::string_view edgelab,
                              std::string_view baselab, const userconstdefn& amess, bool relaxed);
  // The laboratory's standard edge of the frame type for each eye that asked
  // for no centre, is not finished and is not strongly minus, unless it asked
  // for an edge near the standard already; `setright`/`setleft` tell which
  // were set (to empty when the frame type has no standard edge and
  // `autoset`). `redge`/`ledge` then take `aRedge`/`aLedge`. A frame type
  // without standard edges changes nothing.
  void setreqedges(std::string& aRedge, std::string& aLedge, bool& setright, bool& setleft,
                   const usersessiondefn& usersessiondata, bool autoset);

  // --- product rules ---
  // Whether each eye's lens suits the frame's family and the material bans
  // of rimless ("P1500" keys in `arimlessbanstr`) and supra frames (no glass
  // or mineral, keys in `asuprabanstr`); one
  // `LensandFramenotcompatiblemess` line per failure into `errorlist`.
  void inpchecklensframefamily(std::string_view rlensfamily, std::string_view llensfamily,
                               std::string_view framefamily, StringList& errorlist,
                               const userconstdefn& amess, std::string_view arimlessbanstr,
                               std::string_view asuprabanstr);
  // A remote-edged order's lenses against the lenses that may not be
  // remote-edged; any other order's against those that may only be.
  void inpcheckremoteedge(const StringList& ADisallowedRemoteEdgelenslist,
                          const StringList& ARemoteEdgeonlylenslist, const userconstdefn& amess,
                          StringList& errorlist) const;
  // Whether a rule excluding the ":"-separated features `hasexclusions`
  // ("HAS TINT" and "HAS UV" read the order's tints and UV treatments) may
  // apply to an order with the features `exclusions`; always true for an
  // order without features.
  bool checkexclusions(std::string_view exclusions, std::string_view hasexclusions,
                       std::string_view nullcode) const;

  // --- optical diameter and processing route ---
  // Each eye's optical diameter in whole mm: the given text when not empty,
  // else the physical diameter widened by twice the decentration of the
  // lens's optics (a bifocal's near-to-distance spread, the fitting point, a
  // bifocal's default inset on a diameter order, or the decentration by
  // prism on a diameter order, the later replacing the earlier). Empty
  // without a physical diameter.
  void calculateOpticaldia(std::string_view roptdiaset, std::string_view loptdiaset);
  // Each eye's route: 'F' finished, 'S' from a semi-finished stock line of
  // `SFData` ("|"-separated) for that eye, 'B' otherwise. `simplemeth` reads
  // the route from the lens code's first character instead ("F" finished,
  // "X" semi-finished).
  void DetermineRoute(char& RightRoute, char& LeftRoute, std::string_view SFData,
                      bool simplemeth) const;
};

}  // namespace brevanth
