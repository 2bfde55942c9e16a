/*
 * Keeps a result set in memory with a cursor and a one-row edit buffer. Rows live in slots_, view_
 * lists slot numbers in display order, and pos_ indexes view_, so a read goes from pos_ through
 * view_ to the slot's cur pointer. Edit, Insert and Append fill ebuf_ and enull_ and change
 * state_; Post builds a new row from them and places it in the view, while Cancel drops them.
 * Cursor moves first call CheckBrowseMode, which settles a pending edit. Derived classes supply
 * loading, ordering, the key check and the logging choice through virtual methods.
 */
#include "platform/db/dataset.h"

#include <algorithm>

#include "platform/asciicase.h"
#include "platform/db/detail/values.h"

namespace brevanth {

using namespace dbdetail;

namespace {

// Runs an operation under its error event: the event may turn the failure
// into a quiet abort or ask for another try.
template <class Handler, class F>
void WithErrorEvent(TDataSet& ds, const Handler& handler, F f) {
  // Each retry runs f from the start, so f must leave the dataset ready for another run when it
  // throws. Exceptions of other types pass through without reaching the handler.
  for (;;) {
    try {
      f();
      return;
    } catch (const EDatabaseError& e) {
      if (!handler) throw;
      TDataAction action = daFail;
      handler(ds, e, action);
      if (action == daRetry) continue;
      if (action == daAbort) throw EDatabaseError("Operation aborted");
      throw;
    }
  }
}

}  // namespace

TDataSet::TDataSet() = default;
TDataSet::~TDataSet() = default;

void TDataSet::Open() {
  if (Active()) return;
  try {
    InternalOpen();
    InternalBuildView();
  } catch (...) {
    // state_ is still dsInactive here, so Close would return at once; a failed load has to be
    // undone by hand before the error goes on.
    ResetRows();
    defs_.clear();
    fields_.clear();
    flags_.clear();
    state_ = dsInactive;
    throw;
  }
  pos_ = 0;
  bof_ = true;
  eof_ = view_.empty();
  state_ = dsBrowse;
  if (AfterOpen) AfterOpen(*this);
}

void TDataSet::Close() {
  if (!Active()) return;
  // The event runs while rows and fields still exist. An unposted edit is then discarded, not
  // posted.
  if (BeforeClose) BeforeClose(*this);
  if (state_ == dsEdit || state_ == dsInsert) Cancel();
  InternalClose();
  ResetRows();
  defs_.clear();
  fields_.clear();
  flags_.clear();
  state_ = dsInactive;
  bof_ = eof_ = true;
}

TField& TDataSet::Fields(int i) {
  if (i < 0 || i >= FieldCount()) throw EDatabaseError("Field index out of range");
  return fields_[static_cast<size_t>(i)];
}

int TDataSet::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < defs_.size(); ++i)
    if (asciiequalnocase(defs_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

TField* TDataSet::FindField(std::string_view name) {
  int i = FieldIndex(name);
  return i < 0 ? nullptr : &fields_[static_cast<size_t>(i)];
}

TField& TDataSet::FieldByName(std::string_view name) {
  TField* f = FindField(name);
  if (!f) throw EDatabaseError(Name.empty() ? "Field '" + std::string(name) + "' not found"
                                            : Name + ": Field '" + std::string(name) + "' not found");
  return *f;
}

void TDataSet::GetFieldNames(std::vector<std::string>& names) const {
  names.clear();
  for (auto& d : defs_) names.push_back(d.Name);
}

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError(Name.empty() ? "Cannot perform this operation on a closed dataset"
                                                   : Name + ": Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) {
    // An edit that set no cell is dropped, so merely entering edit mode creates no change. Post
    // may raise, and then the caller's cursor move does not happen.
    if (modified_) Post();
    else Cancel();
  }
}

const char* TDataSet::CurrentRow() const {
  if (view_.empty()) return nullptr;
  return slots_[view_[pos_]].cur;
}

void TDataSet::First() {
  CheckBrowseMode();
  pos_ = 0;
  bof_ = true;
  eof_ = view_.empty();
}

void TDataSet::Last() {
  CheckBrowseMode();
  pos_ = view_.empty() ? 0 : view_.size() - 1;
  eof_ = true;
  bof_ = view_.empty();
}

void TDataSet::Next() {
  CheckBrowseMode();
  // Adding to pos_ instead of subtracting from the size avoids wrap-around on an empty view. With
  // 3 rows and pos_ 2, 3 < 3 fails, so pos_ stays 2 and eof_ is set.
  if (pos_ + 1 < view_.size()) {
    ++pos_;
    bof_ = eof_ = false;
  } else if (!eof_) {
    // Even a single row is left behind: the cursor stands past its end.
    eof_ = true;
    if (!view_.empty()) bof_ = false;
  }
}

void TDataSet::Prior() {
  CheckBrowseMode();
  if (pos_ > 0 && !view_.empty()) {
    --pos_;
    bof_ = eof_ = false;
  } else if (!bof_) {
    bof_ = true;
    if (!view_.empty()) eof_ = false;
  }
}

int TDataSet::RecNo() const {
  if (state_ == dsInsert) return -1;
  return view_.empty() ? 0 : static_cast<int>(pos_) + 1;
}

void TDataSet::SetRecNo(int recno) {
  CheckBrowseMode();
  if (view_.empty()) return;
  if (recno < 1) recno = 1;
  if (recno > RecordCount()) recno = RecordCount();
  pos_ = static_cast<size_t>(recno - 1);
  bof_ = eof_ = false;
}

void TDataSet::Resync() {
  if (view_.empty()) {
    pos_ = 0;
    bof_ = eof_ = true;
  } else if (pos_ >= view_.size()) {
    pos_ = view_.size() - 1;
  }
}

bool TDataSet::CellIsNull(int col) const {
  // During an edit the values come from the buffer, so a caller sees its unposted cells. A
  // negative col turns into a huge size_t, which at() rejects with std::out_of_range, not
  // EDatabaseError.
  if (state_ == dsEdit || state_ == dsInsert) return enull_.at(static_cast<size_t>(col)) != 0;
  const char* row = CurrentRow();
  if (!row) return true;
  if (col < 0 || col >= fmt_.ncols) throw EDatabaseError("Field index out of range");
  return fmt_.IsNull(row, col);
}

std::string_view TDataSet::Cell(int col) const {
  if (state_ == dsEdit || state_ == dsInsert) {
    size_t c = static_cast<size_t>(col);
    return enull_.at(c) ? std::string_view() : std::string_view(ebuf_[c]);
  }
  const char* row = CurrentRow();
  if (!row) return {};
  if (col < 0 || col >= fmt_.ncols) throw EDatabaseError("Field index out of range");
  return fmt_.Cell(row, col);
}

void TDataSet::SetCell(int col, std::string_view value, bool null) {
  if (state_ != dsEdit && state_ != dsInsert)
    throw EDatabaseError(Name.empty() ? "Dataset not in edit or insert mode" : Name + ": Dataset not in edit or insert mode");
  size_t c = static_cast<size_t>(col);
  ebuf_.at(c).assign(null ? std::string_view() : value);
  enull_[c] = null ? 1 : 0;
  modified_ = true;
}

void TDataSet::SetDefs(std::vector<TFieldDef> defs) {
  defs_ = std::move(defs);
  fmt_.Set(static_cast<int>(defs_.size()));
  // Fields handed out earlier stay valid while the columns keep their number (a refresh).
  if (fields_.size() != defs_.size()) {
    fields_.clear();
    for (size_t i = 0; i < defs_.size(); ++i) fields_.emplace_back(this, static_cast<int>(i));
  }
  // Flags are rebuilt from the definitions on each call, so those set through
  // SetFieldProviderFlags are lost. An integer primary key column gets pfInUpdate, pfInWhere and
  // pfInKey; a float column outside the key gets pfInUpdate alone.
  flags_.clear();
  for (size_t i = 0; i < defs_.size(); ++i) {
    const TFieldDef& d = defs_[i];
    TProviderFlags f = pfInUpdate;
    if (d.DataType != ftBlob && d.DataType != ftMemo && d.DataType != ftFloat) f |= pfInWhere;
    if (d.InPrimaryKey) f |= pfInKey;
    flags_.push_back(f);
  }
}

void TDataSet::AddLoadedRow(const char* row) {
  Slot s;
  s.cur = s.orig = row;
  slots_.push_back(s);
}

void TDataSet::ResetRows() {
  slots_.clear();
  view_.clear();
  changes_.clear();
  // Posted rows are built in this arena and slots point to them, so slots_, view_ and changes_
  // have to be emptied together with it.
  arena_.Clear();
  ebuf_.clear();
  enull_.clear();
  pos_ = 0;
  modified_ = false;
}

void TDataSet::InternalBuildView() {
  view_.clear();
  view_.reserve(slots_.size());
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i].dead && slots_[i].status != usDeleted) view_.push_back(i);
}

