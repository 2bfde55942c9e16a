/*
 * Makes the ports to the ERP's web services and turns the order functions' typed parameters into
 * named text arguments. A Get function refuses an empty address, otherwise creates the port and
 * points its transport either straight at the endpoint or at a WSDL. The order functions then go
 * through that transport, with the port's definition, to ErpCallText or ErpCallBool. A transport
 * supplied by the caller is shared state: its latest addressing applies to every port that uses
 * it.
 */
#include "integrations/erp/erpports.h"

#include <fmt/core.h>

namespace brevanth {
namespace {

// Points the transport of a new port at its address; null when there is
// no address, since no ERP endpoint is built in.
template <class Port>
std::unique_ptr<Port> getport(const TErpPortDefn& defn, bool usewsdl, const std::string& address,
                              TErpTransport* transport, std::string& error) {
  // Tested before anything is made, so on failure a transport given by the caller keeps its old
  // address. Only emptiness is checked; a wrong address passes here.
  if (address.empty()) {
    error = fmt::format("Get{}: no address given; there is no built-in ERP web-service address", defn.name);
    return nullptr;
  }
  auto port = std::make_unique<Port>(transport);
  // This is the caller's transport when one was given, otherwise the port's own, so the settings
  // below may change an object that outlives the port.
  TErpTransport& t = port->transport();
  // All four are written in both modes, the unused ones as empty text, so a transport used before
  // in the other mode keeps nothing of it. Direct mode fills only URL; WSDL mode fills the other
  // three.
  t.URL = usewsdl ? "" : address;
  t.WSDLLocation = usewsdl ? address : "";
  t.Service = usewsdl ? defn.service : "";
  t.Port = usewsdl ? defn.name : "";
  return port;
}

}  // namespace

// A given transport is borrowed and must outlive the port; with null the port makes and owns one.
// Members are initialized in the order of their declaration, so owned_ has to be declared before
// transport_, which reads it. The definition is kept by address and must outlive the port too.
TErpPort::TErpPort(const TErpPortDefn& defn, TErpTransport* transport)
    : defn_(&defn),
      owned_(transport ? nullptr : std::make_unique<TErpTransport>()),
      transport_(transport ? transport : owned_.get()) {}

// For operations whose answer is not needed: the returned text lands in a local and is dropped, so
// the caller learns only whether the call succeeded and, through error, why not.
bool OrderIntegrationFunctions_Port::call(const std::string& operation, const TErpArgs& args, std::string& error) {
  std::string none;
  return ErpCallText(*transport_, *defn_, operation, args, "return_value", none, error);
}

// Two separate answers: the return value tells whether the call worked, result whether the ERP
// said yes. Read result only after a true return. The amount goes out as its text stands, "12.50"
// as "12.50".
bool OrderIntegrationFunctions_Port::CheckCredit(const std::string& customerNo, const TErpDecimal& orderAmount,
                                                 bool& result, std::string& error) {
  return ErpCallBool(*transport_, *defn_, "CheckCredit",
                     {{"customerNo", customerNo}, {"orderAmount", orderAmount.text}}, "return_value", result, error);
}

bool OrderIntegrationFunctions_Port::CompleteSalesCreditMemo(const std::string& creditMemoNumber,
                                                             std::string& error) {
  return call("CompleteSalesCreditMemo", {{"creditMemoNumber", creditMemoNumber}}, error);
}

// The document type is free text here, not checked against the Document_Type enumeration.
bool OrderIntegrationFunctions_Port::CompleteSalesDocument(const std::string& documentType,
                                                           const std::string& documentNumber, std::string& error) {
  return call("CompleteSalesDocument", {{"documentType", documentType}, {"documentNumber", documentNumber}}, error);
}

bool OrderIntegrationFunctions_Port::CompleteSalesOrder(const std::string& sONumber, std::string& error) {
  return call("CompleteSalesOrder", {{"sONumber", sONumber}}, error);
}

// Does not use call() because the returned text is the point here; it goes into result.
bool OrderIntegrationFunctions_Port::GetDespatchBinForCustomer(const std::string& customerNo, std::string& result,
                                                               std::string& error) {
  return ErpCallText(*transport_, *defn_, "GetDespatchBinForCustomer", {{"customerNo", customerNo}}, "return_value",
                     result, error);
}

bool OrderIntegrationFunctions_Port::ReceiptPurchaseOrder(const std::string& pONumber, std::string& error) {
  return call("ReceiptPurchaseOrder", {{"pONumber", pONumber}}, error);
}

bool OrderIntegrationFunctions_Port::ReceiptTransferOrder(const std::string& tONumber, std::string& error) {
  return call("ReceiptTransferOrder", {{"tONumber", tONumber}}, error);
}

// The quantity is a whole number written in plain digits, 1200 as "1200", and a negative one is
// passed on with its sign.
bool OrderIntegrationFunctions_Port::TransferStockToLab(const std::string& itemNo, int quantity,
                                                        const std::string& extDocNo, std::string& error) {
  return call("TransferStockToLab",
              {{"itemNo", itemNo}, {"quantity", std::to_string(quantity)}, {"extDocNo", extDocNo}}, error);
}

bool OrderIntegrationFunctions_Port::WriteOffReceiptLine(const std::string& purchaseOrderNo, int lineNo,
                                                         std::string& error) {
  return call("WriteOffReceiptLine", {{"purchaseOrderNo", purchaseOrderNo}, {"lineNo", std::to_string(lineNo)}},
              error);
}

// This and the Get functions below differ only in the port type and its definition. The two must
// belong together, since the definition supplies the service and port names used with a WSDL. The
// caller owns the port returned, and null comes back only for an empty address.
std::unique_ptr<SalesOrderImport_Port> GetSalesOrderImport_Port(bool usewsdl, const std::string& address,
                                                                TErpTransport* transport, std::string& error) {
  return getport<SalesOrderImport_Port>(SalesOrderImport_PortDefn, usewsdl, address, transport, error);
}

std::unique_ptr<InventoryLevels_Port> GetInventoryLevels_Port(bool usewsdl, const std::string& address,
                                                              TErpTransport* transport, std::string& error) {
  return getport<InventoryLevels_Port>(InventoryLevels_PortDefn, usewsdl, address, transport, error);
}

std::unique_ptr<CustomerIntegration_Port> GetCustomerIntegration_Port(bool usewsdl, const std::string& address,
                                                                      TErpTransport* transport,
                                                                      std::string& error) {
  return getport<CustomerIntegration_Port>(CustomerIntegration_PortDefn, usewsdl, address, transport, error);
}

std::unique_ptr<PurchaseOrderImport_Port> GetPurchaseOrderImport_Port(bool usewsdl, const std::string& address,
                                                                      TErpTransport* transport,
                                                                      std::string& error) {
  return getport<PurchaseOrderImport_Port>(PurchaseOrderImport_PortDefn, usewsdl, address, transport, error);
}

std::unique_ptr<TransferOrders_Port> GetTransferOrders_Port(bool usewsdl, const std::string& address,
                                                            TErpTransport* transport, std::string& error) {
  return getport<TransferOrders_Port>(TransferOrders_PortDefn, usewsdl, address, transport, error);
}

std::unique_ptr<OrderIntegrationFunctions_Port> GetOrderIntegrationFunctions_Port(bool usewsdl,
                                                                                  const std::string& address,
                                                                                  TErpTransport* transport,
                                                                                  std::string& error) {
  return getport<OrderIntegrationFunctions_Port>(OrderIntegrationFunctions_PortDefn, usewsdl, address, transport,
                                                 error);
}

std::unique_ptr<IntegrationEvents_Port> GetIntegrationEvents_Port(bool usewsdl, const std::string& address,
                                                                  TErpTransport* transport, std::string& error) {
  return getport<IntegrationEvents_Port>(IntegrationEvents_PortDefn, usewsdl, address, transport, error);
}

}  // namespace brevanth
