/*
 * Makes one SOAP 1.1 call at a time and turns its outcome into a TErpReply. Invoke first has
 * resolve settle the address, then posts the envelope from ErpEnvelope and sorts the answer into
 * no reply, fault, HTTP error, unrecognized body or result. URL doubles as the cache of an address
 * found through a WSDL. The two error helpers word failures of both the WSDL fetch and the call
 * itself, so both paths read alike.
 */
#include "integrations/erp/erpservice.h"
#include "platform/xmlnodes.h"

#include <fmt/core.h>

#include "integrations/erp/erpxml.h"
#include "platform/httprequest.h"
#include "platform/urlmask.h"
#include "platform/visibleline.h"
#include "platform/wsdl.h"
#include "platform/xmltext.h"

namespace brevanth {

// The namespace goes out twice in a call, as the request element's xmlns and inside SOAPAction, so
// a change here alters both. Page namespaces are in lower case; the codeunit's keeps its capitals.
const TErpPortDefn SalesOrderImport_PortDefn{"SalesOrderImport_Port", "SalesOrderImport_Service",
                                             "urn:microsoft-dynamics-schemas/page/salesorderimport",
                                             "Page/SalesOrderImport"};
const TErpPortDefn InventoryLevels_PortDefn{"InventoryLevels_Port", "InventoryLevels_Service",
                                            "urn:microsoft-dynamics-schemas/page/inventorylevels",
                                            "Page/InventoryLevels"};
const TErpPortDefn CustomerIntegration_PortDefn{"CustomerIntegration_Port", "CustomerIntegration_Service",
                                                "urn:microsoft-dynamics-schemas/page/customerintegration",
                                                "Page/CustomerIntegration"};
const TErpPortDefn PurchaseOrderImport_PortDefn{"PurchaseOrderImport_Port", "PurchaseOrderImport_Service",
                                                "urn:microsoft-dynamics-schemas/page/purchaseorderimport",
                                                "Page/PurchaseOrderImport"};
const TErpPortDefn TransferOrders_PortDefn{"TransferOrders_Port", "TransferOrders_Service",
                                           "urn:microsoft-dynamics-schemas/page/transferorders",
                                           "Page/TransferOrders"};
const TErpPortDefn OrderIntegrationFunctions_PortDefn{
    "OrderIntegrationFunctions_Port", "OrderIntegrationFunctions",
    "urn:microsoft-dynamics-schemas/codeunit/OrderIntegrationFunctions", "Codeunit/OrderIntegrationFunctions"};
const TErpPortDefn IntegrationEvents_PortDefn{"IntegrationEvents_Port", "IntegrationEvents_Service",
                                              "urn:microsoft-dynamics-schemas/page/integrationevents",
                                              "Page/IntegrationEvents"};

namespace {

using xmlnodes::firstelement;
using xmlnodes::textof;

constexpr const char* kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

// A status without its own wording shows the server's status line, or the bare number when that
// line is empty, e.g. "HTTP status 500".
std::string statuserror(long status, const std::string& statusline) {
  switch (status) {
    case 503: return "Service unavailable (503)";
    case 502: return "Bad Gateway (502)";
    case 404: return "Not found (404)";
    case 403: return "Forbidden (403)";
    case 401: return "Unauthorized (401): the ERP refused the user name or password";
    default: return statusline.empty() ? fmt::format("HTTP status {}", status) : statusline;
  }
}

}  // namespace

std::string ErpPortUrl(const std::string& wsaddr, const std::string& page, const TErpPortDefn& port) {
  if (wsaddr.empty()) return "";
  // Leading slashes come off the path and a trailing slash of the base is reused, so "base/" with
  // "/Page/TransferOrders" gives "base/Page/TransferOrders".
  std::string path = page.empty() ? port.path : page;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  return wsaddr.back() == '/' ? wsaddr + path : wsaddr + "/" + path;
}

std::string ErpTransportError(const HttpReply& reply, const std::string& address) {
  if (reply.refused) return reply.error;  // an unsafe request, never sent
  const std::string url = MaskUrlCredentials(address);
  switch (reply.failure) {
    case HttpFailure::timedout: return fmt::format("Timed Out ({}: {})", url, reply.error);
    case HttpFailure::couldnotconnect: return fmt::format("Service unavailable ({}: {})", url, reply.error);
    default: return fmt::format("{}: {}", url, reply.error);
  }
}

bool TErpTransport::resolve(std::string& error) {
  // A filled URL wins over WSDLLocation, so a successful fetch is not repeated; after a failed one
  // URL stays empty and the next call tries again.
  if (!URL.empty()) return true;
  if (WSDLLocation.empty()) {
    error = "no ERP web-service address";
    return false;
  }
  HttpRequest request;
  request.url = WSDLLocation;
  request.username = UserName;
  request.password = Password;
  // Service and Port are the transport's own fields, not taken from the TErpPortDefn given to
  // Invoke, so in WSDL mode they must be set before the first call.
  const TWsdlFetch fetched = FetchWsdlPortAddress(request, options, Service, Port);
  if (fetched.ok) {
    URL = fetched.address;
    return true;
  }
  // The fetch's own error stands only when a reply with status 200 came and the fetch still
  // failed; a missing reply or another status replaces it with its own wording.
  std::string why = fetched.error;
  if (!fetched.reply.replied) {
    why = ErpTransportError(fetched.reply, WSDLLocation);
  } else if (fetched.reply.status != 200) {
    why = statuserror(fetched.reply.status, fetched.reply.statusline);
  }
  // Worded so the cause rule takes it for an availability problem.
  error = WsdlLoadError(WSDLLocation, why);
  return false;
}

std::string ErpEnvelope(const TErpPortDefn& port, const std::string& operation,
                        const std::function<void(pugi::xml_node request)>& args, TXmlRepairs* repairs) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  pugi::xml_node envelope = doc.append_child("soap:Envelope");
  envelope.append_attribute("xmlns:soap") = kEnvelopeNs;
  pugi::xml_node request = envelope.append_child("soap:Body").append_child(operation.c_str());
  // Set as the default namespace, so the unprefixed elements that `args` appends belong to the
  // port's namespace without naming it.
  request.append_attribute("xmlns") = port.ns;
  // Calling an empty std::function would throw; without `args` the operation goes out as an empty
  // element.
  if (args) args(request);
  return xmldocumenttext(doc, "", pugi::format_raw, repairs);
}

