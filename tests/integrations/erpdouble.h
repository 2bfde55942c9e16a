// A loopback ERP for the tests: its seven web services over HTTPS with basic
// authentication, answering as the ERP does.
//
// Every page keeps its records in the order they came: sales, purchase and
// transfer orders with their lines (numbered "SO1001", "PO2001", "TF3001"
// ... as they are created, each with a Key), customers, inventory levels
// and integration events (acknowledged by UpdateMultiple). Each page
// answers every operation of its port: Read by its key, ReadByRecId (a
// record's id is "<page record>: <No or Event_ID>"), ReadMultiple (a
// criteria "a|b" is either value; the "..._Filter" fields filter nothing
// here), IsUpdated (true once the record was updated after it was made),
// GetRecIdFromKey, Create, CreateMultiple, Update, UpdateMultiple, Delete
// and Delete_Lines (true, or false for a key it was told to keep); a key
// it does not know is a fault. The codeunit keeps a delivery bin per
// customer and answers CheckCredit false for an amount above a customer's
// credit limit. A GET of a page or codeunit path answers its
// WSDL, which gives that same path as the port's address.
//
// It can hold a customer's orders (On_Hold), refuse credit ("Contact Credit
// Control" on CheckCredit and on release), fail the next call of an
// operation with a SOAP fault, stall (answer nothing) or be down (503).
// Every call is noted as "<Page or Codeunit>:<operation>" in `calls()`, a
// WSDL fetch as "<Page or Codeunit>:WSDL".
#pragma once

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "integrations/erp/zydynamics.h"
#include "platform/asciicase.h"
#include "platform/base64.h"
#include "platform/xmlnodes.h"
#include "tests/platform/localhttpserver.h"
#include "tests/platform/testcertificate.h"

namespace brevanth::test {

// One response line of the ERP link, decoded.
struct ErpResponse {
  std::string func, job, mess;
  char code = 0;
};
inline ErpResponse decoderesponse(const std::string& line) {
  ErpResponse d;
  tzydynamicsobj::decoderesponse(line, d.func, d.job, d.code, d.mess);
  return d;
}

class ErpDouble {
 public:
  static constexpr const char* kUser = "labuser";
  static constexpr const char* kPassword = "s3cret:pw";

  explicit ErpDouble(const std::filesystem::path& folder) : certificate_(folder / "erp-ca.pem"), server_(certificate_) {
    server_.handle([this](const LocalHttpServer::Request& r) { return answer(r); });
  }

  // The base address (the page path follows it).
  std::string wsaddr() const { return server_.url("/ws/Lab/"); }
  const std::string& cafile() const { return certificate_.pem; }
  std::vector<LocalHttpServer::Request> received() const { return server_.received(); }

