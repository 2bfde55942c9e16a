// The ERP's seven web services and one call to them: SOAP 1.1,
// document/literal, over HTTPS with basic authentication.
//
// A port is known by its namespace and its path behind the company's
// web-service base address. A call posts one envelope whose body is the
// operation's element in the port's namespace, with the SOAPAction
// "<namespace>:<operation>". Nothing is thrown: a transport failure, an HTTP
// error or a SOAP fault comes back as the reply's error text, worded so the
// ERP link can tell them apart: "Timed Out ..." when the service fell
// silent, "Service unavailable ..." when it refused the connection or
// answered 503, the faultstring for a SOAP fault. The password travels only
// over https and never appears in an error text. The envelope is always
// XML 1.0 (platform/xmltext.h): what a value held that XML 1.0 cannot carry
// is replaced, and `lognote` is told so.
#pragma once

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>

#include "platform/httpoptions.h"

namespace brevanth {

struct TXmlRepairs;

struct TErpPortDefn {
  const char* name;  // e.g. "SalesOrderImport_Port"
  const char* ns;
  const char* path;  // behind the base address, e.g. "Page/SalesOrderImport"
};

extern const TErpPortDefn SalesOrderImport_Port;
extern const TErpPortDefn InventoryLevels_Port;
extern const TErpPortDefn CustomerIntegration_Port;
extern const TErpPortDefn PurchaseOrderImport_Port;
extern const TErpPortDefn TransferOrders_Port;
extern const TErpPortDefn OrderIntegrationFunctions_Port;
extern const TErpPortDefn IntegrationEvents_Port;

struct TErpReply {
  bool ok = false;
  bool fault = false;  // the ERP answered with a SOAP fault
  std::string error;
  long status = 0;     // the HTTP status; 0 when no reply came
  std::unique_ptr<pugi::xml_document> doc;
  pugi::xml_node result;  // the "<operation>_Result" element when ok
};

class TErpService {
 public:
  // The company's web-service base address; the port's path is appended
  // (with one "/" between them).
  std::string wsaddr;
  std::string wsuser;
  std::string wspassword;
  // The path behind `wsaddr` that the laboratory set for this call's page
  // or codeunit; empty: the port's own path.
  std::string pagepath;
  HttpOptions options;
  // Told when a request's values held characters XML 1.0 cannot carry.
  std::function<void(const std::string&)> lognote;

  // The address of a port: empty when `wsaddr` is.
  std::string PortUrl(const TErpPortDefn& port) const;

  // Calls `operation` of `port`; `args` fills the request element.
  TErpReply Invoke(const TErpPortDefn& port, const std::string& operation,
                   const std::function<void(pugi::xml_node request)>& args) const;
};

// The envelope of one call (also what the tests compare against); what was
// replaced goes to `repairs`.
std::string ErpEnvelope(const TErpPortDefn& port, const std::string& operation,
                        const std::function<void(pugi::xml_node request)>& args, TXmlRepairs* repairs = nullptr);

}  // namespace brevanth
