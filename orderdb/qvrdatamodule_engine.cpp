// TQVRDataModule: binding the datasets to the DBX-style or the ZeosLib-style
// engine and connecting them.
#include <exception>
#include <filesystem>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/textfiles.h"
#include "orderdb/qvrdatamodule.h"
#include "orderdb/qvrdatamodule_internal.h"
#include "platform/asciicase.h"
#include "platform/paths.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/serveraddress.h"

namespace brevanth {

using namespace qvrdetail;

namespace {

// Looks at the name part only and ignores case, so "DB_Password=x" counts as a password line while
// "user_name=password" does not. Both places that log raw parameter lines rely on it for masking.
bool isnamedpassword(std::string_view line) { return asciicontainsnocase(getnamepart(line), "password"); }

}  // namespace

// The text mode is picked from the value, not the name: "utf8mb4" turns on UsingUTF, and a
// database called "orders.sqlite" turns on UsingUTF and UsingSQLite. The flags are only set here,
// never cleared, and the value goes on to the connection unchanged.
void TQVRDataModule::setconnectionparam(SetupState& s, const std::string& name, const std::string& value) {
  if (asciicontainsnocase(value, "UTF")) {
    UsingUTF = true;
    s.logsqlerror("Using UTF");
  }
  if (asciicontainsnocase(value, "sqlite")) {
    UsingUTF = true;
    UsingSQLite = true;
    s.logsqlerror("Using UTF and SQLite");
  }
  SQLConnection1.SetParam(name, value);
}

void TQVRDataModule::setlibrarypath(SetupState& s) {
  // The client library is linked into the program, so no search path is
  // changed for it: putting a data folder in front of PATH would let files
  // there stand in for programs the system starts later.
  // The name is never loaded either: whatever it holds (a name too long for
  // the file system included) is only reported, never a reason to fail.
  const std::string lib = NativePath(Libraryname);
  const std::filesystem::path p(lib);
  // A bare file name has no folder to check, so nothing is logged for it.
  if (p.has_parent_path()) {
    // With an error code passed in, exists() returns false instead of throwing, so a path that
    // cannot be examined is logged as "Missing".
    std::error_code ec;
    s.logsqlerror((std::filesystem::exists(p, ec) ? "Detected " : "Missing ") + Libraryname);
  }
}

// A named connection takes precedence: when DatabaseConnection is filled, neither the single
// parameters nor the params file are applied.
void TQVRDataModule::setdbxparams(SetupState& s) {
  if (!DatabaseConnection.empty()) {
    SQLConnection1.ConnectionName = DatabaseConnection;
    return;
  }
  // Drops a name left from an earlier setup, so that the single parameters below describe the
  // connection.
  SQLConnection1.ConnectionName.clear();
  // Only the last path element is sent as the database, so "/data/orders" becomes "orders".
  // Databasename itself keeps its full value here, unlike in setupzeos.
  const std::string dbname = std::filesystem::path(NativePath(Databasename)).filename().string();
  setconnectionparam(s, "database", dbname);
  setconnectionparam(s, "user_name", DBUsername);
  // Set directly: a password that happens to spell "utf" or "sqlite" must
  // not switch the text modes, nor have the log say what it holds.
  SQLConnection1.SetParam("password", DBUserpassword);
  DBHost = serverhostfor(s.confighost, Databasename);
  setconnectionparam(s, "hostname", DBHost);
  // 3306 is the standard MySQL port and 0 counts as not set; only another port, such as 3307, is
  // passed on.
  if (Portnum != 3306 && Portnum != 0) setconnectionparam(s, "port", inttostrsafe(Portnum));
  if (!s.paramsfile.empty()) {
    StringList lines;
    loadlistfromfile(lines, s.paramsfile);
    for (const std::string& line : lines)
      if (!trimstr(line).empty()) setconnectionparam(s, getnamepart(line), getvaluepart(line));
  }
}

// Switches providers and wrappers to the Zeos queries. The connection settings are filled in only
// without a named connection, but the wrappers are switched in either case. Opening is left to
// connectzeos.
void TQVRDataModule::setupzeos(SetupState& s) {
  dspTarvemond.DataSet = &ZQTarvemonddb;
  dspSettings.DataSet = &ZQSettingsdb;
  dspJobs.DataSet = &ZQJobsdb;
  dspTray.DataSet = &ZQTraydb;
  if (DatabaseConnection.empty()) {
    // Databasename is overwritten with its bare file name first, because the folder test, the
    // joined path and the host lookup below all use the shortened form.
    Databasename = std::filesystem::path(NativePath(Databasename)).filename().string();
    std::string path = NativePath(DBPath);
    std::error_code ec;
    // DBPath survives only if the database is a regular file inside it, and that decides the next
    // two lines. With "/data" and an existing "orders.db", the database is "/data/orders.db" under
    // the Drivername protocol; without the file it is plain "orders.db" under "mysql-5".
    if (!path.empty() && !std::filesystem::is_regular_file(JoinPath(path, Databasename), ec)) DBPath.clear();
    ZConnection1.Database = DBPath.empty() ? Databasename : JoinPath(NativePath(DBPath), Databasename);
    ZConnection1.Protocol = DBPath.empty() ? "mysql-5" : Drivername;
    ZConnection1.User = DBUsername;
    ZConnection1.Password = DBUserpassword;
    DBHost = serverhostfor(s.confighost, Databasename);
    ZConnection1.HostName = DBHost;
    if (Portnum != 3306 && Portnum != 0) ZConnection1.Port = Portnum;
    if (!s.paramsfile.empty()) {
      StringList lines;
      loadlistfromfile(lines, s.paramsfile);
      for (const std::string& line : lines) {
        // The property is stored whole, and only the logged copy has a password replaced by "***".
        ZConnection1.Properties.push_back(line);
        s.logsqlerror("Property setting:" +
                      (isnamedpassword(line) ? getnamepart(line) + "=***" : line));
      }
    }
  }
  QVROrderds->AZeos = &ZQTarvemonddb;
  QVRSettingds->AZeos = &ZQSettingsdb;
  QVRJobsds->AZeos = &ZQJobsdb;
  QVRTrayds->AZeos = &ZQTraydb;
  QVROrderds->ASQL = nullptr;
  QVRSettingds->ASQL = nullptr;
  QVRJobsds->ASQL = nullptr;
  QVRTrayds->ASQL = nullptr;
  QVRTraceds->ASQL = nullptr;
  QVROrderds->setsql(kOrdersDesign);
  QVRSettingds->setsql(kSettingsDesign);
  // The jobs, tray and trace statements are taken from the DBX datasets, which hold the text even
  // when Zeos runs it. Changing those command texts therefore affects both engines.
  QVRJobsds->setsql(SQLJobsdb.CommandText());
  QVRTrayds->setsql(SQLTraydb.CommandText());
  QVRTraceds->setsql(SQLTracedb.CommandText());
}

// Each wrapper is given its DBX dataset and then that dataset's own command text. Nothing is
// opened here; connectdbx does that.
void TQVRDataModule::setupdbx(SetupState&) {
  QVROrderds->ASQL = &SQLTarvemonddb;
  QVRSettingds->ASQL = &SQLSettingsdb;
  QVRJobsds->ASQL = &SQLJobsdb;
  QVRTrayds->ASQL = &SQLTraydb;
  QVRTraceds->ASQL = &SQLTracedb;
  QVROrderds->setsql(SQLTarvemonddb.CommandText());
  QVRSettingds->setsql(SQLSettingsdb.CommandText());
  QVRJobsds->setsql(SQLJobsdb.CommandText());
  QVRTrayds->setsql(SQLTraydb.CommandText());
  QVRTraceds->setsql(SQLTracedb.CommandText());
}

// Returns true only if the connection is up and no step threw. A failed connect is noted and still
// runs on to the status line, so the log shows the final state.
bool TQVRDataModule::connectzeos(SetupState& s, StringList& tables) {
  bool result = true;
  try {
    ZConnection1.Connect();
  } catch (const std::exception& e) {
    noteconnectfailure(s, e);
    result = false;
  }
  s.logsqlerror("Connected=" + booltotruefalse(ZConnection1.Connected()));
  s.logsqlerror("Get table names via Zeos");
  // Tested apart from the exception, so a Connect that returns without connecting also ends here,
  // before tables is touched.
  if (!ZConnection1.Connected()) return false;
  try {
    s.logsqlerror("Get table names");
    tables.clear();
    ZConnection1.GetTableNames(tables);
    s.logsqlerror(QVROrderds->currentsql());
    connectcdsTarvemond(s.loglist);
    s.logsqlerror("Set Settings");
    QVRSettingds->setsql(kSettingsDesign);
    connectcdsSettings();
  } catch (const std::exception& e) {
    s.logsqlerror(std::string("Zeos Connection error:") + e.what());
    notesetupfailure(e);
    result = false;
  }
  return result;
}

// The orders dataset is required and the settings dataset is not: a settings failure is logged and
// the result stays true. Only Open is guarded, so an exception from a later step goes to the
// caller.
bool TQVRDataModule::connectdbx(SetupState& s, StringList& tables) {
  SQLConnection1.DriverName = Drivername;
  SQLConnection1.LibraryName = Libraryname;
  SQLConnection1.VendorLib = vendorlib;
  s.logsqlstep("Drivername = " + Drivername);
  s.logsqlstep("Libraryname = " + Libraryname);
  s.logsqlstep("VendorLib = " + vendorlib);
  try {
    SQLConnection1.Open();
  } catch (const std::exception& e) {
    noteconnectfailure(s, e);
  }
  s.logsqlerror("SQL Connected=" + booltotruefalse(SQLConnection1.Connected()));
  if (!SQLConnection1.Connected()) return false;
  tables.clear();
  SQLConnection1.GetTableNames(tables);
  s.logsqlerror(QVROrderds->currentsql());
  if (!connectcdsTarvemond(s.loglist)) {
    s.logsqlerror("Tarvemond not connected");
    return false;
  }
  s.logsqlerror("Set Settings");
  if (!connectcdsSettings()) s.logsqlerror("Settings not connected FALSE");
  return true;
}

// Reads the parameters back from the connection, so the log shows what was really set, params file
// included. A password line is replaced as a whole, name and value.
void TQVRDataModule::logconnectionparams(SetupState& s) {
  // A password, or any cipher text of it, never reaches a log.
  for (const std::string& line : SQLConnection1.Params())
    s.logsqlerror(isnamedpassword(line) ? "password:***" : line);
}

}  // namespace brevanth
