// Every write of the record tables, the settings table and the counters,
// cut at each of its statements in turn (see tests/support/writercuts.h):
// an answer of success means the server holds the write, a failure leaves
// the server as it was or names what it holds, and the same objects work
// again once the server is back.
#include "tests/support/writercuts.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "recordtables/businessdb.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/tables/courier.h"
#include "recordtables/tables/erp.h"
#include "recordtables/tables/invoice.h"
#include "recordtables/tables/location.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/sendout.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/tray.h"
#include "recordtables/tables/zytable.h"
#include "tests/recordtables/writercutfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/settingsgroupheld.h"
#include "tests/support/statementcut.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Builds lists of writer cases and hands them to the fixture's run, one list per test. A case
// carries a seed that resets its rows by SQL, and a make function that opens table objects at a
// given address and wraps them with an operation. The operation calls begin, works through the
// objects and turns the result into an outcome with answer. Where a failed write may still leave
// rows behind, the case also gets a partial check, which weighs the server's rows against the
// outcome's text. Seeds create no table, so a test makes its tables before run.
class WriterCut : public WriterCutFixture {};

// ---- the settings table ----

void seedsettings(test::PrivateServer& s) {
  // The whole table is cleared, so rows of an earlier run cannot leak in. The two _DEPT rows form
  // the group the list cases work on; _DIST shares only the start "_D" with them and must stay
  // outside that group.
  s.exec(
      "DELETE FROM settings; INSERT INTO settings VALUES ('_DEPT01','Glazing'),('_DEPT02','Surfacing'),"
      "('_DIST','5'),('MINACC','6')",
      kLab);
}

using Settings = Opened<tzysettings>;

std::unique_ptr<Settings> opensettings(const test::ServerAddress& a, const std::filesystem::path& folder) {
  return openedthrough<tzysettings>(a, folder, [](tzysettings& t) { return t.openprimary(kLab); });
}

// Both lambdas capture op by value: they are stored in the case and called after this function has
// returned, when a reference to the parameter would dangle.
test::WriterCase settingscase(const std::string& name, std::function<test::Outcome(tzysettings&)> op) {
  test::WriterCase c;
  c.name = "settings: " + name;
  c.databases = {kLab};
  c.seed = seedsettings;
  c.make = [op](const test::ServerAddress& a, const std::filesystem::path& folder) {
    return test::writer<Settings>(opensettings(a, folder), [op](Settings& o) {
      begin();
      return op(o.t);
    });
  };
  c.restartat = {1};
  return c;
}

// A list save that failed names what the server holds of its group.
bool namesgroup(const test::Snapshot& state, const test::Outcome& out, const std::string& group) {
  return test::namesheldgroup(state, out, std::string(kLab) + ".settings", group);
}

TEST_F(WriterCut, SettingsRows) {
  makesettings();
  // The seed gives each write its own starting point: MINACC stands at 6 and goes to 7, NEWFLAG is
  // not among the seeded rows and so has to be added, and _DIST is there to be deleted.
  run({
      settingscase("an update", [](tzysettings& s) { return answer(s.setid("MINACC", "7")); }),
      settingscase("an add", [](tzysettings& s) { return answer(s.setbool("NEWFLAG", true)); }),
      settingscase("a delete", [](tzysettings& s) { return answer(s.deleteid("_DIST")); }),
  });
}

TEST_F(WriterCut, SettingsGroups) {
  makesettings();
  std::vector<test::WriterCase> cases = {
      settingscase("a list save",
                   [](tzysettings& s) {
                     // Held against the seeded codes 01 and 02, this list has a new value for 01,
                     // a code a3 that is not there yet, and no 02. The save thus meets a changed,
                     // an added and a left-out row in one call.
                     std::vector<std::string> codes{"01", "a3"}, values{"Glaze", "Assembly"};
                     return answer(s.setmatchingid("_DEPT", &codes, &values));
                   }),
      settingscase("a group read",
                   [](tzysettings& s) {
                     std::vector<std::string> codes, values;
                     // A read changes nothing on the server, so what it found travels in the
                     // outcome as text, one "code=value;" for each pair. One index walks both
                     // vectors, which relies on the read filling them to equal length.
                     const bool read = readcame(s.findmatchingid("_DEPT", &codes, &values));
                     std::string text;
                     for (size_t i = 0; i < codes.size(); ++i) text += codes[i] + "=" + values[i] + ";";
                     return answer(read, text);
                   }),
  };
  // Set by position: cases[0] must remain the list save. A case put ahead of it would get this
  // check instead, and the list save would lose it.
  cases[0].partial = [](const test::Snapshot& state, const test::Outcome& out) {
    return namesgroup(state, out, "_DEPT");
  };
  run(cases);
}