size_t TDataSet::PlacePostedRow(uint32_t, size_t wanted) { return std::min(wanted, view_.size()); }

void TDataSet::LogChange(uint32_t slot) {
  if (!slots_[slot].logged) {
    slots_[slot].logged = true;
    changes_.push_back(slot);
  }
}

bool TDataSet::CanModify() const { return Active() && IsModifiable(); }

void TDataSet::Edit() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) return;
  WithErrorEvent(*this, OnEditError, [&] {
    if (!IsModifiable()) throw EDatabaseError("Cannot modify a read-only dataset");
    // Insert sets up the state and the buffer itself, so the lambda returns before the copying
    // below, which needs a current row.
    if (view_.empty()) {
      Insert();
      return;
    }
    const char* row = CurrentRow();
    size_t n = defs_.size();
    ebuf_.assign(n, std::string());
    enull_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
      if (fmt_.IsNull(row, static_cast<int>(i))) enull_[i] = 1;
      else ebuf_[i].assign(fmt_.Cell(row, static_cast<int>(i)));
    }
    state_ = dsEdit;
    modified_ = false;
  });
}

void TDataSet::Insert() {
  CheckBrowseMode();
  if (!IsModifiable()) throw EDatabaseError("Cannot modify a read-only dataset");
  ebuf_.assign(defs_.size(), std::string());
  enull_.assign(defs_.size(), 1);
  insert_at_ = view_.empty() ? 0 : pos_;
  state_ = dsInsert;
  modified_ = false;
  // state_ is already dsInsert, so the handler can fill in defaults through SetCell. Doing so sets
  // modified_, and a later cursor move then posts the row instead of dropping it.
  if (OnNewRecord) OnNewRecord(*this);
}

