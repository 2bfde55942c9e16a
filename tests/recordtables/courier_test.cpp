// Couriers on the test server: consignment numbers from the settings
// counters as stored now (handed out again until used, none without the
// server lock), the order's row written with its number, and full boxes
// asking for a new one.
#include "recordtables/tables/courier.h"

#include <gtest/gtest.h>

#include "recordtables/tables/settings.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

class CourierTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(conn_.opened());
    test::createsettingstable(db_);
    ASSERT_TRUE(courier_.createcouriertable(*conn_.get()));
    EXPECT_TRUE(courier_.openprimary(conn_.name()));
    ASSERT_TRUE(courier_.TableOpen);
    courier_.refreshonfind = false;
    ASSERT_TRUE(settings_.openprimary(conn_.name()));
    settings_.refreshonfind = false;
  }
  void TearDown() override {
    courier_.close();
    settings_.close();
  }
  void dispatched(const std::string& order, const std::string& courier, const std::string& number,
                  const std::string& service = "", const std::string& day = "240101", const std::string& customer = "AC1") {
    db_.exec("INSERT INTO courier (OrderID, Veza, Customer, CourierID, CourierNum, CourierService) VALUES ('" + order +
             "', '" + day + "', '" + customer + "', '" + courier + "', '" + number + "', '" + service + "')");
  }
  std::string setting(const std::string& id) { return db_.cell("SELECT Setting FROM settings WHERE IDField = '" + id + "'"); }

  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
  tzycourier courier_;
  tzysettings settings_;
};

TEST_F(CourierTable, CourierCounterIsReusedUntilUsed) {
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                     "AND TABLE_NAME = 'courier' AND COLUMN_NAME = 'CourierNum'"),
            "1");
  EXPECT_EQ(courier_.allocatenextdefnumber("XKR", settings_), "1000");
  EXPECT_EQ(setting("COURIER_XKR_NEXTNUM"), "1000");
  EXPECT_EQ(courier_.allocatenextdefnumber("XKR", settings_), "1000");
  dispatched("O1", "XKR", "1000");
  EXPECT_EQ(courier_.allocatenextdefnumber("XKR", settings_), "1001");
  // Another program moved the counter on: the stored value counts.
  db_.exec("UPDATE settings SET Setting = '5000' WHERE IDField = 'COURIER_XKR_NEXTNUM'");
  EXPECT_EQ(courier_.allocatenextdefnumber("XKR", settings_), "5000");
  // Four numbers in use in a row: none is given.
  for (const char* n : {"5000", "5001", "5002", "5003"}) dispatched(std::string("X") + n, "XKR", n);
  EXPECT_EQ(courier_.allocatenextdefnumber("XKR", settings_), "");
  db_.exec("UPDATE settings SET Setting = 'ABC' WHERE IDField = 'COURIER_XKR_NEXTNUM'");
  EXPECT_EQ(courier_.allocatenextdefnumber("XKR", settings_), "");
}

TEST_F(CourierTable, ServiceCounters) {
  struct Case {
    const char* stored;  // the service counter; null: none
    const char* number;
    int32_t code;
    const char* report;
  } cases[] = {
      {"ABC", "", 1, "Next Service number is not numeric"},
      {"200", "200", 0, "Error code:0"},
      {nullptr, "1000", 0, "Error code:0"},  // from the courier's own counter
  };
  for (const auto& c : cases) {
    db_.exec("DELETE FROM settings");
    if (c.stored) db_.exec(std::string("INSERT INTO settings VALUES ('COURIER_QZV_SERVICENUMNX', '") + c.stored + "')");
    EXPECT_EQ(courier_.allocatenextservicenumber("QZV", "NX", settings_), c.number) << c.number;
    EXPECT_EQ(courier_.lasterrcode, c.code);
    EXPECT_EQ(courier_.reportlasterror(), c.report);
  }
  EXPECT_EQ(setting("COURIER_QZV_NEXTNUM"), "1000");
  EXPECT_EQ(setting("COURIER_QZV_SERVICENUMNX"), "1000");
  // Far behind the numbers in use: after five tries it goes on after the last.
  for (int n = 1000; n < 1010; ++n) dispatched("U" + std::to_string(n), "QZV", std::to_string(n), "NX");
  EXPECT_EQ(courier_.allocatenextservicenumber("QZV", "NX", settings_), "1010");
  EXPECT_EQ(courier_.lasttrackingnumber("QZV", "1005"), "1009");
  EXPECT_EQ(courier_.lasttrackingnumber("QZV", "2000"), "2000");
}