// ---- the counters: a number taken with the row that reserves it ----

// Only the tables a counter uses are opened (`open`).
struct Counters {
  // Declared first so that it is destroyed last: members go in reverse order, and the tables below
  // work through this connection.
  std::unique_ptr<tMysqlJardatabase> db;
  tzypoheader headers;
  tzyinvoice invoices;
  tzytray trays;
  tzycourier couriers;
  tzysettings settings;
  // Runs before the members are destroyed, so the tables close while db is still there. A case
  // opens just one or two of the five, so close has to be harmless on a table that was not opened.
  ~Counters() {
    headers.close();
    invoices.close();
    trays.close();
    couriers.close();
    settings.close();
  }
};

// The answer of take decides the outcome: an empty string means that no number was taken, anything
// else is the number, and it is passed on in the outcome too. Functions that return an integer
// must therefore turn their failure value into an empty string.
test::WriterCase countercase(const std::string& name, const std::string& seed, std::function<bool(Counters&)> open,
                             std::function<std::string(Counters&)> take) {
  test::WriterCase c;
  c.name = "counter: " + name;
  c.databases = {kLab};
  c.seed = [seed](test::PrivateServer& s) { s.exec(seed, kLab); };
  c.make = [open, take](const test::ServerAddress& a, const std::filesystem::path& folder) {
    auto o = std::make_unique<Counters>();
    o->db = connect(a, folder);
    // The test of db comes first, so open can rely on having a connection. EXPECT notes a failure
    // without leaving the function, which still has to return a writer.
    EXPECT_TRUE(o->db && open(*o)) << said();
    // Ownership of the counters passes to the writer here. The lambda's own o is a reference to
    // that same object, handed back at the call, and not the pointer just moved from.
    return test::writer<Counters>(std::move(o), [take](Counters& o) {
      begin();
      const std::string number = take(o);
      return answer(!number.empty(), number);
    });
  };
  c.restartat = {1};
  return c;
}

TEST_F(WriterCut, PurchaseOrderAndInvoiceNumbers) {
  // These table objects serve only to create the tables. The cases use the ones inside Counters,
  // opened on the connection that make is given.
  maketables([](tMysqlJardatabase& db) {
    tzypoheader headers;
    tzyinvoice invoices;
    return headers.createpoheadertable(db) && invoices.createinvoicetable(db);
  });
  run({
      countercase(
          "purchase order", "DELETE FROM po_header",
          [](Counters& o) {
            // Success is taken from TableOpen after the call, whereas the invoice and tray cases
            // return the answer of openprimary itself.
            o.headers.openprimary(kLab);
            return o.headers.TableOpen;
          },
          [](Counters& o) {
            // The same object may be called again after a failed attempt, so the record is cleared
            // before its fields are set.
            o.headers.cleardata();
            o.headers.d.posupplier = "SUP";
            o.headers.d.podate = "240101120000";
            o.headers.d.postatus = U'A';
            const int32_t n = o.headers.addwithnextponum(1);
            // Zero and below count as no number: 1 becomes "1", while 0 or -1 becomes the empty
            // string that countercase reads as a failure.
            return n > 0 ? std::to_string(n) : std::string();
          }),
      countercase(
          "invoice", "DELETE FROM invoice", [](Counters& o) { return o.invoices.openprimary(kLab); },
          [](Counters& o) {
            const int64_t n = o.invoices.allocatenextnumber(1000, "ORDER1");
            return n > 0 ? std::to_string(n) : std::string();
          }),
  });
}

TEST_F(WriterCut, TrayAndCourierNumbers) {
  maketray();
  makesettings();
  maketables([](tMysqlJardatabase& db) {
    tzycourier couriers;
    return couriers.createcouriertable(db);
  });
  // In the tray seed, tray 1 already holds ORDER0 and tray 2 has an empty order, so a call with
  // the bounds "1" and "50" meets an occupied tray first.
  run({
      countercase(
          "tray", "DELETE FROM tray; INSERT INTO tray VALUES ('1','ORDER0'),('2','')",
          [](Counters& o) { return o.trays.openprimary(kLab); },
          [](Counters& o) { return o.trays.assignnextautotray("1", "50", "ORDER1", ""); }),
      // The counter's row stands: its first use writes it with the number
      // it starts from, whether or not the number is taken then.
      countercase(
          "courier",
          "DELETE FROM courier; DELETE FROM settings; "
          "INSERT INTO settings VALUES ('COURIER_QX_NEXTNUM','1000')",
          [](Counters& o) {
            o.couriers.openprimary(kLab);
            // The courier's counter lives in the settings table, so this case needs both tables
            // open.
            return o.couriers.TableOpen && o.settings.openprimary(kLab);
          },
          [](Counters& o) {
            o.couriers.cleardata();
            o.couriers.d.OrderID = "ORDER1";
            // Must agree with the seeded key: the code QX sits in the middle of
            // COURIER_QX_NEXTNUM, which the seed sets to 1000.
            o.couriers.d.CourierID = "QX";
            o.couriers.d.Veza = "240101";
            return o.couriers.addwithnextdefnumber(o.settings);
          }),
  });
}

