// A purchase-order header, written under its number from the counter, whose
// link goes at its COMMIT: once the server has committed (the answer lost,
// or the program's side of the link gone before the server had finished)
// the header counts as added, so that the caller does not make a second
// order; before (the server rolled back) it is not added and nothing is
// stored. Either way the next order is added under the next number.
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "operations/orders/poobj.h"
#include "operations/zyoperations.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/inventoryfixture.h"
#include "tests/support/commitcut.h"

namespace brevanth {
namespace {

class POCut : public ::testing::Test {
 protected:
  void SetUp() override {
    jarfinalization();
    db_.exec(test::keyedordersddl());
    db_.exec(test::kSettingsTableDdl);
    // The program reaches the server through the relay only.
    test::writeinventoryconfig(relay_.address(), db_.name(), files_);
    conn_ = std::make_unique<test::InventoryConnection>(relay_.address(), db_.name(), files_, "TESTER");
    ASSERT_TRUE(conn_->opened());
    ASSERT_TRUE(zyapp->CheckPOOpen("BUYER"));
    ASSERT_NE(zypoobj(), nullptr);
  }
  void TearDown() override { conn_.reset(); }

  tPOObj& po() { return *zypoobj(); }
  // The orders the server holds for `supplier`.
  std::string orders(const std::string& supplier) {
    return db_.cell("SELECT COUNT(*) FROM po_header WHERE POSupplier = '" + supplier + "'");
  }
  std::string header(int32_t ponum) {
    return db_.cell("SELECT POSupplier FROM po_header WHERE PONum = '" +
                    tzypoheader::makeponum(std::to_string(ponum)) + "'");
  }

  test::TestDatabase db_;
  test::CommitCut relay_{db_.address()};
  test::TempDir files_;
  std::unique_ptr<test::InventoryConnection> conn_;
};

TEST_F(POCut, AHeaderWhoseCommitAnswerIsLostIsAddedWhenTheServerHoldsIt) {
  int n = 0;
  for (const test::CommitCut::Case& k : test::CommitCut::cases) {
    SCOPED_TRACE(k.what);
    const std::string supplier = "SUP" + std::to_string(++n);
    const int32_t number = po().FindNextPONum(1);
    ASSERT_GT(number, 0);
    relay_.arm(k.when, "INSERT INTO `po_header`");
    const bool added = po().AddPOHeader(number, supplier, nullptr);
    ASSERT_TRUE(relay_.cut()) << "the header's write did not reach its COMMIT";
    EXPECT_EQ(added, k.kept) << jarsession().jarerror->lasterror();
    EXPECT_EQ(header(number), k.kept ? supplier : "<null>");
    // A caller told "not added" tries again; one told "added" does not.
    if (!added) {
      const int32_t again = po().FindNextPONum(1);
      ASSERT_GT(again, number);
      EXPECT_TRUE(po().AddPOHeader(again, supplier, nullptr)) << jarsession().jarerror->lasterror();
    }
    EXPECT_EQ(orders(supplier), "1") << "the caller made a second order";
    // The next order goes on under the next number.
    const int32_t next = po().FindNextPONum(1);
    ASSERT_GT(next, number);
    EXPECT_TRUE(po().AddPOHeader(next, supplier + "NEXT", nullptr)) << jarsession().jarerror->lasterror();
    EXPECT_EQ(header(next), supplier + "NEXT");
  }
}

}  // namespace
}  // namespace brevanth
