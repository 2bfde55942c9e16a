// A loopback ERP for the tests: its seven web services over HTTPS with basic
// authentication, answering as the ERP does.
//
// It keeps sales, purchase and transfer orders with their lines (numbered
// "SO1001", "PO2001", "TF3001" ... as they are created, each with a Key),
// customers, inventory levels and integration events (acknowledged by
// UpdateMultiple), and a delivery bin per customer. It can hold a
// customer's orders (On_Hold), refuse credit ("Contact Credit Control" on
// CheckCredit and on release), fail the next call of an operation with a
// SOAP fault, stall (answer nothing) or be down (503). Every call is noted
// as "<Page or Codeunit>:<operation>" in `calls()`.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "integrations/erp/zydynamics.h"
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
  void addcustomer(const std::string& no, const std::string& fieldsxml) {
    std::lock_guard<std::mutex> lock(mu_);
    customers_[no] = "<CustomerIntegration><Key>CUS;" + no + "</Key><No>" + no + "</No>" + fieldsxml +
                     "</CustomerIntegration>";
  }
  void addlevel(const std::string& no, const std::string& fieldsxml) {
    std::lock_guard<std::mutex> lock(mu_);
    levels_[no] = "<InventoryLevels><No>" + no + "</No>" + fieldsxml + "</InventoryLevels>";
  }
  void addevent(int id, const std::string& fieldsxml) {
    std::lock_guard<std::mutex> lock(mu_);
    events_[id] = {"<Key>EV;" + std::to_string(id) + "</Key><Event_ID>" + std::to_string(id) + "</Event_ID>" +
                       fieldsxml,
                   false};
  }
  bool acknowledged(int id) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = events_.find(id);
    return it != events_.end() && it->second.acknowledged;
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
  // The stored document of a number ("SO1001"), as its record element; empty when none.
  std::string document(const std::string& no) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = documents_.find(no);
    return it == documents_.end() ? std::string() : xmltext(it->second->document_element());
  }
  // A stored document's field, or a field of its line `lineno` (0: the header).
  std::string field(const std::string& no, const std::string& name, int lineno = 0) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = documents_.find(no);
    if (it == documents_.end()) return "";
    pugi::xml_node record = it->second->document_element();
    if (lineno != 0) record = findline(record, std::to_string(lineno));
    return xmlnodes::textof(xmlnodes::child(record, name));
  }
  int linecount(const std::string& no) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = documents_.find(no);
    if (it == documents_.end()) return 0;
    int n = 0;
    for (pugi::xml_node l : xmlnodes::child(it->second->document_element(), "Lines").children()) n += l ? 1 : 0;
    return n;
  }
  // The codeunit's arguments of its last call of `operation`, "name=value" each.
  std::vector<std::string> lastargs(const std::string& operation) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = args_.find(operation);
    return it == args_.end() ? std::vector<std::string>() : it->second;
  }

 private:
  struct Event {
    std::string xml;
    bool acknowledged;
  };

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
      if (xmlnodes::textof(xmlnodes::child(l, "Line_No")) == lineno) return l;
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
          pugi::xml_node stored = findline(into, xmlnodes::textof(xmlnodes::child(l, "Line_No")));
          if (!stored) {
            stored = lines.append_child(std::string(xmlnodes::localname(l)).c_str());
            put(stored, "Key", "LINE;" + xmlnodes::textof(xmlnodes::child(l, "Line_No")));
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

  LocalHttpServer::Reply answer(const LocalHttpServer::Request& r) {
    if (down_) return {LocalHttpServer::status(503, "Service Unavailable", "maintenance"), 0};
    if (stall_) return {"", LocalHttpServer::kSilent};
    if (r.header("Authorization") != "Basic " + base64encode(std::string(kUser) + ":" + kPassword))
      return {LocalHttpServer::status(401, "Unauthorized", ""), 0};
    const size_t at = r.target.find("/ws/Lab/");
    const std::string path = at == std::string::npos ? "" : r.target.substr(at + 8);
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
    if (path.rfind("Codeunit/", 0) == 0) {
      if (!codeunit(op, operation, result)) return fault(result);
      return {LocalHttpServer::ok(envelope(ns, operation + "_Result", result), "text/xml; charset=utf-8"), 0};
    }
    if (operation == "ReadMultiple") {
      result = "<ReadMultiple_Result>" + readmultiple(path, op) + "</ReadMultiple_Result>";
    } else if (operation == "UpdateMultiple") {
      for (pugi::xml_node e : xmlnodes::firstelement(op).children()) {
        auto it = events_.find(std::stoi("0" + xmlnodes::textof(xmlnodes::child(e, "Event_ID"))));
        if (it != events_.end()) it->second.acknowledged = xmlnodes::textof(xmlnodes::child(e, "Acknowledged")) == "true";
      }
    } else if (operation == "Create" || operation == "Update") {
      if (!write(path, operation, xmlnodes::firstelement(op), result)) return fault(result);
    } else {
      return fault("Operation " + operation + " is not served by this ERP");
    }
    return {LocalHttpServer::ok(envelope(ns, operation + "_Result", result), "text/xml; charset=utf-8"), 0};
  }

  bool codeunit(pugi::xml_node op, const std::string& operation, std::string& result) {
    std::vector<std::string>& args = args_[operation];
    args.clear();
    for (pugi::xml_node a : op.children())
      if (a.type() == pugi::node_element) args.push_back(std::string(xmlnodes::localname(a)) + "=" + xmlnodes::textof(a));
    const std::string first = xmlnodes::textof(xmlnodes::firstelement(op));
    if (operation == "CheckCredit") {
      if (refused_.count(first)) {
        result = "Contact Credit Control: customer " + first + " is over its limit";
        return false;
      }
      result = "<return_value>true</return_value>";
    } else if (operation == "GetDespatchBinForCustomer") {
      result = "<return_value>" + bins_[first] + "</return_value>";
    } else if (documents_.count(first) == 0 && operation != "TransferStockToLab") {
      result = "Document " + first + " could not be found";
      return false;
    }
    return true;
  }

  std::string readmultiple(const std::string& path, pugi::xml_node op) {
    std::map<std::string, std::string> criteria;
    for (pugi::xml_node f : op.children())
      if (xmlnodes::localname(f) == "filter")
        criteria[xmlnodes::textof(xmlnodes::child(f, "Field"))] = xmlnodes::textof(xmlnodes::child(f, "Criteria"));
    std::string out;
    auto wanted = [&](const std::string& no) {
      const std::string c = "|" + criteria["No"] + "|";
      return c.find("|" + no + "|") != std::string::npos;
    };
    if (path == "Page/CustomerIntegration") {
      for (const auto& [no, xml] : customers_) out += wanted(no) ? xml : "";
    } else if (path == "Page/InventoryLevels") {
      for (const auto& [no, xml] : levels_) out += wanted(no) ? xml : "";
    } else if (path == "Page/IntegrationEvents") {
      for (const auto& [id, e] : events_)
        if (!e.acknowledged)
          out += "<IntegrationEvents>" + e.xml + "<Acknowledged>false</Acknowledged></IntegrationEvents>";
    }
    return out;
  }

  // Create or Update of an order; the stored record is the answer.
  bool write(const std::string& path, const std::string& operation, pugi::xml_node record, std::string& result) {
    const std::string prefix = path == "Page/SalesOrderImport"      ? "SO"
                               : path == "Page/PurchaseOrderImport" ? "PO"
                               : path == "Page/TransferOrders"      ? "TF"
                                                                    : "";
    if (prefix.empty()) {
      result = "Page " + path + " takes no " + operation;
      return false;
    }
    std::string no = xmlnodes::textof(xmlnodes::child(record, "No"));
    if (operation == "Create") {
      no = prefix + std::to_string(++numbers_[prefix] + (prefix == "SO" ? 1000 : prefix == "PO" ? 2000 : 3000));
      auto doc = std::make_unique<pugi::xml_document>();
      pugi::xml_node stored = doc->append_child(std::string(xmlnodes::localname(record)).c_str());
      put(stored, "Key", "KEY;" + no);
      put(stored, "No", no);
      documents_[no] = std::move(doc);
    } else if (documents_.count(no) == 0) {
      result = "The " + std::string(xmlnodes::localname(record)) + " " + no + " could not be found.";
      return false;
    }
    pugi::xml_node stored = documents_[no]->document_element();
    const bool release = xmlnodes::textof(xmlnodes::child(record, "Release")) == "true";
    const std::string customer = xmlnodes::textof(xmlnodes::child(stored, "Sell_to_Customer_No"));
    const std::string newcustomer = xmlnodes::textof(xmlnodes::child(record, "Sell_to_Customer_No"));
    const std::string who = newcustomer.empty() ? customer : newcustomer;
    if (release && refused_.count(who)) {
      result = "Contact Credit Control before releasing " + no;
      return false;
    }
    merge(stored, record);
    put(stored, "Key", "KEY;" + no);
    put(stored, "No", no);
    for (pugi::xml_node l : xmlnodes::child(stored, "Lines").children()) put(l, "Document_No", no);
    if (holds_.count(who)) put(stored, "On_Hold", holds_[who]);
    result = xmltext(stored);
    return true;
  }

  TestCertificate certificate_;
  LocalHttpServer server_;
  mutable std::mutex mu_;
  std::atomic<bool> stall_{false}, down_{false};
  std::map<std::string, std::string> customers_, levels_, bins_, holds_, faults_;
  std::map<int, Event> events_;
  std::set<std::string> refused_;
  std::map<std::string, std::unique_ptr<pugi::xml_document>> documents_;
  std::map<std::string, int> numbers_;
  std::map<std::string, std::vector<std::string>> args_;
  std::vector<std::string> calls_;
};

}  // namespace brevanth::test
