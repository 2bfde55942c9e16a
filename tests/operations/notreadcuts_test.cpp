// Reads of the purchase orders, the safety orders and the inventory's opens
// cut on a server of the test's own: an open that failed leaves nothing
// that answers as opened and is made again at the next use, and a read
// that did not come is said as such, never taken for a row that is not
// there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "foundation/delimited.h"
#include "foundation/listfiles.h"
#include "operations/common/zyglobals.h"
#include "operations/inventory/advobj.h"
#include "operations/inventory/invenobj.h"
#include "operations/orders/poobj.h"
#include "operations/orders/safetyobj.h"
#include "operations/orders/voucherobj.h"
#include "operations/zyoperations.h"
#include "recordtables/jarsession.h"
#include "recordtables/readanswer.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/tables/opc.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/tables/voucher.h"
#include "recordtables/zydataapp.h"
#include "tests/exchange/orderfixture.h"
#include "tests/operations/inventoryfixture.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/foundation/uploads.h"
#include "tests/support/privateserver.h"

namespace brevanth {
namespace {

using cut = test::PrivateServer::cut;
using ::testing::HasSubstr;

constexpr const char* kLens = "L-ABC65+01.00+00.50";

class NotReadCuts : public ::testing::Test {
 protected:
  void SetUp() override {
    jarfinalization();
    server_.exec("CREATE DATABASE lab");
    for (const std::string& ddl : {test::keyedordersddl(), std::string(test::kSettingsTableDdl),
                                   std::string(test::kJobsTableDdl), std::string(test::kCustomerTableDdl)})
      server_.exec(ddl, "lab");
    test::writeinventoryconfig(server_.address(), "lab", files_);
    conn_ = std::make_unique<test::InventoryConnection>(server_.address(), "lab", files_, "TESTER");
    ASSERT_TRUE(conn_->opened());
    ASSERT_TRUE(zyapp->CheckPOOpen("BUYER"));
  }
  void TearDown() override {
    zyorderdata = nullptr;
    conn_.reset();
  }

  std::string cell(const std::string& sql) { return server_.cell(sql, "lab"); }
  tPOObj& po() { return *zypoobj(); }
  // The purchase-order log's lines so far.
  StringList pologged() {
    po().Savelog();
    StringList lines;
    loadlistfromfile(lines, po().logname());
    return lines;
  }

  test::PrivateServer server_;
  test::TempDir files_;
  std::unique_ptr<test::InventoryConnection> conn_;
};

struct tcut {
  const char* name;
  cut how;
  bool surely;  // the open fails whatever its retries meet
};

// Each of the inventory group's opens cut: the table whose open failed
// leaves no object, the group answers as it stands, and the next use opens
// it again (the OPC handles at their own next use, the group being open
// without them). A restart may be met by the open's own retry: the open
// then answers as opened, every table with it.
TEST_F(NotReadCuts, AnInventoryOpenCutOpensAgainAtTheNextUse) {
  server_.exec("INSERT INTO inv_header (Code, Description, Level) VALUES ('" + std::string(kLens) + "', 'Lens', 3)",
               "lab");
  server_.exec("INSERT INTO inv_opc (OPC, Form, Keyval, Source) VALUES ('OPC1', 'L', '" + std::string(kLens) +
                   "', '')",
               "lab");
  const char* tables[] = {"inv_header", "inv_tx", "inv_opc"};
  const tcut cuts[] = {{"the server down until the open answered", cut::down, true},
                       {"a restart", cut::restart, false},
                       {"the query killed", cut::killquery, true}};
  for (const char* table : tables) {
    for (const tcut& c : cuts) {
      SCOPED_TRACE(std::string(table) + ", " + c.name);
      zyapp->CloseInventorytables();
      bool opened = true;
      EXPECT_NO_THROW(server_.cutwhilewaiting("lab", table, std::string(), c.how,
                                              [&] { opened = zyapp->CheckInventoryOpen("TESTER"); }, true));
      const std::string which = table;
      tInvenObj& inv = *zyinvenobj();
      tmysqljartable* const object = which == "inv_header" ? static_cast<tmysqljartable*>(zyapp->invheaderobj.get())
                                     : which == "inv_tx"   ? static_cast<tmysqljartable*>(zyapp->invtxobj.get())
                                                           : static_cast<tmysqljartable*>(zyapp->invopcobj.get());
      const bool held = which == "inv_header" ? inv.InvHeader : which == "inv_tx" ? inv.InvTx : inv.InvOPC;
      const bool failed = object == nullptr;
      EXPECT_TRUE(failed || !c.surely) << "a table whose open was cut is kept";
      EXPECT_EQ(opened, which == "inv_opc" || !failed);
      EXPECT_EQ(held, !failed);
      EXPECT_TRUE(failed || object->TableOpen) << "a table kept that is not open";
      EXPECT_TRUE(!failed || which != "inv_opc" || inv.InvOPC2obj == nullptr) << "OPC handles kept for a table not open";
      // The next use opens what failed.
      ASSERT_TRUE(zyapp->CheckInventoryOpen("TESTER"));
      EXPECT_EQ(inv.opcexists("OPC1"), kLens) << zylayererror();
      EXPECT_TRUE(inv.InvHeader && inv.InvTx && inv.InvOPC && inv.InvOPC2);
      for (tmysqljartable* t : {static_cast<tmysqljartable*>(zyapp->invheaderobj.get()),
                                static_cast<tmysqljartable*>(zyapp->invtxobj.get()),
                                static_cast<tmysqljartable*>(zyapp->invopcobj.get()),
                                static_cast<tmysqljartable*>(inv.InvOPC2obj.get())}) {
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->TableOpen) << t->tablename;
      }
      EXPECT_TRUE(inv.readinvheader(kLens)) << zylayererror();
    }
  }
}

// An order whose header could not be read is no order that is not there:
// nothing is printed and the log says which order could not be read.
TEST_F(NotReadCuts, AnOrderHeaderNotReadIsSaidAndNothingPrinted) {
  server_.exec("INSERT INTO po_header (PONum, PODate, POSupplier, POStatus) VALUES ('000000001000', "
               "'260301093000', 'SUP1', 'A')",
               "lab");
  ASSERT_TRUE(po().Additem(1000, 1, "OPC1", kLens, 4, "Lens", "", "R", true, 2.5, "B1", ""));
  // The header's read killed (a killed link is read again on a new one).
  size_t logged = pologged().size();
  StringList items{"stale"};
  bool read = true;
  EXPECT_NO_THROW(server_.cutwhilewaiting("lab", "po_header", std::string(), cut::killquery,
                                          [&] { read = po().Readpo(1000, &items); }, true));
  EXPECT_FALSE(read);
  EXPECT_TRUE(items.empty());
  StringList lines = pologged();
  ASSERT_GT(lines.size(), logged) << "the order not read is not said";
  EXPECT_THAT(lines.back(), HasSubstr("Order 1000 not read: its header could not be read from po_header"));
  // Read again, the order is there.
  ASSERT_TRUE(po().Readpo(1000, &items)) << zylayererror();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].substr(0, 7), "1000:1:");
  // An order that is not there is no failure to say.
  logged = pologged().size();
  EXPECT_FALSE(po().Readpo(1001, &items));
  EXPECT_EQ(pologged().size(), logged);
}

