// The SOAP client of a family web-service interface, ready for an address.
//
// TExtraSoapConfig is the HTTP node of a call: a proxy given as host ":"
// port with its user and password. A client gets the node it is given or,
// without one, the proxy of "ProxySettings.ini" in the local data folder
// when that file names a host; a node without a proxy means none. Every
// call of the family services carries the family account in its request
// text, so a client refuses any address but https before connecting. There
// is no built-in address: an empty one is an error. Certificates are
// checked against the system's and the installation's trusted authorities
// (foundation/urldownload.h).
//
// In URL mode the address is the service's. In WSDL mode it is where the
// service description lies: the client is made only once the description,
// fetched at once with the client's own settings and only from an https
// address (it decides where the account goes), gives the address of the
// interface's service and port (platform/wsdl.h). A description that
// cannot be had gives no client and an error naming it, any password in
// its address shown as "***"; no call goes out.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/soap.h"

namespace brevanth {

struct TExtraSoapConfig {
  std::string Proxy;  // host ":" port; empty: no proxy
  std::string UserName;
  std::string Password;  // memory only; never logged
};

// The operations of a family interface in the given order: each takes one
// text "Value" and answers a text, except those without an argument, those
// answering with a SOAP attachment, and doInsertOrderWithAuth (aUser,
// aPass, Value).
std::vector<TSoapOperation> familyoperations(const std::vector<const char*>& names,
                                             const std::set<std::string>& noargument,
                                             const std::set<std::string>& attachment);

// The node of a proxy settings file; null when the file is missing or names
// no host.
std::unique_ptr<TExtraSoapConfig> readsoapproxysettings(const std::string& filename);

// A client for `intf` at `address` (the description's in WSDL mode, as
// above) through `node` (null: the proxy file as above); null with `error`
// set when the address is empty or the description gives none.
std::unique_ptr<TSoapClient> newfamilyclient(const TSoapInterface& intf, bool usewsdl, const std::string& address,
                                             const TExtraSoapConfig* node, std::string& error);

// The interface object of type `Intf` (made from its client) at `address`,
// as newfamilyclient makes the client.
template <class Intf>
std::unique_ptr<Intf> getfamilyinterface(const TSoapInterface& intf, bool usewsdl, const std::string& address,
                                         const TExtraSoapConfig* node, std::string& error) {
  std::unique_ptr<TSoapClient> client = newfamilyclient(intf, usewsdl, address, node, error);
  if (!client) return nullptr;
  return std::make_unique<Intf>(std::move(client));
}

}  // namespace brevanth
