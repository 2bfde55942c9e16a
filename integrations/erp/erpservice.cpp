#include "integrations/erp/erpservice.h"
#include "platform/xmlnodes.h"

#include <fmt/core.h>

#include "integrations/erp/erpxml.h"
#include "platform/httprequest.h"
#include "platform/xmltext.h"

namespace brevanth {

const TErpPortDefn SalesOrderImport_Port{"SalesOrderImport_Port",
                                         "urn:microsoft-dynamics-schemas/page/salesorderimport",
                                         "Page/SalesOrderImport"};
const TErpPortDefn InventoryLevels_Port{"InventoryLevels_Port", "urn:microsoft-dynamics-schemas/page/inventorylevels",
                                        "Page/InventoryLevels"};
const TErpPortDefn CustomerIntegration_Port{"CustomerIntegration_Port",
                                            "urn:microsoft-dynamics-schemas/page/customerintegration",
                                            "Page/CustomerIntegration"};
const TErpPortDefn PurchaseOrderImport_Port{"PurchaseOrderImport_Port",
                                            "urn:microsoft-dynamics-schemas/page/purchaseorderimport",
                                            "Page/PurchaseOrderImport"};
const TErpPortDefn TransferOrders_Port{"TransferOrders_Port", "urn:microsoft-dynamics-schemas/page/transferorders",
                                       "Page/TransferOrders"};
const TErpPortDefn OrderIntegrationFunctions_Port{
    "OrderIntegrationFunctions_Port", "urn:microsoft-dynamics-schemas/codeunit/OrderIntegrationFunctions",
    "Codeunit/OrderIntegrationFunctions"};
const TErpPortDefn IntegrationEvents_Port{"IntegrationEvents_Port",
                                          "urn:microsoft-dynamics-schemas/page/integrationevents",
                                          "Page/IntegrationEvents"};

namespace {

using xmlnodes::firstelement;
using xmlnodes::textof;

constexpr const char* kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

// What a transfer that brought no reply means to the ERP link's cause rule.
std::string transporterror(const HttpReply& reply, const std::string& url) {
  if (reply.refused) return reply.error;  // an unsafe request, never sent
  if (reply.error.rfind("Timeout was reached", 0) == 0) return fmt::format("Timed Out ({}: {})", url, reply.error);
  if (reply.error.rfind("Couldn't connect", 0) == 0)
    return fmt::format("Service unavailable ({}: {})", url, reply.error);
  return fmt::format("{}: {}", url, reply.error);
}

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

std::string TErpService::PortUrl(const TErpPortDefn& port) const {
  if (wsaddr.empty()) return "";
  std::string path = pagepath.empty() ? port.path : pagepath;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  return wsaddr.back() == '/' ? wsaddr + path : wsaddr + "/" + path;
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
  request.append_attribute("xmlns") = port.ns;
  if (args) args(request);
  return xmldocumenttext(doc, "", pugi::format_raw, repairs);
}

TErpReply TErpService::Invoke(const TErpPortDefn& port, const std::string& operation,
                              const std::function<void(pugi::xml_node request)>& args) const {
  TErpReply result;
  const std::string url = PortUrl(port);
  if (url.empty()) {
    result.error = fmt::format("{}.{}: no ERP web-service address", port.name, operation);
    return result;
  }
  HttpRequest request;
  request.url = url;
  request.post = true;
  TXmlRepairs repairs;
  request.body = ErpEnvelope(port, operation, args, &repairs);
  if (repairs.count != 0 && lognote) lognote(fmt::format("{}.{}: {}", port.name, operation, repairs.note()));
  request.contenttype = "text/xml; charset=utf-8";
  request.headers.push_back(fmt::format("SOAPAction: \"{}:{}\"", port.ns, operation));
  request.username = wsuser;
  request.password = wspassword;
  const HttpReply reply = HttpSend(request, options);
  result.status = reply.status;
  if (!reply.replied) {
    result.error = transporterror(reply, url);
    return result;
  }
  result.doc = std::make_unique<pugi::xml_document>();
  const pugi::xml_parse_result parsed = result.doc->load_buffer(reply.body.data(), reply.body.size());
  pugi::xml_node envelope = parsed ? firstelement(*result.doc) : pugi::xml_node();
  pugi::xml_node body = erplocalname(envelope) == "Envelope" ? erpchild(envelope, "Body") : pugi::xml_node();
  pugi::xml_node answer = firstelement(body);
  if (answer && erplocalname(answer) == "Fault") {
    result.fault = true;
    result.error = textof(erpchild(answer, "faultstring"));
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
