/*
 * Checks logins against Users.data for a session and for the web front end, and partner digests
 * against Labconfig.data. CorrectUser wants the exact password, counts the login and switches the
 * session's language. CorrectWebUser keeps a fixed order of guest password, partner digest,
 * expired token, first-login account and stored password, because the earlier steps can write the
 * values that the last one reads. Each counted login moves LastLogin, the date by which the
 * clean-ups choose what to remove.
 */
#include "orderrules/users/userobj.h"

#include <exception>
#include <filesystem>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include "foundation/cipher.h"
#include "foundation/cmdline.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "foundation/language.h"
#include "orderrules/session/sessionview.h"
#include "orderrules/session/sessionsettings.h"
#include "orderrules/users/userlogin.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// One hour in TDateTime's unit, the day.
constexpr double kHour = 1.0 / 24.0;

// A password nobody knows, for accounts that log in only by a partner's digest.
std::string unusablepassword() {
  unsigned char bytes[24];
  // Throwing stops the account from being written with a guessable password; CorrectWebUser
  // catches it, logs it and the login fails.
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a new account");
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char b : bytes) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

}  // namespace

std::string partnerhash(std::string_view secret, std::string_view customer, TDateTime moment) {
  // Customer "AB" on 31 December 2024 at 23:40 gives "AB24123123". A partner has to build the same
  // text in the same order to reach the same digest.
  const std::string text =
      std::string(customer) + getyymmdd(moment) + inttostr2digits(DecodeDateTime(moment).hour);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // A failed HMAC gives an empty text, which differs in length from the non-empty hash that
  // CheckHash compares it with.
  if (HMAC(EVP_md5(), secret.data(), static_cast<int>(secret.size()),
           reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &size) == nullptr)
    return std::string();
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

bool TQVRUserObj::isfile(const std::string& path) {
  std::error_code ec;
  // Answers false instead of throwing, as CheckHash and CorrectUser call it outside their try
  // blocks.
  return std::filesystem::is_regular_file(path, ec);
}

std::string TQVRUserObj::datafolder() const {
  return fFilesFolder.empty() ? getfilesfolder() : IncludeTrailingPathDelimiter(fFilesFolder);
}

void TQVRUserObj::AddLogLine(const std::string& text) {
  // The substitute is stored, so it stays in use until setIPAddress gives another.
  if (fIPAddress.empty()) fIPAddress = "0.0.0.0";
  fLogList.push_back(DateTimeToStr(Now()) + " " + fIPAddress + " " + text);
}

void TQVRUserObj::countlogin(TIniFile& ini, const std::string& account, const std::string& failuretext) {
  try {
    // "7" becomes "8". Both writes share one try, so when this one throws, LastLogin keeps its old
    // date too.
    ini.WriteString(account, "Logins", std::to_string(strtointsafe(ini.ReadString(account, "Logins", "0")) + 1));
    ini.WriteString(account, "LastLogin", datetimetoyymmddhhmmss(Now()));
  } catch (const std::exception& e) {
    AddLogLine(failuretext + e.what());
  }
}

void TQVRUserObj::switchlanguage() {
  // Leaves the translator alone when no session is attached or the account names no language.
  if (fQVRDataDefn == nullptr || fUserLang.empty()) return;
  fQVRDataDefn->switchlanguage(fUserLang);
}

bool TQVRUserObj::CorrectUser(std::string_view aUserName, std::string_view aPassword) {
  const std::string usersfile = datafolder() + "Users.data";
  StringList log;
  const bool result = checkaccountpassword(usersfile, aUserName, aPassword, fSettings, log);
  for (const std::string& line : log) fLogList.push_back(line);
  // A guest login can hold without an accounts file; there is then no account to update.
  if (!result || !isfile(usersfile)) return result;
  try {
    TIniFile ini(usersfile, kOwnerOnlyMode);
    if (!ini.SectionExists(aUserName)) return result;  // the guest without an account
    const std::string account(aUserName);
    countlogin(ini, account, "Error updating " + usersfile + " ");
    fUserLang = ini.ReadString(account, "Lang", "");
    if (fUserLang.empty()) fUserLang = ini.ReadString(account, "Language", "");
    switchlanguage();
  } catch (const std::exception& e) {
    AddLogLine("Exception " + std::string(e.what()) + " checking user in shared " + datafolder());
  }
  return result;
}

bool TQVRUserObj::CorrectWebUser(std::string_view aUserName, std::string_view aPassword,
                                 std::string_view aGroup) {
  return CorrectWebUser(aUserName, aPassword, aGroup, Now());
}

// `now` settles the partner digest's hours and the token's expiry, so both are judged at one
// moment. The login stamp and the clean-ups read the clock themselves.
bool TQVRUserObj::CorrectWebUser(std::string_view aUserName, std::string_view aPassword,
                                 std::string_view aGroup, TDateTime now) {
  fSettings.clear();
  // A name with blanks at its ends is refused, not trimmed: " C7" does not log in as "C7".
  if (aUserName != trimstr(aUserName)) return false;
  bool result = false;
  try {
    AddLogLine("Files folder:" + fFilesFolder + " " + std::string(aUserName));
    const std::string usersfile = datafolder() + "Users.data";
    if (!isfile(usersfile)) {
      AddLogLine("Missing Users file:" + usersfile + "   " + fFilesFolder);
      return false;
    }
    if (aUserName.empty()) {
      AddLogLine("User name not specified");
      return false;
    }
    const std::string account(aUserName);
    const std::string& guestpassword = sessionsettings().GuestPassword;
    // A match does not end the check. The steps below still run, and Settings is filled only if
    // the account's own password matches as well.
    if (asciiequalnocase(account, "guest") && !guestpassword.empty() &&
        sameinconstanttime(aPassword, guestpassword))
      result = true;

    // The partner's digest is the proof of a partner login: the account's
    // password is neither needed nor handed out, and the partner's secret is
    // never stored as a password.
    const bool partner = CheckHash(account, aPassword, now);
    // Opened after CheckHash, whose clean-up may have erased sections, so that the work below
    // starts from the file as it was left.
    TIniFile ini(usersfile, kOwnerOnlyMode);
    std::string passwordcipher;
    if (partner) {
      // A customer who already has a section keeps it unchanged, and reserved names get none here.
      if (!ini.SectionExists(account) && !isreserved(account)) {
        RestrictToOwner(usersfile);  // the file holds passwords
        ini.WriteString(account, "Password", encrypttohex(unusablepassword()));
        if (!trimstr(aGroup).empty()) ini.WriteString(account, "Group", aGroup);
        AddLogLine("Created partner account " + account);
      }
      // autocreate writes this value back over the template's password, so the account keeps its
      // own.
      passwordcipher = ini.ReadString(account, "Password", "");
    } else if (!aPassword.empty()) {
      passwordcipher = encrypttohex(aPassword);
    }

    std::string token = ini.ReadString(account, "Token", "");
    if (!token.empty()) {
      TDateTime expiry = 0;
      // A missing or unreadable expiry counts as the zero date, long past, so the token is
      // cleared. One that expires exactly at `now` still holds.
      if (!TryStrToDateTime(ini.ReadString(account, "TokenExpiry", ""), expiry)) expiry = 0;
      if (expiry < now) {
        ini.WriteString(account, "Token", "");
        ini.WriteString(account, "TokenExpiry", DateTimeToStr(0));
        token.clear();
      }
    }

    // The answer is not needed: if an account was made, its password is found by the read that
    // follows.
    autocreate(account, passwordcipher, partner);

    // While a token is live it takes the place of Password, which is then not tried.
    const std::string stored = token.empty() ? ini.ReadString(account, "Password", "") : token;
    // A partner's digest needs no password, but the account must exist. For a reserved name
    // without a section nothing is stored, and an empty stored value never matches.
    if ((partner && ini.SectionExists(account)) || verifystoredpassword(stored, aPassword)) {
      AddLogLine("Matched password");
      for (const std::string& key : ini.ReadSection(account))
        fSettings.push_back(key + "=" + ini.ReadString(account, key, ""));
      result = true;
      countlogin(ini, account, "Ini file update failed:" + account + " ");
      // This refusal also overrides a guest match made earlier.
      if (ini.ReadString(account, "Active", "") == "0") {
        result = false;
        AddLogLine("Inactive User");
      }
    }
  } catch (const std::exception& e) {
    AddLogLine("Handled Exception " + std::string(e.what()) + " checking user");
  }
  return result;
}

bool TQVRUserObj::CheckHash(std::string_view aCustomer, std::string_view aHash) {
  return CheckHash(aCustomer, aHash, Now());
}

// At 00:20 on 6 March the candidates are hour 23 of 5 March and hours 00 and 01 of 6 March.
bool TQVRUserObj::CheckHash(std::string_view aCustomer, std::string_view aHash, TDateTime now) {
  const std::string labconfig = datafolder() + "Labconfig.data";
  if (!isfile(labconfig) || aHash.empty()) return false;
  int autodays = 0;
  try {
    TIniFile ini(labconfig);
    const std::string secret = trimstr(decryptfromhex(ini.ReadString("DATA", "TRUSTEDPASS", "")));
    if (secret.empty()) return false;
    const std::string given = asciiuppercase(aHash);
    bool matched = false;
    // Each candidate takes the date of its own hour, so a login just after
    // midnight still meets a digest made in the last hour of yesterday.
    for (const TDateTime moment : {now - kHour, now, now + kHour}) {
      // Goes through all three hours even after a match, so the time taken does not show which one
      // fitted.
      if (sameinconstanttime(partnerhash(secret, aCustomer, moment), given)) matched = true;
    }
    if (!matched) return false;
    // Without the setting this is 0, which makes the clean-up below do nothing.
    autodays = ini.ReadInteger("DATA", "AUTODAYS", 0);
  } catch (const std::exception& e) {
    AddLogLine("Handled Exception " + std::string(e.what()) + " checking user");
    return false;
  }
  // Reached only after a match. This clean-up goes by age alone and is not limited to automatic
  // accounts; its result does not affect the login.
  CleanAutoAccounts(autodays);
  AddLogLine("Authed Hash matched");
  return true;
}

}  // namespace brevanth
