// The provider between a query and a client dataset.
//
// It fills the client dataset with the query's rows (opening the query when
// it is closed, taking the rows of an already open one), and applies the
// client dataset's pending changes to the query's table with one UPDATE,
// INSERT or DELETE per changed row, values always bound. Rows are found by
// their key fields only (upWhereKeyOnly), by every field (upWhereAll; text,
// blob and floating columns are left out of the comparison since they do
// not compare exactly), or by the key and the changed fields
// (upWhereChanged). Key fields are those with pfInKey: the server's primary
// key columns unless a caller sets the flags. Without any key field every
// comparable field is used. A row whose statement finds no row fails with
// "Record not found or changed by another user".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/dberror.h"

namespace brevanth {

class TDataSet;
class TCustomQuery;

enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };
enum TResolverResponse { rrSkip, rrAbort, rrMerge, rrApply, rrIgnore };
enum TProviderOption : unsigned {
  poIncFieldProps = 1,
  poAllowMultiRecordUpdates = 2,  // an UPDATE or DELETE may touch several rows
  poAutoRefresh = 4,              // an inserted row gets the server's AUTO_INCREMENT value
  poUseQuoteChar = 8,             // names are always quoted here
  poRetainServerOrder = 16,       // keep the server's row order (else rows are ordered by key)
  poPropogateChanges = 32,
  poReadOnly = 64,
};
using TProviderOptions = unsigned;

// One pending change as the provider applies it. Values are per column, in
// field order; nullopt is NULL. For a modify, Changed marks the columns set.
struct TDeltaRecord {
  TUpdateKind UpdateKind = ukModify;
  std::vector<std::optional<std::string>> OldValues;  // as loaded (empty for an insert)
  std::vector<std::optional<std::string>> NewValues;  // as posted (empty for a delete)
  std::vector<bool> Changed;
};

class TDataSetProvider {
 public:
  std::string Name;
  TCustomQuery* DataSet = nullptr;  // a TSQLDataSet or TZQuery; not owned
  TProviderOptions Options = 0;
  TUpdateMode UpdateMode = upWhereAll;
  // Statements are always SQL; resolving to a ZeosLib query takes that query's WhereMode instead of UpdateMode.
  bool ResolveToDataSet = false;

  // Before each row is applied; set `applied` to skip the statement. `delta`
  // is the whole change set, `index` the row about to be applied.
  std::function<void(TDataSetProvider&, const std::vector<TDeltaRecord>& delta, size_t index, bool& applied)>
      BeforeUpdateRecord;
  // When the server refuses a row; the response starts as rrSkip (the row
  // stays pending and goes to the client dataset's OnReconcileError).
  // rrAbort stops the apply; rrIgnore drops the row's change as if applied.
  std::function<void(TDataSetProvider&, const EDatabaseError&, TUpdateKind, TResolverResponse&)> OnUpdateError;

  // --- for TClientDataSet ---
  // Reads the query's rows from the server; unless `fresh`, rows the query
  // holds and has not handed over yet are taken instead. Raises
  // EDatabaseError; nothing is handed over then.
  void ReadRecords(bool fresh);
  // Moves the query's rows and field definitions into `target` (reading
  // them first where ReadRecords would). Raises EDatabaseError.
  void GetRecords(TDataSet& target);
};

}  // namespace brevanth
