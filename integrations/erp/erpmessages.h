// The records exchanged with the ERP's web services: the six pages' records
// (sales, purchase and transfer orders with their lines, customers,
// inventory levels, integration events), the enumerations they use, and
// each page's filter (a field of the page's field enumeration and the
// ERP's criteria text) with the lists its ReadMultiple takes and gives.
//
// Each record lists its fields in wire order through `visit`, so one writer
// and one reader (integrations/erp/erpxml.h) serve every record. Enumeration
// values go on the wire under their own names ("_blank_" for the empty
// option), except where a name is not a C++ name (`Name_` is "Name"). An
// order header owns its lines.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "integrations/erp/erpfield.h"

namespace brevanth {

// The values count from 0 and index kType in erpmessages.cpp, so a new value goes into both at the
// same place. With _blank_ at 0, get() on a field never set gives _blank_.
enum class Type_ { _blank_, G_L_Account, Item, Resource, Fixed_Asset, Charge_Item };
// Quote is 0, so get() on a field never set gives Quote as well; only specified() tells an unset
// type from a real quote.
enum class Document_Type { Quote, Order, Invoice, Credit_Memo, Blanket_Order, Return_Order };
// A separate type from Document_Type, used by the sales order line, so a header's value needs a
// cast to go into a line. Both share one name table, so a value added to one must be added to the
// other at the same position.
enum class Document_Type_1 { Quote, Order, Invoice, Credit_Memo, Blanket_Order, Return_Order };
enum class Blocked2 { _blank_, Ship, Invoice, All, Pick };
// The position picks the name: Short_Pick is 2 and reads kEventType[2]. Inserting a value in the
// middle without doing the same in the table would shift the names of those after it.
enum class Event_Type2 {
  Sales_Order_Status_Change,
  Shipping_Agent_Tracking,
  Short_Pick,
  Customer_Update,
  Purchase_Order_Receipt,
  Order_Deleted,
  Stock_Change
};

// The fields a page's filter may name.
enum class SalesOrderImport_Fields {
  // Value 0, so a SalesOrderImport_Filter whose Field was never set names this field.
  Document_Type,
  No,
  Document_Date,
  Sell_to_Customer_No,
  Bill_to_Customer_No,
  External_Document_No,
  Your_Reference,
  Release,
  Order_Priority,
  Sell_To_Phone_No,
  Sell_To_Email,
  Posting_Date,
  Order_Date,
  Due_Date,
  On_Hold,
  Reason_Code,
  Currency_Code,
  Location_Code
};
// Like the other field enumerations, this follows the order of its record's visit but has neither
// Key nor Lines, so a page filter cannot name those two.
enum class PurchaseOrderImport_Fields {
  No,
  Document_Date,
  Buy_from_Vendor_No,
  Pay_to_Vendor_No,
  Vendor_Invoice_No,
  Release,
  Posting_Date,
  Order_Date,
  Due_Date,
  On_Hold,
  Reason_Code,
  Location_Code
};
enum class TransferOrders_Fields {
  No,
  Transfer_from_Code,
  Transfer_to_Code,
  In_Transit_Code,
  External_Document_No,
  Release,
  Posting_Date
};
enum class CustomerIntegration_Fields {
  No,
  // The underscore stays in C++ only; the name table gives "Name" for this value.
  Name_,
  Address,
  Address_2,
  City,
  County,
  Country_Region_Code,
  Post_Code,
  Contact,
  E_Mail,
  Phone_No,
  Bill_to_Customer_No,
  Currency_Code,
  Blocked,
  Credit_Limit_LCY,
  CreditOk,
  AssignedDeliveryBoxNo
};
enum class InventoryLevels_Fields { No, Inventory, Available, Location_Filter, Date_Filter };
// Value 0 is Event_ID here, not No, so that is the field a filter left at its default names.
enum class IntegrationEvents_Fields {
  Event_ID,
  Event_Type,
  Event_Date_Time,
  Reason_Code,
  Record_No,
  Line_No,
  Event_Data_1,
  Event_Data_2,
  Event_Data_3,
  Acknowledged
};

// The wire names of an enumeration's values, in order.
struct TErpEnumNames {
  // Points at a static table that the holder must not free.
  const char* const* names;
  // One past the last valid index; erpenumname relies on it to stay inside the table.
  int count;
};
// One overload for each enumeration, chosen by the argument's type. A new enumeration needs its
// own overload, or erpenumname will not compile for it.
TErpEnumNames erpenumnames(Type_);
TErpEnumNames erpenumnames(Document_Type);
TErpEnumNames erpenumnames(Document_Type_1);
TErpEnumNames erpenumnames(Blocked2);
TErpEnumNames erpenumnames(Event_Type2);
TErpEnumNames erpenumnames(SalesOrderImport_Fields);
TErpEnumNames erpenumnames(PurchaseOrderImport_Fields);
TErpEnumNames erpenumnames(TransferOrders_Fields);
TErpEnumNames erpenumnames(CustomerIntegration_Fields);
TErpEnumNames erpenumnames(InventoryLevels_Fields);
TErpEnumNames erpenumnames(IntegrationEvents_Fields);

// The wire name of one value ("" for a value outside the enumeration).
template <class E>
const char* erpenumname(E value) {
  // The value is passed only to select the overload. As the call depends on E, the enumeration's
  // own namespace is searched too, so an overload declared after this template is still found.
  const TErpEnumNames names = erpenumnames(value);
  const int at = static_cast<int>(value);
  // An enum can hold a number without an enumerator, through a cast for instance. Blocked2 has 5
  // names, so Pick (4) gives "Pick" while 5 gives "". The range test also means that the result
  // can go straight into a std::string.
  return at >= 0 && at < names.count ? names.names[at] : "";
}

struct KVW_Sales_Order_Line_Endpoint {
  // Equal to the struct's name, but nothing ties the two: renaming the struct must leave this text
  // alone.
  static constexpr const char* kWireName = "KVW_Sales_Order_Line_Endpoint";
  TErpField<std::string> Key;
  TErpField<Document_Type_1> Document_Type;
  TErpField<std::string> Document_No;
  TErpField<int> Line_No;
  // The qualifier is needed because the member has the same name as its type; inside the struct,
  // plain Type_ means the member.
  TErpField<brevanth::Type_> Type_;
  TErpField<std::string> No;
  TErpField<std::string> Description;
  // Decimals are kept as text, so no binary rounding touches them and "12.50" keeps its last zero.
  // Arithmetic on them needs a conversion first.
  TErpField<TErpDecimal> Quantity;
  TErpField<TErpDecimal> Unit_Price;
  TErpField<TErpDecimal> Line_Discount_Amount;
  TErpField<std::string> Currency_Code;
  TErpField<TErpDecimal> Line_Discount_Percent;
  TErpField<std::string> Purchase_Order_No;
  TErpField<int> Purchase_Order_Line_No;
  TErpField<std::string> Location_Code;
  TErpField<int> Attached_to_Line_No;

