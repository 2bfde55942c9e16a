// The ERP's seven ports, typed, and the factories that give them: the six
// pages (sales, purchase and transfer orders, customers, inventory levels,
// integration events) and the order-functions codeunit, each with its
// operations in the ERP's order, over the records, filters and lists of
// integrations/erp/erpmessages.h.
//
// A factory points a transport at the port: in URL mode the address is the
// service's; in WSDL mode it is where the ERP's service description lies,
// and the port's address is read from it at the first call under the
// port's service and port names. There is no built-in address: an empty
// one gives no port and an error. A port made without a transport makes
// and owns one (set its account through `transport()`); one given stays
// the caller's and must outlive the port.
//
// Every operation returns false with `error` set when the call failed (see
// integrations/erp/erpservice.h for the wording) and never throws. Create
// and Update give the record back as the ERP stored it (its Key, numbers
// and lines filled in); CreateMultiple and UpdateMultiple give nothing
// back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "integrations/erp/erpcalls.h"

namespace brevanth {

// What every port holds: its definition and its transport.
class TErpPort {
 public:
  TErpPort(const TErpPortDefn& defn, TErpTransport* transport);
  TErpPort(const TErpPort&) = delete;
  TErpPort& operator=(const TErpPort&) = delete;

  const TErpPortDefn& defn() const { return *defn_; }
  TErpTransport& transport() { return *transport_; }

 protected:
  const TErpPortDefn* defn_;
  std::unique_ptr<TErpTransport> owned_;
  TErpTransport* transport_;  // owned_, or the caller's
};

// How a page's Read finds its record.
enum class terpreadkey { No, Document_Type_and_No, Event_ID };

// What sets one page apart from the others.
struct SalesOrderImport_Page {
  using Record = SalesOrderImport;
  using Fields = SalesOrderImport_Fields;
  static constexpr terpreadkey kReadKey = terpreadkey::Document_Type_and_No;
  static constexpr bool kLines = true;
  static const TErpPortDefn& defn() { return SalesOrderImport_PortDefn; }
};
struct PurchaseOrderImport_Page {
  using Record = PurchaseOrderImport;
  using Fields = PurchaseOrderImport_Fields;
  static constexpr terpreadkey kReadKey = terpreadkey::No;
  static constexpr bool kLines = true;
  static const TErpPortDefn& defn() { return PurchaseOrderImport_PortDefn; }
};
struct TransferOrders_Page {
  using Record = TransferOrders;
  using Fields = TransferOrders_Fields;
  static constexpr terpreadkey kReadKey = terpreadkey::No;
  static constexpr bool kLines = true;
  static const TErpPortDefn& defn() { return TransferOrders_PortDefn; }
};
struct CustomerIntegration_Page {
  using Record = CustomerIntegration;
  using Fields = CustomerIntegration_Fields;
  static constexpr terpreadkey kReadKey = terpreadkey::No;
  static constexpr bool kLines = false;
  static const TErpPortDefn& defn() { return CustomerIntegration_PortDefn; }
};
struct InventoryLevels_Page {
  using Record = InventoryLevels;
  using Fields = InventoryLevels_Fields;
  static constexpr terpreadkey kReadKey = terpreadkey::No;
  static constexpr bool kLines = false;
  static const TErpPortDefn& defn() { return InventoryLevels_PortDefn; }
};
struct IntegrationEvents_Page {
  using Record = IntegrationEvents;
  using Fields = IntegrationEvents_Fields;
  static constexpr terpreadkey kReadKey = terpreadkey::Event_ID;
  static constexpr bool kLines = false;
  static const TErpPortDefn& defn() { return IntegrationEvents_PortDefn; }
};

// A page's port. Read_ takes the page's own key; Delete_Lines is there
// only on the order pages. A read that finds nothing succeeds with a null
// `result`.
template <class P>
class TErpPagePort : public TErpPort {
 public:
  using Record = typename P::Record;
  using Filter = TErpPageFilter<typename P::Fields>;
  using List = std::vector<Record>;

  explicit TErpPagePort(TErpTransport* transport) : TErpPort(P::defn(), transport) {}

