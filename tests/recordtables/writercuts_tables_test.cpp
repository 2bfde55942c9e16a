// The business tables' own row writers (a row added, a row updated), cut at
// each of their statements in turn (see tests/support/writercuts.h): an
// answer of success means the server holds the row, a failure leaves the
// server as it was or names what it holds, and the same objects work again
// once the server is back.
#include <gtest/gtest.h>

#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "recordtables/jardatabase.h"
#include "recordtables/tables/allocation.h"
#include "recordtables/tables/backorder.h"
#include "recordtables/tables/checkout.h"
#include "recordtables/tables/courier.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/cyclecount.h"
#include "recordtables/tables/hotel.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/tables/invoice.h"
#include "recordtables/tables/mapping.h"
#include "recordtables/tables/opc.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/poitem.h"
#include "recordtables/tables/posupplier.h"
#include "recordtables/tables/prices.h"
#include "recordtables/tables/returns.h"
#include "recordtables/tables/safety.h"
#include "recordtables/tables/statistics.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/tables/vca.h"
#include "recordtables/tables/voucher.h"
#include "recordtables/tables/workingday.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/recordtables/tablewritercutfixture.h"
#include "tests/recordtables/writercutfixture.h"
#include "tests/support/writercuts.h"

namespace brevanth {
namespace {

// ---- stock ----

const Shape<tzyinvtx> kStockTransactions{
    .name = "stock transaction",
    .create = [](tzyinvtx& t, tMysqlJardatabase& db) { return t.createinvtxtable(db); },
    .fill =
        [](tzyinvtx& t, int n) {
          // The row number n goes into the code and Txnum, so row 1 is ITEM1 with Txnum 1 and row
          // 2 is ITEM2 with Txnum 2. The other fields are the same in each row, and Qty starts at
          // 5 so that the change to 9 is a visible one.
          t.d.prodcode = numbered("ITEM", n);
          t.d.DateTime = "240601101500";
          t.d.txtype = U'R';
          t.d.Txnum = n;
          t.d.Qty = 5;
          t.d.Reference = "PO1";
        },
    .change = [](tzyinvtx& t) { t.d.Qty = 9; },
};

// Besides the plain row writers, this shape runs loadallocation, which replaces one job's rows as
// a set. That takes several statements, so its check has to accept states part way between the old
// rows and the new list.
const Shape<tzyinvalloc> kAllocations{
    .name = "allocation",
    .create = [](tzyinvalloc& t, tMysqlJardatabase& db) { return t.createinvalloctable(db); },
    .fill =
        [](tzyinvalloc& t, int n) {
          // Rows 1 and 2 become ITEM1 for job 1001 and ITEM2 for job 1002, one row to a job. The
          // partial-state check below spells these values out, so a change here must be made there
          // too. It also expects line "1" to read back as "001".
          t.d.invencode = numbered("ITEM", n);
          t.d.jobnum = numbered("100", n);
          t.d.linenum = "1";
          t.d.quantity = 2;
          t.d.lastupdated = "240601101500";
        },
    .change = [](tzyinvalloc& t) { t.d.quantity = 4; },
    // Stamped by the program at the write.
    .ignored = {"inv_alloc.LastUpdated"},
    .operations = {{"a job's replaced",
                    [](tzyinvalloc& t) {
                      return answer(t.loadallocation({"ITEM2|1002|001=5", "ITEM9|1002|002=1"}, "1002"));
                    },
                    // The job's rows go before the list's come: a failure
                    // may leave some of them, and says so.
                    [](const test::Snapshot& state, const test::Outcome& out) {
                      // Job 1001 isn't the one being replaced, so its single row must still be
                      // there wherever the cut falls. None, or more than one, fails the check.
                      if (rowsof(state, "inv_alloc", "ITEM1|1001|001 ").size() != 1) return false;
                      // Job 1002 may be left with no rows, either one or both, but a row outside
                      // the three expected keys is refused. The space that ends each prefix closes
                      // the line number, so "001 " can't match a longer one such as "0010".
                      for (const std::string& row : rowsof(state, "inv_alloc", ""))
                        if (!row.starts_with("ITEM1|1001|001 ") && !row.starts_with("ITEM2|1002|001 ") &&
                            !row.starts_with("ITEM9|1002|002 "))
                          return false;
                      // Leftover rows are accepted only when the message names the job. A
                      // half-replaced job reported with other words, or with none, fails even if
                      // its rows pass the test above.
                      return out.said.find("Allocations of job 1002 not") != std::string::npos;
                    }}},
};

// The change lowers backorder from 3 to 1 and leaves origqty at 3, so the two quantities start
// equal and end apart. An update that mixed them up would show.
const Shape<tzyinvback> kBackorders{
    .name = "back order",
    .create = [](tzyinvback& t, tMysqlJardatabase& db) { return t.createinvbacktable(db); },
    .fill =
        [](tzyinvback& t, int n) {
          t.d.origjobnum = numbered("100", n);
          t.d.lineno = "1";
          t.d.customer = "C1";
          t.d.entrydate = "240601";
          t.d.invencode = numbered("ITEM", n);
          t.d.origqty = 3;
          t.d.backorder = 3;
          t.d.created = "2406011015";
        },
    .change = [](tzyinvback& t) { t.d.backorder = 1; },
};

const Shape<tzyinvOPC> kOPCs{
    .name = "OPC",
    .create = [](tzyinvOPC& t, tMysqlJardatabase& db) { return t.createinvopctable(db); },
    .fill =
        [](tzyinvOPC& t, int n) {
          // Both the OPC code and the header key follow n: row 1 ties OPC1 to ITEM1, row 2 ties
          // OPC2 to ITEM2. The later change touches only OPCSource, from S to T, and leaves that
          // pairing alone.
          t.d.OPCcode = numbered("OPC", n);
          t.d.OPCForm = U'F';
          t.d.InvheaderKey = numbered("ITEM", n);
          t.d.OPCSource = "S";
        },
    .change = [](tzyinvOPC& t) { t.d.OPCSource = "T"; },
};

const Shape<tzyinvheader> kInventoryHeaders{
    .name = "inventory header",
    .create = [](tzyinvheader& t, tMysqlJardatabase& db) { return t.createinvheadertable(db); },
    .fill =
        [](tzyinvheader& t, int n) {
          // Row 1 is ITEM1 and row 2 is ITEM2, both with the description Lens and a level of 10.
          // Only currlevel moves in the change, from 10 to 12.
          t.d.code = numbered("ITEM", n);
          t.d.description = "Lens";
          t.d.currlevel = 10;
          t.d.Createddate = "2406011015";
        },
    .change = [](tzyinvheader& t) { t.d.currlevel = 12; },
};

const Shape<tzycyclecount> kCycleCounts{
    .name = "cycle count",
    .create = [](tzycyclecount& t, tMysqlJardatabase& db) { return t.createcyclecounttable(db); },
    .fill =
        [](tzycyclecount& t, int n) {
          // The count number stays at 7 while the line number follows n, so the rows are lines of
          // one count. A writer that picked its row by countnum alone would reach more than one of
          // them.
          t.d.countnum = 7;
          t.d.linenum = n;
          t.d.Location = "A1";
          t.d.Datetime = "240601101500";
          t.d.Invcode = numbered("ITEM", n);
          // Only the expected level is filled in here. Counted is left until the change sets it to
          // 3, one below the 4 expected, so the update writes a field that fill never set.
          t.d.ExpLevel = 4;
        },
    .change = [](tzycyclecount& t) { t.d.Counted = 3; },
};

TEST_F(TableWriterCuts, Stock) {
  runall(kStockTransactions, kAllocations, kBackorders, kOPCs, kInventoryHeaders, kCycleCounts);
}

// ---- purchase orders, invoices and vouchers ----

const Shape<tzypoheader> kPurchaseOrders{
    .name = "purchase order header",
    .create = [](tzypoheader& t, tMysqlJardatabase& db) { return t.createpoheadertable(db); },
    .fill =
        [](tzypoheader& t, int n) {
          // The order number is text in this table, "1" for row 1, while the order lines below set
          // theirs as a number. Rows are added through addnumbered instead of the default way of
          // adding.
          t.d.ponum = std::to_string(n);
          t.d.podate = "240601101500";
          t.d.posupplier = "SUP";
          t.d.postatus = U'A';
        },
    .change = [](tzypoheader& t) { t.d.postatus = U'C'; },
    .add = [](tzypoheader& t) { return t.addnumbered(); },
};

// Every row belongs to order 5 and differs by lineno and product, so an update has to find its
// line within the order. The change brings item_qtydelivered up to the 6 ordered but leaves
// item_status at O.
const Shape<tzypoitem> kPurchaseOrderLines{
    .name = "purchase order line",
    .create = [](tzypoitem& t, tMysqlJardatabase& db) { return t.createpoitemtable(db); },
    .fill =
        [](tzypoitem& t, int n) {
          t.d.ponum = 5;
          t.d.lineno = n;
          t.d.item_prodcode = numbered("ITEM", n);
          t.d.item_qtyordered = 6;
          t.d.item_status = U'O';
        },
    .change = [](tzypoitem& t) { t.d.item_qtydelivered = 6; },
};

const Shape<tzyposupplier> kSuppliers{
    .name = "purchase order supplier",
    .create = [](tzyposupplier& t, tMysqlJardatabase& db) { return t.createposuppliertable(db); },
    .fill =
        [](tzyposupplier& t, int n) {
          t.d.posupp_code = numbered("SUP", n);
          t.d.posupp_name = "Supplier";
          // The current number starts as n, so each supplier holds its own, and the change to 9
          // differs from the starting value of rows 1 and 2.
          t.d.poSupp_CurrentPONum = n;
        },
    .change = [](tzyposupplier& t) { t.d.poSupp_CurrentPONum = 9; },
};

const Shape<tzyinvoice> kInvoices{
    .name = "invoice",
    .create = [](tzyinvoice& t, tMysqlJardatabase& db) { return t.createinvoicetable(db); },
    .fill =
        [](tzyinvoice& t, int n) {
          // Job and invoice numbers are offset from n by different amounts: row 1 has job 101 and
          // invoice 1001. Neither can be taken for the other or for the row number. Rows are added
          // through add_data.
          t.d.jobnum = 100 + n;
          t.d.delaccount = "C1";
          t.d.invaccount = "C1";
          t.d.orderid = numbered("ORDER", n);
          t.d.invoicedate = "240601";
          t.d.invoice = 1000 + n;
          t.d.beforevat = 10;
        },
    .change = [](tzyinvoice& t) { t.d.PaidStatus = U'P'; },
    .add = [](tzyinvoice& t) { return t.add_data(); },
};

const Shape<tzyvoucher> kVouchers{
    .name = "voucher",
    .create = [](tzyvoucher& t, tMysqlJardatabase& db) { return t.createvouchertable(db); },
    .fill =
        [](tzyvoucher& t, int n) {
          // Rows 1 and 2 are V1 and V2 with the same dates and type. The change doubles Offerpc
          // from 10 to 20 and leaves the code as it was.
          t.d.code = numbered("V", n);
          t.d.Actiontype = "D";
          t.d.Offerpc = 10;
          t.d.Startdate = "240101";
          t.d.Enddate = "241231";
        },
    .change = [](tzyvoucher& t) { t.d.Offerpc = 20; },
};

// This shape opens its table by name of the lab database through opentable, and the change fills
// Altcode, which fill leaves unset.
const Shape<tzyvouchproducts> kVoucherProducts{
    .name = "voucher product",
    .create = [](tzyvouchproducts& t, tMysqlJardatabase& db) { return t.createvouchproductstable(db); },
    .fill =
        [](tzyvouchproducts& t, int n) {
          // Every row has product P1, so only the voucher code, V1 or V2, tells them apart. An
          // update keyed on the product alone would touch them all.
          t.d.Applicablecode = numbered("V", n);
          t.d.Productcode = "P1";
        },
    .change = [](tzyvouchproducts& t) { t.d.Altcode = "P2"; },
    .open = [](tzyvouchproducts& t) { return t.opentable(kLab); },
};

TEST_F(TableWriterCuts, OrdersAndInvoices) {
  runall(kPurchaseOrders, kPurchaseOrderLines, kSuppliers, kInvoices, kVouchers, kVoucherProducts);
}

// ---- the lab's tables ----

const Shape<tzycustomer> kCustomers{
    .name = "customer",
    .fill =
        [](tzycustomer& t, int n) {
          // No create step is given for this table, so a test using this shape must make the
          // customer table before runall.
          t.d.account = numbered("C", n);
          t.d.name = "Optician";
          t.d.match = "OPTICIAN";
        },
    .change = [](tzycustomer& t) { t.d.name = "Optician Ltd"; },
};

const Shape<tzycheckout> kCheckouts{
    .name = "checkout",
    .create = [](tzycheckout& t, tMysqlJardatabase& db) { return t.createCheckouttable(db); },
    .fill =
        [](tzycheckout& t, int n) {
          // As with the cycle counts, one number, 4, is shared and Linenum tells the rows apart.
          // They also share a room key, while Jobnum runs 101, 102 and so on.
          t.d.Checkoutnum = 4;
          t.d.Linenum = n;
          t.d.Roomkey = "A1010101";
          t.d.Created = "240601101500";
          t.d.Jobnum = 100 + n;
        },
    .change = [](tzycheckout& t) { t.d.Closed = "240602101500"; },
};

const Shape<tzyhotel> kHotel{
    .name = "hotel room",
    .create = [](tzyhotel& t, tMysqlJardatabase& db) { return t.createhoteltable(db); },
    .fill =
        [](tzyhotel& t, int n) {
          t.d.AisleID = "A1";
          t.d.Bay = "01";
          t.d.Shelf = "01";
          t.d.Box = "01";
          // The rows share aisle, bay, shelf and box, and only the position differs: "01" for row
          // 1, "02" for row 2. The two-character form holds for n up to 9; 10 would give "010".
          t.d.Position = numbered("0", n);
        },
    .change = [](tzyhotel& t) { t.d.Jobnum = 77; },
};

const Shape<tzymapping> kMappings{
    .name = "mapping",
    .create = [](tzymapping& t, tMysqlJardatabase& db) { return t.createmappingtable(db); },
    .fill =
        [](tzymapping& t, int n) {
          t.d.internalcode = numbered("IN", n);
          t.d.externalcode = numbered("EX", n);
          t.d.mappingtype = U'A';
        },
    .change = [](tzymapping& t) { t.d.notes = "checked"; },
    // Found by the external code, as the program keeps it.
    .open = [](tzymapping& t) { return t.opensecondary(kLab); },
    .add =
        [](tzymapping& t) {
          // The codes are copied out of t.d before the call, so the arguments keep their values
          // even if the call rewrites the object's current row while it works.
          const std::string internal = t.d.internalcode, external = t.d.externalcode;
          return t.recordopcmapping(internal, external, "from order 5");
        },
};

TEST_F(TableWriterCuts, LabTables) {
  server_.exec(test::kCustomerTableDdl, kLab);
  runall(kCustomers, kCheckouts, kHotel, kMappings);
}

const Shape<tzyreturn> kReturns{
    .name = "return",
    .create = [](tzyreturn& t, tMysqlJardatabase& db) { return t.createreturntable(db); },
    .fill =
        [](tzyreturn& t, int n) {
          t.d.jobnum = 100 + n;
          t.d.lineno = 1;
          t.d.Rejected = "240601101500";
          t.d.Reasoncode = "SC";
          t.d.Qty = 1;
        },
    .change = [](tzyreturn& t) { t.d.Comment = "scratched"; },
};

const Shape<tzysafety> kSafety{
    .name = "safety",
    .create = [](tzysafety& t, tMysqlJardatabase& db) { return t.createsafetytable(db); },
    .fill =
        [](tzysafety& t, int n) {
          t.d.jobnum = 100 + n;
          t.d.del_account = "C1";
          t.d.entered = "240601101500";
        },
    .change = [](tzysafety& t) { t.d.statuscode = 2; },
};

const Shape<tzyvca> kVcas{
    .name = "VCA",
    .create = [](tzyvca& t, tMysqlJardatabase& db) { return t.createvcatable(db); },
    .fill =
        [](tzyvca& t, int n) {
          // Order and job both follow n, ORDER1 with job 101, while tracedata is the same in each
          // row until the change turns TRCFMT=1 into TRCFMT=2.
          t.d.orderid = numbered("ORDER", n);
          t.d.jobnum = 100 + n;
          t.d.updated = "2406011015";
          t.d.tracedata = "TRCFMT=1";
        },
    .change = [](tzyvca& t) { t.d.tracedata = "TRCFMT=2"; },
};

// Adding and updating both go through setworkingday, which takes the date and the number as
// arguments, so this shape supplies its own add and update.
const Shape<tzyworkingday> kWorkingDays{
    .name = "working day",
    .create = [](tzyworkingday& t, tMysqlJardatabase& db) { return t.createworkingdaytable(db); },
    .fill =
        [](tzyworkingday& t, int n) {
          // The date is built from the prefix "24060", so row 1 is 240601 and row 2 is 240602. It
          // keeps its six digits only for n from 1 to 9.
          t.d.yymmdd = numbered("24060", n);
          // This text must stay a plain number, 101 for row 1, because add and update pass it
          // through std::stoi, which throws on text that doesn't start with one.
          t.d.workingdaystr = std::to_string(100 + n);
        },
    .change = [](tzyworkingday& t) { t.d.workingdaystr = "150"; },
    // The date's row found first, then changed or added.
    .add = [](tzyworkingday& t) { return t.setworkingday(t.d.yymmdd, std::stoi(t.d.workingdaystr)); },
    .update =
        [](tzyworkingday& t, const std::function<void(tzyworkingday&)>& change) {
          // The change must come before the call, since the arguments are read from t.d. With
          // "150" set first, setworkingday gets 150; the other way round it would be given the old
          // number, such as 101, and the update would write nothing new.
          change(t);
          return t.setworkingday(t.d.yymmdd, std::stoi(t.d.workingdaystr));
        },
};

TEST_F(TableWriterCuts, JobTables) { runall(kReturns, kSafety, kVcas, kWorkingDays); }

// ---- statistics, products and couriers ----

const Shape<tzykpi> kKpis{
    .name = "KPI",
    .create = [](tzykpi& t, tMysqlJardatabase& db) { return t.createKPIDatatable(db); },
    .fill =
        [](tzykpi& t, int n) {
          t.d.JobID = numbered("100", n);
          t.d.lineid = 1;
          t.d.CustomerAccount = "C1";
          t.d.Entered = "240601101500";
          t.d.Qty = 2;
          // 12.5 has an exact binary form, so the total isn't rounded when it is held as a
          // floating-point number.
          t.d.TotalNett = 12.5;
        },
    .change = [](tzykpi& t) { t.d.Qty = 3; },
};

const Shape<tzyproducts> kProducts{
    .name = "product",
    .create = [](tzyproducts& t, tMysqlJardatabase& db) { return t.createproductstable(db); },
    .fill =
        [](tzyproducts& t, int n) {
          // Rows are P1 and P2 with the same description and index. The change lengthens the
          // description, and refindex, held as text, stays "1.5".
          t.d.productcode = numbered("P", n);
          t.d.description = "Lens";
          t.d.refindex = "1.5";
        },
    .change = [](tzyproducts& t) { t.d.description = "Lens coated"; },
};

const Shape<tzycourier> kCouriers{
    .name = "courier row",
    .create = [](tzycourier& t, tMysqlJardatabase& db) { return t.createcouriertable(db); },
    .fill =
        [](tzycourier& t, int n) {
          // Order, job and courier number all follow n: row 1 is ORDER1, job 101, number 1001.
          // CourierStatus is unset at first, and the change gives it D.
          t.d.OrderID = numbered("ORDER", n);
          t.d.Veza = "240601";
          t.d.Customer = "C1";
          t.d.Jobnum = 100 + n;
          t.d.CourierID = "QX";
          t.d.CourierNum = numbered("100", n);
        },
    .change = [](tzycourier& t) { t.d.CourierStatus = "D"; },
};

TEST_F(TableWriterCuts, StatisticsProductsAndCouriers) { runall(kKpis, kProducts, kCouriers); }

// ---- the customers' files ----

TEST_F(TableWriterCuts, CustomerFiles) {
  // The customer shape has no create step, so the table is made here. It must also exist before
  // the column count below, which sizes the CSV lines.
  server_.exec(test::kCustomerTableDdl, kLab);
  // Customer 2 renamed and customer 9 new, as the lab's files bring them.
  const std::string csv = (dir_.path() / "customers.csv").string();
  {
    // Every column given, as the server's load wants them.
    const std::string rest(std::stoi(server_.cell("SELECT COUNT(*) FROM information_schema.columns WHERE "
                                                  "table_schema = 'lab' AND table_name = 'customer'")) -
                               3,
                           ',');
    // Binary mode keeps the line ends exactly as written. The enclosing block closes the stream,
    // so the whole file is on disk before a load reads it.
    std::ofstream out(csv, std::ios::binary | std::ios::trunc);
    // Three values are written and the rest of each line is commas. With 10 columns, say, rest is
    // 7 commas; with the 2 between the values that makes 9 separators and so 10 fields, in the
    // heading and in both rows.
    out << "Account,StatusCode,Name" << rest << "\r\n\"C2\",\"A\",\"Optician Ltd\"" << rest
        << "\r\n\"C9\",\"A\",\"New optician\"" << rest << "\r\n";
  }
  const std::string script = (dir_.path() / "customers.sql").string();
  const std::string exported = (dir_.path() / "exported.csv").string();
  // A copy is changed, because kCustomers is shared with the LabTables test, where its own add and
  // update are run. With rowwriters off, this test is left to the file operations below.
  Shape<tzycustomer> customers = kCustomers;
  customers.name = "customer file";
  customers.rowwriters = false;
  customers.operations = {
      {"a CSV file loaded over the rows",
       [csv](tzycustomer& t) {
         // Success is judged by what was reported and not by a result of the call: the answer is
         // good only if no message was raised.
         t.LoadfromCSV(csv, 'R');
         return answer(said().empty());
       }},
      {"delimited lines imported",
       [script](tzycustomer& t) {
         // The script is written afresh on each run of the operation. REPLACE lets customer C2
         // take the place of a row with the same key, where a plain INSERT would fail on the
         // duplicate, and it lets the same lines be run again.
         t.MakeImportSQL({"C2|A|Optician Ltd", "C9|A|New optician"}, '|', script, "REPLACE INTO ");
         try {
           // This call signals failure by throwing, so the catch turns the exception's text into
           // the outcome's message.
           t.ImportSQL(script);
         } catch (const std::exception& e) {
           return test::Outcome{false, std::string(), e.what()};
         }
         // No throw: every statement ran (the rows read back after may not be).
         return answer(true);
       }},
      {"a script imported without its USE lines",
       [script](tzycustomer& t) {
         t.MakeImportSQL({"C2|A|Optician Ltd", "C9|A|New optician"}, '|', script, "REPLACE INTO ");
         try {
           // The script is built from the same two lines as above, so the two import paths can be
           // compared on equal input; here too a throw is the failure.
           t.ImportSQLwithoutUses(script);
         } catch (const std::exception& e) {
           return test::Outcome{false, std::string(), e.what()};
         }
         return answer(true);
       }},
      // Writes no row, but hands out what it read: a file of rows it could
      // not read is no answer.
      {"the rows exported to a CSV file",
       [exported](tzycustomer& t) {
         // A failed query ends the operation before a file is written. The fixed order by account
         // makes the exported text repeatable, which a query without ORDER BY doesn't promise.
         if (!t.runsql("SELECT * FROM `customer` ORDER BY `Account`")) return answer(false);
         t.SaveToCsv(exported, '"', ',', true);
         // Rows can still fail to arrive after the query itself has succeeded, so messages raised
         // during the save also count as failure.
         if (!said().empty()) return answer(false);
         std::ifstream in(exported, std::ios::binary);
         // The file's full text goes out with the answer, so an export can be judged by its
         // content as well as by its success.
         return answer(true, std::string(std::istreambuf_iterator<char>(in), {}));
       }},
  };
  runall(customers);
}

}  // namespace
}  // namespace brevanth