  // --- what the ERP holds ---
  // A record of the page at `path` ("Page/CustomerIntegration") as its
  // fields' XML; it gets a Key when it has none.
  void add(const std::string& path, const std::string& fieldsxml) {
    std::lock_guard<std::mutex> lock(mu_);
    const Page* page = pageof(path);
    auto doc = std::make_unique<pugi::xml_document>();
    const std::string xml = std::string("<") + page->record + ">" + fieldsxml + "</" + page->record + ">";
    doc->load_buffer(xml.data(), xml.size());
    pugi::xml_node record = doc->document_element();
    if (!xmlnodes::child(record, "Key"))
      record.prepend_child("Key").text().set((page->keyprefix + idof(*page, record)).c_str());
    store(*page, std::move(doc));
  }
  void addcustomer(const std::string& no, const std::string& fieldsxml) {
    add("Page/CustomerIntegration", "<Key>CUS;" + no + "</Key><No>" + no + "</No>" + fieldsxml);
  }
  void addlevel(const std::string& no, const std::string& fieldsxml) {
    add("Page/InventoryLevels", "<No>" + no + "</No>" + fieldsxml);
  }
  void addevent(int id, const std::string& fieldsxml) {
    add("Page/IntegrationEvents", "<Key>EV;" + std::to_string(id) + "</Key><Event_ID>" + std::to_string(id) +
                                      "</Event_ID>" + fieldsxml + "<Acknowledged>false</Acknowledged>");
  }
  bool acknowledged(int id) const {
    std::lock_guard<std::mutex> lock(mu_);
    const Stored* e = find("Page/IntegrationEvents", "Event_ID", std::to_string(id));
    return e && textof(e->record(), "Acknowledged") == "true";
  }
  void setbin(const std::string& customer, const std::string& bin) {
    std::lock_guard<std::mutex> lock(mu_);
    bins_[customer] = bin;
  }
  void holdcustomer(const std::string& customer, const std::string& reason) {
    std::lock_guard<std::mutex> lock(mu_);
    holds_[customer] = reason;
  }
  void refusecredit(const std::string& customer) {
    std::lock_guard<std::mutex> lock(mu_);
    refused_.insert(customer);
  }
  // CheckCredit answers false for an order amount above `limit`.
  void creditlimit(const std::string& customer, double limit) {
    std::lock_guard<std::mutex> lock(mu_);
    limits_[customer] = limit;
  }
  // Delete and Delete_Lines of this record or line key answer false and
  // leave it where it is.
  void keep(const std::string& key) {
    std::lock_guard<std::mutex> lock(mu_);
    kept_.insert(key);
  }
  // The next call of `operation` (e.g. "Page/SalesOrderImport:Update") is a fault.
  void failnext(const std::string& operation, const std::string& faultstring) {
    std::lock_guard<std::mutex> lock(mu_);
    faults_[operation] = faultstring;
  }
  void stall(bool on) { stall_ = on; }
  void down(bool on) { down_ = on; }

  // --- what it was asked ---
  std::vector<std::string> calls() const {
    std::lock_guard<std::mutex> lock(mu_);
    return calls_;
  }
  // The stored order of a number ("SO1001"), as its record element; empty when none.
  std::string document(const std::string& no) const {
    std::lock_guard<std::mutex> lock(mu_);
    const Stored* d = order(no);
    return d ? xmltext(d->record()) : std::string();
  }
  // A record of the page at `path` by its No (events: Event_ID), as its
  // record element; empty when none.
  std::string record(const std::string& path, const std::string& id) const {
    std::lock_guard<std::mutex> lock(mu_);
    const Stored* r = find(path, pageof(path)->idfield, id);
    return r ? xmltext(r->record()) : std::string();
  }
  // A stored order's field, or a field of its line `lineno` (0: the header).
  std::string field(const std::string& no, const std::string& name, int lineno = 0) const {
    std::lock_guard<std::mutex> lock(mu_);
    const Stored* d = order(no);
    if (!d) return "";
    pugi::xml_node record = d->record();
    if (lineno != 0) record = findline(record, std::to_string(lineno));
    return textof(record, name);
  }
  int linecount(const std::string& no) const {
    std::lock_guard<std::mutex> lock(mu_);
    const Stored* d = order(no);
    if (!d) return 0;
    int n = 0;
    for (pugi::xml_node l : xmlnodes::child(d->record(), "Lines").children()) n += l ? 1 : 0;
    return n;
  }
  // The codeunit's arguments of its last call of `operation`, "name=value" each.
  std::vector<std::string> lastargs(const std::string& operation) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = args_.find(operation);
    return it == args_.end() ? std::vector<std::string>() : it->second;
  }