  // V is any callable that takes a name and a field, with an overload or template for each field
  // type used here. The fields are passed as non-const references so that a reader can fill them,
  // which also means that a const record cannot be visited.
  template <class V>
  void visit(V& v) {
    // The comma operator runs these calls from left to right, so their order here is the order on
    // the wire. A member left out of this list is never seen by the writer or the reader.
    v("Key", Key), v("Document_Type", Document_Type), v("Document_No", Document_No), v("Line_No", Line_No);
    // The wire name is "Type", without the underscore that the member carries.
    v("Type", Type_), v("No", No), v("Description", Description), v("Quantity", Quantity);
    v("Unit_Price", Unit_Price), v("Line_Discount_Amount", Line_Discount_Amount);
    v("Currency_Code", Currency_Code), v("Line_Discount_Percent", Line_Discount_Percent);
    v("Purchase_Order_No", Purchase_Order_No), v("Purchase_Order_Line_No", Purchase_Order_Line_No);
    v("Location_Code", Location_Code), v("Attached_to_Line_No", Attached_to_Line_No);
  }
};

// Can be moved but not copied, since Lines holds unique_ptr; putting an order into a
// SalesOrderImport_List needs std::move or building it in place.
struct SalesOrderImport {
  static constexpr const char* kWireName = "SalesOrderImport";
  TErpField<std::string> Key;
  // Qualified for the same reason as Type_ in the line: the member hides the enumeration's name.
  TErpField<brevanth::Document_Type> Document_Type;
  TErpField<std::string> No;
  TErpField<TErpDate> Document_Date;
  TErpField<std::string> Sell_to_Customer_No;
  TErpField<std::string> Bill_to_Customer_No;
  TErpField<std::string> External_Document_No;
  TErpField<std::string> Your_Reference;
  // Has three states: never set, set to true and set to false. Calling set(false) makes it
  // specified, so it is not the same as leaving it alone.
  TErpField<bool> Release;
  TErpField<std::string> Order_Priority;
  TErpField<std::string> Sell_To_Phone_No;
  TErpField<std::string> Sell_To_Email;
  TErpField<TErpDate> Posting_Date;
  TErpField<TErpDate> Order_Date;
  TErpField<TErpDate> Due_Date;
  TErpField<std::string> On_Hold;
  TErpField<std::string> Reason_Code;
  TErpField<std::string> Currency_Code;
  TErpField<std::string> Location_Code;
  // Each line is held by its own pointer, so a line keeps its address when the vector grows, and
  // the lines are destroyed with the order.
  std::vector<std::unique_ptr<KVW_Sales_Order_Line_Endpoint>> Lines;

