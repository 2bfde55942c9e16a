// The laboratory order database as the rest of the program sees it.
//
// One module holds the connection to the server (the DBX-style connection or
// the ZeosLib-style one, which also speaks SQLite), five query -> provider ->
// client dataset chains for `orders`, `settings`, `jobs`, `tray` and `trace`,
// one dataset wrapper per chain and the order table's record-access object.
//
// Calling order: create, `initialisesql` once with the files folder, the
// account and a log list, test `dbconnected`, use the requests, `closesql`
// before the module is freed. Set-up and requests never raise: failures end
// as lines in the caller's log list and in `sqlerrorlist`, with `dbconnected`
// false. No password, nor its cipher text, is ever written to a log line.
// The tables it owns see it as a `tordermodule` (ordermodule.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/delimited.h"
#include "orderdb/dbjobs.h"
#include "orderdb/dborder.h"
#include "orderdb/dbsetting.h"
#include "orderdb/dbtrace.h"
#include "orderdb/dbtray.h"
#include "orderdb/labconfigrec.h"
#include "orderdb/ordermodule.h"
#include "platform/datetime.h"
#include "platform/db/clientdataset.h"
#include "platform/db/dbx.h"
#include "platform/db/provider.h"
#include "platform/db/zeos.h"
#include "recordtables/readanswer.h"

namespace brevanth {

class QVRDatasetdefn;
namespace qvrdetail {
struct SetupState;
}  // namespace qvrdetail

class TQVRDataModule final : public tordermodule {
 public:
  TQVRDataModule();            // DataModuleCreate
  ~TQVRDataModule() override;  // DataModuleDestroy
  TQVRDataModule(const TQVRDataModule&) = delete;
  TQVRDataModule& operator=(const TQVRDataModule&) = delete;

  // --- designed components ---
  TSQLConnection SQLConnection1;
  TSQLDataSet SQLTarvemonddb, SQLSettingsdb, SQLJobsdb, SQLTraydb, SQLTracedb;
  TDataSetProvider dspTarvemond, dspSettings, dspJobs, dspTray, dspTrace;
  TClientDataSet cdsTarvemond, cdsSettings, cdsJobs, cdsTray, cdsTrace;
  TZConnection ZConnection1;
  TZQuery ZQTarvemonddb, ZQSettingsdb, ZQJobsdb, ZQTraydb;

  // --- fields ---
  bool Simulatefailure = false;
  bool UsingUTF = false;
  std::string Drivername, Libraryname, vendorlib;
  std::string DatabaseConnection;
  int Portnum = 3306;
  bool NoDatabase = false;
  bool fDBConnected = false;
  // Declared before the table objects, which flush through them as they go:
  // a module destroyed without closesql (the link lost, a close that
  // raised) must not leave a table flushing through a freed definition.
  std::unique_ptr<QVRDatasetdefn> QVROrderds, QVRJobsds, QVRTrayds, QVRSettingds, QVRTraceds;
  std::unique_ptr<TDBorder> DBOrder;
  std::unique_ptr<TDBSetting> DBSetting;
  // Made by Setcdsetc while their tables are used, freed by closesql.
  std::unique_ptr<TDBJobs> DBJobs;
  std::unique_ptr<TDBTray> DBTray;
  std::unique_ptr<TDBTrace> DBTrace;
  int Recordlimit = 2000;
  std::string AdminSql;
  std::string ForceDatabasename, ForceHostName, ForceUserName, ForceUserPassword;
  std::string ArchiveName, ArchiveHost;
  std::string LiveDatabasename;
  std::string DBHost, DBUsername, DBUserpassword;
  std::string DBProductversion, DBProductname;
  int ver1 = 0, ver2 = 0;
  StringList sqlerrorlist;
  bool sqlinitialised = false;
  StringList TableNameslist;
  bool UseJobsTable = false, UseTraceTable = false;
  // Filled from the settings rows at set-up; its `notread` set while a read
  // of them did not come. Printers take it through readlabsettings.
  tlabconfigrec LabConfigrec;
  std::string JobheadersAccount;
  std::string ResetSQLFilesfolder, ResetSQLUserAccount;
  bool OrderIdBasedonentereddate = false;
  bool UsingZeos = false, UsingSQLite = false, SQLiteMemory = false;
  TDateTime DBTime = 0;
  std::string DBPath;
  std::string Orderstablename = "`orders`";
  std::string RestoreSQL;
  int SmallSearchlimit = 200;
  TDateTime Lastjobsreloadtime = 0;
  bool Uselogging = true;
  bool LastWins = false;
  bool RunSQLSuccess = false;
  bool Suppliersfound = false;
  std::unique_ptr<StringList> Suppliersused;
  TDataSet* cdsTarvemond_Datasetinerror = nullptr;  // recorded by the post-error handler
  // The configuration file that the last set-up read (for messages).
  std::string Configfilename;
  // Whether the latest set-up found a readable configuration that names a
  // database, and so tried a server: without one no wait brings a connection.
  bool Configured = false;
  // What kept the latest set-up from its connection or its tables: the
  // server's (or the client library's) error number, 0 when none was given,
  // and its message. Both empty after a set-up that opened them.
  int Setuperrorcode = 0;
  std::string Setuperror;
  // Opens of the settings table that failed so far, never cleared, and the
  // server's words for the latest: as the orders wrapper's failed steps do,
  // they tell a caller what a set-up waited for.
  int Settingsfailedtries = 0;
  std::string Settingsfailure;
  // The same for the set-up's logins: a server that refused the connection
  // (at its limit of connections, say) kept the set-up waiting as well.
  int Connectfailedtries = 0;
  std::string Connectfailure;
  // Values of the configuration file that the latest set-up could not read,
  // each a line naming the key, its value and what stands in for it.
  StringList Confignotes;
  // A value of the configuration file for which the latest set-up tried no
  // server (a port out of range, a password placeholder whose table could
  // not be read), as a line naming the file, the key and the value or the
  // table's file; empty when none.
  std::string Configrefusal;

