// The fixture of the business operations' cut tables (see
// tests/support/writercuts.h): a template database of the tables the program
// makes, copied into "lab" before every run, new objects on "lab" through
// the relay for every run, and the kinds of case the operations answer by
// (their error log, the open log, the layer's error record).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/delimited.h"
#include "foundation/listfiles.h"
#include "operations/inventory/advobj.h"
#include "operations/inventory/invenobj.h"
#include "operations/orders/poobj.h"
#include "operations/orders/returnobj.h"
#include "operations/orders/voucherobj.h"
#include "operations/zyoperations.h"
#include "orderdb/qvrdatamodule.h"
#include "recordtables/jarsession.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/inventoryfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/statementcut.h"
#include "tests/support/writercuts.h"

namespace brevanth {

constexpr const char* kItem = "L-ABC65+01.00+00.50";
constexpr const char* kOther = "L-ABC70+01.00+00.50";

// The program's objects on one database through the relay: the business
// side, the data module and the groups a case opens.
struct Objects {
  std::unique_ptr<test::InventoryConnection> conn;
  std::unique_ptr<tReturnObj> ret;  // closed before the connection goes
  ~Objects() {
    if (ret) ret->CloseReturn();
    ret.reset();
  }
  tInvenObj& inv() { return conn->inv(); }
};

// What a stock operation answered: success when it logged no error line.
inline test::Outcome stockoutcome(tInvenObj& inv, size_t errors, const std::string& value) {
  if (inv.Txerrlog.size() > errors) return {false, value, inv.Txerrlog.back()};
  return {true, value, ""};
}

inline std::string layererror() { return jarsession().jarerror ? jarsession().jarerror->lasterror() : std::string(); }

// The purchase orders' log as far as written.
inline StringList pologged(tPOObj& po) {
  po.Savelog();
  StringList lines;
  loadlistfromfile(lines, po.logname(), tlistfailure::bycaller);
  return lines;
}

class OpWriterCuts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables as the program makes them, once: every run copies them.
    server_.exec("CREATE DATABASE tpl");
    server_.exec(test::keyedordersddl(), "tpl");
    server_.exec(test::kSettingsTableDdl, "tpl");
    jarfinalization();
    test::writeinventoryconfig(server_.address(), "tpl", files_);
    {
      test::InventoryConnection c(server_.address(), "tpl", files_, "TESTER");
      ASSERT_TRUE(c.opened());
      ASSERT_TRUE(zyapp->CheckConsignmentOpen("TESTER"));
      ASSERT_TRUE(zyapp->CheckPOOpen("TESTER"));
      ASSERT_TRUE(zyapp->OpenAdvtables("TESTER"));
      ASSERT_TRUE(zyapp->CheckReturnOpen("TESTER"));
      ASSERT_TRUE(zyapp->OpenVouchertables("TESTER"));
    }
    const std::string names = server_.cell(
        "SELECT GROUP_CONCAT(TABLE_NAME SEPARATOR ',') FROM "
        "information_schema.TABLES WHERE TABLE_SCHEMA = 'tpl'");
    splitdelimited(names, tables_, ',');
  }

  // The database "lab" as the program made it, with `rows` (statements) in
  // it. Made once; after that its rows are put back, which is quicker.
  std::function<void(test::PrivateServer&)> seed(const std::string& rows) {
    return [this, rows](test::PrivateServer& s) {
      std::string sql;
      for (const std::string& t : tables_) {
        const std::string target = "lab.`" + t + "`";
        if (!labmade_)
          sql += "; CREATE TABLE " + target + " LIKE tpl.`" + t + "`";
        else
          sql += "; DELETE FROM " + target;
        sql += "; INSERT INTO " + target + " SELECT * FROM tpl.`" + t + "`";
      }
      s.exec((labmade_ ? "DO 0" : "DROP DATABASE IF EXISTS lab; CREATE DATABASE lab") + sql);
      labmade_ = true;
      if (!rows.empty()) s.exec(rows, "lab");
    };
  }

  // A failed run that took a number from `counter`: a number used up is no
  // change the failure must undo (numbers may have gaps).
  // Sets the case's seed and partial so.
  void numberused(test::WriterCase& c, const std::string& counter) {
    auto start = std::make_shared<test::Snapshot>();
    auto seeded = c.seed;
    const std::vector<std::string> ignored = c.ignored;
    c.seed = [seeded, start, ignored](test::PrivateServer& s) {
      seeded(s);
      *start = test::snapshotof(s, {"lab"}, ignored);
    };
    c.partial = [counter, start](const test::Snapshot& state, const test::Outcome& out) {
      auto without = [&](test::Snapshot s, std::string* number) {
        std::vector<std::string>& rows = s["lab.settings"];
        for (auto r = rows.begin(); r != rows.end();) {
          if (r->rfind(counter + " | ", 0) == 0) {
            if (number)
              *number = r->substr(counter.size() + 3, r->find(" | ", counter.size() + 3) - counter.size() - 3);
            r = rows.erase(r);
          } else {
            ++r;
          }
        }
        return s;
      };
      std::string number;
      const test::Snapshot now = without(state, &number);
      return !number.empty() && !out.said.empty() && now == without(*start, nullptr);
    };
  }

  // New objects on "lab" through the relay, with `open` run on them.
  std::function<std::unique_ptr<test::Writer>(const test::ServerAddress&, const std::filesystem::path&)> make(
      std::function<test::Outcome(Objects&)> run, std::function<void(Objects&)> open = {}) {
    return [this, run, open](const test::ServerAddress& a, const std::filesystem::path&) {
      jarfinalization();
      test::writeinventoryconfig(a, "lab", files_);
      auto o = std::make_unique<Objects>();
      o->conn = std::make_unique<test::InventoryConnection>(a, "lab", files_, "TESTER");
      EXPECT_TRUE(o->conn->opened());
      if (open) open(*o);
      return test::writer<Objects>(std::move(o), run);
    };
  }

  // A stock movement's case on `rows`: its line's stamp, code and line
  // number are the clock's and the counter's, and it takes a number.
  test::WriterCase movementcase(const std::string& name, const std::string& rows) {
    test::WriterCase c;
    c.name = name;
    c.databases = {"lab"};
    c.ignored = {"inv_tx.DateTime", "inv_tx.Code", "inv_tx.Lineno"};
    c.seed = seed(rows);
    numberused(c, "NextInvennum");
    return c;
  }

  // A stock number taken: no number (0) is the failure, which the order
  // database's log says.
  test::WriterCase numbercase() {
    test::WriterCase c = movementcase("a number", "");
    c.make = make([](Objects& o) {
      const int64_t n = o.inv().findnexttxnum();
      const StringList& said = QVRDataModule->sqlerrorlist;
      return test::Outcome{n >= 1, std::to_string(n), n >= 1 || said.empty() ? "" : said.back()};
    });
    return c;
  }

  test::WriterCase stockcase(const std::string& name, const std::string& rows,
                             std::function<void(tInvenObj&, int64_t&)> op) {
    test::WriterCase c = movementcase(name, rows);
    c.make = make([op](Objects& o) {
      const size_t errors = o.inv().Txerrlog.size();
      int64_t n = 0;
      op(o.inv(), n);
      return stockoutcome(o.inv(), errors, std::to_string(n));
    });
    return c;
  }

  // An operation that tells its failure in the open log only.
  test::WriterCase loggedcase(const std::string& name, const std::string& rows,
                              std::function<std::string(Objects&)> op) {
    test::WriterCase c;
    c.name = name;
    c.databases = {"lab"};
    c.ignored = {"inv_tx.DateTime"};
    c.seed = seed(rows);
    c.make = make([op](Objects& o) {
      const size_t lines = zyapp->Openlog.size();
      const std::string value = op(o);
      if (zyapp->Openlog.size() > lines) return test::Outcome{false, value, zyapp->Openlog.back()};
      return test::Outcome{true, value, ""};
    });
    return c;
  }

  // A purchase-order operation: its answer, and the layer's error when false.
  test::WriterCase pocase(const std::string& name, const std::string& rows, std::function<test::Outcome(tPOObj&)> op) {
    test::WriterCase c;
    c.name = name;
    c.databases = {"lab"};
    c.ignored = {"po_header.PODate"};
    c.seed = seed(rows);
    c.make = make(
        [op](Objects&) {
          tPOObj& po = *zypoobj();
          const size_t logged = pologged(po).size();
          test::Outcome out = op(po);
          // A failure the layer did not hear of, a counter's, is said in the log.
          if (!out.ok) {
            const StringList lines = pologged(po);
            for (size_t i = logged; i < lines.size(); ++i) out.said += (out.said.empty() ? "" : "; ") + lines[i];
          }
          return out;
        },
        [](Objects&) { EXPECT_TRUE(zyapp->CheckPOOpen("BUYER")); });
    return c;
  }

  // An operation that tells its failure in the open log, on the groups
  // `open` opens.
  test::WriterCase opencase(const std::string& name, const std::string& rows, std::vector<std::string> ignored,
                            std::function<void(Objects&)> open, std::function<test::Outcome(Objects&)> op) {
    test::WriterCase c;
    c.name = name;
    c.databases = {"lab"};
    c.ignored = std::move(ignored);
    c.seed = seed(rows);
    c.make = make(
        [op](Objects& o) {
          const size_t lines = zyapp->Openlog.size();
          test::Outcome out = op(o);
          if (zyapp->Openlog.size() > lines) {
            out.ok = false;
            out.said = zyapp->Openlog.back() + (out.said.empty() ? "" : "; " + out.said);
          }
          return out;
        },
        open);
    return c;
  }

  test::WriterCase numbered(test::WriterCase c, const std::string& counter) {
    numberused(c, counter);
    return c;
  }

  void runall(const std::vector<test::WriterCase>& cases) {
    for (const test::WriterCase& c : cases) test::runwritercase(server_, relay_, c, files_.path());
  }

  test::PrivateServer server_;
  test::StatementCut relay_{server_};
  test::TempDir files_;
  std::vector<std::string> tables_;
  bool labmade_ = false;
};

inline std::string item(const std::string& code, int level, const std::string& extracolumns = "",
                        const std::string& extravalues = "") {
  return "INSERT INTO inv_header (Code, Description, Level, Supplier1Cost" + extracolumns + ") VALUES ('" + code +
         "', 'Item " + code + "', " + std::to_string(level) + ", 2.5" + extravalues + ")";
}

}  // namespace brevanth
