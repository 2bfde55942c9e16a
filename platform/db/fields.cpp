/*
 * Converts between the text a dataset's cell holds and C++ values; the field itself keeps no
 * value. The converting getters test for NULL first, then parse the current cell, and except for
 * AsBoolean raise through BadValue when no accepted form fits. Setters choose the stored text by
 * the column's type and hand it to the owner's SetCell, which a rejected text never reaches.
 */
#include "platform/db/fields.h"

#include <cmath>

#include "platform/db/dberror.h"
#include "platform/db/detail/values.h"

namespace brevanth {

using namespace dbdetail;

// Looked up on each call, so the field follows the owner's present definitions; at() throws
// std::out_of_range for an index without a column.
const TFieldDef& TField::Def() const { return ds_->FieldDefs().at(static_cast<size_t>(index_)); }
const std::string& TField::FieldName() const { return Def().Name; }
TFieldType TField::DataType() const { return Def().DataType; }
int TField::Size() const { return Def().Size; }
bool TField::IsNull() const { return ds_->CellIsNull(index_); }
std::string_view TField::AsStringView() const { return ds_->Cell(index_); }
std::string TField::AsString() const { return std::string(ds_->Cell(index_)); }

namespace {
[[noreturn]] void BadValue(const TField& f, std::string_view text, const char* what) {
  throw EDatabaseError("'" + std::string(text) + "' is not a valid " + what + " value for field '" + f.FieldName() +
                       "'");
}
}  // namespace

int64_t TField::AsLargeInt() const {
  if (IsNull()) return 0;
  std::string_view t = ds_->Cell(index_);
  int64_t v = 0;
  // Integer first, since a double loses digits beyond 2^53; "12.6" fails here, goes through the
  // double and rounds to 13.
  if (ParseInt64(t, v)) return v;
  double d = 0;
  if (ParseDouble(t, d)) return static_cast<int64_t>(std::llround(d));
  BadValue(*this, t, "integer");
}

int32_t TField::AsInteger() const { return static_cast<int32_t>(AsLargeInt()); }

double TField::AsFloat() const {
  if (IsNull()) return 0;
  std::string_view t = ds_->Cell(index_);
  double d = 0;
  if (ParseDouble(t, d)) return d;
  if (IsDateType(DataType())) return AsDateTime();
  BadValue(*this, t, "floating point");
}

bool TField::AsBoolean() const {
  if (IsNull()) return false;
  std::string_view t = ds_->Cell(index_);
  if (IsNumericType(DataType())) {
    double d = 0;
    // A numeric column's text that doesn't parse gives false instead of raising; 0.5 is true.
    return ParseDouble(t, d) && d != 0;
  }
  if (t.empty()) return false;
  char c = t.front();
  return c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == '1';
}

TDateTime TField::AsDateTime() const {
  if (IsNull()) return 0;
  std::string_view t = ds_->Cell(index_);
  TDateTime v = 0;
  if (ParseDateTime(t, v)) return v;
  double d = 0;
  // Reads back the plain number SetAsDateTime stores in a numeric column.
  if (IsNumericType(DataType()) && ParseDouble(t, d)) return d;
  BadValue(*this, t, "date and time");
}

void TField::SetAsString(std::string_view value) {
  TFieldType t = DataType();
  if (value.empty() && !IsTextType(t) && t != ftBlob && t != ftUnknown) {
    ds_->SetCell(index_, {}, true);
    return;
  }
  if (IsIntegerType(t)) {
    int64_t v = 0;
    if (!ParseInt64(value, v)) BadValue(*this, value, "integer");
  } else if (IsNumericType(t)) {
    double d = 0;
    if (!ParseDouble(value, d)) BadValue(*this, value, "floating point");
  } else if (IsDateType(t)) {
    TDateTime v = 0;
    if (!ParseDateTime(value, v)) BadValue(*this, value, "date and time");
  }
  // Parsing only checked the text: the caller's own form is stored, so blanks around a number
  // stay.
  ds_->SetCell(index_, value, false);
}

void TField::SetAsLargeInt(int64_t value) { ds_->SetCell(index_, std::to_string(value), false); }
void TField::SetAsInteger(int32_t value) { SetAsLargeInt(value); }

void TField::SetAsFloat(double value) {
  if (IsIntegerType(DataType())) {
    // Rounds halves away from zero: 2.5 is stored as "3", -2.5 as "-3".
    SetAsLargeInt(static_cast<int64_t>(std::llround(value)));
    return;
  }
  ds_->SetCell(index_, FormatDouble(value), false);
}

void TField::SetAsBoolean(bool value) {
  if (IsTextType(DataType())) ds_->SetCell(index_, value ? "T" : "F", false);
  else ds_->SetCell(index_, value ? "1" : "0", false);
}

void TField::SetAsDateTime(TDateTime value) {
  TFieldType t = DataType();
  if (IsNumericType(t)) {
    SetAsFloat(value);
    return;
  }
  // A column of neither numeric nor date type, such as a text one, gets the full date and time
  // form.
  ds_->SetCell(index_, FormatDateTime(value, IsDateType(t) ? t : ftDateTime), false);
}

void TField::Clear() { ds_->SetCell(index_, {}, true); }

TProviderFlags TField::ProviderFlags() const { return ds_->FieldProviderFlags(index_); }
void TField::SetProviderFlags(TProviderFlags flags) { ds_->SetFieldProviderFlags(index_, flags); }

}  // namespace brevanth
