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

namespace {

// What an address that is not http(s) is instead, for the refusal: none at
// all, a file (a path, a drive, a share or a file: address), one of another
// scheme, or a text that does not begin as a web address does. Only the
// scheme is named: the rest may hold an account.
std::string notweb(std::string_view url) {
  if (url.find_first_not_of(" \t") == std::string_view::npos) return "and no address is given";
  const bool drive = url.size() >= 3 && asciiletter(url[0]) && url[1] == ':' && (url[2] == '\\' || url[2] == '/');
  if (url.front() == '/' || url.front() == '\\' || url.front() == '.' || drive || asciistartsnocase(url, "file:"))
    return "not from a file";
  size_t end = 0;
  while (end < url.size() &&
         (asciiletter(url[end]) || asciidigit(url[end]) || url[end] == '+' || url[end] == '-' || url[end] == '.'))
    ++end;
  if (end > 0 && asciiletter(url[0]) && url.substr(end, 3) == "://")
    return fmt::format("not over {}", asciilowercase(url.substr(0, end)));
  return "and this address does not begin with http:// or https://";
}

}  // namespace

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
    // Anything else would reach libcurl as a malformed address or another
    // protocol; say what is wrong with it.
    result.reply.refused = true;
    result.reply.error = "a service description is read only from an http or https address, " + notweb(request.url);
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