  // The visitor must also accept a vector of line pointers, because Lines is passed through it
  // like a field although it is no TErpField and has no specified().
  template <class V>
  void visit(V& v) {
    v("Key", Key), v("Document_Type", Document_Type), v("No", No), v("Document_Date", Document_Date);
    v("Sell_to_Customer_No", Sell_to_Customer_No), v("Bill_to_Customer_No", Bill_to_Customer_No);
    v("External_Document_No", External_Document_No), v("Your_Reference", Your_Reference);
    // The spelling changes within this record: "Sell_To_Phone_No" has a capital T where
    // "Sell_to_Customer_No" has a small one. XML names are case-sensitive, so keep each as it is.
    v("Release", Release), v("Order_Priority", Order_Priority), v("Sell_To_Phone_No", Sell_To_Phone_No);
    v("Sell_To_Email", Sell_To_Email), v("Posting_Date", Posting_Date), v("Order_Date", Order_Date);
    v("Due_Date", Due_Date), v("On_Hold", On_Hold), v("Reason_Code", Reason_Code);
    v("Currency_Code", Currency_Code), v("Location_Code", Location_Code), v("Lines", Lines);
  }
};

// Differs from the sales line in more than price: it has no Document_Type and carries Unit_Cost in
// place of Unit_Price, so code written for one line type does not fit the other.
struct KVW_Purch_Order_Line_Endpoint {
  static constexpr const char* kWireName = "KVW_Purch_Order_Line_Endpoint";
  TErpField<std::string> Key;
  TErpField<std::string> Document_No;
  TErpField<int> Line_No;
  TErpField<brevanth::Type_> Type_;
  TErpField<std::string> No;
  TErpField<std::string> Description;
  TErpField<TErpDecimal> Quantity;
  TErpField<TErpDecimal> Unit_Cost;
  TErpField<TErpDecimal> Line_Discount_Amount;
  TErpField<std::string> Currency_Code;
  TErpField<TErpDecimal> Line_Discount_Percent;
  TErpField<std::string> Location_Code;

  // The names given here, not the members' names, are what the visitor sees, so a member can be
  // renamed without changing the message as long as its text stays.
  template <class V>
  void visit(V& v) {
    v("Key", Key), v("Document_No", Document_No), v("Line_No", Line_No), v("Type", Type_), v("No", No);
    v("Description", Description), v("Quantity", Quantity), v("Unit_Cost", Unit_Cost);
    v("Line_Discount_Amount", Line_Discount_Amount), v("Currency_Code", Currency_Code);
    v("Line_Discount_Percent", Line_Discount_Percent), v("Location_Code", Location_Code);
  }
};

// Has no Document_Type or Currency_Code, unlike the sales order; the currency is a field of the
// lines only.
struct PurchaseOrderImport {
  static constexpr const char* kWireName = "PurchaseOrderImport";
  TErpField<std::string> Key;
  TErpField<std::string> No;
  TErpField<TErpDate> Document_Date;
  TErpField<std::string> Buy_from_Vendor_No;
  TErpField<std::string> Pay_to_Vendor_No;
  TErpField<std::string> Vendor_Invoice_No;
  TErpField<bool> Release;
  TErpField<TErpDate> Posting_Date;
  TErpField<TErpDate> Order_Date;
  TErpField<TErpDate> Due_Date;
  TErpField<std::string> On_Hold;
  TErpField<std::string> Reason_Code;
  TErpField<std::string> Location_Code;
  // Makes the order move-only, as in SalesOrderImport.
  std::vector<std::unique_ptr<KVW_Purch_Order_Line_Endpoint>> Lines;

