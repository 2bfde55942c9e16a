/*
 * Turns plain texts into an SMTP request or an xdg-email command line and reports how the sending
 * went. Both SMTP senders empty the caller's log, fill an SmtpRequest and end in sendandlog, which
 * calls SmtpSend and translates its outcome into log lines. The order mailer composes subject and
 * body from the order file and goes through the sender without login. The desktop path uses no
 * log: it starts a process, waits for it and shows a message box on failure. The one state kept
 * between calls is the certificate file name, read again at each SMTP send.
 */
#include "foundation/mail.h"

#include <unistd.h>

#include <filesystem>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/dialogs.h"
#include "foundation/textfiles.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/smtp.h"
#include "platform/urlmask.h"

namespace brevanth {

namespace {

// A function-local static is built on first use, so the setter works even when called during
// static initialisation.
std::string& trustedcafile() {
  static std::string file;
  return file;
}

// Every line gets its CRLF, the last one too: "a" and "b" give "a\r\nb\r\n", and no lines give an
// empty body.
std::string joinbody(const std::vector<std::string>& body) {
  std::string out;
  for (const std::string& line : body) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string replacesemicolons(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == ';') c = ',';
  return out;
}

// The detail is added only when it says something new: error "timeout" with detail "timeout" is
// logged once, with detail "no answer" as "timeout: no answer".
std::string errortext(const SmtpOutcome& o) {
  if (o.detail.empty() || o.detail == o.error) return o.error;
  return o.error + ": " + o.detail;
}

// What both senders share once the request is built: the From and Attached
// lines, the send, and the lines that tell how it went.
bool sendandlog(std::vector<std::string>& log, SmtpRequest& request, std::string_view attachment,
                bool withlogin, bool deleteattachment) {
  log.push_back(" INFO: From " + request.from.address + " to " +
                FormatAddressList(request.recipients));
  // The error_code overloads keep the file system calls below from throwing when the path cannot
  // be examined or removed.
  std::error_code ec;
  const std::string attachmentpath = NativePath(attachment);
  // Anything but a regular file, such as a folder, is not attached; the message then goes without
  // it and the log has no Attached line.
  if (!attachment.empty() && std::filesystem::is_regular_file(attachmentpath, ec)) {
    request.attachment = attachmentpath;
    log.push_back(" INFO: Attached " + std::string(attachment));
  }
  request.cafile = trustedcafile();
  const SmtpOutcome o = SmtpSend(request);
  // Tested before the connection, so that a refused request which also never connected is logged
  // by its reason alone, without "Not connected".
  if (o.refused) {
    log.push_back("ERROR: " + errortext(o));
  } else if (!o.connected) {
    log.push_back(" ERROR: Not connected");
    log.push_back("ERROR: " + errortext(o));
  } else if (withlogin && o.loginfailed) {
    log.push_back(" Error: Not Authenticated SmtpLoginError " + o.error + " " + o.detail);
    log.push_back(" INFO: " + o.lastreply);
  } else if (o.sent) {
    log.push_back(" INFO: " + o.lastreply);
  } else {
    log.push_back("ERROR: " + errortext(o));
  }
  if (o.connected) log.push_back(" INFO: Was connected");
  // Reached after every outcome above, and only after SmtpSend has returned, since the request
  // names the file by its path. A caller that passes true gives the file up whether or not the
  // message was sent.
  if (deleteattachment && !attachment.empty()) std::filesystem::remove(attachmentpath, ec);
  return o.sent;
}

void showmailerror(int result) {
  showmessagebox("Error sending mail (" + std::to_string(result) + ").", false, "");
}

}  // namespace

void setsmtptrustedcafile(std::string_view pemfile) { trustedcafile() = std::string(pemfile); }

void SMTPDefn::clear() {
  Hostname.clear();
  Username.clear();
  Password.clear();
  Port = 25;
  TLS = 0;
  SSLV = 0;
}

bool sendsmtpmail(std::vector<std::string>& log, std::string_view host, std::string_view from,
                  std::string_view to, std::string_view cc, std::string_view subject,
                  std::string_view attachment, const std::vector<std::string>& body,
                  bool deleteattachment, std::string_view fromname) {
  log.clear();
  SmtpRequest request;
  StringList fields;
  splitdelimited(host, fields, ':');
  request.host = getlistitem(fields, 0);
  // "mail:587" gives host "mail" and port 587; "mail" alone has one field and gives port 25.
  request.port = fields.size() > 1 ? strtointsafe(fields[1]) : 25;
  log.push_back(" INFO: " + MaskUrlCredentials(request.host) + " on port " + std::to_string(request.port));
  request.from.address = std::string(from);
  request.from.name = std::string(fromname);
  request.recipients = ParseAddressList(std::string(to) + "," + std::string(cc));
  request.subject = std::string(subject);
  request.htmlbody = joinbody(body);
  return sendandlog(log, request, attachment, false, deleteattachment);
}

// Differs from sendsmtpmail in what it passes on: withlogin is true, so a failed login gets its
// own log lines, and the result of the send is told by the log alone.
void sendsmtpmaildefn(std::vector<std::string>& log, const SMTPDefn& settings,
                      std::string_view from, std::string_view to, std::string_view cc,
                      std::string_view subject, std::string_view attachment,
                      const std::vector<std::string>& body, bool deleteattachment) {
  log.clear();
  SmtpRequest request;
  switch (settings.TLS) {
    case 1: request.tls = SmtpTls::Implicit; break;
    case 2: request.tls = SmtpTls::Required; break;
    case 3: request.tls = SmtpTls::Explicit; break;
    default: request.tls = SmtpTls::None; break;
  }
  // The version lines tell what the settings ask for; the connection itself
  // never accepts less than TLS 1.2.
  const std::string options = settings.SSLV == 1
                                  ? "Versions=sslvTLSV1_2\r\n"
                                  : "Method=sslvSSLv3\r\nVersions=sslvTLSV1_2,sslvTLSV1_1, sslvTLSv1\r\n";
  request.host = settings.Hostname;
  // Keeps the port between 0 and 65535 by dropping the higher bits: 65561 becomes 25, and -1
  // becomes 65535.
  request.port = settings.Port & 0xFFFF;
  request.username = settings.Username;
  request.password = settings.Password;
  // A user name with TLS 0 or below is not used to log in. A value above 3 falls to the default
  // case of the switch yet still asks for a login, the pair that SMTPDefn describes as refused.
  request.login = settings.TLS > 0 && !settings.Username.empty();
  // The options end in a line break, so this single log entry spans several lines when printed.
  log.push_back(" INFO: " + MaskUrlCredentials(request.host) + " on port " + std::to_string(request.port) + " " +
                options);
  request.from.address = std::string(from);
  // Semicolons are turned into commas before parsing, "a;b" becoming "a,b"; the comma before the
  // copies is added only when there are some, so no empty address trails the list.
  std::string recipients = replacesemicolons(to);
  if (!cc.empty()) recipients += "," + replacesemicolons(cc);
  request.recipients = ParseAddressList(recipients);
  request.subject = std::string(subject);
  request.htmlbody = joinbody(body);
  sendandlog(log, request, attachment, true, deleteattachment);
}

int sendmapimail(std::string_view subject, std::string_view body, std::string_view attachment,
                 std::string_view sendername, std::string_view senderaddress,
                 std::string_view recipientname, std::string_view recipientaddress,
                 std::string_view ccrecipients) {
  // The desktop mail program chooses the sender itself; name and address of
  // the sender cannot be handed over.
  const std::string program = FindOnPath("xdg-email");
  if (program.empty()) {
    showmailerror(-1);
    return -1;
  }
  std::vector<std::string> args{program, "--utf8"};
  // Each copy recipient becomes its own option and value pair; only the address is passed on, a
  // display name is dropped.
  for (const MailAddress& a : ParseAddressList(ccrecipients)) {
    args.push_back("--cc");
    args.push_back(a.address);
  }
  args.push_back("--subject");
  args.push_back(std::string(subject));
  args.push_back("--body");
  args.push_back(std::string(body));
  if (!attachment.empty()) {
    args.push_back("--attach");
    args.push_back(NativePath(attachment));
  }
  // A recipient that looked like an option would be read as one.
  if (!recipientaddress.empty() && recipientaddress.front() != '-') {
    args.push_back(std::string(recipientaddress));
  }
  pid_t pid = 0;
  // A process that could not be started gives -1, as a missing program does; there is then no
  // process to wait for. Otherwise the call blocks until the program ends and returns what
  // WaitProcess reports.
  int result = SpawnProcess(args, "", pid) != 0 ? -1 : WaitProcess(pid);
  if (result != 0) showmailerror(result);
  return result;
}

int sendmapimailansi(std::string_view subject, std::string_view body, std::string_view attachment,
                     std::string_view sendername, std::string_view senderaddress,
                     std::string_view recipientname, std::string_view recipientaddress) {
  // The texts must be converted here because sendmapimail announces them with --utf8. The
  // converted strings live until the call returns, which keeps the views passed on valid.
  return sendmapimail(AnsiToUtf8(subject), AnsiToUtf8(body), AnsiToUtf8(attachment),
                      AnsiToUtf8(sendername), AnsiToUtf8(senderaddress), AnsiToUtf8(recipientname),
                      AnsiToUtf8(recipientaddress), "");
}

bool emailorderfile(std::string_view exclusionfile, std::string_view orderfile,
                    std::string_view host, std::string_view from, std::string_view to,
                    std::string_view cc, bool bodywithoutorderlines,
                    std::vector<std::string>* sendlog) {
  StringList exclusions;
  StringList order;
  loadlistfromfile(exclusions, exclusionfile);
  loadlistfromfile(order, orderfile);
  std::string user, refer;
  findnamevalue(order, "USER", user);
  findnamevalue(order, "refer", refer);
  // Composed before the exclusions are applied, because those may remove USER or refer from the
  // list. USER=lab1 and refer=77 give "lab1: 77".
  const std::string subject = user + ": " + refer;
  // Shortens only the lines in memory that go into the body; the attachment is the order file
  // itself, with all its lines.
  for (const std::string& name : exclusions) deletenamevalue(name, order);
  std::vector<std::string> body{"Please find order attached.", ""};
  if (!bodywithoutorderlines) body.insert(body.end(), order.begin(), order.end());
  std::vector<std::string> log;
  // The false leaves the order file in place after the send.
  const bool sent = sendsmtpmail(log, host, from, to, cc, subject, orderfile, body, false, "");
  if (sendlog != nullptr) *sendlog = std::move(log);
  return sent;
}

}  // namespace brevanth
