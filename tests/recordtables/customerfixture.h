// Test base for the customer table: the laboratory's own 34-column table in
// a test database of its own, the business connection to it, and the steps
// the tests share (the upgrade a program's first open makes, writing a new
// customer, reading a stored cell).
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recordtables/jardatabase.h"
#include "recordtables/tables/customer.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

class CustomerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::createcustomertable(db_);
    ASSERT_TRUE(conn_.opened());
  }

  void setinfo(bool autoadd, bool glazing = false, const std::string& floatcodes = "HK") {
    auto& info = conn_.get()->sharedopeninfolist;
    info = {std::string("GlazingPricing=") + (glazing ? "TRUE" : "FALSE"), "CreditFloatStatuscode=" + floatcodes,
            std::string("CustomerMySQLAdd=") + (autoadd ? "TRUE" : "FALSE")};
  }

  // Brings the table to its full shape the way a program would: one open
  // that is allowed to add columns.
  void upgrade() {
    setinfo(true);
    tzycustomer c;
    ASSERT_TRUE(c.openprimary(conn_.name()));
    c.close();
  }

  std::vector<std::string> columns() { return test::tablecolumns(db_, "customer"); }
  std::string columntype(const std::string& column) { return test::columntype(db_, "customer", column); }
  std::string stored(const std::string& account, const std::string& column) {
    auto rows = db_.query("SELECT `" + column + "` FROM customer WHERE Account='" + account + "'");
    return rows.empty() ? std::string("<none>") : rows[0][0].value_or("<null>");
  }
  void open(tzycustomer& c) {
    ASSERT_TRUE(c.openprimary(conn_.name()));
    c.refreshonfind = false;
  }
  // A new customer written through the table object.
  void add(tzycustomer& c, const std::string& account, const std::string& name, const std::string& match = "") {
    c.cleardata();
    c.d.account = account;
    c.d.name = name;
    c.d.match = match.empty() ? name : match;
    ASSERT_TRUE(c.adddata()) << zylayererror();
    ASSERT_TRUE(c.forceflush()) << zylayererror();
  }

  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
};

}  // namespace brevanth::test