  // --- connection set-up and close-down ---
  void initialisesql(const std::string& pFilesfolder, const std::string& useraccount, StringList* loglist);
  void closesql();
  void reporterror(const std::string& text) override;
  std::string MakeSQLStr(bool fullmode) const;
  bool UsingLivedb() const;
  bool AddEnteredIndex() const { return false; }
  TClientDataSet& ordersdataset() override { return cdsTarvemond; }
  TDBorder* ordertable() override { return DBOrder.get(); }
  TDBTray* traytable() override { return DBTray.get(); }

  // --- datasets, requests and recovery ---
  void Setcdsetc(StringList* loglist);
  bool connectcdsTarvemond(StringList* loglist);
  bool connectcdsSettings();
  // LabConfigrec for a print: read again from the settings rows (opened
  // again when they are not open) when its last read did not come. False,
  // `why` naming the setting and the failure, while it cannot be.
  [[nodiscard]] bool readlabsettings(std::string& why);
  bool opencds();
  // Closes the orders dataset; what DBOrder holds pending is applied first
  // (applyorderchanges).
  void closecds();
  // DBOrder's pending changes applied before a read or a statement replaces
  // the orders rows, so that none is dropped unasked; what the apply drops
  // is kept for the caller's next flush (orderdb/dbaccess.h).
  void applyorderchanges();
  double RunSQLRequest(const std::string& sql) override;
  // RunSQLRequest for a selection whose rows are wanted once, in order, and
  // not kept: `visit` gets each row, as a dataset on that row, and its
  // number; number 1 starts over (an open tried again). While the orders keep
  // the server's order the rows come from the server one at a time and the
  // orders dataset opens empty, so memory does not grow with the selection;
  // otherwise they are loaded as RunSQLRequest loads them and visited in the
  // dataset's order. Returns the selection's row count, 0 when it did not open.
  int64_t RunSQLRequestRows(const std::string& sql, const std::function<void(TDataSet& row, int64_t recno)>& visit);
  // Runs the statements of `sql` (split at ";") one by one: each failure is
  // reported and the next still runs; ExecSQLSuccess says whether all ran.
  // With RestoreSQLAfterwards the orders are read again, a read that fails
  // being reported as RunSQLRequest's is (dbconnected false). The seconds taken.
  double ExecSQLRequest(const std::string& sql, bool RestoreSQLAfterwards) override;
  bool SQLConnected() const;
  bool OpenSQLConnection();
  void CloseSQLConnection();
  // Seconds after four failed reconnect attempts before `dbconnected` tries again.
  int ReconnectPauseSeconds = 30;
  // readdbconnected: a module not connected logs in again, on the
  // configured parameters only; unconfigured (never set up, or its latest
  // set-up found no usable configuration) it tries no server.
  bool dbconnected() override;
  void setdbconnected(bool value) override;  // writedbconnected
  bool canconnect();
  void Checkconnection();
  void ResetSQL();
  bool RestoreConnection();
  bool DropConnection();
  TDateTime GetDBTime();
  void Synctime();

