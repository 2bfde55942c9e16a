// Sending one e-mail over SMTP (libcurl underneath).
//
// The message is multipart/mixed: one text/html part with the body and, when
// given, one attachment. TLS is 1.2 or later with the peer's certificate and
// host name checked; a login is only ever made over TLS, so a request that
// would send credentials in clear is refused before any connection. Header
// fields are cleaned of line breaks so that no caller text can add headers.
// The outcome tells what happened at each stage, so that callers can write
// their own log lines; the password never appears in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

enum class SmtpTls {
  None,      // plain SMTP, no login
  Implicit,  // TLS from the first byte (smtps)
  Required,  // STARTTLS, refused when the server does not offer it
  Explicit,  // STARTTLS when offered; required as soon as there is a login
};

struct MailAddress {
  std::string name;
  std::string address;
};

// Splits an address list at "," and ";": each item "addr", "Name <addr>" or
// "\"Name\" <addr>"; blank items are dropped.
std::vector<MailAddress> ParseAddressList(std::string_view text);
// Addresses joined by ", ", a named one as "Name <addr>".
std::string FormatAddressList(const std::vector<MailAddress>& list);

struct SmtpRequest {
  std::string host;
  int port = 25;
  SmtpTls tls = SmtpTls::None;
  bool login = false;  // log in with username/password (only with TLS)
  std::string username;
  std::string password;
  MailAddress from;
  std::vector<MailAddress> recipients;
  std::string subject;
  std::string htmlbody;
  std::string attachment;  // path; empty or missing: no attachment
  // Further trusted certificate authorities (PEM file), for servers with a
  // certificate of the laboratory's own authority; empty: the system's only.
  std::string cafile;
  long connecttimeoutseconds = 30;
  long timeoutseconds = 300;
};

struct SmtpOutcome {
  bool refused = false;     // not attempted: the request itself is unsafe or malformed
  bool connected = false;   // the server greeted us
  bool loginfailed = false; // the server refused the credentials
  bool sent = false;        // the server accepted the message
  std::string lastreply;    // text of the server's last reply (without its code)
  std::string error;        // what went wrong, empty on success
  std::string detail;       // further detail of the error, when there is any
};

SmtpOutcome SmtpSend(const SmtpRequest& request);

}  // namespace brevanth
