// TQVRDataModule: opening the datasets, running requests, and finding the
// connection again when it is lost.
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/randomwait.h"
#include "orderdb/dbaccess.h"
#include "orderdb/qvrdatamodule.h"
#include "orderdb/qvrdatamodule_internal.h"
#include "platform/db/transactionscope.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/sessionloghook.h"

namespace brevanth {

namespace {

// Reads the steady clock, so a change of the machine's time during a request cannot make the
// duration jump or go negative; 1500 ms comes back as 1.5.
double secondssince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Ties the table objects to their client datasets and query sources and copies the module's
// settings into them. DBOrder is used without a null test, so the caller must have checked it, as
// reconnecttables does. DBSetting may be null, and the jobs, tray and trace objects are created
// here on first use. It can run again after each reconnect.
void TQVRDataModule::Setcdsetc(StringList* loglist) {
  auto report = [&](const std::string& text) {
    reporterror(text);
    if (loglist) loglist->push_back(text);
  };
  report("Set cds");
  DBOrder->UTFTable = UsingUTF;
  DBOrder->UseEnteredasOrderid = OrderIdBasedonentereddate;
  // Three states, case ignored: "true" and "false" force the flag, and any other text leaves the
  // value DBOrder already has. setrefresh below applies the same rule to the optional tables.
  if (sametextignorecase(refreshonfindmode, "true")) DBOrder->refreshonfind = true;
  if (sametextignorecase(refreshonfindmode, "false")) DBOrder->refreshonfind = false;
  report("Orderidbasedonentereddate=" + booltotruefalse(OrderIdBasedonentereddate));
  report("UTF=" + booltotruefalse(UsingUTF));
  DBOrder->logging = false;
  DBOrder->setclientdataset(&cdsTarvemond, QVROrderds.get());
  DBOrder->datamodule = this;
  DBOrder->databasename = Databasename;
  DBOrder->PauseConnection();
  if (DBSetting) {
    DBSetting->UTFTable = UsingUTF;
    DBSetting->setclientdataset(&cdsSettings, QVRSettingds.get());
    DBSetting->checkfields();
    // Not kept as read: the prints read it again (readlabsettings).
    if (!LabConfigrec.readsetting(*DBSetting)) report("Laboratory settings not read: " + LabConfigrec.notread);
  }
  auto setrefresh = [this](bool& refreshonfind) {
    if (sametextignorecase(refreshonfindmode, "true")) refreshonfind = true;
    if (sametextignorecase(refreshonfindmode, "false")) refreshonfind = false;
  };
  if (UseJobsTable) {
    report("Jobs");
    // A reconnect binds the objects again; they keep their pending changes.
    if (!DBJobs) DBJobs = std::make_unique<TDBJobs>();
    DBJobs->UTFTable = UsingUTF;
    DBJobs->ReadAllmode = Alljobsmode;
    DBJobs->databasename = Databasename;
    DBJobs->datamodule = this;
    setrefresh(DBJobs->refreshonfind);
    DBJobs->setclientdataset(&cdsJobs, QVRJobsds.get());
    // Whether the SFData column exists is taken from the field names the jobs source reports, so
    // databases with and without the column both work. A negative index means it is absent.
    StringList names;
    QVRJobsds->Getfieldnames(names);
    DBJobs->SFdatainsql = indexoftextnocase(names, "SFData") >= 0;
  }
  if (UseTrayTable) {
    report("Tray");
    if (!DBTray) DBTray = std::make_unique<TDBTray>();
    DBTray->datamodule = this;
    setrefresh(DBTray->refreshonfind);
    DBTray->setclientdataset(&cdsTray, QVRTrayds.get());
  }
  if (UseTraceTable) {
    report("Trace");
    if (!DBTrace) DBTrace = std::make_unique<TDBTrace>();
    DBTrace->datamodule = this;
    setrefresh(DBTrace->refreshonfind);
    DBTrace->setclientdataset(&cdsTrace, QVRTraceds.get());
  }
  report("Close sttcds");
}

// Makes up to three tries at opening the orders and returns whether they are open; a dataset that
// is already active skips the loop. The try block surrounds the whole loop, so an exception ends
// the remaining tries, while a plain false from opencds only uses up one.
bool TQVRDataModule::connectcdsTarvemond(StringList* loglist) {
  // The flag is cleared before the throw, so just one call fails. The throw stands outside the try
  // block and therefore reaches the caller instead of being noted as a set-up failure.
  if (Simulatefailure) {
    Simulatefailure = false;
    throw EDatabaseError("Connection failure");
  }
  try {
    if (loglist) loglist->push_back("Try A");
    if (loglist) loglist->push_back(booltotruefalse(cdsTarvemond.Active()));
    for (int attempt = 0; !cdsTarvemond.Active() && attempt < 3; ++attempt) {
      if (!QVROrderds->opencds(cdsTarvemond)) {
        reporterror("CDS Tarvemond did not connect");
        randomwait(500);
      }
    }
    // opencds can fail by returning false without raising anything; the step and code it recorded
    // are then copied, so the set-up error still names a cause.
    if (!cdsTarvemond.Active() && QVROrderds->failedsteps > 0) {
      Setuperrorcode = QVROrderds->lastfailedcode;
      Setuperror = QVROrderds->lastfailedstep;
    }
  } catch (const std::exception& e) {
    reporterror(std::string("DB failed connecting cdsTarvemond ") + e.what());
    if (loglist) loglist->push_back(std::string("connectcdstarvemond:") + e.what());
    notesetupfailure(e);
  }
  return cdsTarvemond.Active();
}

// Here each try has its own exception handler, so an exception costs one of the three attempts and
// the next still runs. Settingsfailure keeps the latest exception text, which readlabsettings
// quotes to its caller.
bool TQVRDataModule::connectcdsSettings() {
  for (int attempt = 0; !cdsSettings.Active() && attempt < 3; ++attempt) {
    try {
      cdsSettings.Open();
    } catch (const std::exception& e) {
      reporterror(std::string("CDS Settings did not connect ") + e.what());
      notesetupfailure(e);
      Settingsfailure = e.what();
    }
    if (!cdsSettings.Active()) {
      ++Settingsfailedtries;
      reporterror("CDS Settings did not connect");
      randomwait(500);
    }
  }
  Lastorderreloadtime = Now();
  return cdsSettings.Active();
}

// An empty notread means the settings were already read, and nothing is touched. Otherwise the
// rows are opened if needed and read again. The reason is written to why only when the result is
// false, so a caller should not look at it after success.
bool TQVRDataModule::readlabsettings(std::string& why) {
  if (LabConfigrec.notread.empty()) return true;
  if (!DBSetting) {
    why = "the laboratory's settings of " + Databasename + ": " + LabConfigrec.notread;
    return false;
  }
  // Rows a failed open left closed are opened again; stale ones the read reads again.
  if (!cdsSettings.Active() && !connectcdsSettings()) {
    why = "the settings rows of " + Databasename + " could not be opened: " + Settingsfailure;
    LabConfigrec.notread = why;
    return false;
  }
  if (LabConfigrec.readsetting(*DBSetting)) return true;
  why = "the laboratory's settings of " + Databasename + ": " + LabConfigrec.notread;
  return false;
}

bool TQVRDataModule::opencds() { return QVROrderds->opencds(cdsTarvemond); }

// Must run while the order rows are still in cdsTarvemond: closecds, ExecSQLRequest and GetDBTime
// call it before they close or replace those rows. It does nothing when DBOrder is absent or bound
// to another dataset.
void TQVRDataModule::applyorderchanges() {
  if (DBOrder && DBOrder->cds == &cdsTarvemond) applybeforeselection(*DBOrder);
}

void TQVRDataModule::closecds() {
  applyorderchanges();
  try {
    QVROrderds->closecds(cdsTarvemond);
  } catch (const std::exception& e) {
    callglobalsessionlog(std::string("closecds:") + e.what());
  }
}

// Returns the elapsed seconds, not a result: success is told through RunSQLSuccess and the
// connected state. Blank text leaves the dataset and the connected state as they were and counts
// as success.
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
    // A failed request marks the database as not connected, which is what lets dbconnected start
    // trying again; a good one also clears the count of tries.
    setdbconnected(cdsTarvemond.Active());
  }
  return secondssince(start);
}

