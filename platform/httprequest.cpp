#include "platform/httprequest.h"

#include <chrono>
#include <filesystem>

#include <fmt/core.h>

#include "platform/asciicase.h"
#include "platform/contentdecoder.h"
#include "platform/curlreplyhead.h"
#include "platform/curltransfer.h"
#include "platform/urlmask.h"

namespace brevanth {
namespace {

struct Collector {
  HttpReply* reply = nullptr;
  const HttpRequest* request = nullptr;
  CURL* curl = nullptr;
  // The read time-out of a request that has sent its body: the low-speed
  // check counts the bytes sent too, so it would wait seconds longer.
  std::chrono::milliseconds readtimeout{0};
  std::chrono::steady_clock::time_point lastmove = std::chrono::steady_clock::now();
  curl_off_t moved = 0;
  bool idle = false;
  // The reply must be whole within the read time-out of the request having
  // gone out: a peer that drips its reply never falls idle.
  bool sent = false;
  std::chrono::steady_clock::time_point senttime;
  bool late = false;
  int64_t limit = 0;
  int64_t headerbytes = 0;
  // Which part passed its bound: the body, or the header lines (which have
  // a bound of the same size of their own, so that a head without end is
  // no way around it).
  bool bodytoolarge = false;
  bool headtoolarge = false;
  tcurlreplyhead head;
  // The body is kept decoded: the decoder starts at its first bytes.
  tcontentdecoder decoder;
  bool undecodable = false;
};

// False, and the part marked too large, when `more` bytes would take it
// past the limit.
bool roomfor(const Collector& c, int64_t have, size_t more, bool& toolarge) {
  if (static_cast<int64_t>(more) <= c.limit - have) return true;
  toolarge = true;
  return false;
}

size_t onbody(char* data, size_t size, size_t count, void* user) {
  auto* c = static_cast<Collector*>(user);
  if (!c->head.bodybegun) {
    c->head.bodybegun = true;
    if (!c->decoder.start(c->head.encoding)) {
      c->undecodable = true;
      return 0;  // ends the transfer
    }
  }
  const auto keep = [c](std::string_view piece) {
    if (!roomfor(*c, static_cast<int64_t>(c->reply->body.size()), piece.size(), c->bodytoolarge)) return false;
    c->reply->body.append(piece);
    return true;
  };
  if (!c->decoder.decode(std::string_view(data, size * count), keep)) {
    c->undecodable = !c->decoder.error().empty();
    return 0;  // ends the transfer
  }
  return size * count;
}

size_t onheader(char* data, size_t size, size_t count, void* user) {
  auto* c = static_cast<Collector*>(user);
  if (!roomfor(*c, c->headerbytes, size * count, c->headtoolarge)) return 0;  // ends the transfer
  c->headerbytes += static_cast<int64_t>(size * count);
  std::string_view line(data, size * count);
  tcurlreplyhead::tline kind;
  if (!c->head.take(c->curl, line, kind)) return 0;  // ends the transfer
  if (kind == tcurlreplyhead::tline::status) {
    // A new reply (after a redirect or a 100 Continue) replaces the last.
    c->reply->statusline = c->head.statusline;
    c->reply->headers.clear();
  } else if (kind != tcurlreplyhead::tline::end) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    c->reply->headers.emplace_back(line);
  }
  return size * count;
}

int onprogress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
  auto* c = static_cast<Collector*>(user);
  const auto now = std::chrono::steady_clock::now();
  if (dlnow + ulnow != c->moved) {
    c->moved = dlnow + ulnow;
    c->lastmove = now;
  } else if (now - c->lastmove > c->readtimeout) {
    c->idle = true;
    return 1;  // ends the transfer
  }
  if (!c->sent) {
    // Gone out once the transfer is under way and its body, if any, sent.
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(c->curl, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    if (pretransfer > 0 && (ultotal <= 0 || ulnow >= ultotal)) {
      c->sent = true;
      c->senttime = now;
    }
  } else if (now - c->senttime > c->readtimeout) {
    c->late = true;
    return 1;  // ends the transfer
  }
  if (!c->request->progress) return 0;
  if (dlnow > 0 || dltotal > 0) {
    c->request->progress(dltotal, dlnow);
  } else if (ulnow > 0 || ultotal > 0) {
    c->request->progress(ultotal, ulnow);
  }
  return 0;
}

// The form as libcurl's mime parts; an error text when a file is missing.
std::string buildform(CURL* curl, const std::vector<HttpFormPart>& form, CurlMime& mime) {
  mime.reset(curl_mime_init(curl));
  if (!mime) return "out of memory";
  for (const HttpFormPart& part : form) {
    curl_mimepart* p = curl_mime_addpart(mime.get());
    if (!p) return "out of memory";
    curl_mime_name(p, part.name.c_str());
    if (part.filename.empty()) {
      curl_mime_data(p, part.value.data(), part.value.size());
    } else {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(part.filename, ec))
        return fmt::format("cannot read {}: no such file", part.filename);
      if (curl_mime_filedata(p, part.filename.c_str()) != CURLE_OK)
        return fmt::format("cannot read {}", part.filename);
    }
    if (!part.contenttype.empty()) curl_mime_type(p, part.contenttype.c_str());
  }
  return "";
}

}  // namespace

