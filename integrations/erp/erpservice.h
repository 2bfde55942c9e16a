// The ERP's seven web services and one call to them: SOAP 1.1,
// document/literal, over HTTPS with basic authentication.
//
// A port is known by its namespace, its service and port names and its
// path behind the company's web-service base address. A call goes through
// the port's transport, which knows the address and the account: it posts
// one envelope whose body is the operation's element in the port's
// namespace, with the SOAPAction "<namespace>:<operation>". Nothing is
// thrown: a transport failure, an HTTP error or a SOAP fault comes back as
// the reply's error text, worded so the ERP link can tell them apart:
// "Timed Out ..." when the service fell silent, "Service unavailable ..."
// when it refused the connection or answered 503, the faultstring for a
// SOAP fault, "Unable to load WSDL File ..." when the service description
// could not be fetched. The password travels only over https and never
// appears in an error text. The envelope is always XML 1.0
// (platform/xmltext.h): what a value held that XML 1.0 cannot carry is
// replaced, and the transport's `lognote` is told so.
#pragma once

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>

#include "platform/httpoptions.h"
#include "platform/httprequest.h"

namespace brevanth {

struct TXmlRepairs;

struct TErpPortDefn {
  const char* name;     // the port, e.g. "SalesOrderImport_Port"
  const char* service;  // its service in the ERP's WSDL, e.g. "SalesOrderImport_Service"
  const char* ns;
  const char* path;  // behind the base address, e.g. "Page/SalesOrderImport"
};

extern const TErpPortDefn SalesOrderImport_PortDefn;
extern const TErpPortDefn InventoryLevels_PortDefn;
extern const TErpPortDefn CustomerIntegration_PortDefn;
extern const TErpPortDefn PurchaseOrderImport_PortDefn;
extern const TErpPortDefn TransferOrders_PortDefn;
extern const TErpPortDefn OrderIntegrationFunctions_PortDefn;
extern const TErpPortDefn IntegrationEvents_PortDefn;

// The address of a port behind the base address `wsaddr` (one "/" between
// them): `page` when the laboratory set one, else the port's own path.
// Empty when `wsaddr` is.
std::string ErpPortUrl(const std::string& wsaddr, const std::string& page, const TErpPortDefn& port);

struct TErpReply {
  bool ok = false;
  bool fault = false;  // the ERP answered with a SOAP fault
  std::string error;
  long status = 0;     // the HTTP status; 0 when no reply came
  std::unique_ptr<pugi::xml_document> doc;
  pugi::xml_node result;  // the "<operation>_Result" element when ok
};

// Where a port's calls go and as whom. In URL mode `URL` is the service's
// address. In WSDL mode `URL` starts empty and `WSDLLocation` names the
// service description: the first call fetches it (with the same account)
// and takes the address it gives for the port `Port` of the service
// `Service` (platform/wsdl.h).
class TErpTransport {
 public:
  std::string URL;
  std::string WSDLLocation;
  std::string Service;
  std::string Port;
  std::string UserName;
  std::string Password;
  HttpOptions options;
  // Told when a request's values held characters XML 1.0 cannot carry.
  std::function<void(const std::string&)> lognote;

  // Calls `operation` of `port`; `args` fills the request element.
  TErpReply Invoke(const TErpPortDefn& port, const std::string& operation,
                   const std::function<void(pugi::xml_node request)>& args);

 private:
  bool resolve(std::string& error);
};

// The envelope of one call (also what the tests compare against); what was
// replaced goes to `repairs`.
std::string ErpEnvelope(const TErpPortDefn& port, const std::string& operation,
                        const std::function<void(pugi::xml_node request)>& args, TXmlRepairs* repairs = nullptr);

// What a transfer to `address` that brought no reply means to the ERP
// link's cause rule, judged by the failure's kind: "Timed Out (...)" for
// silence, "Service unavailable (...)" for a connection that could not be
// made, the transfer's own text otherwise. A password in the address is
// shown as "***".
std::string ErpTransportError(const HttpReply& reply, const std::string& address);

}  // namespace brevanth
