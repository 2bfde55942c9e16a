// Numbers handed out with the row that reserves them, whose write loses its
// link at the COMMIT: after the server committed (the answer lost) the call
// answers the number, whose row is there; before (the server rolled back)
// it answers none and stores nothing. Either way the next call gives the
// next number.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "recordtables/businessdb.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/courier.h"
#include "recordtables/tables/invoice.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/tray.h"
#include "tests/support/commitcut.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class NumberCut : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.exec("CREATE TABLE tray (TrayId VARCHAR(8) NOT NULL PRIMARY KEY, OrderId VARCHAR(40))");
    db_.exec("CREATE TABLE settings (IDField VARCHAR(50) NOT NULL PRIMARY KEY, Setting VARCHAR(50) NULL)");
    // The program reaches the server through the relay only.
    const test::ServerAddress& a = relay_.address();
    const auto config = dir_.write(
        "Labconfig.data", "[DATABASE]\r\nUSERNAME=" + a.user + "\r\nUSERPASSWORD=" +
                              (a.password.empty() ? std::string() : encrypttohex(a.password)) +
                              "\r\nDATABASENAME=" + db_.name() + "\r\nHOSTNAME=" + a.host +
                              "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\n");
    ASSERT_TRUE(openzyconnection(zy_, config.string(), nullptr));
    ASSERT_TRUE(headers_.createpoheadertable(*zy_));
    headers_.openprimary(db_.name());
    ASSERT_TRUE(headers_.TableOpen);
    ASSERT_TRUE(invoices_.createinvoicetable(*zy_));
    ASSERT_TRUE(invoices_.openprimary(db_.name()));
    ASSERT_TRUE(trays_.openprimary(db_.name()));
    ASSERT_TRUE(courier_.createcouriertable(*zy_));
    courier_.openprimary(db_.name());
    ASSERT_TRUE(courier_.TableOpen);
    ASSERT_TRUE(settings_.openprimary(db_.name()));
  }
  void TearDown() override {
    headers_.close();
    invoices_.close();
    trays_.close();
    courier_.close();
    settings_.close();
  }

  // The number the server holds for `tag` (the row's order or supplier);
  // -1 when it holds none.
  int64_t stored(const std::string& sql) {
    const std::string value = db_.cell(sql);
    return value == "<null>" ? -1 : std::stoll(value);
  }

  test::TestDatabase db_;
  test::CommitCut relay_{db_.address()};
  test::TempDir dir_;
  std::unique_ptr<tMysqlJardatabase> zy_;
  tzypoheader headers_;
  tzyinvoice invoices_;
  tzytray trays_;
  tzycourier courier_;
  tzysettings settings_;
};

TEST_F(NumberCut, ANumberWhoseCommitAnswerIsLostIsAnsweredByWhatTheServerHolds) {
  struct Counter {
    const char* name;
    const char* marker;  // the statement that writes the reserving row
    std::function<int64_t(const std::string& tag)> take;    // -1 for no number
    std::function<int64_t(const std::string& tag)> stored;  // -1 when no row
  };
  const Counter counters[] = {
      {"purchase order", "INSERT INTO `po_header`",
       [&](const std::string& tag) {
         headers_.cleardata();
         headers_.d.posupplier = tag;
         headers_.d.podate = "240101120000";
         headers_.d.postatus = U'A';
         return static_cast<int64_t>(headers_.addwithnextponum(1));
       },
       [&](const std::string& tag) {
         return stored("SELECT CAST(PONum AS UNSIGNED) FROM po_header WHERE POSupplier = '" + tag + "'");
       }},
      {"invoice", "INSERT INTO `invoice`",
       [&](const std::string& tag) { return invoices_.allocatenextnumber(1000, tag); },
       [&](const std::string& tag) { return stored("SELECT Invoice FROM invoice WHERE OrderId = '" + tag + "'"); }},
      {"tray", "INSERT INTO `tray`",
       [&](const std::string& tag) {
         const std::string tray = trays_.assignnextautotray("1", "50", tag, "");
         return tray.empty() ? int64_t{-1} : std::stoll(tray);
       },
       [&](const std::string& tag) { return stored("SELECT TrayId FROM tray WHERE OrderId = '" + tag + "'"); }},
      {"courier", "INSERT INTO `courier`",
       [&](const std::string& tag) {
         courier_.cleardata();
         courier_.d.OrderID = tag;
         courier_.d.CourierID = "QX";
         courier_.d.Veza = "240101";
         const std::string number = courier_.addwithnextdefnumber(settings_);
         return number.empty() ? int64_t{-1} : std::stoll(number);
       },
       [&](const std::string& tag) {
         return stored("SELECT CourierNum FROM courier WHERE OrderID = '" + tag + "'");
       }},
  };
  for (const Counter& c : counters) {
    SCOPED_TRACE(c.name);
    const int64_t first = c.take("FIRST");
    ASSERT_GT(first, 0) << jarsession().jarerror->lasterror();
    int64_t next = first + 1;
    for (const test::CommitCut::Case& k : test::CommitCut::cases) {
      SCOPED_TRACE(k.what);
      const std::string tag = std::string("CUT") + (k.kept ? "KEPT" : "LOST");
      relay_.arm(k.when, c.marker);
      const int64_t got = c.take(tag);
      ASSERT_TRUE(relay_.cut()) << "the write did not reach its COMMIT";
      if (k.kept) {
        EXPECT_EQ(got, next) << jarsession().jarerror->lasterror();
        EXPECT_EQ(c.stored(tag), next);
        ++next;
      } else {
        EXPECT_EQ(got, -1);
        EXPECT_EQ(c.stored(tag), -1);
      }
      const std::string after = tag + "NEXT";
      EXPECT_EQ(c.take(after), next) << jarsession().jarerror->lasterror();
      EXPECT_EQ(c.stored(after), next);
      ++next;
    }
  }
}

}  // namespace
}  // namespace brevanth
