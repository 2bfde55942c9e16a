// ISimple_Processor: the simpler interface of the family web service,
// reached at a sibling address, through which the common options record
// moves files.
//
// The description holds the interface's identifier, namespace, SOAP action,
// its fault class ("qvrSimple_ProcessorException" of
// "urn:Simple_ProcessorIntf") and its 79 operations in the service's order.
// Calls never throw: a fault, a refusal or a failed transfer comes back in
// the result's error text.
#pragma once

#include <memory>
#include <string>

#include "integrations/web/familyclient.h"
#include "platform/soap.h"

namespace brevanth {

const TSoapInterface& ISimple_ProcessorInterface();

class ISimple_Processor {
 public:
  explicit ISimple_Processor(std::unique_ptr<TSoapClient> client) : client_(std::move(client)) {}

  TSoapResult dodownloadtracefile(const std::string& Value) const;
  TSoapResult doUploadtracefile(const std::string& Value) const;

  // The client, whose options (time-outs) a caller may adjust.
  TSoapClient& client() { return *client_; }

 private:
  std::unique_ptr<TSoapClient> client_;
};

// As GetIProcessor (integrations/web/processorintf.h), the description's
// service "ISimple_Processorservice" and port "ISimple_ProcessorPort"; no
// request is rewritten.
std::unique_ptr<ISimple_Processor> GetISimple_Processor(bool UseWSDL, const std::string& Addr,
                                                        const TExtraSoapConfig* node, std::string& error);

}  // namespace brevanth