  // Runs `work` as one transaction on the module's connection (a savepoint
  // inside the caller's open one): committed when it answers true, else, or
  // when it raises, undone, and the orders' and jobs' loaded rows are then
  // stale (the next find reads them). True when committed; otherwise `why`
  // holds the server's reason when beginning or committing failed or `work`
  // raised, and is empty when `work` answered false (its failure is its own).
  [[nodiscard]] bool writeasunit(const std::function<bool()>& work, std::string& why);

  // --- job numbers ---
  // The next job number from the counter row "NextNum" (rebuilt from the
  // table's highest number when the row is missing or `forcemaximum`); 0
  // when no number could be taken.
  int64_t findnextautonum(const std::string& puserAccount, const std::string& pJobReference,
                          bool forcemaximum) override;
  // Sets the counter row to x (adding it when missing); false when that failed.
  [[nodiscard]] bool Updatenextautonum(int64_t x);
  // The next value of the plain counter row `key` of `settings` (its value
  // + 1, or 1 when the row is missing, which is then added), read and
  // written in one transaction that holds the row's lock, so two programs
  // never get the same value. 0 when no value could be taken: nothing is
  // written then. Each failed try is reported with `failurenote` after the
  // server's message.
  int64_t takecounter(const std::string& key, const std::string& failurenote);
  // A counter with a rule of its own: `rule` gets the stored value (none
  // when the row is missing) while the row is locked and answers what to
  // store and what to hand out; it may read other tables meanwhile, and
  // whatever it throws is a failed try. The handed value, 0 when none could
  // be taken (nothing is written then).
  struct tcountertake {
    int64_t stored = 0;
    int64_t handed = 0;
  };
  using tcounterrule = std::function<tcountertake(std::optional<int64_t> stored)>;
  int64_t takecounter(const std::string& key, const std::string& failurenote, const tcounterrule& rule);
  // As takecounter, also answering in `day` the text of the row `daykey`
  // (empty when missing) as it stood when the value was taken: the day of
  // the counter the value belongs to.
  int64_t takecounterofday(const std::string& key, const std::string& daykey, std::string& day,
                           const std::string& failurenote);
  // The text of the row `daykey` (empty when missing) once no program is
  // beginning a day: read under the row's lock, so a day begun meanwhile
  // is seen. None when it could not be read (reported with `failurenote`).
  std::optional<std::string> settledcounterday(const std::string& daykey, const std::string& failurenote);
  // Begins a new day of the counter row `key` when the row `daykey` does not
  // hold `day`: writes `day` there and `startvalue` into `key` (adding the
  // rows when missing), both in one transaction that holds the day row's
  // lock, so of several programs only one begins the day. True when this
  // call began it; `oldday` then holds the day that ended. False when the
  // day had begun already or the rows could not be written (reported with
  // `failurenote`).
  [[nodiscard]] bool startcounterday(const std::string& key, const std::string& daykey, const std::string& day,
                       const std::string& startvalue, std::string& oldday, const std::string& failurenote);
  // As startcounterday, with a step that must be done before the new day
  // may begin (taking the old day's numbers back): `before` gets the day
  // that ends and runs while the day row is locked, so no other program
  // begins the day meanwhile. When it answers false (or throws) the day is
  // not begun, the rows keep the old day and the step is tried again with
  // the next try; what it did is its own to keep or name.
  enum class tdaystart { begun, already, failed };
  using tdaystep = std::function<bool(const std::string& oldday)>;
  [[nodiscard]] tdaystart begincounterday(const std::string& key, const std::string& daykey, const std::string& day,
                                          const std::string& startvalue, std::string& oldday,
                                          const std::string& failurenote, const tdaystep& before);

