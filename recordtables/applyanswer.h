// Who hears the answer of an apply of a table object's pending changes.
//
// A write the rule after a failed apply drops (see recordtables/
// mysqljartable.h and orderdb/dbaccess.h) is a failure to whoever asked
// for it. The apply of a write answers that write; the caller's own flush
// answers for what it applies and for what earlier applies dropped without
// telling anyone; an apply made on the way to something else (before a
// find, a read or a statement, at a close) tells nobody there, so what it
// drops is kept until a flush of the caller's answers for it, once.
#pragma once

namespace brevanth {

enum class applyanswer {
  caller,  // the caller's flush: once nothing is left pending it answers
           // false also for changes an apply aside dropped
  write,   // the write (add, update, delete) that made the changes
  aside,   // nobody: what it drops is kept for the caller's next flush
};

}  // namespace brevanth
