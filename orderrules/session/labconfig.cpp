/*
 * Loads the laboratory's settings from Labconfig.data into the session's user data, and some of
 * them into the shared limits, the calculation defaults and the database module. readlabconfig
 * finds the file, opens it and runs the steps of labconfigsteps one after another, each fetching
 * its values through labreader. The order of the steps matters, because later ones use fields that
 * earlier ones have filled, such as Labname, LabCareCard and Labwithoutglazing. A failure ends the
 * reading at that point, and the marker the steps keep up to date tells the log how far it came.
 */
#include "orderrules/session/labconfig.h"

#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "lenscalc/engine/calcdefaults.h"
#include "orderdb/qvrdatamodule.h"
#include "orderrules/session/labconfiglimits.h"
#include "orderrules/session/qvrdatadefn.h"
#include "orderrules/session/sessionsettings.h"
#include "platform/paths.h"
#include "recordtables/dbjar.h"

namespace brevanth {

namespace {

// The typed reads of the laboratory file; every key has a default.
class labreader {
 public:
  // Both arguments are kept as references, so the jar and the probe must outlive the reader.
  labreader(tdbjar& jar, const tlabconfigprobe& probe) : jar_(jar), probe_(probe) {}

  // The other reads all go through this one, so the probe hears of every key that is read.
  // Defaults travel as text too and pass through the same conversion as a stored value.
  std::string text(const std::string& section, const std::string& key, std::string_view def) {
    if (probe_) probe_(section, key);
    jar_.indexset(section);
    jar_.indexadd(key);
    return jar_.readdata(def);
  }
  // True unless "0" or "FALSE" in any case; an empty value is true.
  bool flag(const std::string& section, const std::string& key, bool def) {
    // Only the two spellings tested below are false, so a stored "NO" or "OFF" counts as true.
    const std::string s = text(section, key, def ? "1" : "0");
    return !(s == "0" || sametextignorecase(s, "FALSE"));
  }
  // The file holds whole units with decimals and the result counts hundredths: "0.50" becomes 50
  // and "12" becomes 1200. The default must be written in the file's form, not in hundredths.
  int hundredths(const std::string& section, const std::string& key, std::string_view def) {
    return strtohundredths(text(section, key, def));
  }
  int rounded(const std::string& section, const std::string& key, int def) {
    return strtointrounded(text(section, key, inttostrsafe(def)));
  }
  int integer(const std::string& section, const std::string& key, std::string_view def) {
    return strtointsafe(text(section, key, def));
  }
  // The default is cut to two decimals on its way through text: 0.12 survives, but 0.126 would
  // come back as 0.13.
  double real(const std::string& section, const std::string& key, double def) {
    return strtofloatsafe(text(section, key, fmt::format("{:.2f}", def)));
  }