  // --- read requests (qvrdatamodule_reads.cpp): each reloads the orders
  // dataset with one selection; values become escaped literals. Those that
  // answer a text answer "" when the orders were read (none, maybe), else
  // why not ("Orders not read: ..."), which DBOrder's log gets too ---
  // Customer numbers in `cusnolist` restrict the accounts (none: every account).
  [[nodiscard]] std::string ReadCompletedOrders(bool fullmode, const std::string& enddate, int xdays,
                                                const StringList& cusnolist);
  [[nodiscard]] std::string ReadCurrentOrders() override;
  [[nodiscard]] std::string ReadCurrentOrdersPastStatus(int JobStatus);
  [[nodiscard]] std::string ReadCurrentOrderstatus();
  [[nodiscard]] std::string ReadCurrentOrdersinatray(int Maxlength);
  [[nodiscard]] std::string ReadRecentOrders(int days);
  // `alimit` above 0 keeps the first 100 orders. A text that is no ddmmyy
  // day is reported, leaves the orders dataset empty and is not read.
  [[nodiscard]] std::string ReadOrdersenteredonaday(const std::string& addmmyy, int alimit);
  // These and the first-job reads answer found or none when the orders were
  // read, not read when they were not: the orders dataset is then left
  // closed, never holding another read's rows, JobHeadersread is false and
  // DBOrder's `Lasterror` says why ("Orders not read: ...").
  treadanswer Readjob(const std::string& Jobid, const std::string& asource);
  treadanswer ReadAlljobs(int aLimit);
  treadanswer Readjobheaders(const std::string& useraccount);
  treadanswer Readjobsforaccount(const std::string& useraccount) { return Readjobheaders(useraccount); }
  treadanswer Readrecentordersforaccount(const std::string& UserAccount, int days, bool selectall);
  treadanswer ReadjobheadersforAccounts(const StringList& Accountlist);
  treadanswer Reload();
  // The first-job reads try the open four times. The form with a day tries
  // an open that fails without raising only once, and answers not read then.
  treadanswer ReadFirstJob() { return Readfirstjob(std::string(), 10); }
  treadanswer Readfirstjob(const std::string& useraccount) { return Readfirstjob(useraccount, 1); }
  treadanswer Readfirstjob(const std::string& useraccount, int alimit);
  treadanswer Readfirstjob(const std::string& useraccount, const std::string& afterdate);
  treadanswer Readfirstjobafter(const std::string& useraccount, int64_t firstjobnum);
  // Orders by typed conditions (never SQL text), then their jobs. These and
  // readordersinatray answer "" when the orders were read (none, maybe), else
  // why not ("Orders not read: ..."), which DBOrder's log gets too.
  [[nodiscard]] std::string ReadOrdersandJobs(const tordersfilter& where, const std::string& userstr);
  [[nodiscard]] std::string Readrelevantorders(const std::string& fromyymmdd, const std::string& toyymmdd,
                                 const std::string& UserAccount, const std::string& Userstr);
  [[nodiscard]] std::string ReadCompletedordersandjobs(const std::string& ayymmdd, const std::string& UserAccount,
                                         const std::string& CurrentOrderId, const std::string& Userstr);
  // Orders by job numbers or order keys, then their jobs: found when jobs
  // were loaded, none when no order or no job was there, not read when the
  // orders or their jobs could not be read (DBOrder's log says why).
  treadanswer ReadOrdersandJobsfromalist(const StringList& olist, const std::string& userstr);
  treadanswer ReadOrdersandJobsByJobNumFromalist(const StringList& olist, const std::string& userstr);
  treadanswer ReadOrderIDsandJobsfromalist(const StringList& olist, const std::string& userstr);
  // The jobs of the loaded orders: "" when read, else why not.
  [[nodiscard]] std::string Readjobsforloadedorders(const std::string& userstr);
  [[nodiscard]] std::string Readjobnumbersforloadedorders(const std::string& userstr);
  // The traces of the loaded orders (all, or those of today): "" when
  // read, else why not.
  [[nodiscard]] std::string Readtracesforloadedorders(const std::string& userstr);
  [[nodiscard]] std::string Readtracesfortoday(const std::string& userstr);
  // The order of one job number; false when the orders could not be read
  // (DBOrder's log says why), true when read, whether or not it was found.
  [[nodiscard]] bool ReadJobnum(int64_t Jobnum);
  [[nodiscard]] std::string readordersinatray();
  // A negative limit reads the whole day (the end of the range is the day's
  // last order). "" when both days were read, else why not.
  [[nodiscard]] std::string FindOrdernumberrange(const std::string& fromddmmyy, const std::string& toddmmyy, int64_t& startno,
                                   int64_t& endno);
  void findsuppliers();

