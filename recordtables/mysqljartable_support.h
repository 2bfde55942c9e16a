// Small text helpers private to the record-table layer's .cpp files.
// Not part of the layer's interface; include only from recordtables/*.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevanth::jarsupport {

std::string trim(std::string_view s);
std::string upperascii(std::string_view s);
bool sameignorecase(std::string_view a, std::string_view b);
// The shorter text equals the start of the longer, A-Z folded; both empty match.
bool sameprefixignorecase(std::string_view a, std::string_view b);
bool containsignorecase(std::string_view text, std::string_view needle);
bool startsignorecase(std::string_view text, std::string_view prefix);

int32_t strtointsafe(std::string_view s);
int64_t strtoint64safe(std::string_view s);
double strtofloatsafe(std::string_view s);
// Two decimals with "." (the value goes to the database, not to a person).
std::string floattostr2(double v);
bool isnumericorblank(std::string_view s);

// Delimited fields: a field holding the delimiter, a double quote or a line
// break is wrapped in double quotes with inner quotes doubled.
void appenddelimitedfield(std::string& line, std::string_view field, char delim);
std::string joindelimited(const std::vector<std::string>& fields, char delim);
std::vector<std::string> splitdelimited(std::string_view line, char delim);

// Clock texts of the local time.
std::string nowyymmdd();
std::string nowhhmmss();
std::string nowyymmddhhmmss();
std::string yymmddhhmmssof(double when);
std::string nowdatetimetext();  // the log's date and time text

// Folders with a trailing "/": the local data folder for scripts and the
// files folder for logs.
std::string localdatafolder();
std::string filesfolder();

// A table or column name from a caller: letters, digits, "_", "$" and "."
// (a database-qualified name) only, not empty, at most 128 bytes.
bool isvalididentifier(std::string_view name);

// Splits an SQL script into statements at ";" outside string literals,
// backquoted names and comments. Pieces come back trimmed; empty ones are
// dropped. The system's own dumps hold texts with ";", so a plain split at
// every ";" would cut rows in half.
std::vector<std::string> splitsqlstatements(std::string_view script);

}  // namespace brevanth::jarsupport
