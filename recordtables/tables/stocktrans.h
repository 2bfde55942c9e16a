// The inventory transactions, table inv_tx: one row per stock movement line,
// keyed by the upper-cased inventory code followed by the line's time stamp
// "yymmddhhmmss" (local time).
//
// Lines of one transaction are numbered: settxlinenum with the transaction
// number before each adddata gives 1, 2, 3 ... while the number stays the
// same and starts at 1 whenever it changes.
//
// Keys: a line without a time stamp is stamped with the clock; a second line
// of the same item in the same second waits a second for a stamp of its
// own. A line whose key another line already holds (in the loaded rows or on
// the server) is written once more two seconds earlier; adddata answers that
// write's outcome, so a line that never reaches the server is a failure.
//
// The transaction log: after set_logging every added line (except those of
// the system operators "ZUVO" and "TQX") becomes one delimited line of the
// day file, appended once logflushcount lines are waiting and at closelog:
// code, type, number, quantity, time stamp, cost with two decimals,
// supplier, line number, separated by the system's list separator. Each
// flush is one append; lines that cannot be appended are dropped and the
// file is named in the record-table error record (error 18).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class TClientDataSet;

class invtxdefn {
 public:
  std::string keycode;
  std::string prodcode;
  char32_t txtype = 0;
  int32_t Txnum = 0;
  int32_t Qty = 0;
  int32_t NewLevel = 0;
  std::string DateTime;  // yymmddhhmmss
  double Cost = 0;
  std::string Reference;
  std::string Supplier;
  std::string OperatorID;
  std::string txid;
  int32_t Linenum = 0;

  void clear() { *this = invtxdefn(); }
};

class tzyinvtx : public tmysqljartable {
 public:
  int32_t codefieldlen = 0;
  int32_t supplierfieldlen = 0;
  invtxdefn d;
  std::string lastprodcodeadded;
  std::string lastdatetimeadded;
  // How long an unstamped line of the item added last within the same
  // second waits for a second, and so a key, of its own.
  static constexpr std::chrono::milliseconds kSameSecondWait{1000};
  std::chrono::milliseconds samesecondwait = kSameSecondWait;
  std::string overridetime;  // for the callers' issue operations; never set here
  bool writelogging = false;
  std::string logname;
  std::unique_ptr<std::vector<std::string>> loglist;  // null while the log is off
  int32_t logflushcount = 0;
  int32_t lasttxnum = 0;
  int32_t txlinenum = 0;

  tzyinvtx() = default;
  ~tzyinvtx() override;  // done: closes the log first

  bool createinvtxtable(tMysqlJardatabase& db);
  // Opens in key order, upgrading an older table first; true when open.
  bool openprimary(const std::string& databasename);
  // Widens Code to 52, Supplier to 16 and TxId to 42 and adds Lineno; the
  // answer is whether Lineno was added.
  bool altertable();
  void cleardata() { d.clear(); }
  // Stamps d with the clock first when it has no time stamp.
  std::string makekey();
  [[nodiscard]] bool getself();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();

  void settxlinenum(int32_t anum);
  // The latest line of the item before adate (yymmddhhmmss) in place of the
  // loaded rows; false when the query failed.
  [[nodiscard]] bool loadlasttxforitem(const std::string& Acode, const std::string& adate);
  // The same for every code of the list; false for an empty list.
  [[nodiscard]] bool loadlasttxforitems(const std::vector<std::string>& codes, const std::string& adate);
  int32_t findcodefieldlen();
  int32_t findsupplierfieldlen();

  void set_logging(const std::string& alogname, int32_t alogflushcount);
  void writetolog();
  void flushlog();
  void forceflushlog();
  void closelog();

 private:
  // Whether the last write failed because its key was taken.
  [[nodiscard]] bool keytaken();
  // Notes the server's refusals of this table's rows, so that keytaken sees
  // a duplicate key that was not among the loaded rows.
  void watchrefusals();

  TClientDataSet* watched_ = nullptr;
  int lastrefusalcode_ = 0;
  std::string lastrefusal_;
};

}  // namespace brevanth
