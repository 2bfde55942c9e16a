// Every stock movement of the inventory object cut at each of its statements
// in turn (see tests/support/writercuts.h): issues, counts, adjustments,
// rejects, orders, costs, consignment levels, bins and their levels,
// transfers between the bins, trigger and maximum levels, the clearing of
// uncounted items and the action dispatcher, on items stored and on items
// not stored yet. Every run starts from copies of the tables the program
// made once, and from new objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/cmdline.h"
#include "operations/inventory/invenobj.h"
#include "operations/zyoperations.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/tables/consignment.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/writercutfixture.h"
#include "tests/support/writercuts.h"

namespace brevanth {
namespace {

// An item of 10 with a pick bin (7 of them) and an overstock bin (3).
const std::string kBinned =
    item(kItem, 10, ", Bin, OverstockBin, OverstockLevel, TriggerLevel, MaxLevel", ", 'PK1', 'OV1', 3, 2, 20");

class StockWriterCuts : public OpWriterCuts {
 protected:
  // The objects made last wait only a moment before they write a lost
  // line again, write a line of the same item within a second, or read
  // again on a new link: every cut would otherwise pay up to a second or
  // two.
  static void quick() {
    zyinvenobj()->txretrywait = std::chrono::milliseconds(5);
    zyinvtxobj()->samesecondwait = std::chrono::milliseconds(5);
    for (tmysqljartable* t : std::initializer_list<tmysqljartable*>{zyinvheaderobj(), zyinvtxobj(), zyconsignmentobj()})
      if (t) t->relinkwaitms = 5;
  }

  // A movement on quick objects, judged by its error log.
  test::WriterCase movement(const std::string& name, const std::string& rows,
                            std::function<void(tInvenObj&, int64_t&)> op) {
    test::WriterCase c = stockcase(name, rows, std::move(op));
    c.make = [inner = c.make](const test::ServerAddress& a, const std::filesystem::path& folder) {
      std::unique_ptr<test::Writer> w = inner(a, folder);
      quick();
      return w;
    };
    return c;
  }

  // The same with the consignment tables open.
  test::WriterCase consigned(const std::string& name, const std::string& rows,
                             std::function<void(tInvenObj&, int64_t&)> op) {
    test::WriterCase c = movement(name, rows, std::move(op));
    c.make = [inner = c.make](const test::ServerAddress& a, const std::filesystem::path& folder) {
      std::unique_ptr<test::Writer> w = inner(a, folder);
      EXPECT_TRUE(zyapp->CheckConsignmentOpen("TESTER"));
      return w;
    };
    return c;
  }

  // A movement on quick objects that tells its failure in the error log or
  // the open log.
  test::WriterCase logged(const std::string& name, const std::string& rows,
                          std::function<void(tInvenObj&, int64_t&)> op) {
    test::WriterCase c = movementcase(name, rows);
    c.ignored.push_back("inv_header.Created");
    c.make = make(
        [op](Objects& o) {
          tInvenObj& inv = o.inv();
          const size_t errors = inv.Txerrlog.size();
          const size_t lines = zyapp->Openlog.size();
          // A run again starts after the rows these objects read and added
          // were taken away behind them: they read the item's family and
          // its product's defaults afresh, as objects would whose rows grew
          // old.
          inv.lastreadtime = 0;
          inv.Defaultvalues = invheaderdefn{};
          (void)zyinvheaderobj()->loadit("~");
          int64_t n = 0;
          op(inv, n);
          test::Outcome out = stockoutcome(inv, errors, std::to_string(n));
          if (zyapp->Openlog.size() > lines) {
            out.ok = false;
            out.said += (out.said.empty() ? "" : "; ") + zyapp->Openlog.back();
          }
          return out;
        },
        [](Objects&) { quick(); });
    return c;
  }

