// The MariaDB side of a connection, over libmariadb: a link's log-in, its
// statements and their rows, and what a failed statement leaves of the
// transaction open on it.
#include <mysql.h>
#include <errmsg.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "platform/db/dberror.h"
#include "platform/db/detail/mysqlinfile.h"
#include "platform/db/detail/mysqllogin.h"
#include "platform/db/detail/mysqlresult.h"
#include "platform/db/detail/session.h"
#include "platform/db/detail/unreachable.h"
#include "platform/db/detail/values.h"
#include "platform/db/logintrace.h"
#include "platform/db/params.h"
#include "platform/sqlidentifier.h"

namespace brevanth::dbdetail {

namespace {

// Keep-alive: the first probe after a minute idle, then every 10 s; six
// unanswered probes end the link.
constexpr int kKeepAliveIdle = 60;
constexpr int kKeepAliveInterval = 10;
constexpr int kKeepAliveProbes = 6;

class MySQLSession : public Session {
 public:
  explicit MySQLSession(const ConnectSpec& spec) {
    // With no server named the client library would guess one (the local
    // server, as the current user): an unconfigured connection must not log in anywhere.
    if (spec.host.empty() && spec.socket.empty())
      throw EDatabaseError("No database server is set: the host name is empty");
    link_.reset(mysql_init(nullptr));
    m_ = link_.get();
    if (!m_) throw EDatabaseError("Out of memory while connecting");
    auto option = [this](mysql_option which, const void* value, const char* what) {
      if (mysql_options(m_, which, value) != 0)
        throw EDatabaseError(fmt::format("The client library refused the connection option {}", what));
    };
    const unsigned writeTimeout = spec.writeTimeout;
    connectTimeout_ = spec.connectTimeout;
    readTimeout_ = spec.readTimeout;
    option(MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout_, "connect time-out");
    option(MYSQL_OPT_READ_TIMEOUT, &readTimeout_, "read time-out");
    option(MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout, "write time-out");
    option(MARIADB_OPT_RESTRICTED_AUTH, kLoginMethods, "login methods");
    option(MYSQL_DEFAULT_AUTH, kFirstMethod, "first login method");
    option(MYSQL_SET_CHARSET_NAME, "utf8mb4", "character set");
    option(MYSQL_INIT_COMMAND,
           "SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'", "SQL mode");
    // The capability is announced so that one named file can be allowed per
    // statement; the handler refuses every other request of the server.
    const unsigned localInfile = 1;
    option(MYSQL_OPT_LOCAL_INFILE, &localInfile, "local infile");
    SetInfileHandler(m_, &infile_);
    // The configured host and port are meant as a network address, also for
    // "localhost" (the client library would otherwise take its default socket
    // and ignore the port).
    if (spec.socket.empty()) {
      const unsigned tcp = MYSQL_PROTOCOL_TCP;
      option(MYSQL_OPT_PROTOCOL, &tcp, "protocol");
    }
    const char* socket = spec.socket.empty() ? nullptr : spec.socket.c_str();
    LoginTrace trace(m_);
    if (!mysql_real_connect(m_, spec.host.empty() ? nullptr : spec.host.c_str(), spec.user.c_str(),
                            spec.password.c_str(), spec.database.empty() ? nullptr : spec.database.c_str(), LinkPort(spec),
                            socket, CLIENT_FOUND_ROWS)) {
      const unsigned code = mysql_errno(m_);
      const std::string message = mysql_error(m_);
      if (const std::string fault = trace.NoServer(); !fault.empty()) RefuseNoServer(spec, fault);
      if (code == CR_PLUGIN_NOT_ALLOWED) {
        if (const std::string fault = trace.GreetingFault(); !fault.empty()) RefuseGreeting(spec, fault);
        const std::string switched = trace.SwitchedTo();
        RefuseMethod(spec, switched.empty() && trace.GreetingIsOld() ? "mysql_old_password" : switched,
                     trace.ServerVersion());
      }
      CheckMethodLoads(m_, spec, trace.SwitchedTo(), message);
      if (code == CR_CONNECTION_ERROR || code == CR_CONN_HOST_ERROR)
        Raise(UnreachableServer(spec, message).c_str(), code);
      Raise(message.c_str(), code);
    }
    connected_ = true;
    KeepAlive();
  }

  std::string ServerVersion() override { return mysql_get_server_info(m_); }
  std::string ProductName() override { return "MySQL"; }
  uint64_t ConnectionId() override { return mysql_thread_id(m_); }

