// TQVRDataModule: connection set-up from the laboratory configuration, and
// close-down.
#include <exception>
#include <filesystem>
#include <optional>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/encodings.h"
#include "foundation/folders.h"
#include "orderdb/dbaccess.h"
#include "orderdb/qvrdatamodule.h"
#include "orderdb/qvrdatamodule_internal.h"
#include "platform/asciicase.h"
#include "platform/db/dberror.h"
#include "platform/paths.h"
#include "recordtables/configfilecheck.h"
#include "recordtables/connectiontimeouts.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/dbjar.h"
#include "recordtables/serveraddress.h"

namespace brevanth {

// Fills the module's fields and the set-up state from the laboratory file, forced values replacing
// those of the file. initialisesql calls it only when the file check found no fault, and connects
// afterwards only if a database is named and Configrefusal is empty. UsingZeos and
// OrderIdBasedonentereddate are only switched on here, so initialisesql has to clear them
// beforehand.
void TQVRDataModule::readconfiguration(SetupState& s) {
  tdbjar jar;
  jar.open('A', Configfilename);
  auto readconfigvalue = [&jar](std::string_view section, std::string_view key, std::string_view def) {
    jar.indexset(section);
    jar.indexadd(key);
    return jar.readdata(def);
  };

  if (readconfigvalue("DATABASE", "ZEOS", "0") == "1") UsingZeos = true;
  DBPath = readconfigvalue("DATABASE", "DATABASEPATH", "");
  if (readconfigvalue("DATABASE", "SQLITEMEMORY", "0") == "1") SQLiteMemory = true;
  {
    // The program's name can force this engine whatever the file says; the test only switches it
    // on, so a ZEOS value of 0 does not undo it.
    const std::string exe = getexefilename();
    if (asciicontainsnocase(exe, "REZEZI") || asciicontainsnocase(exe, "ZIDIR")) UsingZeos = true;
  }
  Drivername = readconfigvalue("DATABASE", "DRIVERNAME", "MYSQL");
  DatabaseConnection = readconfigvalue("DATABASE", "CONNECTION", SQLConnection1.ConnectionName);
  // A file that still names dbxmys30.dll is read as dbxmys.dll, also when the name stands inside a
  // longer path.
  Libraryname = replaceallcopy(readconfigvalue("DATABASE", "LIBRARYNAME", "dbxmys.dll"), "dbxmys30.dll", "dbxmys.dll");
  s.logsqlerror("Libraryname=" + Libraryname);
  vendorlib = readconfigvalue("DATABASE", "VENDORLIB", "LIBMYSQL.dll");
  s.logsqlerror("VendorLib=" + vendorlib);
  // Read as the business database reads it, so that a run reaches one server.
  const tserverport read = readserverport(jar);
  s.logsqlerror(read.logline());
  Portnum = read.number;
  s.logsqlerror("portnum=" + inttostrsafe(Portnum));
  if (!read.note.empty()) Confignotes.push_back(read.note);
  // Any text here stops initialisesql from connecting and is logged there; empty lets the set-up
  // go on. The notes in Confignotes, by contrast, hold nothing up.
  Configrefusal = read.refused.empty() ? std::string() : Configfilename + ": " + read.refused;
  setlibrarypath(s);

  Databasename = readconfigvalue("DATABASE", "DATABASENAME", "");
  // Taken before a forced name replaces Databasename, and only while it is still empty, so a run
  // directed to another database still knows the name the file gave.
  if (LiveDatabasename.empty()) LiveDatabasename = Databasename;
  if (!ForceDatabasename.empty()) Databasename = ForceDatabasename;
  s.confighost = readconfigvalue("DATABASE", "HOSTNAME", "");
  if (!ForceHostName.empty()) s.confighost = ForceHostName;
  DBHost = s.confighost;
  DBUsername = readconfigvalue("DATABASE", "USERNAME", "");
  if (!ForceUserName.empty()) DBUsername = ForceUserName;
  s.paramsfile = readconfigvalue("DATABASE", "PARAMSFILE", "");
  // The decrypted text may itself be a placeholder that resolvepasswordtoken replaces. It is kept
  // in a variable of its own because the refusal check below needs the text as it was before that
  // step.
  const std::string storedpassword = decryptfromhex(readconfigvalue("DATABASE", "USERPASSWORD", ""));
  DBUserpassword = resolvepasswordtoken(storedpassword);
  if (!ForceUserPassword.empty()) DBUserpassword = ForceUserPassword;
  // A placeholder whose table could not be read would go to the server as
  // the password: a refused login, counted against the account, every run.
  if (Configrefusal.empty() && ForceUserPassword.empty())
    Configrefusal = placeholderrefusal(Configfilename, storedpassword);
  ArchiveHost = readconfigvalue("DATABASE", "ARCHIVEHOST", "");
  if (readconfigvalue("DATABASE", "LASTWINS", "") == "1") LastWins = true;
  const tconnectiontimeouts timeouts = readconnectiontimeouts(jar);
  timeouts.applyto(SQLConnection1);
  timeouts.applyto(ZConnection1);
  // A timeout that could not be read becomes a note and not a refusal, so the connection is still
  // tried.
  Confignotes.insert(Confignotes.end(), timeouts.unread.begin(), timeouts.unread.end());

  const std::string updatemode = readconfigvalue("Tarvemond", "ProviderUpdatemode", "");
  const std::string refreshmode = readconfigvalue("Tarvemond", "Refreshmode", "Auto");
  const std::string resolvetodataset = readconfigvalue("Tarvemond", "Resolvetodataset", "Auto");
  refreshonfindmode = readconfigvalue("Tarvemond", "Refreshonfind", "Auto");
  readconfigvalue("Tarvemond", "Keepconnection", "Auto");
  SmallSearchlimit = strtointsafe(readconfigvalue("Tarvemond", "SmallSearchlimit", "200"));
  AdminSql = readconfigvalue("Database", "AdminSQL", "");
  readconfigvalue("Tarvemond", "Alljobsmode", "0");
  Recordlimit = strtointsafe(readconfigvalue("Database", "Limit", "2000"));
  if (strtointsafe(readconfigvalue("orders", "UseEntered", "0")) != 0) {
    OrderIdBasedonentereddate = true;
    UsingUTF = true;
  }
  jar.close();

  // Provider settings of the orders chain (applied after the engine is bound).
  dspTarvemond.UpdateMode = upWhereKeyOnly;
  // These two words are compared exactly, so any other spelling, "all" included, keeps
  // upWhereKeyOnly; the settings below ignore letter case.
  if (updatemode == "All") dspTarvemond.UpdateMode = upWhereAll;
  if (updatemode == "Changed") dspTarvemond.UpdateMode = upWhereChanged;
  // Only "true" and "false" act. The default "Auto" matches neither and leaves the provider's
  // option as it stands.
  if (sametextignorecase(refreshmode, "true")) dspTarvemond.Options |= poAutoRefresh;
  if (sametextignorecase(refreshmode, "false")) dspTarvemond.Options &= ~static_cast<unsigned>(poAutoRefresh);
  if (sametextignorecase(resolvetodataset, "true")) dspTarvemond.ResolveToDataSet = true;
  if (sametextignorecase(resolvetodataset, "false")) dspTarvemond.ResolveToDataSet = false;
}

// Sets up the configured engine, chooses the orders selection for the
// account and connects; a failure is logged and leaves the module
// disconnected.
void TQVRDataModule::connectconfigured(SetupState& s, const std::string& useraccount) {
  setdbxparams(s);
  if (UsingZeos)
    setupzeos(s);
  else
    setupdbx(s);

  s.logsqlstep("User=" + useraccount);
  // With an account, the selection takes the orders whose OrderID begins with the account padded
  // to ten characters: "AB12" is searched as "AB12" with six spaces and then the wildcard, so the
  // orders of "AB123" do not match. The padding comes before the escaping, so added escape
  // characters do not count towards the ten. When RestoreSQL holds a text, no branch applies to an
  // account and the selection stays as it is.
  if (!useraccount.empty() && RestoreSQL.empty()) {
    std::string sql = MakeSQLStr(false) + " WHERE `OrderID` LIKE \"" +
                      mysqllikeescape(padrightspaces(useraccount, 10)) + "%\"";
    if (Recordlimit != 0) sql += " LIMIT " + inttostrsafe(Recordlimit);
    QVROrderds->setsql(sql);
  } else if (useraccount.empty() && !AdminSql.empty()) {
    // The configured text is used as given; Recordlimit is not added to it.
    QVROrderds->setsql(AdminSql);
    s.logsqlerror(AdminSql);
  } else if (useraccount.empty()) {
    // The condition is never true, so the query supplies the columns of the orders without any
    // row.
    QVROrderds->setsql(MakeSQLStr(false) + " where 1>1");
  }
  JobHeadersread = true;
  JobheadersAccount = useraccount;
  JobDetailsread = false;
  InitialCommandtext = QVROrderds->currentsql();

  try {
    const bool connected = UsingZeos ? connectzeos(s, TableNameslist) : connectdbx(s, TableNameslist);
    if (connected) {
      try {
        // The order of the tests matters: the first field is only looked at once the dataset is
        // open and has fields. The 64-bit form is used only if that field is AutoJobnum and a
        // large integer.
        DBOrder->Jobnum64 = cdsTarvemond.Active() && cdsTarvemond.FieldCount() > 0 &&
                            cdsTarvemond.Fields(0).FieldName() == "AutoJobnum" &&
                            cdsTarvemond.Fields(0).DataType() == ftLargeint;
      } catch (const std::exception&) {
        // Caught here so that a failed look at the column only means 32-bit numbers; in the outer
        // handler it would also skip the opening of jobs, tray and trace.
        DBOrder->Jobnum64 = false;
        s.logsqlstep("Jobnum64 error");
      }
    }
    // A table that is not in the list leaves its flag false and its dataset closed, so a database
    // without these tables can still be set up.
    UseJobsTable = indexoftextnocase(TableNameslist, "jobs") >= 0;
    UseTrayTable = indexoftextnocase(TableNameslist, "tray") >= 0;
    UseTraceTable = indexoftextnocase(TableNameslist, "trace") >= 0;
    s.logsqlstep("2");
    if (UseJobsTable) {
      // Without Alljobsmode the dataset opens on a single job number instead of loading the entire
      // table.
      QVRJobsds->setsql(Alljobsmode ? "SELECT * FROM `jobs`" : "SELECT * FROM `jobs` WHERE `AutoJobnum` = '1'");
      cdsJobs.Open();
      Lastjobsreloadtime = Now();
    }
    s.logsqlstep("3");
    QVRTrayds->setsql("SELECT * FROM `tray`");
    if (UseTrayTable) cdsTray.Open();
    s.logsqlstep("4");
    // The ZeosLib engine has no trace query: the trace chain stays closed there.
    if (UseTraceTable && !UsingZeos) cdsTrace.Open();
  } catch (const std::exception& e) {
    s.logsqlerror(std::string("Error ") + e.what() + " connecting to the database");
    notesetupfailure(e);
  }
  // Only the orders and settings chains decide. If opening jobs, tray or trace throws, the error
  // is logged above and the chains after it stay closed, yet the module counts as connected.
  setdbconnected(cdsTarvemond.Active() && cdsSettings.Active());
  dbconnecttries = 99;
  s.logsqlstep("5");
  if (!fDBConnected) {
    s.logsqlerror("Database is not connected " + DatabaseConnection);
    s.logsqlerror("Database connection/name:" + DatabaseConnection + " " + Databasename);
    s.logsqlerror("Driver name:" + Drivername);
    s.logsqlerror("Library name:" + Libraryname);
    s.logsqlerror("Vendor Library:" + vendorlib);
    s.logsqlerror("Config:" + Configfilename);
    if (!UsingZeos) logconnectionparams(s);
  }
}

// Runs the set-up once: finds the configuration file, checks it, reads it, connects, and then
// prepares logging and the next job number. A further call returns at once until closesql or a
// failed set-up has cleared sqlinitialised. Exceptions from these steps end in the handler below,
// so a caller has to look at the module's state for the outcome.
void TQVRDataModule::initialisesql(const std::string& pFilesfolder, const std::string& useraccount,
                                   StringList* loglist) {
  SetupState s;
  s.reporterror = [this](const std::string& text) { reporterror(text); };
  s.loglist = loglist;
  s.filesfolder = addtrailingdelimiter(pFilesfolder, '/');
  s.logsqlstep("SQL Init: " + booltotruefalse(sqlinitialised));
  if (sqlinitialised) return;
  // Cleared only after the early return, so a repeated call on a module that is set up keeps the
  // results of the run that did it.
  Configured = false;
  Setuperrorcode = 0;
  Setuperror.clear();
  Confignotes.clear();
  Configrefusal.clear();
  try {
    {
      std::error_code ec;
      const std::string logs = NativePath(s.filesfolder) + "logs";
      std::filesystem::create_directories(logs, ec);
      // The error code keeps both calls from throwing, and this test alone decides. If the folder
      // cannot be made, dblogname stays empty and the wrappers get no log name further down.
      if (std::filesystem::is_directory(logs, ec)) s.dblogname = logs + "/db" + todaydd() + ".log";
    }
    // Set before the work is done; the branch for no connection and the exception handler take it
    // back so that the next call tries again.
    sqlinitialised = true;
    UsingZeos = false;
    Orderstablename = "`orders`";
    if (!DBOrder) DBOrder = std::make_unique<TDBorder>();
    if (!DBSetting) DBSetting = std::make_unique<TDBSetting>();
    ResetSQLFilesfolder = pFilesfolder;
    ResetSQLUserAccount = useraccount;
    setdbconnected(false);

    const std::string folder = NativePath(s.filesfolder);
    const std::string exe = getexefilename();
    std::optional<std::filesystem::path> found;
    // The first file name wins where both exist, except for a program whose name contains REZEZI,
    // which goes straight to Labconfig.data. When neither is found, the Labconfig.data path is
    // still kept, since the fault check and the messages need a name.
    if (!asciicontainsnocase(exe, "REZEZI")) found = FindNoCase(folder, "Corvadineconfig.data");
    if (!found) found = FindNoCase(folder, "Labconfig.data");
    Configfilename = found ? found->string() : folder + "Labconfig.data";
    Alljobsmode = false;
    OrderIdBasedonentereddate = false;

    bool configured = false;
    // Read as empty, a file that is there but refused (or a folder) would
    // pass for one that names no database; "Missing" would send whoever
    // reads it looking for a file instead of at the folder's rights.
    const std::string fault = configfilefault(Configfilename);
    // rfind from position 0 only tests whether the fault begins with that word. A file that was
    // not found for another reason goes to the next branch, which logs the fault itself.
    if (!found && fault.rfind("Missing ", 0) == 0) {
      s.logsqlerror("Missing " + s.filesfolder + "Labconfig.data");
      s.logsqlerror("Using " + SQLConnection1.ConnectionName + " to connect to the database");
      s.logsqlerror("A database is not configured");
    } else if (!fault.empty()) {
      s.logsqlerror(fault);
    } else {
      readconfiguration(s);
      SQLConnection1.KeepConnection = true;
      Alljobsmode = false;
      // A condition that is never true gives these queries their columns but no rows.
      SQLJobsdb.SetCommandText("Select * from jobs where 1>1");
      SQLTraydb.SetCommandText("Select * from tray where 1>1");
      SQLTracedb.SetCommandText("Select * from trace where 1>1");
      NextNuminc = 1;
      s.logsqlstep(DatabaseConnection + ":" + Databasename);
      NoDatabase = false;
      // Either name is enough to go on; only when both are empty does the file count as naming no
      // database.
      if (DatabaseConnection.empty() && Databasename.empty()) {
        setdbconnected(false);
        NoDatabase = true;
        // The system's words, with what to mend: the file, and what it lacks.
        s.logsqlerror(nodatabaseline(Configfilename));
      } else if (!Configrefusal.empty()) {
        // The client library would cut the port to another one.
        s.logsqlerror(Configrefusal);
      } else {
        configured = true;
      }
    }

    // Stored before the connection is tried, so that Configured without fDBConnected means a
    // usable file but a failed connection.
    Configured = configured;
    if (configured) connectconfigured(s, useraccount);

    s.logsqlstep("20");
    if (fDBConnected) {
      // A try that failed before one that opened is no reason the set-up failed.
      Setuperrorcode = 0;
      Setuperror.clear();
      Setcdsetc(loglist);
      if (!s.dblogname.empty()) {
        s.logsqlstep("21");
        QVROrderds->logname = s.dblogname;
        DBOrder->logging = Uselogging;
        if (UseJobsTable) {
          s.logsqlstep("22");
          QVRJobsds->logname = s.dblogname;
          if (DBJobs) DBJobs->logging = Uselogging;
        }
        s.logsqlstep("23");
      }
    } else {
      s.logsqlerror("Not Connected");
      sqlinitialised = false;
    }
    s.logsqlstep("24");
    SQLConnection1.KeepConnection = true;

    if (fDBConnected) {
      // The query for the highest number runs through the orders chain and replaces its selection,
      // so the text in use is kept here and run again afterwards.
      const std::string remembered = QVROrderds->Lastsql;
      // Numbers from 99999999 upwards are left out of the search. If the highest below that is
      // 41235, Nextjobno becomes 41236.
      RunSQLRequest("SELECT MAX(`Autojobnum`) AS `NextNum` FROM `orders` WHERE `autojobnum` < 99999999");
      try {
        if (cdsTarvemond.Active() && !cdsTarvemond.IsEmpty())
          DBOrder->Nextjobno = cdsTarvemond.FieldByName("NextNum").AsLargeInt() + 1;
      } catch (const std::exception&) {
        // Nextjobno keeps its value; the first add finds the number itself.
      }
      RunSQLRequest(remembered);
    }
    s.logsqlstep("25");
    s.logsqlstep("26");
  } catch (const std::exception& e) {
    s.logsqlstep(std::string("Error in Initialise SQL:") + e.what());
    sqlinitialised = false;
  }
  // Outside the try block, so it is reset after a failed set-up as well as after a good one, but
  // not on the early return.
  Suppliersfound = false;
}

// Keeps the code and text of the latest failure only; initialisesql empties both at its start and
// again once the connection is open.
void TQVRDataModule::notesetupfailure(const std::exception& e) {
  Setuperrorcode = DatabaseErrorCode(e);
  Setuperror = e.what();
}

// Adds a running count and a text of its own to what notesetupfailure keeps. initialisesql does
// not reset these two, so they outlast a later try that succeeds.
void TQVRDataModule::noteconnectfailure(SetupState& s, const std::exception& e) {
  s.logsqlerror(std::string("Connection error:") + e.what());
  notesetupfailure(e);
  ++Connectfailedtries;
  Connectfailure = e.what();
}

// Takes the chains down one after another, storing the pending changes of each before its dataset
// is closed and its object destroyed, because the flush needs both. An exception leaves out the
// rest of that sequence, but the lines after the block still run and close the connection.
void TQVRDataModule::closesql() {
  if (dbconnected()) {
    reporterror("Close SQL");
    // The objects go with the connection: what they hold pending is applied
    // now, and a change that was not stored (also one an earlier apply
    // dropped on the way) is named here, since no later flush will tell.
    auto closingflush = [this](auto& table, const char* what) {
      // An object without a dataset has nothing pending, but is still flushed when keptdrops shows
      // that changes were dropped earlier, so that their loss gets reported.
      if ((!table.cds || !changespending(*table.cds)) && table.keptdrops == 0) return;
      table.flushcount = 0;
      if (!table.flush(applyanswer::caller))
        reporterror(std::string(what) + " changes not stored at close: " + table.perrmess);
    };
    // Names the point last reached; the handler puts it in front of the error text, so each
    // assignment has to stay ahead of the calls it stands for.
    std::string step = "A";
    try {
      step = "B";
      if (DBOrder) {
        closingflush(*DBOrder, "Order");
        DBOrder->done();
      }
      step = "C";
      DBOrder.reset();
      cdsTarvemond.Close();
      step = "D";
      QVROrderds->closecds(cdsTarvemond);
      QVROrderds->Closedb();
      step = "F";
      if (DBSetting) {
        step = "G";
        // A paused settings object is closed without a flush.
        if (!DBSetting->paused) closingflush(*DBSetting, "Settings");
      }
      step = "H";
      cdsSettings.Close();
      step = "I";
      DBSetting.reset();
      step = "L";
      QVRSettingds->Closedb();
      step = "N";
      if (DBJobs) closingflush(*DBJobs, "Jobs");
      step = "O";
      cdsJobs.Close();
      step = "P";
      if (DBJobs) DBJobs->done();
      step = "Q";
      DBJobs.reset();
      step = "R";
      QVRJobsds->Closedb();
      step = "T";
      if (DBTray) closingflush(*DBTray, "Tray");
      step = "U";
      cdsTray.Close();
      step = "V";
      if (DBTray) DBTray->done();
      step = "W";
      DBTray.reset();
      QVRTrayds->Closedb();
      step = "T1";
      if (DBTrace) closingflush(*DBTrace, "Trace");
      step = "U1";
      cdsTrace.Close();
      step = "V1";
      if (DBTrace) DBTrace->done();
      step = "W1";
      DBTrace.reset();
      QVRTraceds->Closedb();
      step = "Y";
      setdbconnected(false);
      step = "Z";
      // The wrappers are closed down only after Closedb has run on all five of them.
      QVROrderds->closedown();
      step = "1";
      QVRSettingds->closedown();
      step = "2";
      QVRJobsds->closedown();
      step = "3";
      QVRTrayds->closedown();
      step = "4";
      QVRTraceds->closedown();
      step = "5";
    } catch (const std::exception& e) {
      reporterror(step + " Close SQL error:" + e.what());
    }
  }
  // Also reached when the module was not connected or the sequence above broke off, so that a
  // later initialisesql starts afresh.
  sqlinitialised = false;
  setdbconnected(false);
  // The connection can be open although the module counts as disconnected, for example when the
  // orders opened but the settings did not.
  if (SQLConnected()) CloseSQLConnection();
  Suppliersused.reset();
}

}  // namespace brevanth