 private:
  struct Page {
    const char* path;
    const char* record;   // the record's element, e.g. "SalesOrderImport"
    const char* idfield;  // what Read finds it by
    std::string keyprefix;
    std::string numberprefix;  // orders only: Create numbers them
    int numberbase;
  };
  static const Page* pageof(const std::string& path) {
    static const Page kPages[] = {
        {"Page/SalesOrderImport", "SalesOrderImport", "No", "KEY;", "SO", 1000},
        {"Page/PurchaseOrderImport", "PurchaseOrderImport", "No", "KEY;", "PO", 2000},
        {"Page/TransferOrders", "TransferOrders", "No", "KEY;", "TF", 3000},
        {"Page/CustomerIntegration", "CustomerIntegration", "No", "CUS;", "", 0},
        {"Page/InventoryLevels", "InventoryLevels", "No", "INV;", "", 0},
        {"Page/IntegrationEvents", "IntegrationEvents", "Event_ID", "EV;", "", 0},
    };
    for (const Page& p : kPages)
      if (path == p.path) return &p;
    return nullptr;
  }
  struct Stored {
    std::unique_ptr<pugi::xml_document> doc;
    bool updated = false;
    pugi::xml_node record() const { return doc->document_element(); }
  };

  static std::string textof(pugi::xml_node node, const std::string& name) {
    return xmlnodes::textof(xmlnodes::child(node, name));
  }
  static std::string idof(const Page& page, pugi::xml_node record) { return textof(record, page.idfield); }
  static std::string recid(const Page& page, pugi::xml_node record) {
    return std::string(page.record) + ": " + idof(page, record);
  }
  static std::string xmltext(pugi::xml_node node) {
    struct Writer : pugi::xml_writer {
      std::string out;
      void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
    } writer;
    node.print(writer, "", pugi::format_raw);
    return writer.out;
  }
  static pugi::xml_node findline(pugi::xml_node record, const std::string& lineno) {
    for (pugi::xml_node l : xmlnodes::child(record, "Lines").children())
      if (textof(l, "Line_No") == lineno) return l;
    return pugi::xml_node();
  }
  // Sets (or adds) the child `name` of `node` to `value`.
  static void put(pugi::xml_node node, const std::string& name, const std::string& value) {
    pugi::xml_node c = xmlnodes::child(node, name);
    if (!c) c = node.append_child(name.c_str());
    c.text().set(value.c_str());
  }
  // Copies every field of `from` over `into`; lines merge by Line_No.
  static void merge(pugi::xml_node into, pugi::xml_node from) {
    for (pugi::xml_node f : from.children()) {
      if (f.type() != pugi::node_element) continue;
      const std::string name(xmlnodes::localname(f));
      if (name == "Lines") {
        pugi::xml_node lines = xmlnodes::child(into, "Lines");
        if (!lines) lines = into.append_child("Lines");
        for (pugi::xml_node l : f.children()) {
          pugi::xml_node stored = findline(into, textof(l, "Line_No"));
          if (!stored) {
            stored = lines.append_child(std::string(xmlnodes::localname(l)).c_str());
            put(stored, "Key", "LINE;" + textof(l, "Line_No"));
          }
          merge(stored, l);
        }
        continue;
      }
      pugi::xml_node c = xmlnodes::child(into, name);
      if (c) into.remove_child(c);
      into.append_copy(f).set_name(name.c_str());
    }
  }

  void store(const Page& page, std::unique_ptr<pugi::xml_document> doc) {
    std::vector<Stored>& records = pages_[page.path];
    const std::string id = idof(page, doc->document_element());
    for (Stored& s : records)
      if (idof(page, s.record()) == id) {
        s = Stored{std::move(doc)};
        return;
      }
    records.push_back(Stored{std::move(doc)});
  }
  Stored* find(const std::string& path, const std::string& field, const std::string& value) {
    for (Stored& s : pages_[path])
      if (textof(s.record(), field) == value) return &s;
    return nullptr;
  }
  const Stored* find(const std::string& path, const std::string& field, const std::string& value) const {
    auto page = pages_.find(path);
    if (page == pages_.end()) return nullptr;
    for (const Stored& s : page->second)
      if (textof(s.record(), field) == value) return &s;
    return nullptr;
  }
  const Stored* order(const std::string& no) const {
    for (const char* path : {"Page/SalesOrderImport", "Page/PurchaseOrderImport", "Page/TransferOrders"})
      if (const Stored* d = find(path, "No", no)) return d;
    return nullptr;
  }

