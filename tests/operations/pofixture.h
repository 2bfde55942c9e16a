// Test base of the purchase-order object: the inventory fixture's database
// and connections with the purchase-order tables opened through the factory.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "operations/orders/poobj.h"
#include "operations/zyoperations.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/inventoryfixture.h"

namespace brevanth::test {

// Opens the purchase-order group as operator BUYER on top of the inventory set-up and gives tests
// short ways to seed and read rows by plain SQL. A fatal assertion in SetUp keeps the test body
// from running, so po() can dereference the object there.
class POTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    ASSERT_TRUE(zyapp->CheckPOOpen("BUYER"));
    ASSERT_NE(zypoobj(), nullptr);
  }
  tPOObj& po() { return *zypoobj(); }
  std::string counter() { return cell("SELECT Setting FROM settings WHERE IDField = 'NextPONum'"); }
  void setcounter(const std::string& value) {
    db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('NextPONum', '" + value + "')");
  }
  // Writes the row without AddPOHeader, so the date is fixed and no number is drawn; 1000 is
  // stored as 000000001000.
  void header(int32_t ponum, const std::string& supplier = "SUP1", const std::string& status = "A") {
    db_.exec("INSERT INTO po_header (PONum, PODate, POSupplier, POStatus) VALUES ('" +
             tzypoheader::makeponum(std::to_string(ponum)) + "', '260101120000', '" + supplier + "', '" + status +
             "')");
  }
};

}  // namespace brevanth::test
