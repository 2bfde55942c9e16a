/*
 * Sends a job's status to the order-status service as a SOAP message and turns the answer into a
 * reply record or an EOrderUpdateError. GetOrder_UpdateObj gives a client bound to one address,
 * taken as given or looked up in the service's WSDL. Its Order_status_update builds the envelope
 * as text, posts it and has ReadOrderUpdateReply take the answer apart. The error's fault flag
 * separates a fault the service reported from trouble with the address, the connection or the
 * reply. Posts and WSDL lookups both start from the shared options in orderupdatehttpoptions.
 */
#include "integrations/orderstatus/orderupdate.h"

#include <pugixml.hpp>

#include <algorithm>

#include <fmt/core.h>

#include "foundation/urldownload.h"
#include "platform/httprequest.h"
#include "platform/urlmask.h"
#include "platform/visibleline.h"
#include "platform/wsdl.h"
#include "platform/xmlnodes.h"
#include "platform/xmltext.h"

namespace brevanth {
namespace {

constexpr const char* kTypeNs = "Order_Update/Order_Update";

using xmlnodes::firstelement;
using xmlnodes::localname;

// The text of the first element of that local name at any depth below
// `parent`: a fault's detail lies deeper than its faultstring.
std::string textof(const pugi::xml_node& parent, std::string_view local) {
  // A missing element gives an empty text, since pugixml's null nodes can be read without a check;
  // callers cannot tell it from an empty element.
  return xmlnodes::descendant(parent, local).text().get();
}

// The settings of every request to the service; `totaltimeoutms` > 0
// bounds the whole request.
HttpOptions requestoptions(long totaltimeoutms) {
  // A copy, so the limits of one call do not change the shared options.
  HttpOptions options = orderupdatehttpoptions();
  if (options.cafile.empty()) options.cafile = httptrustedcafile();
  if (totaltimeoutms > 0) {
    // The shorter limit wins: 60000 configured and 5000 for the call gives 5000. A configured
    // value of 0 or less counts as no limit.
    options.totaltimeoutms = options.totaltimeoutms > 0 ? std::min(options.totaltimeoutms, totaltimeoutms)
                                                        : totaltimeoutms;
    // Connecting may not take longer than the whole request: the usual 10000 becomes 5000 when the
    // call has 5000 left.
    options.connecttimeoutms = std::min(options.connecttimeoutms, totaltimeoutms);
  }
  return options;
}

}  // namespace

std::string OrderUpdateEnvelope(const Order_status_upd& request, TXmlRepairs* repairs) {
  // Field 0 uses the ns0 prefix declared on the surrounding element, while a higher number
  // declares its own prefix, such as ns1, for the same namespace. The value is escaped, so an
  // ampersand or an angle bracket cannot break the message.
  auto field = [repairs](int n, const char* name, const char* type, const std::string& value) {
    const std::string tag = fmt::format("ns{}:{}", n, name);
    const std::string ns = n == 0 ? std::string() : fmt::format(" xmlns:ns{}=\"{}\"", n, kTypeNs);
    return fmt::format("<{}{} xsi:type=\"s0:{}\">{}</{}>\r\n", tag, ns, type,
                       xmlescapedtext(value, repairs, name), tag);
  };
  auto empty = [](int n, const char* name) {
    return fmt::format("<ns{0}:{1} xmlns:ns{0}=\"{2}\" xsi:type=\"s0:string\"/>\r\n", n, name, kTypeNs);
  };
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  out += "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n";
  // The s0 prefix declared here is the one the xsi:type attributes of the fields refer to.
  out += "<SOAP-ENV:Body xmlns:s0=\"http://www.w3.org/2001/XMLSchema\">\r\n";
  out += fmt::format("<ns0:Order_status_upd xmlns:ns0=\"{}\">\r\n", kTypeNs);
  out += field(0, "iP_Store", "string", request.iP_Store);
  out += field(1, "iP_Reference", "decimal", std::to_string(request.iP_Reference));
  out += field(2, "ip_User", "string", request.ip_User);
  out += field(3, "iP_Status", "string", request.iP_Status);
  // The service takes no warehouse or logistic data: they always go empty.
  out += empty(4, "iP_Warehouse_data");
  out += empty(5, "iP_Logistic_data");
  out += "</ns0:Order_status_upd>\r\n</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n";
  return out;
}

void ReadOrderUpdateReply(std::string_view xml, Order_status_updResponse& reply) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) throw EOrderUpdateError(fmt::format("the reply is not XML: {}", parsed.description()), false, {});
  // Elements are matched by local name, so the prefixes the service chooses do not matter.
  pugi::xml_node envelope = firstelement(doc);
  pugi::xml_node body;
  if (envelope && localname(envelope) == "Envelope")
    for (pugi::xml_node n = envelope.first_child(); n; n = n.next_sibling())
      if (n.type() == pugi::node_element && localname(n) == "Body") body = n;
  // A missing envelope or body leaves a null node, which ends in the same error as an empty body.
  // A web page that happens to parse as XML is refused here too.
  pugi::xml_node answer = firstelement(body);
  if (!answer) throw EOrderUpdateError("the reply is not a SOAP message", false, {});
  if (localname(answer) == "Fault") {
    // The service's words, for error texts and logs.
    FaultDetail detail{VisibleLine(textof(answer, "errorMessage")), VisibleLine(textof(answer, "requestID"))};
    std::string message = VisibleLine(textof(answer, "faultstring"));
    // The message falls back from the faultstring to the detail and then to a fixed text, so the
    // error is not left without words.
    if (message.empty()) message = detail.errorMessage;
    if (message.empty()) message = "the service reported a fault without a message";
    throw EOrderUpdateError(message, true, std::move(detail));
  }
  // Cleared only after the checks above, so the caller's record is unchanged when this function
  // throws.
  reply = Order_status_updResponse{};
  reply.result = textof(answer, "result");
  const std::string ok = textof(answer, "oP_ok");
  // XML Schema allows both "true" and "1" for a true boolean; a missing element counts as false.
  reply.oP_ok = ok == "true" || ok == "1";
  reply.oP_Result = textof(answer, "oP_Result");
  reply.oP_ErrorMessage = textof(answer, "oP_ErrorMessage");
}

