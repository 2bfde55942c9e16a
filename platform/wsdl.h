// Service descriptions (WSDL 1.1): where a SOAP client in WSDL mode finds
// the address of its service.
//
// A description names services, each with ports, each port with its
// address. A client asks for one port of one service by their names: a
// port of that name under another service, or another port of the same
// service, is never taken, so a description that lists several endpoints
// (a test and a live one, SOAP 1.1 and 1.2) cannot send the calls
// elsewhere. Element names are matched by their local names, whatever
// prefixes the description uses.
//
// The description is fetched as the calls are: through platform/httprequest.h
// with the options, account and https rule the caller's calls have, so it
// never travels on weaker terms than they do, and with their bounds of a
// reply: a description larger than the options' replylimitbytes, or not
// whole within their read time-out, is a failure, and nothing of it is
// read. Nothing is thrown.
#pragma once

#include <string>
#include <string_view>

#include "platform/httpoptions.h"
#include "platform/httprequest.h"

namespace brevanth {

// The address `wsdl` gives for the port `port` of the service `service`;
// false with `error` saying what the text lacks (not XML, no description,
// no such service, no such port, no address).
bool WsdlPortAddress(std::string_view wsdl, const std::string& service, const std::string& port,
                     std::string& address, std::string& error);

struct TWsdlFetch {
  bool ok = false;
  std::string address;  // the port's address when ok
  HttpReply reply;      // the description's transfer, for callers that word its failures themselves
  // Why not, without the description's address: the transfer's failure,
  // the HTTP status, or what the description lacks.
  std::string error;
};

// GETs the description at `request.url` (its account and `carriesaccount`
// as the calls have them; a POST body is not sent) and reads the address as
// WsdlPortAddress does. A reply other than 200 is a failure; an address
// that is not http or https is refused without a transfer, the error saying
// what it is instead (none, a file, another scheme).
TWsdlFetch FetchWsdlPortAddress(HttpRequest request, const HttpOptions& options, const std::string& service,
                                const std::string& port);

// The one wording of a description that cannot be had:
// "Unable to load WSDL File <location>: <why>", a password in the location
// shown as "***".
std::string WsdlLoadError(const std::string& location, const std::string& why);

}  // namespace brevanth
