// Service descriptions (WSDL 1.1) for the tests: services, each with its
// ports and their addresses, in the order given, under the usual prefixes.
#pragma once

#include <string>
#include <vector>

namespace brevanth::test {

struct DescribedPort {
  std::string service;
  std::string port;
  std::string address;
};

inline std::string ServiceDescription(const std::vector<DescribedPort>& ports) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
      "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" targetNamespace=\"urn:test\">";
  for (size_t i = 0; i < ports.size(); ++i) {
    if (i == 0 || ports[i].service != ports[i - 1].service)
      text += "<wsdl:service name=\"" + ports[i].service + "\">";
    text += "<wsdl:port name=\"" + ports[i].port + "\" binding=\"tns:Binding\">";
    if (!ports[i].address.empty()) text += "<soap:address location=\"" + ports[i].address + "\"/>";
    text += "</wsdl:port>";
    if (i + 1 == ports.size() || ports[i + 1].service != ports[i].service) text += "</wsdl:service>";
  }
  return text + "</wsdl:definitions>";
}

}  // namespace brevanth::test
