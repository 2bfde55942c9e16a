/*
 * Holds a provider's rows in memory, sorted, searchable and with a log of the edits made to them.
 * Rows live in slots_, each with a current and an original image; view_ lists slot numbers in the
 * order shown, order_ holds the sort keys in force and changes_ the slots with logged edits.
 * Opening loads the rows and building the view sorts them by order_, on which the binary searches
 * for keys and for a posted row's place depend. Delta reads the log, and cancelling, merging or
 * emptying settles it, so slot states, changes_ and view_ must be kept in step.
 */
#include "platform/db/clientdataset.h"

#include <algorithm>

#include "platform/asciicase.h"
#include "platform/db/connection.h"
#include "platform/db/detail/values.h"
#include "platform/db/query.h"
#include "platform/db/zeos.h"

namespace brevanth {

using namespace dbdetail;

namespace {

bool ContainsName(const std::vector<std::string>& names, std::string_view n) {
  for (auto& x : names)
    if (asciiequalnocase(x, n)) return true;
  return false;
}

}  // namespace

// --- aggregates ---

TAggregate& TAggregates::Add() {
  // Each aggregate is allocated on its own, so the returned reference stays good when later
  // additions make the vector grow.
  items_.push_back(std::make_unique<TAggregate>());
  items_.back()->owner_ = owner_;
  return *items_.back();
}

TAggregate* TAggregates::Find(std::string_view name) {
  for (auto& a : items_)
    if (asciiequalnocase(a->AggregateName, name)) return a.get();
  return nullptr;
}

// Nothing is cached: Value and IsNull each scan the rows of the view again, so the answer follows
// every edit.
std::string TAggregate::Value() const {
  bool isNull = true;
  return owner_ ? owner_->AggregateValue(*this, isNull) : std::string();
}

bool TAggregate::IsNull() const {
  bool isNull = true;
  if (owner_) owner_->AggregateValue(*this, isNull);
  return isNull;
}

// Understands max(field) and min(field) in any letter case. A closed dataset, an inactive
// aggregate, an expression it cannot read, an unknown field or a column with only NULLs gives an
// empty text with isNull true.
std::string TClientDataSet::AggregateValue(const TAggregate& a, bool& isNull) const {
  isNull = true;
  if (!Active() || !AggregatesActive || !a.Active) return {};
  std::string_view e = a.Expression;
  while (!e.empty() && e.front() == ' ') e.remove_prefix(1);
  while (!e.empty() && e.back() == ' ') e.remove_suffix(1);
  size_t open = e.find('('), close = e.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
  std::string_view fn = e.substr(0, open), field = e.substr(open + 1, close - open - 1);
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  int sign;
  if (asciiequalnocase(fn, "max")) sign = 1;
  else if (asciiequalnocase(fn, "min")) sign = -1;
  else return {};
  int col = FieldIndex(field);
  if (col < 0) return {};
  const char* best = nullptr;
  for (uint32_t v : view_) {
    const char* row = slots_[v].cur;
    if (fmt_.IsNull(row, col)) continue;
    // The sign turns one test into both functions: for min, a cell 3 against a best of 5 compares
    // below zero, and times -1 that is above zero, so 3 takes over. Of equal cells the first in
    // the view is kept.
    if (!best || sign * CompareCells(col, fmt_.Cell(row, col), false, fmt_.Cell(best, col), false, true) > 0) best = row;
  }
  if (!best) return {};
  isNull = false;
  return std::string(fmt_.Cell(best, col));
}

// --- opening and order ---

TClientDataSet::TClientDataSet() { aggregates_.owner_ = this; }
TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::InternalOpen() {
  if (!provider_) throw EDatabaseError(Name.empty() ? "Missing data provider or data packet"
                                                    : Name + ": Missing data provider or data packet");
  LoadFromProvider();
}

// Must run before the view is built, because ApplyOrder reads keyOrder_ to decide whether rows are
// sorted by key. The stale mark goes only once the provider has delivered without throwing.
void TClientDataSet::LoadFromProvider() {
  provider_->GetRecords(*this);
  keyOrder_ = !(provider_->Options & poRetainServerOrder);
  stale_ = false;
}

void TClientDataSet::InternalClose() {
  // The sort keys are column numbers of the rows just closed. The chosen index or field names are
  // left alone here, and ApplyOrder resolves them anew when a view is next built.
  order_.clear();
  stale_ = false;
}

std::vector<int> TClientDataSet::KeyColumns() const {
  std::vector<int> cols;
  for (size_t i = 0; i < flags_.size(); ++i)
    if (flags_[i] & pfInKey) cols.push_back(static_cast<int>(i));
  return cols;
}

std::vector<TClientDataSet::SortKey> TClientDataSet::ParseOrder(const std::string& fields, const std::string& descFields,
                                                               TIndexOptions opts) const {
  std::vector<SortKey> keys;
  std::vector<std::string> desc = SplitFieldNames(descFields);
  for (auto& name : SplitFieldNames(fields)) {
    int col = FieldIndex(name);
    if (col < 0) throw EDatabaseError("Field '" + name + "' not found");
    // ixDescending without descFields turns every key; with them it turns only the fields named
    // there. For fields A and B with descFields B, A ascends and B descends; without the option
    // descFields has no effect.
    bool d = (opts & ixDescending) && (desc.empty() || ContainsName(desc, name));
    keys.push_back(SortKey{col, d, true});
  }
  return keys;
}

// A strict "comes before" for the sort and for PlacePostedRow: the first key that differs decides,
// and rows equal in all keys give false both ways.
bool TClientDataSet::RowLess(const char* a, const char* b) const {
  for (const SortKey& k : order_) {
    int c = CompareCells(k.col, fmt_.Cell(a, k.col), fmt_.IsNull(a, k.col), fmt_.Cell(b, k.col), fmt_.IsNull(b, k.col),
                         true);
    if (c) return k.desc ? c > 0 : c < 0;
  }
  // Texts equal but for case: small letters first, so the order is total.
  for (const SortKey& k : order_) {
    if (!IsTextType(defs_[static_cast<size_t>(k.col)].DataType)) continue;
    int c = CompareBytes(fmt_.Cell(a, k.col), fmt_.Cell(b, k.col));
    // The test is the reverse of the one above because small letters have the higher byte values:
    // on an ascending key "abc" comes before "ABC".
    if (c) return k.desc ? c < 0 : c > 0;
  }
  return false;
}

// A named index wins over a field list, and that over the provider's key columns, which count only
// when the server's order need not be kept. With none of them the view stays as the base class
// built it. ParseOrder may throw after order_ was cleared, so a caller that wants the old order
// back has to rebuild, as Reorder does.
void TClientDataSet::ApplyOrder() {
  order_.clear();
  if (!indexName_.empty()) {
    const TIndexDef* d = indexDefs_.Find(indexName_);
    if (d) order_ = ParseOrder(d->Fields, d->DescFields, d->Options);
  } else if (!indexFieldNames_.empty()) {
    order_ = ParseOrder(indexFieldNames_, "", 0);
  } else if (keyOrder_) {
    for (int c : KeyColumns()) order_.push_back(SortKey{c, false, true});
  }
  if (!order_.empty())
    std::stable_sort(view_.begin(), view_.end(),
                     [&](uint32_t x, uint32_t y) { return RowLess(slots_[x].cur, slots_[y].cur); });
}

void TClientDataSet::InternalBuildView() {
  TDataSet::InternalBuildView();
  ApplyOrder();
}

// Gives the view position for a posted row: behind rows that sort equal to it, found by binary
// search, or the wanted position, cut to the view's end, when no order is in force.
size_t TClientDataSet::PlacePostedRow(uint32_t slot, size_t wanted) {
  if (order_.empty()) return std::min(wanted, view_.size());
  const char* row = slots_[slot].cur;
  auto it = std::upper_bound(view_.begin(), view_.end(), row,
                             [&](const char* r, uint32_t other) { return RowLess(r, slots_[other].cur); });
  return static_cast<size_t>(it - view_.begin());
}

void TClientDataSet::CheckPostedRow(uint32_t slot) {
  std::vector<int> keys = KeyColumns();
  if (keys.empty()) return;
  const char* row = slots_[slot].cur;
  // A NULL key (a new row waiting for its AUTO_INCREMENT value) matches no other, as on the server.
  for (int c : keys)
    if (fmt_.IsNull(row, c)) return;
  auto sameKey = [&](const char* other) {
    for (int c : keys)
      if (CompareCells(c, fmt_.Cell(row, c), fmt_.IsNull(row, c), fmt_.Cell(other, c), fmt_.IsNull(other, c), false))
        return false;
    return true;
  };
  // When the rows are ordered by the key, only the neighbours can share it.
  bool keyOrdered = order_.size() >= keys.size();
  // The leading sort columns must be the key columns in the same sequence. With key ID, an order
  // by ID and DATE qualifies; an order by DATE and ID does not and takes the full scan below.
  for (size_t i = 0; keyOrdered && i < keys.size(); ++i) keyOrdered = order_[i].col == keys[i];
  if (keyOrdered) {
    // Compares as the sort's first pass does, descending keys turned round, so that the binary
    // search agrees with the view's order.
    auto cmp = [&](const char* a, const char* b) {
      for (size_t i = 0; i < keys.size(); ++i) {
        int c = order_[i].col;
        int r = CompareCells(c, fmt_.Cell(a, c), fmt_.IsNull(a, c), fmt_.Cell(b, c), fmt_.IsNull(b, c), true);
        if (r) return order_[i].desc ? -r : r;
      }
      return 0;
    };
    auto lo = std::lower_bound(view_.begin(), view_.end(), row,
                               [&](uint32_t v, const char* r) { return cmp(slots_[v].cur, r) < 0; });
    // Walks the run of rows that sort level with the posted one. Sorting level is not yet the same
    // key, since texts differing only in case may do so; sameKey decides, and the posted row's own
    // slot is passed over.
    for (auto it = lo; it != view_.end() && cmp(slots_[*it].cur, row) == 0; ++it)
      if (*it != slot && sameKey(slots_[*it].cur)) throw EDatabaseError("Key violation.");
    return;
  }
  for (uint32_t v : view_)
    if (v != slot && sameKey(slots_[v].cur)) throw EDatabaseError("Key violation.");
}


// A slot that is not in the view puts the cursor on the first row. Callers pass UINT32_MAX for
// "there was no row" and rely on that.
void TClientDataSet::MoveToSlot(uint32_t slot) {
  auto it = std::find(view_.begin(), view_.end(), slot);
  pos_ = it == view_.end() ? 0 : static_cast<size_t>(it - view_.begin());
  Resync();
}

void TClientDataSet::RebuildKeepingRow() {
  // The slot number is remembered, not the position, because sorting moves rows about in view_
  // while their slots stay the same.
  const uint32_t cur = view_.empty() ? UINT32_MAX : view_[pos_];
  InternalBuildView();
  MoveToSlot(cur);
}

// The callers have already stored the new names and hand over the old ones, so that a failed
// rebuild can put them back. On a closed dataset the names are merely kept, and the fields are
// looked up when it opens.
void TClientDataSet::Reorder(std::string oldFields, std::string oldName) {
  if (!Active()) return;
  CheckBrowseMode();
  const uint32_t cur = view_.empty() ? UINT32_MAX : view_[pos_];
  try {
    InternalBuildView();
  } catch (...) {
    // An order naming a missing field leaves the previous one in force.
    indexFieldNames_ = std::move(oldFields);
    indexName_ = std::move(oldName);
    InternalBuildView();
    MoveToSlot(cur);
    throw;
  }
  MoveToSlot(cur);
}

void TClientDataSet::SetIndexFieldNames(std::string_view fields) {
  std::string oldFields = indexFieldNames_, oldName = indexName_;
  indexFieldNames_.assign(fields);
  // A field list and an index name exclude each other, so setting one clears the other; ApplyOrder
  // would otherwise prefer the index name.
  indexName_.clear();
  Reorder(std::move(oldFields), std::move(oldName));
}

void TClientDataSet::SetIndexName(std::string_view name) {
  // Checked before anything changes, so an unknown name leaves the order as it was. An empty name
  // passes and returns to key order or the provider's order.
  if (!name.empty() && indexDefs_.IndexOf(name) < 0) throw EDatabaseError("Index '" + std::string(name) + "' not found");
  std::string oldFields = indexFieldNames_, oldName = indexName_;
  indexName_.assign(name);
  indexFieldNames_.clear();
  Reorder(std::move(oldFields), std::move(oldName));
}

// Only defines the index; SetIndexName puts it to use. Field names can be checked only while the
// dataset is open; on a closed one a wrong name shows when ParseOrder meets it.
void TClientDataSet::AddIndex(std::string_view name, std::string_view fields, TIndexOptions options,
                              std::string_view descFields) {
  if (name.empty()) throw EDatabaseError("An index needs a name");
  if (indexDefs_.IndexOf(name) >= 0) throw EDatabaseError("Index '" + std::string(name) + "' already exists");
  std::vector<std::string> names = SplitFieldNames(fields);
  if (names.empty()) throw EDatabaseError("An index needs fields");
  if (Active())
    for (auto& n : names)
      if (FieldIndex(n) < 0) throw EDatabaseError("Field '" + n + "' not found");
  indexDefs_.Add(TIndexDef{std::string(name), std::string(fields), options, std::string(descFields)});
}

void TClientDataSet::DeleteIndex(std::string_view name) {
  int i = indexDefs_.IndexOf(name);
  if (i < 0) throw EDatabaseError("Index '" + std::string(name) + "' not found");
  bool current = asciiequalnocase(indexName_, name);
  indexDefs_.Remove(i);
  // Deleting the index in use also drops the order it gave; the definition is gone by then, which
  // an empty name does not mind.
  if (current) SetIndexName("");
}

// Names the order really in force, so key columns sorted by default appear too; descending keys
// are not marked.
std::string TClientDataSet::CurrentIndexFields() const {
  std::string s;
  for (auto& k : order_) {
    if (!s.empty()) s += ';';
    s += defs_[static_cast<size_t>(k.col)].Name;
  }
  return s;
}

// --- key searches ---

int TClientDataSet::CompareRowToValues(const char* row, const std::vector<std::string>& values) const {
  // Fewer values than sort keys compare only the leading ones: in an order by A and B, a single
  // value matches every row with that A.
  size_t n = std::min(values.size(), order_.size());
  for (size_t k = 0; k < n; ++k) {
    int col = order_[k].col;
    bool null = fmt_.IsNull(row, col);
    // An empty search text counts as equal to NULL, so it can find rows without a value.
    int c = (null && values[k].empty()) ? 0 : CompareCells(col, fmt_.Cell(row, col), null, values[k], false, true);
    // Turned for a descending key so that below zero still means "earlier in the view": row 5
    // against value 7 becomes above zero, as 7 stands before 5 there.
    if (c) return order_[k].desc ? -c : c;
  }
  return 0;
}

void TClientDataSet::FindNearest(const std::vector<std::string>& values) {
  CheckBrowseMode();
  if (order_.empty()) throw EDatabaseError("No index currently active");
  // The 0 is a dummy that lower_bound requires; the values searched for come through the capture.
  auto it = std::lower_bound(view_.begin(), view_.end(), 0, [&](uint32_t slot, int) {
    return CompareRowToValues(slots_[slot].cur, values) < 0;
  });
  if (view_.empty()) return;
  // All rows sort before the values: the cursor rests on the last row with eof_ set, which tells
  // the caller that nothing at or after them exists.
  if (it == view_.end()) {
    pos_ = view_.size() - 1;
    bof_ = false;
    eof_ = true;
  } else {
    pos_ = static_cast<size_t>(it - view_.begin());
    bof_ = eof_ = false;
  }
}

bool TClientDataSet::FindKey(const std::vector<std::string>& values) {
  CheckBrowseMode();
  if (order_.empty()) throw EDatabaseError("No index currently active");
  auto it = std::lower_bound(view_.begin(), view_.end(), 0, [&](uint32_t slot, int) {
    return CompareRowToValues(slots_[slot].cur, values) < 0;
  });
  // A miss returns before pos_, bof_ and eof_ are touched. Of several matching rows the first in
  // the view is taken.
  if (it == view_.end() || CompareRowToValues(slots_[*it].cur, values) != 0) return false;
  pos_ = static_cast<size_t>(it - view_.begin());
  bof_ = eof_ = false;
  return true;
}

// --- the change log ---

void TClientDataSet::CompactChanges() {
  // Drops slots that no longer carry a change and clears their logged flag with them, so that the
  // flag and the list agree.
  std::vector<uint32_t> keep;
  for (uint32_t s : changes_) {
    Slot& sl = slots_[s];
    if (sl.dead || sl.status == usUnmodified) sl.logged = false;
    else keep.push_back(s);
  }
  changes_ = std::move(keep);
}

// Counts slot by slot rather than taking the list's size, because reverted or dead slots may stay
// listed until the log is compacted.
int TClientDataSet::ChangeCount() const {
  int n = 0;
  for (uint32_t s : changes_)
    if (!slots_[s].dead && slots_[s].status != usUnmodified) ++n;
  return n;
}

std::vector<TDeltaRecord> TClientDataSet::Delta() const {
  std::vector<TDeltaRecord> out;
  size_t n = defs_.size();
  auto values = [&](const char* row) {
    std::vector<std::optional<std::string>> v(n);
    // A NULL cell stays an empty optional, which keeps it apart from an empty text.
    for (size_t i = 0; i < n; ++i)
      if (!fmt_.IsNull(row, static_cast<int>(i))) v[i] = std::string(fmt_.Cell(row, static_cast<int>(i)));
    return v;
  };
  for (uint32_t s : changes_) {
    const Slot& sl = slots_[s];
    if (sl.dead || sl.status == usUnmodified) continue;
    TDeltaRecord d;
    d.Changed.assign(n, false);
    if (sl.status == usInserted) {
      d.UpdateKind = ukInsert;
      d.NewValues = values(sl.cur);
      // An inserted row marks only the cells that have a value, so columns left NULL do not count
      // as changed.
      for (size_t i = 0; i < n; ++i) d.Changed[i] = d.NewValues[i].has_value();
    } else if (sl.status == usDeleted) {
      d.UpdateKind = ukDelete;
      // The original image is used because the row may have been edited before it was deleted. Its
      // Changed flags all stay false.
      d.OldValues = values(sl.orig);
    } else {
      d.UpdateKind = ukModify;
      d.OldValues = values(sl.orig);
      d.NewValues = values(sl.cur);
      for (size_t i = 0; i < n; ++i) d.Changed[i] = d.OldValues[i] != d.NewValues[i];
    }
    out.push_back(std::move(d));
  }
  return out;
}

// An inserted row has no earlier state and dies; a modified or deleted one gets its original image
// back. The slot number remains in changes_, so the caller has to drop it, as CancelUpdates does
// by clearing the list.
void TClientDataSet::RevertSlot(uint32_t slot) {
  Slot& s = slots_[slot];
  if (s.dead || s.status == usUnmodified) return;  // e.g. already cancelled by an event handler
  if (s.status == usInserted) s.dead = true;
  else s.cur = s.orig;
  s.status = usUnmodified;
  s.logged = false;
}

void TClientDataSet::CancelUpdates() {
  CheckActive();
  Cancel();
  for (uint32_t s : changes_) RevertSlot(s);
  changes_.clear();
  // Rebuilt only after every slot is reverted, so the view is made from the final states. If the
  // current row was a cancelled insert, the cursor goes to the first row.
  RebuildKeepingRow();
  if (!view_.empty()) bof_ = eof_ = false;
}

// Accepts the logged changes locally, with no call to the provider: current images become the
// originals and deleted rows die. Delta has nothing to report afterwards.
void TClientDataSet::MergeChangeLog() {
  CheckBrowseMode();
  for (uint32_t s : changes_) {
    Slot& sl = slots_[s];
    if (sl.status == usDeleted) sl.dead = true;
    sl.orig = sl.cur;
    sl.status = usUnmodified;
    sl.logged = false;
  }
  changes_.clear();
}

void TClientDataSet::Refresh() {
  CheckBrowseMode();
  // Reloading throws all slots away, and logged changes would be lost with them.
  if (ChangeCount() > 0) throw EDatabaseError("Must apply updates before refreshing data");
  if (!provider_) throw EDatabaseError("Missing data provider or data packet");
  int recno = RecNo();
  // The loaded rows go first, so the old and the new rows are never held
  // at once. Rows a failed read would have kept are not the server's
  // anyway: the dataset stays open without rows, stale, and the next
  // Refresh reads the server again.
  ResetRows();
  bof_ = eof_ = true;
  stale_ = true;
  try {
    provider_->ReadRecords(true);
    LoadFromProvider();
    InternalBuildView();
  } catch (...) {
    // A read that failed midway may have left some rows; they are removed so that no partial
    // result is shown.
    ResetRows();
    view_.clear();
    bof_ = eof_ = true;
    stale_ = true;
    throw;
  }
  pos_ = 0;
  bof_ = true;
  eof_ = view_.empty();
  // The cursor returns to the same record number, not the same record; if rows were added or
  // removed on the server, another one may stand there.
  if (recno > 1 && !view_.empty()) SetRecNo(recno);
}

void TClientDataSet::EmptyDataSet() {
  CheckBrowseMode();
  if (!IsModifiable()) throw EDatabaseError("Cannot modify a read-only dataset");
  for (uint32_t v : view_) {
    Slot& s = slots_[v];
    // Rows the server does not know, or whose deletion is not to be reported, simply die. The
    // others are logged as deleted: of three rows, one of them newly inserted, Delta then reports
    // two deletions.
    if (s.status == usInserted || !provider_ || !LogChanges) {
      s.dead = true;
    } else {
      s.status = usDeleted;
      LogChange(v);
    }
  }
  view_.clear();
  pos_ = 0;
  bof_ = eof_ = true;
  // Inserted rows that just died may still be in the log and are taken out here.
  CompactChanges();
}

}  // namespace brevanth
