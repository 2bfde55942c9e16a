// What the record-access objects of the order database (TDBorder, TDBJobs
// and the keyed tables TDBTray and TDBTrace) share: moving through the rows
// of their client dataset, reading them again before a find and applying
// their pending changes.
//
// After a failed statement or a lost link an object's loaded rows are not
// the server's, and one rule says what it answers then:
// - A read that fails (a refresh, for any reason: a lost link, a killed
//   statement, a time-out) leaves the rows stale (TClientDataSet::RowsStale).
//   The next find reads them from the server first, whatever the object's
//   `refreshonfind` says; a find that cannot read fails as a search that
//   could not be made (6 with the reason, `tdbresult::searchfailed`), never
//   as "not found", and the find after it reads again.
// - A write that fails (rows the server refused, an apply or its COMMIT cut
//   by a lost link) fails the flush (11) with the server's reason, and every
//   change it could not apply is dropped at once, so a write reported not
//   made never reaches the server with a later flush. The rows are stale
//   then as after a failed read.
// - A store that finds first (update the row, add one when there is none)
//   stores nothing after a search that could not be made, and says so.
// - A write the rule drops and a read that failed are failures to whoever
//   asked for them. An add, update or delete that flushes answers its own
//   apply. An apply made on the way to something else (the one before a
//   find, a module's read or a close; `applyanswer::aside`) answers nobody
//   there: what it drops is kept in the object's result (`keptdrops`), and
//   the caller's next flush that leaves nothing pending fails (11) for it,
//   naming how many changes were not stored and why, once. A selection or a
//   module's read, which replaces the rows, makes that apply first
//   (`applybeforeselection`), so no read drops a change unasked.
//
// Moves: past the last row an object records "end of rows" (7) and stands
// on the first row again; before the first it records "start of rows" (8)
// and stands on the last. Each class keeps its own message texts.
//
// Flushing: the changes go to the server when the engine applies at every
// flush (ZeosLib) or when more are pending than `flushcount`. What else a
// class does on the way (its log lines and messages, whether a lost
// connection reopens the dataset) is its policy.
#pragma once

#include <functional>
#include <string>

#include "orderdb/dbresult.h"

namespace brevanth {

class TClientDataSet;
class QVRDatasetdefn;

void movetonextrow(TClientDataSet& cds, tdbresult& result, const std::string& eofmessage);
void movetopriorrow(TClientDataSet& cds, tdbresult& result, const std::string& bofmessage);

// Reads the rows of `cds` again from the server; after a lost link once
// more on a new one. False when they cannot be read, with the reason in
// `why` ("Refresh error:" and the server's words), which `report` gets too;
// the dataset is then open without rows and stale.
[[nodiscard]] bool readrowsagain(TClientDataSet& cds, std::string& why,
                                 const std::function<void(const std::string&)>& report);

// Makes the rows of `cds` fit for a find: read again from the server when
// `refreshonfind` asks for it, and whatever it says when they are stale.
// Changes not yet due (fewer than `flushcount`) are searched as they are on
// rows that are not stale, since a refresh would drop them; on stale rows
// `applypending` applies them first. When the rows cannot be read the find
// fails as a search that could not be made: error 6 with `notfoundmessage`
// and the reason; false then.
[[nodiscard]] bool refreshforfind(TClientDataSet& cds, bool refreshonfind, tdbresult& result,
                                  const std::string& notfoundmessage, const std::function<bool()>& applypending,
                                  const std::function<void(const std::string&)>& report);

// The apply a find makes before it reads: `table.flush(applyanswer::aside)`
// with nothing left pending, `flushcount` kept as it was; whether it
// succeeded. What it drops is kept for the caller's next flush.
template <class Table>
[[nodiscard]] bool flushnow(Table& table) {
  const int kept = table.flushcount;
  table.flushcount = 0;
  const bool flushed = table.flush(applyanswer::aside);
  table.flushcount = kept;
  return flushed;
}

// Whether `cds` is open with changes not yet applied.
bool changespending(TClientDataSet& cds);

// The apply before a selection or a module's read replaces the rows of
// `table`'s dataset (closing it would drop what is pending unasked): an
// apply aside (flushnow), whose drops are kept for the caller's next flush
// while the result fields stay as the caller left them. Nothing is done
// while nothing is pending.
template <class Table>
void applybeforeselection(Table& table) {
  if (!table.cds || !changespending(*table.cds)) return;
  tdbresult& result = table;
  const tdbresult before = result;
  if (flushnow(table)) return;
  const int kept = result.keptdrops;
  const std::string reason = result.keptreason;
  result = before;
  result.keptdrops = kept;
  result.keptreason = reason;
}

// Keeps what an apply aside dropped for the caller's next flush.
void keepdrops(tdbresult& result, int dropped, const std::string& reason);
// The answer of the caller's flush of `cds`, whose own apply answered
// `applied`: false with its own failure, what applies aside dropped before
// told after it; else false for those alone once nothing is left pending.
bool answercaller(tdbresult& result, TClientDataSet& cds, bool applied);

struct tflushpolicy {
  const char* name;              // log lines: name + " flush:" / " flush error:"
  const char* refusedline;       // the log line's text before the number of refused rows
  bool zeosappliesalways;        // under ZeosLib every flush applies, whatever flushcount says
  bool cannotmodifyfails;        // a dataset that cannot be modified fails the flush (else a log line)
  const char* failuremessage;    // the message of any other failure; null: the failure's own
  bool reopenonlostconnection;   // a failure naming a lost connection reopens the dataset
};

// Applies the pending changes of `cds` as `policy` says; the outcome goes to
// `result` and the log lines to `report`. True when nothing failed; on a
// failure every change not applied is dropped. `goneaway` is set when a
// lost connection made the dataset reopen. `how` says who hears the answer:
// an apply aside keeps what it drops; the caller's flush also fails for
// what was kept, once nothing is left pending.
[[nodiscard]] bool flushpending(TClientDataSet& cds, QVRDatasetdefn* wrapper, int flushcount, tdbresult& result,
                                const tflushpolicy& policy, const std::function<void(const std::string&)>& report,
                                bool& goneaway, applyanswer how);

}  // namespace brevanth