// A safety order recorded again while its stored row cannot be read: the
// answer says the row could not be read, and the row stands as it was
// (written as new it would meet the row there).
TEST_F(NotReadCuts, ASafetyRowNotReadIsSaidAndNotWrittenOver) {
  zyapp->customerobj = std::make_unique<tzycustomer>();
  ASSERT_TRUE(zyapp->customerobj->openprimary("lab"));
  ASSERT_TRUE(zyapp->CheckSafetyOpen("CLERK"));
  test::LabFolder lab;
  std::unique_ptr<tQVRDatadefn> session = test::ordersession(lab);
  zyorderdata = session.get();
  tSafetyObj& safety = *zysafetyobj();
  const std::filesystem::path drafts = files_.path() / "drafts";
  std::filesystem::create_directories(drafts);
  safety.QuoraxAddMode = true;
  safety.QuoraxAddfolder = drafts.string();
  auto record = [&](const std::string& patient) {
    test::uncutorder(*session);
    session->inp.cusno = "ACME2";
    session->inp.jobnum = "C0042";
    std::string errmess;
    safety.writesafety({"ExamB=20.00", "Patient=" + patient}, {}, false, errmess);
    return errmess;
  };
  ASSERT_EQ(record("First"), "");
  auto stored = [&] { return cell("SELECT CONCAT(Jobnum, ' ', Safetydata) FROM safety"); };
  const std::string first = stored();
  ASSERT_THAT(first, HasSubstr("Patient=First"));
  // The row's read killed (a killed link is read again on a new one).
  std::string errmess;
  EXPECT_NO_THROW(server_.cutwhilewaiting("lab", "safety", std::string(), cut::killquery,
                                          [&] { errmess = record("Second"); }, true));
  EXPECT_THAT(errmess, HasSubstr("This order is already recorded"));
  EXPECT_THAT(errmess, HasSubstr("The safety data of job 120042 is not stored: its row in the safety table "
                                 "could not be read"));
  EXPECT_EQ(stored(), first);
  // Read again, the row is replaced as a later recording replaces it.
  EXPECT_EQ(record("Second"), "This order is already recorded");
  EXPECT_THAT(stored(), HasSubstr("Patient=Second"));
}

