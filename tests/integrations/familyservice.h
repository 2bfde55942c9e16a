// A loopback family web service for the tests: an HTTPS server that reads
// each SOAP call as the service does (the operation, its one argument
// percent-decoded and split into its "&" items) and answers as the service
// does: percent-encoded lines, "Error:" refusals, SOAP faults or silence.
#pragma once

#include <pugixml.hpp>

#include <mutex>
#include <string>
#include <vector>

#include "foundation/delimited.h"
#include "tests/platform/localhttpserver.h"
#include "tests/platform/testcertificate.h"

namespace brevanth::test {

class FamilyService {
 public:
  enum class Kind { Lines, Fault, Silence };
  struct Answer {
    Kind kind = Kind::Lines;
    std::string text;  // the reply (lines joined by CR LF) or the fault's message
  };
  struct Call {
    std::string path;
    std::string soapaction;
    std::string operation;
    std::string argument;  // as it travelled
    std::string decoded;
    StringList items;
    // The value of the first item of that name (exact case); "<none>" when absent.
    std::string item(const std::string& name) const {
      for (const std::string& i : items)
        if (i.rfind(name + "=", 0) == 0) return i.substr(name.size() + 1);
      return "<none>";
    }
  };

  explicit FamilyService(const TestCertificate& certificate) : server_(certificate) {
    server_.handle([this](const LocalHttpServer::Request& r) { return respond(r); });
  }

  std::string url(const std::string& path) const { return server_.url(path); }
  LocalHttpServer& server() { return server_; }

  // How `operation` answers from now on ("OK" by default).
  void answer(const std::string& operation, Answer a) {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& [op, ans] : answers_)
      if (op == operation) {
        ans = std::move(a);
        return;
      }
    answers_.emplace_back(operation, std::move(a));
  }

  std::vector<Call> calls() const {
    std::lock_guard<std::mutex> lock(mu_);
    return calls_;
  }

  // Every character but letters and digits as "%XX" of its byte.
  static std::string encode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
      if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        out.push_back(static_cast<char>(c));
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
    return out;
  }

 private:
  // "%XX" as the Latin-1 character of that byte, in UTF-8.
  static std::string decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      unsigned int c = static_cast<unsigned char>(text[i]);
      if (text[i] == '%' && i + 2 < text.size()) {
        c = static_cast<unsigned int>(std::stoul(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
      }
      if (c < 0x80) {
        out.push_back(static_cast<char>(c));
      } else {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
    return out;
  }

  static std::string envelope(const std::string& inner) {
    return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>" +
           inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  }

  LocalHttpServer::Reply respond(const LocalHttpServer::Request& r) {
    Call call;
    call.path = r.target;
    call.soapaction = r.header("SOAPAction");
    pugi::xml_document doc;
    if (doc.load_buffer(r.body.data(), r.body.size())) {
      pugi::xml_node op = doc.first_child().first_child().first_child();
      call.operation = op.name();
      call.operation = call.operation.substr(call.operation.find(':') + 1);
      call.argument = op.first_child().text().get();
      call.decoded = decode(call.argument);
      splitdelimited(call.decoded, call.items, '&');
    }
    Answer a{Kind::Lines, "OK"};
    {
      std::lock_guard<std::mutex> lock(mu_);
      calls_.push_back(call);
      for (const auto& [op, ans] : answers_)
        if (op == call.operation) a = ans;
    }
    switch (a.kind) {
      case Kind::Silence:
        return {"", LocalHttpServer::kSilent};
      case Kind::Fault:
        return {LocalHttpServer::status(500, "Internal Server Error",
                                        envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" +
                                                 a.text + "</faultstring></SOAP-ENV:Fault>"),
                                        "text/xml"),
                0};
      case Kind::Lines:
        break;
    }
    return {LocalHttpServer::ok(envelope("<NS1:" + call.operation + "Response xmlns:NS1=\"urn:x\"><return>" +
                                         encode(a.text) + "</return></NS1:" + call.operation + "Response>"),
                                "text/xml"),
            0};
  }

  LocalHttpServer server_;
  mutable std::mutex mu_;
  std::vector<std::pair<std::string, Answer>> answers_;
  std::vector<Call> calls_;
};

}  // namespace brevanth::test
