// User profiles from "Users.data": the account's fields and rights, its
// folders, the accounts a control account may act for, logins and single
// preferences.
#include <filesystem>
#include <exception>

#include <fmt/format.h>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "orderrules/session/qvrdatadefn.h"
#include "orderrules/session/sessionsettings.h"
#include "orderrules/users/userobj.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// The error_code overload turns a failed status query into false instead of a throw, so an
// unreachable path counts as absent, and so does a folder of that name.
bool fileexists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The typed reads of one account's section.
class userreader {
 public:
  userreader(const TIniFile& ini, std::string section) : ini_(ini), section_(std::move(section)) {}
  std::string text(std::string_view key, std::string_view def = "") const {
    return ini_.ReadString(section_, key, def);
  }
  // True only for "1".
  bool flag(std::string_view key, bool def) const { return text(key, def ? "1" : "0") == "1"; }
  // The current value is offered as the default in the file's own notation, so it passes through
  // the same parser as a stored one: 150 is offered as "1.50" and comes back as hundredths.
  int hundredths(std::string_view key, int current) const {
    return strtohundredths(text(key, fmt::format("{:.2f}", current / 100.0)));
  }

 private:
  // Held by reference, so the TIniFile must outlive the reader; finduserdetails declares the file
  // first, in the same block.
  const TIniFile& ini_;
  std::string section_;
};

// base/name/ created when missing; empty (and logged) when the name is not a
// safe folder name.
std::string makeuserfolder(tQVRDatadefn& session, const std::string& base, std::string_view name) {
  auto path = SafeChild(base, name);
  if (!path) {
    session.addsessionlog("Refused folder name:" + std::string(name));
    return std::string();
  }
  // With the error_code a failed creation does not throw. A non-empty result therefore says that
  // the name was accepted, not that the folder exists.
  std::error_code ec;
  std::filesystem::create_directories(*path, ec);
  return IncludeTrailingPathDelimiter(path->string());
}

}  // namespace

// Resets the identity fields, the two flags, the work file id and the formats only. UserAccount,
// the groups and the lab settings keep their values, and finduserdetails still uses some of them
// afterwards.
void tQVRDatadefn::inituserdata() {
  usersessiondefn& u = *Usersessiondata;
  u.UserName.clear();
  u.UserAddress1.clear();
  u.UserAddress2.clear();
  u.UserAddress3.clear();
  u.UserAddress4.clear();
  u.UserTelephone.clear();
  u.UserEmail.clear();
  u.Userlangcode.clear();
  u.GuestUser = false;
  u.Adminuser = false;
  // One reading of the clock, so the date and time cannot straddle midnight.
  const TDateTime now = Now();
  // In these format strings "nn" stands for minutes, as "mm" means months: 14:05:09 gives "140509"
  // after the date.
  u.UniqueWorkfileid = "__TMP" + getyymmdd(now) + FormatDateTime("hhnnss", now);
  u.Localformatsettings = ProcessFormatSettings();
}

