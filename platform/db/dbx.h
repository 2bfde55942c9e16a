// The MariaDB connection and query components of the record-table layer.
//
// TSQLConnection keeps its settings as a list of
// NAME=value parameter lines (HostName, Database, User_Name, Password, Port,
// matched without regard to case, the last line of a name winning) beside
// the driver and library names, which are kept for the callers but not
// needed here (the client library is linked in). A Port that is no number
// or 0 means 3306; a number outside 1 to 65535 fails the open.
//
//   TSQLConnection con;
//   con.SetParam("HostName", "127.0.0.1"); con.SetParam("Database", "lab");
//   con.SetParam("User_Name", "lab"); con.SetParam("Password", pw);
//   con.Open();
//   TSQLDataSet q; q.SetSQLConnection(&con);
//   q.SetCommandText("SELECT * FROM orders WHERE AccountNo = :acc");
//   q.ParamByName("acc").SetAsString("ACC1");
//   q.Open();
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace brevanth {

class TSQLDataSet;

class TSQLConnection : public TCustomConnection {
 public:
  std::string ConnectionName;  // a named connection; kept, not resolved
  std::string DriverName = "MYSQL";
  std::string LibraryName;
  std::string VendorLib;
  std::string GetDriverFunc;
  bool LoginPrompt = false;
  bool KeepConnection = true;
  bool LoadParamsOnConnect = false;

  std::vector<std::string>& Params() { return params_; }
  const std::vector<std::string>& Params() const { return params_; }
  // The value of the last line whose name equals `name` without regard to case; "" when none.
  std::string ParamValue(std::string_view name) const;
  // Replaces the last line of that name (without regard to case), or appends one.
  void SetParam(std::string_view name, std::string_view value);

  // Product name and version of the open connection ("MySQL", the server's version text).
  std::string ProductName() { return TCustomConnection::ProductName(); }
  std::string ProductVersion() { return ServerVersion(); }

  // Runs `sql` with the values of the same-named `params` (may be null). With
  // `resultSet`, a SELECT's rows come back in a new open query on this
  // connection (the caller owns it) and the result is 0; otherwise the rows
  // affected.
  int64_t Execute(const std::string& sql, const TParams* params, std::unique_ptr<TSQLDataSet>* resultSet = nullptr);

 protected:
  dbdetail::ConnectSpec Spec() const override;

 private:
  std::vector<std::string> params_;
};

enum TSQLCommandType { ctQuery, ctTable, ctStoredProc };

class TSQLDataSet : public TCustomQuery {
 public:
  void SetSQLConnection(TSQLConnection* c) { SetConnectionBase(c); }
  TSQLConnection* SQLConnection() const { return static_cast<TSQLConnection*>(ConnectionBase()); }

  void SetCommandText(std::string_view sql) { SetSQLText(sql); }
  const std::string& CommandText() const { return SQLText(); }
  TSQLCommandType CommandType = ctQuery;
  int MaxBlobSize = -1;
  std::string SchemaName;

  // Runs the statement (no result set); the rows affected. `directExecute` is accepted for the callers.
  int64_t ExecSQL(bool directExecute = false) { return TCustomQuery::ExecSQL(); }
};

}  // namespace brevanth
