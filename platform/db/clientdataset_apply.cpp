#include "platform/db/clientdataset.h"

#include <algorithm>

#include "platform/asciicase.h"
#include "platform/db/connection.h"
#include "platform/db/detail/values.h"
#include "platform/db/query.h"
#include "platform/db/transactionscope.h"
#include "platform/db/zeos.h"

namespace brevanth {

using namespace dbdetail;

// Applying the change log to the server.

void TClientDataSet::ApplyRow(const TDeltaRecord& d, const std::string& table, bool keyOnly, uint64_t& insertId) {
  TCustomConnection& con = *provider_->DataSet->ConnectionBase();
  Session& s = con.Session();
  bool sqlite = con.IsSQLite();
  size_t n = defs_.size();
  bool haveOrigins = false;
  for (auto& def : defs_)
    if (!def.OriginTable.empty()) haveOrigins = true;
  auto belongs = [&](size_t c) { return !haveOrigins || asciiequalnocase(defs_[c].OriginTable, table); };
  auto updatable = [&](size_t c) { return (flags_[c] & pfInUpdate) && belongs(c); };
  auto comparable = [&](size_t c) {
    TFieldType t = defs_[c].DataType;
    return belongs(c) && t != ftBlob && t != ftMemo && t != ftFloat;
  };
  auto colName = [&](size_t c) {
    return s.QuoteName(defs_[c].OriginName.empty() ? defs_[c].Name : defs_[c].OriginName);
  };
  std::vector<std::unique_ptr<TParam>> owned;
  std::vector<const TParam*> binds;
  auto bind = [&](const std::optional<std::string>& v) {
    owned.push_back(std::make_unique<TParam>("p"));
    if (v) owned.back()->SetAsString(*v);
    else owned.back()->Clear();
    binds.push_back(owned.back().get());
  };
  auto where = [&]() {
    TUpdateMode mode = keyOnly ? upWhereKeyOnly : provider_->UpdateMode;
    // Resolving to a ZeosLib query finds rows the way that query is set to.
    if (!keyOnly && provider_->ResolveToDataSet)
      if (auto* z = dynamic_cast<TZQuery*>(provider_->DataSet)) mode = z->WhereMode == wmWhereAll ? upWhereAll : upWhereKeyOnly;
    std::vector<size_t> cols;
    for (size_t c = 0; c < n; ++c)
      if ((flags_[c] & pfInKey) && belongs(c)) cols.push_back(c);
    if (mode == upWhereAll || cols.empty()) {
      cols.clear();
      for (size_t c = 0; c < n; ++c)
        if ((flags_[c] & (pfInWhere | pfInKey)) && comparable(c)) cols.push_back(c);
    } else if (mode == upWhereChanged && d.UpdateKind == ukModify) {
      for (size_t c = 0; c < n; ++c)
        if (d.Changed[c] && comparable(c) && std::find(cols.begin(), cols.end(), c) == cols.end()) cols.push_back(c);
    }
    if (cols.empty()) throw EDatabaseError("No fields to find the row by in " + table);
    std::string w;
    for (size_t c : cols) {
      if (!w.empty()) w += " AND ";
      if (!d.OldValues[c]) {
        w += colName(c) + " IS NULL";
      } else {
        w += colName(c) + " = ?";
        bind(d.OldValues[c]);
      }
    }
    return w;
  };
  std::string sql;
  std::string limit = (!sqlite && !(provider_->Options & poAllowMultiRecordUpdates)) ? " LIMIT 1" : "";
  if (d.UpdateKind == ukInsert) {
    std::string cols, marks;
    for (size_t c = 0; c < n; ++c) {
      if (!updatable(c) || !d.NewValues[c]) continue;
      if (!cols.empty()) cols += ", ", marks += ", ";
      cols += colName(c);
      marks += "?";
      bind(d.NewValues[c]);
    }
    if (cols.empty()) sql = "INSERT INTO " + s.QuoteName(table) + (sqlite ? " DEFAULT VALUES" : " () VALUES ()");
    else sql = "INSERT INTO " + s.QuoteName(table) + " (" + cols + ") VALUES (" + marks + ")";
  } else if (d.UpdateKind == ukModify) {
    std::string set;
    for (size_t c = 0; c < n; ++c) {
      if (!d.Changed[c] || !updatable(c)) continue;
      if (!set.empty()) set += ", ";
      set += colName(c) + " = ?";
      bind(d.NewValues[c]);
    }
    if (set.empty()) return;  // nothing of this table changed
    std::string w = where();
    sql = "UPDATE " + s.QuoteName(table) + " SET " + set + " WHERE " + w + limit;
  } else {
    std::string w = where();
    sql = "DELETE FROM " + s.QuoteName(table) + " WHERE " + w + limit;
  }
  RunResult r = s.Run(sql, binds, nullptr);
  if (d.UpdateKind == ukInsert) {
    insertId = r.insertId;
  } else if (r.affected == 0) {
    throw EDatabaseError("Record not found or changed by another user");
  }
}

// The applied rows become the loaded state. A row that got its
// AUTO_INCREMENT value no longer sorts as a NULL key.
bool TClientDataSet::SettleApplied(const std::vector<uint32_t>& slots, const std::vector<TDeltaRecord>& delta,
                                   const std::vector<const char*>& written, const std::vector<char>& done,
                                   const std::vector<uint64_t>& ids) {
  bool rebuild = false;
  int autoCol = -1;
  for (size_t c = 0; c < defs_.size(); ++c)
    if (defs_[c].AutoIncrement) autoCol = static_cast<int>(c);
  auto withId = [&](const char* row, uint64_t id) {
    if (autoCol < 0 || !id || !(fmt_.IsNull(row, autoCol) || fmt_.Cell(row, autoCol) == "0")) return row;
    RowBuilder b;
    b.Start(fmt_);
    const std::string text = std::to_string(id);
    for (int c = 0; c < fmt_.ncols; ++c) {
      if (c == autoCol) b.Add(text.data(), text.size(), false);
      else b.Add(fmt_.Cell(row, c).data(), fmt_.Cell(row, c).size(), fmt_.IsNull(row, c));
    }
    if (!order_.empty()) rebuild = true;  // in the server's order the row stays where it was put
    return static_cast<const char*>(b.Finish(arena_));
  };
  for (size_t i = 0; i < delta.size(); ++i) {
    if (!done[i]) continue;
    Slot& s = slots_[slots[i]];
    if (s.dead) continue;
    if (delta[i].UpdateKind == ukDelete) {
      s.dead = true;
      s.status = usUnmodified;
      continue;
    }
    // A row a handler edited again stays pending with its new values.
    const bool editedAgain = s.cur != written[i];
    s.orig = withId(written[i], ids[i]);
    if (editedAgain) {
      s.cur = withId(s.cur, ids[i]);
      s.status = usModified;
      if (!s.logged) LogChange(slots[i]);
    } else {
      s.cur = s.orig;
      s.status = usUnmodified;
    }
  }
  return rebuild;
}

int TClientDataSet::ApplyUpdates(int maxErrors) {
  applyError_.clear();
  CheckBrowseMode();
  CompactChanges();
  if (changes_.empty()) return 0;
  if (!provider_ || !provider_->DataSet || !provider_->DataSet->ConnectionBase())
    throw EDatabaseError(Name.empty() ? "Missing data provider or data packet"
                                      : Name + ": Missing data provider or data packet");
  TCustomQuery& q = *provider_->DataSet;
  TCustomConnection& con = *q.ConnectionBase();
  std::string table = q.BaseTableName();
  if (table.empty()) {
    // The query's own columns no longer at hand (closed): take them from this dataset.
    for (auto& def : defs_)
      if (!def.OriginTable.empty()) {
        table = def.OriginTable;
        break;
      }
  }
  if (table.empty()) throw EDatabaseError("Unable to find the table to apply the changes to");

  const std::vector<uint32_t> slots = changes_;
  const std::vector<TDeltaRecord> delta = Delta();
  std::vector<const char*> written(delta.size());  // each row as it goes to the server (rows are immutable)
  for (size_t i = 0; i < delta.size(); ++i) written[i] = slots_[slots[i]].cur;
  std::vector<char> done(delta.size(), 0);
  std::vector<uint64_t> ids(delta.size(), 0);
  std::vector<std::pair<size_t, EDatabaseError>> errors;
  std::vector<TReconcileAction> actions;
  auto fatal = [&con](const EDatabaseError& e) {
    return IsConnectionLost(e.ErrorCode()) || EndsTransaction(e.ErrorCode()) || con.TransactionEnded();
  };
  auto reconcile = [&](size_t k) {
    if (k == 0) applyError_ = errors[0].second.what();
    const uint32_t slot = slots[errors[k].first];
    auto it = std::find(view_.begin(), view_.end(), slot);
    if (it != view_.end()) pos_ = static_cast<size_t>(it - view_.begin());
    TReconcileAction action = raSkip;
    if (OnReconcileError) OnReconcileError(*this, errors[k].second, delta[errors[k].first].UpdateKind, action);
    actions.push_back(action);
    return action;
  };
  // Rows applied but not yet committed leave the change log while the
  // handlers run, so a handler that cancels the pending changes leaves them
  // alone; should the unit fail they come back.
  std::vector<uint32_t> setAside;
  auto putBack = [&] {
    for (uint32_t s : setAside)
      if (!slots_[s].logged) LogChange(s);
  };

  bool rolledBack = false;
  try {
    // A transaction of its own or a savepoint inside the caller's: undone
    // on a refusal and on any exception alike.
    TTransactionScope scope(con, "brevanth_apply");
    for (size_t i = 0; i < delta.size(); ++i) {
      bool applied = false;
      if (provider_->BeforeUpdateRecord) provider_->BeforeUpdateRecord(*provider_, delta, i, applied);
      if (applied) {
        done[i] = 1;
        continue;
      }
      try {
        ApplyRow(delta[i], table, false, ids[i]);
        done[i] = 1;
      } catch (const EDatabaseError& e) {
        if (fatal(e)) throw;
        TResolverResponse response = rrSkip;
        if (provider_->OnUpdateError) provider_->OnUpdateError(*provider_, e, delta[i].UpdateKind, response);
        if (response == rrIgnore) {
          done[i] = 1;
          continue;
        }
        errors.emplace_back(i, e);
        if (response == rrAbort) break;
        if (maxErrors >= 0 && static_cast<int>(errors.size()) > maxErrors) break;
      }
    }
    if (maxErrors >= 0 && static_cast<int>(errors.size()) > maxErrors) {
      scope.Rollback();
      rolledBack = true;
    } else {
      for (size_t i = 0; i < delta.size(); ++i) {
        if (!done[i]) continue;
        Slot& s = slots_[slots[i]];
        if (!s.logged) continue;
        s.logged = false;
        changes_.erase(std::remove(changes_.begin(), changes_.end(), slots[i]), changes_.end());
        setAside.push_back(slots[i]);
      }
      // The refused rows are reconciled inside the unit: a row the handler
      // corrects is written again by its key alone, and a failure there that
      // ends the link or the transaction undoes the whole apply.
      for (size_t k = 0; k < errors.size(); ++k) {
        const TReconcileAction action = reconcile(k);
        if (action == raAbort) break;
        if (action != raCorrect && action != raMerge) continue;
        const size_t i = errors[k].first;
        const Slot& s = slots_[slots[i]];
        if (s.dead || s.status == usUnmodified) continue;  // the handler cancelled it meanwhile
        try {
          ApplyRow(delta[i], table, true, ids[i]);
          done[i] = 1;
        } catch (const EDatabaseError& e) {
          if (fatal(e)) throw;
          // Refused again: the row stays pending and counts as refused.
        }
      }
      scope.Commit();
    }
  } catch (...) {
    putBack();
    stale_ = true;
    throw;
  }

  bool rebuild = false;
  if (!rolledBack) {
    rebuild = SettleApplied(slots, delta, written, done, ids);
  } else {
    for (size_t k = 0; k < errors.size(); ++k)
      if (reconcile(k) == raAbort) break;
  }

  for (size_t k = 0; k < actions.size(); ++k) {
    if (actions[k] != raCancel && actions[k] != raRefresh) continue;
    RevertSlot(slots[errors[k].first]);
    rebuild = true;
  }
  CompactChanges();
  if (rebuild) RebuildKeepingRow();
  else Resync();
  if (!errors.empty()) stale_ = true;
  return static_cast<int>(errors.size());
}

}  // namespace brevanth
