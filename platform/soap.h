// Our SOAP layer: remote calls in the SOAP 1.1 RPC style with encoded text
// parameters, as the family's services and the other SOAP peers speak it.
//
// An interface is described once (TSoapInterface): its name, identifier,
// namespace, XML encoding, SOAP action pattern and operation table. A
// client (TSoapClient) posts one envelope per call to its address through
// platform/httprequest.h, so TLS, time-outs, proxies, the https-only
// rule for accounts and the bounds of a reply's size and time hold for
// every call. Its content type names as charset the encoding the request
// declares, after BeforeExecute. The reply's return value is the
// call's result; a SOAP fault gives its faultstring as the error text, at
// whatever HTTP status it came. Nothing is thrown: every failure comes back
// in the result.
//
// The envelope is always XML 1.0 (platform/xmltext.h): what an argument
// held that XML 1.0 cannot carry is written as "?", and the client's
// `lognote` is told so.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/httpoptions.h"

namespace brevanth {

struct TXmlRepairs;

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
  // The service and port a service description gives it under, for a
  // client in WSDL mode (platform/wsdl.h).
  std::string wsdlservice;
  std::string wsdlport;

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
// What was replaced goes to `repairs`.
std::string SoapEnvelope(const TSoapInterface& intf, const TSoapOperation& operation,
                         const std::vector<std::string>& args, TXmlRepairs* repairs = nullptr);

// Reads a reply envelope: its return value, or its fault.
TSoapResult SoapReadReply(std::string_view xml);

class TSoapClient {
 public:
  std::string URL;
  HttpOptions options;
  // The calls carry an account in their arguments: refused unless the
  // address is https.
  bool carriesaccount = false;
  // Told "<interface>.<operation>: " and the repairs' note when a call's
  // arguments held characters XML 1.0 cannot carry.
  std::function<void(const std::string&)> lognote;
  // Run on each request just before it is sent; it may rewrite the bytes.
  std::function<void(std::string_view MethodName, std::string& SOAPRequest)> BeforeExecute;

  TSoapResult Invoke(const TSoapInterface& intf, std::string_view operation,
                     const std::vector<std::string>& args) const;
};

}  // namespace brevanth
