// The SQLite side of a connection, over libsqlite3, for a laboratory that
// runs on a local database file.
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <fmt/core.h>

#include "platform/asciicase.h"
#include "platform/db/dberror.h"
#include "platform/db/detail/session.h"
#include "platform/db/detail/values.h"
#include "platform/db/params.h"

namespace brevanth::dbdetail {
namespace {

// Maps a declared column type to a field type by looking for words inside it; the first hit wins.
// The order of the tests matters: INTEGER must be found before INT, and DATETIME and TIMESTAMP
// before DATE and TIME. SQLite accepts nearly any type name, so an unknown one becomes ftString.
TFieldType MapDecl(const char* decl, int& size) {
  size = 0;
  if (!decl || !*decl) return ftString;
  std::string d = asciiuppercase(decl);
  auto has = [&](const char* w) { return d.find(w) != std::string::npos; };
  if (has("BIGINT") || has("INTEGER")) return ftLargeint;
  if (has("TINYINT") || has("SMALLINT")) return ftSmallint;
  if (has("BOOL")) return ftBoolean;
  if (has("INT")) return ftInteger;
  if (has("DATETIME") || has("TIMESTAMP")) return ftDateTime;
  if (has("DATE")) return ftDate;
  if (has("TIME")) return ftTime;
  if (has("REAL") || has("FLOA") || has("DOUB")) return ftFloat;
  if (has("DEC") || has("NUMERIC")) return ftBCD;
  if (has("BLOB") || has("BINARY")) return ftBlob;
  if (has("CHAR")) {
    size_t p = d.find('(');
    // VARCHAR(40) gives 40, since atoi stops at the closing bracket; without a bracket the size
    // stays 0.
    if (p != std::string::npos) size = std::atoi(d.c_str() + p + 1);
    return has("TEXT") || has("CLOB") ? ftMemo : ftString;
  }
  if (has("TEXT") || has("CLOB")) return ftMemo;
  return ftString;
}

// Owners of the library's handles: whatever leaves a statement early (an
// error, a bad_alloc while rows are stored) finalizes it, so no table stays
// locked by a statement left running.
struct StmtFinalize {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalize>;
struct DbClose {
  // sqlite3_close refuses while a statement is not finalized; the StmtPtr locals of the session's
  // methods are gone before the session ends.
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// A session on one database file. Run serves the queries, and Rows reads the catalogue for
// IndexesOf and TableNames; both get their statement from PrepareOne, which hands it over as an
// owning pointer.
class SQLiteSession : public Session {
 public:
  explicit SQLiteSession(const ConnectSpec& spec) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(spec.database.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually returns a handle even when the open fails, and it must still be closed.
    // Taking it before the check lets the throw below release it.
    link_.reset(db);
    db_ = db;
    if (rc != SQLITE_OK) {
      std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      throw EDatabaseError(fmt::format("Cannot open the database file '{}': {}", spec.database, msg), rc);
    }
    // A locked database is retried for up to about 5000 ms before SQLITE_BUSY is reported.
    if (sqlite3_busy_timeout(db_, 5000) != SQLITE_OK) Fail();
    if (sqlite3_extended_result_codes(db_, 0) != SQLITE_OK) Fail();
  }

  std::string ServerVersion() override { return sqlite3_libversion(); }
  std::string ProductName() override { return "SQLite"; }
  uint64_t ConnectionId() override { return 0; }

  // Must be called right after the failing call, because the next call on the handle can replace
  // the message and code.
  [[noreturn]] void Fail() { throw EDatabaseError(sqlite3_errmsg(db_), sqlite3_errcode(db_)); }

  // Prepares the one statement of `sql`. A text that holds more than blanks,
  // comments and semicolons after it is refused before anything runs: the
  // library would silently run only the first.
  StmtPtr PrepareOne(std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const char* end = sql.data() + sql.size();
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    StmtPtr st(raw);
    if (rc != SQLITE_OK) Fail();
    // Prepares what is left piece by piece. Blanks or a comment give no statement and move the
    // tail on; a tail that does not move raises too, which keeps the loop from running for ever.
    while (tail && tail < end) {
      sqlite3_stmt* next = nullptr;
      const char* after = nullptr;
      const int nrc = sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &next, &after);
      StmtPtr more(next);
      if (nrc != SQLITE_OK || more || after == tail) {
        std::string rest(tail, static_cast<size_t>(end - tail));
        if (rest.size() > 60) rest = rest.substr(0, 60) + "...";
        throw EDatabaseError(
            fmt::format("Only one statement can be run at a time; the text goes on after the first: '{}'", rest));
      }
      tail = after;
    }
    return st;
  }