  // Keep-alive probes on a network link: a server that vanished (a half-open
  // connection) fails the next read instead of leaving it waiting.
  void KeepAlive() {
    const int fd = static_cast<int>(mysql_get_socket(m_));
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw EDatabaseError(fmt::format("Cannot read the database link's socket: {}", std::strerror(errno)));
    if (addr.ss_family != AF_INET && addr.ss_family != AF_INET6) return;  // a local socket
    const struct {
      int level, name, value;
    } settings[] = {
        {SOL_SOCKET, SO_KEEPALIVE, 1},
        {IPPROTO_TCP, TCP_KEEPIDLE, kKeepAliveIdle},
        {IPPROTO_TCP, TCP_KEEPINTVL, kKeepAliveInterval},
        {IPPROTO_TCP, TCP_KEEPCNT, kKeepAliveProbes},
    };
    for (const auto& o : settings)
      if (setsockopt(fd, o.level, o.name, &o.value, sizeof o.value) != 0)
        throw EDatabaseError(fmt::format("Cannot set TCP keep-alive on the database link: {}", std::strerror(errno)));
  }

  void Touch() { lastUse_ = Clock::now(); }

  [[noreturn]] void Fail() { Raise(mysql_error(m_), mysql_errno(m_)); }
  [[noreturn]] void FailStmt(MYSQL_STMT* st) { Raise(mysql_stmt_error(st), mysql_stmt_errno(st)); }
  // The library's own message; a link lost during a statement also names the
  // time-out, the usual cause when nothing else broke it.
  [[noreturn]] void Raise(const char* libraryMessage, unsigned code) {
    // The library's text lives in the link, which the question below reuses.
    const std::string message = libraryMessage;
    if (connected_ && IsConnectionLost(static_cast<int>(code))) lost_ = true;
    NoteEndedTransaction(message, code);
    if (code == CR_SERVER_LOST)
      throw EDatabaseError(fmt::format("{} (no answer within the {} time-out of {} s, or the link broke)", message,
                                       connected_ ? "read" : "connect", connected_ ? readTimeout_ : connectTimeout_),
                           static_cast<int>(code));
    throw EDatabaseError(message, static_cast<int>(code));
  }

  // An error packet leaves the status of the last answer standing: a
  // transaction open before the failed statement is asked after again, in
  // one statement that touches nothing, since whether the failure took it
  // with it depends on the error, on the statement and on the server's
  // settings. A transaction gone is said rolled back only after an error
  // that rolls one back: a statement that commits implicitly has stored the
  // work before it.
  void NoteEndedTransaction(const std::string& message, unsigned code) {
    const bool clientLibrarys = code >= CR_MIN_ERROR && code < 3000;
    if (!connected_ || lost_ || code == 0 || clientLibrarys || !(m_->server_status & SERVER_STATUS_IN_TRANS)) return;
    if (mysql_real_query(m_, "DO 0", 4) != 0) {
      if (IsConnectionLost(static_cast<int>(mysql_errno(m_)))) lost_ = true;
      return;
    }
    if (m_->server_status & SERVER_STATUS_IN_TRANS) return;
    const int number = static_cast<int>(code);
    ended_ = StatementFailure{message, number, EndedBy(number, statement_), StatementNamed(statement_)};
  }

  RunResult Run(std::string_view sql, const std::vector<const TParam*>& params, ResultSink* sink) override {
    Touch();
    statement_ = sql;
    if (params.empty()) return RunText(sql, sink);
    return RunPrepared(sql, params, sink);
  }

  RunResult RunText(std::string_view sql, ResultSink* sink) {
    RunResult r;
    if (mysql_real_query(m_, sql.data(), static_cast<unsigned long>(sql.size())) != 0) Fail();
    if (mysql_field_count(m_) == 0) {
      r.affected = static_cast<int64_t>(mysql_affected_rows(m_));
      r.insertId = mysql_insert_id(m_);
      return r;
    }
    r.hasRows = true;
    ResultPtr res(mysql_use_result(m_));
    if (!res) Fail();
    unsigned n = mysql_num_fields(res.get());
    if (sink) {
      MYSQL_FIELD* fields = mysql_fetch_fields(res.get());
      std::vector<TFieldDef> defs;
      defs.reserve(n);
      for (unsigned i = 0; i < n; ++i) defs.push_back(MakeDef(fields[i]));
      sink->Begin(std::move(defs));
    }
    while (MYSQL_ROW row = mysql_fetch_row(res.get())) {
      if (!sink) continue;
      unsigned long* len = mysql_fetch_lengths(res.get());
      const RowFormat& f = sink->Format();
      size_t total = f.header;
      for (unsigned i = 0; i < n; ++i) total += len[i];
      char* p = sink->AllocRow(total);
      std::memset(p, 0, f.bitmap);
      char* data = p + f.header;
      uint32_t off = 0;
      for (unsigned i = 0; i < n; ++i) {
        if (!row[i]) {
          p[i >> 3] |= static_cast<char>(1 << (i & 7));
        } else if (len[i]) {
          std::memcpy(data + off, row[i], len[i]);
          off += static_cast<uint32_t>(len[i]);
        }
        std::memcpy(p + f.bitmap + 4 * i, &off, 4);
      }
      sink->AddRow(p);
    }
    if (mysql_errno(m_) != 0) Fail();
    return r;
  }