  static std::string envelope(const std::string& ns, const std::string& result, const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><" +
           result + " xmlns=\"" + ns + "\">" + inner + "</" + result + "></soap:Body></soap:Envelope>";
  }
  static LocalHttpServer::Reply fault(const std::string& text) {
    return {LocalHttpServer::status(500, "Internal Server Error",
                                    "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
                                    "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
                                    "<faultcode>a:Microsoft.Dynamics.Nav.Types.Exceptions</faultcode>"
                                    "<faultstring>" +
                                        text + "</faultstring></s:Fault></s:Body></s:Envelope>",
                                    "text/xml"),
            0};
  }
  // The service description of a port, pointing at this same path.
  std::string wsdl(const std::string& path) const {
    const Page* page = pageof(path);
    const std::string name = page ? page->record : "OrderIntegrationFunctions";
    const std::string service = page ? name + "_Service" : name;
    const std::string ns =
        "urn:microsoft-dynamics-schemas/" + (page ? "page/" + asciilowercase(page->record) : "codeunit/" + name);
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><definitions targetNamespace=\"" + ns +
           "\" xmlns=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
           "xmlns:tns=\"" +
           ns + "\"><service name=\"" + service + "\"><port name=\"" + name + "_Port\" binding=\"tns:" + name +
           "_Binding\"><soap:address location=\"" + server_.url("/ws/Lab/" + path) +
           "\"/></port></service></definitions>";
  }

  LocalHttpServer::Reply answer(const LocalHttpServer::Request& r) {
    if (down_) return {LocalHttpServer::status(503, "Service Unavailable", "maintenance"), 0};
    if (stall_) return {"", LocalHttpServer::kSilent};
    if (r.header("Authorization") != "Basic " + base64encode(std::string(kUser) + ":" + kPassword))
      return {LocalHttpServer::status(401, "Unauthorized", ""), 0};
    const size_t at = r.target.find("/ws/Lab/");
    const std::string path = at == std::string::npos ? "" : r.target.substr(at + 8);
    if (r.method == "GET") {
      if (!pageof(path) && path != "Codeunit/OrderIntegrationFunctions")
        return {LocalHttpServer::status(404, "Not Found", ""), 0};
      std::lock_guard<std::mutex> lock(mu_);
      calls_.push_back(path + ":WSDL");
      return {LocalHttpServer::ok(wsdl(path), "text/xml; charset=utf-8"), 0};
    }
    pugi::xml_document doc;
    doc.load_buffer(r.body.data(), r.body.size());
    pugi::xml_node op = xmlnodes::firstelement(xmlnodes::child(xmlnodes::firstelement(doc), "Body"));
    const std::string operation(xmlnodes::localname(op));
    const std::string ns = op.attribute("xmlns").value();
    std::lock_guard<std::mutex> lock(mu_);
    const std::string call = path + ":" + operation;
    calls_.push_back(call);
    auto f = faults_.find(call);
    if (f != faults_.end()) {
      const std::string text = f->second;
      faults_.erase(f);
      return fault(text);
    }
    std::string result;
    const Page* page = pageof(path);
    const bool ok = page ? pageoperation(*page, op, operation, result) : codeunit(op, operation, result);
    if (!ok) return fault(result);
    return {LocalHttpServer::ok(envelope(ns, operation + "_Result", result), "text/xml; charset=utf-8"), 0};
  }