HttpOptions& orderupdatehttpoptions() {
  // Set up once at the first call. The caller gets a reference, so a change applies to later
  // requests.
  static HttpOptions options = [] {
    HttpOptions o;
    o.connecttimeoutms = 10000;
    o.readtimeoutms = 30000;
    return o;
  }();
  return options;
}

Order_status_updResponse Order_UpdateObj::Order_status_update(const Order_status_upd& request,
                                                              long totaltimeoutms, TXmlRepairs* repairs) const {
  HttpRequest post;
  post.url = address_;
  post.post = true;
  post.body = OrderUpdateEnvelope(request, repairs);
  post.contenttype = "text/xml; charset=utf-8";
  // SOAP 1.1 over HTTP expects this header even when it names no action.
  post.headers.push_back("SOAPAction: \"\"");
  const HttpReply answer = HttpSend(post, requestoptions(totaltimeoutms));
  // Without a reply there is no status or body to judge. The address is masked because it may hold
  // a user name and password.
  if (!answer.replied) {
    throw EOrderUpdateError(answer.error.empty() ? "no reply from " + MaskUrlCredentials(address_) : answer.error, false, {});
  }
  Order_status_updResponse reply;
  try {
    ReadOrderUpdateReply(answer.body, reply);
  } catch (const EOrderUpdateError& e) {
    // A fault is the service's own answer; anything else at an error status
    // is better told by that status.
    if (e.fault || answer.status == 200) throw;
  }
  // A fault sent with status 500 has already been thrown on with the service's words. A 502 with
  // an HTML page fails to read, and its status line is reported here. A readable answer is also
  // refused unless the status is 200.
  if (answer.status != 200)
    throw EOrderUpdateError(answer.statusline.empty() ? fmt::format("HTTP status {}", answer.status)
                                                      : answer.statusline,
                            false, {});
  return reply;
}

std::unique_ptr<Order_UpdateObj> GetOrder_UpdateObj(bool usewsdl, const std::string& address) {
  if (address.empty()) throw EOrderUpdateError("Order_Update: no service address set (\"WS\")", false, {});
  // The address is used as it stands, without a request. With usewsdl it is where the WSDL is
  // fetched, and the client gets the port address found there.
  if (!usewsdl) return std::make_unique<Order_UpdateObj>(address);
  HttpRequest request;
  request.url = address;
  // The 0 adds no limit for this call, so the lookup keeps the limits of the shared options.
  const TWsdlFetch fetched = FetchWsdlPortAddress(request, requestoptions(0), "Order_UpdateService", "Order_UpdateObj");
  if (!fetched.ok) throw EOrderUpdateError("Order_Update: " + WsdlLoadError(address, fetched.error), false, {});
  return std::make_unique<Order_UpdateObj>(fetched.address);
}

}  // namespace brevanth
