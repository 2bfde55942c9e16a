// The order session's own print: the order it holds, drawn straight from
// its job data list through the session's layout lines (loaded beforehand
// by tQVRDatadefn::loadlayoutfile) on the printer canvas.
//
// Several orders go into one printer job: the first call (printeropened
// false) selects the printer the layout names and starts the job, each
// later call starts a new page, and closeprint ends the job. Whole tags
// <NAME> show the order's value of NAME (per-eye values split into RNAME
// and LNAME; values as the list's readers give them, jobdatalineasread),
// or the tag itself when the order has no such value. The
// drawing area is the page in the job's orientation. Errors end the call
// with a session log line.
#pragma once

#include "foundation/delimited.h"

namespace brevanth {

class tQVRDatadefn;

// The job data list with every per-eye line split into R<name> and
// L<name> lines (a missing left part empty, "~" the right part again).
void expandjobdatalist(const StringList& list, StringList& expanded);

void printorder(tQVRDatadefn& session, bool& printeropened, bool createmode);
void closeprint(tQVRDatadefn& session);

}  // namespace brevanth
