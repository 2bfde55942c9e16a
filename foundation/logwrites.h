// Writes to the program's own logs (the database logs, the record tables'
// logs, the debug file).
//
// A log helps whoever looks into a run later; it is not the run's work. A
// write that fails neither fails nor slows the run (a file that cannot be
// opened for a lasting reason is not tried again and again), but it is not
// lost without a word either: the first failure of each log file in the
// process is told to the program's notice listener (foundation/notices.h)
// as "The log NAME cannot be written (reason): the run goes on without it",
// and later failures of the same file pass silently. The reason given is
// the system's; for a log whose folder is missing because the folder above
// may not be written, it is that refusal.
#pragma once

#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

// Appends the lines to the log file as appendlisttofile does, each as one
// line of printable characters (platform/visibleline.h), since log lines
// carry servers' messages and files' names; false, and the failure
// reported as above, when they could not be written.
bool appendlogfile(const StringList& lines, std::string_view name);
// Whether the log file can be opened for appending, reported as above when
// not; it is created empty when missing. For a log written only at the end
// of a run, so that the run can say so while it is still being watched.
bool checklogfile(std::string_view name);

}  // namespace brevanth
