// What the record-access objects of the order database (TDBorder, TDBJobs
// and the keyed tables TDBTray and TDBTrace) share: moving through the rows
// of their client dataset and applying its pending changes.
//
// Moves: past the last row an object records "end of rows" (7) and stands
// on the first row again; before the first it records "start of rows" (8)
// and stands on the last. Each class keeps its own message texts.
//
// Flushing: the changes go to the server when the engine applies at every
// flush (ZeosLib) or when more are pending than `flushcount`. Rows the
// server refuses fail the flush (11) with the server's reason for the first
// of them; a failed apply fails it with its message. What else a class does
// on the way (its log lines, which changes it drops, whether a lost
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

// Reads the rows of `cds` again from the server before a find (not while
// changes are pending: those rows are searched as they are); after a lost
// link, once more on a new one. When they cannot be read (the link held or
// the server away, a table gone) the dataset keeps the rows it had and the
// find is failed as a search that could not be made: error 6 with
// `notfoundmessage` and the reason, which `report` gets too as "Refresh
// error:" and the server's words; false then.
bool refreshforfind(TClientDataSet& cds, tdbresult& result, const std::string& notfoundmessage,
                    const std::function<void(const std::string&)>& report);

struct tflushpolicy {
  enum refusal {
    cancelrow,          // the row in edit is cancelled; the other changes stay pending
    discardall,         // every pending change is dropped
    discardunderdbx,    // every pending change is dropped, except under ZeosLib
  };
  const char* name;              // log lines: name + " flush:" / " flush error:"
  const char* refusedline;       // the log line's text before the number of refused rows
  refusal onrefused;
  bool zeosappliesalways;        // under ZeosLib every flush applies, whatever flushcount says
  bool cannotmodifyfails;        // a dataset that cannot be modified fails the flush (else a log line)
  const char* failuremessage;    // the message of any other failure; null: the failure's own
  bool reopenonlostconnection;   // a failure naming a lost connection reopens the dataset
};

// Applies the pending changes of `cds` as `policy` says; the outcome goes to
// `result` and the log lines to `report`. True when nothing failed;
// `goneaway` is set when a lost connection made the dataset reopen.
bool flushpending(TClientDataSet& cds, QVRDatasetdefn* wrapper, int flushcount, tdbresult& result,
                  const tflushpolicy& policy, const std::function<void(const std::string&)>& report,
                  bool& goneaway);

}  // namespace brevanth
