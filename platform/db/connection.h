// The common base of the two connection components (TSQLConnection in
// dbx.h, TZConnection in zeos.h): one link to a database server.
//
// A MariaDB link is opened with the utf8mb4 character set, strict SQL mode,
// affected-row counts that count matched rows (so an UPDATE that sets the
// same values still counts its row), no multi-statements and LOAD DATA LOCAL
// INFILE refused unless ExecuteWithLocalInfile allows one file for one call.
// The link has no TLS, so it logs in only by methods that never give the
// server the password (mysql_native_password, ed25519 and the like). It
// answers every greeting with mysql_native_password, as a MySQL 8 server
// that greets with caching_sha2_password needs for an account on the native
// method. A server that then asks for the password itself
// (mysql_clear_password, dialog), for it under a key it sends
// (sha256_password, caching_sha2_password) or for MySQL 3.23's weak scramble
// (mysql_old_password) is refused without an answer, with the client
// library's error 5010 and words that name the method and the server: it
// has had the user name and, after a greeting that named the native method,
// a native scramble, never the password. A method of the program's whose
// plugin the client library lacks (gssapi without its package) fails with
// the library's error 2059, in words that name the method and the server.
// A program that is no database server at the address (its first bytes,
// read as a greeting's header, announce more than any greeting holds) is
// cut off as soon as they come and said as such, its first bytes shown,
// under error 5010 as a malformed greeting is: no wait mends either.
// Failures raise EDatabaseError with the server's or client library's own
// message, e.g. "MySQL server has gone away", "Lost connection to server
// during query", "Can't connect to server on '127.0.0.1' (111)".
//
// Every MariaDB link has time-outs and TCP keep-alive, so that a server that
// stops answering is a lost connection ("Lost connection to server during
// query", the client library's error 2013), never a hang: ConnectTimeout
// bounds the log-in, ReadTimeout and WriteTimeout each wait for the server
// (long enough by default for the largest selection), and keep-alive probes
// find a server that vanished while the link was idle within about two
// minutes. The installation's configuration file may set the three values.
//
// Queries (TSQLDataSet, TZQuery) register with their connection; closing the
// connection closes them. Opening a query or ExecuteDirect connects first
// when the connection is closed, so callers need not open it.
//
// A lost link (the server restarted, killed the link or stopped answering)
// is replaced by the next call, so a long-running program recovers without
// being restarted. A link idle for IdleCheckSeconds or more is asked first
// whether it is still there (one round trip), so the first call after a
// restart of the server while the program was idle already runs on a new
// link; a link lost while in use is reported by the statement that finds it,
// with the client library's error number (EDatabaseError::LinkLost), and
// Connected() is false from then on. The queries keep the rows they hold.
// What belonged to the lost link is not carried over silently: inside a
// transaction, or while a hold (HoldLink, e.g. a server lock taken on this
// link) is on, every call raises "Lost connection to server ..." until the
// transaction ends (Rollback; Commit raises, nothing was committed) or the
// last hold is released, and then the next call opens a new link.
//
// A transaction the server rolled back whole while the link stayed (a
// deadlock victim, a lock wait time-out on a server that rolls back on one)
// is treated alike: the failed statement raises its own error, and from
// then on every call raises "The server rolled back the transaction ..."
// with that error's number, so that no later statement of the caller runs
// on its own as if still inside the transaction, until the caller ends it
// (Rollback; Commit raises it once more, nothing was committed). A
// transaction that ends because its failed statement is one the server
// commits the open transaction before (a CREATE TABLE, an ALTER, a DROP) is
// kept ended alike, but said as what it is: "The server committed the
// transaction before ...", the work before that statement stored. Where
// neither can be told (a procedure's statement ended it), the report says
// so and never that nothing was committed. TransactionEndedAs tells the
// three apart.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dberror.h"
#include "platform/db/detail/session.h"

namespace brevanth {

// A query registered with its connection: told when the connection closes
// or is destroyed, so that it never reaches a link that is gone.
class TConnectionClient {
 public:
  virtual void ConnectionClosing() = 0;  // the connection closes: close too
  virtual void ConnectionGone() = 0;     // the connection is destroyed: forget it

