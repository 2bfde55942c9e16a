// Small helpers private to the record-table layer's .cpp files.
// Not part of the layer's interface; include only from recordtables/*.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanth::jarsupport {

// The file-name part of a path written with "\\" or "/".
std::string filenamepart(const std::string& path);

// The log lines' date and time: the platform's date-time text of now.
std::string nowdatetimetext();

// A table or column name from a caller: letters, digits, "_" and "$" only,
// not empty, at most 64 bytes. Such a name is then backquoted.
bool isvalididentifier(std::string_view name);

// Splits an SQL script into statements at ";" outside string literals,
// backquoted names and comments, all recognised in one scan as the server
// reads them ("--" starts a comment only before a blank, a control character
// or the end; "#" and "/* */" always). Pieces come back trimmed with their
// comments as written, so the server reads each as it would have read the
// script; pieces of nothing but blanks and comments are dropped. The system's own dumps hold texts with ";", so a plain split
// at every ";" would cut rows in half.
std::vector<std::string> splitsqlstatements(std::string_view script);

}  // namespace brevanth::jarsupport
