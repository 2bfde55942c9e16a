// The job data list: the system's own text form of one order, kept in the
// jobs table's `JobData` and the order record's `Job_Data`, and read back by
// purchase orders, safety orders, the customs summary, the ERP documents and
// order printing.
//
// One line per value, "KEY=value", written only when the value is not
// empty. A per-eye key carries the right eye's part, ";" and the left eye's
// part; the part of an eye that is not entered (no lens code, sphere or
// cylinder) is left empty, and a line whose parts are both empty is left
// out. Values are written as the order input record holds them (texts as
// typed, integers as decimal texts, flags as "1" and only when set), in the
// form the readers give back as that value: the names, streets, town and
// company of an address, which the readers unescape, with every backslash
// doubled.
//
// A value is never read back as structure: a line break in it becomes one
// blank, and a per-eye part, without the blanks at its ends that the reader
// drops, is put in double quotes where it holds ";" (or its double quotes
// would read otherwise), its own double quotes becoming single quotes only
// where no quoting could carry them. Private data is the exception the
// format has always made: its "|"-separated fields become lines of their
// own (unless `KeepPrivate`), with its line breaks removed.
//
// The reader is jobdatareader.h.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class tQVRDatadefn;

// Clears `list` and fills it with the session's current order. Writing
// changes the order in four places, as the stored lists always did: an
// empty `cusno` takes the user's account, `sendinframe` takes a set
// `framename`, an empty or zero library eye size and DBL take the whole
// millimetres of the frame's A and DBL, and the private data loses its line
// breaks. With `KeepPrivate` the private data is one "PrivateData" line
// instead of a line per field. Never fails.
void makejobdatalist(tQVRDatadefn& session, StringList& list, bool KeepPrivate);

// The form of one per-eye part in a job data list line: the trimmed text
// itself when it reads back unchanged, else quoted as the reader allows
// (see above).
std::string jobdatapart(std::string_view part);

}  // namespace brevanth
