// The invoice table: one row per invoiced order, keyed by the order id, with
// its invoice number (several orders may share one), accounts, date, goods,
// tax, postage and settlement values, its lines as text and a paid status.
// The total is recomputed on every write; the goods and taxable totals are
// derived on every read (postage counts as taxable when both its value and
// its rate are set). Opened ordered by order id; an older table gains the
// paid status, invoice method and postage columns (named PostTaxRate and
// PostTaxValue there, read by position either way) and an index on Invoice.
//
// allocatenextnumber holds the table's server lock (serverlock.h) from its
// first look-up to the insert of the row that reserves the number, and
// hands out a number only when that row reached the server: two programs
// never get the same number.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class invoicedefn {
 public:
  int32_t jobnum = 0;
  std::string delaccount;
  std::string invaccount;
  std::string orderid;
  std::string invoicedate;  // yymmdd
  int32_t invoice = 0;
  char32_t invoicesource = 0;
  double beforevat = 0;
  int32_t vatrate = 0;
  double vatvalue = 0;
  double invoice_value = 0;
  int32_t settdisc = 0;
  double settdiscval = 0;
  std::string settdiscdate;  // yymmdd
  std::string invlines;
  char32_t PaidStatus = 0;
  char32_t Invoicemethod = 0;
  double postvalue = 0;
  int32_t postrate = 0;
  double postvatvalue = 0;
  // Derived on read (settotals).
  double goodsvalue = 0;
  double goodstaxvalue = 0;
  double totaltaxable = 0;
  double totaltaxvalue = 0;

  void clear() { *this = invoicedefn(); }
};

class tzyinvoice : public tmysqljartable {
 public:
  invoicedefn d;

  bool createinvoicetable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool add_data();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.orderid; }
  [[nodiscard]] bool getself();
  bool altertable();
  void settotals();

  // Each replaces the loaded rows with its result; true when a row came
  // back (false too when the query failed).
  [[nodiscard]] bool loadinvoice(const std::string& invno);
  [[nodiscard]] bool loadinvoicesforadate(const std::string& ayymmdd);
  // Both ends included.
  [[nodiscard]] bool loadinvoicesforadaterange(const std::string& fromdate, const std::string& todate);
  // Orders whose id begins with cusno.
  [[nodiscard]] bool loadinvoicesforcustomer(const std::string& cusno);
  // Delivered to or invoiced to cusno.
  [[nodiscard]] bool loadallinvoicesforcustomer(const std::string& cusno);
  // The orders of one invoice; their number.
  int32_t loadjobsforaninvoice(const std::string& invoicenum);

  // currno + 1 (1 for a negative currno) when that is free, else one more than the highest number
  // stored; a row for porderid with that number reserves it. -1 when no
  // number could be had: the lock was not free, the server could not be
  // read, or the reserving row was refused (porderid already invoiced).
  // When the link goes before the server's answer to that row's write, the
  // server is asked on a new link whether it holds the row (lostanswer.h;
  // the order is the row's key and the caller's own, so a row holding it is
  // the write's): the number when it does, -1 when it does not or cannot
  // say, or for an empty porderid (the error then names the number).
  int64_t allocatenextnumber(int64_t currno, const std::string& porderid);

 private:
  // Whether an invoice holds number n; false with `ok` false when the
  // server could not be read.
  [[nodiscard]] bool numberused(int64_t n, bool& ok);
};

}  // namespace brevanth
