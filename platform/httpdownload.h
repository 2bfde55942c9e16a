// Downloading a URL into a file over HTTP or HTTPS.
//
// Redirects are followed (never from https to http); TLS, time-outs and the
// proxy are those of platform/httpoptions.h. The body goes to a
// temporary file beside the target; the target is replaced only when the
// transfer completed, so a failed download keeps the old file and leaves
// nothing new. The request names no content encoding; a body sent in one
// all the same is written decoded (platform/contentdecoder.h), and one that
// cannot be decoded, or is cut short, fails naming the encoding. Only a
// reply of status 200 is the file: any other status (a 204 or 304 without a
// body, a 206 with a part, a redirect without an address to follow, a 400
// or above) fails, the status named in the error. A reply of status 200
// without a content length is kept but reported as false, since its
// completeness cannot be told; the body of a reply other than 200 is never
// read. A reply whose head is refused (one that two readers could read
// differently: platform/curlreplyhead.h) fails naming why, or its status
// when that is not 200. A body
// past the options' filelimitbytes once decoded fails as it passes, so a
// small reply that decodes to gigabytes writes no more than the bound; and,
// when totaltimeoutms is set, so does a reply not whole within it.
//
// Log lines (given to `log` when set): "Proxy Info:", host, port, user (never
// the password) when a proxy is used; "Asking for: " + URL; "Reply: " +
// status code + ": " + status line; on failure "Exception:" + message + " " +
// URL. Credentials inside a URL are shown as "***", and so is any address
// quoted in libcurl's error text. An address with user information (a user
// name alone too) is refused unless it is an https address.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/httpoptions.h"

namespace brevanth {

// A download's read time-out is 5000 ms unless the caller sets another.
struct HttpDownloadOptions : HttpOptions {
  HttpDownloadOptions() { readtimeoutms = 5000; }
  // The largest body the file may take, decoded; 0 or below: the default,
  // HttpOptions::kReplyLimitBytes. Every download is bounded: one that
  // passes it fails and leaves nothing. (HttpOptions' replylimitbytes is for
  // replies kept in memory and is not read here.)
  int64_t filelimitbytes = HttpOptions::kReplyLimitBytes;
  // Said in brackets after the bound in its error, such as where a lab may
  // set another; empty: nothing.
  std::string filelimitnote;
};

struct HttpDownloadResult {
  bool ok = false;
  long status = 0;          // 0 when no reply arrived
  std::string statusline;   // "HTTP/1.1 200 OK"
  std::string error;        // the failure message; empty on success
  // The target now holds the reply's body: after a success, and after a 200
  // kept without a content length to confirm it.
  bool replaced = false;
  // The server answered 204: it has nothing to give. Not ok (no file came,
  // the target is as it was); a caller for which nothing is a valid answer
  // (an empty list) may take it as one.
  bool nocontent = false;
  // The decoded bytes of the body written into the temporary file before
  // the download ended; never more than the bound.
  int64_t bodybytes = 0;
};

HttpDownloadResult HttpGetFile(std::string_view url, const std::string& target,
                               const HttpDownloadOptions& options,
                               std::vector<std::string>* log = nullptr);

}  // namespace brevanth
