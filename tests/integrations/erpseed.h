// The loopback ERP as the port tests find it: three sales documents, two
// purchase orders and two transfers (the first of each with a line), two
// customers, two inventory levels and two integration events.
#pragma once

#include "tests/integrations/erpdouble.h"

namespace brevanth::test {

inline void seed(ErpDouble& erp) {
  erp.add("Page/SalesOrderImport",
          "<No>SO500</No><Document_Type>Order</Document_Type><Sell_to_Customer_No>C1</Sell_to_Customer_No>"
          "<Lines><KVW_Sales_Order_Line_Endpoint><Key>LINE;10000</Key><Line_No>10000</Line_No>"
          "</KVW_Sales_Order_Line_Endpoint></Lines>");
  erp.add("Page/SalesOrderImport",
          "<No>SO501</No><Document_Type>Order</Document_Type><Sell_to_Customer_No>C2</Sell_to_Customer_No>");
  erp.add("Page/SalesOrderImport", "<No>SO502</No><Document_Type>Credit_Memo</Document_Type>");
  erp.add("Page/PurchaseOrderImport",
          "<No>PO500</No><Buy_from_Vendor_No>V100</Buy_from_Vendor_No><Lines><KVW_Purch_Order_Line_Endpoint>"
          "<Key>LINE;5000</Key><Line_No>5000</Line_No></KVW_Purch_Order_Line_Endpoint></Lines>");
  erp.add("Page/PurchaseOrderImport", "<No>PO501</No><Buy_from_Vendor_No>V200</Buy_from_Vendor_No>");
  erp.add("Page/TransferOrders",
          "<No>TF500</No><Transfer_to_Code>LAB</Transfer_to_Code><Lines><KVW_Trans_Order_Line_Endpoint>"
          "<Key>LINE;10000</Key><Line_No>10000</Line_No></KVW_Trans_Order_Line_Endpoint></Lines>");
  erp.add("Page/TransferOrders", "<No>TF501</No><Transfer_to_Code>LAB</Transfer_to_Code>");
  erp.addcustomer("C1", "<Name>Vision Care</Name>");
  erp.addcustomer("C2", "<Name>Eyes</Name>");
  erp.addlevel("100234", "<Inventory>12</Inventory>");
  erp.addlevel("100235", "<Inventory>0</Inventory>");
  erp.addevent(7, "<Event_Type>Stock_Change</Event_Type>");
  erp.addevent(8, "<Event_Type>Short_Pick</Event_Type>");
}

}  // namespace brevanth::test
