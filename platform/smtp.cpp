/*
 * Sends one HTML mail through libcurl and converts address lists from and to text. SmtpSend first
 * turns down requests it will not attempt, then loads one curl handle with the envelope, the
 * headers and the MIME parts and runs the transfer. While that runs, debugcallback gathers the
 * server's replies in a ReplyCatcher living in SmtpSend's frame, and the last whole reply goes
 * into the outcome. The handle keeps pointers to several of SmtpSend's locals, so it is released
 * before they go.
 */
#include "platform/smtp.h"

#include <cctype>
#include <ctime>
#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "platform/base64.h"
#include "platform/curltransfer.h"
#include "platform/randomsource.h"
#include "platform/urlmask.h"
#include "platform/visibleline.h"

namespace brevanth {

namespace {

// Cuts blanks and control characters at both ends. Without the casts, UTF-8 bytes would be
// negative where char is signed and would be cut as well.
std::string trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return std::string(s.substr(b, e - b));
}

// Header text must stay on one line: a CR or LF from a caller would start a
// header (or the body) of its own.
std::string oneline(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) out.push_back(c == '\r' || c == '\n' ? ' ' : c);
  return out;
}

bool allascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Non-ASCII header words travel as an encoded word.
std::string headertext(std::string_view s) {
  std::string line = oneline(s);
  if (allascii(line)) return line;
  // The Base64 text is pure ASCII, and the prefix tells the reader its charset and encoding.
  return "=?UTF-8?B?" + base64encode(line) + "?=";
}

// An ASCII name is quoted, so that a comma in it does not split the address list: Lab, North
// becomes "Lab, North" before the bracketed address. A non-ASCII name becomes an encoded word and
// stays unquoted, because mail readers do not decode encoded words inside quotes.
std::string headeraddress(const MailAddress& a) {
  const std::string address = oneline(a.address);
  if (a.name.empty()) return address;
  std::string name = oneline(a.name);
  if (allascii(name)) {
    std::string quoted = "\"";
    for (char c : name) {
      if (c == '"' || c == '\\') quoted.push_back('\\');
      quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted + " <" + address + ">";
  }
  return headertext(name) + " <" + address + ">";
}

std::string rfc5322date() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[64];
  // %z writes the offset from UTC in digits, such as +0100, which is the form mail dates use.
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S %z", &local);
  return buf;
}

// Two random words make 16 hex digits, and the seconds since 1970 follow them. The part after the
// first @ of the sender serves as domain, or localhost when there is no @.
std::string messageid(std::string_view from) {
  const auto at = from.find('@');
  std::string domain = at == std::string_view::npos ? "localhost" : std::string(from.substr(at + 1));
  return fmt::format("<{:08x}{:08x}.{}@{}>", randomword(), randomword(), std::time(nullptr), oneline(domain));
}

// A host goes into a URL: keep it to the characters a host name or address
// can have, so that no caller text changes the URL's meaning.
bool validhost(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host) {
    const auto u = static_cast<unsigned char>(c);
    // Colons and brackets admit IPv6 literals, while '/', '@', '?' and '#' fail. The cast above is
    // needed because isalnum is undefined for negative values.
    if (!(std::isalnum(u) || c == '.' || c == '-' || c == '_' || c == ':' || c == '[' || c == ']'))
      return false;
  }
  return true;
}

// The address goes between angle brackets in the SMTP commands, so a bracket, blank or line break
// inside it would end it early. No @ is required: a bare local name passes.
bool validaddress(std::string_view a) {
  if (a.empty()) return false;
  for (char c : a) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || c == '<' || c == '>') return false;
  }
  return true;
}

// What debugcallback must remember between calls during one transfer. Text may arrive in pieces
// that end anywhere, so unfinished lines and unfinished replies wait here, and `last` changes only
// when a reply is complete.
struct ReplyCatcher {
  bool connected = false;
  bool quitting = false;  // the QUIT went out: what follows is the goodbye
  std::string pending;   // text received but not yet a whole line
  std::string current;   // lines of the reply being read
  std::string last;      // the last whole reply
};