  RunResult RunPrepared(std::string_view sql, const std::vector<const TParam*>& params, ResultSink* sink) {
    RunResult r;
    StmtPtr owner(mysql_stmt_init(m_));
    MYSQL_STMT* st = owner.get();
    if (!st) Fail();
    if (mysql_stmt_prepare(st, sql.data(), static_cast<unsigned long>(sql.size())) != 0) FailStmt(st);
    if (const unsigned long want = mysql_stmt_param_count(st); want != params.size()) {
      throw EDatabaseError(
          fmt::format("The statement has {} parameters but {} values were given", want, params.size()));
    }
    std::vector<MYSQL_BIND> binds(params.size());
    std::vector<long long> ints(params.size());
    std::vector<double> floats(params.size());
    std::vector<unsigned long> lens(params.size());
    std::vector<std::string> texts(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      MYSQL_BIND& b = binds[i];
      std::memset(&b, 0, sizeof b);
      const TParam& p = *params[i];
      if (p.IsNull()) {
        b.buffer_type = MYSQL_TYPE_NULL;
      } else if (p.DataType() == ftLargeint || p.DataType() == ftInteger || p.DataType() == ftBoolean) {
        ints[i] = p.AsLargeInt();
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &ints[i];
      } else if (p.DataType() == ftFloat) {
        floats[i] = p.AsFloat();
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &floats[i];
      } else {
        texts[i] = p.AsString();
        lens[i] = static_cast<unsigned long>(texts[i].size());
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = texts[i].data();
        b.buffer_length = lens[i];
        b.length = &lens[i];
      }
    }
    if (!binds.empty() && mysql_stmt_bind_param(st, binds.data()) != 0) FailStmt(st);
    my_bool updateMax = 1;
    mysql_stmt_attr_set(st, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMax);
    if (mysql_stmt_execute(st) != 0) FailStmt(st);
    unsigned n = mysql_stmt_field_count(st);
    if (n == 0) {
      r.affected = static_cast<int64_t>(mysql_stmt_affected_rows(st));
      r.insertId = mysql_stmt_insert_id(st);
      return r;
    }
    r.hasRows = true;
    if (mysql_stmt_store_result(st) != 0) FailStmt(st);
    ResultPtr meta(mysql_stmt_result_metadata(st));
    if (!meta) FailStmt(st);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
    std::vector<TFieldDef> defs;
    for (unsigned i = 0; i < n; ++i) defs.push_back(MakeDef(fields[i]));
    std::vector<MYSQL_BIND> out(n);
    std::vector<std::string> bufs(n);
    std::vector<unsigned long> outLen(n);
    std::vector<my_bool> outNull(n), outErr(n);
    for (unsigned i = 0; i < n; ++i) {
      bufs[i].resize(std::max<unsigned long>(fields[i].max_length, 64) + 1);
      std::memset(&out[i], 0, sizeof out[i]);
      out[i].buffer_type = MYSQL_TYPE_STRING;
      out[i].buffer = bufs[i].data();
      out[i].buffer_length = static_cast<unsigned long>(bufs[i].size());
      out[i].length = &outLen[i];
      out[i].is_null = &outNull[i];
      out[i].error = &outErr[i];
    }
    if (mysql_stmt_bind_result(st, out.data()) != 0) FailStmt(st);
    if (sink) sink->Begin(std::move(defs));
    std::vector<std::string> longer(n);
    for (;;) {
      int rc = mysql_stmt_fetch(st);
      if (rc == MYSQL_NO_DATA) break;
      if (rc == 1) FailStmt(st);
      if (!sink) continue;
      for (unsigned i = 0; i < n; ++i) {
        longer[i].clear();
        if (!outNull[i] && outLen[i] > out[i].buffer_length) {
          longer[i].resize(outLen[i]);
          MYSQL_BIND b;
          std::memset(&b, 0, sizeof b);
          b.buffer_type = MYSQL_TYPE_STRING;
          b.buffer = longer[i].data();
          b.buffer_length = outLen[i];
          if (mysql_stmt_fetch_column(st, &b, i, 0) != 0) FailStmt(st);
        }
      }
      const RowFormat& f = sink->Format();
      size_t total = f.header;
      for (unsigned i = 0; i < n; ++i)
        if (!outNull[i]) total += outLen[i];
      char* p = sink->AllocRow(total);
      std::memset(p, 0, f.bitmap);
      char* data = p + f.header;
      uint32_t off = 0;
      for (unsigned i = 0; i < n; ++i) {
        if (outNull[i]) {
          p[i >> 3] |= static_cast<char>(1 << (i & 7));
        } else if (outLen[i]) {
          const char* src = longer[i].empty() ? bufs[i].data() : longer[i].data();
          std::memcpy(data + off, src, outLen[i]);
          off += static_cast<uint32_t>(outLen[i]);
        }
        std::memcpy(p + f.bitmap + 4 * i, &off, 4);
      }
      sink->AddRow(p);
    }
    return r;
  }

