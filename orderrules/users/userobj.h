// One login check against the laboratory's accounts file "Users.data".
//
// Made by its owner for a single check and freed after it. A successful
// login counts itself in the account (`Logins`, `LastLogin`) and hands the
// account's section back through Settings. The password given must be the
// password itself: a stored form (cipher text, digest) offered in its place
// is refused. A trusted partner proves a customer with a keyed digest of the
// customer, the date and the hour; the partner's secret never leaves this
// object and is never any account's password, and no log line holds a
// password, a token, a digest or the secret.
//
// Accounts are also made here: from the white list "External.data", on a
// first login when the laboratory allows it (both from its template
// account), and for a partner's customer, whose account gets a random
// password nobody knows. Automatic accounts that have not logged in for a
// number of days are removed again, after a backup of "Users.data".
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "platform/datetime.h"

namespace brevanth {

class tsessionview;
class TIniFile;

class TQVRUserObj {
 public:
  // Keeps a reference to the owner's log list, which outlives the object.
  explicit TQVRUserObj(StringList& aLogList) : fLogList(aLogList) {}
  TQVRUserObj(const TQVRUserObj&) = delete;
  TQVRUserObj& operator=(const TQVRUserObj&) = delete;

  // The folder of "Users.data", "Labconfig.data" and "External.data"; the
  // program's files folder when empty.
  void setFilesFolder(std::string_view folder) { fFilesFolder = folder; }
  void setIPAddress(std::string_view address) { fIPAddress = address; }
  // The session whose translator follows the user's language after a login;
  // observed, not owned. Without one the language is only reported.
  void setQVRDataDefn(tsessionview* session) { fQVRDataDefn = session; }
  const std::string& UserLang() const { return fUserLang; }
  // The account's section as name=value lines after a successful login.
  const StringList& Settings() const { return fSettings; }

  // The session's login check: the account's password (or the installation's
  // guest password for "guest") must be given exactly.
  bool CorrectUser(std::string_view aUserName, std::string_view aPassword);

  // The web front end's login check. An unexpired `Token` stands in for the
  // account's password; an expired one is cleared. A trusted partner's
  // digest for the user name logs the customer in, making its account (in
  // group aGroup when not blank) on the first such login. An account with
  // `Active` = "0" is refused after the login has been counted.
  bool CorrectWebUser(std::string_view aUserName, std::string_view aPassword, std::string_view aGroup);
  bool CorrectWebUser(std::string_view aUserName, std::string_view aPassword, std::string_view aGroup,
                      TDateTime now);

  // True when aHash is the trusted partner's digest for aCustomer in the
  // hour before, the hour of or the hour after `now` (each with its own date).
  // A match then removes the accounts older than the laboratory's AUTODAYS.
  bool CheckHash(std::string_view aCustomer, std::string_view aHash);
  bool CheckHash(std::string_view aCustomer, std::string_view aHash, TDateTime now);

  // Makes (or renews) the user's account from the white list and the template
  // account when the user is on the list. The password takes no part.
  bool CheckWhiteList(std::string_view aUserName, std::string_view aPassword);
  // Makes the account on a first login when the laboratory allows it: the
  // answer is that setting (false for the administrator names). A blank
  // password makes no account. Ends with the 62-day clean-up.
  bool CheckNoList(std::string_view aUserName, std::string_view aPassword);

  // Remove the accounts (CleanOnlyAutoAccounts: only the automatic ones)
  // whose last login lies aDays days or more back; administrators and
  // accounts that never logged in stay. The number removed, or -1 when none.
  int CleanAutoAccounts(int aDays);
  int CleanOnlyAutoAccounts(int aDays);

 private:
  std::string datafolder() const;
  static bool isfile(const std::string& path);
  // "Admin" and the installation's administrator account: never made here.
  static bool isreserved(std::string_view account);
  void AddLogLine(const std::string& text);
  // Raises `Logins` and sets `LastLogin`; a failed write is logged after
  // `failuretext` and leaves the login standing.
  void countlogin(TIniFile& ini, const std::string& account, const std::string& failuretext);
  void switchlanguage();
  // Copies the template account into `account` for an automatic account.
  void copytemplate(TIniFile& users, const std::string& templateaccount, const std::string& account);
  // The first-login account; `passwordcipher` becomes its `Password`. An
  // existing section that holds a password is only taken over when the login
  // was `verified` (a partner's digest). Answers the laboratory's setting and
  // ends with the 62-day clean-up.
  bool autocreate(std::string_view aUserName, const std::string& passwordcipher, bool verified);
  int removeaccounts(const StringList& accounts, int days, bool onlyauto);
  int cleanaccounts(int aDays, bool onlyauto);

  std::string fFilesFolder;
  std::string fIPAddress;
  std::string fUserLang;
  StringList& fLogList;
  tsessionview* fQVRDataDefn = nullptr;
  StringList fSettings;
};

// The trusted partner's digest for a customer at a moment: HMAC-MD5 keyed
// with the secret over the customer, the date (yymmdd) and the hour (two
// digits), as 32 upper-case hexadecimal digits.
std::string partnerhash(std::string_view secret, std::string_view customer, TDateTime moment);

}  // namespace brevanth
