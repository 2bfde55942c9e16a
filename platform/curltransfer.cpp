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
  return VisibleLine(MaskGivenSecrets(errorbuffer, secrets));
}

std::string curldetail(const char* errorbuffer, const std::vector<std::string>& secrets) {
  const std::string text = curltext(errorbuffer, secrets);
  return text.empty() ? text : " (" + text + ")";
}

std::string curlfailure(CURLcode code, const char* errorbuffer, const std::vector<std::string>& secrets) {
  return curl_easy_strerror(code) + curldetail(errorbuffer, secrets);
}

namespace {

std::string_view trimmedvalue(std::string_view value) {
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  return value;
}

// Whether each of a "Transfer-Encoding" value's codings is "chunked".
bool chunkedonly(std::string_view value) {
  for (size_t pos = 0; pos <= value.size();) {
    const size_t comma = value.find(',', pos);
    const std::string_view coding =
        trimmedvalue(value.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
    if (!coding.empty() && !asciiequalnocase(coding, "chunked")) return false;
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return true;
}

}  // namespace

bool tcurlreplyhead::take(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.substr(0, 5) == "HTTP/") {
    // The peer's words, for lines and errors.
    statusline = VisibleLine(line);
    const size_t space = line.find(' ');
    status = 0;
    for (size_t i = space == std::string_view::npos ? line.size() : space + 1; i < line.size() && asciidigit(line[i]);
         ++i)
      status = status * 10 + (line[i] - '0');
    encoding.clear();
    bodybegun = false;
    refusal.clear();
    lastname_.clear();
    return true;
  }
  if (line.empty()) return true;  // the end of the head
  if (line.front() == ' ' || line.front() == '\t') {
    refusal = lastname_.empty()
                  ? std::string("the reply's header lines begin with a folded line, a form HTTP no longer allows")
                  : fmt::format("the reply's header \"{}\" is folded onto a further line, a form HTTP no longer allows",
                                lastname_);
    return false;
  }
  const size_t colon = line.find(':');
  lastname_ = VisibleLine(line.substr(0, colon));
  if (colon == std::string_view::npos) return true;
  const std::string_view name = line.substr(0, colon);
  const std::string_view value = trimmedvalue(line.substr(colon + 1));
  if (asciiequalnocase(name, "Content-Encoding")) {
    if (!encoding.empty()) encoding += ", ";
    encoding += value;
  } else if (asciiequalnocase(name, "Transfer-Encoding") && !chunkedonly(value)) {
    refusal = fmt::format("the reply's transfer coding \"{}\" was not asked for: only chunked may be used",
                          VisibleLine(value));
    return false;
  }
  return true;
}

std::string limittext(int64_t bytes) {
  constexpr int64_t kMiB = int64_t{1} << 20;
  return bytes >= kMiB && bytes % kMiB == 0 ? fmt::format("{} MiB", bytes / kMiB) : fmt::format("{} bytes", bytes);
}

bool curllistappend(CurlList& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (!grown) return false;
  (void)list.release();  // curl_slist_append returns the same head, now longer
  list.reset(grown);
  return true;
}

void applycurltls(CURL* curl, const std::string& cafile) {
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
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  applycurltls(curl, options.cafile);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connecttimeoutms);
  // The read time-out: a transfer that receives nothing for that long ends.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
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
  if (log) {
    log->push_back("Proxy Info:");
    log->push_back(MaskUrlCredentials(proxy.host));
    log->push_back(std::to_string(proxy.port));
    log->push_back(proxy.user);
  }
}

}  // namespace brevanth
