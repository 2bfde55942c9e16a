/*
 * Builds, resets and tears down the order session, and sends process-wide log lines to the
 * registered one. The constructor fixes the files folder and then runs init, whose catalogue,
 * macro and language objects take their paths from it. Between orders clearinputrec empties the
 * order's data but keeps the settings and loaded catalogue object. Message look-ups go through the
 * session's translator, which switchlanguage replaces as a whole. After done the owned pointers
 * are null, so the session cannot be used for orders again.
 */
#include "orderrules/session/qvrdatadefn.h"

#include "catalogue/dataobj.h"
#include "foundation/actionqueue.h"
#include "foundation/cmdline.h"
#include "foundation/folders.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/input/macrodefn.h"
#include "orderrules/session/jobslist.h"
#include "platform/paths.h"
#include "recordtables/sessionloghook.h"

namespace brevanth {

namespace {

// Not owned. Only setglobaldatadefn changes it, which keeps it in step with the logging hook.
tQVRDatadefn* g_globaldatadefn = nullptr;

void sessionloghook(const std::string& s) { addglobalsessionlog(s); }

}  // namespace

tQVRDatadefn::tQVRDatadefn(std::string_view filesfolder) {
  // Has to be set before init, which derives the log, macro and language folders from it.
  catalogueoptions.filesfolder = IncludeTrailingPathDelimiter(
      NativePath(filesfolder.empty() ? std::string_view(getfilesfolder()) : filesfolder));
  // init returns at once while this flag is true and does not set it itself; setting it afterwards
  // blocks later calls.
  initrun = false;
  init();
  initrun = true;
}

tQVRDatadefn::~tQVRDatadefn() {
  // A registered session that goes away must not be logged to afterwards.
  if (g_globaldatadefn == this) setglobaldatadefn(nullptr);
  done();
}

std::string tQVRDatadefn::filesfolder() const {
  // The delimiter is ensured again because catalogueoptions is public and its folder can be
  // changed after construction.
  return IncludeTrailingPathDelimiter(catalogueoptions.filesfolder);
}

void tQVRDatadefn::init() {
  if (initrun) return;
  inp.setdefaults();
  Usersessiondata = std::make_unique<usersessiondefn>();
  // The catalogue is handed the address of catalogueoptions, a member declared after this slot and
  // therefore destroyed before it. That is why done frees the catalogue while the options still
  // exist.
  dataobj = makeslot<tdataobj>(&catalogueoptions);
  JobsEnteredlist = makeslot<TJobslistobj>();
  DisplayJobsList = makeslot<TJobslistobj>();
  macrodata = makeslot<tmacrodefn>();
  macrodata->langfolder = catalogueoptions.filesfolder;
  catalogueoptions.logfolder = catalogueoptions.filesfolder + "logs/";
  inprangedatalist.clear();
  layoutdefnlist.clear();
  wholesalelist.clear();
  Usersessiondata->UserParams.clear();
  exchangeobjs = makesessionexchange(*this);
  backgroundobj = std::make_unique<TBackgroundobj>();
  populardata.init();
  Addframedata = std::make_unique<tAddframedefn>();
  Labtarget.clear();
  clear();

  UserLangMess = std::make_unique<langmessdefn>();
  // Set before the translator's init, which receives the mode as an argument.
  langwritemode() = cmdlineparampresent("LANG");
  UserLangMess->init(nullptr, catalogueoptions.filesfolder, "Shared", Userlang, langwritemode());
  UserLangMess->langrec.readlangfile("Shared", UserLangMess->alangcode);
  readmessages();

  QVRLoglist = std::make_unique<StringList>();
  // Must follow the reading of the language file; without a translator getmess would give back the
  // English text.
  genNotWantedCode = getmess("None");
  genNotWantedmess = getmess("No treatment");
  Subs_Saving = 0;
  reportmode = false;
  SupraData.IntelligentSupra = false;
  SupraData.IntelligentSupraAllow = 0;
  Heartbeattime = Now();
  // A TDateTime counts days, so a sixth is four hours.
  Heartbeatcheck = 1.0 / 6.0;
  Heartbeatexpired = false;
  Validated = false;
  ConsiderOrderingRange = false;
  Makedebugfolder.clear();
  SICalc.reset();
  Externalloglist.clear();
  UserDetails.clear();
  TMdata.reset();
  TMLoaded = false;
}

void tQVRDatadefn::done() {
  if (done_) return;
  // Set before anything is freed, so an explicit call followed by the destructor frees once.
  done_ = true;
  if (UserLangMess) {
    UserLangMess->done();  // saves the language file in write mode
    UserLangMess.reset();
  }
  dataobj.reset();
  TMdata.reset();
  UserDetails.clear();
  Externalloglist.clear();
  Usersessiondata.reset();
  JobsEnteredlist.reset();
  DisplayJobsList.reset();
  omafile.reset();
  inpshapelist.reset();
  leftshapelist.reset();
  inprangedatalist.clear();
  layoutdefnlist.clear();
  wholesalelist.clear();
  exchangeobjs.reset();
  backgroundobj.reset();
  macrodata.reset();
  populardata.done();
  Addframedata.reset();
  SICalc.reset();
  QVRLoglist.reset();
}

void tQVRDatadefn::clearinputrec() {
  // The maximum prism is kept too: it is a laboratory limit, and an order
  // that starts with 0 would refuse every prism.
  tDefaultsdefn defaults;
  defaults.copyover(inp.Inpdefaults);
  const int maxprism = inp.Inpdefaults.MaxPrism;
  // A full copy, because inp.clear would take the format switches with it; they are put back one
  // by one below.
  const tInputdefn keep = inp;
  inp.doneextraitems();
  inp.clear();
  inp.Inpdefaults.copyover(defaults);
  inp.Inpdefaults.MaxPrism = maxprism;
  inp.pdstep = keep.pdstep;
  inp.inpallow0axis = keep.inpallow0axis;
  inp.inprxNeedsaSign = keep.inprxNeedsaSign;
  inp.inpcheckformatdecpts = keep.inpcheckformatdecpts;
  inp.inpaddisneeded = keep.inpaddisneeded;
  inp.inprxminuscyl = keep.inprxminuscyl;
  inp.MinMinusEdge = keep.MinMinusEdge;
  inp.frametypecode = -1;
  // The last order's shapes and VCA record go with it.
  if (inpshapelist) inpshapelist->clear();
  if (leftshapelist) leftshapelist->clear();
  if (omafile) omafile->clear();
  inprangedatalist.clear();
  // Depends on the laboratory and not on the order, so it is applied again after each clear.
  if (Usersessiondata && Usersessiondata->LabEDIFileFormat == 5) inp.OpticalisPhysicalonbifo = true;
  wholesalelist.clear();
  // The records of the last order's lenses, treatments and frame are emptied; the catalogue object
  // itself stays.
  if (dataobj) {
    tdataobj& d = *dataobj;
    d.RCLData.clear();
    d.LCLData.clear();
    d.RTechdata.clear();
    d.LTechdata.clear();
    d.RLensData.clear();
    d.LLensdata.clear();
    for (treatdetaildefn* treat :
         {&d.RCoatData, &d.LCoatdata, &d.RTintData, &d.LTintData, &d.RUVData, &d.LUVData})
      treat->clear();
    d.Framedata.clear();
  }
  DelAddress.Clear();
  InvAddress.Clear();
  SupraData.clearsubs();
}

std::string tQVRDatadefn::getmess(std::string_view text) {
  // findmessage works on the string in place, so it gets a copy; without a translator the text
  // comes back unchanged.
  std::string s(text);
  if (UserLangMess) UserLangMess->findmessage(s);
  return s;
}

void tQVRDatadefn::setmess(std::string_view text, std::string_view newtext) {
  if (!UserLangMess) return;
  UserLangMess->writemessage(text, newtext);
  // Saved with every change rather than left for done.
  UserLangMess->langrec.savefile();
}

std::string tQVRDatadefn::languagefile() const {
  return UserLangMess ? UserLangMess->langrec.langfoldername : std::string();
}

void tQVRDatadefn::switchlanguage(const std::string& language) {
  if (UserLangMess && UserLangMess->alangcode == language) return;
  // Built aside, so an exception while it loads leaves the session with its present translator.
  auto next = std::make_unique<langmessdefn>();
  langwritemode() = cmdlineparampresent("LANG");
  next->init(nullptr, catalogueoptions.filesfolder, "Shared", language, langwritemode());
  next->langrec.readlangfile("Shared", next->alangcode);
  // The session owns its translator: the old one saves what it collected
  // and goes before the messages are read through the new one.
  if (UserLangMess) UserLangMess->done();
  UserLangMess = std::move(next);
  readmessages();
}

void setglobaldatadefn(tQVRDatadefn* session) {
  g_globaldatadefn = session;
  // Another session can be registered directly over the present one; the hook reads the pointer at
  // each call and follows it.
  setglobalsessionloghook(session != nullptr ? &sessionloghook : nullptr);
}

tQVRDatadefn* getglobaldatadefn() { return g_globaldatadefn; }
tQVRDatadefn* getcurrentdatadefn() { return g_globaldatadefn; }

void addglobalsessionlog(std::string_view text) {
  // Callers can reach this without the hook, so the null test is needed here.
  if (g_globaldatadefn != nullptr) g_globaldatadefn->addsessionlog(text);
}

}  // namespace brevanth