 protected:
  ~TConnectionClient() = default;
};

// How the server ended a transaction its caller has not ended yet: not at
// all, rolled back whole, committed before a failed statement that commits
// implicitly, or in a way that cannot be told.
enum TTransactionEnd { teNone, teRolledBack, teCommitted, teUnknown };

class TCustomConnection {
 public:
  TCustomConnection();
  virtual ~TCustomConnection();
  TCustomConnection(const TCustomConnection&) = delete;
  TCustomConnection& operator=(const TCustomConnection&) = delete;

  std::string Name;  // a name for messages

  static constexpr unsigned kDefaultConnectTimeout = 15;
  static constexpr unsigned kDefaultReadTimeout = 600;
  static constexpr unsigned kDefaultWriteTimeout = 600;
  // The longest time-out the client library keeps: it waits in milliseconds
  // held in an int, and a longer one wraps into a wait without end.
  static constexpr unsigned kMaxTimeout = 2147483;
  // Seconds, taken at the next Open; 0 means the default.
  unsigned ConnectTimeout = kDefaultConnectTimeout;
  unsigned ReadTimeout = kDefaultReadTimeout;
  unsigned WriteTimeout = kDefaultWriteTimeout;
  // Seconds of idleness after which the next call first asks whether the link is still there.
  unsigned IdleCheckSeconds = 10;

  void Open();        // raises EDatabaseError
  // Closes the registered queries, then the link; never raises. A transaction
  // open on the link is lost with it: Commit raises, Rollback ends it.
  void Close();
  // An open link that no statement has found lost.
  bool Connected() const;
  void SetConnected(bool value) { value ? Open() : Close(); }

  std::string ServerVersion();   // e.g. "10.11.6-MariaDB-0+deb12u1"; SQLite: its library version
  std::string ProductName();     // "MySQL" for MariaDB, "SQLite"
  uint64_t ConnectionId();       // the server's id of this link (for KILL); 0 for SQLite
  bool IsSQLite() const;

  // Runs a statement without parameters; the number of rows affected.
  int64_t ExecuteDirect(const std::string& sql);
  // Runs LOAD DATA LOCAL INFILE `sql`, letting the server read `path` and nothing else.
  int64_t ExecuteWithLocalInfile(const std::string& sql, const std::string& path);
  // The database's tables and views (a MariaDB database holds no system tables of its own).
  void GetTableNames(std::vector<std::string>& names);
  void GetTableNames(std::vector<std::string>& names, bool systemTables) { GetTableNames(names); }

  // A transaction begun here and not yet ended by Commit or Rollback, also
  // one the server has ended meanwhile: only the caller's end ends it here.
  bool InTransaction() const { return inTransaction_; }
  // The transaction is still to be ended by the caller but the server has
  // ended it already (the link was lost, or a failed statement ended it).
  bool TransactionEnded() const;
  // How the server ended it; teNone while it has not.
  TTransactionEnd TransactionEndedAs() const;
  void StartTransaction();
  // Raises when the link was lost or the server ended the transaction since
  // StartTransaction, saying how: rolled back, or committed before a
  // statement that commits implicitly, which then failed.
  void Commit();
  void Rollback();  // a transaction the server has ended already ends quietly

  // Server state that lives only as long as this link (a GET_LOCK lock)
  // is in use: the link must not be replaced under it. HoldLink opens the
  // link when needed; each HoldLink is ended by one ReleaseLink.
  void HoldLink();
  void ReleaseLink();

  std::function<void(TCustomConnection&)> AfterConnect;
  std::function<void(TCustomConnection&)> BeforeDisconnect;

  // --- for the queries and the provider ---
  dbdetail::Session& Session();  // connects when needed
  void Register(TConnectionClient* q);
  void Unregister(TConnectionClient* q);

 protected:
  virtual dbdetail::ConnectSpec Spec() const = 0;

 private:
  // A link that must not be replaced (a transaction or a hold on it).
  bool Pinned() const { return inTransaction_ || holds_ > 0; }
  EDatabaseError LostWhilePinned() const;
  EDatabaseError EndedByServer() const;

  std::unique_ptr<dbdetail::Session> session_;
  std::vector<TConnectionClient*> queries_;
  bool inTransaction_ = false;
  int holds_ = 0;
};

}  // namespace brevanth