  // consignmentadd of `qty` at `cost` to the item of consignment X1,
  // judged by its answer.
  test::WriterCase consignmentadd(const std::string& name, const std::string& rows, int32_t qty, double cost) {
    test::WriterCase c = movementcase(name, rows);
    c.make = make(
        [qty, cost](Objects& o) {
          tInvenObj& inv = o.inv();
          const size_t errors = inv.Txerrlog.size();
          const bool ok = inv.consignmentadd(0, "X1", kItem, qty, cost, "CA");
          std::string said = inv.Txerrlog.size() > errors ? inv.Txerrlog.back() : layererror();
          return test::Outcome{ok, "", ok ? "" : said};
        },
        [](Objects&) {
          quick();
          EXPECT_TRUE(zyapp->CheckConsignmentOpen("TESTER"));
        });
    return c;
  }
};

// kBinned with its row in consignment X1: 4 at 1.00.
const std::string kConsigned =
    kBinned + "; INSERT INTO consignment (Keyval, Level, Cost) VALUES ('X1*" + kItem + "', 4, 1)";

TEST_F(StockWriterCuts, Issues) {
  runall({
      movement("an issue", kBinned, [](tInvenObj& inv, int64_t& n) { inv.Setstockissue(n, kItem, 2, "J1", "S", ""); }),
      consigned("a consignment issue", kConsigned,
                [](tInvenObj& inv, int64_t& n) {
                  inv.UsingConsignmentstock = true;
                  inv.UseConsigncode = "X1";
                  inv.Setstockissue(n, kItem, 1, "J2", "", "");
                }),
      movement("a count", kBinned,
               [](tInvenObj& inv, int64_t& n) { inv.Setstockcount(n, kItem, 6, "C1", "", tInvenObj::kFamilyMatch); }),
      movement("an adjustment", kBinned,
               [](tInvenObj& inv, int64_t& n) { inv.Setstockadjust(n, kItem, -2, "A1", "S"); }),
  });
}

TEST_F(StockWriterCuts, OrdersAndCosts) {
  runall({
      movement("a reject", kBinned, [](tInvenObj& inv, int64_t& n) { inv.Setstockreject(n, kItem, 1, "RJ1", "S"); }),
      movement("an order", kBinned, [](tInvenObj& inv, int64_t& n) { inv.Setstockorder(n, kItem, 4, "O1", "S"); }),
      movement("a cost", kBinned, [](tInvenObj& inv, int64_t& n) { inv.Setstockcost(n, kItem, 3.25, "P1", "S"); }),
      movement("an average cost", kBinned,
               [](tInvenObj& inv, int64_t& n) { inv.Setaveragestockcost(n, kItem, 2.75, "P2", "S"); }),
  });
}

TEST_F(StockWriterCuts, ConsignmentLevels) {
  runall({
      consignmentadd("a new consignment row", kBinned, 3, 1.5),
      consignmentadd("a consignment level", kConsigned, -2, 1),
      consignmentadd("a consignment cost", kConsigned, 0, 1.25),
  });
}

TEST_F(StockWriterCuts, Bins) {
  runall({
      movement("an overstock bin", kBinned,
               [](tInvenObj& inv, int64_t& n) { inv.Setoverstockbin(kItem, "OV2", n, "B2"); }),
      movement(
          "an overstock level", kBinned,
          [](tInvenObj& inv, int64_t& n) { inv.Setoverstocklevel(n, kItem, 5, "L1", "", tInvenObj::kFamilyMatch); }),
      movement("a pick level", kBinned,
               [](tInvenObj& inv, int64_t& n) { inv.Setpicklevel(n, kItem, 4, "L2", "", tInvenObj::kFamilyMatch); }),
  });
}

TEST_F(StockWriterCuts, Transfers) {
  runall({
      movement("to overstock", kBinned,
               [](tInvenObj& inv, int64_t& n) { inv.TransfertoOverstock(kItem, "2", n, "T1", "S"); }),
      movement("to pick", kBinned, [](tInvenObj& inv, int64_t& n) { inv.TransfertoPick(kItem, "2", n, "T2", "S"); }),
      movement("from a bin", kBinned,
               [](tInvenObj& inv, int64_t& n) { inv.TransferfromBin(kItem, "1", "OV1", n, "T3", "S"); }),
  });
}

// Each item's count is a movement of its own: a failed run may have counted
// one of the two items, and names the other.
test::WriterCase eachitem(test::WriterCase c) {
  c.partial = [](const test::Snapshot& state, const test::Outcome& out) {
    const auto lines = state.find("lab.inv_tx");
    if (lines == state.end() || lines->second.size() != 1) return false;
    for (const std::string& code : {std::string(kItem), std::string(kOther)}) {
      const std::string other = code == kItem ? kOther : kItem;
      if (lines->second[0].find(code + "C") != std::string::npos && out.said.find(other) != std::string::npos &&
          out.said.find(code) == std::string::npos)
        return true;
    }
    return false;
  };
  return c;
}

TEST_F(StockWriterCuts, LimitsAndUncounted) {
  const std::string two = kBinned + "; " + item(kOther, 5);
  runall({
      movement("a trigger level", kBinned, [](tInvenObj& inv, int64_t&) { inv.Settriggerlevel(kItem, "4"); }),
      movement("a maximum level", kBinned, [](tInvenObj& inv, int64_t&) { inv.Setmaxlevel(kItem, "30"); }),
      movement("both levels", kBinned, [](tInvenObj& inv, int64_t&) { inv.Settriggerlevels(kItem, 3, 25); }),
      eachitem(movement("uncounted cleared", two,
                        [](tInvenObj& inv, int64_t&) {
                          setcmdlineparams({"UPDATE"});
                          inv.ClearUncounted("010101", "L-ABC");
                          setcmdlineparams(std::vector<std::string>{});
                        })),
  });
}

TEST_F(StockWriterCuts, Actions) {
  runall({
      movement("an action on a code", kBinned,
               [](tInvenObj& inv, int64_t& n) {
                 inv.AddTxcode(n, kItem, "", "3", "X1", "S", ActionStockreceipt, "Lens", "");
               }),
      movement("an action on sizes", kBinned,
               [](tInvenObj& inv, int64_t& n) {
                 inv.AddTx(n, "ABC", "65", "+1.00", "+0.50", "1", "X2", "S", ActionStockissue, "Lens");
               }),
      movement("an action on a semi-finished item", item("S-XYZQ70+04.00+02.00R", 1),
               [](tInvenObj& inv, int64_t& n) {
                 inv.AddSFTx(n, "XYZQ", "70", "4", "2", "R", "5", "X3", "S", ActionStockreceipt, "Semi");
               }),
  });
}

// A movement on an item that is not stored yet: its row (and its product's
// default row, when that is missing too) is added before the movement, on
// its own. A failed run may leave those rows, with nothing on them, when
// what it said names each of them as added and the movement as not made.
// Failures are told in the error log or the open log.
test::WriterCase newitem(test::WriterCase c) {
  auto start = std::make_shared<test::Snapshot>();
  auto seeded = c.seed;
  const std::vector<std::string> ignored = c.ignored;
  c.seed = [seeded, start, ignored](test::PrivateServer& s) {
    seeded(s);
    *start = test::snapshotof(s, {"lab"}, ignored);
  };
  auto numbered = c.partial;
  c.partial = [numbered, start](const test::Snapshot& state, const test::Outcome& out) {
    if (numbered && numbered(state, out)) return true;
    if (out.said.find(" added; its ") == std::string::npos || out.said.find(" not made: ") == std::string::npos)
      return false;
    // Without the rows added, and the number taken: the start.
    auto without = [](test::Snapshot s, const std::vector<std::string>& added) {
      std::vector<std::string>& counters = s["lab.settings"];
      std::erase_if(counters, [](const std::string& r) { return r.rfind("NextInvennum | ", 0) == 0; });
      std::erase_if(s["lab.inv_header"],
                    [&](const std::string& r) { return std::find(added.begin(), added.end(), r) != added.end(); });
      return s;
    };
    const std::vector<std::string>& before = (*start)["lab.inv_header"];
    std::vector<std::string> added;
    for (const std::string& r : state.at("lab.inv_header")) {
      if (std::find(before.begin(), before.end(), r) != before.end()) continue;
      std::vector<std::string> cells;
      for (size_t at = 0, next = 0; next != std::string::npos; at = next + 3) {
        next = r.find(" | ", at);
        cells.push_back(r.substr(at, next == std::string::npos ? next : next - at));
      }
      // Named by its code, and no stock on it.
      if (cells.size() < 6 || out.said.find(cells[0]) == std::string::npos || cells[5] != "0") return false;
      added.push_back(r);
    }
    return !added.empty() && without(state, added) == without(*start, {});
  };
  return c;
}

TEST_F(StockWriterCuts, NewItems) {
  runall({
      newitem(logged("a receipt on a new semi-finished item", "",
                     [](tInvenObj& inv, int64_t& n) {
                       inv.AddSFTx(n, "XYZQ", "70", "4", "2", "R", "5", "X4", "S", ActionStockreceipt, "Semi");
                     })),
      newitem(logged("an issue on a new item", kBinned,
                     [](tInvenObj& inv, int64_t& n) {
                       inv.AddTx(n, "ABC", "70", "+1.00", "+0.50", "1", "X5", "S", ActionStockissue, "Lens");
                     })),
      newitem(logged("a code on a new item", item("ABC", 0),
                     [](tInvenObj& inv, int64_t& n) {
                       inv.AddTxcode(n, kOther, "", "OPC9", "X6", "S", ActionAddOPCRecord, "Lens", "");
                     })),
  });
}

}  // namespace
}  // namespace brevanth
