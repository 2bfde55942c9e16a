#include "integrations/erp/erpxml.h"
#include "platform/xmlnodes.h"

#include <fmt/core.h>

#include <charconv>

#include "platform/datetime.h"
#include "platform/xmltext.h"

namespace brevanth {
namespace {

using xmlnodes::textof;

const char* const kType[] = {"_blank_", "G_L_Account", "Item", "Resource", "Fixed_Asset", "Charge_Item"};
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
const char* const kCustomerIntegrationFields[] = {
    "No", "Name", "Address", "Address_2", "City", "County", "Country_Region_Code", "Post_Code", "Contact",
    "E_Mail", "Phone_No", "Bill_to_Customer_No", "Currency_Code", "Blocked", "Credit_Limit_LCY", "CreditOk",
    "AssignedDeliveryBoxNo"};
const char* const kInventoryLevelsFields[] = {"No", "Inventory", "Available", "Location_Filter", "Date_Filter"};
const char* const kIntegrationEventsFields[] = {"Event_ID",     "Event_Type",   "Event_Date_Time", "Reason_Code",
                                                "Record_No",    "Line_No",      "Event_Data_1",    "Event_Data_2",
                                                "Event_Data_3", "Acknowledged"};

template <size_t N>
TErpEnumNames namesof(const char* const (&names)[N]) {
  return {names, static_cast<int>(N)};
}

bool readint(const std::string& text, int from, int count, int& out) {
  if (from + count > static_cast<int>(text.size())) return false;
  const char* first = text.data() + from;
  const auto [end, ec] = std::from_chars(first, first + count, out);
  return ec == std::errc() && end == first + count;
}

// "yyyy-mm-dd" with an optional "Thh:nn:ss" (a zone or fraction after it is
// ignored: the ERP answers in its own time).
bool readisodate(const std::string& text, bool withtime, TDateTime& out) {
  int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !readint(text, 0, 4, y) || !readint(text, 5, 2, m) ||
      !readint(text, 8, 2, d))
    return false;
  if (withtime && text.size() >= 19) {
    if (text[10] != 'T' || text[13] != ':' || text[16] != ':' || !readint(text, 11, 2, h) ||
        !readint(text, 14, 2, n) || !readint(text, 17, 2, s))
      return false;
  }
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(y, m, d, date) || !TryEncodeTime(h, n, s, 0, time)) return false;
  out = date + time;
  return true;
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

std::string erplocalname(pugi::xml_node node) { return std::string(xmlnodes::localname(node)); }

pugi::xml_node erpchild(pugi::xml_node parent, const std::string& local) { return xmlnodes::child(parent, local); }

bool readerpbool(const std::string& text, bool& value) {
  const bool yes = text == "true" || text == "1";
  if (!yes && text != "false" && text != "0") return false;
  value = yes;
  return true;
}

void TErpXmlWriter::text(const char* name, const std::string& value) {
  pugi::xml_node node = parent_.append_child(name);
  if (!value.empty()) xmlsettext(node, value);
}

void TErpXmlWriter::operator()(const char* name, const TErpField<std::string>& f) {
  if (f.specified()) text(name, f.get());
}
void TErpXmlWriter::operator()(const char* name, const TErpField<int>& f) {
  if (f.specified()) text(name, std::to_string(f.get()));
}
void TErpXmlWriter::operator()(const char* name, const TErpField<bool>& f) {
  if (f.specified()) text(name, f.get() ? "true" : "false");
}
void TErpXmlWriter::operator()(const char* name, const TErpField<TErpDecimal>& f) {
  if (f.specified()) text(name, f.get().text);
}
void TErpXmlWriter::operator()(const char* name, const TErpField<TErpDate>& f) {
  if (!f.specified()) return;
  const DateTimeParts p = DecodeDateTime(f.get().value);
  text(name, fmt::format("{:04}-{:02}-{:02}", p.year, p.month, p.day));
}
void TErpXmlWriter::operator()(const char* name, const TErpField<TErpDateTime>& f) {
  if (!f.specified()) return;
  const DateTimeParts p = DecodeDateTime(f.get().value);
  text(name, fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", p.year, p.month, p.day, p.hour, p.minute,
                         p.second));
}

bool TErpXmlReader::find(const char* name, std::string& value) const {
  pugi::xml_node node = erpchild(element_, name);
  if (!node) return false;
  value = textof(node);
  return true;
}

std::vector<pugi::xml_node> TErpXmlReader::items(const char* listname, const char* itemname) const {
  std::vector<pugi::xml_node> out;
  pugi::xml_node list = erpchild(element_, listname);
  for (pugi::xml_node n = list.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element && erplocalname(n) == itemname) out.push_back(n);
  return out;
}

void TErpXmlReader::bad(const char* name, const std::string& value) {
  if (!error_.empty()) error_ += "; ";
  error_ += fmt::format("{} \"{}\" does not read", name, value);
}

int TErpXmlReader::enumvalue(TErpEnumNames names, const std::string& value) {
  for (int i = 0; i < names.count; ++i)
    if (value == names.names[i]) return i;
  return -1;
}

void TErpXmlReader::operator()(const char* name, TErpField<std::string>& f) {
  std::string value;
  if (find(name, value)) f.set(value);
}
void TErpXmlReader::operator()(const char* name, TErpField<int>& f) {
  std::string value;
  if (!find(name, value)) return;
  int n = 0;
  if (value.empty() || !readint(value, 0, static_cast<int>(value.size()), n)) return bad(name, value);
  f.set(n);
}
void TErpXmlReader::operator()(const char* name, TErpField<bool>& f) {
  std::string value;
  if (!find(name, value)) return;
  bool b = false;
  if (!readerpbool(value, b)) return bad(name, value);
  f.set(b);
}
void TErpXmlReader::operator()(const char* name, TErpField<TErpDecimal>& f) {
  std::string value;
  if (find(name, value)) f.set(TErpDecimal{value});
}
void TErpXmlReader::operator()(const char* name, TErpField<TErpDate>& f) {
  std::string value;
  if (!find(name, value)) return;
  TDateTime d = 0;
  if (!readisodate(value, false, d)) return bad(name, value);
  f.set(TErpDate{d});
}
void TErpXmlReader::operator()(const char* name, TErpField<TErpDateTime>& f) {
  std::string value;
  if (!find(name, value)) return;
  TDateTime d = 0;
  if (!readisodate(value, true, d)) return bad(name, value);
  f.set(TErpDateTime{d});
}

}  // namespace brevanth
