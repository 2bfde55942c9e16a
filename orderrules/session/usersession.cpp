/*
 * Works out what depends on both the laboratory's settings and the logged-in user: the exchange
 * folder, the FTP file pattern, the deciphered passwords and the settings dump. The folder and
 * pattern follow LabEDIFileFormat, and an account name passes a check before it becomes part of
 * either. Passwords are deciphered on each call and not stored back.
 */
#include "orderrules/session/usersession.h"

#include <fmt/format.h>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "orderrules/input/userparams.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// A list as the dump shows it: password-like parameters left out.
StringList dumpable(const StringList& list) {
  StringList out;
  for (const std::string& line : list)
    if (!ispasswordparam(line)) out.push_back(line);
  return out;
}

}  // namespace

usersessiondefn::usersessiondefn() {
  LabusesSamecodeforFinandRx = false;
  LabpicksSmallestdia = false;
  Edgedmusthaveashape = false;
  LabCutOffDays = 62;
  LabMaxOverDiaLimit = 5;
  Metslimit = 80;
  Sphmeanslens = true;
}

namespace {

// A name that may stand in a folder or a file pattern built for one user.
bool safeaccountname(std::string_view name) {
  // A wildcard may be legal in a file name, yet in a pattern it would match other accounts' files,
  // hence the second test.
  return IsSafeFileName(name) && name.find_first_of("*?[") == std::string_view::npos;
}

}  // namespace

std::string usersessiondefn::findlabedifolder() const {
  // Only format 5 adds the account: folder "C:\edi" and account "AB12" give "C:\edi\AB12". Other
  // formats share LabEDIFolder unchanged.
  if (LabEDIFileFormat != 5) return LabEDIFolder;
  if (!safeaccountname(UserAccount)) return {};
  return addtrailingdelimiter(LabEDIFolder, '\\') + UserAccount;
}

std::string usersessiondefn::FindLabEdiFtpExt(std::string_view aUser) const {
  std::string pattern = LabFTPExt;
  // A bare extension becomes a pattern, ".edi" turning into "*.edi"; a text of one or two
  // characters, or one without a leading dot, stays as it is.
  if (pattern.size() > 2 && pattern[0] == '.') pattern = "*" + pattern;
  // These formats return before the account is looked at, so their pattern is not narrowed to one
  // user.
  if (LabEDIFileFormat == 2 || LabEDIFileFormat == 5) {
    if (uppercasestr(UserName).find("T12") != std::string::npos) return "*.T12";
    return pattern;
  }
  // Administrators and maintenance users get the pattern for all accounts, even when aUser names
  // one.
  if (Adminuser || MaintenanceUser) return pattern;
  const std::string_view user = aUser.empty() ? std::string_view(UserAccount) : aUser;
  if (!safeaccountname(user)) return {};
  // Account "AB12" with "*.edi" gives "AB12*.edi".
  return std::string(user) + pattern;
}

std::string usersessiondefn::labftppassword() const {
  // Unlike the other two passwords, the deciphered text may be a token, which is resolved to the
  // real password last.
  return resolvepasswordtoken(decryptfromhex(Labftppassword));
}

std::string usersessiondefn::userwspassword() const { return decryptfromhex(UserWSPass); }

std::string usersessiondefn::userpassword() const { return decryptfromhex(UserPassword); }

StringList usersessiondefn::dumpsettings() const {
  StringList out;
// Each macro turns the field's name into the label and reads the member of that name, so a field
// added to a header list appears here by itself.
#define BREVANTH_DUMP_TEXT(name) out.push_back(std::string(#name "=") + name);
#define BREVANTH_DUMP_SECRET(name) out.push_back(std::string(#name "=") + (name.empty() ? "" : "***"));
#define BREVANTH_DUMP_INT(name) out.push_back(fmt::format(#name "={}", name));
#define BREVANTH_DUMP_FLAG(name) out.push_back(std::string(#name "=") + (name ? "1" : "0"));
#define BREVANTH_DUMP_LIST(name) out.push_back(std::string(#name "=") + joindelimited(dumpable(name), '|'));
  BREVANTH_USERSESSION_TEXTS(BREVANTH_DUMP_TEXT)
  BREVANTH_USERSESSION_SECRETS(BREVANTH_DUMP_SECRET)
  BREVANTH_USERSESSION_INTS(BREVANTH_DUMP_INT)
  BREVANTH_USERSESSION_FLAGS(BREVANTH_DUMP_FLAG)
  BREVANTH_USERSESSION_LISTS(BREVANTH_DUMP_LIST)
#undef BREVANTH_DUMP_TEXT
#undef BREVANTH_DUMP_SECRET
#undef BREVANTH_DUMP_INT
#undef BREVANTH_DUMP_FLAG
#undef BREVANTH_DUMP_LIST
  out.push_back(fmt::format("RxStep={}", RxStep));
  // A zero delimiter means none is set; appending it would put a NUL character into the line.
  out.push_back(LabCSVDelimiter == 0 ? std::string("LabCSVDelimiter=")
                                     : std::string("LabCSVDelimiter=") + LabCSVDelimiter);
  out.push_back("ShortDateFormat=" + Localformatsettings.ShortDateFormat);
  return out;
}

}  // namespace brevanth
