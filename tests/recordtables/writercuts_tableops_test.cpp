// The business tables' other writers (deletes, merges, counters, logs and
// the look-ups they write on), cut at each of their statements in turn (see
// tests/support/writercuts.h), with the verdicts of the table writers.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/datetexts.h"
#include "foundation/namevaluelist.h"
#include "recordtables/jardatabase.h"
#include "recordtables/listload.h"
#include "recordtables/tables/chase.h"
#include "recordtables/tables/consignment.h"
#include "recordtables/tables/courier.h"
#include "recordtables/tables/erp.h"
#include "recordtables/tables/location.h"
#include "recordtables/tables/message.h"
#include "recordtables/tables/prices.h"
#include "recordtables/tables/promotion.h"
#include "recordtables/tables/sendout.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/snapshot.h"
#include "recordtables/tables/statistics.h"
#include "recordtables/tables/stocktrans.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/recordtables/tablewritercutfixture.h"
#include "tests/recordtables/writercutfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/writercuts.h"

namespace brevanth {
namespace {

// ---- prices ----

const Shape<tzyprices> kPrices{
    .name = "prices",
    .fill =
        [](tzyprices& t, int n) {
          t.d.customerid = "C1";
          // The customer and the grid are the same in each row, so the product code keeps the rows
          // apart. The operations below rely on this: P1 and P2 name filled rows, while P9 is a
          // product without one, so that setting its discount has to add a row.
          t.d.productid = numbered("P", n);
          t.d.pricegrid = "A";
          t.d.prices = "10|";
          t.d.discounts = "5";
        },
    .change = [](tzyprices& t) { t.d.prices = "12|"; },
    .operations =
        {
            {"a row deleted",
             [](tzyprices& t) {
               // The key goes into a cleared record and the row is looked up and read before the
               // delete. A look-up that fails, as it does when its statement is cut, ends the run
               // as a failure and does not get as far as deleterecord.
               t.cleardata();
               t.d.customerid = "C1";
               t.d.productid = "P2";
               if (!t.getself()) return answer(false);
               t.readdata();
               return answer(t.deleterecord());
             }},
            {"a customer's products deleted",
             [](tzyprices& t) { return answer(t.deletepricesforcustomerproductlist("C1", {"P1"})); }},
            {"a discount changed", [](tzyprices& t) { return answer(t.setdiscount("C1", "P2", "15%")); }},
            {"a discount added", [](tzyprices& t) { return answer(t.setdiscount("C1", "P9", "7")); }},
            {"a discount removed", [](tzyprices& t) { return answer(t.setdiscount("C1", "P1", "")); }},
        },
};

TEST_F(TableWriterCuts, Prices) {
  // kPrices has no create of its own, unlike the shapes further down, so its table has to be made
  // here before runall fills it.
  server_.exec(test::kPricesTableDdl, kLab);
  runall(kPrices);
}

// ---- promotions ----

const Shape<tzyadvname> kPromotions{
    .name = "promotion",
    .create = [](tzyadvname& t, tMysqlJardatabase& db) { return t.createadvnametable(db); },
    .fill =
        [](tzyadvname& t, int n) {
          // Only the name changes with n. The active flag is not set here, because it is the field
          // that the change below turns on.
          t.d.name = numbered("PROMO", n);
          t.d.descrip = "Spring";
          t.d.startdate = "240101";
          t.d.enddate = "241231";
          t.d.quantity = 10;
        },
    .change = [](tzyadvname& t) { t.d.active = true; },
};

const Shape<tzyadvcustomer> kAllowances{
    .name = "promotion allowance",
    .create = [](tzyadvcustomer& t, tMysqlJardatabase& db) { return t.createadvcustomertable(db); },
    .fill =
        [](tzyadvcustomer& t, int n) {
          t.d.name = "PROMO1";
          // The customer tells the rows apart. The operation below counts a use for C2, PROMO1 and
          // P1, which together are the values of row 2, so it works on a row that is already there
          // and has one use counted.
          t.d.customer = numbered("C", n);
          t.d.productcode = "P1";
          t.d.allowed = 10;
          t.d.used = 1;
          t.d.paidfor = true;
          t.d.advpaid = 5;
        },
    .change = [](tzyadvcustomer& t) { t.d.allowed = 12; },
    .operations = {{"its use counted",
                    [](tzyadvcustomer& t) { return answer(t.updatecustomerdata("C2", "PROMO1", "P1", 2)); }}},
};

const Shape<tzyadvtrail> kPromotionTrail{
    .name = "promotion trail",
    .create = [](tzyadvtrail& t, tMysqlJardatabase& db) { return t.createadvtrailtable(db); },
    .fill =
        [](tzyadvtrail& t, int n) {
          t.d.trailid = U'M';
          // Job numbers run from 41, so updateused(42, 3) below works on the trail of row 2.
          // Changing the 40 would leave that operation without its row.
          t.d.jobnum = 40 + n;
          t.d.linenum = 1;
          t.d.name = "PROMO1";
          t.d.customer = "C1";
          t.d.entered = "240601";
          t.d.qty = 10;
          t.d.used = 1;
        },
    .change = [](tzyadvtrail& t) { t.d.comment = "renewed"; },
    .operations = {{"an allowance's use counted", [](tzyadvtrail& t) { return answer(t.updateused(42, 3)); }}},
};

// No field lies outside the key, so there is nothing an update could alter without making it
// another row. That is why the change is empty and updates is switched off.
const Shape<tzyadvbasket> kBaskets{
    .name = "promotion basket",
    .create = [](tzyadvbasket& t, tMysqlJardatabase& db) { return t.createadvbaskettable(db); },
    .fill =
        [](tzyadvbasket& t, int n) {
          t.d.name = "PROMO1";
          t.d.producttype = U'L';
          t.d.productcode = numbered("P", n);
        },
    .change = [](tzyadvbasket&) {},
    // Every field is part of the key.
    .updates = false,
};

// Each of the four shapes carries its own create, so no table is made here first.
TEST_F(TableWriterCuts, Promotions) { runall(kPromotions, kBaskets, kAllowances, kPromotionTrail); }

// ---- statistics ----

const Shape<tzysales> kSales{
    .name = "sales",
    .create = [](tzysales& t, tMysqlJardatabase& db) { return t.createsalestable(db); },
    .fill =
        [](tzysales& t, int n) {
          t.d.jobno = numbered("100", n);
          t.d.customer = "C1";
          t.d.product = "P1";
          t.d.entered = 45000;
          t.d.qty = 2;
          t.d.nett = 20;
        },
    .change = [](tzysales& t) { t.d.sent = 45001; },
    .open = [](tzysales& t) { return t.opencolumn(kLab, 0); },
    // The table has no key: a job's rows are read to write one.
    .update =
        [](tzysales& t, const std::function<void(tzysales&)>& change) {
          // The caller must have set jobno. The job has to have exactly one row: with none there
          // is nothing to change, and with two the choice of row would be open. readdata comes
          // before the change so that the fields it does not touch are written back with their
          // stored values.
          if (!t.loadjobdata(t.d.jobno) || t.numberofrecords() != 1) return false;
          t.readdata();
          change(t);
          return t.updatedata();
        },
};

const Shape<tzydash> kDashboard{
    .name = "dashboard",
    .create = [](tzydash& t, tMysqlJardatabase& db) { return t.createdashtable(db); },
    .fill =
        [](tzydash& t, int n) {
          t.d.pdate = "240601";
          t.d.pagestr = "SALES";
          // The row text is the part that differs between the filled rows; date, page and column
          // stay the same.
          t.d.rowstr = numbered("R", n);
          t.d.colstr = "C1";
          t.d.valstr = "10";
        },
    .change = [](tzydash& t) { t.d.valstr = "11"; },
};

const Shape<tzytrends> kTrends{
    .name = "trends",
    .create = [](tzytrends& t, tMysqlJardatabase& db) { return t.createTrendsdatatable(db); },
    .fill =
        [](tzytrends& t, int n) {
          t.d.Customerid = "C1";
          t.d.Datecat = U'M';
          t.d.Startdate = "240601";
          t.d.Trendcode = numbered("T", n);
          t.d.Trendval = "5";
        },
    .change = [](tzytrends& t) { t.d.Trendval = "6"; },
    .operations =
        {
            {"a value saved over",
             [](tzytrends& t) {
               // The four fields before the value repeat those of filled row 2, so savedata has to
               // write over that row. The value 8 differs from the 5 of the fill and the 6 of the
               // change, so the stored state shows which write it came from.
               t.cleardata();
               t.d.Customerid = "C1";
               t.d.Datecat = U'M';
               t.d.Startdate = "240601";
               t.d.Trendcode = "T2";
               t.d.Trendval = "8";
               return answer(t.savedata());
             }},
            {"a new value saved",
             [](tzytrends& t) {
               // T7 is not one of the filled codes, so the same savedata call has to add a row
               // here instead of changing one.
               t.cleardata();
               t.d.Customerid = "C1";
               t.d.Datecat = U'M';
               t.d.Startdate = "240601";
               t.d.Trendcode = "T7";
               t.d.Trendval = "3";
               return answer(t.savedata());
             }},
        },
};

TEST_F(TableWriterCuts, Statistics) { runall(kSales, kDashboard, kTrends); }

// ---- messages, chases, consignments and the ERP's log ----

const Shape<tzymessage> kMessages{
    .name = "message",
    .create = [](tzymessage& t, tMysqlJardatabase& db) { return t.createMessagetable(db); },
    .fill =
        [](tzymessage& t, int n) {
          t.d.MessageSource = "R";
          t.d.Messagenum = numbered("C", n);
          t.d.Date_Time = "240601101500";
          t.d.ToSection = "RB";
          t.d.Status = 11;
          // Two entries parted by a colon. The operation on C2 hands in "second", which the row
          // already holds behind "first", so the list has to be put in a new order. C7 is not a
          // filled customer, so that call starts with no list at all.
          t.d.Messagedata = "first:second";
        },
    .change = [](tzymessage& t) { t.d.Status = 0; },
    // Stamped by the program at the write.
    .ignored = {"Messages.MessageID"},
    .operations =
        {
            {"a job e-mail added",
             [](tzymessage& t) {
               return answer(t.addemailmessage("1234", "SH", "a@example.com", "Your order", "It is sent."));
             }},
            {"a read-back put first", [](tzymessage& t) { return answer(t.addreadback("C2", "second")); }},
            {"a customer's first read-back", [](tzymessage& t) { return answer(t.addreadback("C7", "third")); }},
        },
};

const Shape<tzychaser> kChases{
    .name = "chase",
    .create = [](tzychaser& t, tMysqlJardatabase& db) { return t.createChasetable(db); },
    .fill =
        [](tzychaser& t, int n) {
          // The order ids match the rows that the test puts into Orders. ORDER1 has status 90,
          // inside the 80 to 99 passed to deleteinactivechases, so its chase goes; ORDER2 has
          // status 10, so its chase stays.
          t.d.OrderID = numbered("ORDER", n);
          t.d.Jobnum = 100 + n;
          t.d.Chased = "240101";
          t.d.Problem = "late";
          t.d.Laststatusyymmddhhmm = "2401011200";
        },
    .change = [](tzychaser& t) { t.d.Action = "called"; },
    .operations = {{"the inactive deleted", [](tzychaser& t) { return answer(t.deleteinactivechases(80, 99)); }}},
};

const Shape<tzyconsignment> kConsignments{
    .name = "consignment",
    .create = [](tzyconsignment& t, tMysqlJardatabase& db) { return t.createconsignmenttable(db); },
    .fill =
        [](tzyconsignment& t, int n) {
          t.d.consignment = numbered("K", n);
          t.d.invencode = "ITEM1";
          t.d.level = 4;
        },
    .change = [](tzyconsignment& t) { t.d.level = 6; },
    .operations =
        {
            // A delete taken whose rows were not read again says so.
            {"one deleted", [](tzyconsignment& t) { return answer(t.deleteconsignment("K1")); },
             [](const test::Snapshot& state, const test::Outcome& out) {
               // Accepts a failure whose delete did reach the server: K1 is gone, K2 still has its
               // one row, and the answer says that the reading afterwards failed. rowsof compares
               // plain prefixes, so the star is an ordinary character in the row's text, not a
               // wildcard.
               return rowsof(state, "consignment", "K1*").empty() && rowsof(state, "consignment", "K2*").size() == 1 &&
                      out.said.find("Consignment K1 deleted, but its rows could not be read again") !=
                          std::string::npos;
             }},
            // A read that failed is not taken for the consignment's rows by
            // the next load.
            {"one loaded",
             [](tzyconsignment& t) {
               // The load stands in its own statement because the arguments of one call have no
               // fixed order of evaluation. Inside the call to answer, the count could be taken
               // before the load and describe the rows held earlier.
               const bool loaded = t.loadconsignmentdata("K1");
               return answer(loaded, std::to_string(t.numberofrecords()));
             }},
        },
};

const Shape<tzyerplog> kErpLog{
    .name = "ERP log",
    .create = [](tzyerplog& t, tMysqlJardatabase& db) { return t.createerplogtable(db); },
    .fill =
        [](tzyerplog& t, int n) {
          t.d.datetime = "240601101500";
          t.d.processcode = "SO";
          // The operation below logs U9, an id that no filled row uses, so its row can be told
          // from the seeded ones.
          t.d.uniqueid = numbered("U", n);
          t.d.request = "order";
          t.d.statuscode = "200";
        },
    .change = [](tzyerplog& t) { t.d.response = "done"; },
    .open = [](tzyerplog& t) { return t.opentable(kLab); },
    // Stamped by the program at the write.
    .ignored = {"erplog.Keyval"},
    .operations = {{"a request logged",
                    [](tzyerplog& t) { return answer(t.adderplog("U9", "SO", "order 9", "200", "accepted")); }}},
};

TEST_F(TableWriterCuts, MessagesAndLogs) {
  // The orders whose state says which chases are over.
  server_.exec(
      "CREATE TABLE Orders (Orderid VARCHAR(40) NOT NULL PRIMARY KEY, OrderStatus INT); "
      "INSERT INTO Orders VALUES ('ORDER1', 90), ('ORDER2', 10)",
      kLab);
  // Orders must be there before this, because it belongs to none of the shapes and so no create
  // makes it, yet the chases are judged by it.
  runall(kMessages, kChases, kConsignments, kErpLog);
}

// ---- send-outs and locations ----

// A send-out row of the seed's shape as the snapshot shows it.
std::string sendoutrow(const std::string& job, const std::string& time, const std::string& supplier,
                       const std::string& entered, const std::string& framein) {
  // The key is eleven zeros, the job and the version 01, so job must have three digits to give
  // sixteen characters: 502 becomes 0000000000050201. The rows are compared as whole strings, so
  // each blank column has to keep its place.
  return "00000000000" + job + "01 | " + job + " | 01 | 240601 | " + time + " | " + supplier + " |  | ! |  |  |  | " +
         entered + " | " + framein + " |  |  | ";
}

// The extract: row 2 held (its entry and frame-in dates filled), row 7 new.
// The run's answer also says the lines the merge logged.
test::Outcome mergeextract(tzysendout& t) {
  // This must come first, as the path of the log is built from logchangesfolder on the next line.
  t.mysqldb->setlogchangesfolder();
  const std::string log = t.mysqldb->logchangesfolder + todaydd() + "MySQL.log";
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(log, ec);
  // On an error file_size returns the largest value its type can hold. Zero is used instead, so a
  // log that the merge itself creates is read from its start.
  const std::uintmax_t before = ec ? 0 : size;
  tnamevaluelist extract;
  // The first part is the entry date, then come the supplier and the time sent out, and the fifth
  // part is the frame-in date. For job 502 the supplier and the time are those already stored, so
  // only the entry and frame-in dates change.
  extract.setnamevalue("0000000000050201", "2406011000:SUPP1:240601101500::2406021000:::");
  extract.setnamevalue("0000000000050701", "2406011000:SUPP2:240601111500::2406021100:::");
  test::Outcome out = answer(t.ApplySendOutExtract(extract, {"0000000000050201", "0000000000050701"}));
  std::ifstream in(log, std::ios::binary);
  // Skips what the log held before this run, so that a line from an earlier run cannot pass for
  // one about this merge.
  in.seekg(static_cast<std::streamoff>(before));
  for (std::string line; std::getline(in, line);)
    if (line.find("Send-out") != std::string::npos) out.said += " // " + line;
  return out;
}

// Lines of one apply are stored or refused together, but the held row's
// change and the new row may go in different ones: a failure may leave
// either line merged, with the other named by the answer or the log. A
// held row is found before its line is merged, never added again: a clash
// with the loaded rows would mean a find that could not read was taken as
// "not held".
bool extractpartial(const test::Snapshot& state, const test::Outcome& out) {
  if (out.said.find("Key violation") != std::string::npos) return false;
  const std::string held = sendoutrow("502", "101500", "SUPP1", "", "");
  const std::string merged = sendoutrow("502", "101500", "SUPP1", "2406011000", "2406021000");
  const std::string added = sendoutrow("507", "111500", "SUPP2", "2406011000", "2406021100");
  // The empty prefix takes the whole table. The rows are then judged by position: 501 untouched,
  // 502 held or merged, and 507 third if it was added. Any other count or text is refused.
  const std::vector<std::string> rows = rowsof(state, "sendout", "");
  if (rows.size() < 2 || rows.size() > 3 || rows[0] != sendoutrow("501", "101500", "SUPP1", "", "")) return false;
  const bool changed = rows[1] == merged, isnew = rows.size() == 3;
  if ((!changed && rows[1] != held) || (isnew && rows[2] != added)) return false;
  // A line that was not merged must be named by its key. If 507 was added but 502 still has its
  // old dates, the text has to contain 0000000000050201; if neither went through, both keys must
  // appear.
  return (changed || out.said.find("0000000000050201") != std::string::npos) &&
         (isnew || out.said.find("0000000000050701") != std::string::npos);
}

const Shape<tzysendout> kSendouts{
    .name = "send-out",
    .create = [](tzysendout& t, tMysqlJardatabase& db) { return t.createsendouttable(db); },
    .fill =
        [](tzysendout& t, int n) {
          // No key is set here. It comes from the job and the version, as the operation below
          // shows by calling makekey after setting just those two fields.
          t.d.jobnum = 500 + n;
          t.d.version = "1";
          t.d.supplier = "SUPP1";
          t.d.datesentout = "240601";
          t.d.timesentout = "101500";
        },
    .change = [](tzysendout&) {},
    // The rows of a list: a lookup table made, filled and joined with.
    .operations = {{"the rows of a list read",
                    [](tzysendout& t) {
                      // Job 502 is a filled row and 507 is not, so a list of both keys should load
                      // one record. makekey works from the record, so jobnum and version are set
                      // anew before each call.
                      t.d.jobnum = 502;
                      t.d.version = "1";
                      const std::string held = t.makekey();
                      t.d.jobnum = 507;
                      const std::string missing = t.makekey();
                      const treadanswer rows = loadfromlist(t, "Keycode", {held, missing}, "user");
                      // An answer other than found counts as a failure. The number of records goes
                      // along as the value, so a load that answers found with the wrong rows still
                      // shows.
                      return answer(rows == treadanswer::found, std::to_string(t.numberofrecords()));
                    }},
                   {"an extract merged", mergeextract, extractpartial}},
    .rowwriters = false,
};

const Shape<tzylocation> kLocations{
    .name = "location",
    .create = [](tzylocation& t, tMysqlJardatabase& db) { return t.createlocationtable(db); },
    .fill =
        [](tzylocation& t, int n) {
          // Row 1 is dated 190101, before the 200101 given to removebefore, and should go. The
          // other rows carry 990101, which comes after it in yymmdd order, and should stay.
          t.d.jobnum = 100 + n;
          // The first row older than the year kept.
          t.d.datetime = n == 1 ? "190101120000" : "990101120000";
          t.d.orderstatus = 40;
          t.d.machine = "M1";
        },
    .change = [](tzylocation&) {},
    .operations = {{"the old removed", [](tzylocation& t) { return answer(t.removebefore("200101")); }}},
    .rowwriters = false,
};

TEST_F(TableWriterCuts, SendoutsAndLocations) { runall(kSendouts, kLocations); }

// ---- the inventory snapshot ----

// The week's old rows: items 1 and 2, each with an issue the week's
// transactions do not give.
const Shape<tzyinvsnap> kSnapshots{
    .name = "inventory snapshot",
    .create = [](tzyinvsnap& t, tMysqlJardatabase& db) { return t.createinvsnaptable(db); },
    .fill =
        [](tzyinvsnap& t, int n) {
          t.d.prodcode = numbered("ITEM", n);
          t.d.period = "W2150";
          // Cannot be mistaken for a figure made from the transactions: in this week ITEM1 issues
          // 3 and ITEM2 nothing. A 99 still there after the run therefore comes from the old row.
          t.d.issue = 99;
        },
    .change = [](tzyinvsnap& t) { t.d.issue = 98; },
    .operations = {{"a week made again",
                    [](tzyinvsnap& t) {
                      tzyinvtx tx;
                      if (!tx.openprimary(kLab)) return answer(false);
                      std::string progress;
                      // The result is kept so that the transactions can be closed before the
                      // answer is given, whether or not the snapshot was made.
                      const bool made = t.makesnap(tx, "W2150", progress);
                      tx.close();
                      return answer(made);
                    }}},
    .rowwriters = false,
};

TEST_F(TableWriterCuts, InventorySnapshot) {
  // The week from Monday 13 to Sunday 19 December 2021: items 1 and 3 moved
  // in it, item 2 only the day after.
  maketables([](tMysqlJardatabase& db) {
    // The transactions are made once, before runall, because makesnap takes them as its input
    // while the shape creates just the snapshot table.
    tzyinvtx tx;
    if (!tx.createinvtxtable(db) || !tx.openprimary(kLab)) return false;
    struct Line {
      const char* item;
      char32_t type;
      // The level is the stock after the line: ITEM1 takes in 10 and stands at 10, then issues 3
      // and stands at 7.
      int32_t qty, level;
      const char* stamp;
    } lines[] = {{"ITEM1", U'R', 10, 10, "211213090000"},
                 {"ITEM1", U'I', 3, 7, "211215100000"},
                 {"ITEM3", U'I', 2, 4, "211217110000"},
                 {"ITEM2", U'I', 1, 5, "211220090000"}};
    bool added = true;
    for (const Line& l : lines) {
      tx.cleardata();
      tx.d.prodcode = l.item;
      tx.d.txtype = l.type;
      tx.d.Qty = l.qty;
      tx.d.NewLevel = l.level;
      tx.d.DateTime = l.stamp;
      // adddata stands on the left of the && so that it runs for each line even after one has
      // failed; the other way round, the first failure would skip the rest.
      added = tx.adddata() && added;
    }
    // Writes out what the adds left pending, and has to come before the close. Its result joins
    // the others, so a refused write makes maketables fail the test.
    added = tx.forceflush() && added;
    tx.close();
    return added;
  });
  runall(kSnapshots);
}

// ---- the courier's numbers ----

// The courier table and the settings that hold its counters.
struct Couriers {
  // Declared first so that it is destroyed last. The destructor closes both tables while the
  // database object they were opened on still exists.
  std::unique_ptr<tMysqlJardatabase> db;
  tzycourier couriers;
  tzysettings settings;
  ~Couriers() {
    couriers.close();
    settings.close();
  }
};

// Builds one case around take, which returns the number it got, or an empty string when it got
// none.
test::WriterCase couriercase(const std::string& name, std::function<std::string(Couriers&)> take) {
  test::WriterCase c;
  c.name = "courier: " + name;
  c.databases = {kLab};
  // Number 1000 is taken by a row: each counter moves on past it.
  c.seed = [](test::PrivateServer& s) {
    // The tables are made once for the whole test, so each seeding empties them first. Without
    // that, the settings left by an earlier run would clash with these on their primary key.
    s.exec(
        "DELETE FROM courier; INSERT INTO courier (OrderID, CourierID, CourierNum) VALUES ('ORDER0', 'QX', '1000'); "
        "DELETE FROM settings; INSERT INTO settings VALUES ('Courier_QX_Nextnum', '1000'), "
        "('Courier_QX_ServiceNumEXP', '1000')",
        kLab);
  };
  c.make = [take](const test::ServerAddress& a, const std::filesystem::path& folder) {
    auto o = std::make_unique<Couriers>();
    o->db = connect(a, folder);
    // The && stops at a database object that did not connect, before a table is opened. EXPECT is
    // used because an ASSERT needs a function returning void, and this one returns the writer.
    EXPECT_TRUE(o->db && o->couriers.openprimary(kLab) && o->settings.openprimary(kLab)) << said();
    return test::writer<Couriers>(std::move(o), [take](Couriers& o) {
      // Clears the errors noted so far, so that the text of a failed answer belongs to this run.
      begin();
      const std::string number = take(o);
      return answer(!number.empty(), number);
    });
  };
  c.restartat = {1};
  // The counter holds the number last handed out, taken by a row or not: a
  // failure may leave it moved on to the free number, with no row using it.
  c.partial = [](const test::Snapshot& state, const test::Outcome& out) {
    // The courier table must still hold just its seeded row: a failed run may use up a number but
    // may not leave a new consignment behind.
    const std::vector<std::string> rows = rowsof(state, "courier", "");
    if (rows.size() != 1 || !rows[0].starts_with("ORDER0 |")) return false;
    // Both counters are checked because the cases do not all move the same one. Number 1000 is
    // taken by ORDER0, so the next free one is 1001, and a counter may stand at either value.
    for (const std::string& row : rowsof(state, "settings", ""))
      if (!row.ends_with(" | 1000") && !row.ends_with(" | 1001")) return false;
    // The answer must say that no number was given and also name 1001, the number that may have
    // been used up.
    return out.said.find("No consignment number") != std::string::npos && out.said.find("1001") != std::string::npos;
  };
  return c;
}

TEST_F(TableWriterCuts, CourierNumbers) {
  makesettings();
  maketables([](tMysqlJardatabase& db) {
    tzycourier couriers;
    return couriers.createcouriertable(db);
  });
  run({
      couriercase("a service's number with its row",
                  [](Couriers& o) {
                    o.couriers.cleardata();
                    // CourierNum is left unset, as finding it is the task of the call below. The
                    // service EXP goes with the seeded counter Courier_QX_ServiceNumEXP. This case
                    // also stores a row, while the two after it just hand out a number.
                    o.couriers.d.OrderID = "ORDER1";
                    o.couriers.d.CourierID = "QX";
                    o.couriers.d.CourierService = "EXP";
                    o.couriers.d.Veza = "240601";
                    return o.couriers.addwithnextservicenumber(o.settings);
                  }),
      couriercase("a number handed out",
                  [](Couriers& o) { return o.couriers.allocatenextdefnumber("QX", o.settings); }),
      couriercase("a service's number handed out",
                  [](Couriers& o) { return o.couriers.allocatenextservicenumber("QX", "EXP", o.settings); }),
  });
}

}  // namespace
}  // namespace brevanth