 private:
  tdbjar& jar_;
  const tlabconfigprobe& probe_;
};

// The reverse of labreader::hundredths, used to offer a value already held in hundredths as a
// default text: 50 gives "0.50". Dividing by 100.0 rather than 100 keeps the decimals.
std::string twodecimals(int hundredths) { return fmt::format("{:.2f}", hundredths / 100.0); }

// The first `count` characters of a UTF-8 text.
std::string firstchars(const std::string& text, int count) {
  // i counts bytes while n counts characters, so the cut falls between characters and never inside
  // a multi-byte one. A shorter text comes back whole, and a count of zero or less gives an empty
  // text.
  size_t i = 0;
  for (int n = 0; n < count && i < text.size(); ++n) {
    char32_t cp = 0;
    i += nextcodepoint(text, i, cp);
  }
  return text.substr(0, i);
}

// Each standard edge the laboratory sets replaces the calculation's default
// for its frame type.
void setstandardedges(const usersessiondefn& u) {
  // The targets are the calculation's own variables, not session fields, so a change here reaches
  // beyond the session that was read.
  const std::pair<int, int32_t*> edges[] = {
      {u.PLStdEdge, &calcdefaults.StdEdgePlastic},        {u.MTStdEdge, &calcdefaults.StdEdgeMetal},
      {u.NSStdEdge, &calcdefaults.StdEdgeSupra},          {u.RLStdEdge, &calcdefaults.StdEdgeRimless},
      {u.PSStdEdge, &calcdefaults.StdEdgePlasticSafety},  {u.MSStdEdge, &calcdefaults.StdEdgeMetalSafety},
      {u.NDStdEdge, &calcdefaults.StdEdgeThickSupra},     {u.ATStdedge, &calcdefaults.StdEdgeThickRimless}};
  for (const auto& [value, target] : edges) {
    // Zero stands for an edge the laboratory has not set and leaves the calculation's default in
    // place.
    if (value != 0) *target = value;
  }
}

// A "|"-separated value as lines; an empty last part adds no line.
StringList splitbars(const std::string& value) {
  StringList parts;
  size_t start = 0;
  // The loop ends through the break, once no bar is left. "a||b" gives "a", "" and "b"; "a|" gives
  // only "a"; an empty value gives no lines. Empty parts in the middle are kept, so a caller that
  // does not want them must drop them itself.
  while (start <= value.size()) {
    size_t bar = value.find('|', start);
    if (bar == std::string::npos) {
      if (start < value.size()) parts.push_back(value.substr(start));
      break;
    }
    parts.push_back(value.substr(start, bar - start));
    start = bar + 1;
  }
  return parts;
}

// Lets a limit be written in units or already in hundredths. "1.50" arrives as 150 and stays,
// while "150" arrives as 15000 and is brought back to 150. The bounds themselves, 9999 and -9999,
// are left as they are.
int limitmagnitude(int value) { return (value > 9999 || value < -9999) ? value / 100 : value; }

}  // namespace

// Replaces a leading "{files}" with the session's files folder. The token counts only at the very
// start and in lower case; other text comes back unchanged, including an empty one.
std::string tQVRDatadefn::expandfilesfolder(std::string_view folder) const {
  static constexpr std::string_view kFiles = "{files}";
  if (folder.substr(0, kFiles.size()) != kFiles) return std::string(folder);
  const std::string files = filesfolder();
  std::string_view rest = folder.substr(kFiles.size());
  // The files folder brings its own delimiter, so one that follows the token is dropped: with
  // "/srv/files/", both "{files}inbox" and "{files}/inbox" give "/srv/files/inbox". The files
  // folder must not be empty here, since its last character is read.
  if (!rest.empty() && (rest.front() == files.back() || rest.front() == '\\')) rest.remove_prefix(1);
  return files + std::string(rest);
}

// Works out the common folder from the files folder. The word "folder" is looked for first, then
// "files"; when neither is found, the files folder itself serves, apart from the c:/data rule
// below.
void tQVRDatadefn::setcommonfolder() {
  const std::string files = filesfolder();
  std::string result = files;
  // p counts from 1, hence the p - 1. In "/srv/folder1/" the word starts at 6, so 12 characters
  // are kept, "/srv/folder1", and the result is "/srv/folder1/common_files/". The extra character
  // keeps a one-digit number after the word; in "/srv/folder/" it is the delimiter itself, and no
  // second one is added. The min covers a path that ends with the word.
  auto derive = [&files](int p, int wordlength) {
    // Through the word and the character after it, then one delimiter.
    std::string r = files.substr(0, std::min(files.size(), static_cast<size_t>(p - 1 + wordlength + 1)));
    if (r.empty() || (r.back() != '/' && r.back() != '\\')) r += '/';
    return r + "common_files/";
  };
  if (int p = posignorecase("folder", files); p > 0) {
    result = derive(p, 6);
  } else {
    if (int q = posignorecase("files", files); q > 0) result = derive(q, 5);
    // Tested after the derivation, so that every files folder under c:/data shares one common
    // folder: "c:/data/files/" first gives "c:/data/files/common_files/" and then
    // "c:/data/common_files/". A path with "folder" in it does not get here.
    if (sameprefixignorecase(result, "c:/data/") || sameprefixignorecase(result, "c:\\data\\")) {
      result = "c:/data/common_files/";
    }
  }
  Usersessiondata->Commonfolder = result;
}

// Stands in for the reading when there is no file. Only the fields named here are reset; the rest
// of the session data keeps what it held.
void tQVRDatadefn::initlabdata() {
  usersessiondefn& u = *Usersessiondata;
  u.Labname.clear();
  u.Labtele.clear();
  u.Labsmtp.clear();
  u.Labemail.clear();
  u.Labregmessage.clear();
  // These two match the defaults that switches() gives ALLOWLOCALLOGIN and ALLOWREDUCEDDIA, so a
  // missing file and a missing key act alike.
  u.AllowLocalLogin = true;
  u.LabAllowReduceddia = true;
  u.LabDataread = false;
  Unicode = false;
}

void tQVRDatadefn::findlabdata() { readlabconfig(*this); }

namespace {

// The reads of the laboratory file in the order the file is read, each
// step leaving its marker for the log of a failure.
class labconfigsteps {
 public:
  labconfigsteps(labreader& r, tQVRDatadefn& session, std::string& marker)
      : r(r), session(session), u(*session.Usersessiondata), limits(labconfiglimits()),
        marker(marker) {}

  void identity();
  void switches();
  void exchange();
  void rxlimits();
  void options();
  void database();
  void edges();
  void display();

