// Our SOAP layer: remote calls in the SOAP 1.1 RPC style with encoded text
// parameters, as the family's services and the other SOAP peers speak it.
//
// An interface is described once (TSoapInterface): its name, identifier,
// namespace, XML encoding, SOAP action pattern and operation table. A
// client (TSoapClient) posts one envelope per call to its address through
// platform/httprequest.h, so TLS, time-outs, proxies and the https-only
// rule for accounts hold for every call. The reply's return value is the
// call's result; a SOAP fault gives its faultstring as the error text, at
// whatever HTTP status it came. Nothing is thrown: every failure comes back
// in the result.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/httpoptions.h"

namespace brevanth {

struct TSoapOperation {
  std::string name;
  std::vector<std::string> params;  // parameter names, each a text
  bool attachmentresult = false;    // the result comes as a SOAP attachment
};

struct TSoapInterface {
  std::string name;        // e.g. "IProcessor"
  std::string identifier;  // the interface identifier, "{...}"
  std::string ns;          // the namespace of its operations
  std::string encoding;    // the XML declaration's encoding; empty for none
  // The SOAPAction header; "%operationName%" stands for the operation.
  std::string soapaction;
  std::vector<TSoapOperation> operations;  // in the interface's own order
  // The fault class the service may raise: its namespace and name.
  std::string faultns;
  std::string faultname;

  // The operation of that name (exact spelling); null when there is none.
  const TSoapOperation* find(std::string_view operation) const;
};

struct TSoapResult {
  bool ok = false;
  bool fault = false;      // the service answered with a SOAP fault
  std::string faultcode;
  std::string value;       // the return value when ok
  std::string error;       // the faultstring, or what went wrong
  long status = 0;         // the HTTP status; 0 when no reply arrived
};

// The request envelope of one call; `args` in the order of the parameters.
std::string SoapEnvelope(const TSoapInterface& intf, const TSoapOperation& operation,
                         const std::vector<std::string>& args);

// Reads a reply envelope: its return value, or its fault.
TSoapResult SoapReadReply(std::string_view xml);

class TSoapClient {
 public:
  std::string URL;
  HttpOptions options;
  // The calls carry an account in their arguments: refused unless the
  // address is https.
  bool carriesaccount = false;

  TSoapResult Invoke(const TSoapInterface& intf, std::string_view operation,
                     const std::vector<std::string>& args) const;
};

}  // namespace brevanth
