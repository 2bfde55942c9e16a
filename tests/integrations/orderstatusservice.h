// A loopback order-status service for the tests: an HTTPS server that keeps
// every envelope it receives byte for byte, reads its fields by local name,
// and answers as the service does: ok, not ok (with an error message), a
// SOAP fault with its detail, silence, or a connection closed without a
// reply (the service down).
#pragma once

#include <pugixml.hpp>

#include <mutex>
#include <string>
#include <vector>

#include "tests/platform/localhttpserver.h"
#include "tests/platform/testcertificate.h"

namespace brevanth::test {

class OrderStatusService {
 public:
  enum class Kind { Ok, NotOk, Fault, Silence, Down };
  struct Update {
    std::string store, reference, user, status, warehouse, logistic;
  };

  explicit OrderStatusService(const TestCertificate& certificate) : server_(certificate) {
    server_.handle([this](const LocalHttpServer::Request& r) { return respond(r); });
  }

  std::string url() const { return server_.url("/wsa/wsa1"); }
  void answer(Kind kind) {
    std::lock_guard<std::mutex> lock(mu_);
    kind_ = kind;
  }
  std::vector<std::string> envelopes() const {
    std::lock_guard<std::mutex> lock(mu_);
    return envelopes_;
  }
  std::vector<std::string> soapactions() const {
    std::lock_guard<std::mutex> lock(mu_);
    return soapactions_;
  }
  // The updates the service took (answered ok or not ok).
  std::vector<Update> taken() const {
    std::lock_guard<std::mutex> lock(mu_);
    return taken_;
  }
  // "reference/status/user" of each update taken.
  std::vector<std::string> takensummary() const {
    std::vector<std::string> out;
    for (const Update& u : taken()) out.push_back(u.reference + "/" + u.status + "/" + u.user);
    return out;
  }

 private:
  static std::string field(const pugi::xml_node& call, const char* name) {
    for (pugi::xml_node n = call.first_child(); n; n = n.next_sibling()) {
      std::string local = n.name();
      local = local.substr(local.find(':') + 1);
      if (local == name) return n.text().get();
    }
    return "<none>";
  }

  static std::string envelope(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
           inner + "</soap:Body></soap:Envelope>";
  }

  LocalHttpServer::Reply respond(const LocalHttpServer::Request& r) {
    Kind kind;
    Update update;
    {
      std::lock_guard<std::mutex> lock(mu_);
      kind = kind_;
      envelopes_.push_back(r.body);
      soapactions_.push_back(r.header("SOAPAction"));
    }
    pugi::xml_document doc;
    if (doc.load_buffer(r.body.data(), r.body.size())) {
      pugi::xml_node call = doc.child("SOAP-ENV:Envelope").child("SOAP-ENV:Body").first_child();
      update = {field(call, "iP_Store"),          field(call, "iP_Reference"),
                field(call, "ip_User"),           field(call, "iP_Status"),
                field(call, "iP_Warehouse_data"), field(call, "iP_Logistic_data")};
    }
    switch (kind) {
      case Kind::Silence: return {"", LocalHttpServer::kSilent};
      case Kind::Down: return {"", 0};
      case Kind::Fault:
        return {LocalHttpServer::status(
                    500, "Internal Server Error",
                    envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Update refused"
                             "</faultstring><detail><ns1:FaultDetail xmlns:ns1=\"urn:soap-fault:details\">"
                             "<errorMessage>Store " + update.store + " unknown</errorMessage><requestID>R-" +
                             update.reference + "</requestID></ns1:FaultDetail></detail></soap:Fault>"),
                    "text/xml"),
                0};
      case Kind::Ok:
      case Kind::NotOk: break;
    }
    {
      std::lock_guard<std::mutex> lock(mu_);
      taken_.push_back(update);
    }
    const bool ok = kind == Kind::Ok;
    return {LocalHttpServer::ok(
                envelope("<ns:Order_status_updResponse xmlns:ns=\"Order_Update/Order_Update\"><ns:result>" +
                         std::string(ok ? "0" : "1") + "</ns:result><ns:oP_ok>" + (ok ? "true" : "false") +
                         "</ns:oP_ok><ns:oP_Result>Job " + update.reference + "</ns:oP_Result><ns:oP_ErrorMessage>" +
                         (ok ? "" : "Job not found") + "</ns:oP_ErrorMessage></ns:Order_status_updResponse>"),
                "text/xml; charset=utf-8"),
            0};
  }

  LocalHttpServer server_;
  mutable std::mutex mu_;
  Kind kind_ = Kind::Ok;
  std::vector<std::string> envelopes_;
  std::vector<std::string> soapactions_;
  std::vector<Update> taken_;
};

}  // namespace brevanth::test