TEST_F(CourierTable, OrderRowWrittenWithItsNumber) {
  auto order = [&](const std::string& id, const std::string& service) {
    courier_.cleardata();
    courier_.d.OrderID = id;
    courier_.d.CourierID = "XKR";
    courier_.d.CourierService = service;
    courier_.d.Customer = "AC1";
  };
  order("O1", "");
  EXPECT_EQ(courier_.addwithnextdefnumber(settings_), "1000");
  EXPECT_EQ(courier_.d.CourierNum, "1000");
  // The row holds the number, so the next order gets the next one.
  order("O2", "NX");
  EXPECT_EQ(courier_.addwithnextservicenumber(settings_), "1001");
  EXPECT_EQ(courier_.lasterrcode, 0);
  EXPECT_EQ(db_.cell("SELECT CONCAT(OrderID, ':', CourierNum, ':', Customer) FROM courier ORDER BY OrderID LIMIT 1"),
            "O1:1000:AC1");
  EXPECT_EQ(setting("COURIER_XKR_SERVICENUMNX"), "1001");
  // An order that already has its row is refused: no number is given.
  order("O2", "NX");
  EXPECT_EQ(courier_.addwithnextservicenumber(settings_), "");
  EXPECT_EQ(courier_.lasterrcode, 2);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM courier"), "2");
  // A counter that is no number gives none either.
  db_.exec("UPDATE settings SET Setting = 'ABC' WHERE IDField = 'COURIER_XKR_SERVICENUMNX'");
  order("O3", "NX");
  EXPECT_EQ(courier_.addwithnextservicenumber(settings_), "");
  EXPECT_EQ(courier_.reportlasterror(), "Next Service number is not numeric");
  // Nor does a table never opened, which has no server lock.
  tzycourier closed;
  closed.d = courier_.d;
  EXPECT_EQ(closed.addwithnextdefnumber(settings_), "");
  EXPECT_EQ(closed.lasterrcode, 2);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM courier"), "2");
}

TEST_F(CourierTable, OrdersShareAConsignmentUntilTheBoxIsFull) {
  courier_.maxperbox = 3;
  EXPECT_EQ(courier_.GetTrackingNumber("XKR", "240101", "AC1", "NX", "ORDER00001-1"), "");
  struct Case {
    int rows;
    const char* number;
  } cases[] = {{2, "C1"}, {3, ""}, {4, "C2"}, {6, ""}};
  int made = 0;
  for (const auto& c : cases) {
    for (; made < c.rows; ++made)
      dispatched("ORDER00001-" + std::to_string(made), "XKR", made < 3 ? "C1" : "C2", "NX");
    EXPECT_EQ(courier_.GetTrackingNumber("XKR", "240101", "AC1", "NX", "ORDER00001-9"), c.number) << c.rows;
  }
  // Another day, customer or service shares nothing; "%" in an order matches itself.
  EXPECT_EQ(courier_.GetTrackingNumber("XKR", "240102", "AC1", "NX", "ORDER00001-9"), "");
  EXPECT_EQ(courier_.GetTrackingNumber("XKR", "240101", "AC1", "NX", "ORDER%"), "");
  EXPECT_EQ(courier_.LoadJobs("240101", "XKR"), 6);
  EXPECT_EQ(courier_.LoadOrderid("ORDER00001-0"), 1);
  EXPECT_TRUE(courier_.trackingnumberexists("XKR", "C2"));
  EXPECT_FALSE(courier_.trackingnumberexists("QZV", "C2"));
}

TEST_F(CourierTable, NoNumberWithoutTheServerLock) {
  // A table that was never opened has no server connection to lock on.
  tzycourier closed;
  EXPECT_EQ(closed.allocatenextdefnumber("XKR", settings_), "");
  EXPECT_EQ(closed.allocatenextservicenumber("XKR", "NX", settings_), "");
  EXPECT_EQ(closed.lasterrcode, 2);
  EXPECT_EQ(setting("COURIER_XKR_NEXTNUM"), "<null>");
}

}  // namespace
}  // namespace brevanth
