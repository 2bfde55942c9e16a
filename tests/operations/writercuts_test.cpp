// Business operations that write to the database, cut at each of their
// statements in turn (see tests/support/writercuts.h): stock numbers and
// movements, bins, OPC records, purchase-order numbers and lines, promotion
// trail and basket rows, a department's machines, the voucher import and
// engraving codes. Every run starts from copies of the tables the program
// made once, and from new objects.
#include "tests/support/writercuts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/delimited.h"
#include "operations/common/engrave.h"
#include "operations/inventory/advobj.h"
#include "operations/inventory/invenobj.h"
#include "operations/orders/poobj.h"
#include "operations/orders/returnobj.h"
#include "operations/orders/voucherobj.h"
#include "operations/zyoperations.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/returns.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/inventoryfixture.h"
#include "tests/operations/writercutfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/statementcut.h"

namespace brevanth {
namespace {

TEST_F(OpWriterCuts, StockMovements) {
  const std::string one = item(kItem, 10, ", Bin, OverstockBin, OverstockLevel", ", 'PK1', 'OV1', 3");
  runall({
      stockcase("a number", "", [](tInvenObj& inv, int64_t& n) { n = inv.findnexttxnum(); }),
      stockcase("a receipt", one, [](tInvenObj& inv, int64_t& n) { inv.Setstockreceipt(n, kItem, 5, "R1", "SUP"); }),
  });
}

TEST_F(OpWriterCuts, BinsAndTransfers) {
  const std::string one = item(kItem, 10, ", Bin, OverstockBin, OverstockLevel", ", 'PK1', 'OV1', 3");
  runall({
      stockcase("a bin", one, [](tInvenObj& inv, int64_t& n) { inv.Setbin(kItem, "PK2", n, "B1"); }),
  });
}

TEST_F(OpWriterCuts, OPCRecords) {
  const std::string one = item(kItem, 10) + "; INSERT INTO inv_opc (OPC, Form, Keyval) VALUES ('OPC9', 'L', '" +
                          kOther + "'), ('OPC8', 'L', '" + kOther + "')";
  runall({
      loggedcase("a new OPC code", one,
                 [](Objects& o) {
                   o.inv().AddLensOPC(kItem, "OPC1");
                   return std::string();
                 }),
      loggedcase("an OPC code changed",
                 one +
                     "; INSERT INTO inv_opc (OPC, Form, Keyval) VALUES "
                     "('OPC7', 'L', '" +
                     kItem + "')",
                 [](Objects& o) {
                   o.inv().AddLensOPC(kItem, "OPC1");
                   return std::string();
                 }),
      loggedcase("OPC codes deleted", one,
                 [](Objects& o) {
                   o.inv().deleteopcrecordsinlist({"OPC9", "OPC8"});
                   return std::string();
                 }),
  });
}

TEST_F(OpWriterCuts, PurchaseOrders) {
  const std::string counter = "INSERT INTO settings (IDField, Setting) VALUES ('NextPONum', '1000')";
  const std::string header = counter +
                             "; INSERT INTO po_header (PONum, PODate, "
                             "POSupplier, POStatus) VALUES ('000000001000', "
                             "'260101120000', 'SUP1', 'A')";
  const std::string line = header +
                           "; INSERT INTO po_item (Key1, PONum, `Lineno`, "
                           "ItemProdcode, ItemQtyOrdered, InventoryUpdate) "
                           "VALUES ('0000000010000001', '000000001000', 1, '" +
                           kItem + "', 4, 'Y')";
  auto said = [](bool ok, const std::string& value) { return test::Outcome{ok, value, ok ? "" : layererror()}; };
  runall({
      pocase("a number", counter,
             [&](tPOObj& po) {
               const int32_t n = po.FindNextPONum(1);
               return said(n > 0, std::to_string(n));
             }),
      pocase("a line", header,
             [&](tPOObj& po) {
               return said(po.Additem(1000, 1, "OPC1", kItem, 4, "Lens", "REF", "R", true, 2.5, "B1", ""), "");
             }),
      pocase("a line changed", line,
             [&](tPOObj& po) {
               return said(po.Updateitem(1000, 1, "OPC1", kItem, 6, "Lens 2", "REF", "R", false, 3.75, "B2"), "");
             }),
      pocase("a line deleted", line, [&](tPOObj& po) { return said(po.Deleteitem(1000, 1), ""); }),
      numbered(pocase("a supplier's current order",
                      counter + "; INSERT INTO po_supplier (Code, Name) VALUES ('SUP1', 'Lens Maker')",
                      [&](tPOObj& po) {
                        std::string name;
                        const int32_t n = po.findcurrentponum("SUP1", name);
                        return said(n > 0, std::to_string(n) + " " + name);
                      }),
               "NextPONum"),
      pocase("a supplier's last order",
             header + "; INSERT INTO po_supplier (Code, Name, CurrentPONum) VALUES ('SUP1', 'Lens Maker', 900)",
             [&](tPOObj& po) {
               const int32_t n = po.findLastPOforSupplier("SUP1");
               return said(n > 0, std::to_string(n));
             }),
  });
}

// 15 December 2026, 10:05:30: the trail's minute.
TDateTime trailminute() {
  DateTimeParts p;
  p.year = 2026;
  p.month = 12;
  p.day = 15;
  p.hour = 10;
  p.minute = 5;
  p.second = 30;
  return EncodeDateTime(p);
}

TEST_F(OpWriterCuts, PromotionAllowances) {
  auto open = [](Objects&) {
    EXPECT_TRUE(zyapp->OpenAdvtables("TESTER"));
    zyadvobj()->overridenow = trailminute();
  };
  const std::vector<std::string> ignored = {"adv_trail.Entered"};
  runall({
      opencase("a trail comment", "", ignored, open,
               [](Objects&) {
                 const bool ok = zyadvobj()->Addtrailcomment("SPRING", "Note", "ACC1");
                 return test::Outcome{ok, "", ok ? "" : "told false"};
               }),
      opencase("a basket row", "", ignored, open,
               [](Objects&) {
                 zyadvobj()->updatebasket("SPRING", "LLENS1");
                 return test::Outcome{true, "", ""};
               }),
  });
}

// An import whose rows the server took, told "loaded, not read again".
test::WriterCase imported(test::WriterCase c) {
  c.partial = [](const test::Snapshot& state, const test::Outcome& out) {
    const auto rows = state.find("lab.vouchers");
    return out.said.rfind("Loaded ", 0) == 0 && rows != state.end() && rows->second.size() == 1;
  };
  return c;
}

TEST_F(OpWriterCuts, ReturnsAndVouchers) {
  auto returns = [](Objects& o) {
    o.ret = std::make_unique<tReturnObj>(zyapp);
    o.ret->OpenReturn("AB1");
    EXPECT_TRUE(o.ret->ReturnOpened);
  };
  auto told = [](bool ok, const std::string& value = "") {
    return test::Outcome{ok, value, ok ? "" : "told false: " + layererror()};
  };
  const std::string lists =
      "INSERT INTO settings (IDField, Setting) VALUES ('_REAS0001', "
      "'Scratched'), "
      "('_REAS0002', 'Chipped'), ('_MACHINE01', 'Edger'), ('_NTOL01', 'Other')";
  runall({
      opencase("a department's machines saved", lists, {}, returns,
               [&](Objects& o) { return told(o.ret->savemachinesfordepartment("0041", "01,02")); }),
      imported(opencase(
          "vouchers imported", "", {}, [](Objects&) { EXPECT_TRUE(zyapp->OpenVouchertables("TESTER")); },
          [this](Objects&) {
            files_.write("vouchers/vouchers.csv",
                         "Voucher,Actiontype,Supplier,Products1,Products2,"
                         "Offerpc,Offervalue,Pricelist,Start,"
                         "End,Account,Order1,Order2,Value1,Value2,Vouchervalue,"
                         "EarlierOrder,Credit1,Credit2,"
                         "SalesCode,Extras\r\nSPRING01,2,SUP,LENS1,,10,5.5,1,"
                         "260101,261231,,0,0,0,0,0,N,0,0,"
                         "SC,\r\n");
            zyvoucherobj()->AutoImportVoucher("");
            return test::Outcome{true, "", ""};
          })),
  });
}

TEST_F(OpWriterCuts, EngravingCodes) {
  auto told = [](bool ok) { return test::Outcome{ok, "", ok ? "" : "told false: " + layererror()}; };
  const std::string rows =
      "INSERT INTO settings (IDField, Setting) VALUES "
      "('_ENGRAV_ACC1-SRC-D1', 'OLD')";
  runall({
      opencase("an engraving code", rows, {}, {},
               [&](Objects&) { return told(zyengraveobj{}.setengrave("ACC1", "SRC", "D1", "E7")); }),
      opencase("an alternative design", rows, {}, {},
               [&](Objects&) { return told(zyengraveobj{}.setaltdesign("ACC1", "SRC", "D1", "ALT")); }),
      opencase("a supplier reference", rows, {}, {},
               [&](Objects&) { return told(zyengraveobj{}.setsupprefcode("ACC1", "SRC", "REF9")); }),
  });
}

}  // namespace
}  // namespace brevanth