// ---- the record table's own writes ----

using Trays = Opened<tmysqljartable>;

std::unique_ptr<Trays> opentrays(const test::ServerAddress& a, const std::filesystem::path& folder) {
  return openedthrough<tmysqljartable>(a, folder, [](tmysqljartable& t) { return t.open(kLab, "tray", 0); });
}

// Values go in by column position, tray then order. If the table cannot be set to update mode,
// nothing is assigned or written. With a flushcount above the number of rows put, true means the
// row was accepted into the batch, and the flush tells whether the server took it.
bool putrow(tmysqljartable& t, const std::string& tray, const std::string& order) {
  if (!t.setupdatemode(false)) return false;
  t.fieldvalues = {tray, order};
  return t.writerecord();
}

test::WriterCase traycase(const std::string& name, std::function<test::Outcome(tmysqljartable&)> op) {
  test::WriterCase c;
  c.name = "record table: " + name;
  c.databases = {kLab};
  c.seed = [](test::PrivateServer& s) {
    s.exec("DELETE FROM tray; INSERT INTO tray VALUES ('1','ORDER0'),('2','ORDER9')", kLab);
  };
  c.make = [op](const test::ServerAddress& a, const std::filesystem::path& folder) {
    return test::writer<Trays>(opentrays(a, folder), [op](Trays& o) {
      begin();
      // As a store finds first: the rows are the server's before it writes.
      if (!o.t.refresh()) return answer(false);
      return op(o.t);
    });
  };
  c.restartat = {1};
  return c;
}

TEST_F(WriterCut, RecordTable) {
  maketray();
  std::vector<test::WriterCase> cases = {
      // The server refuses rows one at a time: a failed apply may keep some,
      // and says how many it dropped.
      traycase("a batch flushed",
               [](tmysqljartable& t) {
                 // Far above the two rows put here, so both wait for forceflush and go out in one
                 // apply.
                 t.flushcount = 100;
                 const bool written = putrow(t, "3", "ORDER3") && putrow(t, "4", "ORDER4");
                 // The flush stands first in the condition so that it runs even when a row was not
                 // accepted. The other way round, a false written would skip it and leave the
                 // batch pending on an object that is used again.
                 return answer(t.forceflush() && written);
               }),
      traycase("a delete",
               [](tmysqljartable& t) {
                 t.setkeys("2");
                 // The delete works on the row the search has settled on, so without a find it
                 // must not be reached.
                 if (!t.findkey()) return answer(false);
                 return answer(t.deleterecord());
               }),
      // One caller batches two rows, another takes a row at once on the
      // same object, then the first closes its batch.
      traycase("a batch and a row written at once",
               [](tmysqljartable& t) {
                 t.flushcount = 100;
                 const bool batched = putrow(t, "3", "ORDER3") && putrow(t, "4", "ORDER4");
                 bool now = t.setupdatemode(false);
                 if (now) {
                   t.fieldvalues = {"5", "ORDER5"};
                   now = zywritenow(t);
                 }
                 // Taken at once, because the flush below can replace the error text.
                 const std::string nowsaid = now ? std::string() : said();
                 // Judged is the batch's answer: the other caller heard its own.
                 const bool flushed = t.forceflush();
                 test::Outcome out = answer(batched && flushed);
                 // The marker "the batch: " is what this case's partial check looks for. It
                 // separates the error of the single row from that of the flush, and is added only
                 // when the flush failed.
                 if (!flushed) out.said = nowsaid + " // the batch: " + zylayererror();
                 return out;
               }),
  };
  cases[0].partial = [](const test::Snapshot& state, const test::Outcome& out) {
    const std::vector<std::string> rows = rowsof(state, "tray", "");
    // With rows 1, 2 and 3 on the server, 4 - 3 = 1 is missing and the text must say "(1 change
    // not applied, dropped)"; with only the seeded two it is "(2 changes". The min keeps the
    // unsigned subtraction from wrapping when there are more than four rows, which the next
    // condition then rejects.
    const size_t missing = 4 - std::min<size_t>(rows.size(), 4);
    // The size test comes first because rows[0] and rows[1] are read right after it.
    return rows.size() >= 2 && rows.size() <= 4 && rows[0] == "1 | ORDER0" && rows[1] == "2 | ORDER9" &&
           out.said.find(fmt::format("({} change{} not applied, dropped)", missing, missing == 1 ? "" : "s")) !=
               std::string::npos;
  };
  // A server that refuses one row of an apply keeps the others: the batch's
  // flush then names its rows not stored (or in doubt).
  cases[2].partial = [](const test::Snapshot& state, const test::Outcome& out) {
    const std::vector<std::string> rows = rowsof(state, "tray", "");
    const std::vector<std::string> kept{"1 | ORDER0", "2 | ORDER9"};
    const std::vector<std::string> may{"3 | ORDER3", "4 | ORDER4", "5 | ORDER5"};
    // Membership is tested instead of position, since some of rows 3, 4 and 5 may be absent. Both
    // seeded rows must be present, and a row outside the two lists fails the check.
    for (const std::string& row : kept)
      if (std::find(rows.begin(), rows.end(), row) == rows.end()) return false;
    for (const std::string& row : rows)
      if (std::find(kept.begin(), kept.end(), row) == kept.end() && std::find(may.begin(), may.end(), row) == may.end())
        return false;
    return out.said.find("the batch: ") != std::string::npos && out.said.find("not stored") != std::string::npos;
  };
  run(cases);
}