  bool Read_(const std::string& Document_Type, const std::string& No, std::unique_ptr<Record>& result,
             std::string& error)
    requires(P::kReadKey == terpreadkey::Document_Type_and_No)
  {
    return read("Read", {{"Document_Type", Document_Type}, {"No", No}}, result, error);
  }
  bool Read_(int Event_ID, std::unique_ptr<Record>& result, std::string& error)
    requires(P::kReadKey == terpreadkey::Event_ID)
  {
    return read("Read", {{"Event_ID", std::to_string(Event_ID)}}, result, error);
  }
  bool Read_(const std::string& No, std::unique_ptr<Record>& result, std::string& error)
    requires(P::kReadKey == terpreadkey::No)
  {
    return read("Read", {{"No", No}}, result, error);
  }
  bool ReadByRecId(const std::string& recId, std::unique_ptr<Record>& result, std::string& error) {
    return read("ReadByRecId", {{"recId", recId}}, result, error);
  }
  // The records matching every filter, at most `setSize` (0: all) after
  // the record of `bookmarkKey` (empty: from the start).
  bool ReadMultiple(const std::vector<Filter>& filter, const std::string& bookmarkKey, int setSize, List& result,
                    std::string& error) {
    std::vector<TErpFilter> wire;
    for (const Filter& f : filter) wire.push_back(f.wire());
    return ErpReadMultiple(*transport_, *defn_, wire, bookmarkKey, setSize, result, error);
  }
  // Whether the record was changed since `Key` was given out.
  bool IsUpdated(const std::string& Key, bool& result, std::string& error) {
    return ErpCallBool(*transport_, *defn_, "IsUpdated", {{"Key", Key}}, "IsUpdated_Result", result, error);
  }
  bool GetRecIdFromKey(const std::string& Key, std::string& result, std::string& error) {
    return ErpCallText(*transport_, *defn_, "GetRecIdFromKey", {{"Key", Key}}, "GetRecIdFromKey_Result", result,
                       error);
  }
  bool Create(Record& record, std::string& error) { return ErpPageWrite(*transport_, *defn_, "Create", record, error); }
  bool CreateMultiple(const List& records, std::string& error) {
    return ErpWriteMultiple(*transport_, *defn_, "CreateMultiple", records, error);
  }
  bool Update(Record& record, std::string& error) { return ErpPageWrite(*transport_, *defn_, "Update", record, error); }
  bool UpdateMultiple(const List& records, std::string& error) {
    return ErpWriteMultiple(*transport_, *defn_, "UpdateMultiple", records, error);
  }
  // `result`: whether the ERP deleted the record (or the line).
  bool Delete(const std::string& Key, bool& result, std::string& error) {
    return ErpCallBool(*transport_, *defn_, "Delete", {{"Key", Key}}, "Delete_Result", result, error);
  }
  bool Delete_Lines(const std::string& Lines_Key, bool& result, std::string& error)
    requires(P::kLines)
  {
    return ErpCallBool(*transport_, *defn_, "Delete_Lines", {{"Lines_Key", Lines_Key}}, "Delete_Lines_Result",
                       result, error);
  }

 private:
  bool read(const std::string& operation, const TErpArgs& keys, std::unique_ptr<Record>& result,
            std::string& error) {
    result.reset();
    auto record = std::make_unique<Record>();
    bool found = false;
    if (!ErpRead(*transport_, *defn_, operation, keys, *record, found, error)) return false;
    if (found) result = std::move(record);
    return true;
  }
};

using SalesOrderImport_Port = TErpPagePort<SalesOrderImport_Page>;
using PurchaseOrderImport_Port = TErpPagePort<PurchaseOrderImport_Page>;
using TransferOrders_Port = TErpPagePort<TransferOrders_Page>;
using CustomerIntegration_Port = TErpPagePort<CustomerIntegration_Page>;
using InventoryLevels_Port = TErpPagePort<InventoryLevels_Page>;
using IntegrationEvents_Port = TErpPagePort<IntegrationEvents_Page>;

// The order-functions codeunit. Its amounts are decimal texts with ".".
class OrderIntegrationFunctions_Port : public TErpPort {
 public:
  explicit OrderIntegrationFunctions_Port(TErpTransport* transport)
      : TErpPort(OrderIntegrationFunctions_PortDefn, transport) {}

  // `result`: whether the customer's credit bears the order.
  bool CheckCredit(const std::string& customerNo, const TErpDecimal& orderAmount, bool& result, std::string& error);
  bool CompleteSalesCreditMemo(const std::string& creditMemoNumber, std::string& error);
  bool CompleteSalesDocument(const std::string& documentType, const std::string& documentNumber,
                             std::string& error);
  bool CompleteSalesOrder(const std::string& sONumber, std::string& error);
  bool GetDespatchBinForCustomer(const std::string& customerNo, std::string& result, std::string& error);
  bool ReceiptPurchaseOrder(const std::string& pONumber, std::string& error);
  bool ReceiptTransferOrder(const std::string& tONumber, std::string& error);
  bool TransferStockToLab(const std::string& itemNo, int quantity, const std::string& extDocNo, std::string& error);
  bool WriteOffReceiptLine(const std::string& purchaseOrderNo, int lineNo, std::string& error);

 private:
  bool call(const std::string& operation, const TErpArgs& args, std::string& error);
};

// The factories: `usewsdl` false, `address` is the service's address;
// true, it is the WSDL's. `transport` null: the port makes its own. Null
// with `error` set when `address` is empty.
std::unique_ptr<SalesOrderImport_Port> GetSalesOrderImport_Port(bool usewsdl, const std::string& address,
                                                                TErpTransport* transport, std::string& error);
std::unique_ptr<InventoryLevels_Port> GetInventoryLevels_Port(bool usewsdl, const std::string& address,
                                                              TErpTransport* transport, std::string& error);
std::unique_ptr<CustomerIntegration_Port> GetCustomerIntegration_Port(bool usewsdl, const std::string& address,
                                                                      TErpTransport* transport,
                                                                      std::string& error);
std::unique_ptr<PurchaseOrderImport_Port> GetPurchaseOrderImport_Port(bool usewsdl, const std::string& address,
                                                                      TErpTransport* transport,
                                                                      std::string& error);
std::unique_ptr<TransferOrders_Port> GetTransferOrders_Port(bool usewsdl, const std::string& address,
                                                            TErpTransport* transport, std::string& error);
std::unique_ptr<OrderIntegrationFunctions_Port> GetOrderIntegrationFunctions_Port(bool usewsdl,
                                                                                  const std::string& address,
                                                                                  TErpTransport* transport,
                                                                                  std::string& error);
std::unique_ptr<IntegrationEvents_Port> GetIntegrationEvents_Port(bool usewsdl, const std::string& address,
                                                                  TErpTransport* transport, std::string& error);

}  // namespace brevanth