// Loads the profile of UserAccount into the session, then creates and records the folders that
// follow from it. It may run again on a filled session, as ResetUser does, so a field that is not
// assigned on some path keeps its earlier value. The lab settings must be in place first, since
// many of them serve as defaults here.
void tQVRDatadefn::finduserdetails() {
  usersessiondefn& u = *Usersessiondata;
  const tsessionsettings& settings = sessionsettings();
  const std::string files = filesfolder();
  // Must come before the lookups below: the account is both the section name in the file and the
  // name of the user's folder.
  if (u.UserAccount.empty()) u.UserAccount = "guest";
  const std::string usersfile = files + "Users.data";
  if (fileexists(usersfile)) {
    TIniFile ini(usersfile);
    const userreader r(ini, u.UserAccount);
    u.UserName = r.text("Name");
    u.UserLabreference = r.text("Labreference");
    u.UserPassword = r.text("Password");  // stored form
    u.UserAddress1 = r.text("Address1");
    u.UserAddress2 = r.text("Address2");
    u.UserAddress3 = r.text("Address3");
    u.UserAddress4 = r.text("Address4");
    u.UserCountrycode = r.text("Countrycode");
    u.UserTelephone = r.text("Telephone");
    u.UserEmail = r.text("Email");
    u.Userlangcode = r.text("Lang");
    u.UserOrderFolder = r.text("UserOrderFolder");
    u.UserAcceptedTandCrecord = r.text("UserTandCAcceptanceRecord");
    u.Usergroup = r.text("Group");
    u.UserFrameGroup = r.text("FrameGroup");
    u.UserSalesman = r.text("SalesManager");
    u.UserShapePage = r.text("ShapePage");
    const int memoryuse = strtointsafe(r.text("Memoryuse", "0"));
    // Cleared first because the branches for 1 and 2 do not set it, and a value from an earlier
    // load would survive. 1 locks the memory, 2 unlocks it, and everything else follows the lab; 3
    // follows the lab too but also sets manual only.
    u.UserManualOnly = false;
    if (memoryuse == 1) {
      u.UserLockMemory = true;
    } else if (memoryuse == 2) {
      u.UserLockMemory = false;
    } else {
      u.UserLockMemory = u.LabLockMemory;
      u.UserManualOnly = memoryuse == 3;
    }
    u.UserMappedTints = r.flag("MappedTints", false);
    u.UserCoatIncludedinLens = r.flag("CoatIncludedinLens", false);
    u.Userhidetracereference = r.flag("HideTraceReference", false);
    u.BudgetUser = r.flag("BudgetUser", false);
    const std::string glaze = r.text("GlazeAllow");
    // The key holds either the word "OP" or a number. "OP" switches on the optical diameter check,
    // and both "OP" and an empty entry store -1, which marks that no number was given.
    u.UserCheckOpticalDia = glaze == "OP";
    u.UserGlazeAllow = (glaze == "OP" || glaze.empty()) ? -1 : strtohundredths(glaze);
    // The account's corrections count only while the lab has tracer correction on. Otherwise they
    // are zeroed, so that figures from an earlier load do not linger.
    if (u.LabTracerCorr) {
      u.UserPlasticCorr = strtohundredths(r.text("PlasticCorr", "0"));
      u.UserMetalCorr = strtohundredths(r.text("MetalCorr", "0"));
      u.UserSupraCorr = strtohundredths(r.text("SupraCorr", "0"));
      u.UserRimlessCorr = strtohundredths(r.text("RimlessCorr", "0"));
    } else {
      u.UserPlasticCorr = u.UserMetalCorr = u.UserSupraCorr = u.UserRimlessCorr = 0;
    }
    // The tests differ on purpose of their defaults: Live, ShowStats and Active are off only for
    // "0", while keys compared with "1" are on for nothing else. A text such as "yes" thus leaves
    // Live on but does not turn on DirectShip. AutoAccount is on for any text.
    u.LiveUser = r.text("Live", "1") != "0";
    u.AutoAccount = !r.text("AutoAccount").empty();
    u.ShowStats = r.text("ShowStats", "0") != "0";
    u.PolishonAll = r.text("Polish", "0") == "1" || u.LabPolishonAll;
    u.Activeuser = r.text("Active", "1") != "0";
    u.WarnifUncut = r.text("WarnifUncut", "0") == "1";
    u.AllowAnyDiaonStk = r.text("AllowAnyDiaonStock", "0") == "1";
    u.AllowAutomaticOrdering = r.text("AllowAutomatic", "0") == "1";
    u.Framecodematching = r.text("FrameMatch", "0") == "1";
    u.DirectShip = r.text("DirectShip", "0") == "1";
    u.MemOnly = r.text("MemOnly", "0") == "1";
    // Rights come from the profile's own keys and the configured
    // administrator account; display names grant them only when the
    // installation asks for it.
    const bool namerights = settings.RightsFromDisplayName;
    // One source is enough. The emptiness test keeps an unset AdminAccount from matching anything.
    // The account comparison and the search in the display name both respect case, unlike the
    // guest test below.
    u.Adminuser = r.flag("Admin", false) ||
                  (!settings.AdminAccount.empty() && u.UserAccount == settings.AdminAccount) ||
                  (namerights && u.UserName.find("Admin") != std::string::npos);
    u.MaintenanceUser =
        r.flag("Maintenance", false) || (namerights && u.UserName.find("Maint.") != std::string::npos);
    u.ViewAllDraftsUser = r.text("ViewAllDraftsUser", "0") == "1";
    u.GuestUser = sametextignorecase(u.UserAccount, "guest") || sametextignorecase(u.UserName, "guest");
    u.UserPDhtmethod = u.LabPDHtmethod ? true : r.text("PDHt", "0") == "1";
    u.UserKbdWanted = strtointsafe(r.text("Keyboard", "-1"));
    u.UserKbdcylform = strtointsafe(r.text("Cylform", "0"));
    // Both an empty entry and "-1" mean that the account has no choice of its own, so the lab's
    // order type applies; "2" would be taken as 2.
    const std::string ordtype = r.text("DefOrdType", "-1");
    u.DefaultOrdertype =
        (!ordtype.empty() && ordtype != "-1") ? strtointsafe(ordtype) : u.LabDefaultOrderType;
    u.UserSupplierPrefix = r.text("SUPP_PREFIX");
    u.AllowUrgent = r.text("AllowUrgent", "0") == "1";
    if (r.text("AllowOutside", "0") == "1") u.AllowOutsiderange = true;
    u.AllowNoTreatment = r.flag("NoTreatment", true);
    u.UserWSUsername = r.text("WS_USER");
    u.UserWSPass = r.text("WS_PASS");  // stored form
    u.ControlAccount = r.flag("ControlAccount", false);
    // The group must be settled before findsubusers runs, because that method matches other
    // accounts against Usergroup and UserSalesman, both read above. A control account without a
    // group leads a group named after itself.
    if (u.ControlAccount) {
      if (u.Usergroup.empty()) u.Usergroup = u.UserAccount;
      findsubusers();
    }
    u.UncutAllowed = r.flag("Uncut", true);
    u.SendinGlazedAllowed = r.flag("Sendin", true);
    u.SupplyGlazedAllowed = r.flag("Supply", true);
    u.RemoteEdgeAllowed = r.flag("Remote", true);
    u.RimlessRemoteAllowed = r.flag("RimlessRemote", true);
    u.LabIntegratedcoating = r.flag("Integrated", u.LabIntegratedcoating);
    u.UserInvoiceto = r.text("Invoiceto");
    u.UserSendAs = r.text("SendAs");
    u.UserShipto = r.text("Shipto");
    u.UserBevel = r.flag("UserBevel", false);
    u.UserAllowMultipleSessions = r.flag("AllowMultipleSessions", u.LabAllowMultipleSessions);
    u.BrandName = r.text("BrandName");
    // Each edge value is its own default, so a key in the profile overrides the value already in
    // the session and a missing key leaves it as it is.
    u.NSStdEdge = r.hundredths("NSSTD", u.NSStdEdge);
    u.RLStdEdge = r.hundredths("RLSTD", u.RLStdEdge);
    u.ATStdedge = r.hundredths("ATSTD", u.ATStdedge);
    u.NDStdEdge = r.hundredths("NDSTD", u.NDStdEdge);
    u.PSStdEdge = r.hundredths("PSSTD", u.PSStdEdge);
    u.NSHighEdge = r.hundredths("NSHIGH", u.NSHighEdge);
    u.RLHighEdge = r.hundredths("RLHIGH", u.RLHighEdge);
    u.ATHighEdge = r.hundredths("ATHIGH", u.ATHighEdge);
    u.NDHighEdge = r.hundredths("NDHIGH", u.NDHighEdge);
    u.PSHighEdge = r.hundredths("PSHIGH", u.PSHighEdge);
    u.LabDisableOrdering = r.flag("DisableOrder", u.LabDisableOrdering);
    u.Localformatsettings.ShortDateFormat = r.text("UserShortDateForm", u.LabShortDate);
    u.UserTandCAccepted = r.text("UserTandCAcceptanceRecord");
    addsessionlog(u.UserName);
  } else {
    // The order matters: inituserdata sets GuestUser to false, so the guest mark has to follow it.
    inituserdata();
    u.GuestUser = true;
  }

  // Guests share the one "guest" work folder whatever their account is called; the path is not
  // needed here, only the folder.
  makeuserfolder(*this, files + "Work_files", u.GuestUser ? std::string("guest") : u.UserAccount);
  // A refused name leaves this path empty, which makeuserfolder has then logged.
  catalogueoptions.Userfilesfolder = makeuserfolder(*this, files + "User_files", u.UserAccount);
  if (!u.Usergroup.empty()) {
    catalogueoptions.UserGroupfilesfolder = makeuserfolder(*this, files + "User_files", u.Usergroup);
  }
  if (!u.UserFrameGroup.empty()) {
    catalogueoptions.UserFrameGroupfilesfolder =
        makeuserfolder(*this, files + "User_files", u.UserFrameGroup);
  }
  // The shared folder is the path up to the first "folder" plus the one character after it, 7 in
  // all: "/srv/private/folder/data/" has it at 13, so the first 20 characters give
  // "/srv/private/folder/". The min covers a path that ends right at the word.
  catalogueoptions.Sharedfolder = "private/folder";
  if (size_t p = files.find("folder"); p != std::string::npos) {
    catalogueoptions.Sharedfolder = files.substr(0, std::min(files.size(), p + 7));
  }
}

