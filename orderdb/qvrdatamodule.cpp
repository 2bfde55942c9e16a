// TQVRDataModule: the designed components, their events' wiring and the
// module's small answers. Set-up is in qvrdatamodule_setup.cpp, the engine
// binding in qvrdatamodule_engine.cpp, requests and recovery in
// qvrdatamodule_requests.cpp, dataset events in qvrdatamodule_events.cpp.
#include "orderdb/qvrdatamodule.h"

#include <exception>

#include "foundation/conversions.h"
#include "orderdb/ordermodule.h"
#include "orderdb/qvrdatamodule_internal.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/sessionloghook.h"

namespace brevanth {

using namespace qvrdetail;

// The constructor does not set this pointer and the destructor does not reset it: the owner does
// both. The hook reads it at each call, so tables find no module until it is assigned and must not
// find it once the module is freed.
TQVRDataModule* QVRDataModule = nullptr;

// Wires the components together without opening a connection; that waits for `initialisesql`. Both
// the DBX-style and the Zeos-style queries are prepared here, so either engine can be chosen
// later.
TQVRDataModule::TQVRDataModule() {
  // Tables that no module bound ask for the module of the run.
  setrunordermodulehook([]() -> tordermodule* { return QVRDataModule; });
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

  // Holds references, so the copies the loop makes still wire the module's own members.
  struct Chain {
    TSQLDataSet& q;
    const char* text;
    TDataSetProvider& p;
    TClientDataSet& c;
    TProviderOptions options;
  };
  // The options differ by table: only orders asks for field properties, and settings alone goes
  // without the automatic refresh.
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
    // Updates find their row by key alone, so a row that another program changed meanwhile is
    // still matched and written.
    ch.p.UpdateMode = upWhereKeyOnly;
    ch.c.SetProvider(&ch.p);
  }
  // There is no Zeos query for traces, so the loop covers four tables where the chains above cover
  // five.
  for (TZQuery* z : {&ZQTarvemonddb, &ZQSettingsdb, &ZQJobsdb, &ZQTraydb}) {
    z->SetConnection(&ZConnection1);
    // Here the WHERE clause compares all the original values, so a row changed meanwhile matches
    // nothing and the update fails instead of overwriting it.
    z->WhereMode = wmWhereAll;
  }
  // Orders updates write every column, not just the changed ones.
  ZQTarvemonddb.UpdateMode = umUpdateAll;
  // The handlers capture `this`, which stays valid because the module cannot be copied or moved.
  // Orders has a separate open handler for each engine, while settings and jobs share one between
  // both.
  SQLTarvemonddb.AfterOpen = [this](TDataSet& d) { SQLTarvemonddbAfterOpen(d); };
  ZQTarvemonddb.AfterOpen = [this](TDataSet& d) { ZQTarvemonddbAfterOpen(d); };
  SQLSettingsdb.AfterOpen = [this](TDataSet& d) { SQLSettingsdbAfterOpen(d); };
  ZQSettingsdb.AfterOpen = [this](TDataSet& d) { SQLSettingsdbAfterOpen(d); };
  SQLJobsdb.AfterOpen = [this](TDataSet& d) { SQLJobsdbAfterOpen(d); };
  ZQJobsdb.AfterOpen = [this](TDataSet& d) { SQLJobsdbAfterOpen(d); };
  cdsTarvemond.OnPostError = [this](TDataSet& d, const EDatabaseError& e, TDataAction& a) {
    cdsTarvemondPostError(d, e, a);
  };
  // The action parameter is left untouched, so this only logs and the dataset's own default
  // decides what follows; the delete handler does the same.
  cdsTarvemond.OnEditError = [](TDataSet&, const EDatabaseError& e, TDataAction&) {
    callglobalsessionlog(std::string("Edit error:") + e.what());
  };
  cdsTarvemond.OnDeleteError = [](TDataSet&, const EDatabaseError& e, TDataAction&) {
    callglobalsessionlog(std::string("Delete error:") + e.what());
  };
  cdsTarvemond.OnNewRecord = [](TDataSet&) { callglobalsessionlog("New Record"); };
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
    // `closesql` runs only when a connection answers. The check and the close are both inside the
    // try, because an exception leaving a destructor would end the program.
    if (dbconnected()) closesql();
  } catch (const std::exception&) {
    // Destruction ends quietly: the process is letting go of the server anyway.
  }
  LastWins = false;
}

// The text goes to the session log for reading and into `sqlerrorlist`, where code can look for it
// afterwards.
void TQVRDataModule::reporterror(const std::string& text) {
  callglobalsessionlog(text);
  sqlerrorlist.push_back(text);
}

// A non-empty `RestoreSQL` wins whatever `fullmode` says. Otherwise the choice is between all
// columns and the eight that identify an order and give its status, dates and tray.
// `Orderstablename` is inserted as it stands, so it must already carry its quotes, as the default
// "`orders`" does.
std::string TQVRDataModule::MakeSQLStr(bool fullmode) const {
  if (!RestoreSQL.empty()) return RestoreSQL;
  // The system's own text, two blanks after the asterisk: stored requests show it.
  if (fullmode) return "SELECT *  FROM " + Orderstablename;
  return "SELECT `AutoJobnum`, `OrderID`, `AccountNo`, `Reference`, `OrderStatus`"
         ", `EnteredDate`, `ReceivedDate`, `JobTray` FROM " +
         Orderstablename;
}

// An empty `Databasename` counts as live, so the answer is true before any name is set; otherwise
// the names are compared without regard to letter case.
bool TQVRDataModule::UsingLivedb() const {
  return Databasename.empty() || sametextignorecase(Databasename, LiveDatabasename);
}

}  // namespace brevanth
