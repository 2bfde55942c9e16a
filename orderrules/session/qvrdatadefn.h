// The order-session object: everything one order-entry session works on.
//
// It holds the order input record, the user and laboratory settings, the
// message table and translator, the in-memory session log and the order's
// side data, and owns slots for the catalogue object, the shape traces, the
// VCA record, the jobs list, the macro questions, the calculation objects
// and the exchange objects, which their libraries fill. Whoever creates it
// owns it; one instance may be registered as the process-wide session, and
// the database layers' session-log hook then logs through it.
//
// Calling order: construct (runs init), findlabdata, set
// Usersessiondata->UserAccount, finduserdetails, then any number of orders,
// each beginning with clear. Nothing here throws to the caller except a
// failing constructor of an owned object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/catalogueoptions.h"
#include "foundation/delimited.h"
#include "foundation/language.h"
#include "orderdb/addframe.h"
#include "orderdb/address.h"
#include "orderdb/labtarget.h"
#include "orderdb/popularlists.h"
#include "orderdb/sessionflags.h"
#include "orderrules/input/inputrecord.h"
#include "orderrules/input/messages.h"
#include "orderrules/session/intaketrace.h"
#include "orderrules/session/sessionexchange.h"
#include "orderrules/session/sessionslot.h"
#include "orderrules/session/sessionview.h"
#include "orderrules/session/usersession.h"
#include "platform/datetime.h"

namespace brevanth {

class TBackgroundobj;
class tdataobj;
class lens_detaildefn;
class lens_techdefn;
class tomafileobj;
class tradiilist;
class TJobslistobj;
class tmacrodefn;
class Tcalcsi;
class QBObj;
class TMObj;

class tQVRDatadefn : public tsessionview {
 public:
  // create; the files folder defaults to the program's (getfilesfolder).
  explicit tQVRDatadefn(std::string_view filesfolder = {});
  ~tQVRDatadefn() override;  // done
  tQVRDatadefn(const tQVRDatadefn&) = delete;
  tQVRDatadefn& operator=(const tQVRDatadefn&) = delete;

  bool testingmode = false;
  tInputdefn inp;
  tsessionslot<tomafileobj> omafile = emptyslot<tomafileobj>();
  tsessionslot<tradiilist> inpshapelist = emptyslot<tradiilist>();
  tsessionslot<tradiilist> leftshapelist = emptyslot<tradiilist>();
  tsessionslot<tdataobj> dataobj = emptyslot<tdataobj>();
  // The catalogue's folders and options as this session sets them.
  tcatalogueoptions catalogueoptions;
  std::unique_ptr<usersessiondefn> Usersessiondata;
  tsessionslot<TJobslistobj> JobsEnteredlist = emptyslot<TJobslistobj>();
  tsessionslot<TJobslistobj> DisplayJobsList = emptyslot<TJobslistobj>();
  StringList inprangedatalist;
  std::string lensselectprocesseye;
  tsessionslot<tmacrodefn> macrodata = emptyslot<tmacrodefn>();
  // The EDI writer and CSV format options, from the installed factory.
  std::unique_ptr<tsessionexchange> exchangeobjs;
  std::unique_ptr<TBackgroundobj> backgroundobj;
  std::unique_ptr<langmessdefn> UserLangMess;
  std::string Userlang;
  std::string versionstr;
  Autoflagsdefn Autoflags;
  tmessagesdefn messdata;
  StringList layoutdefnlist;
  StringList wholesalelist;
  tPopularlistsdefn populardata;
  std::string genNotWantedCode;
  std::string genNotWantedmess;
  std::unique_ptr<tAddframedefn> Addframedata;
  int Subs_Saving = 0;
  Addressdefn DelAddress, InvAddress;
  std::unique_ptr<StringList> QVRLoglist;  // at most 500 lines
  bool initrun = false;
  bool reportmode = false;
  bool Unicode = false;
  IntelligentSupradefn SupraData;
  labtargetdefn Labtarget;
  bool Heartbeatexpired = false;
  TDateTime Heartbeattime = 0;
  TDateTime Heartbeatcheck = 0;
  bool Validated = false;
  bool ConsiderOrderingRange = false;
  std::string Makedebugfolder;
  Rangecheckfaildefn Rangecheck, RRangecheck, LRangecheck;
  tsessionslot<Tcalcsi> SICalc = emptyslot<Tcalcsi>();
  // An outside surfacing system's results file, when the owner loads one.
  tsessionslot<QBObj> QBdata = emptyslot<QBObj>();
  bool QBLoaded = false;
  StringList Externalloglist;
  StringList UserDetails;
  bool TMLoaded = false;
  tsessionslot<TMObj> TMdata = emptyslot<TMObj>();

