// The ERP's port factories against the loopback ERP: no port without an
// address, a transport given by the caller stays the caller's, and in WSDL
// mode the address comes from the service description under the port's own
// service and port names.
#include "integrations/erp/erpports.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/processes.h"
#include "integrations/erp/erpservice.h"
#include "tests/integrations/erpdouble.h"
#include "tests/integrations/erpseed.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::ErpDouble;
using test::seed;

class ErpFactoryTest : public ::testing::Test {
 protected:
  ErpFactoryTest() {
    seed(erp);
    transport.UserName = ErpDouble::kUser;
    transport.Password = ErpDouble::kPassword;
    transport.options.cafile = erp.cafile();
    transport.options.readtimeoutms = 5000;
  }
  test::TempDir dir;
  ErpDouble erp{dir.path()};
  TErpTransport transport;
};

// No endpoint is built in: an empty address gives no port.
TEST_F(ErpFactoryTest, AnEmptyAddressGivesNoPort) {
  std::string error;
  EXPECT_EQ(GetSalesOrderImport_Port(false, "", &transport, error), nullptr);
  EXPECT_NE(error.find("GetSalesOrderImport_Port"), std::string::npos) << error;
  EXPECT_NE(error.find("no address"), std::string::npos) << error;
  error.clear();
  EXPECT_EQ(GetOrderIntegrationFunctions_Port(true, "", nullptr, error), nullptr);
  EXPECT_NE(error.find("GetOrderIntegrationFunctions_Port"), std::string::npos) << error;
  EXPECT_TRUE(transport.URL.empty());
  EXPECT_TRUE(erp.calls().empty());
}

TEST_F(ErpFactoryTest, AGivenTransportStaysTheCallersAndCarriesTheCalls) {
  std::string error;
  auto port = GetCustomerIntegration_Port(false, erp.wsaddr() + "Page/CustomerIntegration", &transport, error);
  ASSERT_NE(port, nullptr) << error;
  EXPECT_EQ(&port->transport(), &transport);
  EXPECT_EQ(transport.URL, erp.wsaddr() + "Page/CustomerIntegration");
  std::unique_ptr<CustomerIntegration> customer;
  ASSERT_TRUE(port->Read_("C2", customer, error)) << error;
  ASSERT_NE(customer, nullptr);
  EXPECT_EQ(customer->Name_.get(), "Eyes");
  ASSERT_TRUE(port->Read_("C9", customer, error)) << error;
  EXPECT_EQ(customer, nullptr);  // the ERP has none: no record, no failure
  port.reset();
  EXPECT_EQ(transport.UserName, ErpDouble::kUser);  // still there, still the caller's
}

// WSDL mode: the port's address is the one the service description gives
// under the port's own service and port names, read once.
TEST_F(ErpFactoryTest, InWsdlModeTheAddressComesFromTheServiceDescription) {
  std::string error;
  auto port = GetCustomerIntegration_Port(true, erp.wsaddr() + "Page/CustomerIntegration", &transport, error);
  ASSERT_NE(port, nullptr) << error;
  EXPECT_EQ(transport.Service, "CustomerIntegration_Service");
  EXPECT_EQ(transport.Port, "CustomerIntegration_Port");
  CustomerIntegration_List customers;
  ASSERT_TRUE(port->ReadMultiple({{CustomerIntegration_Fields::No, "C1"}}, "", 0, customers, error)) << error;
  ASSERT_TRUE(port->ReadMultiple({{CustomerIntegration_Fields::No, "C2"}}, "", 0, customers, error)) << error;
  ASSERT_EQ(customers.size(), 1u);
  EXPECT_EQ(customers[0].No.get(), "C2");
  EXPECT_EQ(erp.calls(),
            (std::vector<std::string>{"Page/CustomerIntegration:WSDL", "Page/CustomerIntegration:ReadMultiple",
                                      "Page/CustomerIntegration:ReadMultiple"}));
  EXPECT_EQ(erp.received()[0].method, "GET");
  EXPECT_FALSE(erp.received()[0].header("Authorization").empty());

  TErpTransport second = transport;
  auto codeunit =
      GetOrderIntegrationFunctions_Port(true, erp.wsaddr() + "Codeunit/OrderIntegrationFunctions", &second, error);
  ASSERT_NE(codeunit, nullptr) << error;
  EXPECT_EQ(second.Service, "OrderIntegrationFunctions");
  EXPECT_EQ(second.Port, "OrderIntegrationFunctions_Port");
  erp.setbin("C1", "17");
  std::string bin;
  ASSERT_TRUE(codeunit->GetDespatchBinForCustomer("C1", bin, error)) << error;
  EXPECT_EQ(bin, "17");
}

TEST_F(ErpFactoryTest, AServiceDescriptionThatCannotBeHadIsAnAvailabilityProblem) {
  std::string error;
  auto port = GetSalesOrderImport_Port(true, erp.wsaddr() + "Page/NoSuchPage", &transport, error);
  ASSERT_NE(port, nullptr) << error;
  SalesOrderImport order;
  EXPECT_FALSE(port->Create(order, error));
  EXPECT_NE(error.find("Unable to load WSDL File " + erp.wsaddr() + "Page/NoSuchPage: Not found (404)"),
            std::string::npos)
      << error;
  bool flag = true;
  EXPECT_FALSE(isservicefault(error, flag));
  EXPECT_TRUE(transport.URL.empty());
  EXPECT_EQ(erp.calls(), std::vector<std::string>{});  // no SOAP call went out
}

}  // namespace
}  // namespace brevanth
