#include "orderdb/qvrdatamodule.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <random>
#include <thread>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/encodings.h"
#include "foundation/folders.h"
#include "foundation/textfiles.h"
#include "platform/formatsettings.h"
#include "platform/paths.h"
#include "recordtables/connectiontimeouts.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/dbjar.h"
#include "recordtables/sessionloghook.h"

namespace brevanth {

TQVRDataModule* QVRDataModule = nullptr;

namespace {

const char* const kOrdersDesign = "SELECT * FROM `orders` WHERE 1>1";
const char* const kSettingsDesign = "SELECT * FROM `settings`";
const char* const kJobsDesign = "SELECT * FROM `jobs`";
const char* const kTrayDesign = "SELECT * FROM `tray`";
const char* const kTraceDesign = "SELECT * FROM `trace` LIMIT 1";

bool sametext(std::string_view a, std::string_view b) {
  return a.size() == b.size() && posignorecase(a, b) == 1;
}

bool contains(std::string_view text, std::string_view part) { return posignorecase(part, text) > 0; }

void randomwait(int belowms) {
  static std::mt19937 rng{std::random_device{}()};
  std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, belowms - 1)(rng)));
}

double secondssince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// "5.7.3" or "10.11.6-MariaDB": the first and second numbers.
void splitversion(const std::string& version, int& major, int& minor) {
  StringList parts;
  splitdelimited(version, parts, '.');
  major = strtointsafe(getlistitem(parts, 0));
  minor = strtointsafe(getlistitem(parts, 1));
}

const char* updatekindname(TUpdateKind kind) {
  switch (kind) {
    case ukModify: return "Modify";
    case ukInsert: return "Insert";
    case ukDelete: return "Delete";
  }
  return "";
}

void addglobalsessionlog(const std::string& text) { callglobalsessionlog(text); }

bool isnamedpassword(std::string_view line) { return contains(getnamepart(line), "password"); }

}  // namespace

// Values of one set-up that its nested steps share.
struct TQVRDataModule::SetupState {
  StringList* loglist = nullptr;
  std::string filesfolder;  // with a trailing separator
  std::string confighost;
  std::string paramsfile;
  std::string dblogname;

  TQVRDataModule* m = nullptr;
  void logsqlstep(const std::string& text) const {
    if (loglist) loglist->push_back(DateTimeToStr(Now()) + " QVRDataMod:" + text);
  }
  void logsqlerror(const std::string& text) const {
    m->reporterror(text);
    if (loglist) loglist->push_back(text);
  }
};

std::string dbhostfordatabasename(const std::string& confighost, const std::string& databasename) {
  if (!confighost.empty()) return confighost;
  std::string host;
  const size_t slash = databasename.find_last_of('\\');
  if (slash != std::string::npos) host = databasename.substr(0, slash + 1);
  if (host.rfind("\\\\", 0) == 0) host.erase(0, 2);
  if (!host.empty() && host.back() == '\\') host.pop_back();
  // The loopback address rather than "localhost", which the client library
  // would take as its local socket and so ignore the configured port.
  return host.empty() ? "127.0.0.1" : host;
}