  // --- lifecycle ---
  // Builds the object graph once; later calls do nothing.
  void init();
  // Frees what the object owns; the destructor calls it, a second call does nothing.
  void done();
  void clear() { clearinputrec(); }
  // Clears the order (its shapes and VCA record too), keeping the input
  // defaults and format switches.
  void clearinputrec();

  // --- laboratory configuration ("Labconfig.data") ---
  void findlabdata();
  void initlabdata();
  void setcommonfolder();
  // "{files}" at the start of a folder value becomes the files folder.
  std::string expandfilesfolder(std::string_view folder) const;

  // --- user profiles ("Users.data") ---
  void finduserdetails();
  void inituserdata();
  void findsubusers();
  // The login check; fills UserDetails with the account's settings.
  bool CorrectUser(std::string_view username, std::string_view password);
  std::string finduserpreference(std::string_view aname, std::string_view avalue);
  void setuserpreference(std::string_view aname, std::string_view avalue);
  void ResetUser();

  // --- session logs ---
  void addsessionlog(std::string_view messagestr);
  void addsessionloglist(const StringList& messagelist);
  void addprintloglist(const StringList& messagelist);

  // --- messages ---
  void readmessages() { brevanth::readmessages(messdata, UserLangMess.get()); }
  std::string getmess(std::string_view text);
  void setmess(std::string_view text, std::string_view newtext);

  // The files folder with its trailing "/" (the catalogue's files folder).
  std::string filesfolder() const override;

  // --- what the rules below read of the session (sessionview.h) ---
  const userconstdefn& inputmessages() const override { return messdata.inpmess; }
  const usersessiondefn* usersettings() const override { return Usersessiondata.get(); }
  tdataobj* catalogue() const override { return dataobj.get(); }
  bool ordervalidated() const override { return Validated; }
  std::string debugfolder() const override { return Makedebugfolder; }
  std::string userlanguage() const override { return Userlang; }
  std::string languagefile() const override;
  void switchlanguage(const std::string& language) override;

