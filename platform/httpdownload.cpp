#include "platform/httpdownload.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fmt/core.h>

#include "platform/contentdecoder.h"
#include "platform/curlreplyhead.h"
#include "platform/curltransfer.h"
#include "platform/httprequest.h"
#include "platform/randomsource.h"
#include "platform/urlmask.h"

namespace brevanth {
namespace {

struct Transfer {
  CURL* curl = nullptr;
  int fd = -1;
  bool writefailed = false;
  tcurlreplyhead head;
  int64_t limit = 0;
  int64_t written = 0;
  bool toolarge = false;
  // The body is written decoded: the decoder starts at its first bytes.
  tcontentdecoder decoder;
  bool undecodable = false;
  // The body of a reply other than 200 was not read: it is no file.
  bool leftunread = false;
};

// Writes a piece of the decoded body; false past the limit or when the
// write failed.
bool writepiece(Transfer& t, std::string_view piece) {
  if (t.limit > 0 && static_cast<int64_t>(piece.size()) > t.limit - t.written) {
    t.toolarge = true;
    return false;
  }
  t.written += static_cast<int64_t>(piece.size());
  const char* p = piece.data();
  size_t left = piece.size();
  while (left > 0) {
    ssize_t n = ::write(t.fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      t.writefailed = true;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

size_t onbody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t total = size * count;
  // A reply that is not the file is named by its status alone: its body,
  // which may decode to any size, is never read.
  if (t->head.status != 200) {
    t->leftunread = true;
    return 0;  // ends the transfer
  }
  if (!t->head.bodybegun) {
    t->head.bodybegun = true;
    if (!t->decoder.start(t->head.encoding)) {
      t->undecodable = true;
      return 0;  // makes the transfer fail
    }
  }
  if (!t->decoder.decode(std::string_view(data, total),
                         [t](std::string_view piece) { return writepiece(*t, piece); })) {
    t->undecodable = !t->decoder.error().empty();
    return 0;  // makes the transfer fail
  }
  return total;
}

size_t onheader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  tcurlreplyhead::tline kind;
  if (!t->head.take(t->curl, std::string_view(data, size * count), kind)) return 0;  // ends the transfer
  return size * count;
}

void addlog(std::vector<std::string>* log, std::string line) {
  if (log) log->push_back(std::move(line));
}

// Why a reply below 400 other than 200 is not the file, after its status.
std::string notthefile(long status, const std::string& statusline) {
  const char* why = "a reply other than 200 is not the file";
  if (status == 204)
    why = "the server has no content to give";
  else if (status == 206)
    why = "only part of the file came";
  else if (status == 304)
    why = "the server sent no file (not modified)";
  else if (status >= 300 && status < 400)
    why = "a redirect without an address to follow";
  return fmt::format("{}: {}", statusline.empty() ? fmt::format("HTTP status {}", status) : statusline, why);
}

}  // namespace

HttpDownloadResult HttpGetFile(std::string_view url, const std::string& target,
                               const HttpDownloadOptions& options, std::vector<std::string>* log) {
  HttpDownloadResult result;
  const std::string urltext(url);
  const std::string shown = MaskUrlCredentials(url);
  auto fail = [&](const std::string& message) {
    result.ok = false;
    result.error = message;
    addlog(log, "Exception:" + message + " " + shown);
  };

  // An account in the address (a user name alone too) goes only to an https
  // address, as with every other request: the old file stays and nothing
  // connects.
  if (UrlHoldsAccount(url) && !IsHttpsUrl(urltext)) {
    fail("refused: an account is never sent over an unencrypted connection; use an https address");
    return result;
  }

  std::filesystem::path targetpath(target);
  // A pipe or device of that name would be swapped for a plain file.
  std::error_code ec;
  if (std::filesystem::exists(targetpath, ec) && !std::filesystem::is_regular_file(targetpath, ec)) {
    result.error = fmt::format("cannot replace {}: not a plain file", target);
    addlog(log, "Exception message:" + result.error);
    return result;
  }
  const std::string temp = fmt::format("{}.part{:08x}", target, randomword());
  Transfer t;
  t.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (t.fd < 0) {
    result.error = fmt::format("cannot create {}: {}", temp, std::strerror(errno));
    addlog(log, "Exception message:" + result.error);
    return result;
  }

  std::string why;
  CurlHandle handle = newcurlhandle(&why);
  if (!handle) {
    ::close(t.fd);
    ::unlink(temp.c_str());
    fail("cannot start an HTTP transfer: " + why);
    return result;
  }
  CURL* curl = handle.get();
  t.curl = curl;
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  applycurlhttp(curl, urltext, options, log);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onbody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onheader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  const int64_t limit = options.filelimitbytes > 0 ? options.filelimitbytes : HttpOptions::kReplyLimitBytes;
  t.limit = limit;
  // A body announced larger is refused before it comes.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));

  addlog(log, "Asking for: " + shown);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t contentlength = -1;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentlength);
  curl_off_t received = 0;
  curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
  const std::string unfollowed = curlredirectrefusal(curl, rc);
  handle.reset();