TQVRDataModule::TQVRDataModule() {
  SQLConnection1.DriverName = "MYSQL";
  SQLConnection1.LoginPrompt = false;
  SQLConnection1.SetParam("drivername", "MYSQL");
  SQLConnection1.SetParam("blobsize", "-1");
  SQLConnection1.SetParam("database", "tarvemonddb");
  SQLConnection1.SetParam("hostname", "127.0.0.1");
  SQLConnection1.SetParam("localecode", "0000");
  SQLConnection1.SetParam("password", "");
  SQLConnection1.SetParam("user_name", "root");
  SQLConnection1.SetParam("compressed", "False");
  SQLConnection1.SetParam("encrypted", "False");

  struct Chain {
    TSQLDataSet& q;
    const char* text;
    TDataSetProvider& p;
    TClientDataSet& c;
    TProviderOptions options;
  };
  for (Chain ch : {Chain{SQLTarvemonddb, kOrdersDesign, dspTarvemond, cdsTarvemond,
                         poIncFieldProps | poAllowMultiRecordUpdates | poAutoRefresh | poUseQuoteChar},
                   Chain{SQLSettingsdb, kSettingsDesign, dspSettings, cdsSettings,
                         poAllowMultiRecordUpdates | poUseQuoteChar},
                   Chain{SQLJobsdb, kJobsDesign, dspJobs, cdsJobs,
                         poAllowMultiRecordUpdates | poAutoRefresh | poUseQuoteChar},
                   Chain{SQLTraydb, kTrayDesign, dspTray, cdsTray,
                         poAllowMultiRecordUpdates | poAutoRefresh | poUseQuoteChar},
                   Chain{SQLTracedb, kTraceDesign, dspTrace, cdsTrace,
                         poAllowMultiRecordUpdates | poAutoRefresh | poUseQuoteChar}}) {
    ch.q.SetSQLConnection(&SQLConnection1);
    ch.q.SetCommandText(ch.text);
    ch.p.DataSet = &ch.q;
    ch.p.Options = ch.options;
    ch.p.UpdateMode = upWhereKeyOnly;
    ch.c.SetProvider(&ch.p);
  }
  for (TZQuery* z : {&ZQTarvemonddb, &ZQSettingsdb, &ZQJobsdb, &ZQTraydb}) {
    z->SetConnection(&ZConnection1);
    z->WhereMode = wmWhereAll;
  }
  ZQTarvemonddb.UpdateMode = umUpdateAll;
  SQLTarvemonddb.AfterOpen = [this](TDataSet& d) { SQLTarvemonddbAfterOpen(d); };
  ZQTarvemonddb.AfterOpen = [this](TDataSet& d) { ZQTarvemonddbAfterOpen(d); };
  cdsTarvemond.OnPostError = [this](TDataSet& d, const EDatabaseError& e, TDataAction& a) {
    cdsTarvemondPostError(d, e, a);
  };
  cdsTarvemond.OnEditError = [](TDataSet&, const EDatabaseError& e, TDataAction&) {
    addglobalsessionlog(std::string("Edit error:") + e.what());
  };
  cdsTarvemond.OnDeleteError = [](TDataSet&, const EDatabaseError& e, TDataAction&) {
    addglobalsessionlog(std::string("Delete error:") + e.what());
  };
  cdsTarvemond.OnNewRecord = [](TDataSet&) { addglobalsessionlog("New Record"); };
  dspTarvemond.OnUpdateError = [this](TDataSetProvider&, const EDatabaseError& e, TUpdateKind k,
                                      TResolverResponse&) { dspTarvemondUpdateError(e, k); };
  cdsJobs.OnReconcileError = [this](TClientDataSet& d, const EDatabaseError& e, TUpdateKind k,
                                    TReconcileAction& a) { cdsJobsReconcileError(d, e, k, a); };
  cdsTarvemond.OnReconcileError = [this](TClientDataSet& d, const EDatabaseError& e, TUpdateKind k,
                                         TReconcileAction& a) { cdsTarvemondReconcileError(d, e, k, a); };

  // DataModuleCreate
  QVROrderds = std::make_unique<QVRDatasetdefn>();
  QVRJobsds = std::make_unique<QVRDatasetdefn>();
  QVRTrayds = std::make_unique<QVRDatasetdefn>();
  QVRSettingds = std::make_unique<QVRDatasetdefn>();
  QVRTraceds = std::make_unique<QVRDatasetdefn>();
}

TQVRDataModule::~TQVRDataModule() {
  closingdown = true;
  try {
    if (dbconnected()) closesql();
  } catch (const std::exception&) {
    // Destruction ends quietly: the process is letting go of the server anyway.
  }
  LastWins = false;
}

void TQVRDataModule::reporterror(const std::string& text) {
  addglobalsessionlog(text);
  sqlerrorlist.push_back(text);
}

std::string TQVRDataModule::MakeSQLStr(bool fullmode) const {
  if (!RestoreSQL.empty()) return RestoreSQL;
  if (fullmode) return "SELECT * FROM " + Orderstablename;
  return "SELECT `AutoJobnum`, `OrderID`, `AccountNo`, `Reference`, `OrderStatus`"
         ", `EnteredDate`, `ReceivedDate`, `JobTray` FROM " +
         Orderstablename;
}

bool TQVRDataModule::UsingLivedb() const {
  return Databasename.empty() || sametext(Databasename, LiveDatabasename);
}

