/*
 * Stores and finds rows of the invoice table and hands out new invoice numbers. Values travel
 * between the table's record and the struct d by column position: mapfields copies them in and
 * derives the totals, loadfields computes the full total and copies them out, so a caller fills d
 * before add_data or updatedata. The load methods leave their result in the table object, in place
 * of the rows loaded before. allocatenextnumber is built on the same methods, so it overwrites
 * both d and the loaded rows.
 */
#include "recordtables/tables/invoice.h"

#include <limits>

#include "foundation/conversions.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/serverlock.h"
#include "recordtables/tables/lostanswer.h"

namespace brevanth {

namespace {

constexpr int32_t kInvoiceColumns = 20;
// Each look-up after the first moves past the highest number stored, so
// the second normally finds a free one; more mean the table keeps changing
// under a program that does not lock it.
constexpr int kAllocationTurns = 10;
constexpr int32_t kOrderIdColumn = 3;
constexpr int32_t kInvoiceColumn = 5;
// The server lock numbers are taken and their rows written under.
constexpr const char* kNumberLock = "invoice";

// Positions must follow the column order of createinvoicetable, since names play no part in the
// copying; kOrderIdColumn and kInvoiceColumn repeat two of them. The four derived totals of
// invoicedefn have no entry here and so are not stored.
constexpr tjarcolumn<invoicedefn> kInvoiceColumnTable[] = {
    {0, &invoicedefn::jobnum},
    {1, &invoicedefn::delaccount},
    {2, &invoicedefn::invaccount},
    {3, &invoicedefn::orderid},
    {4, &invoicedefn::invoicedate},
    {5, &invoicedefn::invoice},
    {6, &invoicedefn::invoicesource},
    {7, &invoicedefn::beforevat},
    {8, &invoicedefn::vatrate},
    {9, &invoicedefn::vatvalue},
    {10, &invoicedefn::invoice_value},
    {11, &invoicedefn::settdisc},
    {12, &invoicedefn::settdiscval},
    {13, &invoicedefn::settdiscdate},
    {14, &invoicedefn::invlines},
    {15, &invoicedefn::PaidStatus},
    {16, &invoicedefn::Invoicemethod},
    {17, &invoicedefn::postvalue},
    {18, &invoicedefn::postrate},
    {19, &invoicedefn::postvatvalue},
};

}  // namespace

bool tzyinvoice::createinvoicetable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `invoice` (";
  addintcolumn(sql, "Jobnum", 10);
  addvarcharcolumn(sql, "DelAcount", 10);
  addvarcharcolumn(sql, "InvAccount", 10);
  addvarcharcolumn(sql, "OrderId", 40);
  addvarcharcolumn(sql, "InvoiceDate", 6);
  addintcolumn(sql, "Invoice", 10);
  addcharcolumn(sql, "Source", 1);
  addfloatcolumn(sql, "BeforeVAT");
  addintcolumn(sql, "VATRate", 4);
  addfloatcolumn(sql, "VATValue");
  addfloatcolumn(sql, "InvoiceValue");
  addintcolumn(sql, "SettDisc", 4);
  addfloatcolumn(sql, "Settval");
  addvarcharcolumn(sql, "SettDiscDate", 6);
  addlongtextcolumn(sql, "InvLines");
  addcharcolumn(sql, "PaidStatus", 1);
  addcharcolumn(sql, "Invoicemethod", 1);
  addfloatcolumn(sql, "PostValue");
  addintcolumn(sql, "PostVATRate", 4);
  addfloatcolumn(sql, "PostVATValue");
  sql += "PRIMARY KEY (`OrderId`))";
  return createzytable(*this, db, "invoice", sql);
}

bool tzyinvoice::openprimary(const std::string& database) {
  open(database, "invoice", 3);
  // Fewer than 20 columns marks an older table. The five that altertable adds take positions 15 to
  // 19, so a table of 15 columns grows to the 20 the column map expects.
  if (TableOpen && numberoffields() < kInvoiceColumns) {
    altertable();
    // The loaded result lacks the added columns until it is read again.
    close();
    open(database, "invoice", 3);
  }
  if (TableOpen) {
    bool indexed = false;
    for (const auto& name : indexnames)
      if (sametextignorecase(name, "Invoice")) indexed = true;
    if (!indexed) Addnewindex("InvoiceIndex", "Invoice");
  }
  return TableOpen;
}

// The entries stand in the order of positions 15 to 19 of the column map; swapping two would make
// an upgraded table fill the wrong fields.
bool tzyinvoice::altertable() {
  return Addnewfield({"PaidStatus=CHAR(1) DEFAULT \"0\"", "InvoiceMethod=CHAR(1) DEFAULT \"0\"",
                      "PostValue=Float NULL DEFAULT \"0\"", "PostTaxRate=SMALLINT(5) NULL DEFAULT \"0\"",
                      "PostTaxValue=Float NULL DEFAULT \"0\""},
                     false);
}

bool tzyinvoice::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyinvoice::mapfields() {
  jarreadcolumns(*this, d, kInvoiceColumnTable);
  settotals();
}

void tzyinvoice::settotals() {
  d.goodsvalue = d.beforevat;
  d.goodstaxvalue = d.vatvalue;
  // Postage counts only with both a value and a rate. With goods 100, tax 20, postage 5, rate 20
  // and postage tax 1, the totals are 105 and 21; with rate 0 they stay 100 and 20.
  if (d.postvalue != 0 && d.postrate != 0) {
    d.totaltaxable = d.postvalue + d.beforevat;
    d.totaltaxvalue = d.vatvalue + d.postvatvalue;
  } else {
    d.totaltaxable = d.beforevat;
    d.totaltaxvalue = d.vatvalue;
  }
}

void tzyinvoice::loadfields() {
  // Whatever the caller put in invoice_value is replaced: 100 + 20 + 5 + 1 gives 126. Postage is
  // added here even when its rate is 0, unlike in settotals.
  d.invoice_value = d.beforevat + d.vatvalue + d.postvalue + d.postvatvalue;
  jarwritecolumns(*this, d, kInvoiceColumnTable);
}

bool tzyinvoice::add_data() {
  // The update mode is set before loadfields fills the record: false for a new row here, true for
  // a change in updatedata.
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyinvoice::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzyinvoice::getself() {
  // The key comes from d.orderid, so that must be set first. Only the search is made; d is not
  // refilled until readdata runs.
  setkeys(makekey());
  return findkey();
}

bool tzyinvoice::loadinvoice(const std::string& invno) {
  return zyrunsql(*this, "select * from `invoice` where `Invoice` = " + zysqlliteral(invno)) && numberofrecords() > 0;
}

bool tzyinvoice::loadinvoicesforadate(const std::string& ayymmdd) {
  return zyrunsql(*this, "select * from `invoice` where `InvoiceDate` = " + zysqlliteral(ayymmdd)) && numberofrecords() > 0;
}

bool tzyinvoice::loadinvoicesforadaterange(const std::string& fromdate, const std::string& todate) {
  // The dates are compared as text, which follows the calendar for yymmdd within one century:
  // 240131 sorts before 240201.
  return zyrunsql(*this, "select * from `invoice` where `InvoiceDate` >= " + zysqlliteral(fromdate) +
                " and `InvoiceDate` <= " + zysqlliteral(todate)) &&
         numberofrecords() > 0;
}

bool tzyinvoice::loadinvoicesforcustomer(const std::string& cusno) {
  // Matches the start of the order id, not the account columns, which is what sets it apart from
  // loadallinvoicesforcustomer.
  return zyrunsql(*this, "select * from `invoice` where `OrderId` like " + zysqllikeprefix(cusno)) &&
         numberofrecords() > 0;
}

bool tzyinvoice::loadallinvoicesforcustomer(const std::string& cusno) {
  return zyrunsql(*this, "select * from `invoice` where `DelAcount` = " + zysqlliteral(cusno) + " or `InvAccount` = " +
                zysqlliteral(cusno)) &&
         numberofrecords() > 0;
}

int32_t tzyinvoice::loadjobsforaninvoice(const std::string& invoicenum) {
  // A failed query also answers 0, so 0 alone does not prove that the invoice has no orders.
  if (!zyrunsql(*this, "select * from `invoice` where `Invoice` = " + zysqlliteral(invoicenum))) return 0;
  return numberofrecords();
}

// False means a free number only when ok is true, so a caller must test ok before using n.
bool tzyinvoice::numberused(int64_t n, bool& ok) {
  repeatlastsql = true;
  ok = zyrunsql(*this, "select * from `invoice` where `Invoice` = " + int64tostrsafe(n));
  return ok && numberofrecords() > 0;
}

int64_t tzyinvoice::allocatenextnumber(int64_t currno, const std::string& porderid) {
  // The number whose row's write lost its answer with the link.
  int64_t unanswered = 0;
  // The work sits in a lambda so that the server lock is given back when it returns. zylookforrow
  // below takes a lock of the same name, which must no longer be held from here.
  const int64_t taken = [&]() -> int64_t {
    tjarserverlock lock(mysqldb, kNumberLock);
    if (!lock.held()) {
      zyseterror(10, "No invoice number: " + lock.error());
      return -1;
    }
    // Numbers start at 1: -1 answers that no number could be had.
    int64_t n = currno < 0 ? 1 : currno + 1;
    bool found = false;
    for (int turn = 0; turn < kAllocationTurns && !found; ++turn) {
      bool ok = false;
      if (!numberused(n, ok)) {
        if (!ok) {
          zyseterror(10, "No invoice number: number " + int64tostrsafe(n) + " could not be looked up");
          return -1;
        }
        found = true;
        break;
      }
      repeatlastsql = true;
      // Several orders may share the highest number, so this can load more than one row; the first
      // is enough, as only its number is used.
      if (!zyrunsql(*this, "SELECT * FROM invoice WHERE invoice.invoice IN (SELECT  MAX(`Invoice`) as `Invoice` FROM `invoice`)") ||
          numberofrecords() == 0 || !gotofirst()) {
        // Without the highest number there is nothing to move past.
        zyseterror(10, "No invoice number: the highest number could not be read");
        return -1;
      }
      readdata();
      const int64_t next = static_cast<int64_t>(d.invoice) + 1;
      // Moves past the highest number, and always by at least one. With currno 41 the first try is
      // 42; if that is taken and the highest is 57, the next try is 58. Should the highest read be
      // below n, n + 1 keeps the search moving forward.
      n = next > n ? next : n + 1;
    }
    if (!found) {
      zyseterror(10, "No invoice number: the numbers kept changing during the look-up");
      return -1;
    }
    // Checked before the cast below, which would otherwise change the number; 2147483647 is the
    // last one that can be given out.
    if (n > std::numeric_limits<int32_t>::max()) {
      zyseterror(10, "No invoice number: " + int64tostrsafe(n) + " is beyond the Invoice column");
      return -1;
    }
    // The loop may have left the row with the highest number in d; without clearing, its accounts
    // and values would be written into the new row.
    d.clear();
    d.orderid = porderid;
    d.invoice = static_cast<int32_t>(n);
    // The number is reserved only once the server holds its row.
    if (add_data()) return n;
    // A failed write with the link still up is a plain refusal. With the link gone the row may
    // exist all the same, so the number is kept for the question asked after the lock is released.
    if (zylinklost(*this)) {
      unanswered = n;
      return -1;
    }
    zyseterror(10, "No invoice number: the row reserving " + int64tostrsafe(n) + " for order " + porderid +
                       " was refused");
    return -1;
  }();
  // Numbers start at 1, so 0 can stand for no lost answer; taken is then the number or -1.
  if (unanswered == 0) return taken;
  // The lock has gone with the link: the server is asked on a new one. The
  // order is the row's key and the caller's own: another program's row for
  // the same number is another order's.
  const zyrowstate state = zylookforrow(
      *this, {kNumberLock, {{kInvoiceColumn, int64tostrsafe(unanswered)}, {kOrderIdColumn, porderid}}, kOrderIdColumn});
  // d holds the row as it was written, as after a write that was answered.
  if (state == zyrowstate::stored) return unanswered;
  zyseterror(10, zylostanswererror("No invoice number", int64tostrsafe(unanswered) + " for order " + porderid, state));
  return -1;
}

}  // namespace brevanth