// Passes each row to visit with a number starting at 1. Without server order the whole result is
// loaded first and then walked; otherwise visit is called from the query's row hook while
// RunSQLRequest is still at work.
int64_t TQVRDataModule::RunSQLRequestRows(const std::string& sql,
                                          const std::function<void(TDataSet& row, int64_t recno)>& visit) {
  if (!(dspTarvemond.Options & poRetainServerOrder)) {
    // The client dataset lays the rows out in key order: only the whole
    // result gives that order.
    RunSQLRequest(sql);
    if (!cdsTarvemond.Active()) return 0;
    int64_t recno = 0;
    for (cdsTarvemond.First(); !cdsTarvemond.Eof(); cdsTarvemond.Next()) visit(cdsTarvemond, ++recno);
    return recno;
  }
  TCustomQuery& query = UsingZeos ? static_cast<TCustomQuery&>(ZQTarvemonddb) : SQLTarvemonddb;
  query.OnRow = [&](TCustomQuery& row, int64_t recno) {
    // The presence flags the order reads need are set again when the query
    // has opened; until then they follow the columns of this result.
    if (recno == 1 && DBOrder) {
      StringList names;
      row.GetFieldNames(names);
      setorderfieldflags(names, !UsingZeos);
    }
    visit(row, recno);
  };
  // The hook holds references to visit and to this call's locals, so it must be gone on every way
  // out, exceptions included. The destructor sees to that; a hook left behind would be called with
  // dangling references by the next query.
  struct unhook {
    TCustomQuery& query;
    ~unhook() { query.OnRow = nullptr; }
  } restore{query};
  RunSQLRequest(sql);
  // A request that fails part of the way gives 0 even if some rows were already visited, so 0 does
  // not prove that visit was never called.
  return cdsTarvemond.Active() ? query.StreamedRows() : 0;
}