  // --- job list texts (qvrdatamodule_joblist.cpp) ---
  // Appends the current order and jobs records as one "<NEWJOB>" record.
  void Addcurrentjobtojoblist(StringList& joblist);
  // Reads every record into the two records; they hold the last one after.
  void ReadImportfile(const StringList& joblist);
  // Adds the jobs of a job list file that are missing; with `allowupdate`
  // also updates the ones that exist. A record whose order key is not of its
  // own account is skipped and reported.
  void ReadfromImportfile(const std::string& Importfilename, bool allowupdate);

  // Dataset events.
  void SQLJobsdbAfterOpen(TDataSet& DataSet);
  void SQLTarvemonddbAfterOpen(TDataSet& DataSet);
  void ZQTarvemonddbAfterOpen(TDataSet& DataSet);
  void SQLSettingsdbAfterOpen(TDataSet& DataSet);
  void cdsTarvemondPostError(TDataSet& DataSet, const EDatabaseError& E, TDataAction& Action);
  void dspTarvemondUpdateError(const EDatabaseError& E, TUpdateKind UpdateKind);
  void cdsJobsReconcileError(TClientDataSet& DataSet, const EDatabaseError& E, TUpdateKind UpdateKind,
                             TReconcileAction& Action);
  void cdsTarvemondReconcileError(TClientDataSet& DataSet, const EDatabaseError& E, TUpdateKind UpdateKind,
                                  TReconcileAction& Action);

 private:
  using SetupState = qvrdetail::SetupState;
  void readconfiguration(SetupState& s);
  void setconnectionparam(SetupState& s, const std::string& name, const std::string& value);
  void setlibrarypath(SetupState& s);
  void setdbxparams(SetupState& s);
  void setupzeos(SetupState& s);
  void setupdbx(SetupState& s);
  bool connectzeos(SetupState& s, StringList& tables);
  bool connectdbx(SetupState& s, StringList& tables);
  void logconnectionparams(SetupState& s);
  void connectconfigured(SetupState& s, const std::string& useraccount);
  void notesetupfailure(const std::exception& e);
  void noteconnectfailure(SetupState& s, const std::exception& e);
  void setorderflags(QVRDatasetdefn& wrapper, bool all);
  void setorderfieldflags(const StringList& names, bool all);
  void reconnecttables(StringList* loglist);
  TCustomConnection& activeconnection();
  std::unique_ptr<TCustomQuery> counterquery(const std::string& sql);
  std::optional<std::string> lockcounterrow(const std::string& key);
  void writecounterrow(const std::string& key, bool exists, const std::string& value);
  int64_t getmaxautojobnum(int64_t bound, bool verbose);
  struct OrdersRead;
  // 1 opened, 0 not opened (or not connected), -1 raised.
  int readorders(const OrdersRead& r);
  // readorders as a read request answers: "" when read, else why not;
  // `opened`, when given, gets readorders' answer.
  std::string ordersread(const OrdersRead& r, int* opened = nullptr);
  // "Orders not read: " and `reason`, told to DBOrder as well.
  std::string ordersnotread(const std::string& reason);
  // "Jobs not read: " and why the jobs' read failed, told to DBOrder as well.
  std::string jobsnotread();
  // The answer of a read of the orders that said `why` ("" when it came).
  treadanswer ordersanswer(const std::string& why);
  // Reloads the orders dataset with `sql`: "" when it opened, else why not.
  std::string selectorders(const std::string& sql);
  std::string ordersandjobs(const std::string& sql, const std::string& userstr);
  // "" when the orders were read, else why not.
  std::string readfirst(const std::string& sql, bool testopen);
  // Walks the loaded orders into their key and job-number lists; the count.
  int walkloadedorders(bool escapeids, bool todayonly);
  std::string readtracesforloaded(const std::string& userstr, bool todayonly);
  // Orders by job numbers or order keys, then their jobs.
  treadanswer ordersthenjobs(const StringList& olist, const std::string& userstr, bool byorderids,
                             bool byjobnumbers);

  std::string InitialCommandtext;
  bool Alljobsmode = false;
  std::string refreshonfindmode;
  int dbconnecttries = 0;
  // When the last round of reconnect attempts was spent.
  std::optional<std::chrono::steady_clock::time_point> reconnectsspent_;
  bool closingdown = false;
};

// The module's one instance while a run uses it (the form creates and frees it).
extern TQVRDataModule* QVRDataModule;

}  // namespace brevanth
