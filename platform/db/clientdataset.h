// The client dataset: a query's rows cached in memory, edited there, and
// applied to the server later.
//
// Usage:
//
//   TSQLConnection con;  ...  con.Open();                    (dbx.h; or TZConnection, zeos.h)
//   TSQLDataSet q;       q.SetSQLConnection(&con);
//   q.SetCommandText("SELECT * FROM settings WHERE IDField = :id");
//   q.ParamByName("id").SetAsString("NextNum");
//   TDataSetProvider dsp; dsp.DataSet = &q;                    (provider.h)
//   dsp.UpdateMode = upWhereKeyOnly; dsp.Options = poAllowMultiRecordUpdates;
//   TClientDataSet cds;  cds.SetProvider(&dsp);
//   cds.Open();                                  rows, field definitions, NULLs
//   for (cds.First(); !cds.Eof(); cds.Next())
//     use(cds.FieldByName("Setting").AsString());
//   cds.Edit(); cds.FieldByName("Setting").SetAsString("12"); cds.Post();
//   int failed = cds.ApplyUpdates(-1);          keyed UPDATE/INSERT/DELETE, bound values
//
// Changes (Post of an edit or insert, Delete) collect in a log; ChangeCount
// counts the rows with a pending change. ApplyUpdates(maxErrors) sends them
// as one unit (a transaction, or a savepoint inside the caller's open
// transaction, released at the end) and returns the number of rows the
// server refused; those rows stay pending, the others become the loaded
// state. Each refused row goes to OnReconcileError before the unit is
// committed; a row the handler answers with raCorrect or raMerge is written
// again by its key alone inside the unit. With maxErrors >= 0 and more
// failures than that, the unit is rolled back and every change stays pending.
// A lost connection or a deadlock (the server then drops the whole
// transaction), in the first pass or in a reconcile retry, and any exception
// from an event handler, roll the unit back and raise with every change still
// pending. A refused row or a raise leaves the rows stale (RowsStale):
// a link lost at the COMMIT may have left the work done on the server.
// CancelUpdates restores the loaded state.
//
// Order: the server's order, or the key order when the provider lacks
// poRetainServerOrder and the result has key fields; IndexFieldNames ("a;b")
// or IndexName (an index made with AddIndex) sort the rows, and Post keeps a
// new or changed row in its place. Texts sort and compare without regard to
// ASCII case, numbers and dates by value, NULL first. FindKey, FindNearest
// and Locate search on that basis. With key fields, posting a row whose key
// another row already has raises "Key violation.".
//
// Aggregates: Max(field) and Min(field) expressions, kept current.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/indexdefs.h"
#include "platform/db/provider.h"

namespace brevanth {

enum TReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };

class TClientDataSet;

class TAggregate {
 public:
  std::string AggregateName;
  std::string Expression;  // "Max(Field)" or "Min(Field)"
  bool Active = false;
  // The value as text ("" when there are no rows, the aggregate or the
  // dataset's aggregates are off, or the expression is not understood).
  std::string Value() const;
  bool IsNull() const;

 private:
  friend class TAggregates;
  TClientDataSet* owner_ = nullptr;
};

class TAggregates {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TAggregate& operator[](int i) { return *items_.at(static_cast<size_t>(i)); }
  TAggregate& Items(int i) { return (*this)[i]; }
  TAggregate& Add();
  TAggregate* Find(std::string_view name);
  void Clear() { items_.clear(); }

 private:
  friend class TClientDataSet;
  TClientDataSet* owner_ = nullptr;
  std::vector<std::unique_ptr<TAggregate>> items_;
};

class TClientDataSet : public TDataSet {
 public:
  TClientDataSet();
  ~TClientDataSet() override;

  void SetProvider(TDataSetProvider* p) { provider_ = p; }
  TDataSetProvider* Provider() const { return provider_; }
  std::string ProviderName;  // kept for the callers
  std::string FileName;      // kept for messages; never read or written
  bool ReadOnly = false;
  bool LogChanges = true;    // false: posts become the loaded state at once

