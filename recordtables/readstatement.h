// What the recoveries from a lost connection go by.
//
// The dataset wrapper, the record tables and the order tables read a
// failure's message: one that names a lost connection ("Gone away",
// "Connect" or "Closed " with its blank, in any case) starts their
// recovery. After a lost connection both the dataset wrapper and the record
// tables repeat the statement that failed. Only a statement that reads
// (SELECT or SHOW, optionally after blanks and opening brackets) may be
// repeated: any other may already have changed data on the server.
#pragma once

#include <string_view>

namespace brevanth {

bool isreadstatement(std::string_view sql);
bool nameslostconnection(std::string_view message);

}  // namespace brevanth