// Runs one or more statements separated by semicolons. A failing statement is reported and clears
// ExecSQLSuccess, but the later ones still run and the earlier ones are not undone here. Blank
// text returns before anything is closed.
double TQVRDataModule::ExecSQLRequest(const std::string& sql, bool RestoreSQLAfterwards) {
  const auto start = std::chrono::steady_clock::now();
  ExecSQLSuccess = true;
  std::string text = trimstr(sql);
  if (text.empty()) return secondssince(start);
  applyorderchanges();
  cdsTarvemond.Close();
  QVROrderds->Closedb();
  // Taken before the loop, because each setsql below overwrites the query text.
  const std::string remembered = QVROrderds->currentsql();
  // A space takes the place of each line break so that words on neighbouring lines stay apart:
  // "a\r\nb" becomes "a b".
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
      ExecSQLSuccess = false;
    }
  }
  // Without the restore, the order dataset stays closed and the last statement remains as the
  // query text. A failed restore changes the connected state but not ExecSQLSuccess, which speaks
  // for the statements alone.
  if (RestoreSQLAfterwards) {
    // The statements ran or were reported; orders that cannot be read again
    // are told as a failed read is (dbconnected false), not raised over what
    // the statements did. The next request reads them again.
    QVROrderds->setsql(remembered);
    try {
      if (opencds())
        Lastorderreloadtime = Now();
      else
        reporterror("Open Error reading the orders again after the statements: " + QVROrderds->lastfailedstep);
    } catch (const std::exception& e) {
      reporterror(std::string("Error ") + e.what() + " reading the orders again after the statements");
    }
    setdbconnected(cdsTarvemond.Active());
  }
  return secondssince(start);
}

// Tells only whether the SQL connection is open. The tables have their own state in fDBConnected,
// and the two can differ when the login worked but a dataset did not open.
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
    callglobalsessionlog(std::string("Cannot open SQL connection:") + e.what());
    return false;
  }
}

void TQVRDataModule::CloseSQLConnection() {
  if (UsingZeos)
    ZConnection1.Disconnect();
  else
    SQLConnection1.Close();
}