  template <class V>
  void visit(V& v) {
    v("Key", Key), v("No", No), v("Document_Date", Document_Date), v("Buy_from_Vendor_No", Buy_from_Vendor_No);
    v("Pay_to_Vendor_No", Pay_to_Vendor_No), v("Vendor_Invoice_No", Vendor_Invoice_No), v("Release", Release);
    v("Posting_Date", Posting_Date), v("Order_Date", Order_Date), v("Due_Date", Due_Date);
    v("On_Hold", On_Hold), v("Reason_Code", Reason_Code), v("Location_Code", Location_Code);
    // Lines come after all the header fields; moving this call would move them on the wire.
    v("Lines", Lines);
  }
};

// Names its article in Item_No and has no Type_, where the sales and purchase lines use Type_ with
// No.
struct KVW_Trans_Order_Line_Endpoint {
  static constexpr const char* kWireName = "KVW_Trans_Order_Line_Endpoint";
  TErpField<std::string> Key;
  TErpField<std::string> Document_No;
  TErpField<int> Line_No;
  TErpField<std::string> Item_No;
  TErpField<TErpDecimal> Quantity;

  template <class V>
  void visit(V& v) {
    v("Key", Key), v("Document_No", Document_No), v("Line_No", Line_No), v("Item_No", Item_No);
    v("Quantity", Quantity);
  }
};

// Move-only because of Lines, like the two other order headers.
struct TransferOrders {
  static constexpr const char* kWireName = "TransferOrders";
  TErpField<std::string> Key;
  TErpField<std::string> No;
  TErpField<std::string> Transfer_from_Code;
  TErpField<std::string> Transfer_to_Code;
  TErpField<std::string> In_Transit_Code;
  TErpField<std::string> External_Document_No;
  TErpField<bool> Release;
  TErpField<TErpDate> Posting_Date;
  std::vector<std::unique_ptr<KVW_Trans_Order_Line_Endpoint>> Lines;

  template <class V>
  void visit(V& v) {
    v("Key", Key), v("No", No), v("Transfer_from_Code", Transfer_from_Code);
    v("Transfer_to_Code", Transfer_to_Code), v("In_Transit_Code", In_Transit_Code);
    v("External_Document_No", External_Document_No), v("Release", Release), v("Posting_Date", Posting_Date);
    v("Lines", Lines);
  }
};

// Without owned lines, this record can be copied, as can InventoryLevels and IntegrationEvents.
struct CustomerIntegration {
  static constexpr const char* kWireName = "CustomerIntegration";
  TErpField<std::string> Key;
  TErpField<std::string> No;
  TErpField<std::string> Name_;
  TErpField<std::string> Address;
  TErpField<std::string> Address_2;
  TErpField<std::string> City;
  TErpField<std::string> County;
  TErpField<std::string> Country_Region_Code;
  TErpField<std::string> Post_Code;
  TErpField<std::string> Contact;
  TErpField<std::string> E_Mail;
  TErpField<std::string> Phone_No;
  TErpField<std::string> Bill_to_Customer_No;
  TErpField<std::string> Currency_Code;
  // The type is called Blocked2, so the member Blocked does not hide it and needs no qualifier.
  // Value 0 is _blank_, which is also what an unset field gives.
  TErpField<Blocked2> Blocked;
  TErpField<TErpDecimal> Credit_Limit_LCY;
  // get() gives false both for a field set to false and for one never set, so check specified()
  // before taking false as an answer.
  TErpField<bool> CreditOk;
  TErpField<std::string> AssignedDeliveryBoxNo;

  template <class V>
  void visit(V& v) {
    v("Key", Key), v("No", No), v("Name", Name_), v("Address", Address), v("Address_2", Address_2);
    v("City", City), v("County", County), v("Country_Region_Code", Country_Region_Code);
    v("Post_Code", Post_Code), v("Contact", Contact), v("E_Mail", E_Mail), v("Phone_No", Phone_No);
    v("Bill_to_Customer_No", Bill_to_Customer_No), v("Currency_Code", Currency_Code), v("Blocked", Blocked);
    v("Credit_Limit_LCY", Credit_Limit_LCY), v("CreditOk", CreditOk);
    v("AssignedDeliveryBoxNo", AssignedDeliveryBoxNo);
  }
};

// The amounts are decimals held as text, so comparing them as strings does not compare the
// numbers: "9" sorts after "10".
struct InventoryLevels {
  static constexpr const char* kWireName = "InventoryLevels";
  TErpField<std::string> Key;
  TErpField<std::string> No;
  TErpField<TErpDecimal> Inventory;
  TErpField<TErpDecimal> Available;
  TErpField<std::string> Location_Filter;
  // A single date in the record, while a filter on Date_Filter takes free criteria text.
  TErpField<TErpDate> Date_Filter;