// Collects the accounts a control account may act for, first by the Group and sales manager keys
// and, if these find none, by account name. The lists are cleared before the file test, so a
// missing file leaves both empty.
void tQVRDatadefn::findsubusers() {
  usersessiondefn& u = *Usersessiondata;
  u.SubUserlist.clear();
  u.SubUsernamelist.clear();
  const std::string usersfile = filesfolder() + "Users.data";
  if (!fileexists(usersfile)) return;
  TIniFile ini(usersfile);
  const std::vector<std::string> sections = ini.ReadSections();
  // Pushes to both lists at once, so that an account and its display name share an index.
  auto add = [&](const std::string& section) {
    u.SubUserlist.push_back(section);
    u.SubUsernamelist.push_back(ini.ReadString(section, "Name", ""));
  };
  for (const std::string& section : sections) {
    // Needs a non-empty Usergroup, since accounts without a Group key would match an empty one;
    // finduserdetails fills it in before the call. The sales manager test below carries its own
    // guard.
    if (sametextignorecase(ini.ReadString(section, "Group", ""), u.Usergroup)) add(section);
    if (!u.UserSalesman.empty() &&
        sametextignorecase(ini.ReadString(section, "Salesmanager", ""), u.UserSalesman)) {
      add(section);
    }
  }
  if (u.SubUserlist.empty()) {
    for (const std::string& section : sections) {
      // The group serves as a prefix of the account name here, so group "north" takes in
      // "North01". An empty group is ruled out, as an empty prefix fits every name.
      if (!section.empty() && !u.Usergroup.empty() && sameprefixignorecase(section, u.Usergroup)) {
        add(section);
      }
    }
  }
  if (u.SubUserlist.empty() && sections.size() < 250) u.SubUserlist = sections;
}

