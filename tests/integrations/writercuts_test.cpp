// Every operation of the integrations that writes to the database, cut at
// each of its statements in turn (see tests/support/writercuts.h): the day
// of the delivery bins with the old day's boxes taken back, the boxes taken
// back alone, a bin handed out, a customer given a bin, plain and
// confirmed by the ERP (its answer kept as an ERP log row), and the supplier
// order export, whose customer look-up writes the customer's monthly credit
// when it is due.
#include "tests/support/writercuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/cipher.h"
#include "foundation/datetexts.h"
#include "integrations/erp/erpoptions.h"
#include "integrations/supplierxml/qvrdvi.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/datetime.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/erp.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/zytable.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"
#include "tests/integrations/binprogram.h"
#include "tests/integrations/dvifixture.h"
#include "tests/integrations/erpdouble.h"
#include "tests/integrations/quicklog.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/orderdb/ordertables.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/statementcut.h"

namespace brevanth {
namespace {

constexpr const char* kLab = "lab";
// The tables at the shape the program gives them, copied into `lab` by
// every seed, so that opening the program changes no table.
constexpr const char* kShapes = "shapes";
constexpr const char* kOldDay = "261101";

std::string today() { return getyymmdd(Now()); }

std::string joined(const StringList& lines) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
  return out;
}

bool holds(const StringList& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

using test::BinProgram;

// The answer of an operation that answers through its log: failed when a
// line holds one of `failures`.
test::Outcome bylog(const StringList& alog, const std::vector<std::string>& failures, std::string value) {
  test::Outcome out{true, std::move(value), joined(alog)};
  for (const std::string& f : failures) out.ok = out.ok && !holds(alog, f);
  return out;
}

class IntegrationWriterCuts : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.exec(std::string("CREATE DATABASE ") + kShapes);
    server_.exec(test::keyedordersddl(), kShapes);
    server_.exec(test::kSettingsTableDdl, kShapes);
    server_.exec(test::kCustomerTableDdl, kShapes);
    {
      BinProgram shaper(server_.address(), kShapes, dir_.path() / "shapes", {.erptable = true});
      ASSERT_TRUE(shaper.opened());
    }
    const std::string list = server_.cell(
        "SELECT GROUP_CONCAT(TABLE_NAME) FROM "
        "information_schema.TABLES WHERE TABLE_SCHEMA = '" +
        std::string(kShapes) + "'");
    boxcolumn_ = std::stoul(server_.cell("SELECT ORDINAL_POSITION FROM information_schema.COLUMNS WHERE "
                                         "TABLE_SCHEMA = '" +
                                         std::string(kShapes) +
                                         "' AND TABLE_NAME = 'customer' AND COLUMN_NAME = 'DeliveryBox'")) -
                 1;
    for (size_t at = 0; at < list.size();) {
      const size_t comma = std::min(list.find(',', at), list.size());
      tables_.push_back(list.substr(at, comma - at));
      at = comma + 1;
    }
  }
  void TearDown() override { zyerpoptions = zyerpoptionsdefn(); }

