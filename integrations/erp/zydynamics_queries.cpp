// tzydynamicsobj: the customer, stock-level and integration-event queries.
#include <memory>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "integrations/erp/zydynamics.h"

namespace brevanth {
namespace {

// An empty list gives an empty job field in the response line, where front() alone would be
// undefined.
std::string firstline(const StringList& list) { return list.empty() ? std::string() : list.front(); }

// The result is one character in each case: an unspecified field and a value without a case of its
// own both give a single space.
std::string blockedletter(const TErpField<Blocked2>& blocked) {
  if (!blocked.specified()) return " ";
  switch (blocked.get()) {
    case Blocked2::Ship: return "S";
    case Blocked2::Invoice: return "I";
    case Blocked2::All: return "A";
    case Blocked2::Pick: return "P";
    default: return " ";
  }
}

// By name: the ERP's order of event types and the link's letters differ.
std::string eventletter(const TErpField<Event_Type2>& type) {
  // An event without a type is kept, not dropped: it travels on with the same "?" as a type that
  // has no letter.
  if (!type.specified()) return "?";
  switch (type.get()) {
    case Event_Type2::Sales_Order_Status_Change: return "A";
    case Event_Type2::Shipping_Agent_Tracking: return "B";
    case Event_Type2::Short_Pick: return "C";
    case Event_Type2::Customer_Update: return "D";
    case Event_Type2::Purchase_Order_Receipt: return "E";
    case Event_Type2::Stock_Change: return "F";
    case Event_Type2::Order_Deleted: return "G";
  }
  // The switch has no default, so a compiler that checks enum coverage can point out an
  // Event_Type2 value without a case. At run time such a value ends here.
  return "?";
}

// The customer's number has no field in the result. get_Customer puts it in front of the encoded
// line as the key.
dyncustomerdefn customerof(const CustomerIntegration& c) {
  dyncustomerdefn d;
  d.name = c.Name_.get();
  d.address1 = c.Address.get();
  d.address2 = c.Address_2.get();
  d.town = c.City.get();
  d.County = c.County.get();
  d.Countrycode = c.Country_Region_Code.get();
  d.Postcode = c.Post_Code.get();
  d.Contact = c.Contact.get();
  d.EMail = c.E_Mail.get();
  d.Phone = c.Phone_No.get();
  d.Billto = c.Bill_to_Customer_No.get();
  // An empty currency code is passed on as GBP, so the caller receives a named currency.
  d.Currencycode = c.Currency_Code.get().empty() ? "GBP" : c.Currency_Code.get();
  d.Blocked = blockedletter(c.Blocked);
  // The limit stays the ERP's own text, so no number conversion can round it. A limit that was not
  // specified is empty, which keeps it apart from a limit of 0.
  d.CreditLimit = c.Credit_Limit_LCY.specified() ? c.Credit_Limit_LCY.get().text : "";
  d.CreditOK = c.CreditOk.get();
  d.DeliveryBox = c.AssignedDeliveryBoxNo.get();
  return d;
}

// The record's Entity is filled from the event's Reason_Code, and an unspecified date or third
// data value becomes an empty text.
EventsRecdefn eventof(const IntegrationEvents& e) {
  EventsRecdefn r;
  r.EventID = e.Event_ID.get();
  r.EventType = eventletter(e.Event_Type);
  r.EventDateTime = e.Event_Date_Time.specified() ? datetimetoyymmddhhmmss(e.Event_Date_Time.get().value) : "";
  r.Recordno = e.Record_No.get();
  r.Lineno = inttostrsafe(e.Line_No.get());
  r.EventData1 = e.Event_Data_1.get();
  r.EventData2 = e.Event_Data_2.get();
  r.Eventdata3 = e.Event_Data_3.specified() ? e.Event_Data_3.get().text : "";
  r.Entity = e.Reason_Code.get();
  r.Acknowledged = e.Acknowledged.get();
  return r;
}

}  // namespace

// Asks for the listed customers in one request and gives a "number=encoded line" entry for each
// match. A number the ERP does not return has no entry, and the call still succeeds, so the caller
// must compare the result with its list.
bool tzydynamicsobj::get_Customer(const StringList& passlist, StringList& customerdata) {
  customerdata.clear();
  wslog("Get Customers");
  errmess.clear();
  // Declared before the port that is given its address: locals are destroyed in reverse order, so
  // the transport outlives the port.
  TErpTransport transport;
  std::string message;
  std::unique_ptr<CustomerIntegration_Port> port;
  if (maketransport(transport, message))
    port = GetCustomerIntegration_Port(false, portaddress(wspage, CustomerIntegration_PortDefn), &transport, message);
  if (!port) {
    createresponse("Customer", "Get Customer", actioncode_error,
                   logfailure(terpfailurelines::wsanduser, "4", message));
    return false;
  }
  // The numbers become one filter text: C1 and C2 are sent as "C1|C2".
  const std::string criteria = joindelimited(passlist, '|');
  CustomerIntegration_List customers;
  // With no numbers the read is skipped and the call succeeds with an empty result, so a request
  // with an empty number filter is never sent.
  if (!criteria.empty() &&
      !port->ReadMultiple({{CustomerIntegration_Fields::No, criteria}}, "", 0, customers, message)) {
    errmess = message;
    createresponse("Customer", firstline(passlist), actioncode_error,
                   logfailure(terpfailurelines::wsanduser, "D", message));
    return false;
  }
  for (const CustomerIntegration& c : customers) {
    const std::string line = customerof(c).encode();
    wslog("Match=" + c.No.get() + " " + line);
    customerdata.push_back(c.No.get() + "=" + line);
  }
  createresponse("Customer", firstline(passlist), actioncode_success, "");
  return true;
}

bool tzydynamicsobj::get_Levels(const StringList& passlist, StringList& levelsdata, StringList& availdata) {
  levelsdata.clear();
  availdata.clear();
  // Unlike get_Customer, an empty list is answered with false, and neither a log line nor a
  // response is written.
  if (passlist.empty()) return false;
  wslog("Get Levels");
  TErpTransport transport;
  std::string message;
  std::unique_ptr<InventoryLevels_Port> port;
  if (maketransport(transport, message))
    port = GetInventoryLevels_Port(false, portaddress(wspage, InventoryLevels_PortDefn), &transport, message);
  if (!port) {
    wslog("4 " + message);
    createresponse("Levels", firstline(passlist), actioncode_error, message);
    return false;
  }
  InventoryLevels_List levels;
  // Both filters go into the same request: the joined item numbers and the one stock location this
  // query is fixed to.
  if (!port->ReadMultiple({{InventoryLevels_Fields::No, joindelimited(passlist, '|')},
                           {InventoryLevels_Fields::Location_Filter, "NORDA-MAIN"}},
                          "", 0, levels, message)) {
    createresponse("Levels", firstline(passlist), actioncode_error,
                   logfailure(terpfailurelines::wsanduser, "D", message));
    return false;
  }
  for (const InventoryLevels& l : levels) {
    // A missing stock figure counts as "0", while a missing available figure stays empty, so the
    // caller can still see that it was not given.
    const std::string inventory = l.Inventory.specified() ? l.Inventory.get().text : "0";
    const std::string available = l.Available.specified() ? l.Available.get().text : "";
    wslog("OPC=" + l.No.get() + " " + inventory + "," + available);
    // Both lists grow together, so the same index in levelsdata and availdata belongs to the same
    // item.
    levelsdata.push_back(l.No.get() + "=" + inventory);
    availdata.push_back(l.No.get() + "=" + available);
  }
  createresponse("Levels", firstline(passlist), actioncode_success, "");
  return true;
}

// Reads the unacknowledged events, hands them over as encoded lines and then marks them
// acknowledged in the ERP, in that order.
bool tzydynamicsobj::get_newEvents(StringList& eventsdata) {
  eventsdata.clear();
  const TDateTime now = Now();
  // After a poll at 10:00:00 a call at 10:00:30 returns false with no log line and no response, so
  // false alone does not mean a failure. The initial time of 0 lets the first call through.
  if (Lasteventtime > now - kEventPollInterval) return false;  // at most one poll a minute
  // Set before the request, so a failed poll uses up its minute too and an unreachable service is
  // not called again at once.
  Lasteventtime = now;
  wslog("Get Events");
  errmess.clear();
  TErpTransport transport;
  std::string message;
  std::unique_ptr<IntegrationEvents_Port> port;
  if (maketransport(transport, message))
    port = GetIntegrationEvents_Port(false, portaddress(Config.EventsPage, IntegrationEvents_PortDefn), &transport,
                                     message);
  IntegrationEvents_List events;
  // The port is tested first, so a failed setup goes to the same error branch without being
  // dereferenced.
  if (!port || !port->ReadMultiple({{IntegrationEvents_Fields::Acknowledged, "false"}}, "", 0, events, message)) {
    createresponse("Event", "Get New Events", actioncode_error,
                   logfailure(terpfailurelines::wsanduser, "D", message));
    return false;
  }
  for (IntegrationEvents& e : events) {
    const std::string line = eventof(e).encode();
    eventsdata.push_back(line);
    createresponse("Event", "Reset Acknowledged status", actioncode_success, line);
    // Set after the line was encoded, so the caller's line shows the flag as it was read.
    // UpdateMultiple sends the changed flag back.
    e.Acknowledged.set(true);
  }
  // If the update fails, the result is false although eventsdata and the success responses for the
  // lines remain. Events left unacknowledged match the filter again at a later poll.
  if (!events.empty() && !port->UpdateMultiple(events, message)) {
    createresponse("Event", "Get New Events2", actioncode_error,
                   logfailure(terpfailurelines::wsanduser, "D", message));
    return false;
  }
  return true;
}

}  // namespace brevanth