// ---------------------------------------------------------------------------
// Connection set-up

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
    const std::string exe = getexefilename();
    if (contains(exe, "REZEZI") || contains(exe, "ZIDIR")) UsingZeos = true;
  }
  Drivername = readconfigvalue("DATABASE", "DRIVERNAME", "MYSQL");
  DatabaseConnection = readconfigvalue("DATABASE", "CONNECTION", SQLConnection1.ConnectionName);
  Libraryname = replaceallcopy(readconfigvalue("DATABASE", "LIBRARYNAME", "dbxmys.dll"), "dbxmys30.dll", "dbxmys.dll");
  s.logsqlerror("Libraryname=" + Libraryname);
  vendorlib = readconfigvalue("DATABASE", "VENDORLIB", "LIBMYSQL.dll");
  s.logsqlerror("VendorLib=" + vendorlib);
  // Older configurations name the port PORT; MYSQLPORT wins when both are set.
  std::string port = trimstr(readconfigvalue("DATABASE", "MYSQLPORT", ""));
  if (port.empty()) port = trimstr(readconfigvalue("DATABASE", "PORT", "3306"));
  Portnum = strtointsafe(port);
  s.logsqlerror("portnum=" + inttostrsafe(Portnum));
  setlibrarypath(s);

  Databasename = readconfigvalue("DATABASE", "DATABASENAME", "");
  if (LiveDatabasename.empty()) LiveDatabasename = Databasename;
  if (!ForceDatabasename.empty()) Databasename = ForceDatabasename;
  s.confighost = readconfigvalue("DATABASE", "HOSTNAME", "");
  if (!ForceHostName.empty()) s.confighost = ForceHostName;
  DBHost = s.confighost;
  DBUsername = readconfigvalue("DATABASE", "USERNAME", "");
  if (!ForceUserName.empty()) DBUsername = ForceUserName;
  s.paramsfile = readconfigvalue("DATABASE", "PARAMSFILE", "");
  DBUserpassword = resolvepasswordtoken(decryptfromhex(readconfigvalue("DATABASE", "USERPASSWORD", "")));
  if (!ForceUserPassword.empty()) DBUserpassword = ForceUserPassword;
  ArchiveHost = readconfigvalue("DATABASE", "ARCHIVEHOST", "");
  if (readconfigvalue("DATABASE", "LASTWINS", "") == "1") LastWins = true;
  const tconnectiontimeouts timeouts = readconnectiontimeouts(jar);
  timeouts.applyto(SQLConnection1);
  timeouts.applyto(ZConnection1);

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
  if (updatemode == "All") dspTarvemond.UpdateMode = upWhereAll;
  if (updatemode == "Changed") dspTarvemond.UpdateMode = upWhereChanged;
  if (sametext(refreshmode, "true")) dspTarvemond.Options |= poAutoRefresh;
  if (sametext(refreshmode, "false")) dspTarvemond.Options &= ~static_cast<unsigned>(poAutoRefresh);
  if (sametext(resolvetodataset, "true")) dspTarvemond.ResolveToDataSet = true;
  if (sametext(resolvetodataset, "false")) dspTarvemond.ResolveToDataSet = false;
}