  // The tables made anew from their shapes, with the bins' settings, a day
  // and the customers: C1, C2 and C4 with yesterday's boxes, C3 without.
  void seedbins(const std::string& day) {
    // The tables are made once; emptying them is quicker than making them.
    std::string sql;
    if (!made_) {
      sql = std::string("DROP DATABASE IF EXISTS ") + kLab + "; CREATE DATABASE " + kLab + "; USE " + kLab + ";";
      for (const std::string& t : tables_) sql += "CREATE TABLE `" + t + "` LIKE `" + kShapes + "`.`" + t + "`;";
      made_ = true;
    } else {
      sql = std::string("USE ") + kLab + ";";
      for (const std::string& t : tables_) sql += "DELETE FROM `" + t + "`;";
    }
    server_.exec(sql +
                 "INSERT INTO settings (IDField, Setting) VALUES ('DynamicBin', '1'), "
                 "('DynamicBinDate', '" +
                 day +
                 "'), ('NextBin', '77');"
                 "INSERT INTO customer (Account, Name, MatchName, DeliveryBox) VALUES "
                 "('C1', 'Shop C1', 'M1', '12'), ('C2', 'Shop C2', 'M2', '3'), ('C3', "
                 "'Shop C3', 'M3', ''), "
                 "('C4', 'Shop C4', 'M4', '5')");
  }
  // Whether `state` holds the start state's rows but for customers whose
  // box was taken back, and each customer that kept its box is named by
  // `said` (by account, or by `whole`, a failure that names them all).
  bool boxesbackinpart(const test::Snapshot& start, const test::Snapshot& state, const std::string& said,
                       const std::string& whole) const {
    for (const auto& [table, rows] : start) {
      if (table == "lab.customer") continue;
      if (state.count(table) == 0 || state.at(table) != rows) return false;
    }
    const std::vector<std::string>& before = start.at("lab.customer");
    const std::vector<std::string>& after = state.at("lab.customer");
    if (after.size() != before.size()) return false;
    for (const std::string& row : after) {
      const std::vector<std::string> cells = cellsof(row);
      if (cells.size() <= boxcolumn_) return false;
      const std::string& account = cells[0];
      const bool kept = std::find(before.begin(), before.end(), row) != before.end();
      if (!kept && !cells[boxcolumn_].empty()) return false;
      if (kept && !cells[boxcolumn_].empty() && !(whole.size() && said.find(whole) != std::string::npos) &&
          said.find("Box of " + account + " not reset") == std::string::npos)
        return false;
    }
    return true;
  }
  // A bin given whose day could not be read after the row's write, and
  // which could not be taken back either: the row keeps it, as said.
  static bool boxstays(const test::Outcome& out, const std::string& box) {
    return box == "78" && out.said.find("No box for C3: the day of the bins could not be read; the box stays on the row") !=
                              std::string::npos;
  }
  static std::vector<std::string> cellsof(const std::string& row) {
    std::vector<std::string> cells;
    for (size_t at = 0;;) {
      const size_t bar = row.find(" | ", at);
      cells.push_back(row.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
      if (bar == std::string::npos) return cells;
      at = bar + 3;
    }
  }

  test::PrivateServer server_;
  test::StatementCut relay_{server_};
  test::TempDir dir_;
  std::vector<std::string> tables_;
  bool made_ = false;
  size_t boxcolumn_ = 0;  // where the customer rows of a Snapshot hold DeliveryBox
};

// A program whose bins' state is its own across runs, as one process's is.
std::unique_ptr<BinProgram> program(const test::ServerAddress& a, const std::filesystem::path& folder) {
  auto p = std::make_unique<BinProgram>(a, kLab, folder, test::binprogramoptions{.erptable = true});
  EXPECT_TRUE(p->opened());
  return p;
}

TEST_F(IntegrationWriterCuts, TheBinsDay) {
  seedbins(kOldDay);
  const test::Snapshot start = test::snapshotof(server_, {kLab}, {});
  std::vector<test::WriterCase> cases;
  {
    test::WriterCase c;
    c.name = "a new day begins once the old boxes are back";
    c.databases = {kLab};
    c.seed = [this](test::PrivateServer&) { seedbins(kOldDay); };
    c.make = [](const test::ServerAddress& a, const std::filesystem::path& folder) {
      return test::writer<BinProgram>(program(a, folder), [](BinProgram& p) {
        StringList alog;
        // Each run is the day's first check of a process.
        p.bins().ischecked = false;
        const bool ok = p.bins().check(alog);
        return test::Outcome{ok, "", joined(alog)};
      });
    };
    // The day not begun keeps every box that was not taken back.
    c.partial = [this, start](const test::Snapshot& state, const test::Outcome& out) {
      return boxesbackinpart(start, state, out.said, "of the bins not begun");
    };
    cases.push_back(c);
  }
  {
    test::WriterCase c;
    c.name = "the old day's boxes taken back";
    c.databases = {kLab};
    c.seed = [this](test::PrivateServer&) { seedbins(kOldDay); };
    c.make = [](const test::ServerAddress& a, const std::filesystem::path& folder) {
      return test::writer<BinProgram>(program(a, folder), [](BinProgram& p) {
        StringList alog;
        const bool ok = p.bins().resetcustomers(alog, kOldDay);
        return test::Outcome{ok, "", joined(alog)};
      });
    };
    c.partial = [this, start](const test::Snapshot& state, const test::Outcome& out) {
      return boxesbackinpart(start, state, out.said, "Boxes not taken back");
    };
    cases.push_back(c);
  }
  for (const test::WriterCase& c : cases) test::runwritercase(server_, relay_, c, dir_.path() / "day");
}

TEST_F(IntegrationWriterCuts, ABinHandedOut) {
  std::vector<test::WriterCase> cases;
  {
    test::WriterCase c;
    c.name = "the next bin";
    c.databases = {kLab};
    c.seed = [this](test::PrivateServer&) { seedbins(today()); };
    c.make = [](const test::ServerAddress& a, const std::filesystem::path& folder) {
      return test::writer<BinProgram>(program(a, folder), [](BinProgram& p) {
        StringList alog;
        const std::string bin = p.bins().assignnextbin(alog, false);
        return test::Outcome{!bin.empty(), bin, joined(alog)};
      });
    };
    cases.push_back(c);
  }
  {
    test::WriterCase c;
    c.name = "a customer given the next bin";
    c.databases = {kLab};
    c.seed = [this](test::PrivateServer&) { seedbins(today()); };
    c.make = [](const test::ServerAddress& a, const std::filesystem::path& folder) {
      auto p = program(a, folder);
      EXPECT_TRUE(p->select("C3"));
      return test::writer<BinProgram>(std::move(p), [](BinProgram& p) {
        // Each run gives the customer, as the server has it, a bin.
        if (!p.select("C3")) return test::Outcome{false, "", "C3 not read"};
        p.bins().isset = true;
        StringList alog;
        p.bins().setbin(alog);
        return bylog(alog, {"Failed", "No box for"}, zyapp->customerobj->d.Deliverybox);
      });
    };
    // The bin is used up by a customer row not stored, as the log says.
    seedbins(today());
    test::Snapshot usedup = test::snapshotof(server_, {kLab}, {});
    for (std::string& row : usedup["lab.settings"])
      if (row.rfind("NextBin | ", 0) == 0) row = "NextBin | 78 | <null>";
    std::sort(usedup["lab.settings"].begin(), usedup["lab.settings"].end());
    c.partial = [this, usedup](const test::Snapshot& state, const test::Outcome& out) {
      if (out.said.find("Failed") == std::string::npos) return false;
      if (state == usedup) return true;
      // Or the bin stored on the row, as the answer says.
      test::Snapshot others = state, usedothers = usedup;
      std::string box = "<none>";
      for (test::Snapshot* s : {&others, &usedothers}) {
        std::vector<std::string>& rows = (*s)["lab.customer"];
        for (auto row = rows.begin(); row != rows.end();) {
          if (row->rfind("C3 | ", 0) != 0) {
            ++row;
            continue;
          }
          if (s == &others) box = cellsof(*row)[boxcolumn_];
          row = rows.erase(row);
        }
      }
      return others == usedothers && boxstays(out, box);
    };
    cases.push_back(c);
  }
  for (const test::WriterCase& c : cases) test::runwritercase(server_, relay_, c, dir_.path() / "bin");
}

TEST_F(IntegrationWriterCuts, ABinConfirmedByTheErp) {
  test::ErpDouble erp(dir_.path());
  erp.setbin("M3", "42");
  const std::string erpsettings = "REPLACE INTO settings (IDField, Setting) VALUES ('ERPDynamicsWS', '" + erp.wsaddr() +
                                  "'), ('ERPDynamicsWSUser', '" + test::ErpDouble::kUser +
                                  "'), ('ERPDynamicsWSPass', '" + encrypttohex(test::ErpDouble::kPassword) +
                                  "'), ('ERPDynamicActions', 'Codeunit/OrderIntegrationFunctions')";
  test::WriterCase c;
  c.name = "a customer given a bin the ERP confirmed, its answer logged";
  c.databases = {kLab};
  c.ignored = {"erplog.Keyval"};  // the time of the answer
  c.seed = [this, erpsettings](test::PrivateServer&) {
    seedbins(today());
    server_.exec(erpsettings, kLab);
  };
  c.make = [&erp](const test::ServerAddress& a, const std::filesystem::path& folder) {
    auto p = program(a, folder);
    zyerpoptions.ERPConnected = zyerpoptions.ERPAssignBin = zyerpoptions.Dynamicsconnected = true;
    EXPECT_TRUE(loaddynamicssettings());
    zyerpoptions.DynamicsObj->httpoptions.cafile = erp.cafile();
    return test::writer<BinProgram>(std::move(p), [](BinProgram& p) {
      if (!p.select("C3")) return test::Outcome{false, "", "C3 not read"};
      // The log's rows of an earlier run are gone with the seed: held, the
      // next row's key (the time to the second) would wait a second for a
      // key of its own.
      tzyerplog& erplog = *zyerplogobj();
      erplog.clearlastsql();
      if (!erplog.clearcds()) return test::Outcome{false, "", "ERP log not read: " + zylayererror()};
      p.bins().isset = true;
      StringList alog;
      p.bins().setbin(alog);
      return bylog(alog, {"Failed", "not stored", "No box for"}, zyapp->customerobj->d.Deliverybox);
    });
  };
  // The bin used up by a customer row not stored, or the ERP's answer not
  // logged, each as the log says.
  c.partial = [this](const test::Snapshot& state, const test::Outcome& out) {
    std::string box = "<none>";
    for (const std::string& row : state.at("lab.customer"))
      if (row.rfind("C3 | ", 0) == 0) box = cellsof(row)[boxcolumn_];
    const bool counted =
        std::count(state.at("lab.settings").begin(), state.at("lab.settings").end(), "NextBin | 78 | <null>") == 1;
    const bool logged = state.at("lab.erplog").size() == 1;
    if (out.said.find("Failed") != std::string::npos) return counted && logged && (box.empty() || boxstays(out, box));
    return out.said.find("ERP log row of C3 not stored") != std::string::npos && counted && box == "78" && !logged;
  };
  test::runwritercase(server_, relay_, c, dir_.path() / "erp");
}

// The program exporting supplier orders.
struct ExportProgram {
  std::unique_ptr<BinProgram> program;
  std::unique_ptr<tQVRDVIObj> dvi;
  std::unique_ptr<test::QuickLog> quicklog;
};

// The customer's monthly credit due (its last reset long ago) in the state
// the bins leave: reading C1's row resets its limit and writes the row.
constexpr const char* kCreditDue =
    "UPDATE customer SET CreditLimit = 100, MonthlyCreditLimit = 500, CreditReset = '0001' WHERE Account = 'C1'";

TEST_F(IntegrationWriterCuts, TheSupplierExportReadsACustomerWhoseCreditIsDue) {
  // Each run exports an order of each customer in turn, stopping at an
  // order not written: each customer's row is read as the export comes to
  // it. C1 first: the second customer's look-up meets the rows C1's credit
  // write left stale (cut), and reads them again.
  const std::vector<std::vector<std::string>> orders = {{"C2", "C1"}, {"C1", "C2"}};
  for (const std::vector<std::string>& accounts : orders) {
    test::WriterCase c;
    c.name = "orders of " + accounts[0] + " and " + accounts[1] + " exported, C1's monthly credit due";
    c.databases = {kLab};
    c.restarts = false;
    auto start = std::make_shared<test::Snapshot>();
    c.seed = [this, start](test::PrivateServer& s) {
      seedbins(today());
      server_.exec(kCreditDue, kLab);
      *start = test::snapshotof(s, {kLab}, {});
    };
    // C1's order written, its read having stored the credit reset, and the
    // next customer's read failing: the rest as it was.
    if (accounts[0] == "C1")
      c.partial = [start](const test::Snapshot& state, const test::Outcome& out) {
        auto withoutc1 = [](test::Snapshot s) {
          std::vector<std::string>& rows = s[std::string(kLab) + ".customer"];
          rows.erase(std::remove_if(rows.begin(), rows.end(),
                                    [](const std::string& r) { return r.rfind("C1 | ", 0) == 0; }),
                     rows.end());
          return s;
        };
        return out.said.rfind("Saved:", 0) == 0 && out.said.find(" TRUE\n") != std::string::npos &&
               withoutc1(state) == withoutc1(*start);
      };
    c.make = [accounts](const test::ServerAddress& a, const std::filesystem::path& folder) {
      auto o = std::make_unique<ExportProgram>();
      o->program = program(a, folder);
      std::filesystem::create_directories(folder / "codes");
      std::ofstream(folder / "codes" / "DVI.CSV", std::ios::binary)
          << test::kDviCodeTable << "M1,C,,,,ACC-M1,\r\nM2,C,,,,ACC-M2,\r\n";
      o->dvi = std::make_unique<tQVRDVIObj>((folder / "codes").string(), (folder / "xml").string());
      std::filesystem::create_directories(folder / "xml");
      o->quicklog = std::make_unique<test::QuickLog>(folder / "quick");
      return test::writer<ExportProgram>(std::move(o), [accounts](ExportProgram& o) {
        test::Outcome out{true, "", ""};
        for (const std::string& account : accounts) {
          tDVIorderdefn order = test::uncutorder();
          order.cusno = account;
          tomafileobj oma;
          tradiilist inpshape;
          std::string logline;
          const std::string name = o.dvi->makeDVIPrefRXfile(order, oma, inpshape, true, true, false, logline);
          out.said += logline + "\n";
          if (name.empty()) {
            out.ok = false;
            break;
          }
          std::ifstream in(name, std::ios::binary);
          const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
          const size_t id = file.find("<Id>");
          out.value += (id == std::string::npos ? file : file.substr(id, file.find("</Id>", id) - id)) + "\n";
        }
        out.said += o.quicklog->since();
        return out;
      });
    };
    // The export stands on the row it read; a reset the look-up could not
    // store is logged by account and made again at the next read of the row.
    c.selfcompleting = [](const test::Snapshot& start, const test::Snapshot& end, const test::Snapshot& state,
                          const test::Outcome& out) {
      return test::endbutrows(start, end, state, std::string(kLab) + ".customer",
                              test::namedin(out.said, "Monthly credit of ", " not stored"));
    };
    test::runwritercase(server_, relay_, c, dir_.path() / ("export" + accounts[0]));
  }
}

}  // namespace
}  // namespace brevanth