int debugcallback(CURL*, curl_infotype type, char* data, size_t size, void* userp) {
  auto* catcher = static_cast<ReplyCatcher*>(userp);
  // After a refused MAIL, RCPT or DATA the link is closed within the
  // transfer, and the refusal, not the answer to that QUIT, says why.
  if (type == CURLINFO_HEADER_OUT && std::string_view(data, size).substr(0, 4) == "QUIT") catcher->quitting = true;
  // Only what the server sends is collected; curl also passes its own remarks and the outgoing
  // data through this callback.
  if (type != CURLINFO_HEADER_IN || catcher->quitting) return 0;
  catcher->connected = true;
  catcher->pending.append(data, size);
  size_t eol;
  while ((eol = catcher->pending.find('\n')) != std::string::npos) {
    std::string line = catcher->pending.substr(0, eol);
    catcher->pending.erase(0, eol + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // "250-..." continues a reply, "250 ..." ends it.
    const bool more = line.size() > 3 && line[3] == '-';
    // The code and its separator take four characters. "250-SIZE 100" followed by "250 HELP"
    // leaves "SIZE 100 HELP" in `last`.
    std::string text = line.size() > 4 ? line.substr(4) : std::string();
    if (!catcher->current.empty()) catcher->current += ' ';
    catcher->current += text;
    if (!more) {
      catcher->last = catcher->current;
      catcher->current.clear();
    }
  }
  return 0;
}

}  // namespace

std::vector<MailAddress> ParseAddressList(std::string_view text) {
  std::vector<MailAddress> out;
  std::string item;
  bool inquotes = false;
  auto finish = [&]() {
    std::string t = trimmed(item);
    item.clear();
    if (t.empty()) return;
    MailAddress a;
    // Searching from the end finds the address even when the name before it holds a bracket.
    const auto lt = t.rfind('<');
    const auto gt = t.rfind('>');
    if (lt != std::string::npos && gt != std::string::npos && gt > lt) {
      a.address = trimmed(std::string_view(t).substr(lt + 1, gt - lt - 1));
      std::string name = trimmed(std::string_view(t).substr(0, lt));
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
      a.name = name;
    } else {
      a.address = t;
    }
    // An item such as "Name <>" has no address and is dropped.
    if (!a.address.empty()) out.push_back(std::move(a));
  };
  for (char c : text) {
    // Separators inside quotes belong to the name. The quotes stay in the item here, and finish
    // removes the outer pair once the name is cut out.
    if (c == '"') inquotes = !inquotes;
    if ((c == ',' || c == ';') && !inquotes) {
      finish();
    } else {
      item.push_back(c);
    }
  }
  // The last item has no separator behind it.
  finish();
  return out;
}

std::string FormatAddressList(const std::vector<MailAddress>& list) {
  std::string out;
  for (const MailAddress& a : list) {
    if (!out.empty()) out += ", ";
    out += a.name.empty() ? a.address : a.name + " <" + a.address + ">";
  }
  return out;
}