void TQVRDataModule::initialisesql(const std::string& pFilesfolder, const std::string& useraccount,
                                   StringList* loglist) {
  SetupState s;
  s.m = this;
  s.loglist = loglist;
  s.filesfolder = addtrailingdelimiter(pFilesfolder, '/');
  s.logsqlstep("SQL Init: " + booltotruefalse(sqlinitialised));
  if (sqlinitialised) return;
  try {
    {
      std::error_code ec;
      const std::string logs = NativePath(s.filesfolder) + "logs";
      std::filesystem::create_directories(logs, ec);
      if (std::filesystem::is_directory(logs, ec)) s.dblogname = logs + "/db" + todaydd() + ".log";
    }
    sqlinitialised = true;
    UsingZeos = false;
    Orderstablename = "`orders`";
    if (!DBOrder) DBOrder = std::make_unique<TDBorder>();
    ResetSQLFilesfolder = pFilesfolder;
    ResetSQLUserAccount = useraccount;
    setdbconnected(false);

    const std::string folder = NativePath(s.filesfolder);
    const std::string exe = getexefilename();
    std::optional<std::filesystem::path> found;
    if (!contains(exe, "REZEZI")) found = FindNoCase(folder, "Corvadineconfig.data");
    if (!found) found = FindNoCase(folder, "Labconfig.data");
    Configfilename = found ? found->string() : folder + "Labconfig.data";
    Alljobsmode = false;
    OrderIdBasedonentereddate = false;

    bool configured = false;
    if (!found || !std::filesystem::is_regular_file(*found)) {
      s.logsqlerror("Missing " + s.filesfolder + "Labconfig.data");
      s.logsqlerror("Using " + SQLConnection1.ConnectionName + " to connect to the database");
      s.logsqlerror("A database is not configured");
    } else {
      readconfiguration(s);
      SQLConnection1.KeepConnection = true;
      Alljobsmode = false;
      SQLJobsdb.SetCommandText("Select * from jobs where 1>1");
      SQLTraydb.SetCommandText("Select * from tray where 1>1");
      SQLTracedb.SetCommandText("Select * from trace where 1>1");
      NextNuminc = 1;
      s.logsqlstep(DatabaseConnection + ":" + Databasename);
      NoDatabase = false;
      if (DatabaseConnection.empty() && Databasename.empty()) {
        setdbconnected(false);
        NoDatabase = true;
        s.logsqlerror("There is no Database");
      } else {
        configured = true;
      }
    }

    if (configured) {
      setdbxparams(s);
      if (UsingZeos)
        setupzeos(s);
      else
        setupdbx(s);

      s.logsqlstep("User=" + useraccount);
      if (!useraccount.empty() && RestoreSQL.empty()) {
        std::string sql = MakeSQLStr(false) + " WHERE `OrderID` LIKE \"" +
                          mysqllikeescape(padrightspaces(useraccount, 10)) + "%\"";
        if (Recordlimit != 0) sql += " LIMIT " + inttostrsafe(Recordlimit);
        QVROrderds->setsql(sql);
      } else if (useraccount.empty() && !AdminSql.empty()) {
        QVROrderds->setsql(AdminSql);
        s.logsqlerror(AdminSql);
      } else if (useraccount.empty()) {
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
            DBOrder->Jobnum64 = cdsTarvemond.Active() && cdsTarvemond.FieldCount() > 0 &&
                                cdsTarvemond.Fields(0).FieldName() == "AutoJobnum" &&
                                cdsTarvemond.Fields(0).DataType() == ftLargeint;
          } catch (const std::exception&) {
            DBOrder->Jobnum64 = false;
            s.logsqlstep("Jobnum64 error");
          }
        }
        UseJobsTable = indexoftextnocase(TableNameslist, "jobs") >= 0;
        UseTrayTable = indexoftextnocase(TableNameslist, "tray") >= 0;
        UseTraceTable = indexoftextnocase(TableNameslist, "trace") >= 0;
        s.logsqlstep("2");
        if (UseJobsTable) {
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
      }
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

    s.logsqlstep("20");
    if (fDBConnected) {
      Setcdsetc(loglist);
      if (!s.dblogname.empty()) {
        s.logsqlstep("21");
        QVROrderds->logname = s.dblogname;
        DBOrder->logging = Uselogging;
        if (UseJobsTable) {
          s.logsqlstep("22");
          QVRJobsds->logname = s.dblogname;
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
      const std::string remembered = QVROrderds->Lastsql;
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
  Suppliersfound = false;
}

void TQVRDataModule::closesql() {
  if (dbconnected()) {
    reporterror("Close SQL");
    std::string step = "A";
    try {
      step = "B";
      if (DBOrder) DBOrder->done();
      step = "C";
      DBOrder.reset();
      cdsTarvemond.Close();
      step = "D";
      QVROrderds->closecds(cdsTarvemond);
      QVROrderds->Closedb();
      step = "H";
      cdsSettings.Close();
      step = "L";
      QVRSettingds->Closedb();
      step = "O";
      cdsJobs.Close();
      step = "R";
      QVRJobsds->Closedb();
      step = "U";
      cdsTray.Close();
      step = "W";
      QVRTrayds->Closedb();
      step = "U1";
      cdsTrace.Close();
      step = "W1";
      QVRTraceds->Closedb();
      step = "Y";
      setdbconnected(false);
      step = "Z";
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
  sqlinitialised = false;
  setdbconnected(false);
  if (SQLConnected()) CloseSQLConnection();
  Suppliersused.reset();
}

// ---------------------------------------------------------------------------
// Driver and engine binding

void TQVRDataModule::setconnectionparam(SetupState& s, const std::string& name, const std::string& value) {
  if (contains(value, "UTF")) {
    UsingUTF = true;
    s.logsqlerror("Using UTF");
  }
  if (contains(value, "sqlite")) {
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
  const std::string lib = NativePath(Libraryname);
  const std::filesystem::path p(lib);
  if (p.has_parent_path()) {
    s.logsqlerror((std::filesystem::exists(p) ? "Detected " : "Missing ") + Libraryname);
  }
}

void TQVRDataModule::setdbxparams(SetupState& s) {
  if (!DatabaseConnection.empty()) {
    SQLConnection1.ConnectionName = DatabaseConnection;
    return;
  }
  SQLConnection1.ConnectionName.clear();
  const std::string dbname = std::filesystem::path(NativePath(Databasename)).filename().string();
  setconnectionparam(s, "database", dbname);
  setconnectionparam(s, "user_name", DBUsername);
  // Set directly: a password that happens to spell "utf" or "sqlite" must
  // not switch the text modes, nor have the log say what it holds.
  SQLConnection1.SetParam("password", DBUserpassword);
  DBHost = dbhostfordatabasename(s.confighost, Databasename);
  setconnectionparam(s, "hostname", DBHost);
  if (Portnum != 3306 && Portnum != 0) setconnectionparam(s, "port", inttostrsafe(Portnum));
  if (!s.paramsfile.empty()) {
    StringList lines;
    loadlistfromfile(lines, s.paramsfile);
    for (const std::string& line : lines)
      if (!trimstr(line).empty()) setconnectionparam(s, getnamepart(line), getvaluepart(line));
  }
}

void TQVRDataModule::setupzeos(SetupState& s) {
  dspTarvemond.DataSet = &ZQTarvemonddb;
  dspSettings.DataSet = &ZQSettingsdb;
  dspJobs.DataSet = &ZQJobsdb;
  dspTray.DataSet = &ZQTraydb;
  if (DatabaseConnection.empty()) {
    Databasename = std::filesystem::path(NativePath(Databasename)).filename().string();
    std::string path = NativePath(DBPath);
    if (!path.empty() && !std::filesystem::is_regular_file(JoinPath(path, Databasename))) DBPath.clear();
    ZConnection1.Database = DBPath.empty() ? Databasename : JoinPath(NativePath(DBPath), Databasename);
    ZConnection1.Protocol = DBPath.empty() ? "mysql-5" : Drivername;
    ZConnection1.User = DBUsername;
    ZConnection1.Password = DBUserpassword;
    DBHost = dbhostfordatabasename(s.confighost, Databasename);
    ZConnection1.HostName = DBHost;
    if (Portnum != 3306 && Portnum != 0) ZConnection1.Port = Portnum;
    if (!s.paramsfile.empty()) {
      StringList lines;
      loadlistfromfile(lines, s.paramsfile);
      for (const std::string& line : lines) {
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
  QVRJobsds->setsql(SQLJobsdb.CommandText());
  QVRTrayds->setsql(SQLTraydb.CommandText());
  QVRTraceds->setsql(SQLTracedb.CommandText());
}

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

bool TQVRDataModule::connectzeos(SetupState& s, StringList& tables) {
  bool result = true;
  try {
    ZConnection1.Connect();
  } catch (const std::exception& e) {
    s.logsqlerror(std::string("Connection error:") + e.what());
    result = false;
  }
  s.logsqlerror("Connected=" + booltotruefalse(ZConnection1.Connected()));
  s.logsqlerror("Get table names via Zeos");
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
    result = false;
  }
  return result;
}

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
    s.logsqlerror(std::string("Connection error:") + e.what());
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

void TQVRDataModule::logconnectionparams(SetupState& s) {
  // A password, or any cipher text of it, never reaches a log.
  for (const std::string& line : SQLConnection1.Params())
    s.logsqlerror(isnamedpassword(line) ? "password:***" : line);
}

// ---------------------------------------------------------------------------
// Datasets, requests and recovery

void TQVRDataModule::Setcdsetc(StringList* loglist) {
  auto report = [&](const std::string& text) {
    reporterror(text);
    if (loglist) loglist->push_back(text);
  };
  report("Set cds");
  DBOrder->UTFTable = UsingUTF;
  DBOrder->UseEnteredasOrderid = OrderIdBasedonentereddate;
  if (sametext(refreshonfindmode, "true")) DBOrder->refreshonfind = true;
  if (sametext(refreshonfindmode, "false")) DBOrder->refreshonfind = false;
  report("Orderidbasedonentereddate=" + booltotruefalse(OrderIdBasedonentereddate));
  report("UTF=" + booltotruefalse(UsingUTF));
  DBOrder->logging = false;
  DBOrder->setclientdataset(&cdsTarvemond, QVROrderds.get());
  DBOrder->databasename = Databasename;
  DBOrder->PauseConnection();
  // The settings, jobs, tray and trace record objects and the laboratory
  // settings record bind here once their classes are part of the program.
  report("Close sttcds");
}

bool TQVRDataModule::connectcdsTarvemond(StringList* loglist) {
  if (Simulatefailure) {
    Simulatefailure = false;
    throw EDatabaseError("Connection failure");
  }
  try {
    if (loglist) loglist->push_back("Try A");
    if (loglist) loglist->push_back(booltotruefalse(cdsTarvemond.Active()));
    for (int attempt = 0; !cdsTarvemond.Active() && attempt < 3; ++attempt) {
      QVROrderds->opencds(cdsTarvemond);
      if (!cdsTarvemond.Active()) {
        reporterror("CDS Tarvemond did not connect");
        randomwait(500);
      }
    }
  } catch (const std::exception& e) {
    reporterror(std::string("DB failed connecting cdsTarvemond ") + e.what());
    if (loglist) loglist->push_back(std::string("connectcdstarvemond:") + e.what());
  }
  return cdsTarvemond.Active();
}

bool TQVRDataModule::connectcdsSettings() {
  for (int attempt = 0; !cdsSettings.Active() && attempt < 3; ++attempt) {
    try {
      cdsSettings.Open();
    } catch (const std::exception& e) {
      reporterror(std::string("CDS Settings did not connect ") + e.what());
    }
    if (!cdsSettings.Active()) {
      reporterror("CDS Settings did not connect");
      randomwait(500);
    }
  }
  Lastorderreloadtime = Now();
  return cdsSettings.Active();
}

bool TQVRDataModule::opencds() { return QVROrderds->opencds(cdsTarvemond); }

void TQVRDataModule::closecds() {
  try {
    QVROrderds->closecds(cdsTarvemond);
  } catch (const std::exception& e) {
    addglobalsessionlog(std::string("closecds:") + e.what());
  }
}

double TQVRDataModule::RunSQLRequest(const std::string& sql) {
  RunSQLSuccess = true;
  const auto start = std::chrono::steady_clock::now();
  const std::string text = trimstr(sql);
  if (!text.empty()) {
    closecds();
    QVROrderds->setsql(text);
    try {
      if (opencds()) {
        Lastorderreloadtime = Now();
      } else {
        reporterror("Open Error trying to run " + QVROrderds->currentsql());
        RunSQLSuccess = false;
      }
    } catch (const std::exception& e) {
      reporterror(std::string("Error ") + e.what() + " trying to run " + QVROrderds->currentsql());
      RunSQLSuccess = false;
    }
    setdbconnected(cdsTarvemond.Active());
  }
  return secondssince(start);
}

double TQVRDataModule::ExecSQLRequest(const std::string& sql, bool RestoreSQLAfterwards) {
  const auto start = std::chrono::steady_clock::now();
  std::string text = trimstr(sql);
  if (text.empty()) return secondssince(start);
  cdsTarvemond.Close();
  QVROrderds->Closedb();
  const std::string remembered = QVROrderds->currentsql();
  text = replaceallcopy(text, "\r\n", " ");
  StringList parts;
  splitdelimited(text, parts, ';');
  TCustomQuery& query = UsingZeos ? static_cast<TCustomQuery&>(ZQTarvemonddb) : SQLTarvemonddb;
  for (const std::string& part : parts) {
    if (trimstr(part).empty()) continue;
    try {
      QVROrderds->setsql(part);
      query.ExecSQL();
    } catch (const std::exception& e) {
      reporterror(std::string("Error ") + e.what() + " trying to run " + part);
    }
  }
  if (RestoreSQLAfterwards) {
    QVROrderds->setsql(remembered);
    QVROrderds->Opendb();
    cdsTarvemond.Open();
    Lastorderreloadtime = Now();
    setdbconnected(cdsTarvemond.Active());
  }
  return secondssince(start);
}

bool TQVRDataModule::SQLConnected() const {
  return UsingZeos ? ZConnection1.Connected() : SQLConnection1.Connected();
}

bool TQVRDataModule::OpenSQLConnection() {
  try {
    if (UsingZeos)
      ZConnection1.Connect();
    else
      SQLConnection1.Open();
    return true;
  } catch (const std::exception& e) {
    addglobalsessionlog(std::string("Cannot open SQL connection:") + e.what());
    return false;
  }
}

void TQVRDataModule::CloseSQLConnection() {
  if (UsingZeos)
    ZConnection1.Disconnect();
  else
    SQLConnection1.Close();
}

bool TQVRDataModule::dbconnected() {
  if (fDBConnected || closingdown) return fDBConnected;
  ++dbconnecttries;
  if (dbconnecttries < 5) {
    CloseSQLConnection();
    if (OpenSQLConnection()) return true;
  }
  return false;
}

void TQVRDataModule::setdbconnected(bool value) {
  fDBConnected = value;
  if (value) dbconnecttries = 0;
}

bool TQVRDataModule::canconnect() { return dbconnected() || dbconnecttries < 5; }

void TQVRDataModule::Checkconnection() {
  if (!canconnect()) ResetSQL();
}

void TQVRDataModule::ResetSQL() {
  closesql();
  sqlinitialised = false;
  StringList log{"Reset SQL connection"};
  initialisesql(ResetSQLFilesfolder, ResetSQLUserAccount, &log);
}

void TQVRDataModule::reconnecttables(StringList* loglist) {
  if (!SQLConnected() || fDBConnected) return;
  reporterror("Connect tables");
  if (!cdsTarvemond.Active()) {
    reporterror("Connect Tarvemond");
    connectcdsTarvemond(loglist);
  }
  if (!cdsSettings.Active()) {
    reporterror("Connect Settings");
    connectcdsSettings();
  }
  setdbconnected(cdsTarvemond.Active() && cdsSettings.Active());
  reporterror(booltotruefalse(fDBConnected));
  if (fDBConnected) {
    reporterror("Set cds");
    if (DBOrder) Setcdsetc(loglist);
  } else {
    reporterror("Table not connected" + booltotruefalse(cdsTarvemond.Active()) +
                booltotruefalse(cdsSettings.Active()));
  }
}

bool TQVRDataModule::RestoreConnection() {
  if (SQLConnected()) return true;
  StringList log;
  const std::string who = ResetSQLFilesfolder + " " + ResetSQLUserAccount;
  reporterror("Restore" + who + " " + booltotruefalse(fDBConnected));
  auto attempt = [&] {
    initialisesql(ResetSQLFilesfolder, ResetSQLUserAccount, &log);
    reconnecttables(&log);
  };
  attempt();
  if (!SQLConnected()) {
    randomwait(1000);
    reporterror("Restore try2" + who);
    attempt();
    if (!SQLConnected()) {
      randomwait(1000);
      reporterror("Restore try3" + who);
      attempt();
    }
  } else if (!fDBConnected) {
    reporterror("Restore partial success, closing to try again");
    closesql();
    attempt();
    if (!SQLConnected() || !fDBConnected) {
      reporterror("Connection failed:" + booltotruefalse(SQLConnected()) + " " + booltotruefalse(fDBConnected));
      closesql();
    }
  }
  return SQLConnected() && fDBConnected;
}

bool TQVRDataModule::DropConnection() {
  closesql();
  return !SQLConnected();
}

TDateTime TQVRDataModule::GetDBTime() {
  TDateTime result = Now();
  if (!DBOrder || !DBOrder->sqlds || !DBOrder->cds) return result;
  const std::string remembered = DBOrder->sqlds->currentsql();
  try {
    DBOrder->sqlds->RunSQLstr(*DBOrder->cds, "SELECT NOW() AS `Time`");
    result = DBOrder->cds->FieldByName("Time").AsDateTime();
  } catch (...) {
    if (!remembered.empty()) DBOrder->sqlds->RunSQLstr(*DBOrder->cds, remembered);
    throw;
  }
  if (!remembered.empty()) DBOrder->sqlds->RunSQLstr(*DBOrder->cds, remembered);
  return result;
}

void TQVRDataModule::Synctime() {
  // The machine's clock is the system's to keep: a program that copies the
  // server's time onto it (let alone shifted by hours) breaks every other
  // program's notion of now. Only the report of the time remains.
  reporterror("Now=" + DateTimeToStr(Now()));
}

// ---------------------------------------------------------------------------
// Dataset events

void TQVRDataModule::setorderflags(QVRDatasetdefn& wrapper, bool all) {
  StringList names;
  wrapper.Checkindex();
  wrapper.Getfieldnames(names);
  auto has = [&names](const char* column) { return indexoftextnocase(names, column) >= 0; };
  TDBorder& o = *DBOrder;
  o.jobtrayinsql = has("JobTray");
  o.TrackDatainSQL = has("TrackData");
  o.JobDatainSQL = has("JobData");
  o.Receiveddateinsql = has("ReceivedDate");
  o.targetdaysinsql = has("TargetDays");
  o.totalnettinsql = has("TotalNett");
  o.totallistinsql = has("TotalList");
  o.totalcostinsql = has("TotalCost");
  o.totalpostinsql = has("TotalPost");
  o.suppliercodeinsql = has("SupplierCode");
  o.supplierstatusinsql = has("SupplierStatus");
  o.FrameStatusinsql = has("FrameStatus");
  o.SupplierDeliveryinSQL = has("SupplierDelivery");
  if (!all) return;
  o.StockPickedinSql = has("StockPicked");
  o.AttributesinSQL = has("Attributes");
  o.CancelledinSQL = has("Cancelled");
  o.VersioninSQL = has("Version");
  o.LastActivityinSQL = has("LastActivity");
}

void TQVRDataModule::SQLTarvemonddbAfterOpen(TDataSet& DataSet) {
  if (!DBOrder) return;
  DBProductversion = SQLConnection1.ProductVersion();
  DBProductname = SQLConnection1.ProductName();
  splitversion(DBProductversion, ver1, ver2);
  if (sametext(DBProductname, "MySQL") && (ver1 > 5 || (ver1 == 5 && ver2 > 0)))
    for (TDataSetProvider* p : {&dspTarvemond, &dspSettings, &dspJobs, &dspTray, &dspTrace})
      p->Options |= poRetainServerOrder;
  setorderflags(*QVROrderds, true);
  if (DataSet.FieldCount() > 2) DataSet.Fields(1).SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
  try {
    TIndexDefs& defs = SQLTarvemonddb.IndexDefs();
    DBOrder->AutoJobnumisunique = defs.Count() > 0 && (defs[0].Options & (ixUnique | ixPrimary)) != 0;
  } catch (const std::exception&) {
    DBOrder->AutoJobnumisunique = false;
  }
}

void TQVRDataModule::ZQTarvemonddbAfterOpen(TDataSet&) {
  if (!DBOrder) return;
  for (TDataSetProvider* p : {&dspTarvemond, &dspSettings, &dspJobs, &dspTray, &dspTrace})
    p->Options |= poRetainServerOrder;
  setorderflags(*QVROrderds, false);
}

void TQVRDataModule::cdsTarvemondPostError(TDataSet& DataSet, const EDatabaseError& E, TDataAction& Action) {
  const std::string message = E.what();
  addglobalsessionlog("Post error:" + message);
  if (!DBOrder || !DBOrder->AutoJobnumisunique || message != "Key violation.") return;
  Action = daFail;
  auto text = [](TDataSet& d, const char* field) {
    TField* f = d.FindField(field);
    return f ? f->AsString() : std::string();
  };
  TDataSet* recorded = cdsTarvemond_Datasetinerror;
  if (!recorded || text(*recorded, "Autojobnum") != text(DataSet, "AutoJobnum") ||
      text(*recorded, "OrderID") != text(DataSet, "OrderId")) {
    DBOrder->duplicatefound = true;
    DBOrder->duplicatecount++;
    cdsTarvemond_Datasetinerror = &DataSet;
    if (cdsTarvemond.Active()) cdsTarvemond.CancelUpdates();
  }
}

void TQVRDataModule::dspTarvemondUpdateError(const EDatabaseError& E, TUpdateKind UpdateKind) {
  addglobalsessionlog(std::string("Order Update error ") + updatekindname(UpdateKind) + " " +
                      inttostrsafe(E.ErrorCode()) + " " + E.what() + " " + cdsTarvemond.FileName);
}

void TQVRDataModule::cdsJobsReconcileError(TClientDataSet& DataSet, const EDatabaseError& E, TUpdateKind UpdateKind,
                                           TReconcileAction& Action) {
  addglobalsessionlog(std::string("Jobs Reconcile error ") + updatekindname(UpdateKind) + " " +
                      inttostrsafe(E.ErrorCode()) + " " + E.what() + " " + DataSet.FileName);
  Action = raCancel;
  if (cdsJobs.Active()) cdsJobs.CancelUpdates();
}

void TQVRDataModule::cdsTarvemondReconcileError(TClientDataSet& DataSet, const EDatabaseError& E,
                                                TUpdateKind UpdateKind, TReconcileAction& Action) {
  std::string message = E.what();
  addglobalsessionlog(std::string("Reconcile error ") + updatekindname(UpdateKind) + " " +
                      inttostrsafe(E.ErrorCode()) + " " + message + " " + DataSet.FileName);
  if (DBOrder) {
    const tdborderrec& r = DBOrder->orderrec;
    addglobalsessionlog(inttostrsafe(r.AutoJobnum));
    addglobalsessionlog(r.OrderId);
    addglobalsessionlog(r.Accountno);
    addglobalsessionlog(r.Reference);
    addglobalsessionlog(inttostrsafe(r.OrderStatus) + " " + r.EnteredDate + " " + r.ReceivedDate);
  }
  if (contains(message, "SQL not supported")) message = "Duplicate found";
  // Unattended, an unresolved conflict cannot be put to an operator: the
  // change is cancelled, which keeps the server's row as it is.
  const TReconcileAction unattended = raCancel;
  if (DBOrder && UpdateKind == ukInsert && contains(message, "Duplicate")) {
    Action = raCancel;
    DBOrder->duplicatefound = true;
    DBOrder->duplicateprimary = contains(message, "PRIMARY") || contains(message, "Key 1");
    DBOrder->duplicatecount++;
    if (DBOrder->duplicatecount > 100) Action = unattended;
  } else {
    if (DBOrder && UpdateKind == ukModify && contains(message, "Duplicate")) {
      DBOrder->duplicatefound = true;
      DBOrder->duplicateprimary = contains(message, "PRIMARY") || contains(message, "Key 1");
    }
    Action = (UpdateKind == ukModify && LastWins) ? raCorrect : unattended;
  }
  if ((Action == raAbort || Action == raCancel) && cdsTarvemond.Active()) cdsTarvemond.CancelUpdates();
}

}  // namespace brevanth