  std::vector<TIndexDef> IndexesOf(const std::string& table) override {
    Touch();
    std::vector<TIndexDef> out;
    std::string sql = "SHOW INDEX FROM " + QuoteName(table);
    statement_ = sql;
    if (mysql_real_query(m_, sql.data(), static_cast<unsigned long>(sql.size())) != 0) Fail();
    ResultPtr res(mysql_store_result(m_));
    if (!res) Fail();
    // Columns: Table, Non_unique, Key_name, Seq_in_index, Column_name, Collation, ...
    while (MYSQL_ROW row = mysql_fetch_row(res.get())) {
      std::string key = row[2] ? row[2] : "";
      std::string col = row[4] ? row[4] : "";
      bool unique = row[1] && std::string(row[1]) == "0";
      bool desc = row[5] && std::string(row[5]) == "D";
      TIndexDef* def = nullptr;
      for (auto& d : out)
        if (d.Name == key) def = &d;
      if (!def) {
        out.push_back(TIndexDef{key, "", 0, ""});
        def = &out.back();
        if (key == "PRIMARY") def->Options |= ixPrimary | ixUnique;
        if (unique) def->Options |= ixUnique;
      }
      if (!def->Fields.empty()) def->Fields += ';';
      def->Fields += col;
      if (desc) {
        def->Options |= ixDescending;
        if (!def->DescFields.empty()) def->DescFields += ';';
        def->DescFields += col;
      }
    }
    return out;
  }

  std::vector<std::string> TableNames() override {
    Touch();
    std::vector<std::string> out;
    statement_ = "SHOW TABLES";
    if (mysql_query(m_, "SHOW TABLES") != 0) Fail();
    ResultPtr res(mysql_store_result(m_));
    if (!res) Fail();
    while (MYSQL_ROW row = mysql_fetch_row(res.get()))
      if (row[0]) out.emplace_back(row[0]);
    return out;
  }

  void AllowLocalInfile(const std::string& path) override { infile_.allowed = path; }

  std::string QuoteName(std::string_view name) const override {
    return quoteidentifier(name);
  }

  bool Lost() const override { return lost_; }
  const StatementFailure* EndedTransaction() const override { return ended_ ? &*ended_ : nullptr; }
  void ForgetEndedTransaction() override { ended_.reset(); }

  void CheckAlive(unsigned idleSeconds) override {
    if (lost_ || Clock::now() - lastUse_ < std::chrono::seconds(idleSeconds)) return;
    Touch();
    if (mysql_ping(m_) != 0 && IsConnectionLost(static_cast<int>(mysql_errno(m_)))) lost_ = true;
  }

 private:
  InfileState infile_;  // the link's handler points at it: it outlives the link
  std::unique_ptr<MYSQL, LinkClose> link_;
  MYSQL* m_ = nullptr;  // link_, observed
  unsigned connectTimeout_ = 0;
  unsigned readTimeout_ = 0;
  bool connected_ = false;  // a lost link before this was lost while logging in
  bool lost_ = false;
  std::optional<StatementFailure> ended_;
  // The statement under way, for the report of a transaction it ended; it
  // is read only while its call lasts.
  std::string_view statement_;
  using Clock = std::chrono::steady_clock;
  Clock::time_point lastUse_ = Clock::now();
};

}  // namespace

std::unique_ptr<Session> OpenMySQL(const ConnectSpec& spec) { return std::make_unique<MySQLSession>(spec); }

}  // namespace brevanth::dbdetail
