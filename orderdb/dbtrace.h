// Record-at-a-time access to the `trace` table: per order key, the
// frame-shape trace as the base64 text of one VCA record (`Tracedata`),
// with the order's job number and the stamp of the last store (`Updated`,
// yymmdd or yymmddhhmm).
//
// The table stores and returns the base64 text unchanged; `writetrace` takes
// the record's text and encodes its single-byte form, decoding is the
// caller's. Selections take lists and values, never SQL text: order keys
// become escaped literals, job numbers are read as whole numbers, and
// lookup tables made for a read are dropped after it. Record operations
// report codes as the tray table does (no code 12); selections report
// through the log only; `writetrace` also returns its failure as text.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/delimited.h"
#include "orderdb/dbkeyedtable.h"

namespace brevanth {

struct tdbtracerec {
  std::string OrderId;
  int32_t Jobnum = 0;
  std::string Added;  // the `Updated` column
  std::string Tracedata;
};

class TDBTrace : public tdbkeyedtable {
 public:
  TDBTrace();
  ~TDBTrace();
  TDBTrace(const TDBTrace&) = delete;
  TDBTrace& operator=(const TDBTrace&) = delete;

  tdbtracerec tracerec;

  void init();
  void done();
  void cleardbtrace() { tracerec = tdbtracerec(); }
  void readrecord();
  // As readrecord, without the trace text.
  void simplereadrecord();
  void addrecord();
  void addrecord(StringList& errlist);
  void updaterecord();
  void Altertable() {}
  void cleartrace(const std::string& tracekey);
  // Stores the text for the order unless the row already holds exactly it;
  // nothing when the row could not be looked for (code 6 with the reason).
  void updatetrace(const std::string& orderid, int32_t jobnum, const std::string& tracedata);
  std::string readtracedata(const std::string& reqkey);

  // The traces of the order keys: true when the rows were read (none,
  // maybe), false, reported, when the selection could not be made.
  [[nodiscard]] bool readtraceorderidsfromalist(const StringList& orderlist, const std::string& userid);
  [[nodiscard]] bool readtraceorderidsfromastr(const StringList& orderids, const std::string& userid);
  // Entries that are not whole numbers are reported and left out.
  void readtracesromalist(const StringList& jobnumlist, const std::string& userid);
  int readtraces(int64_t startjobnum, int64_t endjobnum, int64_t limit);
  // Rows stamped at or after ayymmdd + "0000", compared as texts: a row
  // stamped with the day alone sorts before its own day's midnight.
  int readtracessince(const std::string& ayymmdd, int limitval, int64_t startnum);
  std::string gettrace(const std::string& pOrderID);
  // Stores the VCA record text `omastr` for the order (base64 of its
  // single-byte form); returns the failure's text, empty on success.
  std::string writetrace(bool amendmode, const std::string& pOrderID, int32_t pjobnum, const std::string& omastr);

 private:
  void writerow();
  // Reopens the dataset through the wrapper (reconnect ladder); true when it opened.
  bool reopenladder(const std::string& sql, const std::string& failure);
  // Reopens directly, without the ladder; `letter` follows the steps.
  void reopendirect(const std::string& sql, std::string& letter);
};

}  // namespace brevanth
