/*
 * Prepares libcurl transfers and words their failures. `newcurlhandle` comes first, because it
 * loads the library the other libcurl calls are passed on to; `applycurlhttp` then sets addresses,
 * redirects, time-outs and proxy on the handle, and TLS through `applycurltls`. After a failed
 * transfer, `curlfailure` joins libcurl's general message to the error buffer's detail, with the
 * secrets gathered by `curlsecrets` masked, and `curlredirectrefusal` recognises a redirect to an
 * address that may not be followed.
 */
#include "platform/curltransfer.h"

#include <algorithm>

#include <fmt/core.h>

#include "platform/asciicase.h"
#include "platform/lazylibrary.h"
#include "platform/urlmask.h"
#include "platform/visibleline.h"

namespace brevanth {

CurlHandle newcurlhandle(std::string* why) {
  if (!curllibrary().load(why)) return CurlHandle();
  // Runs once per process, after the load it depends on; a failure is remembered, so later calls
  // fail too without trying again.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  CurlHandle handle(initialised ? curl_easy_init() : nullptr);
  if (!handle && why) *why = initialised ? "libcurl could not make a transfer" : "libcurl could not be initialised";
  return handle;
}

std::vector<std::string> curlsecrets(const std::string& url, const HttpOptions& options,
                                     const std::string& password) {
  return {UrlPassword(url), options.proxy.password, UrlPassword(options.proxy.host), password};
}

std::string curltext(const char* errorbuffer, const std::vector<std::string>& secrets) {
  if (!errorbuffer || !errorbuffer[0]) return {};
  // Masking comes first, so the secrets are looked for in the text as libcurl wrote it.
  return VisibleLine(MaskGivenSecrets(errorbuffer, secrets));
}

std::string curldetail(const char* errorbuffer, const std::vector<std::string>& secrets) {
  const std::string text = curltext(errorbuffer, secrets);
  return text.empty() ? text : " (" + text + ")";
}

std::string curlfailure(CURLcode code, const char* errorbuffer, const std::vector<std::string>& secrets) {
  return curl_easy_strerror(code) + curldetail(errorbuffer, secrets);
}

std::string limittext(int64_t bytes) {
  constexpr int64_t kMiB = int64_t{1} << 20;
  // Whole mebibytes are shown as such: 3145728 gives "3 MiB", while 1572864 stays "1572864 bytes".
  return bytes >= kMiB && bytes % kMiB == 0 ? fmt::format("{} MiB", bytes / kMiB) : fmt::format("{} bytes", bytes);
}

bool curllistappend(CurlList& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  // On failure the old list is unchanged and still owned by `list`.
  if (!grown) return false;
  (void)list.release();  // curl_slist_append returns the same head, now longer
  // Had `list` still owned the old head, this would free the very list it is given.
  list.reset(grown);
  return true;
}

void applycurltls(CURL* curl, const std::string& cafile) {
  // This is the lowest version accepted, not the only one.
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!cafile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, cafile.c_str());
}

void applycurlhttp(CURL* curl, const std::string& url, const HttpOptions& options,
                   std::vector<std::string>* log) {
  const bool secure = asciistartsnocase(url, "https");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A transfer begun over https may not be redirected to plain http.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  // Keeps a proxy's answer to CONNECT from the header callback, where its status line would pass
  // for the reply's.
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  applycurltls(curl, options.cafile);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connecttimeoutms);
  // The read time-out: a transfer that receives nothing for that long ends.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // libcurl counts this in whole seconds and takes 0 as no limit, so milliseconds are rounded up
  // and at least 1 is set: 1500 becomes 2, and 0 becomes 1.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, (options.readtimeoutms + 999) / 1000));
  if (options.totaltimeoutms > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totaltimeoutms);
  const HttpProxy& proxy = options.proxy;
  if (proxy.host.empty()) return;
  curl_easy_setopt(curl, CURLOPT_PROXY, proxy.host.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(proxy.port));
  curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
  if (!proxy.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
  }
  // The log gets the proxy's user but not its password, and any credentials within the host are
  // masked.
  if (log) {
    log->push_back("Proxy Info:");
    log->push_back(MaskUrlCredentials(proxy.host));
    log->push_back(std::to_string(proxy.port));
    log->push_back(proxy.user);
  }
}

std::string curlredirectrefusal(CURL* curl, CURLcode code) {
  long redirects = 0;
  char* address = nullptr;
  // The code alone is not enough, since a first address with an unsupported scheme gives it too; a
  // redirect count above 0 tells them apart. An empty result means the failure was something else.
  if (code != CURLE_UNSUPPORTED_PROTOCOL || curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects) != CURLE_OK ||
      redirects == 0 || curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &address) != CURLE_OK || !address)
    return {};
  const std::string shown = VisibleLine(MaskUrlCredentials(address));
  // Only an https transfer refuses an http address.
  if (asciistartsnocase(shown, "http:"))
    return fmt::format("the reply redirected to {}: a redirect from https to http is never followed", shown);
  return fmt::format("the reply redirected to {}: only http and https addresses are followed", shown);
}

}  // namespace brevanth