// ---- the business tables' savers ----

struct Business {
  std::unique_ptr<tMysqlJardatabase> db;
  tzysendout sendouts;
  tzylocation locations;
  tzyerp erp;
  ~Business() {
    sendouts.close();
    locations.close();
    erp.close();
  }
};

std::unique_ptr<Business> openbusiness(const test::ServerAddress& a, const std::filesystem::path& folder) {
  auto o = std::make_unique<Business>();
  o->db = connect(a, folder);
  // Without a connection the tables are left unopened, and the object goes back with db null.
  if (!o->db) return o;
  EXPECT_TRUE(o->sendouts.openprimary(kLab)) << said();
  EXPECT_TRUE(o->locations.openprimary(kLab)) << said();
  EXPECT_TRUE(o->erp.opentable(kLab)) << said();
  return o;
}

test::WriterCase businesscase(const std::string& name, std::function<test::Outcome(Business&)> op) {
  test::WriterCase c;
  // Taken as it stands: callers name the table themselves, since the cases cover three of them.
  c.name = name;
  c.databases = {kLab};
  // Stamped by the program at the write.
  c.ignored = {"location.LocationKey", "location.DateTime", "erp.erpdate", "erp.erptime"};
  c.seed = [](test::PrivateServer& s) {
    // Two keys end in 50001 and 50002 and the third in 60001, so RecordSentback(500) has rows to
    // find and one to leave alone. "2405" begins the third row's date 240501 but not the 240601 of
    // the others, which gives the removal one match.
    s.exec(
        "DELETE FROM sendout; INSERT INTO sendout (Keycode, DateSentOut, DateSentback) VALUES "
        "('0000000000050001','240601','!'),('0000000000050002','240601','!'),('0000000000060001','240501','240502');"
        "DELETE FROM location; DELETE FROM erp",
        kLab);
  };
  c.make = [op](const test::ServerAddress& a, const std::filesystem::path& folder) {
    return test::writer<Business>(openbusiness(a, folder), [op](Business& o) {
      begin();
      return op(o);
    });
  };
  c.restartat = {1};
  return c;
}

TEST_F(WriterCut, BusinessTables) {
  maketables([](tMysqlJardatabase& db) {
    tzysendout sendouts;
    tzylocation locations;
    tzyerp erp;
    return sendouts.createsendouttable(db) && locations.createlocationtable(db) && erp.createerptable(db);
  });
  run({
      businesscase("send-out: added",
                   [](Business& o) { return answer(o.sendouts.AddSendout(77, "2", "OT", "SUPP1", "240601101500")); }),
      businesscase("send-out: sent back", [](Business& o) { return answer(o.sendouts.RecordSentback(500)); }),
      businesscase("send-out: removed by date", [](Business& o) { return answer(o.sendouts.RemoveSendout("2405")); }),
      businesscase("location: added",
                   [](Business& o) { return answer(o.locations.addlocation(1234, 40, "M1", "GLAZE", "ANN", "")); }),
      businesscase("erp: number recorded",
                   [](Business& o) { return answer(o.erp.adderp(12345678, "2", "SO1001", "{guid-1}", U'S')); }),
  });
}

}  // namespace
}  // namespace brevanth
