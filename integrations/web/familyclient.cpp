/*
 * Prepares SOAP clients for the family services: their operation tables, their proxy and the
 * address they call. newfamilyclient() sets the URL, the HTTP options and the proxy first; in WSDL
 * mode it then fetches the description with those options and puts the address found there in
 * place of the URL.
 */
#include "integrations/web/familyclient.h"

#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/urldownload.h"
#include "platform/httprequest.h"
#include "platform/paths.h"
#include "platform/wsdl.h"

namespace brevanth {

namespace {

// Splits at the last colon, so "[::1]:8080" gives host "[::1]" and port 8080. Without a colon the
// whole text is the host and the port keeps its default.
HttpProxy proxyofnode(const TExtraSoapConfig& node) {
  HttpProxy proxy;
  const size_t colon = node.Proxy.rfind(':');
  proxy.host = node.Proxy.substr(0, colon);
  if (colon != std::string::npos) proxy.port = strtointsafe(node.Proxy.substr(colon + 1));
  proxy.user = node.UserName;
  proxy.password = node.Password;
  return proxy;
}

}  // namespace

std::vector<TSoapOperation> familyoperations(const std::vector<const char*>& names,
                                             const std::set<std::string>& noargument,
                                             const std::set<std::string>& attachment) {
  std::vector<TSoapOperation> operations;
  for (const char* name : names) {
    TSoapOperation op{name, {"Value"}, attachment.count(name) > 0};
    if (noargument.count(name)) op.params.clear();
    // Tested last, so these three parameters hold even if the name is also in `noargument`.
    if (op.name == "doInsertOrderWithAuth") op.params = {"aUser", "aPass", "Value"};
    operations.push_back(std::move(op));
  }
  return operations;
}

// Joins host and port into the form proxyofnode() splits again. Without the host check an empty
// host would give a text such as ":0", which newfamilyclient() would take for a proxy.
std::unique_ptr<TExtraSoapConfig> readsoapproxysettings(const std::string& filename) {
  const HttpProxy proxy = readproxysettings(NativePath(filename));
  if (proxy.host.empty()) return nullptr;
  auto node = std::make_unique<TExtraSoapConfig>();
  node->Proxy = proxy.host + ":" + std::to_string(proxy.port);
  node->UserName = proxy.user;
  node->Password = proxy.password;
  return node;
}

// `error` is written only on the paths that return null, so the pointer, not the text, tells
// success.
std::unique_ptr<TSoapClient> newfamilyclient(const TSoapInterface& intf, bool usewsdl, const std::string& address,
                                             const TExtraSoapConfig* node, std::string& error) {
  if (address.empty()) {
    error = intf.name + ": no service address given";
    return nullptr;
  }
  auto client = std::make_unique<TSoapClient>();
  client->URL = address;
  client->options = installationhttpoptions(false);
  client->carriesaccount = true;
  // Declared outside the block because `node` may point into it until the proxy is copied into the
  // options.
  std::unique_ptr<TExtraSoapConfig> fromfile;
  if (!node) {
    if (auto file = FindNoCase(NativePath(getlocalfolder()), "ProxySettings.ini")) {
      fromfile = readsoapproxysettings(file->string());
      node = fromfile.get();
    }
  }
  if (node && !node->Proxy.empty()) client->options.proxy = proxyofnode(*node);
  if (!usewsdl) return client;
  // The description says where the account goes, so it is read on the
  // terms the calls are sent on.
  if (!IsHttpsUrl(address)) {
    error = intf.name + ": " +
            WsdlLoadError(address, "the calls carry an account, so their service description is read only over https");
    return nullptr;
  }
  HttpRequest request;
  request.url = address;
  request.carriesaccount = client->carriesaccount;
  // Must come after the proxy is set, since the fetch goes out with the client's options.
  const TWsdlFetch fetched = FetchWsdlPortAddress(request, client->options, intf.wsdlservice, intf.wsdlport);
  if (!fetched.ok) {
    error = intf.name + ": " + WsdlLoadError(address, fetched.error);
    return nullptr;
  }
  client->URL = fetched.address;
  return client;
}

}  // namespace brevanth