  RunResult Run(std::string_view sql, const std::vector<const TParam*>& params, ResultSink* sink) override {
    RunResult r;
    StmtPtr owner = PrepareOne(sql);
    sqlite3_stmt* st = owner.get();
    if (!st) return r;  // only blanks or a comment
    // SQLite would treat an unbound parameter as NULL, so a mismatch raises before the first step.
    if (sqlite3_bind_parameter_count(st) != static_cast<int>(params.size())) {
      int want = sqlite3_bind_parameter_count(st);
      throw EDatabaseError(fmt::format("The statement has {} parameters but {} values were given", want, params.size()));
    }
    for (size_t i = 0; i < params.size(); ++i) {
      const TParam& p = *params[i];
      int idx = static_cast<int>(i) + 1, rc;
      // Tested first because a cleared parameter keeps its earlier type.
      if (p.IsNull()) rc = sqlite3_bind_null(st, idx);
      else if (p.DataType() == ftLargeint || p.DataType() == ftInteger || p.DataType() == ftBoolean)
        rc = sqlite3_bind_int64(st, idx, p.AsLargeInt());
      else if (p.DataType() == ftFloat) rc = sqlite3_bind_double(st, idx, p.AsFloat());
      else {
        std::string t = p.AsString();
        // SQLITE_TRANSIENT makes SQLite copy the text, since t ends with this block. Dates go this
        // way too, as their formatted text.
        rc = sqlite3_bind_text(st, idx, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      }
      if (rc != SQLITE_OK) Fail();
    }
    int n = sqlite3_column_count(st);
    r.hasRows = n > 0;
    if (n > 0 && sink) {
      std::vector<TFieldDef> defs;
      for (int i = 0; i < n; ++i) {
        TFieldDef d;
        d.Name = sqlite3_column_name(st, i);
        d.DataType = MapDecl(sqlite3_column_decltype(st, i), d.Size);
        const char* table = sqlite3_column_table_name(st, i);
        const char* origin = sqlite3_column_origin_name(st, i);
        if (table) d.OriginTable = table;
        if (origin) d.OriginName = origin;
        if (table && origin) {
          int notnull = 0, pk = 0, autoinc = 0;
          if (sqlite3_table_column_metadata(db_, sqlite3_column_database_name(st, i), table, origin, nullptr, nullptr,
                                            &notnull, &pk, &autoinc) == SQLITE_OK) {
            d.Required = notnull;
            d.InPrimaryKey = pk;
            d.AutoIncrement = autoinc || (pk && d.DataType == ftLargeint);
          }
        }
        defs.push_back(std::move(d));
      }
      // Begin comes before the first step, so a result without rows still delivers its field
      // definitions.
      sink->Begin(std::move(defs));
    }
    for (;;) {
      int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) Fail();
      // Without a sink the rows are dropped, but stepping goes on until the statement is done.
      if (!sink || n == 0) continue;
      const RowFormat& f = sink->Format();
      // The first pass adds up the bytes, so the row needs one allocation. Text or blob form is
      // asked for before sqlite3_column_bytes, so the length is that of the form copied later; the
      // integer 1234 counts as 4.
      size_t total = f.header;
      for (int i = 0; i < n; ++i) {
        int t = sqlite3_column_type(st, i);
        if (t == SQLITE_BLOB) sqlite3_column_blob(st, i);
        else if (t != SQLITE_NULL) sqlite3_column_text(st, i);
        total += static_cast<size_t>(sqlite3_column_bytes(st, i));
      }
      // A row is a NULL bitmap, then a 4-byte end offset per column, with the data starting at
      // f.header.
      char* p = sink->AllocRow(total);
      std::memset(p, 0, f.bitmap);
      char* data = p + f.header;
      uint32_t off = 0;
      for (int i = 0; i < n; ++i) {
        int t = sqlite3_column_type(st, i);
        if (t == SQLITE_NULL) {
          // Column 10 sets bit 2 of byte 1.
          p[i >> 3] |= static_cast<char>(1 << (i & 7));
        } else {
          const void* src = t == SQLITE_BLOB ? sqlite3_column_blob(st, i) : sqlite3_column_text(st, i);
          size_t len = static_cast<size_t>(sqlite3_column_bytes(st, i));
          // SQLite returns a null pointer for an empty blob, which memcpy must not be given.
          if (len) std::memcpy(data + off, src, len);
          off += static_cast<uint32_t>(len);
        }
        // Written for NULL columns too: "ab", NULL, "cde" store 2, 2 and 5, so a length is the
        // difference from the offset before it.
        std::memcpy(p + f.bitmap + 4 * static_cast<size_t>(i), &off, 4);
      }
      sink->AddRow(p);
    }
    if (!r.hasRows) {
      // Both values belong to the connection rather than the statement, so they are read before
      // another statement runs.
      r.affected = sqlite3_changes(db_);
      r.insertId = static_cast<uint64_t>(sqlite3_last_insert_rowid(db_));
    }
    return r;
  }

