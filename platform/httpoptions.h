// What every HTTP transfer of the system is given: the proxy, the further
// trusted certificate authorities and the time-outs.
//
// Every transfer speaks only http and https, uses TLS 1.2 or later with the
// peer's certificate and host name checked, and ends when nothing arrives
// for the read time-out, so a silent server is a failure, not a hang.
#pragma once

#include <string>

namespace brevanth {

struct HttpProxy {
  std::string host;  // empty: no proxy
  int port = 3128;
  std::string user;
  std::string password;
};

struct HttpOptions {
  HttpProxy proxy;
  // Further trusted certificate authorities (PEM file), for servers with a
  // certificate of the laboratory's own authority; empty: the system's only.
  std::string cafile;
  long connecttimeoutms = 30000;
  long readtimeoutms = 60000;  // no byte for this long ends the transfer
  // The whole transfer ends after this long, for callers that must keep to
  // a time; 0: no bound beyond the two above.
  long totaltimeoutms = 0;
};

}  // namespace brevanth