// A line changed or deleted while its row cannot be read: nothing is
// written and the log says the line could not be read; read again, the
// change is made.
TEST_F(NotReadCuts, ALineNotReadIsSaidAndNotChanged) {
  ASSERT_TRUE(po().Additem(1000, 1, "OPC1", kLens, 4, "Lens", "", "R", true, 2.5, "B1", ""));
  ASSERT_TRUE(po().Additem(1000, 2, "OPC2", kLens, 2, "Lens", "", "L", true, 2.5, "B2", ""));
  auto lines = [&] { return cell("SELECT GROUP_CONCAT(CONCAT(`Lineno`, ':', `ItemQtyOrdered`) ORDER BY `Lineno`) FROM po_item"); };
  const std::string before = lines();
  struct tchange {
    const char* verb;
    std::function<bool()> call;
  };
  const tchange changes[] = {
      {"updated", [&] { return po().Updateitem(1000, 1, "OPC1", kLens, 9, "Lens", "", "R", true, 0, ""); }},
      {"deleted", [&] { return po().Deleteitem(1000, 2); }},
  };
  for (const tchange& c : changes) {
    SCOPED_TRACE(c.verb);
    bool done = true;
    EXPECT_NO_THROW(server_.cutwhilewaiting("lab", "po_item", std::string(), cut::killquery, [&] { done = c.call(); }, true));
    EXPECT_FALSE(done);
    EXPECT_EQ(lines(), before);
    StringList logged = pologged();
    ASSERT_FALSE(logged.empty());
    EXPECT_THAT(logged.back(), HasSubstr(std::string("Line not ") + c.verb));
    EXPECT_THAT(logged.back(), HasSubstr("it could not be read"));
  }
  // A line that is not there is no failure to say.
  const size_t logged = pologged().size();
  EXPECT_FALSE(po().Deleteitem(1000, 7));
  EXPECT_EQ(pologged().size(), logged);
  ASSERT_TRUE(po().Updateitem(1000, 1, "OPC1", kLens, 9, "Lens", "", "R", true, 0, "")) << zylayererror();
  ASSERT_TRUE(po().Deleteitem(1000, 2)) << zylayererror();
  EXPECT_EQ(lines(), "1:9");
}

// A voucher file met while the voucher table's rows could not be read is no
// file of wrong columns archived unimported: the table is read again and
// the file imported.
TEST_F(NotReadCuts, AVoucherFileMetByAnUnreadTableIsImportedNotArchived) {
  ASSERT_TRUE(zyapp->OpenVouchertables("TESTER"));
  tzyvoucher& vouchers = *zyapp->vouchertableobj;
  bool read = true;
  EXPECT_NO_THROW(server_.cutwhilewaiting("lab", vouchers.tablename, std::string(), cut::down,
                                          [&] { read = vouchers.refresh(); }));
  ASSERT_FALSE(read);
  const std::string text =
      "Voucher,Actiontype,Supplier,Products1,Products2,Offerpc,Offervalue,Pricelist,Start,End,Account,"
      "Order1,Order2,Value1,Value2,Vouchervalue,EarlierOrder,Credit1,Credit2,SalesCode,Extras\r\n"
      "SPRING01,2,SUP,LENS1,,10,5.5,1,260101,261231,,0,0,0,0,0,N,0,0,SC,\r\n";
  const std::filesystem::path file = test::landed(files_.write("vouchers/" + vouchers.tablename + ".csv", text));
  // The table still not read at the import (the server down for its read
  // too): the file waits whole under its name.
  EXPECT_NO_THROW(server_.cutwhilewaiting("lab", vouchers.tablename, std::string(), cut::down,
                                          [&] { zyvoucherobj()->AutoImportVoucher(file.string()); }));
  EXPECT_EQ(cell("SELECT COUNT(*) FROM " + vouchers.tablename), "0");
  EXPECT_EQ(files_.read("vouchers/" + vouchers.tablename + ".csv"), text);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1)
      << "a file left beside the voucher file";
  zyvoucherobj()->AutoImportVoucher(file.string());
  EXPECT_EQ(cell("SELECT GROUP_CONCAT(Voucher) FROM " + vouchers.tablename), "SPRING01");
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A trail row whose write failed and whose line could then not be looked
// up (the server down for both) is answered not added, and said; the
// database's error does not leave the operation.
TEST_F(NotReadCuts, ATrailRowWhoseLineCannotBeLookedUpIsSaidNotAdded) {
  ASSERT_TRUE(zyapp->OpenAdvtables("TESTER"));
  bool added = true;
  EXPECT_NO_THROW(server_.cutwhilewaiting("lab", "adv_trail", std::string(), cut::down,
                                          [&] { added = zyadvobj()->Addtrailcomment("SPRING", "Note", "ACC1"); }));
  EXPECT_FALSE(added);
  EXPECT_EQ(cell("SELECT COUNT(*) FROM adv_trail"), "0");
  // The server back, the row is added.
  EXPECT_TRUE(zyadvobj()->Addtrailcomment("SPRING", "Note", "ACC1")) << zylayererror();
  EXPECT_EQ(cell("SELECT COUNT(*) FROM adv_trail"), "1");
}

}  // namespace
}  // namespace brevanth