  // Every row of a catalogue query as texts; a step error raises rather than
  // handing back the rows read before it.
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    StmtPtr st = PrepareOne(sql);
    if (!st) return out;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(st.get()); ++i) {
        const unsigned char* t = sqlite3_column_text(st.get(), i);
        row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
      }
      out.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) Fail();
    return out;
  }

  std::vector<TIndexDef> IndexesOf(const std::string& table) override {
    std::vector<TIndexDef> out;
    std::string q = QuoteName(table);
    // The primary key first; a rowid alias has no entry in the index list.
    TIndexDef pk{"PRIMARY", "", ixPrimary | ixUnique, ""};
    std::vector<std::pair<int, std::string>> pkCols;
    // Field 5 of table_info is the column's place in the primary key, counted from 1, and 0
    // outside it. Sorting by it gives key order instead of table order: PRIMARY KEY (b, a) becomes
    // "b;a".
    for (auto& row : Rows("PRAGMA table_info(" + q + ")"))
      if (row.size() > 5 && row[5] != "0") pkCols.emplace_back(std::atoi(row[5].c_str()), row[1]);
    std::sort(pkCols.begin(), pkCols.end());
    for (auto& [n, name] : pkCols) pk.Fields += (pk.Fields.empty() ? "" : ";") + name;
    if (!pk.Fields.empty()) out.push_back(pk);
    for (auto& row : Rows("PRAGMA index_list(" + q + ")")) {
      if (row.size() < 4 || row[3] == "pk") continue;
      TIndexDef d{row[1], "", row[2] == "1" ? static_cast<TIndexOptions>(ixUnique) : 0u, ""};
      for (auto& col : Rows("PRAGMA index_xinfo(" + QuoteName(row[1]) + ")")) {
        if (col.size() < 6 || col[5] != "1") continue;  // key columns only
        d.Fields += (d.Fields.empty() ? "" : ";") + col[2];
        // An index on (a, b DESC) gives Fields "a;b" and DescFields "b".
        if (col[3] == "1") {
          d.Options |= ixDescending;
          d.DescFields += (d.DescFields.empty() ? "" : ";") + col[2];
        }
      }
      out.push_back(std::move(d));
    }
    return out;
  }

  std::vector<std::string> TableNames() override {
    std::vector<std::string> out;
    // The escaped underscore is literal, so internal tables such as sqlite_sequence are left out
    // while a table named sqlitex stays.
    for (auto& row : Rows("SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                          "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"))
      out.push_back(row[0]);
    return out;
  }

  void AllowLocalInfile(const std::string&) override {}

  std::string QuoteName(std::string_view name) const override {
    std::string q = "\"";
    for (char c : name) {
      // A quote inside the name is doubled, so a"b becomes "a""b".
      if (c == '"') q += '"';
      q += c;
    }
    q += '"';
    return q;
  }

 private:
  std::unique_ptr<sqlite3, DbClose> link_;
  sqlite3* db_ = nullptr;  // link_, observed
};

}  // namespace

std::unique_ptr<Session> OpenSQLite(const ConnectSpec& spec) { return std::make_unique<SQLiteSession>(spec); }

}  // namespace brevanth::dbdetail