  // --- laboratory defaults, side lists and order checks ---
  // Copies the laboratory's limits into the order's input defaults.
  void LoadLabDefaults();
  // The print layout definitions: the given file, else the command line's
  // "defn=", else "printorder.layoutdefs" in the files folder when it is
  // there, else in the local data folder; false when the file is missing.
  bool loadlayoutfile(std::string_view filename);
  // The catalogue's side lists for the order's library frame.
  void loadsunglass();
  void loadphotolens();
  void loadpackage();
  // The package coatings of the frame and lens; false when there is no
  // package list.
  bool Loadpackagedataforlens(std::string_view lenscode);
  // The order's frame PD in whole mm (0 when it has no frame to measure).
  int calcframepd() const { return inp.calcframepd(); }
  bool rightentered() const;
  bool rightpowerspecified() const;
  // "(ST)" (exact case), " Stock" or " STK" (any case).
  static bool stockdescription(std::string_view description);
  bool trialframeneeded() const;
  bool ignoreonfile() const;
  // Per eye, whether a finished (stock) lens can make the order: the range
  // check in finished-lens mode, less an eye that must be tinted but whose
  // stock lens cannot be, and an eye whose lens the lab supplies in form 2.
  // A catalogue diameter the check changed loses the eye's OPC.
  void infinishedrange(bool& rightfinished, bool& leftfinished);
  // Whether the two eyes may go as one order.
  bool MatchingPair();
  // The Base64 text of a VCA record becomes the order's record (omafile) and
  // its traced shape (inpshapelist), both made when missing; the shape's A,
  // B and DBL go into the order in whole millimetres. A record without a
  // trace logs "No shape" and leaves the sizes alone.
  void LoadTraceData(std::string_view encoded);
  // Adds "FCRV=" and the record's front curve (the right one, else the left)
  // when the order's record holds one.
  void addadditional(StringList& list) const;
  // Whether the pair's lenses look alike: materials of tinted lenses and
  // colours, designs, the corridors of progressive pairs and (with
  // `inclusivecoat`) the coatings in the lens codes, marked on the order's
  // lens and tint labels. Fills an empty corridor from the lens description.
  void InpCheckColours(userconstdefn amess, bool inclusivecoat);
  // Whether the order keeps within its library frame's restrictions (powers,
  // cylinder, monocular PD, addition, flexible material), one line per
  // failure into `errorlist`, the first failure ending the check; a base
  // curve the restriction prescribes fills an empty base. The excluded
  // product combinations are checked after them. Nothing is looked up when
  // `errorlist` already holds a line.
  void checkframerestrict(StringList& errorlist);
  // Whether the order's lens and treatment codes are in the catalogue, into
  // its lens, coat, tint and UV labels; a virtual lens without the other
  // eye's prescription marks the left lens label. Sets the order's
  // not-wanted code to the user's word for "None".
  void inpchecklens();
  // Whether each eye's chosen treatments are allowed on its lens and it has
  // the treatments its lens requires, one line per failure into
  // `errorlist`; true when the list is empty afterwards, false without a
  // list.
  bool checkvalidtreatments(StringList* errorlist, bool simplecheck);
  // Brings a catalogue lens record to `code` unless it already holds it; a
  // code the catalogue lacks leaves an empty record.
  void loadlensrecord(std::string_view code, lens_detaildefn& record);
  // The same for a lens technical record.
  void loadtechrecord(std::string_view code, lens_techdefn& record);

  // --- product combinations ---
  // No product wanted: an empty code or exactly the not-wanted code.
  bool nullcode(std::string_view acode) const;
  // One line per treatment, lens or frame the catalogue's exclusions forbid
  // with an eye's coating; the exclusions must be loaded by the caller.
  void checkexclusioncombos(StringList& errorlist);
  // One line per eye whose calculated shape reaches into the lip of its
  // lens (lenses with a lip percentage only).
  void checkeffectivediameter(StringList& errorlist);
  // False when a remote-edged full-rim order with both lenses rests on a
  // trace of one eye or a mirrored one that the lab does not accept.
  bool CheckForBothEyes();
  // The first lens, coating, tint or UV code that the library frame's
  // sunglass list lacks, as one line; nothing when the list already holds
  // a line or the frame has no list.
  void checksunglass(StringList& errorlist);
  // The same for the lens codes of the frame's packages.
  void checkpackage(StringList& errorlist);
  // "Not a valid package combo" when the frame has packages and none holds
  // the lens code; empty otherwise.
  std::string checkpackagebylenscode(std::string_view lenscode);
  // Whether a lens may take a mirror: tinted or polarised.
  bool docheckmirror(const lens_detaildefn& ld, const lens_techdefn& td, std::string_view atint);
  // The mirror rule for the order's eyes; the second eye counts only when it
  // differs from the first.
  bool checkmirror();
  // Whether the order's frame type is polished by default.
  bool CheckPolish() const;
  // The value of a key of "Labconfig.data" in the files folder; empty when
  // the file or key is absent.
  std::string getlabconfigdata(std::string_view asect, std::string_view atag) const;

  // --- user parameters (Usersessiondata->UserParams) ---
  // The value of `tagstr` by the plain read; empty when absent.
  std::string findvaluefromuserparams(std::string_view tagstr) const;
  // The parameters as a query string ("?a=1&b=2", values percent-encoded);
  // parameters named like passwords are left out; empty when none is left.
  std::string UserParamsAsString() const;
  // The range data of a lens code: fitting heights, default inset and add,
  // power step and whether only finished or plano lenses exist. Logs "No
  // range data for " and the code when there is none. Always false.
  bool findlensdecentration(std::string_view lenscode, int& fitth, int& fittv, int& definset,
                            bool& availableinfinishedonly, std::string& defadd, double& rxstep,
                            bool& planoonly);