SmtpOutcome SmtpSend(const SmtpRequest& request) {
  SmtpOutcome outcome;
  if (!validhost(request.host)) {
    outcome.refused = true;
    outcome.error =
        fmt::format("SMTP host \"{}\" is not a valid host name", MaskUrlCredentials(oneline(request.host)));
    return outcome;
  }
  // Explicit mode passes this test with a login because it is raised to mandatory TLS further
  // down.
  if (request.login && request.tls == SmtpTls::None) {
    outcome.refused = true;
    outcome.error = fmt::format(
        "SMTP login to {} refused: credentials are never sent over an unencrypted connection; "
        "choose TLS mode 1, 2 or 3",
        request.host);
    return outcome;
  }
  if (!validaddress(request.from.address)) {
    outcome.refused = true;
    outcome.error = fmt::format("Sender address \"{}\" is not valid", oneline(request.from.address));
    return outcome;
  }
  std::string why;
  CurlHandle curl = newcurlhandle(&why);
  if (!curl) {
    outcome.refused = true;
    outcome.error = "The mail library could not be initialised: " + why;
    return outcome;
  }
  CURL* c = curl.get();
  char errbuf[CURL_ERROR_SIZE] = {0};
  ReplyCatcher catcher;

  // Port 0 leaves the port out of the URL, and libcurl then takes the scheme's default, 25 for
  // smtp and 465 for smtps.
  const int port = request.port & 0xFFFF;
  const std::string url = fmt::format("{}://{}{}", request.tls == SmtpTls::Implicit ? "smtps" : "smtp",
                                      request.host, port > 0 ? fmt::format(":{}", port) : "");
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  // Keeps libcurl from using signals for its time-outs, which would disturb a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.connecttimeoutseconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, request.timeoutseconds);
  applycurltls(c, request.cafile);
  // libcurl calls the debug function only in verbose mode; with the function set, nothing is
  // printed to stderr.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, debugcallback);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &catcher);
  switch (request.tls) {
    case SmtpTls::None:
    case SmtpTls::Implicit:
      break;
    case SmtpTls::Required:
      curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
      break;
    case SmtpTls::Explicit:
      // CURLUSESSL_TRY goes on in clear when the server offers no STARTTLS, which is acceptable
      // only without credentials. CURLUSESSL_ALL ends the transfer instead.
      curl_easy_setopt(c, CURLOPT_USE_SSL,
                       static_cast<long>(request.login ? CURLUSESSL_ALL : CURLUSESSL_TRY));
      break;
  }
  if (request.login) {
    curl_easy_setopt(c, CURLOPT_USERNAME, request.username.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, request.password.c_str());
  }

  const std::string mailfrom = "<" + request.from.address + ">";
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailfrom.c_str());
  CurlList rcpt;
  for (const MailAddress& a : request.recipients) {
    // An address that fails the check is left out of the envelope, so it gets no RCPT command.
    if (validaddress(a.address)) curllistappend(rcpt, "<" + a.address + ">");
  }
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

  CurlList headers;
  curllistappend(headers, "Date: " + rfc5322date());
  curllistappend(headers, "From: " + headeraddress(request.from));
  std::string to;
  for (const MailAddress& a : request.recipients) {
    if (!to.empty()) to += ", ";
    to += headeraddress(a);
  }
  if (!to.empty()) curllistappend(headers, "To: " + to);
  curllistappend(headers, "Subject: " + headertext(request.subject));
  curllistappend(headers, "Message-ID: " + messageid(request.from.address));
  // With a MIME message these fields become the head of the mail, and libcurl adds MIME-Version
  // and the multipart Content-Type itself.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  CurlMime mime(curl_mime_init(c));
  curl_mimepart* body = curl_mime_addpart(mime.get());
  curl_mime_data(body, request.htmlbody.data(), request.htmlbody.size());
  curl_mime_type(body, "text/html; charset=utf-8");
  // Quoted-printable keeps lines short and 7-bit, whatever the length of the lines in the HTML.
  curl_mime_encoder(body, "quoted-printable");
  if (!request.attachment.empty()) {
    std::error_code ec;
    // The error_code form does not throw; a path that is no regular file leaves the mail without
    // an attachment.
    if (std::filesystem::is_regular_file(request.attachment, ec)) {
      curl_mimepart* part = curl_mime_addpart(mime.get());
      // The file is read during the transfer, not here, and its base name becomes the attachment's
      // file name.
      curl_mime_filedata(part, request.attachment.c_str());
      curl_mime_type(part, "application/octet-stream");
      curl_mime_encoder(part, "base64");
    }
  }
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

  const CURLcode rc = curl_easy_perform(c);
  outcome.connected = catcher.connected;
  // The server's words, for the caller's log lines.
  outcome.lastreply = VisibleLine(MaskGivenSecrets(catcher.last, {request.password}));
  // The QUIT at clean-up must not reach the catcher, and the lists and the
  // message must outlive the handle that points at them.
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, nullptr);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
  // The handle was declared before the lists, the message and errbuf, so on return it would be
  // destroyed after them. Resetting it here reverses that order.
  curl.reset();
  if (rc == CURLE_OK) {
    outcome.sent = true;
  } else {
    outcome.loginfailed = rc == CURLE_LOGIN_DENIED;
    // This is curl's general text for the code; the detail is what it wrote to errbuf about this
    // transfer.
    outcome.error = curl_easy_strerror(rc);
    outcome.detail = curltext(errbuf, {request.password});
  }
  return outcome;
}

}  // namespace brevanth
