#include "platform/wsdl.h"

#include <pugixml.hpp>

#include <fmt/core.h>

#include "platform/asciicase.h"
#include "platform/urlmask.h"
#include "platform/xmlnodes.h"

namespace brevanth {

using xmlnodes::child;
using xmlnodes::firstelement;
using xmlnodes::localname;

bool WsdlPortAddress(std::string_view wsdl, const std::string& service, const std::string& port,
                     std::string& address, std::string& error) {
  address.clear();
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(wsdl.data(), wsdl.size());
  pugi::xml_node definitions = parsed ? firstelement(doc) : pugi::xml_node();
  if (localname(definitions) != "definitions") {
    error = parsed ? "it is not a WSDL document" : fmt::format("it is not XML: {}", parsed.description());
    return false;
  }
  bool servicefound = false;
  for (pugi::xml_node s = definitions.first_child(); s; s = s.next_sibling()) {
    if (s.type() != pugi::node_element || localname(s) != "service" || service != s.attribute("name").value())
      continue;
    servicefound = true;
    for (pugi::xml_node p = s.first_child(); p; p = p.next_sibling()) {
      if (p.type() != pugi::node_element || localname(p) != "port" || port != p.attribute("name").value())
        continue;
      address = child(p, "address").attribute("location").value();
      if (address.empty()) error = fmt::format("the port \"{}\" of the service \"{}\" has no address", port, service);
      return !address.empty();
    }
  }
  error = servicefound ? fmt::format("the service \"{}\" has no port \"{}\"", service, port)
                       : fmt::format("it describes no service \"{}\"", service);
  return false;
}

TWsdlFetch FetchWsdlPortAddress(HttpRequest request, const HttpOptions& options, const std::string& service,
                                const std::string& port) {
  TWsdlFetch result;
  request.post = false;
  request.body.clear();
  request.form.clear();
  if (!asciistartsnocase(request.url, "http://") && !IsHttpsUrl(request.url)) {
    // A path would reach libcurl as a malformed address; say what is wrong.
    result.reply.refused = true;
    result.reply.error = "a service description is read only from an http or https address, not from a file";
    result.error = result.reply.error;
    return result;
  }
  result.reply = HttpSend(request, options);
  const HttpReply& reply = result.reply;
  if (!reply.replied) {
    result.error = reply.error;
  } else if (reply.status != 200) {
    result.error = reply.statusline.empty() ? fmt::format("HTTP status {}", reply.status) : reply.statusline;
  } else {
    result.ok = WsdlPortAddress(reply.body, service, port, result.address, result.error);
  }
  return result;
}

std::string WsdlLoadError(const std::string& location, const std::string& why) {
  return fmt::format("Unable to load WSDL File {}: {}", MaskUrlCredentials(location), why);
}

}  // namespace brevanth
