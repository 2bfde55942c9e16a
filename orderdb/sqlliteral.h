// Text values written into the SQL text of an order-database selection.
//
// Selections on the orders and settings chains are texts that the dataset
// wrappers keep and run again after a reconnect, so their values are written
// as string literals of the engine the client dataset's query speaks: on
// MariaDB the connector's escaping between double quotes, on SQLite (which
// reads neither backslash escapes nor double-quoted literals) single quotes
// with each single quote doubled. Either way no value can end the literal.
// LIKE patterns go through `sqllikeliteral`, where "%" and "_" in the value
// stand for themselves and the caller's `before` and `after` wildcards are
// added outside the escaping.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

class TClientDataSet;

// True when the dataset's query runs on an SQLite connection.
bool onsqlite(const TClientDataSet* cds);
std::string sqlliteral(const TClientDataSet* cds, std::string_view value);
// A job number given as text: true for a whole decimal number (optional
// sign, at most 19 digits), with `number` its canonical text; anything else
// never reaches a selection.
bool jobnumbertext(const std::string& entry, std::string& number);
// The entries that are job numbers, as their canonical texts; every other
// entry goes to `rejected` as it was given.
std::vector<std::string> validjobnumbers(const std::vector<std::string>& entries, std::vector<std::string>& rejected);
std::string sqllikeliteral(const TClientDataSet* cds, std::string_view before, std::string_view value,
                           std::string_view after);

}  // namespace brevanth