  template <class V>
  void visit(V& v) {
    v("Key", Key), v("No", No), v("Inventory", Inventory), v("Available", Available);
    v("Location_Filter", Location_Filter), v("Date_Filter", Date_Filter);
  }
};

struct IntegrationEvents {
  static constexpr const char* kWireName = "IntegrationEvents";
  TErpField<std::string> Key;
  TErpField<int> Event_ID;
  TErpField<Event_Type2> Event_Type;
  // Keeps the time of day, unlike the TErpDate fields of the orders.
  TErpField<TErpDateTime> Event_Date_Time;
  TErpField<std::string> Reason_Code;
  TErpField<std::string> Record_No;
  TErpField<int> Line_No;
  TErpField<std::string> Event_Data_1;
  TErpField<std::string> Event_Data_2;
  // A decimal, while Event_Data_1 and Event_Data_2 are plain text, so the three cannot be handled
  // by one loop over strings.
  TErpField<TErpDecimal> Event_Data_3;
  TErpField<bool> Acknowledged;

  // Needs a visitor that also handles TErpDateTime, which no other record here uses.
  template <class V>
  void visit(V& v) {
    v("Key", Key), v("Event_ID", Event_ID), v("Event_Type", Event_Type), v("Event_Date_Time", Event_Date_Time);
    v("Reason_Code", Reason_Code), v("Record_No", Record_No), v("Line_No", Line_No);
    v("Event_Data_1", Event_Data_1), v("Event_Data_2", Event_Data_2), v("Event_Data_3", Event_Data_3);
    v("Acknowledged", Acknowledged);
  }
};

// One condition of a ReadMultiple as it goes on the wire: a page field by
// its wire name (e.g. "Sell_to_Customer_No") and the ERP's filter text.
struct TErpFilter {
  // Plain text, so filters of different pages have the same type once converted, and nothing then
  // stops one from being sent to the wrong page.
  std::string Field;
  std::string Criteria;
};

// One condition of a page's ReadMultiple, its field one of the page's
// (`F` is the page's field enumeration); "a|b" in the criteria asks for
// either value.
template <class F>
struct TErpPageFilter {
  // Value-initialized to enumerator 0 rather than to "no field", so set it explicitly.
  F Field{};
  std::string Criteria;

  // Sell_to_Customer_No (value 3) with criteria "A|B" becomes {"Sell_to_Customer_No", "A|B"}. The
  // criteria are copied without a check or escaping, and a Field outside the enumeration gives an
  // empty name.
  TErpFilter wire() const { return {erpenumname(Field), Criteria}; }
};

using SalesOrderImport_Filter = TErpPageFilter<SalesOrderImport_Fields>;
using PurchaseOrderImport_Filter = TErpPageFilter<PurchaseOrderImport_Fields>;
using TransferOrders_Filter = TErpPageFilter<TransferOrders_Fields>;
using CustomerIntegration_Filter = TErpPageFilter<CustomerIntegration_Fields>;
using InventoryLevels_Filter = TErpPageFilter<InventoryLevels_Fields>;
using IntegrationEvents_Filter = TErpPageFilter<IntegrationEvents_Fields>;

using Array_Of_SalesOrderImport_Filter = std::vector<SalesOrderImport_Filter>;
using Array_Of_PurchaseOrderImport_Filter = std::vector<PurchaseOrderImport_Filter>;
using Array_Of_TransferOrders_Filter = std::vector<TransferOrders_Filter>;
using Array_Of_CustomerIntegration_Filter = std::vector<CustomerIntegration_Filter>;
using Array_Of_InventoryLevels_Filter = std::vector<InventoryLevels_Filter>;
using Array_Of_IntegrationEvents_Filter = std::vector<IntegrationEvents_Filter>;

// What ReadMultiple gives and CreateMultiple and UpdateMultiple take.
using SalesOrderImport_List = std::vector<SalesOrderImport>;
using PurchaseOrderImport_List = std::vector<PurchaseOrderImport>;
using TransferOrders_List = std::vector<TransferOrders>;
using CustomerIntegration_List = std::vector<CustomerIntegration>;
using InventoryLevels_List = std::vector<InventoryLevels>;
using IntegrationEvents_List = std::vector<IntegrationEvents>;

}  // namespace brevanth
