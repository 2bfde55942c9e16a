// List loads: the rows of a record table whose column matches one of many
// values.
//
// Rather than a WHERE clause with hundreds of values, the values go into a
// temporary lookup table (tmysqltemptable) joined with the table; the
// lookup table goes when the load is done. The table then holds the rows
// found (ordered by its first column unless an order is set) and the answer
// says whether there were any. No values, or none found, leave the table open
// on no rows. A column or table name that fails the name check fails the load
// with error 17 and runs nothing.
#pragma once

#include <string>
#include <vector>

namespace brevanth {

class tmysqljartable;

// Rows whose `fieldname` equals one of `values`. `userid` goes into the
// lookup table's name.
[[nodiscard]] bool loadfromlist(tmysqljartable& table, const std::string& fieldname,
                                const std::vector<std::string>& values, const std::string& userid);
// Rows whose `fieldname` starts with one of `values`.
[[nodiscard]] bool loadfrompartlist(tmysqljartable& table, const std::string& fieldname,
                                    const std::vector<std::string>& values, const std::string& userid);

}  // namespace brevanth