 private:
  labreader& r;
  tQVRDatadefn& session;
  usersessiondefn& u;
  // Refers to the object labconfiglimits() hands out, so what the steps write here lands outside
  // the session. Some of its present values also serve as defaults.
  tlabconfiglimits& limits;
  // Belongs to readlabconfig, which still needs it for the log after this object is gone.
  std::string& marker;
  const std::string D = "DATA", DF = "DEFAULT";
};

// The laboratory's name, addresses, links and texts.
void labconfigsteps::identity() {
  u.Labhasdatabase = r.flag("DATABASE", "CONFIGURED", true);
  // Only the first entry spells out std::pair; it fixes the type for the whole list, so each
  // target has to be a std::string. The lists of flags further down work the same way with their
  // own field type.
  for (auto [key, field] : {std::pair{"NAME", &u.Labname}, {"Address1", &u.LabAddress1},
                            {"Address2", &u.LabAddress2}, {"Address3", &u.LabAddress3},
                            {"Address4", &u.LabAddress4}, {"EMAIL", &u.Labemail},
                            {"CCEMAIL", &u.LabCCEmail}, {"TELE", &u.Labtele},
                            {"SMTP", &u.Labsmtp}, {"EMAILORDERS", &u.Labordersemail},
                            {"EDIVENDORID", &u.LabVendorID}, {"Labnum", &u.Labnum},
                            {"HOMEPAGE", &u.Labhomepage}, {"TANDCLINK", &u.LabTandCURL},
                            {"TANDCTEXT", &u.LabTandCText}, {"COPYRIGHTTEXT", &u.LabCopyrighttext},
                            {"DISPENSINGLINK", &u.LabDispensingURL},
                            {"DISPENSINGTEXT", &u.LabDispensingText}, {"DELAYMESS", &u.LabDelayText},
                            {"FAQLINK", &u.LabFAQURL}, {"PRIVACYLINK", &u.LabPrivacyURL},
                            {"HOWTOLINK", &u.LabHowToURL}, {"BROCHURES", &u.LabBrochuresURL},
                            {"ALTMESSAGE", &u.AltMessagefile}, {"ENDMESSAGE", &u.LabEndOrderMess},
                            {"ENDLINK", &u.LabEndOrderLink}, {"LABNEWSURL", &u.LabNewsURL},
                            {"LABOWNURL", &u.LabOwnURL}}) {
    *field = r.text(D, key, "");
  }
  u.LabFromMail = r.text(D, "FROM", sessionsettings().LabFromMailDefault);
  session.Unicode = r.flag(D, "UNICODE", false);
  // A marker is set once the reads before it are done. A log line with "LC-C" therefore means that
  // identity() finished and that the failure came between here and the next marker.
  marker = "LC-C";
}

// Trace and inbox folders and the laboratory's switches.
void labconfigsteps::switches() {
  u.Labtracefolder = session.expandfilesfolder(r.text(D, "TRACEFOLDER", ""));
  session.Tracerfolder = session.expandfilesfolder(r.text(D, "TRACERFOLDER", ""));
  // Without the key the inbox is the "inbox" folder under the files folder. The token stays in the
  // text for now and is expanded near the end of this step.
  const std::string inbox = r.text(D, "INBOXFOLDER", "{files}inbox");
  // "NO" must match exactly, in capitals; "no" would be taken as a folder name. With no inbox the
  // folder is empty, and the expansion below leaves it so.
  if (inbox == "NO") {
    u.LabInboxfolder.clear();
    u.LabNoInbox = true;
    u.LabSilentInbox = true;
  } else {
    u.LabInboxfolder = inbox;
    u.LabNoInbox = false;
    // The word is looked for anywhere in the folder's own name and in any case, so
    // "{files}silentinbox" is both the folder and the switch. Without the word the flag keeps its
    // earlier value.
    if (posignorecase("Silent", inbox) > 0) u.LabSilentInbox = true;
  }
  // Switches that are off when the key is absent. The list after this one holds those that are on,
  // so moving a key between the two changes every laboratory whose file lacks it.
  for (auto [key, field] :
       {std::pair{"HIDEPASSWORD", &u.LabHidePassword}, {"EDIREFASORDER", &u.LabEDIUseRefAsOrdNo},
        {"SIMPLEPRICES", &u.LabSimplePrices}, {"LABFRAMEPREPOPULATE", &u.LabFramePrePopulate},
        {"CONFIRMORQUOTE", &u.ConfirmOrQuote}, {"EDIHOLDORDERS", &u.LabEDIholdorders},
        {"HQV", &u.LabhasHQV}, {"ORDERCONFIRMATION", &u.LabHasConfirmation},
        {"RECORDENTERED", &u.Recordentered}, {"SUPPLYGLAZED", &u.LabSupplyGlazedOnly},
        {"SUPPLYANYFRAME", &u.LabSupplyAnyframe}, {"ADDNEEDED", &u.Labmusthaveadd},
        {"SINGLEADD", &u.Labsingleadd}, {"CONSULT", &u.Consultmode},
        {"ASCIITRACESONLY", &u.LabAsciitracesonly}, {"EVENTRACESONLY", &u.LabEvenTracesonly},
        {"ABED", &u.LabABEDOption}, {"MINEDGE", &u.LabusesMinEdge},
        {"MEMORYUSE", &u.LabLockMemory}, {"ALLOW0DIAONSENDIN", &u.AllowZeroDiaonSendinframe},
        {"CHECKINTERNALACCOUNT", &u.LabCheckInternalAccount}, {"SURFBOTH", &u.SurfBoth},
        {"ALLOWTINTOVERWRITE", &u.AllowTintOverwrite}, {"ALLOW0Axis", &u.LabAllow0Axis},
        {"ALLOWCONSIDERRX", &u.LabAllowConsiderRx}, {"RX2DPTS", &u.LabRx2decpts},
        {"FIXEDINSET", &u.FixedInsetonBifos}, {"SENDNEARONBIFO", &u.SendNearonBifos},
        {"PDINTENTHS", &u.LabPDintenths},
        {"ALLOWFRAMESWITHOUTSHAPE", &u.LabAllowframeswithoutshape},
        {"SUPPLYFRAMEWITHDIA", &u.LabAllowSupplyFrameWithDia},
        {"ALLOWFRAMEBRANDS", &u.LabAllowFrameBrands}, {"CLOSEFROMINBOX", &u.LabCloseFromInbox},
        {"ADDFRAMETYPES", &u.LabAdditionalFrametypes}, {"ALLOWPRINTING", &u.LabAllowprinting},
        {"BOTTOMRIMONLY", &u.BottomRimOnly}, {"USERBYUSERTANDC", &u.UserByUserTandC},
        {"XFRTINT2", &u.LabTintinXFRExtra2}, {"POLISHALL", &u.LabPolishonAll},
        {"PDHTMETHOD", &u.LabPDHtmethod}, {"KEEP8888", &u.keep8888},
        {"PRIVATECODES", &u.Privatecodes}, {"MAKE2ORDERS", &u.LabMake2Orderswheredifferent},
        {"USECUSTACCOUNT", &u.LabUsesCustAccount}, {"SUPPRESSERRORTAG", &u.SuppressErrorTag},
        {"PICKSMALL", &u.LabpicksSmallestdia}, {"HIDETHICKCALC", &u.LabHideThicknessCalcs},
        {"FORGOTTENPASS", &u.LabForgotPass}, {"LABDISABLEORDERING", &u.LabDisableOrdering},
        {"LABWONTACCEPTFULLPD", &u.LabWontAcceptFullPD}}) {
    *field = r.flag(D, key, false);
  }
  for (auto [key, field] :
       {std::pair{"EDIORDERTOO", &u.LabEdiOrderToo}, {"WHOLESALEEDI", &u.LabWholesaleEDI},
        {"ALLOWPRISM", &u.Laballowsprism}, {"ALLOWHEIGHT", &u.Laballowsheight},
        {"EMAILATTOP", &u.Emailattop}, {"CHECKREQCATDIA", &u.Labcheckreqcatdia},
        {"ALLOWDIFF", &u.Allowdifferentmaterialcoat}, {"ALLOWDIFFDESIGNS", &u.AllowDifferentDesigns},
        {"ALLOWDIFFLENSES", &u.AllowDifferentlenses}, {"ALLOWDIFFTINTS", &u.AllowDifferentTints},
        {"ALLOWREDUCEDDIA", &u.LabAllowReduceddia},
        {"SENDINFRAMEWITHDIA", &u.LabAllowSendinFrameWithDia},
        {"ALLOWLOCALLOGIN", &u.AllowLocalLogin}, {"NOTREAT", &u.LabShowNoTreat},
        {"DOWNLOADDESC", &u.LabShowDownloadDesc}, {"OFFERUV", &u.LabOfferUV},
        {"ALLOWPASSRESET", &u.AllowPasswordReset}}) {
    *field = r.flag(D, key, true);
  }
  marker = "LC-D";
  u.LabInboxfolder = session.expandfilesfolder(u.LabInboxfolder);
  marker = "LC-E";
}

// Order exchange: EDI, the web service, FTP and the EDI folders.
void labconfigsteps::exchange() {
  // Held between 21 and 93 days: 0 gives 21, 120 gives 93, and the default of 62 passes unchanged.
  const int cutoff = r.integer(D, "CUTOFFDAYS", "62");
  u.LabCutOffDays = cutoff < 21 ? 21 : (cutoff > 93 ? 93 : cutoff);
  u.LabEDIFileFormat = r.integer(D, "EDIFORMAT", "0");
  // Needs Labname, which identity() has already read. The name may stand anywhere in it and in any
  // case, and the file format must be 1 as well.
  u.MakeB2BAlso = u.LabEDIFileFormat == 1 && posignorecase("Zeiss", u.Labname) > 0;
  u.LabEDIFileName = r.text(D, "EDINAME", "{CUST}{ORDNO}{TIME}");
  u.LabGlazingFile = r.integer(D, "GLAZINGFILE", "0");
  u.LabIntegratedcoating = r.integer(D, "INTEGRATED", "0") != 0;
  u.LabCountryCode = r.text(D, "COUNTRYCODE", "GB");
  u.LabuseWS = r.integer("WS", "SEND", "0") != 0;
  u.LabWebservice = r.text("WS", "HOST", "");
  u.LabWebserviceTest = r.text("WS", "TESTHOST", "");
  u.LABUseFTP = r.integer("FTP", "SEND", "0") != 0;
  marker = "LC-F";
  u.LabFTPsite = r.text("FTP", "SITE", "");
  u.Labftpuser = r.text("FTP", "USER", "");
  u.Labftpfolder = r.text("FTP", "FOLDER", "");
  u.Labftppassword = r.text("FTP", "PASSWORD", "");  // stored form; see labftppassword()
  // This folder and the next default to FOLDER, so FOLDER has to be read before them.
  u.Labftptestfolder = r.text("FTP", "TESTFOLDER", u.Labftpfolder);
  u.Labftptrackfolder = r.text("FTP", "TRACKFOLDER", u.Labftpfolder);
  // The field's present value is its own default, so a missing key changes nothing.
  u.Labftptrackext = r.text("FTP", "TRACKEXT", u.Labftptrackext);
  marker = "LC-G";
  u.LabFTPExt = r.text("FTP", "EXT", "*.xml");
  // These four are on only for exactly 1, while SEND above is on for any number but 0: a "2"
  // switches SEND on and PASSIVE off.
  u.labftppassive = r.integer("FTP", "PASSIVE", "0") == 1;
  u.labftprenamemethod = r.integer("FTP", "RENAME", "1") == 1;
  u.labftprenameviasub = r.integer("FTP", "RENAMEVIASUB", "0") == 1;
  u.LabFTPForceBinary = r.integer("FTP", "FORCEBINARY", "0") == 1;

  u.LabEDIFolder = r.text(D, "EDIFOLDER", "");
  // Several folders may be given, separated by bars. Blank parts are dropped and each remaining
  // one gets a trailing delimiter. With two or more left, the first becomes the main folder and
  // the others go to the alternatives. A value without a bar skips all this and keeps its
  // spelling.
  if (u.LabEDIFolder.find('|') != std::string::npos) {
    StringList kept;
    for (const std::string& part : splitbars(u.LabEDIFolder)) {
      if (!trimstr(part).empty()) kept.push_back(IncludeTrailingPathDelimiter(part));
    }
    if (kept.size() > 1) {
      u.LabEDIFolder = kept[0];
      u.LabAltEDIFolders.insert(u.LabAltEDIFolders.end(), kept.begin() + 1, kept.end());
    }
  }
  u.LabLocalEdiFolder = r.text(D, "LOCALEDIFOLDER", "");
  u.LabLanguage = r.text(D, "LANGUAGE", "");
  u.LabCookiePolicyURL = r.text(D, "COOKIEPAGELINK", sessionsettings().CookiePolicyDefault);
  u.LabSLO_ID = r.text(D, "SLO_ID", "8005");
  u.Userlangcode = u.LabLanguage;
  marker = "LC-H";
  // Expansion has to follow the split, because "{files}" is recognised only at the start of a
  // text. In "{files}a|{files}b" the second token would otherwise stay as it is.
  u.LabEDIFolder = session.expandfilesfolder(u.LabEDIFolder);
  for (std::string& f : u.LabAltEDIFolders) f = session.expandfilesfolder(f);
  u.LabLocalEdiFolder = session.expandfilesfolder(u.LabLocalEdiFolder);
  marker = "LC-I";
}

// Glazing, order defaults, bevels and the prescription and frame limits.
void labconfigsteps::rxlimits() {
  // The key says whether there is glazing and the field says the opposite, so only a 0 sets it.
  // REMOTE here and SUPPORTSTRACES further down take their defaults from this field and must be
  // read after it.
  u.Labwithoutglazing = r.integer(D, "GLAZING", "1") == 0;
  u.LabHasSendIn = r.integer(D, "SENDIN", "1") == 1;
  u.Labhasremoteedge = r.flag(D, "REMOTE", !u.Labwithoutglazing);
  u.B2BSoftwareName = r.text(D, "B2BSOFTWARENAME", "0");
  u.B2BBinariesAction = r.integer(D, "B2BBinaries", "1");
  u.B2BBinaryRestrictions = r.text(D, "B2BBinaryRestrictions",
                                   "GDEPTH,GWIDTH,FTYP,ETYP,PINB,FPINB,BEVP,BEVM,BEVC,POLISH");
  for (auto [key, field] :
       {std::pair{"COPYEMAIL", &u.LabCopyEmail}, {"DEFAULTFAKEVEN", &u.LabDefaultFakeVen},
        {"SUPRABAN", &u.Suprabanstr}, {"REMOTERIMLESS", &u.LabRemoteRimlessstr},
        {"LAYOUT", &u.LensSelectLayout}}) {
    *field = r.text(DF, key, "");
  }
  for (auto [key, field] :
       {std::pair{"LABBEVEL1", &u.Labbevelfrontmm}, {"LABBEVEL2", &u.Labbevelfrontpc},
        {"LABBEVEL3", &u.Labbevelcurve}, {"LABBEVEL4", &u.Labbevel5050},
        {"LABBEVEL5", &u.Labbevelbackmm}, {"LABBEVELINCLINED", &u.LabbevelInclined},
        {"LABBEVELSTEP", &u.LabBevelStep}, {"LABBEVELT", &u.LabBevelT},
        {"CONFIRMACCEPT", &u.Labconfirmaccept}, {"LABSIGN", &u.Labentersign},
        {"MINUSCYL", &u.LabMinuscyl}, {"AUTOSPLITPD", &u.Autosplitpd},
        {"PDISMONO", &u.LabPDisMono}, {"FORCEMONO", &u.LabForceMono},
        {"SOLDENTERED", &u.LabShowSoldEnteredby}, {"REFERUPPER", &u.LabReferenceUppercase},
        {"MAKEFAKETRACE", &u.LabMakeFakeTrace}, {"TRACERCORR", &u.LabTracerCorr},
        {"CARECARD", &u.LabCareCard}, {"REMOVENEARPD", &u.RemoveNearPD},
        {"SINGLEPRISM", &u.SinglePrismEntry}, {"EXPRESS", &u.ExpressDeliveryConfigured},
        {"SECONDPAIR", &u.SecondPairconfigured}, {"REFORMAT", &u.ReformatRxconfigured},
        {"BOTHEYESFULLRIM", &u.LabTraceBothFullRim}, {"HOLESREQUIRED", &u.LabRimlessHolesRequired},
        {"MAINFORMFRAMESEL", &u.LabMainformframesel}, {"OFFICESHIFT", &u.LabOfficeShift},
        {"PRIVATESHAPES", &u.LabPrivateShapesOnly}, {"PSMFORDEC", &u.ShowPrismfordec},
        {"REDEFAULTSTOTRACE", &u.RemoteEdgedefaultstotrace},
        {"HIDESTDSHAPES", &u.HideStandardShapes}}) {
    *field = r.flag(DF, key, false);
  }
  for (auto [key, field] :
       {std::pair{"ALLOWANYCHARINREFERENCE", &u.LabAllowanycharinreference},
        {"UPDATETRACKINGINVIEWORDERS", &u.LabUpdateTrackinginViewOrders},
        {"EXTERNALTRACELIB", &u.ShowExternalTracelib}, {"STANDARDSHAPE", &u.LabStandardShape},
        {"ADMINACCOUNTLOOKUP", &u.LabAdminAccountLookup}}) {
    *field = r.flag(DF, key, true);
  }
  // A summary of the five fields named here, so it must follow the loop that reads them.
  // LABBEVELINCLINED, LABBEVELSTEP and LABBEVELT do not count towards it.
  u.LabBevel = u.Labbevelfrontmm || u.Labbevelfrontpc || u.Labbevelcurve || u.Labbevel5050 ||
               u.Labbevelbackmm;
  // Two units meet here: limits.MaxPrism is in whole units and LabMaxPrism in hundredths. A "7.50"
  // is kept as 750 in the session and as 7 in the limits, the fraction being dropped.
  u.LabMaxPrism = r.hundredths(DF, "MAXPRISM", inttostrsafe(limits.MaxPrism));
  limits.MaxPrism = u.LabMaxPrism / 100;
  // The default texts are whole units and the fields hundredths, so "-40" is stored as -4000.
  u.LabMinPower = r.hundredths(DF, "MINPOWER", "-40");
  u.LabMaxPower = r.hundredths(DF, "MAXPOWER", "40");
  u.LabMinSph = r.hundredths(DF, "MINSPH", "-40");
  u.LabMaxSph = r.hundredths(DF, "MAXSPH", "40");
  u.LabMaxCyl = r.hundredths(DF, "MAXCYL", "12");
  u.LabMinAdd = r.hundredths(DF, "MINADD", "0");
  u.LabMaxAdd = r.hundredths(DF, "MAXADD", "8");
  // Unlike the powers around them, these two are rounded to whole numbers, and the default is a
  // plain 8, not 800. The frame sizes below are whole numbers too.
  u.LabLargesphdiff = r.rounded(DF, "LARGESPHDIFF", 8);
  u.LabLargeCyldiff = r.rounded(DF, "LARGECYLDIFF", 8);
  u.LabMinMonoPd = r.hundredths(DF, "MINMONOPD", "0");
  u.LabMaxMonopd = r.hundredths(DF, "MAXMONOPD", "0");
  u.LabMinOvalDiff = r.hundredths(DF, "MINOVALDIFF", "10");
  u.LabMaxOvalDiff = r.hundredths(DF, "MAXOVALDIFF", "10");
  u.LabMinOvalDepth = r.hundredths(DF, "MINOVALDEPTH", "50");
  u.LabMinAboveRim = r.hundredths(DF, "MINABOVERIM", "7");
  limits.AxisRounding = r.real(DF, "AXISROUNDING", limits.AxisRounding);
  u.LabPrecalPoints = r.rounded(DF, "PRECALPOINTS", 128);
  u.Labsupportstraces = r.flag(D, "SUPPORTSTRACES", !u.Labwithoutglazing);
  u.LabMaxDBL = r.rounded(DF, "MAXDBL", 40);
  u.LabMaxFrameWidth = r.rounded(DF, "MAXFRAMEWIDTH", 70);
  u.LabMinFrameWidth = r.rounded(DF, "MINFRAMEWIDTH", 30);
  u.LabMaxFrameDepth = r.rounded(DF, "MAXFRAMEDEPTH", 70);
  u.LabMinFrameDepth = r.rounded(DF, "MINFRAMEDEPTH", 10);
  u.Labcalcdia = r.integer(D, "CALCDIA", "0") == 1;
  marker = "LC-J";
}

// Order options, allowances, tracking, pictures.
void labconfigsteps::options() {
  u.LabPOFormat = r.integer(D, "POFORMAT", "0");
  // Only the first byte of the value is used, so ";;" gives a semicolon. A key that is present but
  // empty gives 0 instead of a character, which also avoids indexing an empty text.
  const std::string delimiter = r.text(D, "LABCSVDELIMITER", ",");
  u.LabCSVDelimiter = delimiter.empty() ? 0 : delimiter[0];
  u.FinishedWigglelimit = strtointrounded(r.text(D, "FinishedDiaAllowance", "0"));
  u.ExeconRemote = r.integer(D, "EXECONREMOTE", "0") == 1;
  u.CheckRangeAvailability = r.integer(D, "CHECKRANGE", "0") == 1;
  u.AllowOutsiderange = r.integer(D, "ALLOWOUTSIDE", "0") == 1;
  session.catalogueoptions.AllowAddonSV = r.flag(D, "ALLOWADDONSV", true);
  // The order input has its own copy of this option, so both have to be set together.
  session.inp.AllowAddonSV = session.catalogueoptions.AllowAddonSV;
  u.LabDefInset = r.hundredths(D, "DEFINSET", "2");
  session.catalogueoptions.ClearColourDescrip = r.text(D, "CLEARCOLOURDESCRIP", "");
  u.labmakevirtualshape = r.flag(D, "VIRTUALSHAPE", false);
  u.Lensdescripsort = u.labmakevirtualshape;
  u.LabREMinDepth = r.text(D, "REMINB", "");
  limits.MinHeightAllowance = r.hundredths(D, "MINHTALLOWANCE", "0");
  u.MinCodeLength = r.integer(D, "MINCODELENGTH", "0");
  u.LabSendSummaryMessage = r.flag(D, "SENDSUMMARYMESSAGE", false);
  marker = "LC-M";

  // The calculation's default is held in hundredths and is turned into text to pass through the
  // same read as a stored value.
  int safety = r.hundredths(D, "SAFETYALLOWANCE", twodecimals(calcdefaults.DefSafetyAllowance));
  u.LabTrackingFormat = r.integer(D, "TRACKINGFORMAT", "1");
  marker = "LC-N";
  // A negative allowance falls back to the calculation's default, and the cap of 4.00 comes after
  // that, so it holds for the default as well: "5" becomes 500 and then 400.
  if (safety < 0) safety = calcdefaults.DefSafetyAllowance;
  if (safety > 400) safety = 400;
  u.LabSafetyAllowance = safety;
  // Written back so that the calculation and the session use the same allowance. It must come
  // after the fallback above, which still needs the earlier default.
  calcdefaults.DefSafetyAllowance = safety;
  u.LabTracedAllowance = r.hundredths(D, "TRACEDALLOWANCE", "0.50");
  // The key switches tracking on and the field records that it is off, hence the negation.
  u.LabTrackingDisabled = !r.flag(DF, "TRACKING", true);
  const int referlength = r.integer(DF, "MAX_REFERENCE_LENGTH", "30");
  // 30 is both the ceiling and the meaning of 0: 12 stays 12, while 0 and 45 both give 30.
  u.LabMaxReferLength = (referlength == 0 || referlength > 30) ? 30 : referlength;
  u.LabLowZCount = r.integer(DF, "LOW_OMA_Z_COUNT", "0");
  // Depends on LabCareCard from rxlimits(). Without care cards the key is not read at all, so the
  // probe does not hear of it; the express codes below work the same way.
  u.LabPatientinCustRef = u.LabCareCard ? r.flag(DF, "CARECARDVIAREFERENCE", false) : false;
  u.LabDefaultFakeTracer = r.text(DF, "DEFAULTFAKETRACER", "OMA");
  u.ExpressDeliveryCodes = u.ExpressDeliveryConfigured ? r.text(DF, "EXPRESSCODES", "") : "";
  u.ExtendedWarrantyCodes = r.text(DF, "EXTENDEDWARRANTY", "");
  // There is no switch of its own for this in the file; giving codes is what turns it on.
  u.ExtendedWarrantyConfigured = !u.ExtendedWarrantyCodes.empty();
  u.Rimlessbanstr = r.text(DF, "RIMLESSBAN", "O1555,O1556");
  u.DataLogSize = r.integer(D, "LOGSIZE", "20000");
  u.LabJpegsfolder =
      IncludeTrailingPathDelimiter(session.expandfilesfolder(r.text(DF, "JPEGSFOLDER", "")));
  u.LabLibframetracefolder = r.text(DF, "LIBFRAMETRACEFOLDER", "");
  // An empty value is left alone, so that no folder can still be told from a real one.
  if (!u.LabLibframetracefolder.empty()) {
    u.LabLibframetracefolder =
        IncludeTrailingPathDelimiter(session.expandfilesfolder(u.LabLibframetracefolder));
  }
  u.LabJpegswidth = r.integer(DF, "JPEGSWIDTH", "110");
  // One key sets both sides, so the picture area is square.
  u.LabJpegsheight = u.LabJpegswidth;
  u.LabJpegsShowEdges = r.flag(DF, "JPEGSEDGES", false);
  marker = "LC-O";

  // True unless the laboratory's name contains this word, in any case and at any position; it too
  // relies on identity() having run.
  u.SpaceasCoating = posignorecase("Hoya", u.Labname) == 0;
  marker = "LC-T";
}

// The order database's connection.
void labconfigsteps::database() {
  // Without a data module these keys are skipped and the probe is not told of them, but the marker
  // still moves on.
  if (QVRDataModule != nullptr) {
    QVRDataModule->DatabaseConnection = r.text("DATABASE", "CONNECTION", "");
    QVRDataModule->Drivername = r.text("DATABASE", "DRIVERNAME", "MYSQL");
    QVRDataModule->Libraryname = r.text("DATABASE", "LIBRARYNAME", "dbxmys.dll");
    QVRDataModule->Portnum = r.integer("DATABASE", "PORT", "3306");
  }
  marker = "LC-U";
}

// Standard and high edges by frame type, safety limits, page rows.
void labconfigsteps::edges() {
  for (auto [key, field] :
       {std::pair{"PLSTD", &u.PLStdEdge}, {"PLHIGH", &u.PLHighEdge}, {"MTSTD", &u.MTStdEdge},
        {"MTHIGH", &u.MTHighEdge}, {"NSSTD", &u.NSStdEdge}, {"NSHIGH", &u.NSHighEdge},
        {"RLSTD", &u.RLStdEdge}, {"RLHIGH", &u.RLHighEdge}, {"ATSTD", &u.ATStdedge},
        {"ATHIGH", &u.ATHighEdge}, {"NDSTD", &u.NDStdEdge}, {"NDHIGH", &u.NDHighEdge}}) {
    *field = r.hundredths(DF, key, "");
  }
  // An edge left at zero is taken from its RL counterpart plus 50 hundredths: RLSTD "1.50" gives
  // 150, and ATStdedge becomes 200. If the RL edge is zero too, nothing is derived.
  if (u.ATStdedge == 0 && u.RLStdEdge != 0) u.ATStdedge = u.RLStdEdge + 50;
  if (u.ATHighEdge == 0 && u.RLHighEdge != 0) u.ATHighEdge = u.RLHighEdge + 50;
  // Both defaults come from NSStdEdge, so the loop above must have run: 220 is offered as "2.20"
  // and read back as 220.
  u.PSStdEdge = r.hundredths(DF, "PSSTD", twodecimals(u.NSStdEdge));
  u.MSStdEdge = r.hundredths(DF, "MSSTD", twodecimals(u.NSStdEdge));
  // Called once the fallbacks are settled, so that the calculation receives the derived edges and
  // not the zeros they replace.
  setstandardedges(u);
  u.MaxPrismAllowedinMeridian = r.hundredths(D, "MAXPRISMINMERIDIAN", "100");
  // The safety limits go only to the shared limits; the session keeps no copy of them.
  limits.SafetyMaxPower = r.hundredths(D, "MAXSAFETYPOWER", "30.00");
  limits.SafetyMinPower = r.hundredths(D, "MINSAFETYPOWER", "-30.00");
  limits.SafetyMaxCyl = r.hundredths(D, "MAXSAFETYCYL", "12.00");
  u.RxStep = r.real(D, "RXSTEP", 0.12);
  u.RowsPerPage = r.integer(D, "ROWSPERPAGE", "19");
  // Drafts follow ROWSPERPAGE unless they have a number of their own, so that key is read first.
  u.DraftRowsperpage = r.integer(D, "DRAFTROWSPERPAGE", inttostrsafe(u.RowsPerPage));
  marker = "LC-V";
}

// Special instructions, list widths, device texts, polishing, wholesale, themes.
void labconfigsteps::display() {
  u.CommentLength = r.integer("SPECINS", "LENGTH", "50");
  // The length just read cuts the fixed comment, counted in characters and not in bytes, so
  // accented letters do not shorten it.
  u.FixedComment = firstchars(r.text("SPECINS", "FIXEDCOMMENT", ""), u.CommentLength);
  u.Materiallbwidth = r.integer(DF, "MATERIALLB_WIDTH", "129");
  u.Colourlbwidth = r.integer(DF, "COLOURLB_WIDTH", "126");
  u.Stylelbwidth = r.integer(DF, "STYLELB_WIDTH", "153");
  u.Designlbwidth = r.integer(DF, "DESIGNLB_WIDTH", "181");
  u.Manuflbwidth = r.integer(DF, "MANUFLB_WIDTH", "166");
  u.LabHoursOffset = r.integer(DF, "HOURSOFFSET", "0");
  u.LabShortDate = r.text(D, "SHORTDATEFORM", ProcessFormatSettings().ShortDateFormat);
  // SUPRALIMIT is only the default for the upper limit: with "1.50" there and no SUPRALIMITMAX,
  // the maximum is 150. The default minimum "-9999" is read as -999900, and limitmagnitude brings
  // it back to -9999.
  const std::string supralimit = r.text(D, "SUPRALIMIT", "0");
  u.LabSupraLimitMax = limitmagnitude(r.hundredths(D, "SUPRALIMITMAX", supralimit));
  u.LabSupraLimitMin = limitmagnitude(r.hundredths(D, "SUPRALIMITMIN", "-9999"));
  // Limits given the wrong way round are exchanged, so the minimum is not above the maximum when
  // both are copied to the shared limits.
  if (u.LabSupraLimitMax < u.LabSupraLimitMin) std::swap(u.LabSupraLimitMax, u.LabSupraLimitMin);
  limits.SupraLimitMax = u.LabSupraLimitMax;
  limits.SupraLimitMin = u.LabSupraLimitMin;
  u.OpsysPLMTEdge = r.integer(D, "OPSYSPLMTEDGE", "110");
  u.Metslimit = r.hundredths(DF, "Metslimit", "1.0");
  // Kept as text because the leading zero is part of the value; read as a number, "030" would
  // become 30.
  u.OpsysChamferBack = r.text("OPSYS", "CHAMFERBACK", "030");
  u.OpsysChamferFront = r.text("OPSYS", "CHAMFERFRONT", "030");
  u.OpsysGrooveDepth = r.text("OPSYS", "GROOVEDEPTH", "040");
  u.OpsysGrooveWidth = r.text("OPSYS", "GROOVEWIDTH", "060");
  session.catalogueoptions.Productioncodesenabled = r.flag(D, "PRODUCTIONCODES", false);
  u.LabDefaultOrderType = r.rounded(DF, "LABDEFAULTORDERTYPE", -1);

  u.DefPolishMetal = r.flag("POLISH", "METAL", false);
  u.DefPolishPlastic = r.flag("POLISH", "PLASTIC", false);
  u.DefPolishRimless = r.flag("POLISH", "RIMLESS", true);
  u.DefPolishSupra = r.flag("POLISH", "SUPRA", true);
  u.ForcePolishOnPoly = r.flag("POLISH", "FORCEPOLY", false);
  u.CheckVoucher = r.flag("VOUCHER", "RECORD", false);
  u.Vouchername = r.flag("VOUCHER", "NAME", false);
  for (auto [key, field] :
       {std::pair{"COMMENTS", &u.ShowComments}, {"BASE", &u.ShowBase}, {"FORM", &u.Showlabform},
        {"THICKNESS", &u.ShowThickness}, {"CENTSUBSREQUEST", &u.AllowCentreSubstanceRequest},
        {"EDGESUBSREQUEST", &u.AllowEdgeSubstanceRequest}, {"PRISMTHIN", &u.ShowPrismThin},
        {"SUGGESTIONS", &u.ShowSuggestion}}) {
    *field = r.flag("SPECINS", key, true);
  }
  u.ShowVoucher = r.flag("SPECINS", "VOUCHER", false);
  u.ShowKnife = r.flag("SPECINS", "KNIFE", false);
  u.AutoCalcCentSubs = r.flag("SPECINS", "AUTOCALCCENTSUBS", false);
  for (auto [key, field] :
       {std::pair{"ALLOWHOLD", &u.HoldWholesaleconfigured},
        {"PatientRefRequired", &u.PatientRefRequired}, {"WholesaleTreeView", &u.WholesaleTreeView},
        {"WholesaleGridDefault", &u.WholesaleGridDefault},
        {"WholesaleMinusDefault", &u.WholesaleMinusDefault}, {"WholesaleinRx", &u.WholesaleinRx},
        {"WholesaleHideGrid", &u.WholeSaleHideGrid}, {"WholesaleAnyDia", &u.WholeSaleAnyDia}}) {
    *field = r.flag("WHOLESALE", key, false);
  }
  u.LabCalcWebService = r.text("CALC", "LABWEBSERVICE", "");
  u.LabXtrklnk = r.text("XTRK", "LINK", "");
  u.LabXtrktext = r.text("XTRK", "TEXT", "");
  u.Quenlorname = r.text("Quenlor", "Install", "");
  u.LabTheme = r.text("THEME", "NAME", "");
  // The exceptions are read only for a named theme; otherwise the list is left as it was.
  if (!u.LabTheme.empty()) {
    u.LabThemeExceptlist = splitbars(r.text("THEME", "EXCEPT", ""));
  }
  marker = "LC-W";
}

}  // namespace

void readlabconfig(tQVRDatadefn& session, const tlabconfigprobe& probe) {
  usersessiondefn& u = *session.Usersessiondata;
  // Done before the file is looked for, so Commonfolder is set even when there is no laboratory
  // file.
  session.setcommonfolder();
  const std::string files = session.filesfolder();
  // The name is joined on directly, which relies on filesfolder() ending with a delimiter.
  const std::string filename = files + "Labconfig.data";
  std::error_code ec;
  // With the error code passed in, a path that cannot be examined counts as a missing file and
  // does not throw.
  if (!std::filesystem::is_regular_file(filename, ec)) {
    addglobalsessionlog("No lab config data");
    session.initlabdata();
    return;
  }
  // Set before the reading starts, so it tells that the file was found, not that all of it was
  // read.
  u.LabDataread = true;
  addglobalsessionlog("Read lab config:" + filename);

  // The marker and the jar are declared outside the try block, because the handler logs the one
  // and the close after it needs the other.
  std::string marker = "LC-A";
  tdbjar jar;
  try {
    jar.open('A', filename);
    marker = "LC-B";
    labreader r(jar, probe);
    labconfigsteps steps(r, session, marker);
    steps.identity();
    steps.switches();
    steps.exchange();
    steps.rxlimits();
    steps.options();
    steps.database();
    steps.edges();
    steps.display();
  } catch (const std::exception& e) {
    // The marker is the last one reached, so a failure while the database keys are read is logged
    // with "LC-T", left by options(). The exception ends here and the caller is not told.
    addglobalsessionlog("Find lab data." + std::string(e.what()) + "  " + marker);
  }
  // Reached after a full reading as well as after a logged failure, including one from open
  // itself.
  jar.close();
}

}  // namespace brevanth
