// The server behind a connection: MariaDB through libmariadb, or an SQLite
// file through libsqlite3. Internal to platform/db.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/detail/rowstore.h"
#include "platform/db/fielddef.h"
#include "platform/db/indexdefs.h"

namespace brevanth {
class TParam;
}

namespace brevanth::dbdetail {

// Receives the rows of a result straight into compact storage.
class ResultSink {
 public:
  virtual ~ResultSink() = default;
  virtual void Begin(std::vector<TFieldDef> defs) = 0;  // before any row
  virtual const RowFormat& Format() const = 0;
  virtual char* AllocRow(size_t bytes) = 0;
  virtual void AddRow(const char* row) = 0;
};

struct ConnectSpec {
  bool sqlite = false;
  std::string host;
  // 0: 3306. One outside 1 to 65535 is refused by the connection's Open,
  // never cut to the 16 bits the client library keeps.
  int64_t port = 0;
  std::string socket;
  std::string database;  // SQLite: the file (":memory:" allowed)
  std::string user;
  std::string password;
  // Seconds; see TCustomConnection.
  unsigned connectTimeout = 15;
  unsigned readTimeout = 600;
  unsigned writeTimeout = 600;
};

// The port a network link goes to: the one configured, else MySQL's 3306.
// Never 0, for which the client library would take MYSQL_TCP_PORT from the
// environment and so reach whatever server that names.
inline unsigned LinkPort(const ConnectSpec& spec) { return spec.port ? static_cast<unsigned>(spec.port) : 3306; }

// How the server ended the transaction open on a link when one of its
// statements failed.
enum class TransactionEnd {
  // The whole of it undone: a deadlock victim, a lock wait time-out where the
  // server rolls back on one.
  RolledBack,
  // The failed statement is one the server commits the open transaction
  // before (a CREATE TABLE, say): the work before it is stored.
  CommittedBefore,
  // Neither can be told (a procedure's statement ended it, say).
  Unknown,
};

// A statement's failure as the server or client library told it.
struct StatementFailure {
  std::string message;
  int code = 0;
  // For a failure that ended the transaction: how, and the statement as a
  // report names it.
  TransactionEnd end = TransactionEnd::RolledBack;
  std::string statement;
};

struct RunResult {
  bool hasRows = false;
  int64_t affected = 0;
  uint64_t insertId = 0;
};

class Session {
 public:
  virtual ~Session() = default;
  virtual std::string ServerVersion() = 0;
  virtual std::string ProductName() = 0;
  virtual uint64_t ConnectionId() = 0;
  // Runs one statement; `params` (may be empty) are bound to its "?" in order.
  // Rows of a result go to `sink` (or are read and dropped when it is null).
  virtual RunResult Run(std::string_view sql, const std::vector<const TParam*>& params, ResultSink* sink) = 0;
  virtual std::vector<TIndexDef> IndexesOf(const std::string& table) = 0;
  virtual std::vector<std::string> TableNames() = 0;
  // Lets the next LOAD DATA LOCAL INFILE read exactly this file ("" = none).
  virtual void AllowLocalInfile(const std::string& path) = 0;
  // Quotes a name for SQL text.
  virtual std::string QuoteName(std::string_view name) const = 0;
  // True once a statement found the link to the server gone: nothing more
  // can run on it.
  virtual bool Lost() const { return false; }
  // A link idle for `idleSeconds` or more asks the server whether it is still
  // there (a restarted server has dropped it); a link that is gone becomes
  // Lost. Never raises.
  virtual void CheckAlive(unsigned idleSeconds) {}
  // The failure of a statement that ended the transaction open on the link
  // (its `end` says how); null when none since the last
  // ForgetEndedTransaction.
  virtual const StatementFailure* EndedTransaction() const { return nullptr; }
  virtual void ForgetEndedTransaction() {}
};

std::unique_ptr<Session> OpenMySQL(const ConnectSpec& spec);   // raises EDatabaseError
std::unique_ptr<Session> OpenSQLite(const ConnectSpec& spec);  // raises EDatabaseError

// Error numbers of the client library that mean the link to the server is gone.
bool IsConnectionLost(int code);
// Error numbers after which the server has rolled back the whole transaction
// (a deadlock victim), so statements that went before it count for nothing.
bool EndsTransaction(int code);
// How a transaction the server ended at the failure `code` of `sql` ended:
// committed before it for a statement that commits implicitly, whatever
// the error (a lock wait time-out too); else rolled back only for the
// errors that roll one back.
TransactionEnd EndedBy(int code, std::string_view sql);
// `sql` as a report names it: on one line, cut after 80 characters.
std::string StatementNamed(std::string_view sql);

}  // namespace brevanth::dbdetail
