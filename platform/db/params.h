// Named parameters of a query (":name" in the SQL text).
//
// Parameters always reach the server as bound values of a prepared
// statement, never pasted into the SQL text, so quotes, backslashes, "%" and
// ";" in a value are plain data. Setting a query's SQL text re-reads the
// names; values already given for names that stay are kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/db/fielddef.h"

namespace brevanth {

class TParam {
 public:
  explicit TParam(std::string name, TFieldType type = ftUnknown) : name_(std::move(name)), type_(type) {}

  const std::string& Name() const { return name_; }
  TFieldType DataType() const { return type_; }
  bool IsNull() const { return null_; }
  bool Bound() const { return bound_; }  // a value (or NULL) was given

  void SetAsString(std::string_view value);
  void SetAsInteger(int32_t value) { SetAsLargeInt(value); type_ = ftInteger; }
  void SetAsLargeInt(int64_t value);
  void SetAsFloat(double value);
  void SetAsBoolean(bool value);
  void SetAsDateTime(TDateTime value);
  void SetAsDate(TDateTime value);
  void Clear();  // NULL, and counts as given

  std::string AsString() const;  // "" for NULL
  int64_t AsLargeInt() const;
  double AsFloat() const;

 private:
  friend class TCustomQuery;
  friend struct ParamBinder;
  std::string name_;
  TFieldType type_;
  std::string text_;
  int64_t int_ = 0;
  double float_ = 0;
  bool null_ = true;
  bool bound_ = false;
};

class TParams {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TParam& operator[](int i) { return *items_.at(static_cast<size_t>(i)); }
  const TParam& operator[](int i) const { return *items_.at(static_cast<size_t>(i)); }
  TParam& Items(int i) { return (*this)[i]; }
  // Names compare without regard to case.
  TParam* FindParam(std::string_view name);
  const TParam* FindParam(std::string_view name) const;
  TParam& ParamByName(std::string_view name);  // raises EDatabaseError "Parameter 'x' not found"
  // Adds a parameter (or returns the existing one of that name).
  TParam& CreateParam(TFieldType type, std::string_view name);
  void Clear() { items_.clear(); }

 private:
  friend class TCustomQuery;
  std::vector<std::unique_ptr<TParam>> items_;
};

// The names of the ":name" parameters of an SQL text, in order of first
// appearance, and the text with each of them turned into "?". Quoted texts,
// backquoted names, comments, "::" and ":=" are left alone.
struct ParsedSQL {
  std::string text;                 // with "?" placeholders
  std::vector<std::string> names;   // one entry per placeholder, in order
};
ParsedSQL ParseSQLParams(std::string_view sql);

}  // namespace brevanth
