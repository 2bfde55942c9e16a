// The dataset wrapper: one SQL query (a DBX TSQLDataSet or a ZeosLib TZQuery)
// feeding a client dataset through a provider the owner sets up.
//
// It sets the query text (adding an ORDER BY on the primary index of a
// DBX table that has a descending index), opens and closes the query and
// the client dataset, runs statements, and recovers from a lost server
// connection by a fixed ladder of lettered steps, each logged as
// "Opencds <letter> <text>". Log lines collect in `loglist` and reach the
// file `logname` at the next closecds; an empty name discards them.
//
// Only the ZeosLib query is used where a step takes one branch; a wrapper
// with both queries bound acts on both elsewhere, ZeosLib first.
//
// Promises beyond the plain steps: a retry or reconnect re-runs the query
// only when its text is a SELECT or SHOW, so a failed write is never sent
// twice; passwords in logged texts are masked as "***".
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "platform/datetime.h"

namespace brevanth {

class TSQLDataSet;
class TZQuery;
class TClientDataSet;

class QVRDatasetdefn {
 public:
  QVRDatasetdefn();  // create
  ~QVRDatasetdefn() = default;
  QVRDatasetdefn(const QVRDatasetdefn&) = delete;
  QVRDatasetdefn& operator=(const QVRDatasetdefn&) = delete;

  TSQLDataSet* ASQL = nullptr;  // not owned
  TZQuery* AZeos = nullptr;     // not owned
  std::string Lastsql;          // as given to setsql, without an added ORDER BY
  std::string errmess;          // last failure of Closedb, closedown or Empty_table
  TDateTime openedtime = 0;
  bool indescending = false;    // set by Checkindex, never cleared
  std::string primaryindex;     // the DBX primary index's fields, comma separated
  std::string logname;          // "" = log lines are discarded
  StringList loglist;
  std::string exename;
  bool goneaway = false;        // a ladder text named a lost connection; never cleared
  // Ladder steps that failed so far and the text of the latest (secrets
  // masked), never cleared: a caller that counted them before a request can
  // tell what that request waited for, after loglist has gone to its file.
  int failedsteps = 0;
  std::string lastfailedstep;
  // The server's (or the client library's) error number of the latest
  // failed step; 0 when it gave none.
  int lastfailedcode = 0;

  void init();
  bool IsZeos() const { return AZeos != nullptr; }

  void setsql(const std::string& sql);
  std::string currentsql() const;
  void SetParam(const std::string& name, std::string_view value);
  // Adds a parameter to the DBX query when bound, else to the ZeosLib query.
  void AddParam(const std::string& name, std::string_view value);
  void AddParam(const std::string& name, const char* value) { AddParam(name, std::string_view(value)); }
  void AddParam(const std::string& name, int64_t value);
  void AddParam(const std::string& name, int value) { AddParam(name, static_cast<int64_t>(value)); }
  void AddParam(const std::string& name, double value);
  bool Prepare();

  void Opendb();  // raises
  void Closedb();
  void closedown();
  void SetActive(bool active);
  // True when the client dataset is open at the end; never raises for a database failure.
  [[nodiscard]] bool opencds(TClientDataSet& cds);
  void closecds(TClientDataSet& cds);
  [[nodiscard]] bool resetconnection();
  void Cancelupdates();

  // "" or the message of an exception that escaped; test cds.Active() for the outcome.
  std::string RunSQLstr(TClientDataSet& cds, const std::string& sql);
  // Runs a statement that returns no rows and reopens the dataset; the
  // result describes the outcome ("Success ...", "N rows affected ...",
  // "Error in ExecSql...").
  std::string ExecSQLstr(TClientDataSet& cds, const std::string& sql);
  // Empties the table on the server, all or nothing: false (why in errmess)
  // leaves every row there. ZeosLib: the deletions stay pending then.
  [[nodiscard]] bool Empty_table(const std::string& tablename, TClientDataSet& cds);
  bool Checkindex();

  void Getfieldnames(StringList& list);
  std::string fieldnamesasstr(TClientDataSet& cds);
  std::string dataasstr(TClientDataSet& cds);
  void log(const std::string& message);

 private:
  void ladderlog(const std::string& letter, const std::string& text);
  void ladderlog(const std::string& letter, const std::exception& failure);
  // Deactivates the query, reconnects its connection and activates it again;
  // a failure is logged under `kletter`, as a ladder step or a reset step.
  bool reconnectquery(bool ladder, const std::string& kletter);
  bool execstatement(TClientDataSet& cds, const std::string& sql, std::string& result);
};

}  // namespace brevanth
