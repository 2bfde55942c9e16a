/*
 * Checks a login either by password against Users.data or by a partner's keyed digest against the
 * secret in Labconfig.data. CorrectUser leaves the comparison to checkaccountpassword, then
 * reopens the accounts file to count the login and pick up the user's language. CheckHash
 * recomputes partnerhash for three neighbouring hours and writes nothing to its file. Both append
 * to the owner's log list and turn exceptions from their ini work into log lines; once the
 * password has matched, such an exception leaves the login standing.
 */
#include "orderrules/userobj.h"

#include <exception>
#include <filesystem>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "orderrules/userlogin.h"
#include "platform/asciicase.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// TDateTime counts in days, so an hour is a twenty-fourth.
constexpr double kHour = 1.0 / 24.0;

bool isfile(const std::string& path) {
  std::error_code ec;
  // The error_code form answers false for a missing or unreachable path instead of throwing, which
  // matters because callers use it outside their try blocks.
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string partnerhash(std::string_view secret, std::string_view customer, TDateTime moment) {
  // Customer "C7" on 5 March 2024 at 09:40 gives "C7" + "240305" + "09". Minutes stay out, so one
  // digest holds for the whole clock hour.
  const std::string text =
      std::string(customer) + getyymmdd(moment) + inttostr2digits(DecodeDateTime(moment).hour);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // On failure the empty result cannot match in CheckHash, where the lengths must agree and the
  // given hash is not empty.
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

std::string TQVRUserObj::datafolder() const {
  return fFilesFolder.empty() ? getfilesfolder() : IncludeTrailingPathDelimiter(fFilesFolder);
}

void TQVRUserObj::AddLogLine(const std::string& text) {
  if (fIPAddress.empty()) fIPAddress = "0.0.0.0";
  fLogList.push_back(DateTimeToStr(Now()) + " " + fIPAddress + " " + text);
}

bool TQVRUserObj::CorrectUser(std::string_view aUserName, std::string_view aPassword) {
  const std::string usersfile = datafolder() + "Users.data";
  StringList log;
  const bool result = checkaccountpassword(usersfile, aUserName, aPassword, fSettings, log);
  for (const std::string& line : log) fLogList.push_back(line);
  // The guest password can succeed without an accounts file, and then there is nothing to count.
  if (!result || !isfile(usersfile)) return result;
  try {
    TIniFile ini(usersfile);
    if (!ini.SectionExists(aUserName)) return result;  // the guest without an account
    const std::string account(aUserName);
    try {
      // The inner try keeps a failed write from skipping the language lookup below.
      ini.WriteString(account, "Logins", std::to_string(strtointsafe(ini.ReadString(account, "Logins", "0")) + 1));
      ini.WriteString(account, "LastLogin", datetimetoyymmddhhmmss(Now()));
    } catch (const std::exception& e) {
      AddLogLine("Error updating " + usersfile + " " + e.what());
    }
    fUserLang = ini.ReadString(account, "Lang", "");
    if (fUserLang.empty()) fUserLang = ini.ReadString(account, "Language", "");
  } catch (const std::exception& e) {
    AddLogLine("Exception " + std::string(e.what()) + " checking user in shared " + datafolder());
  }
  return result;
}

bool TQVRUserObj::CheckHash(std::string_view aCustomer, std::string_view aHash) {
  return CheckHash(aCustomer, aHash, Now());
}

bool TQVRUserObj::CheckHash(std::string_view aCustomer, std::string_view aHash, TDateTime now) {
  const std::string labconfig = datafolder() + "Labconfig.data";
  if (!isfile(labconfig) || aHash.empty()) return false;
  try {
    TIniFile ini(labconfig);
    const std::string secret = trimstr(decryptfromhex(ini.ReadString("DATA", "TRUSTEDPASS", "")));
    // Without a secret the digest would prove nothing, so a blank one turns partner logins off.
    if (secret.empty()) return false;
    const std::string given = asciiuppercase(aHash);
    bool matched = false;
    // Each candidate takes the date of its own hour, so a login just after
    // midnight still meets a digest made in the last hour of yesterday.
    for (const TDateTime moment : {now - kHour, now, now + kHour}) {
      const std::string candidate = partnerhash(secret, aCustomer, moment);
      // The lengths are compared first because CRYPTO_memcmp reads the same number of bytes from
      // both sides. The loop runs on after a match, so its length does not depend on which hour
      // fitted.
      if (candidate.size() == given.size() &&
          CRYPTO_memcmp(candidate.data(), given.data(), given.size()) == 0)
        matched = true;
    }
    if (matched) AddLogLine("Authed Hash matched");
    return matched;
  } catch (const std::exception& e) {
    AddLogLine("Handled Exception " + std::string(e.what()) + " checking user");
    return false;
  }
}

}  // namespace brevanth
