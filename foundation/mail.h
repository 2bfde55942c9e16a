// Sending mail: one HTML message with an optional attachment over SMTP, or
// handed to the desktop's mail program for the user to confirm.
//
// The SMTP senders never raise: every step and every failure becomes a line
// of the caller's log list, which they empty first. No log line holds the
// user name or the password. Credentials only ever travel over TLS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

struct SMTPDefn {
  std::string Hostname;
  std::string Username;
  std::string Password;  // memory only; never logged
  int32_t Port = 25;     // low 16 bits used
  // 0 none, 1 implicit TLS, 2 STARTTLS required, 3 STARTTLS (required when
  // logging in); other values no TLS but a login, which is refused.
  int32_t TLS = 0;
  int32_t SSLV = 0;  // 1: TLS 1.2 only; otherwise the older list (we never go below 1.2)

  void clear();
};

// `host` may carry ":port"; the port is 25 without one, 0 (the default) when unreadable.
// Recipients are `to` and `cc` together. No login and no TLS. True when the
// server took the message.
bool sendsmtpmail(std::vector<std::string>& log, std::string_view host, std::string_view from,
                  std::string_view to, std::string_view cc, std::string_view subject,
                  std::string_view attachment, const std::vector<std::string>& body,
                  bool deleteattachment, std::string_view fromname);

// As sendsmtpmail with the server, login and TLS from `settings`; ";" in
// `to` and `cc` separate addresses as "," does.
void sendsmtpmaildefn(std::vector<std::string>& log, const SMTPDefn& settings,
                      std::string_view from, std::string_view to, std::string_view cc,
                      std::string_view subject, std::string_view attachment,
                      const std::vector<std::string>& body, bool deleteattachment);

// Certificate authorities trusted for SMTP beyond the system's (a PEM file),
// for a server whose certificate comes from the laboratory's own authority.
// Empty (the default): the system's store only. Checks stay on either way.
void setsmtptrustedcafile(std::string_view pemfile);

// Opens the desktop mail program (xdg-email) with the message for the user to
// send. 0 on success; -1 when no mail program is installed; otherwise the
// program's exit status. A failure is also shown as "Error sending mail (n).".
int sendmapimail(std::string_view subject, std::string_view body, std::string_view attachment,
                 std::string_view sendername, std::string_view senderaddress,
                 std::string_view recipientname, std::string_view recipientaddress,
                 std::string_view ccrecipients);
// The same with single-byte (Windows-1252) texts; copy recipients are not used.
int sendmapimailansi(std::string_view subject, std::string_view body, std::string_view attachment,
                     std::string_view sendername, std::string_view senderaddress,
                     std::string_view recipientname, std::string_view recipientaddress);

// Mails an order file as attachment, subject "USER: refer" from its lines,
// body "Please find order attached.", a blank line and the order lines less
// those named in the exclusion file (unless `bodywithoutorderlines`).
// True when the server took the message; the send's log lines go to
// `sendlog` when one is given.
bool emailorderfile(std::string_view exclusionfile, std::string_view orderfile,
                    std::string_view host, std::string_view from, std::string_view to,
                    std::string_view cc, bool bodywithoutorderlines,
                    std::vector<std::string>* sendlog = nullptr);

}  // namespace brevanth
