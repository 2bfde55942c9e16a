// The ERP's typed ports against the loopback ERP: every operation of every
// port, as it goes on the wire, what its answer reads as, and a fault of
// the ERP coming back as the call's error; the factories in URL and WSDL
// mode; and the link's reading of silence, refusal and faults.
#include "integrations/erp/erpports.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/processes.h"
#include "integrations/erp/zydynamics.h"
#include "tests/integrations/erpdouble.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::ErpDouble;

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
const std::string kTail = "</soap:Body></soap:Envelope>";

// The ERP as every row of the table finds it.
void seed(ErpDouble& erp) {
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

// One port of each kind, each made by its factory with a transport of its own.
struct Ports {
  std::unique_ptr<SalesOrderImport_Port> sales;
  std::unique_ptr<PurchaseOrderImport_Port> purchase;
  std::unique_ptr<TransferOrders_Port> transfer;
  std::unique_ptr<CustomerIntegration_Port> customers;
  std::unique_ptr<InventoryLevels_Port> levels;
  std::unique_ptr<IntegrationEvents_Port> events;
  std::unique_ptr<OrderIntegrationFunctions_Port> functions;

  explicit Ports(const ErpDouble& erp) {
    std::string error;
    auto account = [&](TErpPort& port) {
      port.transport().UserName = ErpDouble::kUser;
      port.transport().Password = ErpDouble::kPassword;
      port.transport().options.cafile = erp.cafile();
      port.transport().options.readtimeoutms = 5000;
    };
    const std::string base = erp.wsaddr();
    sales = GetSalesOrderImport_Port(false, base + "Page/SalesOrderImport", nullptr, error);
    purchase = GetPurchaseOrderImport_Port(false, base + "Page/PurchaseOrderImport", nullptr, error);
    transfer = GetTransferOrders_Port(false, base + "Page/TransferOrders", nullptr, error);
    customers = GetCustomerIntegration_Port(false, base + "Page/CustomerIntegration", nullptr, error);
    levels = GetInventoryLevels_Port(false, base + "Page/InventoryLevels", nullptr, error);
    events = GetIntegrationEvents_Port(false, base + "Page/IntegrationEvents", nullptr, error);
    functions = GetOrderIntegrationFunctions_Port(false, base + "Codeunit/OrderIntegrationFunctions", nullptr, error);
    for (TErpPort* p : std::initializer_list<TErpPort*>{sales.get(), purchase.get(), transfer.get(), customers.get(),
                                                        levels.get(), events.get(), functions.get()})
      account(*p);
  }
};

// What a call gives back, in a few words: the record's Key and its No
// (events: Event_ID).
template <class R>
std::string summary(const R& r) {
  if constexpr (std::is_same_v<R, IntegrationEvents>)
    return r.Key.get() + "|" + std::to_string(r.Event_ID.get());
  else
    return r.Key.get() + "|" + r.No.get();
}
template <class R>
std::string summary(const std::unique_ptr<R>& r) {
  return r ? summary(*r) : "none";
}
template <class R>
std::string summary(const std::vector<R>& list) {
  std::string out;
  for (const R& r : list) out += (out.empty() ? "" : ",") + summary(r);
  return out;
}
std::string yesno(bool b) { return b ? "true" : "false"; }

using Call = std::function<bool(Ports&, ErpDouble&, std::string& got, std::string& error)>;
using Arrange = std::function<void(Ports&, ErpDouble&)>;

struct PortCall {
  std::string path;  // the port's path behind the base address
  std::string ns;
  std::string operation;  // on the wire
  std::string request;    // what goes inside the operation's element
  std::string got;        // what the answer reads as
  Call call;
  Arrange arrange = {};  // what happens before the call (its own calls are not the row's)
};

// What sets a page's rows apart: its record and key, how Read_ finds it,
// a filter, a new record, a change of the first record.
template <class Port>
struct PageCase {
  using Record = typename Port::Record;
  std::unique_ptr<Port> Ports::*port;
  const TErpPortDefn& defn;
  std::string record, id, key;
  std::string readwire;
  std::function<bool(Port&, std::unique_ptr<Record>&, std::string&)> read;
  std::vector<typename Port::Filter> filter;
  std::string bookmark;
  int setsize = 0;
  std::string filterwire, filtered;
  std::function<Record()> made;
  std::string madewire, madegot, madeid;
  std::function<Record()> changed;
  std::string changedwire, changedfield;
  std::string lineskey;  // the first record's line, on the order pages
};

template <class Port>
void addpagecalls(std::vector<PortCall>& calls, const PageCase<Port>& c) {
  using Record = typename Port::Record;
  using List = typename Port::List;
  const std::string path = c.defn.path, ns = c.defn.ns, seeded = c.key + "|" + c.id;
  auto port = [c](Ports& p) -> Port& { return *(p.*c.port); };
  auto has = [path](ErpDouble& erp, const std::string& id, const std::string& wire) {
    return erp.record(path, id).find(wire) != std::string::npos;
  };
  auto add = [&](const std::string& op, const std::string& wire, const std::string& got, Call call,
                 Arrange arrange = {}) {
    calls.push_back({path, ns, op, wire, got, std::move(call), std::move(arrange)});
  };
  add("Read", c.readwire, seeded, [=](Ports& p, ErpDouble&, std::string& got, std::string& e) {
    std::unique_ptr<Record> r;
    const bool ok = c.read(port(p), r, e);
    got = summary(r);
    return ok;
  });
  add("ReadByRecId", "<recId>" + c.record + ": " + c.id + "</recId>", seeded,
      [=](Ports& p, ErpDouble&, std::string& got, std::string& e) {
        std::unique_ptr<Record> r;
        const bool ok = port(p).ReadByRecId(c.record + ": " + c.id, r, e);
        got = summary(r);
        return ok;
      });
  add("ReadMultiple", c.filterwire, c.filtered, [=](Ports& p, ErpDouble&, std::string& got, std::string& e) {
    List list;
    const bool ok = port(p).ReadMultiple(c.filter, c.bookmark, c.setsize, list, e);
    got = summary(list);
    return ok;
  });
  // A boolean answer starts as the other one, so only the ERP's answer can make it right.
  auto isupdated = [=](bool before) -> Call {
    return [=](Ports& p, ErpDouble&, std::string& got, std::string& e) {
      bool updated = before;
      const bool ok = port(p).IsUpdated(c.key, updated, e);
      got = yesno(updated);
      return ok;
    };
  };
  add("IsUpdated", "<Key>" + c.key + "</Key>", "false", isupdated(true));
  // Changed since its key was given out.
  add("IsUpdated", "<Key>" + c.key + "</Key>", "true", isupdated(false), [=](Ports& p, ErpDouble&) {
    Record r = c.changed();
    std::string e;
    ASSERT_TRUE(port(p).Update(r, e)) << e;
  });
  add("GetRecIdFromKey", "<Key>" + c.key + "</Key>", c.record + ": " + c.id,
      [=](Ports& p, ErpDouble&, std::string& got, std::string& e) { return port(p).GetRecIdFromKey(c.key, got, e); });
  add("Create", c.madewire, c.madegot, [=](Ports& p, ErpDouble&, std::string& got, std::string& e) {
    Record r = c.made();
    const bool ok = port(p).Create(r, e);
    got = summary(r);
    return ok;
  });
  add("CreateMultiple", "<" + c.record + "_List>" + c.madewire + "</" + c.record + "_List>", "stored",
      [=](Ports& p, ErpDouble& erp, std::string& got, std::string& e) {
        List list;
        list.push_back(c.made());
        const bool ok = port(p).CreateMultiple(list, e);
        got = has(erp, c.madeid, "<Key>") ? "stored" : "missing";
        return ok;
      });
  add("Update", c.changedwire, seeded + " stored", [=](Ports& p, ErpDouble& erp, std::string& got, std::string& e) {
    Record r = c.changed();
    const bool ok = port(p).Update(r, e);
    got = summary(r) + (has(erp, c.id, c.changedfield) ? " stored" : " missing");
    return ok;
  });
  add("UpdateMultiple", "<" + c.record + "_List>" + c.changedwire + "</" + c.record + "_List>", "stored",
      [=](Ports& p, ErpDouble& erp, std::string& got, std::string& e) {
        List list;
        list.push_back(c.changed());
        const bool ok = port(p).UpdateMultiple(list, e);
        got = has(erp, c.id, c.changedfield) ? "stored" : "missing";
        return ok;
      });
  auto erase = [=](bool before) -> Call {
    return [=](Ports& p, ErpDouble& erp, std::string& got, std::string& e) {
      bool deleted = before;
      const bool ok = port(p).Delete(c.key, deleted, e);
      got = yesno(deleted) + (erp.record(path, c.id).empty() ? " gone" : " kept");
      return ok;
    };
  };
  add("Delete", "<Key>" + c.key + "</Key>", "true gone", erase(false));
  add("Delete", "<Key>" + c.key + "</Key>", "false kept", erase(true), [=](Ports&, ErpDouble& erp) { erp.keep(c.key); });
  if (c.lineskey.empty()) return;
  // The order pages: their lines can be deleted one by one.
  if constexpr (requires(Port & p, bool& b, std::string& e) { p.Delete_Lines("", b, e); }) {
    auto eraselines = [=](bool before) -> Call {
      return [=](Ports& p, ErpDouble& erp, std::string& got, std::string& e) {
        bool deleted = before;
        const bool ok = port(p).Delete_Lines(c.lineskey, deleted, e);
        got = yesno(deleted) + " " + std::to_string(erp.linecount(c.id)) + " lines";
        return ok;
      };
    };
    add("Delete_Lines", "<Lines_Key>" + c.lineskey + "</Lines_Key>", "true 0 lines", eraselines(false));
    add("Delete_Lines", "<Lines_Key>" + c.lineskey + "</Lines_Key>", "false 1 lines", eraselines(true),
        [=](Ports&, ErpDouble& erp) { erp.keep(c.lineskey); });
  } else {
    add("Delete_Lines", "", "", [](Ports&, ErpDouble&, std::string&, std::string& e) {
      e = "this order page's port has no Delete_Lines";
      return false;
    });
  }
}

std::string filterwire(const std::string& field, const std::string& criteria) {
  return "<filter><Field>" + field + "</Field><Criteria>" + criteria + "</Criteria></filter>";
}

std::vector<PortCall> pagecalls() {
  std::vector<PortCall> calls;
  addpagecalls<SalesOrderImport_Port>(
      calls, {&Ports::sales,
              SalesOrderImport_PortDefn,
              "SalesOrderImport",
              "SO500",
              "KEY;SO500",
              "<Document_Type>Order</Document_Type><No>SO500</No>",
              [](SalesOrderImport_Port& p, auto& r, std::string& e) { return p.Read_("Order", "SO500", r, e); },
              {{SalesOrderImport_Fields::Sell_to_Customer_No, "C1"}},
              "",
              0,
              filterwire("Sell_to_Customer_No", "C1") + "<setSize>0</setSize>",
              "KEY;SO500|SO500",
              [] {
                SalesOrderImport r;
                r.Document_Type.set(Document_Type::Order);
                r.Sell_to_Customer_No.set("C2");
                return r;
              },
              "<SalesOrderImport><Document_Type>Order</Document_Type><Sell_to_Customer_No>C2</Sell_to_Customer_No>"
              "</SalesOrderImport>",
              "KEY;SO1001|SO1001",
              "SO1001",
              [] {
                SalesOrderImport r;
                r.Key.set("KEY;SO500");
                r.No.set("SO500");
                r.Your_Reference.set("REF-2");
                return r;
              },
              "<SalesOrderImport><Key>KEY;SO500</Key><No>SO500</No><Your_Reference>REF-2</Your_Reference>"
              "</SalesOrderImport>",
              "<Your_Reference>REF-2</Your_Reference>",
              "LINE;10000"});
  addpagecalls<PurchaseOrderImport_Port>(
      calls, {&Ports::purchase,
              PurchaseOrderImport_PortDefn,
              "PurchaseOrderImport",
              "PO500",
              "KEY;PO500",
              "<No>PO500</No>",
              [](PurchaseOrderImport_Port& p, auto& r, std::string& e) { return p.Read_("PO500", r, e); },
              {{PurchaseOrderImport_Fields::Buy_from_Vendor_No, "V100|V300"}},
              "",
              0,
              filterwire("Buy_from_Vendor_No", "V100|V300") + "<setSize>0</setSize>",
              "KEY;PO500|PO500",
              [] {
                PurchaseOrderImport r;
                r.Buy_from_Vendor_No.set("V300");
                return r;
              },
              "<PurchaseOrderImport><Buy_from_Vendor_No>V300</Buy_from_Vendor_No></PurchaseOrderImport>",
              "KEY;PO2001|PO2001",
              "PO2001",
              [] {
                PurchaseOrderImport r;
                r.Key.set("KEY;PO500");
                r.No.set("PO500");
                r.Release.set(true);
                return r;
              },
              "<PurchaseOrderImport><Key>KEY;PO500</Key><No>PO500</No><Release>true</Release>"
              "</PurchaseOrderImport>",
              "<Release>true</Release>",
              "LINE;5000"});
  addpagecalls<TransferOrders_Port>(
      calls, {&Ports::transfer,
              TransferOrders_PortDefn,
              "TransferOrders",
              "TF500",
              "KEY;TF500",
              "<No>TF500</No>",
              [](TransferOrders_Port& p, auto& r, std::string& e) { return p.Read_("TF500", r, e); },
              {{TransferOrders_Fields::Transfer_to_Code, "LAB"}},
              "",
              1,
              filterwire("Transfer_to_Code", "LAB") + "<setSize>1</setSize>",
              "KEY;TF500|TF500",
              [] {
                TransferOrders r;
                r.Transfer_from_Code.set("NORDA-MAIN");
                return r;
              },
              "<TransferOrders><Transfer_from_Code>NORDA-MAIN</Transfer_from_Code></TransferOrders>",
              "KEY;TF3001|TF3001",
              "TF3001",
              [] {
                TransferOrders r;
                r.Key.set("KEY;TF500");
                r.No.set("TF500");
                r.Posting_Date.set(TErpDate{EncodeDate(2026, 12, 15)});
                return r;
              },
              "<TransferOrders><Key>KEY;TF500</Key><No>TF500</No><Posting_Date>2026-12-15</Posting_Date>"
              "</TransferOrders>",
              "<Posting_Date>2026-12-15</Posting_Date>",
              "LINE;10000"});
  addpagecalls<CustomerIntegration_Port>(
      calls, {&Ports::customers,
              CustomerIntegration_PortDefn,
              "CustomerIntegration",
              "C1",
              "CUS;C1",
              "<No>C1</No>",
              [](CustomerIntegration_Port& p, auto& r, std::string& e) { return p.Read_("C1", r, e); },
              {{CustomerIntegration_Fields::Name_, "Eyes"}},
              "",
              0,
              filterwire("Name", "Eyes") + "<setSize>0</setSize>",
              "CUS;C2|C2",
              [] {
                CustomerIntegration r;
                r.No.set("C7");
                r.Name_.set("New Optics");
                return r;
              },
              "<CustomerIntegration><No>C7</No><Name>New Optics</Name></CustomerIntegration>",
              "CUS;C7|C7",
              "C7",
              [] {
                CustomerIntegration r;
                r.Key.set("CUS;C1");
                r.No.set("C1");
                r.Blocked.set(Blocked2::Ship);
                return r;
              },
              "<CustomerIntegration><Key>CUS;C1</Key><No>C1</No><Blocked>Ship</Blocked></CustomerIntegration>",
              "<Blocked>Ship</Blocked>",
              ""});
  addpagecalls<InventoryLevels_Port>(
      calls, {&Ports::levels,
              InventoryLevels_PortDefn,
              "InventoryLevels",
              "100234",
              "INV;100234",
              "<No>100234</No>",
              [](InventoryLevels_Port& p, auto& r, std::string& e) { return p.Read_("100234", r, e); },
              {{InventoryLevels_Fields::No, "100234|100235"}, {InventoryLevels_Fields::Location_Filter, "NORDA-MAIN"}},
              "",
              0,
              filterwire("No", "100234|100235") + filterwire("Location_Filter", "NORDA-MAIN") + "<setSize>0</setSize>",
              "INV;100234|100234,INV;100235|100235",
              [] {
                InventoryLevels r;
                r.No.set("100300");
                r.Inventory.set(TErpDecimal{"4"});
                return r;
              },
              "<InventoryLevels><No>100300</No><Inventory>4</Inventory></InventoryLevels>",
              "INV;100300|100300",
              "100300",
              [] {
                InventoryLevels r;
                r.Key.set("INV;100234");
                r.No.set("100234");
                r.Available.set(TErpDecimal{"3.5"});
                return r;
              },
              "<InventoryLevels><Key>INV;100234</Key><No>100234</No><Available>3.5</Available></InventoryLevels>",
              "<Available>3.5</Available>",
              ""});
  addpagecalls<IntegrationEvents_Port>(
      calls, {&Ports::events,
              IntegrationEvents_PortDefn,
              "IntegrationEvents",
              "7",
              "EV;7",
              "<Event_ID>7</Event_ID>",
              [](IntegrationEvents_Port& p, auto& r, std::string& e) { return p.Read_(7, r, e); },
              {{IntegrationEvents_Fields::Acknowledged, "false"}},
              "EV;7",
              0,
              filterwire("Acknowledged", "false") + "<bookmarkKey>EV;7</bookmarkKey><setSize>0</setSize>",
              "EV;8|8",
              [] {
                IntegrationEvents r;
                r.Event_ID.set(9);
                r.Event_Type.set(Event_Type2::Customer_Update);
                return r;
              },
              "<IntegrationEvents><Event_ID>9</Event_ID><Event_Type>Customer_Update</Event_Type></IntegrationEvents>",
              "EV;9|9",
              "9",
              [] {
                IntegrationEvents r;
                r.Key.set("EV;7");
                r.Event_ID.set(7);
                r.Acknowledged.set(true);
                return r;
              },
              "<IntegrationEvents><Key>EV;7</Key><Event_ID>7</Event_ID><Acknowledged>true</Acknowledged>"
              "</IntegrationEvents>",
              "<Acknowledged>true</Acknowledged>",
              ""});
  return calls;
}

std::vector<PortCall> codeunitcalls() {
  const std::string path = OrderIntegrationFunctions_PortDefn.path, ns = OrderIntegrationFunctions_PortDefn.ns;
  auto plain = [](std::function<bool(OrderIntegrationFunctions_Port&, std::string&)> f) -> Call {
    return [f](Ports& p, ErpDouble&, std::string& got, std::string& e) {
      got = "done";
      return f(*p.functions, e);
    };
  };
  using Fn = OrderIntegrationFunctions_Port;
  auto checkcredit = [](bool before) -> Call {
    return [before](Ports& p, ErpDouble&, std::string& got, std::string& e) {
      bool creditok = before;
      const bool ok = p.functions->CheckCredit("C1", TErpDecimal{"120.50"}, creditok, e);
      got = yesno(creditok);
      return ok;
    };
  };
  return {
      {path, ns, "CheckCredit", "<customerNo>C1</customerNo><orderAmount>120.50</orderAmount>", "true",
       checkcredit(false)},
      // Over the customer's limit: no fault, a plain "no".
      {path, ns, "CheckCredit", "<customerNo>C1</customerNo><orderAmount>120.50</orderAmount>", "false",
       checkcredit(true), [](Ports&, ErpDouble& erp) { erp.creditlimit("C1", 100); }},
      {path, ns, "CompleteSalesCreditMemo", "<creditMemoNumber>SO502</creditMemoNumber>", "done",
       plain([](Fn& f, std::string& e) { return f.CompleteSalesCreditMemo("SO502", e); })},
      {path, ns, "CompleteSalesDocument", "<documentType>Order</documentType><documentNumber>SO500</documentNumber>",
       "done", plain([](Fn& f, std::string& e) { return f.CompleteSalesDocument("Order", "SO500", e); })},
      {path, ns, "CompleteSalesOrder", "<sONumber>SO500</sONumber>", "done",
       plain([](Fn& f, std::string& e) { return f.CompleteSalesOrder("SO500", e); })},
      {path, ns, "GetDespatchBinForCustomer", "<customerNo>C1</customerNo>", "42",
       [](Ports& p, ErpDouble&, std::string& got, std::string& e) {
         return p.functions->GetDespatchBinForCustomer("C1", got, e);
       }},
      {path, ns, "ReceiptPurchaseOrder", "<pONumber>PO500</pONumber>", "done",
       plain([](Fn& f, std::string& e) { return f.ReceiptPurchaseOrder("PO500", e); })},
      {path, ns, "ReceiptTransferOrder", "<tONumber>TF500</tONumber>", "done",
       plain([](Fn& f, std::string& e) { return f.ReceiptTransferOrder("TF500", e); })},
      {path, ns, "TransferStockToLab", "<itemNo>100234</itemNo><quantity>2</quantity><extDocNo>J123</extDocNo>", "done",
       plain([](Fn& f, std::string& e) { return f.TransferStockToLab("100234", 2, "J123", e); })},
      {path, ns, "WriteOffReceiptLine", "<purchaseOrderNo>PO500</purchaseOrderNo><lineNo>5000</lineNo>", "done",
       plain([](Fn& f, std::string& e) { return f.WriteOffReceiptLine("PO500", 5000, e); })},
  };
}

// Each operation of each port, each boolean answer both ways: the request
// on the wire, the answer read, and a fault of the ERP as the call's error.
TEST(ErpPorts, EveryOperationOfEveryPortSpeaksTheWireAndReadsItsAnswer) {
  std::vector<PortCall> calls = pagecalls();
  for (PortCall& c : codeunitcalls()) calls.push_back(std::move(c));
  for (const PortCall& c : calls) {
    SCOPED_TRACE(c.path + ":" + c.operation + " answering " + c.got);
    test::TempDir dir;
    ErpDouble erp(dir.path());
    seed(erp);
    erp.setbin("C1", "42");
    Ports ports(erp);
    if (c.arrange) {
      ASSERT_NO_FATAL_FAILURE(c.arrange(ports, erp));
    }
    const size_t before = erp.received().size();

    std::string got, error;
    ASSERT_TRUE(c.call(ports, erp, got, error)) << error;
    EXPECT_EQ(got, c.got);
    const auto received = erp.received();
    ASSERT_EQ(received.size(), before + 1);
    const auto& request = received.back();
    EXPECT_EQ(request.target, "/ws/Lab/" + c.path);
    EXPECT_EQ(request.header("SOAPAction"), "\"" + c.ns + ":" + c.operation + "\"");
    EXPECT_EQ(request.body,
              kHead + "<" + c.operation + " xmlns=\"" + c.ns + "\">" + c.request + "</" + c.operation + ">" + kTail);

    erp.failnext(c.path + ":" + c.operation, "The ERP refused " + c.operation + ".");
    error.clear();
    EXPECT_FALSE(c.call(ports, erp, got, error));
    EXPECT_EQ(error, "The ERP refused " + c.operation + ".");
  }
}

// Each field enumeration goes on the wire under the page's field names, in
// the page's order; `Name_` is "Name".
TEST(ErpPorts, FilterFieldsGoOnTheWireUnderThePagesNames) {
  auto names = [](auto last) {
    std::string out;
    for (int i = 0; i <= static_cast<int>(last); ++i)
      out += (out.empty() ? "" : " ") + std::string(erpenumname(static_cast<decltype(last)>(i)));
    return out;
  };
  EXPECT_EQ(names(SalesOrderImport_Fields::Location_Code),
            "Document_Type No Document_Date Sell_to_Customer_No Bill_to_Customer_No External_Document_No "
            "Your_Reference Release Order_Priority Sell_To_Phone_No Sell_To_Email Posting_Date Order_Date Due_Date "
            "On_Hold Reason_Code Currency_Code Location_Code");
  EXPECT_EQ(names(PurchaseOrderImport_Fields::Location_Code),
            "No Document_Date Buy_from_Vendor_No Pay_to_Vendor_No Vendor_Invoice_No Release Posting_Date Order_Date "
            "Due_Date On_Hold Reason_Code Location_Code");
  EXPECT_EQ(names(TransferOrders_Fields::Posting_Date),
            "No Transfer_from_Code Transfer_to_Code In_Transit_Code External_Document_No Release Posting_Date");
  EXPECT_EQ(names(CustomerIntegration_Fields::AssignedDeliveryBoxNo),
            "No Name Address Address_2 City County Country_Region_Code Post_Code Contact E_Mail Phone_No "
            "Bill_to_Customer_No Currency_Code Blocked Credit_Limit_LCY CreditOk AssignedDeliveryBoxNo");
  EXPECT_EQ(names(InventoryLevels_Fields::Date_Filter), "No Inventory Available Location_Filter Date_Filter");
  EXPECT_EQ(names(IntegrationEvents_Fields::Acknowledged),
            "Event_ID Event_Type Event_Date_Time Reason_Code Record_No Line_No Event_Data_1 Event_Data_2 "
            "Event_Data_3 Acknowledged");
  // One past the last value names nothing.
  EXPECT_STREQ(erpenumname(static_cast<InventoryLevels_Fields>(5)), "");
}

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

TEST(ErpWsdl, TheServiceAndPortNamesPickTheAddress) {
  const std::string wsdl =
      "<?xml version=\"1.0\"?><wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
      "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\">"
      "<wsdl:service name=\"Other_Service\"><wsdl:port name=\"SalesOrderImport_Port\">"
      "<soap:address location=\"https://erp.example/other\"/></wsdl:port></wsdl:service>"
      "<wsdl:service name=\"SalesOrderImport_Service\">"
      "<wsdl:port name=\"SalesOrderImport_Port12\"><soap:address location=\"https://erp.example/soap12\"/></wsdl:port>"
      "<wsdl:port name=\"SalesOrderImport_Port\"><soap:address location=\"https://erp.example/so\"/></wsdl:port>"
      "<wsdl:port name=\"Bare_Port\"/>"
      "</wsdl:service></wsdl:definitions>";
  struct Case {
    std::string text, service, port;
    bool ok;
    std::string out;  // the address, or a piece of the error
  } cases[] = {
      {wsdl, "SalesOrderImport_Service", "SalesOrderImport_Port", true, "https://erp.example/so"},
      {wsdl, "Other_Service", "SalesOrderImport_Port", true, "https://erp.example/other"},
      {wsdl, "SalesOrderImport_Service", "Missing_Port", false, "has no port \"Missing_Port\""},
      {wsdl, "Missing_Service", "SalesOrderImport_Port", false, "no service \"Missing_Service\""},
      {wsdl, "SalesOrderImport_Service", "Bare_Port", false, "has no address"},
      {"<html>maintenance</html>", "S", "P", false, "not a WSDL document"},
      {"not xml", "S", "P", false, "not XML"},
  };
  for (const Case& c : cases) {
    std::string address, error;
    EXPECT_EQ(ErpWsdlAddress(c.text, c.service, c.port, address, error), c.ok) << c.service << "/" << c.port;
    if (c.ok)
      EXPECT_EQ(address, c.out);
    else
      EXPECT_NE(error.find(c.out), std::string::npos) << error;
  }
}

// Silence and refusal are known by the failure's kind, whatever libcurl's
// words for them; the texts the link's cause rule reads stay the same.
TEST(ErpTransportFailures, AreClassifiedByTheirKindNotTheirWording) {
  struct Case {
    HttpFailure failure;
    std::string text;
    std::string wanted;
  } cases[] = {
      {HttpFailure::timedout, "Timeout was reached", "Timed Out (U: Timeout was reached)"},
      {HttpFailure::timedout, "Operation timed out after 800 milliseconds", "Timed Out (U: Operation timed out"},
      {HttpFailure::couldnotconnect, "Couldn't connect to server", "Service unavailable (U: Couldn't connect"},
      {HttpFailure::couldnotconnect, "Could not connect to server", "Service unavailable (U: Could not connect"},
      {HttpFailure::other, "Timeout was reached in a proxy's words", "U: Timeout was reached in"},
      {HttpFailure::other, "Couldn't resolve host name", "U: Couldn't resolve host name"},
  };
  for (const Case& c : cases) {
    HttpReply reply;
    reply.failure = c.failure;
    reply.error = c.text;
    EXPECT_EQ(ErpTransportError(reply, "U").rfind(c.wanted, 0), 0u)
        << c.text << " -> " << ErpTransportError(reply, "U");
  }
  // A password written into the address never shows.
  HttpReply silent;
  silent.failure = HttpFailure::timedout;
  silent.error = "Timeout was reached";
  EXPECT_EQ(ErpTransportError(silent, "https://lab:s3cret@erp.example/ws"),
            "Timed Out (https://lab:***@erp.example/ws: Timeout was reached)");

  HttpReply refused;
  refused.refused = true;
  refused.error = "U refused: an account is never sent over an unencrypted connection";
  EXPECT_EQ(ErpTransportError(refused, "U"), refused.error);
}

// The link against an ERP that falls silent, one that is not there and one
// that answers a fault: each failure keeps the classification the cause rule
// and the response codes rely on.
TEST(ErpTransportFailures, TheLinkClassifiesSilenceRefusalAndFaults) {
  test::TempDir dir;
  ErpDouble erp(dir.path());
  int closedport = 0;
  {
    test::LocalHttpServer gone;
    closedport = gone.port();
  }
  struct Case {
    const char* what;
    std::function<void(tzydynamicsobj&)> arrange;
    std::string message;  // the start of the call's message
    bool fault;           // the service-fault flag of the log line
    char code;            // the response's code as decoded
  } cases[] = {
      {"silence", [&](tzydynamicsobj&) { erp.stall(true); }, "Timed Out (", false, 'E'},
      {"refusal",
       [&](tzydynamicsobj& link) { link.wsaddr = "https://127.0.0.1:" + std::to_string(closedport) + "/ws/Lab/"; },
       "Service unavailable (", false, 'N'},
      {"fault",
       [&](tzydynamicsobj&) {
         erp.failnext("Codeunit/OrderIntegrationFunctions:ReceiptTransferOrder", "Transfer Order TF9 does not exist.");
       },
       "Transfer Order TF9 does not exist.", true, 'E'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tzydynamicsobj link;
    link.updatesettings(erp.wsaddr(), ErpDouble::kUser, ErpDouble::kPassword);
    link.httpoptions.cafile = erp.cafile();
    link.httpoptions.readtimeoutms = 600;
    link.Config.Actionspage = "Codeunit/OrderIntegrationFunctions";
    c.arrange(link);
    const std::string message = link.set_TFReceived("TF9");
    erp.stall(false);
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    bool flag = !c.fault;
    isservicefault(message, flag);
    EXPECT_EQ(flag, c.fault);
    EXPECT_EQ(link.loglist.back(), message + " " + (c.fault ? "TRUE" : "FALSE") + " " + message);
    ASSERT_FALSE(link.responselist.empty());
    EXPECT_EQ(test::decoderesponse(link.responselist.back()).code, c.code);
  }
}

}  // namespace
}  // namespace brevanth
