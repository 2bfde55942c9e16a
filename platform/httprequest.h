// One HTTP request whose reply is kept in memory: a GET, a POST of a raw
// body with its content type, or a POST of a multipart form of fields and
// files.
//
// Transfers follow platform/httpoptions.h (TLS 1.2 or later with
// certificate checks, time-outs, proxy, redirects never from https to
// http). A request that carries an account (basic authentication, a user
// name or password in the address's user information in any form
// platform/urlmask.h reads, or an account inside its body as the caller
// declares with `carriesaccount`) is refused before any connection unless
// its address is https, so a password never crosses the network in clear.
// The refusal shows the address masked. A reply of any status is a reply: the
// caller judges the status. The request names no content encoding; a body
// sent in one all the same is kept decoded (platform/contentdecoder.h), and
// one that cannot be decoded, or is cut short, is a failure naming the
// encoding; so is a reply whose head is refused (one that two readers could
// read differently: platform/curlreplyhead.h). The reply is bounded in size
// and time as platform/httpoptions.h says; one that passes either bound is a
// failure, and nothing of it is kept. The error of a reply of status 400 or
// above that failed so begins with its status line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/httpoptions.h"

namespace brevanth {

// One part of a multipart form: a field, or a file read from `filename`
// (a path) sent under its name without folder.
struct HttpFormPart {
  std::string name;
  std::string value;     // a field's text
  std::string filename;  // a file's path; empty for a field
  std::string contenttype;
};

struct HttpRequest {
  std::string url;
  bool post = false;
  // The POST body: the form when it has parts, else `body` with `contenttype`.
  std::vector<HttpFormPart> form;
  std::string body;
  std::string contenttype;
  std::vector<std::string> headers;  // further "Name: value" lines
  // Basic authentication when the user is not empty.
  std::string username;
  std::string password;
  bool carriesaccount = false;
  // Called as bytes move: (expected total, so far) of the reply, or of the
  // upload while it runs; the total is 0 while unknown.
  std::function<void(int64_t total, int64_t done)> progress;
};

// Why no reply arrived, from libcurl's result code rather than its English
// text, whose wording is libcurl's to change.
enum class HttpFailure {
  none,            // a whole reply arrived
  timedout,        // the peer fell silent (a time-out of the connect or the read),
                   // or the reply was not whole within the read time-out
  couldnotconnect, // the connection was refused or could not be made
  toolarge,        // the reply passed the options' replylimitbytes
  other            // anything else, also a request refused before sending
};

struct HttpReply {
  bool refused = false;   // not attempted: the request itself is unsafe or malformed
  bool replied = false;   // a whole reply arrived
  HttpFailure failure = HttpFailure::other;  // none once a reply arrived
  long status = 0;        // 0 when no reply arrived
  std::string statusline; // "HTTP/1.1 200 OK" of the last reply (after redirects)
  std::vector<std::string> headers;  // its header lines as they came, without line ends
  std::string body;
  std::string error;      // why no reply arrived; empty when one did
};

HttpReply HttpSend(const HttpRequest& request, const HttpOptions& options,
                   std::vector<std::string>* log = nullptr);

// True for an address whose scheme is https (ASCII case ignored).
bool IsHttpsUrl(const std::string& url);

}  // namespace brevanth
