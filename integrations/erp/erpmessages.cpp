/*
 * Holds the wire names of the ERP enumerations and hands them out by overload: the argument's type
 * picks the table and its value is ignored. Each table follows the order of its enumerators in the
 * header, because erpenumname uses an enumerator's number as the index. An enumerator added,
 * removed or moved there needs the same change here, as the compiler checks neither order nor
 * length. The tables are static, so the pointers handed out stay valid while the program runs.
 */
#include "integrations/erp/erpmessages.h"

#include <cstddef>

namespace brevanth {
namespace {

const char* const kType[] = {"_blank_", "G_L_Account", "Item", "Resource", "Fixed_Asset", "Charge_Item"};
// One table serves both Document_Type and Document_Type_1, so those two must keep the same values
// in the same order; Credit_Memo is 3 in both.
const char* const kDocumentType[] = {"Quote", "Order", "Invoice", "Credit_Memo", "Blanket_Order", "Return_Order"};
const char* const kBlocked[] = {"_blank_", "Ship", "Invoice", "All", "Pick"};
const char* const kEventType[] = {"Sales_Order_Status_Change", "Shipping_Agent_Tracking", "Short_Pick",
                                  "Customer_Update", "Purchase_Order_Receipt", "Order_Deleted",
                                  "Stock_Change"};
const char* const kSalesOrderImportFields[] = {
    "Document_Type", "No", "Document_Date", "Sell_to_Customer_No", "Bill_to_Customer_No", "External_Document_No",
    "Your_Reference", "Release", "Order_Priority", "Sell_To_Phone_No", "Sell_To_Email", "Posting_Date",
    "Order_Date", "Due_Date", "On_Hold", "Reason_Code", "Currency_Code", "Location_Code"};
const char* const kPurchaseOrderImportFields[] = {
    "No", "Document_Date", "Buy_from_Vendor_No", "Pay_to_Vendor_No", "Vendor_Invoice_No", "Release",
    "Posting_Date", "Order_Date", "Due_Date", "On_Hold", "Reason_Code", "Location_Code"};
const char* const kTransferOrdersFields[] = {"No", "Transfer_from_Code", "Transfer_to_Code", "In_Transit_Code",
                                             "External_Document_No", "Release", "Posting_Date"};
// Entry 1 is "Name" while its enumerator is Name_; the table holds the wire spelling, not the C++
// one.
const char* const kCustomerIntegrationFields[] = {
    "No", "Name", "Address", "Address_2", "City", "County", "Country_Region_Code", "Post_Code", "Contact",
    "E_Mail", "Phone_No", "Bill_to_Customer_No", "Currency_Code", "Blocked", "Credit_Limit_LCY", "CreditOk",
    "AssignedDeliveryBoxNo"};
const char* const kInventoryLevelsFields[] = {"No", "Inventory", "Available", "Location_Filter", "Date_Filter"};
const char* const kIntegrationEventsFields[] = {"Event_ID",     "Event_Type",   "Event_Date_Time", "Reason_Code",
                                                "Record_No",    "Line_No",      "Event_Data_1",    "Event_Data_2",
                                                "Event_Data_3", "Acknowledged"};

// N is deduced from the array, so the count follows the table when a name is added. Taking the
// array by reference is what keeps its length; a plain pointer would not match this parameter.
template <size_t N>
TErpEnumNames namesof(const char* const (&names)[N]) {
  return {names, static_cast<int>(N)};
}

}  // namespace

TErpEnumNames erpenumnames(Type_) { return namesof(kType); }
TErpEnumNames erpenumnames(Document_Type) { return namesof(kDocumentType); }
TErpEnumNames erpenumnames(Document_Type_1) { return namesof(kDocumentType); }
TErpEnumNames erpenumnames(Blocked2) { return namesof(kBlocked); }
TErpEnumNames erpenumnames(Event_Type2) { return namesof(kEventType); }
TErpEnumNames erpenumnames(SalesOrderImport_Fields) { return namesof(kSalesOrderImportFields); }
TErpEnumNames erpenumnames(PurchaseOrderImport_Fields) { return namesof(kPurchaseOrderImportFields); }
TErpEnumNames erpenumnames(TransferOrders_Fields) { return namesof(kTransferOrdersFields); }
TErpEnumNames erpenumnames(CustomerIntegration_Fields) { return namesof(kCustomerIntegrationFields); }
TErpEnumNames erpenumnames(InventoryLevels_Fields) { return namesof(kInventoryLevelsFields); }
TErpEnumNames erpenumnames(IntegrationEvents_Fields) { return namesof(kIntegrationEventsFields); }

}  // namespace brevanth
