// The libcurl set-up that the platform's HTTP, SOAP and SMTP code share, so
// that TLS, time-outs, redirects and proxies are decided in one place.
// Only platform/ sources include this header.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/httpoptions.h"

namespace brevanth {

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlSlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct CurlMimeDeleter {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlSlistDeleter>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeDeleter>;

class tlazylibrary;

// libcurl, loaded at its first use (platform/lazylibrary.h).
tlazylibrary& curllibrary();

// A fresh easy handle (the library loaded and initialised once per
// process); null when libcurl cannot make one, and then `why` says why.
CurlHandle newcurlhandle(std::string* why = nullptr);

// The passwords a transfer was given, wherever they were given: in the
// address, in the proxy's setting (its password, and one written into its
// address) and the account's `password`; for masking the library's words.
std::vector<std::string> curlsecrets(const std::string& url, const HttpOptions& options,
                                     const std::string& password);

// libcurl's words for a transfer that failed with `code`: its text for the
// code, and the error buffer's detail in brackets when there is one. The
// detail may repeat a setting whole (a proxy it could not read) in any
// shape, so each of the `secrets` the transfer was given is taken out of it
// wherever it stands, and any address it quotes is masked
// (platform/urlmask.h, MaskGivenSecrets); it is one line of printable
// characters (platform/visibleline.h). No text of the library reaches a
// line otherwise.
std::string curlfailure(CURLcode code, const char* errorbuffer, const std::vector<std::string>& secrets);
// The error buffer's detail alone, made so, in brackets after a blank;
// empty when there is none.
std::string curldetail(const char* errorbuffer, const std::vector<std::string>& secrets);
// The same without the brackets.
std::string curltext(const char* errorbuffer, const std::vector<std::string>& secrets);

// A size limit as its errors name it: "64 MiB", or "1000 bytes".
std::string limittext(int64_t bytes);

// Appends a line to a list; false when libcurl is out of memory.
bool curllistappend(CurlList& list, const std::string& line);

// TLS 1.2 or later, peer certificate and host name checked, `cafile`
// trusted beside the system's authorities when not empty.
void applycurltls(CURL* curl, const std::string& cafile);

// An http or https transfer of `url`: those two protocols only, redirects
// followed (an https request never continues over http), TLS as above, the
// connect and read time-outs, the proxy with basic authentication. The
// request names no content encoding and libcurl decodes none: the body
// comes as sent, for platform/contentdecoder.h. The
// proxy's host, port and user (never its password) go to `log`, after
// "Proxy Info:". A proxy's answer to CONNECT is not handed to the header
// callback: the lines it gets are the reply's. `url` must outlive the
// transfer.
void applycurlhttp(CURL* curl, const std::string& url, const HttpOptions& options,
                   std::vector<std::string>* log);

// Words for a transfer of applycurlhttp that `code` ended at a redirect it
// would not follow (to plain http from https, or to neither), naming the
// address the reply pointed at as one line with its secrets masked; empty
// when that is not why it ended. libcurl's own words name a protocol "not
// supported or disabled", which reads as a broken installation.
std::string curlredirectrefusal(CURL* curl, CURLcode code);

}  // namespace brevanth
