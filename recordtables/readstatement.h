// Which SQL statements a recovery may run again.
//
// After a lost connection both the dataset wrapper and the record tables
// repeat the statement that failed. Only a statement that reads (SELECT or
// SHOW, optionally after blanks and opening brackets) may be repeated: any
// other may already have changed data on the server.
#pragma once

#include <string_view>

namespace brevanth {

bool isreadstatement(std::string_view sql);

}  // namespace brevanth
