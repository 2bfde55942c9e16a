#include "platform/db/connection.h"

#include <algorithm>

#include "platform/asciicase.h"
#include "platform/db/dbx.h"
#include "platform/db/detail/values.h"
#include "platform/db/query.h"
#include "platform/db/zeos.h"

namespace brevanth {

using namespace dbdetail;

bool EDatabaseError::LinkLost() const { return IsConnectionLost(code_); }

TCustomConnection::TCustomConnection() = default;

TCustomConnection::~TCustomConnection() {
  // The queries outlive nothing they cannot reach: they forget this connection.
  for (TCustomQuery* q : std::vector<TCustomQuery*>(queries_)) q->ConnectionClosing(), q->ConnectionGone();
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

void TCustomConnection::Open() {
  if (Connected()) return;
  if (Pinned()) throw LostWhilePinned();
  session_.reset();
  ConnectSpec spec = Spec();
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
  }
  for (TCustomQuery* q : std::vector<TCustomQuery*>(queries_)) q->ConnectionClosing();
  session_.reset();
  inTransaction_ = false;
}

dbdetail::Session& TCustomConnection::Session() {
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
  inTransaction_ = false;
  Session().Run("COMMIT", {}, nullptr);
}

void TCustomConnection::Rollback() {
  if (!inTransaction_) return;
  inTransaction_ = false;
  if (session_ && session_->Lost()) return;  // the server has rolled it back already
  Session().Run("ROLLBACK", {}, nullptr);
}

void TCustomConnection::HoldLink() {
  Session();
  ++holds_;
}

void TCustomConnection::ReleaseLink() {
  if (holds_ > 0) --holds_;
}

void TCustomConnection::Register(TCustomQuery* q) {
  if (std::find(queries_.begin(), queries_.end(), q) == queries_.end()) queries_.push_back(q);
}

void TCustomConnection::Unregister(TCustomQuery* q) { queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end()); }

// --- DBX ---

std::string TSQLConnection::ParamValue(std::string_view name) const {
  std::string value;
  for (auto& line : params_) {
    size_t eq = line.find('=');
    std::string_view n = std::string_view(line).substr(0, eq);
    if (asciiequalnocase(n, name)) value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
  }
  return value;
}

void TSQLConnection::SetParam(std::string_view name, std::string_view value) {
  for (auto it = params_.rbegin(); it != params_.rend(); ++it) {
    size_t eq = it->find('=');
    if (asciiequalnocase(std::string_view(*it).substr(0, eq), name)) {
      *it = std::string(name) + "=" + std::string(value);
      return;
    }
  }
  params_.push_back(std::string(name) + "=" + std::string(value));
}

int64_t TSQLConnection::Execute(const std::string& sql, const TParams* params, std::unique_ptr<TSQLDataSet>* resultSet) {
  auto q = std::make_unique<TSQLDataSet>();
  q->SetSQLConnection(this);
  q->SetCommandText(sql);
  if (params) {
    for (int i = 0; i < q->Params().Count(); ++i) {
      TParam& mine = q->Params()[i];
      const TParam* given = params->FindParam(mine.Name());
      if (given) mine = *given;
    }
  }
  if (resultSet) {
    q->Open();
    *resultSet = std::move(q);
    return 0;
  }
  return q->ExecSQL();
}

dbdetail::ConnectSpec TSQLConnection::Spec() const {
  ConnectSpec s;
  s.host = ParamValue("HostName");
  s.database = ParamValue("Database");
  s.user = ParamValue("User_Name");
  s.password = ParamValue("Password");
  int64_t port = 0;
  if (ParseInt64(ParamValue("Port"), port) && port > 0) s.port = static_cast<unsigned>(port);
  return s;
}

// --- ZeosLib ---

dbdetail::ConnectSpec TZConnection::Spec() const {
  ConnectSpec s;
  s.sqlite = asciicontainsnocase(Protocol, "sqlite");
  s.host = HostName;
  s.port = Port > 0 ? static_cast<unsigned>(Port) : 0;
  s.database = Database;
  s.user = User;
  s.password = Password;
  return s;
}

void TZConnection::GetTableNames(const std::string& pattern, std::vector<std::string>& names) {
  std::vector<std::string> all = Session().TableNames();
  names.clear();
  if (pattern.empty()) {
    names = std::move(all);
    return;
  }
  // A LIKE pattern: "%" any run, "_" one character, without regard to case.
  auto like = [](std::string_view s, std::string_view p) {
    size_t si = 0, pi = 0, star = std::string_view::npos, mark = 0;
    while (si < s.size()) {
      if (pi < p.size() && (p[pi] == '_' || asciiupper(p[pi]) == asciiupper(s[si]))) {
        ++si, ++pi;
      } else if (pi < p.size() && p[pi] == '%') {
        star = pi++;
        mark = si;
      } else if (star != std::string_view::npos) {
        pi = star + 1;
        si = ++mark;
      } else {
        return false;
      }
    }
    while (pi < p.size() && p[pi] == '%') ++pi;
    return pi == p.size();
  };
  for (auto& n : all)
    if (like(n, pattern)) names.push_back(n);
}

std::vector<std::string> TZQuery::SQLLines() const {
  std::vector<std::string> lines;
  const std::string& s = SQL();
  size_t start = 0;
  while (start < s.size()) {
    size_t p = s.find('\n', start);
    if (p == std::string::npos) p = s.size();
    std::string line = s.substr(start, p - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = p + 1;
  }
  return lines;
}

}  // namespace brevanth
