/*
 * Compares a given password with a stored one in two ways. checkaccountpassword reads the account
 * itself, deciphers its password, demands equality and hands out the section on a match.
 * verifystoredpassword gets the stored value from its caller and judges by its shape whether it is
 * plain text, cipher hex or a digest. Both compare through sameinconstanttime.
 */
#include "orderrules/users/userlogin.h"

#include <filesystem>
#include <exception>

#include <openssl/crypto.h>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/qvrhash.h"
#include "orderrules/session/sessionsettings.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"

namespace brevanth {

namespace {

// Two digits make a byte, so an odd length is not hex text.
bool ishextext(std::string_view text) {
  if (text.empty() || text.size() % 2 != 0) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

bool sameinconstanttime(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads a.size() bytes from both sides, so the lengths must agree first. Two empty
  // texts count as equal; callers rule out empty values themselves.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool verifystoredpassword(std::string_view stored, std::string_view given) {
  if (stored.empty() || given.empty()) return false;
  // "secret1" is compared as plain text, while "12ab" counts as hex and is only tried as a stored
  // form.
  if (!ishextext(stored)) return sameinconstanttime(stored, given);
  const std::string hex = asciiuppercase(stored);
  bool matched = sameinconstanttime(decryptfromhex(hex), given);
  // A digest and a cipher text of a password of half its length look alike,
  // so a value of a digest's length is tried both ways.
  if (hex.size() == 32) matched = sameinconstanttime(TQVRHash::MakeMD5(given), hex) || matched;
  // SHA-1 has 20 bytes, hence 40 digits, and SHA-256 has 32, hence 64. The comparison stands left
  // of the || so that it runs even after the cipher text has matched.
  if (hex.size() == 40) matched = sameinconstanttime(TQVRHash::MakeSHA1(given), hex) || matched;
  if (hex.size() == 64) matched = sameinconstanttime(TQVRHash::MakeSHA2(given), hex) || matched;
  return matched;
}

bool checkaccountpassword(const std::string& usersfile, std::string_view account,
                          std::string_view password, StringList& settings, StringList& log) {
  auto addlog = [&log](const std::string& text) { log.push_back(DateTimeToStr(Now()) + " " + text); };
  // Emptied before anything can fail, so a refused login leaves no settings of an earlier one.
  settings.clear();
  bool result = false;
  try {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(usersfile, ec)) {
      addlog("Missing Users file:" + usersfile);
    } else {
      TIniFile ini(usersfile);
      std::string expected;
      if (account.empty()) {
        addlog("User name not specified");
      } else {
        const std::string stored = ini.ReadString(account, "Password", "");
        // StraightPassword is used as it stands, without deciphering.
        expected = stored.empty() ? ini.ReadString(account, "StraightPassword", "")
                                  : decryptfromhex(stored);
      }
      if (password.empty()) {
        addlog("Blank password");
      } else if (!expected.empty() && sameinconstanttime(password, expected)) {
        addlog("Matched password!");
        result = true;
        for (const std::string& key : ini.ReadSection(account)) {
          settings.push_back(key + "=" + ini.ReadString(account, key, ""));
        }
      }
    }
    const std::string& guestpassword = sessionsettings().GuestPassword;
    // Stands outside the file branch, so the guest password works even when the accounts file is
    // missing. Such a login leaves `settings` empty.
    if (!result && sametextignorecase(account, "guest") && !guestpassword.empty() &&
        sameinconstanttime(password, guestpassword)) {
      result = true;
    }
  } catch (const std::exception& e) {
    addlog("Exception " + std::string(e.what()) + " checking user in shared " + usersfile);
  }
  return result;
}

}  // namespace brevanth