void TDataSet::Append() {
  CheckBrowseMode();
  if (!IsModifiable()) throw EDatabaseError("Cannot modify a read-only dataset");
  ebuf_.assign(defs_.size(), std::string());
  enull_.assign(defs_.size(), 1);
  insert_at_ = view_.size();
  state_ = dsInsert;
  modified_ = false;
  if (OnNewRecord) OnNewRecord(*this);
}

void TDataSet::Post() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) return;
  WithErrorEvent(*this, OnPostError, [&] {
    // A retry asked for by OnPostError runs this event again and rebuilds the row from the buffer,
    // so cells corrected by the handler are picked up.
    if (BeforePost) BeforePost(*this);
    if (state_ != dsEdit && state_ != dsInsert) return;  // the event cancelled
    RowBuilder b;
    b.Start(fmt_);
    for (size_t i = 0; i < ebuf_.size(); ++i) b.Add(ebuf_[i].data(), ebuf_[i].size(), enull_[i] != 0);
    const char* row = b.Finish(arena_);
    if (state_ == dsEdit) {
      uint32_t slot = view_[pos_];
      const char* old = slots_[slot].cur;
      slots_[slot].cur = row;
      // Out of the view while checked, so the rest stays in order for a search.
      view_.erase(view_.begin() + static_cast<std::ptrdiff_t>(pos_));
      try {
        CheckPostedRow(slot);
      } catch (...) {
        // Puts the old values and the view position back. state_ and the buffer are untouched, so
        // the cells can be corrected and posted again.
        slots_[slot].cur = old;
        view_.insert(view_.begin() + static_cast<std::ptrdiff_t>(pos_), slot);
        throw;
      }
      Slot& s = slots_[slot];
      if (!LogsChanges()) {
        s.orig = s.cur;
      } else {
        // An inserted row that is edited again stays usInserted, since its insertion is still the
        // pending change.
        if (s.status == usUnmodified) s.status = usModified;
        LogChange(slot);
      }
      // The position is counted without the edited row: with 3 rows and pos_ 2, view_ now holds 2,
      // and the base method returns min(2, 2) = 2, the old place. The cursor then follows the row.
      size_t at = PlacePostedRow(slot, pos_);
      view_.insert(view_.begin() + static_cast<std::ptrdiff_t>(at), slot);
      pos_ = at;
    } else {
      Slot s;
      s.cur = row;
      s.status = usInserted;
      // The row joins slots_ so that CheckPostedRow can reach it by number, but stays out of view_
      // until it passes. As the last element it can be removed without shifting other slot
      // numbers.
      slots_.push_back(s);
      uint32_t slot = static_cast<uint32_t>(slots_.size() - 1);
      try {
        CheckPostedRow(slot);
      } catch (...) {
        slots_.pop_back();
        throw;
      }
      if (LogsChanges()) {
        LogChange(slot);
      } else {
        slots_.back().orig = row;
        slots_.back().status = usUnmodified;
      }
      size_t at = PlacePostedRow(slot, insert_at_);
      view_.insert(view_.begin() + static_cast<std::ptrdiff_t>(at), slot);
      pos_ = at;
    }
    state_ = dsBrowse;
    modified_ = false;
    bof_ = eof_ = false;
  });
  if (AfterPost) AfterPost(*this);
}

