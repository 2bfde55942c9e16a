// What every HTTP transfer of the system is given: the proxy, the further
// trusted certificate authorities and the time-outs.
//
// Every transfer speaks only http and https, uses TLS 1.2 or later with the
// peer's certificate and host name checked, and ends when nothing arrives
// for the read time-out, so a silent server is a failure, not a hang.
//
// A reply kept in memory (platform/httprequest.h, and so every SOAP call
// and service description) is bounded in size and in time: it fails once
// it passes `replylimitbytes`, and once it is not whole within the read
// time-out of the request having gone out, so a peer that sends without
// end or drips its reply cannot grow the process or hold it. The limit
// counts the reply's body, as its error says; the header lines have a
// bound of the same size of their own. A download into a file
// (platform/httpdownload.h) keeps its own rules.
#pragma once

#include <cstdint>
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
  // No byte for this long ends the transfer; a reply kept in memory must
  // also be whole within this long of the request having gone out.
  long readtimeoutms = 60000;
  // The whole transfer ends after this long, for callers that must keep to
  // a time; 0: no bound beyond the two above.
  long totaltimeoutms = 0;
  // The largest body of a reply kept in memory, far above any real reply
  // or service description; its header lines may not pass it either.
  static constexpr int64_t kReplyLimitBytes = int64_t{64} << 20;  // 64 MiB
  int64_t replylimitbytes = kReplyLimitBytes;
};

}  // namespace brevanth
