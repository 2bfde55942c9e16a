/*
 * Runs one SQL text on a connection and loads its result into the dataset's own storage.
 * SetSQLText parses the text and settles the parameters; InternalOpen and ExecSQL then use
 * BindList to find one bound parameter per placeholder and pass the list to the session. For an
 * open, the session pushes field definitions and rows into a Loader, which takes row memory from
 * the arena and calls back into the query. Index definitions are fetched on demand and fetched
 * anew after the next open or close.
 */
#include "platform/db/query.h"

#include "platform/asciicase.h"

namespace brevanth {

using namespace dbdetail;

namespace {

// Loads a result straight into a dataset's storage.
class Loader : public ResultSink {
 public:
  Loader(std::function<void(std::vector<TFieldDef>)> begin, RowFormat& fmt, Arena& arena,
         std::function<void(const char*)> add)
      : begin_(std::move(begin)), fmt_(fmt), arena_(arena), add_(std::move(add)) {}
  void Begin(std::vector<TFieldDef> defs) override { begin_(std::move(defs)); }
  const RowFormat& Format() const override { return fmt_; }
  char* AllocRow(size_t bytes) override { return arena_.Alloc(bytes); }
  void AddRow(const char* row) override { add_(row); }

 private:
  std::function<void(std::vector<TFieldDef>)> begin_;
  RowFormat& fmt_;
  Arena& arena_;
  std::function<void(const char*)> add_;
};

}  // namespace

TCustomQuery::TCustomQuery() { indexDefs_.reload_ = [this] { LoadIndexDefs(); }; }

TCustomQuery::~TCustomQuery() {
  if (conn_) conn_->Unregister(this);
}

void TCustomQuery::SetConnectionBase(TCustomConnection* c) {
  if (c == conn_) return;
  // The close comes first so that rows of the old connection do not stay open under the new one.
  Close();
  if (conn_) conn_->Unregister(this);
  conn_ = c;
  if (conn_) conn_->Register(this);
}

void TCustomQuery::ConnectionClosing() { Close(); }

void TCustomQuery::ConnectionGone() {
  Close();
  // Cleared so that the destructor does not call Unregister on a connection that is gone.
  conn_ = nullptr;
}

void TCustomQuery::SetSQLText(std::string_view sql) {
  Close();
  sql_.assign(sql);
  parsed_ = ParamCheck ? ParseSQLParams(sql_) : ParsedSQL{sql_, {}};
  // Keep the values of names that stay; drop the others.
  std::vector<std::unique_ptr<TParam>> kept;
  for (auto& name : parsed_.names) {
    bool have = false;
    for (auto& k : kept)
      if (asciiequalnocase(k->Name(), name)) have = true;
    if (have) continue;
    std::unique_ptr<TParam> p;
    // The move leaves a null pointer in the old list, hence the test of old. ":Id" and ":ID" share
    // one TParam.
    for (auto& old : params_.items_)
      if (old && asciiequalnocase(old->Name(), name)) p = std::move(old);
    if (!p) p = std::make_unique<TParam>(name);
    kept.push_back(std::move(p));
  }
  params_.items_ = std::move(kept);
}

// A repeated name yields the same pointer again, so the list matches the placeholders one to one.
// The pointers still belong to params_, so the list must not outlive a change of it.
std::vector<const TParam*> TCustomQuery::BindList(const ParsedSQL& parsed) {
  std::vector<const TParam*> list;
  for (auto& name : parsed.names) {
    const TParam* p = params_.FindParam(name);
    if (!p || !p->Bound()) throw EDatabaseError("No value for parameter '" + name + "'");
    list.push_back(p);
  }
  return list;
}

void TCustomQuery::InternalOpen() {
  if (!conn_) throw EDatabaseError(Name.empty() ? "Missing connection" : Name + ": Missing connection");
  if (sql_.empty()) throw EDatabaseError(Name.empty() ? "No SQL statement available" : Name + ": No SQL statement available");
  Session& s = conn_->Session();
  std::vector<const TParam*> binds = BindList(parsed_);
  bool began = false;
  Loader loader(
      [&](std::vector<TFieldDef> defs) {
        SetDefs(std::move(defs));
        began = true;
      },
      fmt_, arena_, [&](const char* row) {
        AddLoadedRow(row);
        if (!OnRow) return;
        // The view shows just slot 0 while the handler runs. Afterwards slots and view are emptied
        // and the arena is rewound, so the next row can reuse the memory.
        view_.assign(1, 0);
        pos_ = 0;
        bof_ = eof_ = false;
        OnRow(*this, ++streamed_);
        slots_.clear();
        view_.clear();
        arena_.Rewind();
      });
  streamed_ = 0;
  RunResult r = s.Run(parsed_.names.empty() ? std::string_view(sql_) : std::string_view(parsed_.text), binds, &loader);
  // A statement without a result, such as an UPDATE, has already run by the time this raises.
  if (!r.hasRows || !began) {
    ResetRows();
    throw EDatabaseError(Name.empty() ? "Cursor not returned from Query" : Name + ": Cursor not returned from Query");
  }
  consumed_ = false;
  indexDefsRead_ = false;
}

void TCustomQuery::InternalClose() {
  consumed_ = false;
  indexDefsRead_ = false;
  indexDefs_.items_.clear();
}

int64_t TCustomQuery::ExecSQL() {
  if (!conn_) throw EDatabaseError(Name.empty() ? "Missing connection" : Name + ": Missing connection");
  if (sql_.empty()) throw EDatabaseError(Name.empty() ? "No SQL statement available" : Name + ": No SQL statement available");
  Close();
  Session& s = conn_->Session();
  std::vector<const TParam*> binds = BindList(parsed_);
  RunResult r = s.Run(parsed_.names.empty() ? std::string_view(sql_) : std::string_view(parsed_.text), binds, nullptr);
  rowsAffected_ = r.hasRows ? 0 : r.affected;
  insertId_ = r.insertId;
  return rowsAffected_;
}

std::string TCustomQuery::BaseTableName() const {
  std::string table;
  for (auto& d : defs_) {
    // Columns without an origin table are passed over; one column from a second table makes the
    // answer empty.
    if (d.OriginTable.empty()) continue;
    if (table.empty()) table = d.OriginTable;
    else if (!asciiequalnocase(table, d.OriginTable)) return "";
  }
  return table;
}

void TCustomQuery::LoadIndexDefs() {
  indexDefs_.items_.clear();
  // Marked read only once read: a failed read raises again at the next ask
  // rather than answering "no indexes".
  indexDefsRead_ = false;
  if (Active() && conn_) {
    std::string table = BaseTableName();
    if (!table.empty()) indexDefs_.items_ = conn_->Session().IndexesOf(table);
  }
  // An empty list found while the query is closed is marked as read too; InternalOpen resets the
  // flag, so the next open asks again.
  indexDefsRead_ = true;
}

TIndexDefs& TCustomQuery::IndexDefs() {
  if (!indexDefsRead_) LoadIndexDefs();
  return indexDefs_;
}

}  // namespace brevanth
