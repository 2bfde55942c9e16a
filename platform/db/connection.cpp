#include "platform/db/connection.h"

#include <algorithm>

#include <fmt/core.h>

#include "platform/db/detail/mysqllogin.h"

namespace brevanth {

using namespace dbdetail;

TCustomConnection::TCustomConnection() = default;

TCustomConnection::~TCustomConnection() {
  // The queries outlive nothing they cannot reach: they forget this connection.
  for (TConnectionClient* q : std::vector<TConnectionClient*>(queries_)) q->ConnectionClosing(), q->ConnectionGone();
  session_.reset();
}

bool TCustomConnection::Connected() const { return session_ && !session_->Lost(); }

EDatabaseError TCustomConnection::LostWhilePinned() const {
  // The client library's number for a lost link, so that callers treat it as one.
  constexpr int kServerLost = 2013;
  if (inTransaction_)
    return EDatabaseError("Lost connection to server during the transaction: the server rolled it back", kServerLost);
  return EDatabaseError("Lost connection to server while a server lock was held on it: the lock is gone", kServerLost);
}

EDatabaseError TCustomConnection::EndedByServer() const {
  // Said as the server did it: a caller told "nothing was committed" of work
  // the server has stored would do that work twice.
  const StatementFailure& why = *session_->EndedTransaction();
  switch (why.end) {
    case TransactionEnd::RolledBack:
      return EDatabaseError(
          fmt::format("The server rolled back the transaction, nothing of it was committed: {}", why.message),
          why.code);
    case TransactionEnd::CommittedBefore:
      return EDatabaseError(fmt::format("The server committed the transaction before \"{}\", which then failed: the "
                                        "work before it is stored, nothing after it ran in the transaction: {}",
                                        why.statement, why.message),
                            why.code);
    case TransactionEnd::Unknown:
      break;
  }
  return EDatabaseError(fmt::format("The server ended the transaction when \"{}\" failed, without saying whether the "
                                    "work before it is stored (read it back before doing it again): {}",
                                    why.statement, why.message),
                        why.code);
}

bool TCustomConnection::TransactionEnded() const {
  return inTransaction_ && (!Connected() || session_->EndedTransaction());
}

TTransactionEnd TCustomConnection::TransactionEndedAs() const {
  if (!TransactionEnded()) return teNone;
  // A lost link's transaction is rolled back by the server.
  if (!Connected()) return teRolledBack;
  switch (session_->EndedTransaction()->end) {
    case TransactionEnd::RolledBack:
      return teRolledBack;
    case TransactionEnd::CommittedBefore:
      return teCommitted;
    case TransactionEnd::Unknown:
      break;
  }
  return teUnknown;
}

void TCustomConnection::Open() {
  if (Connected()) return;
  if (Pinned()) throw LostWhilePinned();
  session_.reset();
  ConnectSpec spec = Spec();
  if (!spec.sqlite && (spec.port < 0 || spec.port > 65535))
    throw EDatabaseError(fmt::format("The port {} of the database server at {} is out of range (1 to 65535): no "
                                     "connection is tried",
                                     spec.port, ServerHostNamed(spec)));
  spec.connectTimeout = ConnectTimeout ? ConnectTimeout : kDefaultConnectTimeout;
  spec.readTimeout = ReadTimeout ? ReadTimeout : kDefaultReadTimeout;
  spec.writeTimeout = WriteTimeout ? WriteTimeout : kDefaultWriteTimeout;
  session_ = spec.sqlite ? OpenSQLite(spec) : OpenMySQL(spec);
  inTransaction_ = false;
  if (AfterConnect) AfterConnect(*this);
}

void TCustomConnection::Close() {
  if (!session_) return;
  try {
    // A lost link has nothing left to say goodbye on.
    if (BeforeDisconnect && !session_->Lost()) BeforeDisconnect(*this);
  } catch (...) {
    // Closing must not fail: the link is dropped below either way, so
    // whatever the last words on it met changes nothing.
  }
  for (TConnectionClient* q : std::vector<TConnectionClient*>(queries_)) q->ConnectionClosing();
  // A transaction closed with its link is lost as one cut by the server is:
  // it stays marked, so that Commit raises instead of reporting work the
  // server rolled back as done, and only Rollback ends it.
  session_.reset();
}

dbdetail::Session& TCustomConnection::Session() {
  // A transaction the server ended is the caller's to end: until then no
  // statement runs as if inside it. Outside one, the failed statement's own
  // error has said it all.
  if (session_ && session_->EndedTransaction()) {
    if (inTransaction_) throw EndedByServer();
    session_->ForgetEndedTransaction();
  }
  // A link that carries a transaction or a hold is never replaced, so
  // asking after it would only move the report of its loss.
  if (session_ && !Pinned()) session_->CheckAlive(IdleCheckSeconds);
  if (!Connected()) Open();
  return *session_;
}

std::string TCustomConnection::ServerVersion() { return Session().ServerVersion(); }
std::string TCustomConnection::ProductName() { return Session().ProductName(); }
uint64_t TCustomConnection::ConnectionId() { return Session().ConnectionId(); }
bool TCustomConnection::IsSQLite() const { return Spec().sqlite; }

int64_t TCustomConnection::ExecuteDirect(const std::string& sql) {
  return Session().Run(sql, {}, nullptr).affected;
}

int64_t TCustomConnection::ExecuteWithLocalInfile(const std::string& sql, const std::string& path) {
  auto& s = Session();
  s.AllowLocalInfile(path);
  try {
    int64_t n = s.Run(sql, {}, nullptr).affected;
    s.AllowLocalInfile("");
    return n;
  } catch (...) {
    s.AllowLocalInfile("");
    throw;
  }
}

void TCustomConnection::GetTableNames(std::vector<std::string>& names) { names = Session().TableNames(); }

void TCustomConnection::StartTransaction() {
  if (inTransaction_) throw EDatabaseError("A transaction is already active");
  Session().Run(IsSQLite() ? "BEGIN" : "START TRANSACTION", {}, nullptr);
  inTransaction_ = true;
}

void TCustomConnection::Commit() {
  if (!inTransaction_) return;
  if (!Connected()) {
    const EDatabaseError lost = LostWhilePinned();
    inTransaction_ = false;
    throw lost;
  }
  if (session_->EndedTransaction()) {
    const EDatabaseError ended = EndedByServer();
    inTransaction_ = false;
    session_->ForgetEndedTransaction();
    throw ended;
  }
  inTransaction_ = false;
  Session().Run("COMMIT", {}, nullptr);
}

void TCustomConnection::Rollback() {
  if (!inTransaction_) return;
  inTransaction_ = false;
  if (session_) session_->ForgetEndedTransaction();
  if (!session_ || session_->Lost()) return;  // the server has rolled it back already
  Session().Run("ROLLBACK", {}, nullptr);
}

void TCustomConnection::HoldLink() {
  Session();
  ++holds_;
}

void TCustomConnection::ReleaseLink() {
  if (holds_ > 0) --holds_;
}

void TCustomConnection::Register(TConnectionClient* q) {
  if (std::find(queries_.begin(), queries_.end(), q) == queries_.end()) queries_.push_back(q);
}

void TCustomConnection::Unregister(TConnectionClient* q) { queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end()); }

}  // namespace brevanth
