/*
 * Sends mail through the family web service, either as one message call or as a file upload
 * followed by a message that refers to the file. findwsdetails has to fill in the address and
 * account first, unless the caller sets them itself. Each send then makes a fresh client, builds a
 * list of "name=value" items, sends them as one request text and turns the decoded reply into a
 * result code. The sender object carries the account, the message fields and the last reply from
 * one call to the next.
 */
#include "integrations/web/qvremail.h"

#include <filesystem>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "integrations/web/processorintf.h"
#include "integrations/web/wsrequest.h"
#include "platform/atomicfile.h"
#include "platform/base64.h"
#include "platform/paths.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

constexpr const char* kAddressSetting = "WSAddress";

// The service at `address` for `sender`, or null with `error` naming the
// setting at fault; the proxy of `node` (null: the proxy settings file).
std::unique_ptr<IProcessor> service(const QVREmaildatadefn& sender, const std::string& address,
                                    const TExtraSoapConfig* node, std::string& error) {
  if (address.empty()) {
    error = std::string("No web-service address: the setting ") + kAddressSetting + " is empty";
    return nullptr;
  }
  std::unique_ptr<IProcessor> intf = GetIProcessor(false, address, node, error);
  if (intf) {
    // Copied into each new client, so a change to the sender's time-out or note callback takes
    // effect at its next send.
    intf->client().options.readtimeoutms = sender.ReadTimeoutMs;
    intf->client().lognote = sender.lognote;
  }
  return intf;
}

std::string filenameof(const std::string& path) {
  // Only the last part of the path goes to the service, as the name of the uploaded file and in
  // the default body.
  return std::filesystem::path(NativePath(path)).filename().string();
}

}  // namespace

// Empties the message and its reply lines only. The address, the account and lastmessage stay, so
// the object can send again without another findwsdetails.
void QVREmaildatadefn::clear() {
  Subject.clear();
  Sendto.clear();
  ccto.clear();
  bodylist.clear();
  resultlist.clear();
}

bool QVREmaildatadefn::findwsdetails() {
  tzysettings* settings = zysettingsobj();
  // Collects what could not be read over all three settings, so one test after them is enough. A
  // setting that was read but is empty passes here and is caught by OKtoemail or by the
  // empty-address test in service.
  std::string notread;
  WSName = readnoted(settings, kAddressSetting, "", notread);
  WSuser = readnoted(settings, "WSUser", "", notread);
  WSPassword = decryptfromhex(readnoted(settings, "WSPassword", "", notread));
  if (notread.empty()) return true;
  zyseterror(10, "The web service's setting " + notread + " could not be read: " + zylayererror());
  return false;
}

int QVREmaildatadefn::sendemail(const std::string& subjectstr, const std::string& emailtostr,
                                const std::string& emailccstr, const StringList& pbodylist) {
  // The arguments stay in the members, so a later sendemail() without arguments sends the same
  // message again.
  Subject = subjectstr;
  Sendto = emailtostr;
  ccto = emailccstr;
  bodylist = pbodylist;
  return sendemail();
}

int QVREmaildatadefn::sendemail() {
  lastmessage.clear();
  resultlist.clear();
  // Every line, the last included, ends in "|".
  std::string body;
  for (const std::string& line : bodylist) body += line + "|";
  // Joined as every request is, so that an "&" inside a value (a subject,
  // a password) stays inside its item instead of starting another.
  StringList items = {"VZK=" + todayddmmyy(), "user=" + WSuser, "password=" + WSPassword, "email=" + Sendto};
  if (!ccto.empty()) items.push_back("cc=" + ccto);
  items.push_back("subject=" + Subject);
  items.push_back("body64=" + wsbase64(body));
  // A node without a proxy: this call does not use the proxy settings file.
  const TExtraSoapConfig plain;
  std::string error;
  std::unique_ptr<IProcessor> intf = service(*this, WSName, &plain, error);
  if (intf) {
    const TSoapResult reply = intf->doSendEmail(wsrequesttext(items));
    if (reply.ok) {
      lastmessage = wsdecode(reply.value);
      resultlist = wsreplylines(lastmessage);
      // A refusal is still a reply: its text is in lastmessage and resultlist just as after a
      // success, and only the code differs.
      return wsrefusal(lastmessage) ? 250 : 255;
    }
    error = reply.error;
  }
  // Reached both when no client could be made and when the call itself failed; lastmessage is then
  // empty.
  resultlist.push_back("Error:" + error);
  return 254;
}

int QVREmaildatadefn::sendattachment(const std::string& attachmentfile, const std::string& subjectstr,
                                     const std::string& fromaddress, const StringList* emaillist,
                                     const StringList* pbodylist) {
  lastmessage.clear();
  // Here 255 means that nothing was sent, while from sendemail it means success, so the codes of
  // the two methods must not be handled by the same test.
  if (!OKtoemail()) return 255;
  // Positions count from 1 and 0 means not found, so the suffix is added only when "/soap" occurs
  // nowhere in the address. The change is made to the member, so later calls, sendemail included,
  // use the longer address, and a second sendattachment adds nothing.
  if (posignorecase("/soap", WSName) == 0) WSName += "/soap";
  std::string error;
  // The null node lets the proxy settings file apply, unlike in sendemail.
  std::unique_ptr<IProcessor> intf = service(*this, WSName, nullptr, error);
  if (!intf) {
    lastmessage = error;
    return 253;
  }
  std::string bytes;
  if (!ReadFileBytes(NativePath(attachmentfile), bytes, &error)) {
    lastmessage = error;
    return 253;
  }
  const std::string name = filenameof(attachmentfile);
  const std::string stamp = "VZK=" + todayddmmyy();
  const StringList upload = {"private=true", stamp, "user=" + WSuser, "password=" + WSPassword,
                             "target={userfiles}" + name, "sourcebase64=" + base64encode(bytes)};
  TSoapResult reply = intf->doUploadtracefile(wsrequesttext(upload));
  if (!reply.ok) {
    lastmessage = reply.error;
    return 253;
  }
  const StringList lines = wsreplylines(wsdecode(reply.value));
  // The mail is not sent when the first or second reply line is a refusal. lastmessage stays empty
  // then, and also for the code 250 at the end, so the caller has only the code to go by.
  if (wsrefusal(getlistitem(lines, 0)) || wsrefusal(getlistitem(lines, 1))) return 252;

  StringList mail = {stamp, "user=" + WSuser, "password=" + WSPassword,
                     "Email=" + (emaillist ? getlistitem(*emaillist, 0) : std::string()),
                     "Subject=" + subjectstr};
  // For the list a, b, c the mail goes to a with "CC=b;c"; a single address gives no CC item.
  if (emaillist && emaillist->size() > 1)
    mail.push_back("CC=" + joindelimited(StringList(emaillist->begin() + 1, emaillist->end()), ';'));
  mail.push_back("From=" + fromaddress);
  mail.push_back("Attach={userfiles}" + name);
  StringList body = pbodylist ? *pbodylist : StringList();
  if (body.empty()) body.push_back("Please find attached report " + name);
  // The lines "A" and "B" become "A<br>B", with no break after the last one. A "|" inside a line
  // becomes a break too.
  const std::string bodytext = replaceallcopy(joindelimited(body, '|'), "|", "<br>");
  reply = intf->doSendEmail(wsencode(joindelimited(mail, '&') + "&body64=" + wsbase64(bodytext)));
  if (!reply.ok) {
    lastmessage = reply.error;
    return 253;
  }
  return posignorecase("Error:", wsdecode(reply.value)) > 0 ? 250 : 0;
}

}  // namespace brevanth
