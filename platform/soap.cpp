/*
 * Carries out SOAP 1.1 calls: it writes the request envelope, posts it and reads the answer into a
 * TSoapResult. Invoke checks the call against the interface's operation table, has SoapEnvelope
 * build the XML, sends it with HttpSend and passes the reply's body to SoapReadReply.
 * BeforeExecute may rewrite the request, so whatever depends on its final bytes is worked out
 * after that hook. SoapEnvelope and SoapReadReply touch no network and keep no state between
 * calls.
 */
#include "platform/soap.h"
#include "platform/xmlnodes.h"

#include <pugixml.hpp>


#include <fmt/core.h>

#include "platform/httprequest.h"
#include "platform/xmldeclaration.h"
#include "platform/visibleline.h"
#include "platform/xmltext.h"

namespace brevanth {
namespace {

using xmlnodes::child;
using xmlnodes::firstelement;
using xmlnodes::localname;
using xmlnodes::textof;

constexpr const char* kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kEncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";

// An encoded reply may give the value elsewhere: href="#id" names the
// element whose id attribute is "id".
pugi::xml_node dereference(const pugi::xml_node& value, const pugi::xml_node& body) {
  std::string_view href = value.attribute("href").value();
  // A lone "#" names nothing, and a reference without "#" does not point into this message; both
  // leave the value as it is.
  if (href.size() < 2 || href[0] != '#') return value;
  const std::string id(href.substr(1));
  // Only the direct children of the body are searched, since encoded replies put shared values
  // beside the reply element. With href="#id1" in the return element, the sibling whose id is
  // "id1" supplies the text.
  for (pugi::xml_node n = body.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element && id == n.attribute("id").value()) return n;
  return value;
}

}  // namespace

// The pointer leads into `operations` and holds only while that vector is unchanged.
const TSoapOperation* TSoapInterface::find(std::string_view operation) const {
  for (const TSoapOperation& op : operations)
    if (op.name == operation) return &op;
  return nullptr;
}

std::string SoapEnvelope(const TSoapInterface& intf, const TSoapOperation& operation,
                         const std::vector<std::string>& args, TXmlRepairs* repairs) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  if (!intf.encoding.empty()) xmlsetvalue(declaration.append_attribute("encoding"), intf.encoding);
  pugi::xml_node envelope = doc.append_child("SOAP-ENV:Envelope");
  envelope.append_attribute("xmlns:SOAP-ENV") = kEnvelopeNs;
  envelope.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
  envelope.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
  envelope.append_attribute("xmlns:SOAP-ENC") = kEncodingNs;
  pugi::xml_node body = envelope.append_child("SOAP-ENV:Body");
  body.append_attribute("SOAP-ENV:encodingStyle") = kEncodingNs;
  // The prefix NS1 is declared on this same element, by the next statement.
  pugi::xml_node call = body.append_child(("NS1:" + operation.name).c_str());
  xmlsetvalue(call.append_attribute("xmlns:NS1"), intf.ns);
  for (size_t i = 0; i < operation.params.size(); ++i) {
    pugi::xml_node param = call.append_child(operation.params[i].c_str());
    param.append_attribute("xsi:type") = "xsd:string";
    // A parameter without an argument stays an empty element, and surplus arguments are ignored.
    // Invoke lets neither case through, as it compares the counts first.
    if (i < args.size()) xmlsettext(param, args[i]);
  }
  // Raw format adds no indentation or line breaks between the elements.
  return xmldocumenttext(doc, "", pugi::format_raw, repairs);
}

