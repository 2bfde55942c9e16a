// Conversions between the stored text form of a value and C++ values.
// Internal to platform/db.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/db/fielddef.h"

namespace brevanth::dbdetail {

bool ParseInt64(std::string_view text, int64_t& out);   // optional sign, digits, blanks around
bool ParseDouble(std::string_view text, double& out);
// "YYYY-MM-DD", "YYYY-MM-DD hh:mm:ss[.f]", "hh:mm:ss"; a zero date reads as 0.
bool ParseDateTime(std::string_view text, TDateTime& out);
std::string FormatDouble(double value);                  // shortest text that reads back the same
std::string FormatDateTime(TDateTime value, TFieldType type);

bool IsNumericType(TFieldType t);
bool IsIntegerType(TFieldType t);
bool IsTextType(TFieldType t);   // ftString, ftMemo
bool IsDateType(TFieldType t);

// Byte compare: <0, 0, >0.
int CompareBytes(std::string_view a, std::string_view b);

// Field names of a list like "a; b;c": split at ";", trimmed, empty parts dropped.
std::vector<std::string> SplitFieldNames(std::string_view s);

}  // namespace brevanth::dbdetail