void TDataSet::Cancel() {
  if (state_ == dsEdit || state_ == dsInsert) {
    // Only the buffer held the edit, so the slot needs no restoring.
    state_ = dsBrowse;
    modified_ = false;
    ebuf_.clear();
    enull_.clear();
    Resync();
  }
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (state_ == dsEdit) Cancel();
  WithErrorEvent(*this, OnDeleteError, [&] {
    if (view_.empty()) throw EDatabaseError("Cannot perform this operation on an empty dataset");
    if (!IsModifiable()) throw EDatabaseError("Cannot modify a read-only dataset");
    uint32_t slot = view_[pos_];
    Slot& s = slots_[slot];
    // A row whose insertion is still pending needs no logged deletion, so it is only marked dead.
    // An entry it has in changes_ remains.
    if (s.status == usInserted || !LogsChanges()) {
      s.dead = true;
    } else {
      s.status = usDeleted;
      LogChange(slot);
    }
    // Taken before the erase changes the size. Deleting at pos_ 2 of 3 rows moves the cursor to
    // pos_ 1 with eof_ true; deleting at pos_ 1 leaves pos_ 1 on the former third row with eof_
    // false.
    bool wasLast = pos_ + 1 == view_.size();
    view_.erase(view_.begin() + static_cast<std::ptrdiff_t>(pos_));
    if (view_.empty()) {
      pos_ = 0;
      bof_ = eof_ = true;
    } else {
      if (pos_ >= view_.size()) pos_ = view_.size() - 1;
      bof_ = false;
      eof_ = wasLast;
    }
  });
}

TUpdateStatus TDataSet::UpdateStatus() const {
  if (state_ == dsInsert) return usInserted;
  if (view_.empty()) return usUnmodified;
  return static_cast<TUpdateStatus>(slots_[view_[pos_]].status);
}

int TDataSet::CompareCells(int col, std::string_view a, bool anull, std::string_view b, bool bnull,
                           bool caseInsensitive) const {
  // Nulls equal each other and come before other values.
  if (anull || bnull) return anull == bnull ? 0 : (anull ? -1 : 1);
  TFieldType t = defs_[static_cast<size_t>(col)].DataType;
  // Integers are compared as int64_t because a double cannot tell 9007199254740992 from
  // 9007199254740993. By number 9 comes before 10, whereas the byte comparison at the end, reached
  // when a text does not parse, puts "10" first.
  if (IsIntegerType(t)) {
    int64_t x, y;
    if (ParseInt64(a, x) && ParseInt64(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (IsNumericType(t)) {
    double x, y;
    if (ParseDouble(a, x) && ParseDouble(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
  }
  return caseInsensitive ? asciicomparenocase(a, b) : CompareBytes(a, b);
}

bool TDataSet::Locate(std::string_view keyFields, const std::vector<std::string>& values, TLocateOptions options) {
  // A pending edit is settled even when nothing is found; after that only a hit moves the cursor.
  CheckBrowseMode();
  std::vector<std::string> names = SplitFieldNames(keyFields);
  if (names.empty() || names.size() != values.size())
    throw EDatabaseError("Locate needs one value per key field");
  std::vector<int> cols;
  for (auto& n : names) cols.push_back(FieldByName(n).Index());
  bool ci = options & loCaseInsensitive, partial = options & loPartialKey;
  for (size_t v = 0; v < view_.size(); ++v) {
    const char* row = slots_[view_[v]].cur;
    bool match = true;
    for (size_t k = 0; k < cols.size() && match; ++k) {
      int c = cols[k];
      const std::string& key = values[k];
      if (fmt_.IsNull(row, c)) {
        match = key.empty();
        continue;
      }
      std::string_view cell = fmt_.Cell(row, c);
      TFieldType t = defs_[static_cast<size_t>(c)].DataType;
      // By value, a cell "1.50" matches the key "1.5". A partial search compares text even for
      // numbers, so the key "15" finds 150.
      if (IsNumericType(t) && !partial) {
        match = CompareCells(c, cell, false, key, false, ci) == 0;
      } else if (partial) {
        match = cell.size() >= key.size() &&
                (ci ? asciiequalnocase(cell.substr(0, key.size()), key) : cell.substr(0, key.size()) == key);
      } else {
        match = ci ? asciiequalnocase(cell, key) : cell == key;
      }
    }
    if (match) {
      pos_ = v;
      bof_ = eof_ = false;
      return true;
    }
  }
  return false;
}

bool TDataSet::Locate(std::string_view keyField, std::string_view value, TLocateOptions options) {
  return Locate(keyField, std::vector<std::string>{std::string(value)}, options);
}

}  // namespace brevanth
