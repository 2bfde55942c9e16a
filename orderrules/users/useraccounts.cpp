// The account object's automatic accounts: made from the white list, on a
// first login, and removed again once unused for long enough.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <openssl/rand.h>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/listfiles.h"
#include "foundation/qvrbackup.h"
#include "orderrules/session/sessionsettings.h"
#include "orderrules/users/userobj.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"

namespace brevanth {

namespace {

// Days without a login after which the clean-ups started by CheckWhiteList and autocreate remove
// an automatic account.
constexpr int kAutoAccountDays = 62;

// Reads the file in binary, so that cleanaccounts can compare the accounts file with its backup
// byte for byte. False means the file did not open or the stream broke.
bool readbytes(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// True for about one call in a hundred: 4200 passes, 4201 does not. When no random bytes can be
// had the answer is false, so the clean-up is merely put off.
bool oneinahundred() {
  unsigned int value = 0;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) return false;
  return value % 100 == 0;
}

// An account's values that decide whether the clean-ups remove it.
struct taccountage {
  std::string section;
  std::string name;
  // Begins with the date as yymmdd. Empty means no login yet, and such an account is kept.
  std::string lastlogin;
  // The day copytemplate made the account; the clean-up asks only whether it is empty.
  std::string autoaccount;
};

}  // namespace

bool TQVRUserObj::isreserved(std::string_view account) {
  // The configured name is compared only when set, since an empty setting would otherwise equal an
  // empty account name.
  const std::string& admin = sessionsettings().AdminAccount;
  return asciiequalnocase(account, "Admin") || (!admin.empty() && asciiequalnocase(account, admin));
}

// Writes key by key over whatever the account holds and erases nothing first, so keys that only
// the account has stay in place.
void TQVRUserObj::copytemplate(TIniFile& users, const std::string& templateaccount,
                               const std::string& account) {
  for (const std::string& key : users.ReadSection(templateaccount)) {
    // A token is the template account's own temporary password: copied, it
    // would open every account made from the template.
    if (asciiequalnocase(key, "Token") || asciiequalnocase(key, "TokenExpiry")) continue;
    users.WriteString(account, key, users.ReadString(templateaccount, key, ""));
  }
  // The loop has just copied the template's own counters, so they are blanked after it. The blank
  // LastLogin also shields the new account from the clean-up until its first login.
  users.WriteString(account, "Logins", "");
  users.WriteString(account, "LastLogin", "");
  users.WriteString(account, "Logouts", "");
  // This mark is what lets CleanOnlyAutoAccounts consider the account at all.
  users.WriteString(account, "AutoAccount", todayddmmyy());
}

// Gathers the user's white list section first and opens Users.data only when that section has keys
// and a template account is named. True means the account was written; an exception on the way
// gives false and a log line.
bool TQVRUserObj::CheckWhiteList(std::string_view aUserName, std::string_view /*aPassword*/) {
  bool result = false;
  const std::string folder = datafolder();
  try {
    if (isfile(folder + "Labconfig.data") && !aUserName.empty()) {
      const std::string account(aUserName);
      TIniFile whitelist(folder + "External.data");
      StringList lines;
      if (whitelist.SectionExists(account)) {
        for (const std::string& key : whitelist.ReadSection(account))
          lines.push_back(key + "=" + whitelist.ReadString(account, key, ""));
      }
      const std::string templateaccount =
          TIniFile(folder + "Labconfig.data").ReadString("DATA", "TEMPLATE_ACCOUNT", "");
      if (!lines.empty() && !templateaccount.empty()) {
        RestrictToOwner(folder + "Users.data");  // the file holds passwords
        TIniFile users(folder + "Users.data", kOwnerOnlyMode);
        copytemplate(users, templateaccount, account);
        // The white list wins over the template.
        for (const std::string& line : lines) {
          // Each line was built with "=" above, so one is found. Splitting at the first keeps
          // later ones in the value: "Group=a=b" gives "Group" and "a=b".
          const size_t eq = line.find('=');
          users.WriteString(account, line.substr(0, eq), line.substr(eq + 1));
        }
        AddLogLine("Created account " + account + " from the white list");
        result = true;
      }
    }
  } catch (const std::exception& e) {
    AddLogLine("Exception " + std::string(e.what()) + " creating account " + std::string(aUserName));
  }
  // Runs whether or not an account was made; the one-in-a-hundred draw spares most calls the scan
  // of the accounts file.
  if (oneinahundred()) CleanOnlyAutoAccounts(kAutoAccountDays);
  return result;
}

bool TQVRUserObj::CheckNoList(std::string_view aUserName, std::string_view aPassword) {
  // A blank password goes on as an empty cipher text, which autocreate takes as a reason to make
  // nothing.
  return autocreate(aUserName, aPassword.empty() ? std::string() : encrypttohex(aPassword), false);
}

// The answer tells whether the laboratory allows first-login accounts, not whether one was made:
// with the setting on, a user who already has an account gets true and nothing is written. An
// exception after the setting was read does not change the answer.
bool TQVRUserObj::autocreate(std::string_view aUserName, const std::string& passwordcipher, bool verified) {
  bool allowed = false;
  const std::string folder = datafolder();
  try {
    if (!isreserved(aUserName) && isfile(folder + "Labconfig.data")) {
      TIniFile labconfig(folder + "Labconfig.data");
      allowed = labconfig.ReadInteger("DATA", "AUTOCREATEONLOGIN", 0) != 0;
      const std::string templateaccount = labconfig.ReadString("DATA", "TEMPLATE_ACCOUNT", "");
      if (allowed && !templateaccount.empty() && !aUserName.empty() && !passwordcipher.empty()) {
        const std::string account(aUserName);
        TIniFile users(folder + "Users.data", kOwnerOnlyMode);
        // A section that holds a password is an account whose login is
        // checked, not a free name: only a verified login may renew it.
        const bool free = users.ReadString(account, "Password", "").empty() &&
                          users.ReadString(account, "StraightPassword", "").empty();
        // A filled Name marks an account that is already complete, and Active "0" one that was
        // switched off; neither is renewed. A partner's new section has a Password but no Name, so
        // it passes here only through `verified`.
        if (users.ReadString(account, "Name", "").empty() && (free || verified) &&
            users.ReadString(account, "Active", "") != "0") {
          RestrictToOwner(folder + "Users.data");  // the file holds passwords
          const std::string templatename = users.ReadString(templateaccount, "Name", "");
          copytemplate(users, templateaccount, account);
          // Must follow copytemplate, which has just put the template's own Name and Password into
          // the account. A template named "Patient" and the account "C7" give "Patient_C7".
          users.WriteString(account, "Name", templatename + "_" + account);
          users.WriteString(account, "Password", passwordcipher);
          AddLogLine("Created account " + account + " on first login");
        }
      }
    }
  } catch (const std::exception& e) {
    AddLogLine("Exception " + std::string(e.what()) + " creating account " + std::string(aUserName));
  }
  // By now the TIniFile on Users.data above is out of scope, and the clean-up opens the file for
  // itself.
  CleanOnlyAutoAccounts(kAutoAccountDays);
  return allowed && !isreserved(aUserName);
}

int TQVRUserObj::CleanAutoAccounts(int aDays) { return cleanaccounts(aDays, false); }

int TQVRUserObj::CleanOnlyAutoAccounts(int aDays) { return cleanaccounts(aDays, true); }

// Works in four steps: collect each account's values, pick the old ones, prove the backup, then
// erase. The -1 stands for nothing to remove as well as for a failure; the log tells a failed
// backup or an exception apart.
int TQVRUserObj::cleanaccounts(int aDays, bool onlyauto) {
  const std::string usersfile = datafolder() + "Users.data";
  // Zero days switches the clean-up off, which is what a laboratory without an AUTODAYS setting
  // gets through CheckHash.
  if (aDays <= 0 || !isfile(usersfile)) return -1;
  try {
    std::vector<taccountage> accounts;
    if (onlyauto) {
      // Runs on every first login: one read of the file as lines.
      StringList lines;
      loadlinesfromfile(lines, usersfile);
      for (const std::string& raw : lines) {
        const std::string line = trimstr(raw);
        if (!line.empty() && line.front() == '[') {
          // Drops the first and last characters, so "[C7]" gives "C7". A lone "[" gives an empty
          // name, which is passed over below.
          accounts.push_back({trimstr(line.substr(1, line.size() >= 2 ? line.size() - 2 : 0)), "", "", ""});
          continue;
        }
        const size_t eq = line.find('=');
        // Lines ahead of the first section belong to no account.
        if (accounts.empty() || eq == std::string::npos) continue;
        const std::string key = trimstr(line.substr(0, eq));
        const std::string value = trimstr(line.substr(eq + 1));
        taccountage& a = accounts.back();
        if (asciiequalnocase(key, "Name")) a.name = value;
        if (asciiequalnocase(key, "LastLogin")) a.lastlogin = value;
        if (asciiequalnocase(key, "AutoAccount")) a.autoaccount = value;
      }
    } else {
      TIniFile ini(usersfile);
      for (const std::string& section : ini.ReadSections()) {
        accounts.push_back({section, ini.ReadString(section, "Name", ""),
                            ini.ReadString(section, "LastLogin", ""), ini.ReadString(section, "AutoAccount", "")});
      }
    }
    // With 62 days, a run on 5 March 2024 at 09:00 puts the cutoff at 3 January 09:00: a last
    // login dated 3 January is removed, one dated 4 January stays.
    const TDateTime cutoff = Now() - aDays;
    StringList old;
    for (const taccountage& a : accounts) {
      // The administrator test looks for "admin" anywhere in the Name value, in any case, so "Lab
      // Administrator" is kept.
      if (a.section.empty() || asciicontainsnocase(a.name, "admin") || a.lastlogin.empty()) continue;
      if (onlyauto && a.autoaccount.empty()) continue;
      TDateTime last = 0;
      // Only the yymmdd part counts; the time of day that countlogin writes after it is cut off.
      if (!tryyymmddtodate(a.lastlogin.substr(0, 6), last)) {
        // One account's odd value must not stop the clean-up for the others.
        AddLogLine("Unreadable LastLogin in account " + a.section + ": account kept");
        continue;
      }
      if (last <= cutoff) old.push_back(a.section);
    }
    // Leaving here means no backup is made when there is nothing to remove.
    if (old.empty()) return -1;

    TQVRBackup backup(datafolder(), "Users.data", 3);
    backup.Backup();
    RestrictToOwner(backup.copyname(1));  // a copy of the passwords too
    std::string current, copy;
    // Erasing cannot be undone without the copy, so the copy is read back and must equal the
    // current file before any section goes.
    if (!readbytes(usersfile, current) || !readbytes(backup.copyname(1), copy) || copy != current) {
      AddLogLine("Backup of " + usersfile + " failed: no accounts removed");
      return -1;
    }
    TIniFile ini(usersfile, kOwnerOnlyMode);
    for (const std::string& section : old) ini.EraseSection(section);
    AddLogLine("Removed " + std::to_string(old.size()) +
               (onlyauto ? " auto accounts which were older than " : " accounts which were older than ") +
               std::to_string(aDays) + " days.");
    return static_cast<int>(old.size());
  } catch (const std::exception& e) {
    AddLogLine("Exception " + std::string(e.what()) + " removing old accounts from " + usersfile);
    return -1;
  }
}

}  // namespace brevanth
