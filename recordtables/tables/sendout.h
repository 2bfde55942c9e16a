// Send-outs: one row per job version sent to an outside supplier, with when
// it went and came back and the job's progress dates.
//
// Send-out key: the job number filled with "0" to fourteen digits, then the
// version as exactly two digits (its last two; an empty version is 01): job
// 12345678 version 2 is 0000001234567802. Job numbers are read back as
// 64-bit numbers. An empty sent-out or sent-back date is stored as Nulldate
// ("!" once open) and reads back empty. Progress extracts (entered, supplier,
// sent out, sent back, frame in, production, quality control, sent, joined by
// ":") merge into the rows of their keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class tnamevaluelist;

class sendoutdefn {
 public:
  std::string sendoutkey;
  int64_t jobnum = 0;
  std::string version;
  std::string datesentout;   // yymmdd
  std::string timesentout;   // hhmmss
  std::string supplier;
  std::string supplierOT;
  std::string datesentback;  // yymmdd
  std::string timesentback;  // hhmmss
  std::string supplierstatus;
  std::string suppliercomment;
  std::string entereddate;    // yymmddhhmm
  std::string frameindate;    // yymmddhhmm
  std::string startproddate;  // yymmddhhmm
  std::string QCdate;         // yymmddhhmm
  std::string completeddate;  // yymmddhhmm

  void clear() { *this = sendoutdefn(); }
  // Fills an empty production date from the latest of the other progress
  // dates, once quality control is known.
  void fillingaps();
};

class tzysendout : public tmysqljartable {
 public:
  sendoutdefn d;
  std::string Nulldate;

  bool createsendouttable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool altertable();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey();
  [[nodiscard]] bool getself();

  std::string makejobnum(int64_t ajobnum) const;
  void decodekey(const std::string& keycode, int64_t& jobnum, std::string& version) const;
  bool IsNullDate(const std::string& aDate) const { return aDate.empty() || aDate == Nulldate; }
  [[nodiscard]] bool AddSendout(int64_t Jobnum, const std::string& version, const std::string& pOTstr,
                  const std::string& PSuppliercode, const std::string& sendoutyymmddhhmmss);
  // The loads and RecordSentback answer false when the rows could not be
  // read (the table then holds the rows of the statement before, which are
  // no answer of theirs) or a write did not reach the server; the error
  // record says why. ReadAfterJob counts 0 then.
  // Stamps now as the return of the job's first version not yet back; true
  // also when there is none to stamp.
  [[nodiscard]] bool RecordSentback(int64_t Jobnum);
  [[nodiscard]] bool ReadSendout(int64_t Jobnum);
  // Rows from version 01 of `fromjob` on; at most `maxrecs` unless negative.
  int32_t ReadAfterJob(int64_t fromjob, int32_t maxrecs);
  // Jobs out on `adate`: sent in the 183 days up to it, not back by then.
  // A text that is no date loads no rows.
  [[nodiscard]] bool LoadOutstanding(const std::string& adate);
  [[nodiscard]] bool LoadSentoutbetween(const std::string& fromyymmdd, const std::string& toyymmdd);
  [[nodiscard]] bool LoadSentbackbetween(const std::string& fromyymmdd, const std::string& toyymmdd);
  // Deletes on the server the rows sent out on a day (or a month for yymm);
  // an empty date deletes nothing (false). False when the server did not
  // take the delete.
  [[nodiscard]] bool RemoveSendout(const std::string& ayymmdd);
  // False when the rows could not be read (nothing is merged then; when a
  // find's read fails midway, the lines from that one on are not, and the
  // log names it) or a row was not stored: the log names each such key.
  [[nodiscard]] bool ApplySendOutExtract(tnamevaluelist& datanv, const std::vector<std::string>& jobnumlist);

 private:
  [[nodiscard]] bool loadbetween(const char* column, const std::string& from, const std::string& to);
};

}  // namespace brevanth
