#include "app/failurereason.h"

#include "orderdb/qvrdatamodule.h"
#include "recordtables/datasetdefn.h"

namespace brevanth {

namespace {

bool startswith(const std::string& line, const std::string& start) { return line.rfind(start, 0) == 0; }

// "Missing " also names a driver library that the program never loads; only
// the missing configuration file explains an unopened database.
bool missingconfig(const std::string& line) {
  static const std::string file = "Labconfig.data";
  return startswith(line, "Missing ") && line.size() >= file.size() &&
         line.compare(line.size() - file.size(), file.size(), file) == 0;
}

// The set-up's own failure: an exception that ended it, from the caller's log
// (its lines carry the date and time and "QVRDataMod:" first).
std::string setupexception(const StringList& setuplog) {
  static const std::string mark = "QVRDataMod:Error in Initialise SQL:";
  for (const std::string& line : setuplog) {
    const size_t at = line.find(mark);
    if (at != std::string::npos) return line.substr(at + 11);
  }
  return std::string();
}

}  // namespace

std::string laddermessage(const TQVRDataModule& m) {
  if (!m.QVROrderds) return std::string();
  const StringList& ladder = m.QVROrderds->loglist;
  for (auto it = ladder.rbegin(); it != ladder.rend(); ++it) {
    const size_t at = it->find("Opencds A ");
    if (at != std::string::npos) return it->substr(at + 10);
  }
  return std::string();
}

std::string failurereason(const TQVRDataModule& m, const StringList& setuplog, bool connected,
                          const std::string& setupmessage) {
  if (connected) {
    const std::string reason = m.sqlerrorlist.empty() ? std::string() : m.sqlerrorlist.back();
    const std::string server = laddermessage(m);
    return server.empty() ? reason : reason + ": " + server;
  }
  if (!m.Configrefusal.empty()) return m.Configrefusal;
  std::string reason;
  for (const std::string& line : m.sqlerrorlist) {
    if (missingconfig(line)) return line;
    for (const char* start :
         {"Cannot read the configuration file ", "There is no Database", "Connection error:", "Zeos Connection error:"})
      if (startswith(line, start)) return line;
    for (const char* start : {"Tarvemond not connected", "Settings not connected", "Error "})
      if (reason.empty() && startswith(line, start)) reason = line;
  }
  if (reason.empty()) reason = setupexception(setuplog);
  if (reason.empty()) reason = "Not Connected";
  // The settings table's failure is no step of the orders' ladder: the
  // module keeps the server's words for it.
  const std::string server = setupmessage.empty() ? m.Setuperror : setupmessage;
  if (!server.empty() && reason.find(server) == std::string::npos) reason += ": " + server;
  // Logged in with an expired password, every statement is refused in words
  // that do not say why.
  if (m.Setuperrorcode == 1820) reason += ": the account's password has expired";
  return reason;
}

bool waitingcanmend(int errorcode) {
  switch (errorcode) {
    // The database, a table or a column is missing until someone makes it.
    case 1049:  // unknown database
    case 1054:  // unknown column
    case 1146:  // no such table
    // Rights the account lacks until they are granted.
    case 1044:  // access denied to the database
    case 1142:  // command denied on a table
    case 1143:  // command denied on a column
    // An expired password the server logs in with, refusing every statement.
    case 1820:
      return false;
    // A limit of the account's connections or statements (max_user_connections,
    // the hourly limits) and a server full of connections free up in time.
    case 1226:  // a resource limit of the account
    case 1040:  // too many connections
    default:
      // Logins the server refuses until an administrator or the
      // configuration changes the account: time passes over none of them.
      return !loginrefused(errorcode);
  }
}

bool loginrefused(int errorcode) {
  switch (errorcode) {
    case 1045:  // access denied: wrong account or password
    case 1698:  // access denied without a password
    case 1130:  // the account may not log in from this host
    case 4151:  // the account is locked (ACCOUNT LOCK)
    case 4150:  // the account is blocked after too many wrong passwords (max_password_errors)
    case 1862:  // the password has expired, and the server refuses the login
    case 1129:  // the host is blocked after too many failed connections (until FLUSH HOSTS)
    case 1251:  // the account's authentication method is one the client library lacks
    case 2059:  // the client library cannot load the account's authentication plugin
    case 5010:  // a login method refused on a link without TLS (one that gives the password, or the old one)
    case 1275:  // a password in the old format, which a server with secure_auth refuses
    case 3159:  // a MySQL server that takes encrypted links only (require_secure_transport)
      return true;
    default:
      return false;
  }
}

}  // namespace brevanth