// More than a query: while the tables are marked as not connected, a call may close and reopen the
// SQL connection. It then returns true although fDBConnected is still false, since only
// setdbconnected changes that. No attempt is made during closing down.
bool TQVRDataModule::dbconnected() {
  if (fDBConnected || closingdown) return fDBConnected;
  // Without a configuration that names a server the connection holds the
  // built-in parameters, a login nobody configured: nothing is tried.
  if (!Configured) return false;
  ++dbconnecttries;
  // Four attempts in a row, then a pause: a server that comes back later is
  // still found, the program never stays down until it is restarted. The
  // count that set-up leaves (99) is no spent round.
  const auto now = std::chrono::steady_clock::now();
  // Calls 1 to 4 each try; call 5 stamps the time and is refused, as are later calls until
  // ReconnectPauseSeconds have passed. Testing for exactly 5 keeps later calls from pushing the
  // end of the pause back. The call after the pause sets the count to 1 and tries at once.
  if (dbconnecttries == 5) reconnectsspent_ = now;
  if (dbconnecttries >= 5 && reconnectsspent_ && now - *reconnectsspent_ >= std::chrono::seconds(ReconnectPauseSeconds)) {
    reconnectsspent_.reset();
    dbconnecttries = 1;
  }
  if (dbconnecttries < 5) {
    CloseSQLConnection();
    if (OpenSQLConnection()) return true;
  }
  return false;
}

// False leaves the count and the pause alone, so repeated failures cannot restart the round of
// attempts; only a real success does.
void TQVRDataModule::setdbconnected(bool value) {
  fDBConnected = value;
  if (!value) return;
  dbconnecttries = 0;
  reconnectsspent_.reset();
}

// dbconnected runs first and may raise the count: after the fourth failed try this is still true,
// after the fifth call it is false. Without a configuration the count is not raised by the call.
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

// Acts only when the SQL connection is open and the tables are not yet marked connected. A dataset
// that is already active is left alone, and both must be active before the state becomes true.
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
    // Binding waits until both datasets are open, because Setcdsetc checks fields and reads the
    // laboratory settings.
    if (DBOrder) Setcdsetc(loglist);
  } else {
    reporterror("Table not connected" + booltotruefalse(cdsTarvemond.Active()) +
                booltotruefalse(cdsSettings.Active()));
  }
}

// An open SQL connection returns true at once, without a look at the tables. Otherwise up to three
// attempts are made, with a random wait between them, and the result then asks for both the
// connection and the tables.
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
    // reconnecttables needs a fresh start here: the login worked but a table did not open. If the
    // second attempt fails too, the connection is closed again, so that the next call does not
    // stop at the SQLConnected test at the top.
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

// Borrows the order query and its dataset to ask the server, then runs the remembered SQL again,
// so each call costs a fresh read of the orders. When the order objects are not bound, the
// machine's own time is returned.
TDateTime TQVRDataModule::GetDBTime() {
  TDateTime result = Now();
  if (!DBOrder || !DBOrder->sqlds || !DBOrder->cds) return result;
  const std::string remembered = DBOrder->sqlds->currentsql();
  applyorderchanges();
  try {
    DBOrder->sqlds->RunSQLstr(*DBOrder->cds, "SELECT NOW() AS `Time`");
    // The value has to be read before the remembered SQL runs, since that replaces the row holding
    // it.
    result = DBOrder->cds->FieldByName("Time").AsDateTime();
  } catch (...) {
    // The orders are put back on the failure path as well, and the error is then passed on.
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

// Returns true only once the commit has gone through. If work returns false, why stays empty; if
// work or the commit raises a standard exception, why holds its text. Callers can tell a refusal
// from an error that way.
bool TQVRDataModule::writeasunit(const std::function<bool()>& work, std::string& why) {
  why.clear();
  bool committed = false;
  try {
    TTransactionScope unit(activeconnection(), "brevanth_unit");
    if (work()) {
      unit.Commit();
      committed = true;
    }
  } catch (const std::exception& e) {
    why = e.what();
  }
  // Stands after the try block, so the transaction scope has already ended. The datasets are
  // marked stale because their rows may show writes the database no longer has.
  if (!committed) {
    // What was applied inside the unit went with it.
    if (DBOrder && DBOrder->cds) DBOrder->cds->MarkStale();
    if (DBJobs && DBJobs->cds) DBJobs->cds->MarkStale();
  }
  return committed;
}

}  // namespace brevanth
