// The fields of a dataset.
//
// A TField is the accessor of one column of its dataset's current row: typed
// getters convert the stored value, setters write into the row being edited
// or inserted. A NULL reads as the empty
// text, 0, false or 0.0 (date-time) and IsNull() tells it apart.
//
// Values are kept as text (the server's text form: "12", "1.5",
// "2024-03-01 10:15:00"); AsString gives that text. Setting the empty text
// on a non-text field stores NULL (a cleared number or date has no value).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/db/fielddef.h"

namespace brevanth {

class TDataSet;

// What a field reads and writes through: the row store of the dataset that
// owns it. TDataSet is the one implementation; a field needs nothing above
// this header.
class TFieldOwner {
 public:
  virtual const std::vector<TFieldDef>& FieldDefs() const = 0;
  virtual bool CellIsNull(int col) const = 0;
  virtual std::string_view Cell(int col) const = 0;
  virtual void SetCell(int col, std::string_view value, bool null) = 0;
  virtual TProviderFlags FieldProviderFlags(int col) const = 0;
  virtual void SetFieldProviderFlags(int col, TProviderFlags f) = 0;
  virtual TDataSet& OwnerDataSet() = 0;

 protected:
  ~TFieldOwner() = default;
};

// Accessor of one column of its dataset's current row (or of the row being
// edited). Valid while the dataset stays open.
class TField {
 public:
  TField(TFieldOwner* owner, int index) : ds_(owner), index_(index) {}

  const std::string& FieldName() const;
  TFieldType DataType() const;
  int Size() const;
  int Index() const { return index_; }  // 0-based position in the dataset
  const TFieldDef& Def() const;
  TDataSet& DataSet() const { return ds_->OwnerDataSet(); }

  bool IsNull() const;
  std::string AsString() const;             // "" for NULL
  std::string_view AsStringView() const;    // no copy; valid until the row changes
  int32_t AsInteger() const;                // raises EDatabaseError for a text that is no number
  int64_t AsLargeInt() const;
  double AsFloat() const;
  bool AsBoolean() const;                   // numbers: not 0; texts: starts with T, Y or 1 (any case)
  TDateTime AsDateTime() const;             // from "YYYY-MM-DD[ hh:mm:ss[.fff]]" or "hh:mm:ss"

  // Setters need the dataset in edit or insert state.
  void SetAsString(std::string_view value);  // "" stores NULL on non-text fields
  void SetAsInteger(int32_t value);
  void SetAsLargeInt(int64_t value);
  void SetAsFloat(double value);
  void SetAsBoolean(bool value);             // 1/0 on numbers, "T"/"F" on texts
  void SetAsDateTime(TDateTime value);       // in the form of the field's type
  void Clear();                              // NULL

  // Which statements the provider puts this field in when applying changes.
  TProviderFlags ProviderFlags() const;
  void SetProviderFlags(TProviderFlags flags);

 private:
  TFieldOwner* ds_;
  int index_;
};

}  // namespace brevanth
