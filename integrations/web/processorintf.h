// IProcessor: the full interface of the family web service, which the
// family's programs call to send e-mail and move files.
//
// The description holds the interface's identifier, namespace, encoding,
// SOAP action and its 93 operations in the service's order (the order is
// part of the interface); most are declared only so that the interface
// matches the service. The calls this system makes take one request text
// of the family's request convention (integrations/web/wsrequest.h). Calls
// never throw: a fault, a refusal or a failed transfer comes back in the
// result's error text.
#pragma once

#include <memory>
#include <string>

#include "integrations/web/familyclient.h"
#include "platform/soap.h"

namespace brevanth {

const TSoapInterface& IProcessorInterface();

class IProcessor {
 public:
  explicit IProcessor(std::unique_ptr<TSoapClient> client) : client_(std::move(client)) {}

  TSoapResult doSendEmail(const std::string& Value) const;
  TSoapResult doUploadtracefile(const std::string& Value) const;

  // The client, whose options (time-outs) a caller may adjust.
  TSoapClient& client() { return *client_; }

 private:
  std::unique_ptr<TSoapClient> client_;
};

// The interface at `Addr` through `node` (null: the proxy settings file
// when present): in URL mode `Addr` is the service's address, in WSDL mode
// where its description lies, which gives the address of the service
// "IProcessorservice" and port "IProcessorPort" (integrations/web/familyclient.h).
// Null with `error` set when it cannot be had, as for an empty address.
// While the encoding object is set (integrations/web/processorencoding.h),
// each request goes through rewritexmlencoding.
std::unique_ptr<IProcessor> GetIProcessor(bool UseWSDL, const std::string& Addr, const TExtraSoapConfig* node,
                                          std::string& error);

}  // namespace brevanth
