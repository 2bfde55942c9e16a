#include "platform/httpdownload.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fmt/core.h>

#include "platform/asciicase.h"

namespace brevanth {
namespace {

struct Transfer {
  int fd = -1;
  bool writefailed = false;
  std::string statusline;
};

size_t onbody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t total = size * count;
  const char* p = data;
  size_t left = total;
  while (left > 0) {
    ssize_t n = ::write(t->fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      t->writefailed = true;
      return 0;  // makes the transfer fail
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return total;
}

size_t onheader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.substr(0, 5) == "HTTP/") {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    t->statusline = std::string(line);  // the last reply's, after redirects
  }
  return size * count;
}

void initcurl() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

void addlog(std::vector<std::string>* log, std::string line) {
  if (log) log->push_back(std::move(line));
}

}  // namespace

std::string MaskUrlCredentials(std::string_view url) {
  std::string out(url);
  size_t scheme = out.find("://");
  if (scheme == std::string::npos) return out;
  size_t hoststart = scheme + 3;
  size_t hostend = out.find_first_of("/?#", hoststart);
  if (hostend == std::string::npos) hostend = out.size();
  size_t at = out.rfind('@', hostend);
  if (at == std::string::npos || at < hoststart) return out;
  size_t colon = out.find(':', hoststart);
  if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
  return out;
}

HttpDownloadResult HttpGetFile(std::string_view url, const std::string& target,
                               const HttpDownloadOptions& options, std::vector<std::string>* log) {
  initcurl();
  HttpDownloadResult result;
  const std::string urltext(url);
  const std::string shown = MaskUrlCredentials(url);
  auto fail = [&](const std::string& message) {
    result.ok = false;
    result.error = message;
    addlog(log, "Exception:" + message + " " + shown);
  };

  std::filesystem::path targetpath(target);
  // A pipe or device of that name would be swapped for a plain file.
  std::error_code ec;
  if (std::filesystem::exists(targetpath, ec) && !std::filesystem::is_regular_file(targetpath, ec)) {
    result.error = fmt::format("cannot replace {}: not a plain file", target);
    addlog(log, "Exception message:" + result.error);
    return result;
  }
  std::random_device rd;
  const std::string temp = fmt::format("{}.part{:08x}", target, rd());
  Transfer t;
  t.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (t.fd < 0) {
    result.error = fmt::format("cannot create {}: {}", temp, std::strerror(errno));
    addlog(log, "Exception message:" + result.error);
    return result;
  }

  CURL* curl = curl_easy_init();
  if (!curl) {
    ::close(t.fd);
    ::unlink(temp.c_str());
    fail("cannot start an HTTP transfer");
    return result;
  }
  char errbuf[CURL_ERROR_SIZE] = {0};
  const bool secure = asciistartsnocase(url, "https");
  curl_easy_setopt(curl, CURLOPT_URL, urltext.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // An https request never continues over plain http.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connecttimeoutms);
  // The read time-out: a transfer that receives nothing for that long ends.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, (options.readtimeoutms + 999) / 1000));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onbody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onheader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  if (!options.proxy.host.empty()) {
    curl_easy_setopt(curl, CURLOPT_PROXY, options.proxy.host.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(options.proxy.port));
    curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    if (!options.proxy.user.empty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, options.proxy.user.c_str());
      curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, options.proxy.password.c_str());
    }
    addlog(log, "Proxy Info:");
    addlog(log, options.proxy.host);
    addlog(log, std::to_string(options.proxy.port));
    addlog(log, options.proxy.user);
  }

  addlog(log, "Asking for: " + shown);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t contentlength = -1;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentlength);
  curl_easy_cleanup(curl);

  bool written = !t.writefailed;
  if (::fsync(t.fd) != 0) written = false;
  if (::close(t.fd) != 0) written = false;
  result.status = status;
  result.statusline = t.statusline;
  if (status != 0) addlog(log, fmt::format("Reply: {}: {}", status, t.statusline));

  if (rc != CURLE_OK || !written) {
    std::string message = t.writefailed || !written ? fmt::format("cannot write {}", temp)
                                                    : std::string(curl_easy_strerror(rc));
    if (rc != CURLE_OK && errbuf[0]) message += fmt::format(" ({})", errbuf);
    ::unlink(temp.c_str());
    fail(message);
    return result;
  }
  if (status >= 400) {
    ::unlink(temp.c_str());
    fail(t.statusline.empty() ? fmt::format("HTTP status {}", status) : t.statusline);
    return result;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    std::string message = fmt::format("cannot replace {}: {}", target, std::strerror(errno));
    ::unlink(temp.c_str());
    fail(message);
    return result;
  }
  result.ok = true;
  if (status == 200) {
    auto size = std::filesystem::file_size(targetpath, ec);
    if (contentlength < 0) {
      result.ok = false;
      result.error = "the reply carried no content length";
    } else if (ec || static_cast<curl_off_t>(size) != contentlength) {
      result.ok = false;
      result.error = "the file's size differs from the reply's content length";
    }
  }
  return result;
}

}  // namespace brevanth