  bool written = !t.writefailed;
  if (::fsync(t.fd) != 0) written = false;
  if (::close(t.fd) != 0) written = false;
  const std::string& statusline = t.head.statusline;
  result.status = status;
  result.statusline = statusline;
  result.bodybytes = t.written;
  if (status != 0) addlog(log, fmt::format("Reply: {}: {}", status, statusline));

  // A body that is not its encoding's stream, whole, is no file. A reply
  // other than 200 is none either way, and is named by its status below,
  // whatever its head or body held.
  if (rc == CURLE_OK && written && t.head.bodybegun && !t.decoder.finish()) t.undecodable = true;
  const bool bystatus = status != 0 && status != 200 &&
                        (t.leftunread || !t.head.refusal.empty() || !t.head.failure(rc).empty() ||
                         rc == CURLE_FILESIZE_EXCEEDED);
  if ((rc != CURLE_OK || !written || t.undecodable) && !bystatus) {
    const std::vector<std::string> secrets = curlsecrets(urltext, options, std::string());
    std::string message;
    if (!t.head.refusal.empty())
      message = t.head.refusal;
    else if (t.undecodable)
      message = t.decoder.error();
    else if (!t.head.failure(rc).empty())
      message = t.head.failure(rc);
    else if (!unfollowed.empty())
      message = unfollowed;
    else if (t.toolarge || rc == CURLE_FILESIZE_EXCEEDED)
      message = fmt::format("the download is larger than {}, the most it may be{}", limittext(limit),
                            options.filelimitnote.empty() ? std::string() : " (" + options.filelimitnote + ")");
    else if (t.writefailed || !written)
      message = fmt::format("cannot write {}", temp) + (rc != CURLE_OK ? curldetail(errbuf, secrets) : "");
    else
      message = curlfailure(rc, errbuf, secrets);
    ::unlink(temp.c_str());
    fail(message);
    return result;
  }
  if (status >= 400) {
    ::unlink(temp.c_str());
    fail(statusline.empty() ? fmt::format("HTTP status {}", status) : statusline);
    return result;
  }
  // A completed transfer of another status is still no file: a 206 brought
  // a part, a 204 or 304 nothing, a redirect with no address its own page.
  if (status != 200) {
    ::unlink(temp.c_str());
    result.nocontent = status == 204;
    fail(notthefile(status, statusline));
    return result;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    std::string message = fmt::format("cannot replace {}: {}", target, std::strerror(errno));
    ::unlink(temp.c_str());
    fail(message);
    return result;
  }
  result.replaced = true;
  result.ok = true;
  // The length of a decoded reply is that of the bytes that came, not of
  // the text they decoded to.
  auto size = std::filesystem::file_size(targetpath, ec);
  const curl_off_t came = t.head.encoding.empty() ? static_cast<curl_off_t>(size) : received;
  if (contentlength < 0) {
    result.ok = false;
    result.error = "the reply carried no content length";
  } else if (ec || came != contentlength) {
    result.ok = false;
    result.error = "the file's size differs from the reply's content length";
  }
  return result;
}

}  // namespace brevanth