  // Pending changes.
  int ChangeCount() const;
  int ApplyUpdates(int maxErrors);  // the number of rows refused; raises on a lost connection
  // The server's reason for the first row the last ApplyUpdates refused; empty when it refused none.
  const std::string& ApplyError() const { return applyError_; }
  void CancelUpdates();
  void MergeChangeLog();            // the current values become the loaded state
  std::vector<TDeltaRecord> Delta() const;
  // Loads the rows again from the server, running the provider's query
  // again; raises "Must apply updates before refreshing data" while changes
  // are pending. The loaded rows go before the new ones are read, so a
  // refresh needs no more memory than its result: when the rows cannot be
  // read (the server's failure is raised) the dataset stays open without
  // rows and stale (its fields, indexes and aggregates kept), and the next
  // Refresh reads the server again.
  void Refresh();
  // The rows are not the server's: since they were read, a Refresh failed,
  // or an ApplyUpdates raised or had rows refused (whatever it could not
  // apply, the server's row may differ from the loaded one). Open and a
  // Refresh that succeeds clear it.
  bool RowsStale() const { return stale_; }
  // The rows are no longer the server's though nothing here failed (the
  // transaction they were applied in was undone): stale until read again.
  void MarkStale() { stale_ = true; }
  // Deletes every row (logged as deletions, so ApplyUpdates empties the table too).
  void EmptyDataSet();

  // Order and indexes.
  void SetIndexFieldNames(std::string_view fields);  // "" = default order
  const std::string& IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexName(std::string_view name);          // "" = default order; raises for an unknown name
  const std::string& IndexName() const { return indexName_; }
  TIndexDefs& IndexDefs() { return indexDefs_; }
  void AddIndex(std::string_view name, std::string_view fields, TIndexOptions options = 0,
                std::string_view descFields = "");
  void DeleteIndex(std::string_view name);
  // The fields of the current order ("" in default order without key fields).
  std::string CurrentIndexFields() const;

  // Key searches on the current order's fields, values given as texts.
  bool FindKey(const std::vector<std::string>& values);      // exact; cursor moved when found
  void FindNearest(const std::vector<std::string>& values);  // first row >= the values (fewer values than fields: a prefix)

  // Aggregates.
  TAggregates& Aggregates() { return aggregates_; }
  bool AggregatesActive = false;

  // Called for each row the server refused during ApplyUpdates; the action starts as raSkip.
  std::function<void(TClientDataSet&, const EDatabaseError&, TUpdateKind, TReconcileAction&)> OnReconcileError;

  // --- for the layer ---
  std::string AggregateValue(const TAggregate& a, bool& isNull) const;

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool IsModifiable() const override { return !ReadOnly; }
  void InternalBuildView() override;
  size_t PlacePostedRow(uint32_t slot, size_t wanted) override;
  void CheckPostedRow(uint32_t slot) override;
  bool LogsChanges() const override { return LogChanges; }

 private:
  struct SortKey {
    int col;
    bool desc;
    bool caseInsensitive;
  };
  // Takes the provider's rows and its default order.
  void LoadFromProvider();
  void ApplyOrder();
  // Lays the rows out again in the current order; the cursor stays on its row while it is there.
  void RebuildKeepingRow();
  void MoveToSlot(uint32_t slot);  // the first row when that one is gone
  // Applies a changed order; when it cannot be applied the previous one is restored and the error raised.
  void Reorder(std::string oldFields, std::string oldName);
  bool RowLess(const char* a, const char* b) const;
  int CompareRowToValues(const char* row, const std::vector<std::string>& values) const;
  std::vector<SortKey> ParseOrder(const std::string& fields, const std::string& descFields, TIndexOptions opts) const;
  std::vector<int> KeyColumns() const;
  void ApplyRow(const TDeltaRecord& d, const std::string& table, bool keyOnly, uint64_t& insertId);
  void RevertSlot(uint32_t slot);
  // Makes the rows an apply wrote the loaded state; true when the order must be laid out again.
  bool SettleApplied(const std::vector<uint32_t>& slots, const std::vector<TDeltaRecord>& delta,
                     const std::vector<const char*>& written, const std::vector<char>& done,
                     const std::vector<uint64_t>& ids);
  void CompactChanges();

  TDataSetProvider* provider_ = nullptr;
  std::string indexFieldNames_;
  std::string indexName_;
  TIndexDefs indexDefs_;
  std::vector<SortKey> order_;
  bool keyOrder_ = false;  // default order is the key order
  TAggregates aggregates_;
  std::string applyError_;
  bool stale_ = false;
};

}  // namespace brevanth
