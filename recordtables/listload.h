// List loads: the rows of a record table whose column matches one of many
// values.
//
// Rather than a WHERE clause with hundreds of values, the values go into a
// temporary lookup table (tmysqltemptable) joined with the table; the
// lookup table goes when the load is done. The table then holds the rows
// found (ordered by its first column unless an order is set): the answer is
// found, none (no values, or none matched: the table open on no rows) or not
// read (the lookup not made or filled, the read refused or lost: the table's
// rows stay stale, so a find reads them). A column or table name that fails
// the name check is not read, with error 17, and runs nothing.
#pragma once

#include <string>
#include <vector>

#include "recordtables/readanswer.h"

namespace brevanth {

class tmysqljartable;

// Rows whose `fieldname` equals one of `values`. `userid` goes into the
// lookup table's name.
treadanswer loadfromlist(tmysqljartable& table, const std::string& fieldname,
                         const std::vector<std::string>& values, const std::string& userid);
// Rows whose `fieldname` starts with one of `values`.
treadanswer loadfrompartlist(tmysqljartable& table, const std::string& fieldname,
                             const std::vector<std::string>& values, const std::string& userid);

}  // namespace brevanth