bool IsHttpsUrl(const std::string& url) { return asciistartsnocase(url, "https://"); }

HttpReply HttpSend(const HttpRequest& request, const HttpOptions& options,
                   std::vector<std::string>* log) {
  HttpReply reply;
  const bool account = request.carriesaccount || !request.username.empty() || UrlHoldsAccount(request.url);
  if (account && !IsHttpsUrl(request.url)) {
    reply.refused = true;
    reply.error = fmt::format(
        "{} refused: an account is never sent over an unencrypted connection; use an https address",
        MaskUrlCredentials(request.url));
    return reply;
  }
  // The lists and the form are declared first: they must outlive the
  // handle that points at them.
  CurlList headers;
  CurlMime mime;
  std::string why;
  CurlHandle handle = newcurlhandle(&why);
  if (!handle) {
    reply.refused = true;
    reply.error = "cannot start an HTTP transfer: " + why;
    return reply;
  }
  CURL* curl = handle.get();
  char errbuf[CURL_ERROR_SIZE] = {0};
  Collector collector;
  collector.reply = &reply;
  collector.request = &request;
  collector.curl = curl;
  collector.readtimeout = std::chrono::milliseconds(options.readtimeoutms);
  collector.limit = options.replylimitbytes;
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  applycurlhttp(curl, request.url, options, log);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onbody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collector);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onheader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &collector);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onprogress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &collector);
  // A body announced larger than the limit is refused before it comes.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.replylimitbytes));
  if (!request.username.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.username.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
  }

  // A body goes at once, without waiting for a "100 Continue".
  bool listok = curllistappend(headers, "Expect:");
  for (const std::string& h : request.headers) listok = listok && curllistappend(headers, h);
  if (request.post && request.form.empty() && !request.contenttype.empty())
    listok = listok && curllistappend(headers, "Content-Type: " + request.contenttype);
  if (!listok) {
    reply.refused = true;
    reply.error = "out of memory";
    return reply;
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

  if (request.post && !request.form.empty()) {
    std::string problem = buildform(curl, request.form, mime);
    if (!problem.empty()) {
      reply.refused = true;
      reply.error = problem;
      return reply;
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
  } else if (request.post) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
  }

  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  // A body that is not its encoding's stream, whole, did not arrive whole.
  if (rc == CURLE_OK && collector.head.bodybegun && !collector.decoder.finish()) collector.undecodable = true;
  if (rc != CURLE_OK || collector.undecodable) {
    // Nothing of a reply that did not arrive whole is kept, nor read.
    reply.body.clear();
    reply.body.shrink_to_fit();
  }
  // A reply whose status already tells of a failure is named by it first.
  const auto fail = [&reply](HttpFailure kind, std::string why) {
    reply.failure = kind;
    reply.error = reply.status >= 400 && !reply.statusline.empty() ? reply.statusline + ": " + why : std::move(why);
    return reply;
  };
  if (collector.idle)
    return fail(HttpFailure::timedout,
                fmt::format("Timeout was reached (nothing received for {} ms)", options.readtimeoutms));
  if (collector.late)
    return fail(HttpFailure::timedout,
                fmt::format("Timeout was reached (the reply was not whole within {} ms of the request)",
                            options.readtimeoutms));
  if (collector.headtoolarge)
    return fail(HttpFailure::toolarge,
                fmt::format("the reply's header lines are larger than {}, the most a reply kept in memory may have",
                            limittext(options.replylimitbytes)));
  if (collector.bodytoolarge || rc == CURLE_FILESIZE_EXCEEDED)
    return fail(HttpFailure::toolarge, fmt::format("the reply is larger than {}, the most a reply kept in memory may be",
                                                   limittext(options.replylimitbytes)));
  if (!collector.head.refusal.empty()) return fail(HttpFailure::other, collector.head.refusal);
  if (collector.undecodable) return fail(HttpFailure::other, collector.decoder.error());
  if (rc != CURLE_OK) {
    std::string words = collector.head.failure(rc);
    if (words.empty()) words = curlredirectrefusal(curl, rc);
    if (!words.empty()) return fail(HttpFailure::other, words);
    HttpFailure kind = HttpFailure::other;
    if (rc == CURLE_OPERATION_TIMEDOUT) kind = HttpFailure::timedout;
    if (rc == CURLE_COULDNT_CONNECT) kind = HttpFailure::couldnotconnect;
    return fail(kind, curlfailure(rc, errbuf, curlsecrets(request.url, options, request.password)));
  }
  reply.replied = true;
  reply.failure = HttpFailure::none;
  return reply;
}

}  // namespace brevanth