TErpReply TErpTransport::Invoke(const TErpPortDefn& port, const std::string& operation,
                                const std::function<void(pugi::xml_node request)>& args) {
  TErpReply result;
  std::string why;
  if (!resolve(why)) {
    result.error = fmt::format("{}.{}: {}", port.name, operation, why);
    return result;
  }
  const std::string& url = URL;
  HttpRequest request;
  request.url = url;
  request.post = true;
  TXmlRepairs repairs;
  request.body = ErpEnvelope(port, operation, args, &repairs);
  if (repairs.count != 0 && lognote) lognote(fmt::format("{}.{}: {}", port.name, operation, repairs.note()));
  request.contenttype = "text/xml; charset=utf-8";
  request.headers.push_back(fmt::format("SOAPAction: \"{}:{}\"", port.ns, operation));
  request.username = UserName;
  request.password = Password;
  const HttpReply reply = HttpSend(request, options);
  result.status = reply.status;
  if (!reply.replied) {
    result.error = ErpTransportError(reply, url);
    return result;
  }
  // The document is on the heap because result.result is a handle into it: the reply can be moved,
  // but the node must not be used once `doc` is gone.
  result.doc = std::make_unique<pugi::xml_document>();
  const pugi::xml_parse_result parsed = result.doc->load_buffer(reply.body.data(), reply.body.size());
  // Text that does not parse leaves envelope, body and answer empty, so it is reported by the
  // status check, or as unrecognized when the status is 200.
  pugi::xml_node envelope = parsed ? firstelement(*result.doc) : pugi::xml_node();
  pugi::xml_node body = erplocalname(envelope) == "Envelope" ? erpchild(envelope, "Body") : pugi::xml_node();
  pugi::xml_node answer = firstelement(body);
  // Tested before the status because SOAP 1.1 sends faults with HTTP 500; the other way round the
  // ERP's message would be lost behind a status text.
  if (answer && erplocalname(answer) == "Fault") {
    result.fault = true;
    // The ERP's words, for error texts and logs.
    result.error = VisibleLine(textof(erpchild(answer, "faultstring")));
    if (result.error.empty()) result.error = "the ERP reported a fault without a message";
    return result;
  }
  if (reply.status != 200) {
    result.error = statuserror(reply.status, reply.statusline);
    return result;
  }
  if (!answer) {
    result.error = fmt::format("{}.{}: invalid or unrecognized response", port.name, operation);
    return result;
  }
  result.result = answer;
  result.ok = true;
  return result;
}

}  // namespace brevanth