  bool pageoperation(const Page& page, pugi::xml_node op, const std::string& operation, std::string& result) {
    const std::string first = xmlnodes::textof(xmlnodes::firstelement(op));
    if (operation == "Read" || operation == "ReadByRecId") {
      for (const Stored& s : pages_[page.path]) {
        const bool match = operation == "ReadByRecId"
                               ? recid(page, s.record()) == first
                               : idof(page, s.record()) == textof(op, page.idfield) &&
                                     (!xmlnodes::child(op, "Document_Type") ||
                                      textof(s.record(), "Document_Type") == textof(op, "Document_Type"));
        if (match) result = xmltext(s.record());
      }
      return true;
    }
    if (operation == "ReadMultiple") {
      result = "<ReadMultiple_Result>" + readmultiple(page, op) + "</ReadMultiple_Result>";
      return true;
    }
    if (operation == "Create" || operation == "Update")
      return write(page, operation, xmlnodes::firstelement(op), result);
    if (operation == "CreateMultiple" || operation == "UpdateMultiple") {
      pugi::xml_node list = xmlnodes::firstelement(op);
      std::string stored;
      for (pugi::xml_node record : list.children()) {
        std::string one;
        if (!write(page, operation == "CreateMultiple" ? "Create" : "Update", record, one)) {
          result = one;
          return false;
        }
        stored += one;
      }
      result = "<" + std::string(page.record) + "_List>" + stored + "</" + page.record + "_List>";
      return true;
    }
    if (operation == "IsUpdated" || operation == "GetRecIdFromKey" || operation == "Delete") {
      std::vector<Stored>& records = pages_[page.path];
      for (size_t i = 0; i < records.size(); ++i) {
        if (textof(records[i].record(), "Key") != first) continue;
        const bool kept = kept_.count(first) != 0;
        const std::string answer = operation == "IsUpdated"         ? (records[i].updated ? "true" : "false")
                                   : operation == "GetRecIdFromKey" ? recid(page, records[i].record())
                                   : kept                           ? "false"
                                                                    : "true";
        if (operation == "Delete" && !kept) records.erase(records.begin() + static_cast<long>(i));
        result = "<" + operation + "_Result>" + answer + "</" + operation + "_Result>";
        return true;
      }
      result = "The " + std::string(page.record) + " of key " + first + " could not be found.";
      return false;
    }
    if (operation == "Delete_Lines" && !page.numberprefix.empty()) {
      for (Stored& s : pages_[page.path])
        for (pugi::xml_node l : xmlnodes::child(s.record(), "Lines").children())
          if (textof(l, "Key") == first) {
            const bool kept = kept_.count(first) != 0;
            if (!kept) xmlnodes::child(s.record(), "Lines").remove_child(l);
            result = std::string("<Delete_Lines_Result>") + (kept ? "false" : "true") + "</Delete_Lines_Result>";
            return true;
          }
      result = "The line of key " + first + " could not be found.";
      return false;
    }
    result = "Operation " + operation + " is not served by this ERP";
    return false;
  }

  bool codeunit(pugi::xml_node op, const std::string& operation, std::string& result) {
    std::vector<std::string>& args = args_[operation];
    args.clear();
    for (pugi::xml_node a : op.children())
      if (a.type() == pugi::node_element)
        args.push_back(std::string(xmlnodes::localname(a)) + "=" + xmlnodes::textof(a));
    const std::string first = xmlnodes::textof(xmlnodes::firstelement(op));
    // The document a call is about: its number argument.
    const std::string number = xmlnodes::child(op, "documentNumber") ? textof(op, "documentNumber") : first;
    if (operation == "CheckCredit") {
      if (refused_.count(first)) {
        result = "Contact Credit Control: customer " + first + " is over its limit";
        return false;
      }
      auto limit = limits_.find(first);
      const double amount = std::strtod(textof(op, "orderAmount").c_str(), nullptr);
      const bool ok = limit == limits_.end() || amount <= limit->second;
      result = std::string("<return_value>") + (ok ? "true" : "false") + "</return_value>";
    } else if (operation == "GetDespatchBinForCustomer") {
      result = "<return_value>" + bins_[first] + "</return_value>";
    } else if (operation == "TransferStockToLab") {
      return true;
    } else if (!order(number)) {
      result = "Document " + number + " could not be found";
      return false;
    }
    return true;
  }