bool tQVRDatadefn::CorrectUser(std::string_view username, std::string_view password) {
  // The user object is given a reference to the list, so the list has to exist before the object
  // is built.
  if (!QVRLoglist) QVRLoglist = std::make_unique<StringList>();
  TQVRUserObj user(*QVRLoglist);
  user.setFilesFolder(filesfolder());
  user.setQVRDataDefn(this);
  const bool ok = user.CorrectUser(username, password);
  // Taken over after a failed login as well, and before the temporary object goes away. Only the
  // returned value tells whether the login was accepted.
  UserDetails = user.Settings();
  trimlog();
  return ok;
}

// Opens the file anew on each call and keeps nothing between calls. An empty account, a missing
// file and a failed read all give the caller's default; only the failed read is logged.
std::string tQVRDatadefn::finduserpreference(std::string_view aname, std::string_view avalue) {
  const std::string account = Usersessiondata->UserAccount;
  const std::string usersfile = filesfolder() + "Users.data";
  if (account.empty() || !fileexists(usersfile)) return std::string(avalue);
  try {
    TIniFile ini(usersfile);
    return ini.ReadString(account, aname, avalue);
  } catch (const std::exception& e) {
    addglobalsessionlog("Ini file read failed:" + account + " " + e.what());
    return std::string(avalue);
  }
}

// Does nothing without an account or an existing file, so it never creates Users.data. Callers get
// no result: a failed write shows only in the log.
void tQVRDatadefn::setuserpreference(std::string_view aname, std::string_view avalue) {
  const std::string account = Usersessiondata->UserAccount;
  const std::string usersfile = filesfolder() + "Users.data";
  if (account.empty() || !fileexists(usersfile)) return;
  try {
    // The file holds passwords: owner-only before the new copy is written.
    RestrictToOwner(usersfile);
    TIniFile ini(usersfile, kOwnerOnlyMode);
    ini.WriteString(account, aname, avalue);
  } catch (const std::exception& e) {
    addglobalsessionlog("Ini file updated failed:" + account + " " + e.what());
  }
}

void tQVRDatadefn::ResetUser() {
  // The rights are derived again from the reloaded profile rather than
  // carried over, so a right taken away takes effect at once.
  finduserdetails();
}

}  // namespace brevanth
