// The MySQL database of the record-table layer.
//
// tMysqlJardatabase owns a connection of its own, or borrows one handed in a
// tdb_sharedconnection (then it never sets the connection's parameters, never
// disconnects it and never frees it). Every record table opens its queries on
// this connection. The database registers itself in the jar session when
// built and leaves it when done; done drops the temporary tables made through
// it, closes the tables still open on it and leaves none of its tables a way
// back to it. It frees no table: whoever made one frees it.
//
// Table names given to Droptable are checked (letters, digits, "_", "$") and
// backquoted; a drop that leaves the table in place answers false.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "recordtables/jarsession.h"
#include "recordtables/readanswer.h"

namespace brevanth {

class TCustomConnection;
class TCustomQuery;
class TSQLConnection;
class TZConnection;
class tdb_sharedconnection;

class tMysqlJardatabase : public tjardatabase {
 public:
  TSQLConnection* connection = nullptr;  // the own connection or a borrowed one
  TZConnection* ZConnection = nullptr;   // borrowed
  bool UsingZeos = false;
  bool useexternalconnection = false;
  std::string logchangesfolder;
  std::string configpath;
  std::string connectionnum;
  std::string adatabasename;
  std::string ausername;
  std::string apassword;  // in memory only; never logged
  std::string ahostname;
  std::string workingfolder;
  std::string SavedCurrent;
  TDateTime lasttmpchecktime = 0;
  std::vector<std::string> temptablelist;
  bool retainserverorder = false;
  bool wantordered1 = false;
  std::string logname;
  std::string exename;
  std::string gotip;
  bool uselogging = true;
  std::string dbproductversion;
  std::string dbproductname;
  int32_t ver1 = 0;
  int32_t ver2 = 0;
  std::vector<std::string> fulllog;
  std::vector<std::string> sharedopeninfolist;
  // "table index" of the indexes the server refused to add on this
  // database: a table opened again does not ask (nor log the refusal) twice.
  std::set<std::string> refusedindexes;

  // `passconnection` may be null (own connection); a holder passed in must
  // hold at least one connection.
  tMysqlJardatabase(const std::string& pdatabasename, tdb_sharedconnection* passconnection,
                    const std::string& portno);
  ~tMysqlJardatabase() override;  // done

  bool ismysql() const override { return true; }

  void configure(const std::string& pDatabasename, const std::string& pusername,
                 const std::string& ppassword, const std::string& phostname, int32_t pPortnum);
  void setdrivers(const std::string& dbxmysdllname, const std::string& libmysqldllname);
  // open, opendatabase and opencurrentdatabase pass connection errors on as exceptions.
  void open() override;
  void opendatabase(const std::string& pDatabasename, const std::string& pusername,
                    const std::string& ppassword, const std::string& phostname,
                    const std::string& driverfolder, int32_t pPortnum);
  void opencurrentdatabase();
  bool opened() override;
  void close() override;

  // The database's table names into `list`: found, none, or not read (the
  // list is then empty and the session log says why). A table a failed read
  // does not list is not a table that is not there.
  treadanswer gettablenamelist(std::vector<std::string>* list);
  // Whether the database has the table (in any letter case): found, none,
  // or not read.
  treadanswer tableexistsindatabase(const std::string& tablename);
  // True when the table is gone (or was never there); false when it is
  // still there or its absence could not be read.
  bool Droptable(const std::string& tablename);
  void cleartemporarytables(const std::string& matchid);
  void closeactivetables() override;
  void detachtables() override;
  void setlogchangesfolder();
  // The rows of a query, each its fields joined by `aDelim`; their number.
  // Throws EDatabaseError when the query fails.
  int32_t RowsAsDelimitedList(const std::string& aSQL, std::vector<std::string>& aResult, char aDelim);

  // Runs a statement that returns no rows on this database's connection;
  // throws on failure. For the layer's own maintenance statements.
  void execdirect(const std::string& sql);
  // A query on this database's connection (ZeosLib or DBX, whichever the
  // database uses) holding `sql`; ":name" parameters are bound unless
  // the caller switches ParamCheck off.
  std::unique_ptr<TCustomQuery> newquery(const std::string& sql);
  // The connection in use (ZeosLib or DBX); null when there is none.
  TCustomConnection* link() const;

 private:
  std::unique_ptr<TSQLConnection> ownconnection_;  // the own connection; `connection` observes it
};

}  // namespace brevanth
