// The connection and query components that speak MariaDB or SQLite.
//
// TZConnection speaks MariaDB when its protocol names mysql or mariadb
// ("mysql", "mysql-5", ...) and SQLite when it names sqlite ("sqlite",
// "sqlite-3"); then Database is the database file. Properties are
// NAME=value lines kept for the callers (not interpreted).
//
//   TZConnection zc; zc.Protocol = "mysql-5"; zc.HostName = "127.0.0.1";
//   zc.Database = "lab"; zc.User = "lab"; zc.Password = pw; zc.Connect();
//   TZQuery q; q.SetConnection(&zc); q.SetSQL("SELECT * FROM jobs"); q.Open();
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace brevanth {

class TZConnection : public TCustomConnection {
 public:
  std::string Protocol = "mysql";
  std::string HostName;
  int Port = 0;  // 0: 3306; one outside 1 to 65535 is refused by Open
  std::string Database;
  std::string User;
  std::string Password;
  std::vector<std::string> Properties;
  bool LoginPrompt = false;

  void Connect() { Open(); }
  void Disconnect() { Close(); }
  using TCustomConnection::GetTableNames;
  std::string ServerVersionStr() { return ServerVersion(); }
  // Table names matching a LIKE pattern ("" = all).
  void GetTableNames(const std::string& pattern, std::vector<std::string>& names);
  // Runs a statement; true when it ran. Raises on failure.
  bool ExecuteDirect(const std::string& sql) { TCustomConnection::ExecuteDirect(sql); return true; }
  bool ExecuteDirect(const std::string& sql, int& rowsAffected) {
    rowsAffected = static_cast<int>(TCustomConnection::ExecuteDirect(sql));
    return true;
  }

 protected:
  dbdetail::ConnectSpec Spec() const override;
};

// How the ZeosLib query finds a row when it resolves changes itself.
enum TZWhereMode { wmWhereKeyOnly, wmWhereAll };
enum TZUpdateMode { umUpdateChanged, umUpdateAll };

class TZQuery : public TCustomQuery {
 public:
  void SetConnection(TZConnection* c) { SetConnectionBase(c); }
  TZConnection* Connection() const { return static_cast<TZConnection*>(ConnectionBase()); }

  // The SQL lines; SetSQL replaces them all.
  void SetSQL(std::string_view sql) { SetSQLText(sql); }
  const std::string& SQL() const { return SQLText(); }
  std::vector<std::string> SQLLines() const;  // split at line breaks, without a final empty line

  TZWhereMode WhereMode = wmWhereKeyOnly;
  TZUpdateMode UpdateMode = umUpdateChanged;
  bool CachedUpdates = false;
  void CancelUpdates() {}  // rows reach the server through the client dataset's provider

  void ExecSQL() { TCustomQuery::ExecSQL(); }
};

}  // namespace brevanth