  // --- supplier tracking files ("tracking" in the files folder) ---
  // Applies the account's tracking file "<name>.TRK" (the trimmed TrackName,
  // else the account) to the account's orders and to JobsEnteredlist: status,
  // received date and tracking text. Unmatched lines go to "<name>.NFT"; the
  // tracking file is deleted once applied, or kept under a new name
  // ("<name>.TRK.ignored", numbered when taken) when none of its lines
  // could be used. The file is taken under a name of the run's own before
  // it is read (foundation/takenfile.h): a new one landing meanwhile waits
  // for the next run. A name that is not a plain file name is refused and
  // logged. Needs the process's database module (QVRDataModule).
  void UpdateTracking(std::string_view Account);
  void UpdateTracking(std::string_view Account, std::string_view TrackName);
  // Refills JobsEnteredlist (and its display copy) from the account's
  // tracking file, which stays.
  void TrkToEnteredList(std::string_view Account);
  // Sets the account's order of that reference to status 13 (Cancelled).
  void CancelOrder(std::string_view aAccount, std::string_view aReference);

  // --- the session's own intake ---
  // Fills `inp` from Usersessiondata->UserParams (from the next inbox file
  // in scan mode; a "scanfile" parameter starts scan mode). The lens texts
  // come back looked up; the flags tell which lens was found, whether the
  // library frame was found (left as given when none is looked up) and
  // whether the coat, tint and UV are known and allowed on their lens. With
  // CloseRequest set nothing happens.
  void extractuserparams(int IWWidth, int IWHeight, std::string_view IWfilename, bool& rlensfound,
                         bool& llensfound, bool& framefound, bool& validcoat, bool& validtint,
                         bool& validuv, std::string& userrlenscode, std::string& userllenscode,
                         std::string& userrlensdescrip, std::string& userllensdescrip,
                         bool LoadingDraft);

  // --- inbox scan and shape traces of the intake ---
  // One inbox order file becomes the parameter list (UserParams): once per
  // session every "*.filesurl" file of the files folder's "inbox" is split
  // into one "<name>-<line>.url" file per line (the first free
  // "<name>-<line>-<k>.url" where an order still waits under that name) and
  // deleted only when every one was written (taken first under a name of
  // the split's own, as foundation/takenfile.h says, and settled as
  // intake/inboxorders.h says); then the first "*.url" file by name is
  // read, its first line split at "&". With none left the list is cleared,
  // ScanMode ends and CloseRequest is set. The order file itself stays.
  void scaninbox();
  void splitinboxfiles(const std::string& inbox);
  // The trace search: the file named by the trace ID in the customer's
  // trace folder ("trace_files/<account>"), then in Tracerfolder when that
  // is set; `tracefilename`; the library frame's trace; or the Base64
  // record. Names that are not plain file names are refused and logged.
  void findintaketrace(tintaketrace& t);
  // A trace file into omafile and inpshapelist with its picture and whole
  // millimetre sizes; kept in the customer's trace folder as well.
  void loadintaketrace(tintaketrace& t, std::string path);
  // The Base64 record into omafile and inpshapelist, kept as
  // "<reference>.oma" in the customer's trace folder when not there yet.
  void loadintakebase64trace(tintaketrace& t);
  // The order's shape from a radii text, scaled to the order's A and B,
  // with the heights rounded to 0.50 mm above the rim.
  void makeradiishape(tintaketrace& t, std::string_view radii);
  void roundradiiheights(int32_t depth);
  // The library frame of the order's code, eye size, DBL and colour (code or
  // description), or of its OPC: its fields into the order, and its shape
  // from the frame-shape list with a picture of IWWidth by IWHeight. A frame
  // not found leaves its code as the description when there is none.
  void findintakelibraryframe(int IWWidth, int IWHeight, bool& framefound);
  // A chosen own shape that has no points falls back to no shape; source 5
  // makes the shape from A, B, ED and DBL.
  void finishintakeshape(const tintaketrace& t);
  std::string intakepicturename() const;
  // The folder searched for trace files after the customer's own; empty,
  // and not searched, unless the laboratory configuration names one.
  std::string Tracerfolder;