  // A filter on a field names the values it takes, "|" between them; the
  // flow filters ("..._Filter") narrow sums the double does not keep.
  std::string readmultiple(const Page& page, pugi::xml_node op) {
    std::vector<std::pair<std::string, std::string>> criteria;
    for (pugi::xml_node f : op.children())
      if (xmlnodes::localname(f) == "filter") criteria.emplace_back(textof(f, "Field"), textof(f, "Criteria"));
    const std::string bookmark = textof(op, "bookmarkKey");
    const int setsize = std::atoi(textof(op, "setSize").c_str());
    bool started = bookmark.empty();
    int count = 0;
    std::string out;
    for (const Stored& s : pages_[page.path]) {
      if (!started) {
        started = textof(s.record(), "Key") == bookmark;
        continue;
      }
      bool wanted = true;
      for (const auto& [field, values] : criteria) {
        if (field.size() > 7 && field.compare(field.size() - 7, 7, "_Filter") == 0) continue;
        wanted = wanted && ("|" + values + "|").find("|" + textof(s.record(), field) + "|") != std::string::npos;
      }
      if (!wanted || (setsize > 0 && count == setsize)) continue;
      out += xmltext(s.record());
      ++count;
    }
    return out;
  }

  // Create or Update of a record; the stored record is the answer.
  bool write(const Page& page, const std::string& operation, pugi::xml_node record, std::string& result) {
    const bool orders = !page.numberprefix.empty();
    std::string id = idof(page, record);
    Stored* stored = nullptr;
    if (operation == "Create") {
      if (orders) {
        id = page.numberprefix + std::to_string(++numbers_[page.numberprefix] + page.numberbase);
      } else if (id.empty() || find(page.path, page.idfield, id)) {
        result = "The " + std::string(page.record) + " needs a new " + page.idfield;
        return false;
      }
      auto doc = std::make_unique<pugi::xml_document>();
      pugi::xml_node made = doc->append_child(page.record);
      put(made, "Key", page.keyprefix + id);
      put(made, page.idfield, id);
      store(page, std::move(doc));
      stored = find(page.path, page.idfield, id);
    } else {
      stored = find(page.path, page.idfield, id);
      if (!stored) {
        result = "The " + std::string(page.record) + " " + id + " could not be found.";
        return false;
      }
    }
    pugi::xml_node into = stored->record();
    const bool release = textof(record, "Release") == "true";
    const std::string customer = textof(into, "Sell_to_Customer_No");
    const std::string newcustomer = textof(record, "Sell_to_Customer_No");
    const std::string who = newcustomer.empty() ? customer : newcustomer;
    if (release && refused_.count(who)) {
      result = "Contact Credit Control before releasing " + id;
      return false;
    }
    merge(into, record);
    put(into, "Key", page.keyprefix + id);
    put(into, page.idfield, id);
    if (operation == "Update") stored->updated = true;
    for (pugi::xml_node l : xmlnodes::child(into, "Lines").children()) put(l, "Document_No", id);
    if (holds_.count(who)) put(into, "On_Hold", holds_[who]);
    result = xmltext(into);
    return true;
  }

  TestCertificate certificate_;
  LocalHttpServer server_;
  mutable std::mutex mu_;
  std::atomic<bool> stall_{false}, down_{false};
  std::map<std::string, std::string> bins_, holds_, faults_;
  std::set<std::string> refused_, kept_;
  std::map<std::string, double> limits_;
  std::map<std::string, std::vector<Stored>> pages_;
  std::map<std::string, int> numbers_;
  std::map<std::string, std::vector<std::string>> args_;
  std::vector<std::string> calls_;
};

}  // namespace brevanth::test