TSoapResult SoapReadReply(std::string_view xml) {
  TSoapResult result;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  // Each step that fails hands on a null node, so the one test below covers broken XML, a wrong
  // root element, a missing body and an empty one. The parse result then decides which message is
  // given.
  pugi::xml_node envelope = parsed ? firstelement(doc) : pugi::xml_node();
  pugi::xml_node body = envelope && localname(envelope) == "Envelope" ? child(envelope, "Body") : pugi::xml_node();
  pugi::xml_node reply = firstelement(body);
  if (!reply) {
    result.error = parsed ? "the reply is not a SOAP message" : fmt::format("the reply is not XML: {}", parsed.description());
    return result;
  }
  if (localname(reply) == "Fault") {
    result.fault = true;
    // The service's words, for error texts and logs.
    result.faultcode = VisibleLine(textof(child(reply, "faultcode")));
    result.error = VisibleLine(textof(child(reply, "faultstring")));
    if (result.error.empty()) result.error = "the service reported a fault without a message";
    return result;
  }
  // The first element inside the reply is taken as the return value, whatever its name. An
  // operation that returns nothing has none there and still succeeds, with an empty value.
  pugi::xml_node value = firstelement(reply);
  if (value) result.value = textof(dereference(value, body));
  result.ok = true;
  return result;
}

TSoapResult TSoapClient::Invoke(const TSoapInterface& intf, std::string_view operation,
                                const std::vector<std::string>& args) const {
  // The checks up to the URL return before anything is sent, so their results keep status 0.
  TSoapResult result;
  const TSoapOperation* op = intf.find(operation);
  if (!op) {
    result.error = fmt::format("{} has no operation {}", intf.name, operation);
    return result;
  }
  if (op->attachmentresult) {
    result.error = fmt::format("{}.{} answers with a SOAP attachment, which this client does not read",
                               intf.name, op->name);
    return result;
  }
  if (args.size() != op->params.size()) {
    result.error = fmt::format("{}.{} takes {} arguments, not {}", intf.name, op->name, op->params.size(),
                               args.size());
    return result;
  }
  if (URL.empty()) {
    result.error = fmt::format("{}: no service address", intf.name);
    return result;
  }
  HttpRequest request;
  request.url = URL;
  request.post = true;
  TXmlRepairs repairs;
  request.body = SoapEnvelope(intf, *op, args, &repairs);
  // Reported before the hook runs, so the note speaks of the arguments as SoapEnvelope wrote them.
  if (repairs.count != 0 && lognote) lognote(fmt::format("{}.{}: {}", intf.name, op->name, repairs.note()));
  if (BeforeExecute) BeforeExecute(op->name, request.body);
  // The charset is the encoding the request declares, which the step before
  // may have changed (XML's default when it declares none).
  const std::string declared = xmldeclaredencoding(request.body);
  request.contenttype = "text/xml; charset=" + (declared.empty() ? std::string("utf-8") : declared);
  std::string action = intf.soapaction;
  const std::string placeholder = "%operationName%";
  const size_t at = action.find(placeholder);
  // Only the first placeholder is replaced: "urn:Lab-%operationName%" becomes "urn:Lab-Get" for
  // the operation Get. A pattern without one is sent unchanged.
  if (at != std::string::npos) action.replace(at, placeholder.size(), op->name);
  request.headers.push_back("SOAPAction: \"" + action + "\"");
  request.carriesaccount = carriesaccount;
  const HttpReply reply = HttpSend(request, options);
  result.status = reply.status;
  // Without a reply there is no body to read, and the transport's own error is passed on.
  if (!reply.replied) {
    result.error = reply.error;
    return result;
  }
  TSoapResult read = SoapReadReply(reply.body);
  // SoapReadReply knows nothing of HTTP, so its result gets the status here.
  read.status = reply.status;
  // A fault keeps its own text, because SOAP 1.1 services send faults with status 500. Any other
  // answer outside 200 fails, even if its body parsed as a good reply.
  if (!read.fault && reply.status != 200) {
    // Not a SOAP answer at all: the HTTP status says more than the body.
    read.ok = false;
    read.value.clear();
    read.error = reply.statusline.empty() ? fmt::format("HTTP status {}", reply.status) : reply.statusline;
  }
  return read;
}

}  // namespace brevanth