  // --- Rx range check ---
  // The range lines of a range code, walked by diameter unless a range
  // names a supplier.
  void Makerangedatalist(std::string_view plenscode, StringList& lensrangedatalist);
  // Whether each eye's prescription and diameter can come from its lens's
  // ranges: sets the catalogue diameter, supplier, largest diameter,
  // decentration by prism and the finished-stock flags of the order, and adds
  // one line per failing eye to `errorlist`. `checkfinished`: finished stock
  // may serve; `checkrx`: ranges made to order may serve and failures count.
  void checkranges(StringList& errorlist, bool checkfinished, bool checkrx,
                   std::string_view Sphlab, std::string_view Cyllab, bool assume_surface,
                   bool apref70);
  void checkranges(StringList& errorlist, std::string_view sphlab, std::string_view cyllab,
                   bool assume_surface, bool apref70);
  void checkranges(StringList& errorlist);
  bool leftpowerspecified() const;
  bool leftentered() const;

  // --- calculation request ---
  // One line per thing the order lacks before a calculation makes sense
  // (lens, sphere, add, diameter or shape, frame sizes and type, PDs, height
  // direction), after the range checks when `aCheckRanges`;
  // `IsOutsiderange` tells whether those added a line. The one-argument
  // form checks the ranges too.
  void CheckForCalculationValidity(StringList& ErrorList);
  void CheckForCalculationValidity(StringList& ErrorList, bool aCheckRanges,
                                   bool& IsOutsiderange);
  // Calculates both eyes of the order and writes the results, the uncut and
  // optical diameters back into it; the eyes' errors go to `errorlist`.
  // `jpegaction` bit 1 makes the four pictures in the lab's picture folder,
  // bit 2 gives the MSU pictures as Base64 values "RJPEG" and "LJPEG" of
  // `adviselist`. Without `fullcalc` only the uncut sizes are worked out
  // (unless pictures are made).
  void calculatedia(StringList& errorlist, StringList& adviselist, uint8_t jpegaction,
                    bool fullcalc);
  // Whole millimetres of uncut lens for an MSU text: MSU + 0.40 mm, rounded.
  static std::string uncutdiameter(std::string_view msustr);

  // --- freeform questions, reference and order type ---
  // Loads the freeform design of the order's lenses (right first, the left
  // one's added when it differs) into `macro`, the session's macrodata as a
  // rule, checks that the order gives what the design demands (PD, shape,
  // both prescriptions) and then its answers, writing defaults into the
  // order's answer text. The outcome is Freeformerrlab, empty when it
  // passes. An order without a freeform lens loses its answer text.
  void InpCheckFreeform(tmacrodefn& macro, const userconstdefn& amess);
  // The job reference (present, no refused character unless the laboratory
  // allows any; a trailing "/" or "\" is dropped) and the order type (a
  // known one, fitting the shape source), into refererrlab and oterrlab.
  // With the order database connected, a reference already on file for the
  // account is refused unless it is `Allowedref`, the order being edited
  // (in `creditmode` even then); so is one that could not be looked up (the
  // orders not loaded, the search failed), the message saying why.
  void inpcheckreference(bool viewmode, bool creditmode, std::string_view Referlab,
                         std::string_view OTLab, std::string_view Sourcelab,
                         std::string_view Allowedref, const userconstdefn& mess);

  // --- inactivity ---
  // True, and the idle time restarted, while the session has been idle no
  // longer than Heartbeatcheck; otherwise a warning and false, every time,
  // until the session starts again or an order is read.
  bool CheckHeartbeat();

 private:
  // The restriction look-ups of checkframerestrict, the lines loaded.
  void checkrestrictions(StringList& errorlist);
  void addloglines(const StringList& messagelist, std::string_view stem);
  void trimlog();
  bool done_ = false;
};

// The process-wide session: null until one is registered. Registering one
// also sends the database layers' session-log lines to it; null unregisters.
void setglobaldatadefn(tQVRDatadefn* session);
tQVRDatadefn* getglobaldatadefn();
tQVRDatadefn* getcurrentdatadefn();
// Logs through the process-wide session; nothing while none is registered.
void addglobalsessionlog(std::string_view text);

// The stem of the session's day log files.
inline constexpr std::string_view sessionlogstem = "TarvemondServer.log";

}  // namespace brevanth
