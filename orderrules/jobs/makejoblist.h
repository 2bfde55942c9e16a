// The session's entered-jobs list (`JobsEnteredlist`) filled from the
// orders table: one delimited line per order of an account, or of a list
// of accounts (see jobslist.h for the line).
//
// The orders are read through the process's order database module
// (QVRDataModule). A module whose SQL connection is down has it restored
// for the read and dropped again on every way out.
#pragma once

#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class tQVRDatadefn;

// The orders of `accno` (all the module loads when empty): every one when
// `days` is negative, else those of the last `days` days (`selectall` as
// the module's recent-orders read takes it). The number of jobs listed; -1,
// and the list untouched, when the database is not connected; -1 also when
// the read fails part way, which the module reports.
int makejoblist(tQVRDatadefn& session, std::string_view accno, int days, bool selectall);
// The orders of every account of the list, without their attributes.
int makejoblist(tQVRDatadefn& session, const StringList& Accountlist);

}  // namespace brevanth
