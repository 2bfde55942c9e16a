// The dataset: an open result held in memory with a cursor over its rows.
//
// TDataSet is the common base of the queries (TSQLDataSet, TZQuery) and of
// the client dataset (TClientDataSet). It keeps the field definitions and
// the rows (compactly, see detail/rowstore.h), the cursor and the row being
// edited. Queries are read-only; the client dataset adds editing with a log
// of pending changes, indexes, key searches and aggregates.
//
// Cursor rules, which the record-table layer's loops rely on: after Open
// and First Bof is true; Next on the last row sets Eof and stays there;
// Prior on the first row sets Bof and stays there; Last sets Eof. RecNo
// counts from 1. Moving the cursor while editing posts the row first.
//
// Every failure raises EDatabaseError (dberror.h).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/dberror.h"
#include "platform/db/detail/rowstore.h"
#include "platform/db/fields.h"

namespace brevanth {

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
// What an error event wants done: raise the error, drop the operation quietly, or try again.
enum TDataAction { daFail, daAbort, daRetry };
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;
// State of a row in the change log.
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

class TDataSetProvider;

class TDataSet : public TFieldOwner {
 public:
  TDataSet();
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  std::string Name;  // a name for messages; may stay empty

  // Opening and closing. Open raises on failure and leaves the dataset closed.
  void Open();
  void Close();
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool value) { value ? Open() : Close(); }
  TDataSetState State() const { return state_; }

  // Fields of the open result.
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int i);
  TField& FieldByName(std::string_view name);  // raises "Field 'x' not found"
  TField* FindField(std::string_view name);    // nullptr when missing; without regard to case
  int FieldIndex(std::string_view name) const; // -1 when missing
  const std::vector<TFieldDef>& FieldDefs() const final { return defs_; }
  void GetFieldNames(std::vector<std::string>& names) const;

  // Cursor.
  void First();
  void Next();
  void Prior();
  void Last();
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  int RecNo() const;             // 1-based; 0 when empty
  void SetRecNo(int recno);      // moves to that row (1-based)
  int RecordCount() const { return static_cast<int>(view_.size()); }
  bool IsEmpty() const { return view_.empty(); }

  // Finds the first row (in the current order) whose fields equal the values,
  // given as texts; numbers and dates compare by value. Fields are separated
  // by ";". True and the cursor moved when found; otherwise the cursor stays.
  bool Locate(std::string_view keyFields, const std::vector<std::string>& values, TLocateOptions options = 0);
  bool Locate(std::string_view keyField, std::string_view value, TLocateOptions options = 0);

  // Editing; only a client dataset can be modified (CanModify).
  bool CanModify() const;
  void Edit();     // on an empty dataset this starts an insert
  void Insert();   // a new row before the current one
  void Append();   // a new row at the end
  void Post();     // raises "Key violation." when the key is already taken
  void Cancel();
  void Delete();
  bool Modified() const { return modified_; }
  TUpdateStatus UpdateStatus() const;  // of the current row

  // Events.
  std::function<void(TDataSet&)> AfterOpen;
  std::function<void(TDataSet&)> BeforeClose;
  std::function<void(TDataSet&)> BeforePost;
  std::function<void(TDataSet&)> AfterPost;
  std::function<void(TDataSet&)> OnNewRecord;
  std::function<void(TDataSet&, const EDatabaseError&, TDataAction&)> OnPostError;
  std::function<void(TDataSet&, const EDatabaseError&, TDataAction&)> OnEditError;
  std::function<void(TDataSet&, const EDatabaseError&, TDataAction&)> OnDeleteError;

  // --- for TField and the layer itself ---
  bool CellIsNull(int col) const final;
  std::string_view Cell(int col) const final;
  void SetCell(int col, std::string_view value, bool null) final;
  TProviderFlags FieldProviderFlags(int col) const final { return flags_.at(static_cast<size_t>(col)); }
  void SetFieldProviderFlags(int col, TProviderFlags f) final { flags_.at(static_cast<size_t>(col)) = f; }
  TDataSet& OwnerDataSet() final { return *this; }

 protected:
  friend class TDataSetProvider;
  // Loads defs_ and the rows (store_, slots_); called by Open.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() {}
  virtual bool IsModifiable() const { return false; }
  // Lays out view_ after the rows are loaded (the client dataset sorts here).
  virtual void InternalBuildView();
  // Returns the view position for a row just posted (the client dataset keeps its index order).
  virtual size_t PlacePostedRow(uint32_t slot, size_t wanted);
  // Raises when the posted row's key is taken (the client dataset checks its key).
  virtual void CheckPostedRow(uint32_t slot) {}
  // False: a posted change becomes the loaded state at once (no pending change).
  virtual bool LogsChanges() const { return true; }

  struct Slot {
    const char* cur = nullptr;   // current values
    const char* orig = nullptr;  // values as loaded (or last applied)
    uint8_t status = usUnmodified;
    bool dead = false;           // inserted then deleted, or applied deletion
    bool logged = false;         // in changes_
  };

  void SetDefs(std::vector<TFieldDef> defs);  // sets the row format and the fields
  void AddLoadedRow(const char* row);         // a row already built in store_
  void ResetRows();                           // drops rows, keeps definitions
  void CheckActive() const;
  void CheckBrowseMode();                     // posts or cancels a pending edit
  const char* CurrentRow() const;             // nullptr when empty
  void Resync();                              // after view_ changed: clamp the cursor
  void LogChange(uint32_t slot);
  int CompareCells(int col, std::string_view a, bool anull, std::string_view b, bool bnull, bool caseInsensitive) const;

  dbdetail::Arena arena_;
  dbdetail::RowFormat fmt_;
  std::vector<TFieldDef> defs_;
  std::deque<TField> fields_;
  std::vector<TProviderFlags> flags_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> view_;      // slots in the current order
  std::vector<uint32_t> changes_;   // slots with pending changes, in order of first change
  size_t pos_ = 0;
  bool bof_ = true, eof_ = true;
  TDataSetState state_ = dsInactive;

  // The row being edited or inserted.
  std::vector<std::string> ebuf_;
  std::vector<char> enull_;
  size_t insert_at_ = 0;
  bool modified_ = false;
};

}  // namespace brevanth
