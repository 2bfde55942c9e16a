// The purchase-order header table: one row per order to a supplier, keyed by
// the order number zero-filled to 12 characters, with its creation time,
// supplier, status letter ("X": no longer current), delivery note, wanted
// date, comment, sales and order references, delivery reference and the
// inventory transactions of its deliveries. Created with its first four
// columns; the open adds the other seven when missing.
//
// The highest and lowest order number are kept over the loaded rows (-1
// when there are none). addwithnextponum adds a header under the next
// number: it holds the table's server lock (serverlock.h) from reading the
// highest number to the insert, and answers a number only when the row
// reached the server, so two programs never get the same number.
// addnumbered adds a header under a number the caller was handed alone,
// under the same lock. After a write whose answer was lost with its link
// (lostanswer.h), only addnumbered's header can be proved the write's own:
// any other header holds nothing another program's cannot.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class poheaderdefn {
 public:
  std::string ponum;  // as stored: zero-filled to 12
  std::string podate;  // yymmddhhmmss
  std::string posupplier;
  char32_t postatus = 0;
  std::string podelivery;
  std::string powanted;  // yymmdd
  std::string pocomment;
  std::string posales;
  std::string poref;
  std::string podeliverref;
  std::string podeltxnums;

  void clear() { *this = poheaderdefn(); }
};

class tzypoheader : public tmysqljartable {
 public:
  poheaderdefn d;

  bool createpoheadertable(tMysqlJardatabase& db);
  // True when the table opened (TableOpen).
  bool openprimary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return makeponum(d.ponum); }
  [[nodiscard]] bool getself();
  bool altertable();

  // anum trimmed and zero-filled to at least 12 characters.
  static std::string makeponum(const std::string& anum);
  // Positions on order ponum among the loaded rows and reads it.
  [[nodiscard]] bool readpoheader(int32_t ponum);
  // Every order whose status is not "X", in place of the loaded rows;
  // their number.
  int32_t loadcurrentpos();

  void MakeAggregates();
  void SetAggregates(bool b);
  // The highest and lowest order number of the loaded rows; -1 when there
  // are none or the value cannot be read.
  int32_t maxvalue();
  int32_t minvalue();

  // Adds d (its ponum aside) as a new order under the first number that is
  // at least fromnum (and 1) and above every stored number; d.ponum then holds it.
  // -1 when no order could be added (lock not free, server not read, row
  // refused); nothing is stored then. When the link goes before the
  // server's answer to the header's write, the number is not handed out:
  // the server is asked on a new link, and when it holds such a header (or
  // cannot say) the error names the number, to be looked for; another
  // program may have taken it once the lock had gone with the link.
  int32_t addwithnextponum(int32_t fromnum);
  // Adds d as a new order under d.ponum, a number the caller alone was
  // handed (the purchase-order counter hands each out once), under the
  // table's server lock; true once the server holds it. When the link goes
  // before the server's answer, the server is asked on a new link whether
  // it holds the header as written: true when it does; false otherwise, the
  // error then saying what the server said and naming the number.
  [[nodiscard]] bool addnumbered();
};

}  // namespace brevanth
