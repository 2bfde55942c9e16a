// Field definitions, fields and index definitions of a dataset.
//
// A TFieldDef describes one column of a result (name, type, size, where the
// server says it came from). A TField is the accessor of one column of its
// dataset's current row: typed getters convert the stored value, setters
// write into the row being edited or inserted. A NULL reads as the empty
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

namespace brevanth {

class TDataSet;

enum TFieldType {
  ftUnknown,
  ftString,     // CHAR, VARCHAR, ENUM, SET
  ftSmallint,   // TINYINT, SMALLINT
  ftInteger,    // MEDIUMINT, INT
  ftWord,       // SMALLINT UNSIGNED
  ftBoolean,    // BOOLEAN columns of SQLite; never from MariaDB
  ftFloat,      // FLOAT, DOUBLE
  ftBCD,        // DECIMAL, NUMERIC
  ftDate,       // DATE
  ftTime,       // TIME
  ftDateTime,   // DATETIME, TIMESTAMP
  ftBlob,       // binary strings and BLOBs
  ftMemo,       // TEXT columns
  ftLargeint,   // BIGINT, INT UNSIGNED
  ftAutoInc,    // not produced: AUTO_INCREMENT columns keep their integer type (TFieldDef::AutoIncrement)
  ftCurrency,   // not produced here; kept so callers can name it
};

// Provider flags of a field: which statements the provider puts it in.
enum TProviderFlag : unsigned { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TProviderFlags = unsigned;

struct TFieldDef {
  std::string Name;             // the result's column name (alias when aliased)
  TFieldType DataType = ftUnknown;
  int Size = 0;                 // characters of a text column, else 0
  bool Required = false;        // NOT NULL on the server
  // Where the server says the column comes from (empty for expressions).
  std::string OriginTable;
  std::string OriginName;
  bool InPrimaryKey = false;
  bool AutoIncrement = false;
  bool Unsigned = false;
};

// Accessor of one column of its dataset's current row (or of the row being
// edited). Valid while the dataset stays open.
class TField {
 public:
  TField(TDataSet* owner, int index) : ds_(owner), index_(index) {}

  const std::string& FieldName() const;
  TFieldType DataType() const;
  int Size() const;
  int Index() const { return index_; }  // 0-based position in the dataset
  const TFieldDef& Def() const;
  TDataSet& DataSet() const { return *ds_; }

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
  TDataSet* ds_;
  int index_;
};

enum TIndexOption : unsigned {
  ixPrimary = 1,
  ixUnique = 2,
  ixDescending = 4,
  ixCaseInsensitive = 8,
};
using TIndexOptions = unsigned;

struct TIndexDef {
  std::string Name;
  std::string Fields;      // field names separated by ";"
  TIndexOptions Options = 0;
  std::string DescFields;  // fields sorted descending ("" = all when ixDescending)
};

// The index definitions of a query (read from the server's table) or of a
// client dataset (made with AddIndex).
class TIndexDefs {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const TIndexDef& operator[](int i) const { return items_.at(static_cast<size_t>(i)); }
  const TIndexDef& Items(int i) const { return (*this)[i]; }
  const TIndexDef* Find(std::string_view name) const;  // by name, without regard to case
  int IndexOf(std::string_view name) const;            // -1 when missing
  // Reads the definitions again where they come from the server; a client
  // dataset's own definitions are always current.
  void Update();

  void Add(TIndexDef def) { items_.push_back(std::move(def)); }
  void Clear() { items_.clear(); }
  void Remove(int i) { items_.erase(items_.begin() + i); }

 private:
  friend class TDataSet;
  friend class TCustomQuery;
  std::vector<TIndexDef> items_;
  TDataSet* owner_ = nullptr;  // set for query definitions read on demand
};

}  // namespace brevanth
