// One login check against the laboratory's accounts file "Users.data".
//
// Made by its owner for a single check and freed after it. A successful
// login counts itself in the account (`Logins`, `LastLogin`) and hands the
// account's section back through Settings. The password given must be the
// password itself: a stored form (cipher text, digest) offered in its place
// is refused. A trusted partner proves a customer with a keyed digest of the
// customer, the date and the hour; the partner's secret never leaves this
// object, and no log line holds a password, a digest or the secret.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "platform/datetime.h"

namespace brevanth {

class TQVRUserObj {
 public:
  // Keeps a reference to the owner's log list, which outlives the object.
  explicit TQVRUserObj(StringList& aLogList) : fLogList(aLogList) {}
  TQVRUserObj(const TQVRUserObj&) = delete;
  TQVRUserObj& operator=(const TQVRUserObj&) = delete;

  // The folder of "Users.data" and "Labconfig.data"; the program's files
  // folder when empty.
  void setFilesFolder(std::string_view folder) { fFilesFolder = folder; }
  void setIPAddress(std::string_view address) { fIPAddress = address; }
  const std::string& UserLang() const { return fUserLang; }
  // The account's section as name=value lines after a successful login.
  const StringList& Settings() const { return fSettings; }

  // The session's login check: the account's password (or the installation's
  // guest password for "guest") must be given exactly.
  bool CorrectUser(std::string_view aUserName, std::string_view aPassword);
  // True when aHash is the trusted partner's digest for aCustomer in the
  // hour before, the hour of or the hour after `now` (each with its own date).
  bool CheckHash(std::string_view aCustomer, std::string_view aHash);
  bool CheckHash(std::string_view aCustomer, std::string_view aHash, TDateTime now);

 private:
  std::string datafolder() const;
  void AddLogLine(const std::string& text);

  std::string fFilesFolder;
  std::string fIPAddress;
  std::string fUserLang;
  StringList& fLogList;
  StringList fSettings;
};

// The trusted partner's digest for a customer at a moment: HMAC-MD5 keyed
// with the secret over the customer, the date (yymmdd) and the hour (two
// digits), as 32 upper-case hexadecimal digits.
std::string partnerhash(std::string_view secret, std::string_view customer, TDateTime moment);

}  // namespace brevanth
