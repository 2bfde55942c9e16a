// The settings and the three channels of tzyEmailData.
#include <exception>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "foundation/mail.h"
#include "integrations/web/zyemaildata.h"
#include "platform/asciicase.h"
#include "platform/urlmask.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

// Puts a text back when the send that stood in for it ends, however it ends.
class Restore {
 public:
  explicit Restore(std::string& field) : field_(field), saved_(field) {}
  // field_ is a reference, so the restored string must outlive this object.
  ~Restore() { field_ = saved_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  std::string& field_;
  std::string saved_;
};

}  // namespace

bool tzyEmailData::LoadEmailConfig() {
  // Once all eight values have been read they are kept, so later changes to these settings are not
  // seen by this object.
  if (labdataloaded) return true;
  tzysettings* s = zysettingsobj();
  std::string notread;
  Labname = readnoted(s, "LabName", "", notread);
  LabAddress1 = readnoted(s, "LabAddress1", "", notread);
  LabAddress2 = readnoted(s, "LabAddress2", "", notread);
  LabTown = readnoted(s, "LabTown", "", notread);
  LabPostcode = readnoted(s, "LabPostcode", "", notread);
  Labtelephone = readnoted(s, "LabTelephone", "", notread);
  Labemail = readnoted(s, "Labemail", "", notread);
  Labccemail = readnoted(s, "Labccemail", "", notread);
  // Not read, the laboratory's details are read again at the next use.
  labdataloaded = notread.empty();
  if (!labdataloaded) addlog("The setting " + notread + " could not be read: " + zylayererror());
  return labdataloaded;
}

bool tzyEmailData::FindEmailSettings() {
  tzysettings* s = zysettingsobj();
  emailsettingsdefn& e = settings_;
  std::string notread;
  // The current value serves as the default, so a setting that is absent leaves what the options
  // record already holds.
  e.smtpserver = readnoted(s, "SMTPServer", e.smtpserver, notread);
  e.smtpport = readnoted(s, "SMTPPort", e.smtpport, notread);
  e.smtpuser = readnoted(s, "SMTPUser", e.smtpuser, notread);
  // The default is empty and not the current password: that one is already decrypted and would be
  // put through decryptfromhex a second time.
  e.smtppassword = decryptfromhex(readnoted(s, "SMTPPassword", "", notread));
  e.tlscode = strtointsafe(readnoted(s, "SMTPTLS", std::to_string(e.tlscode), notread));
  e.tlsversion = strtointsafe(readnoted(s, "SMTPSSL", std::to_string(e.tlsversion), notread));
  e.emailviaws = readboolnoted(s, "InvEmailviaWS", e.emailviaws, notread);
  e.emailviamapi = readboolnoted(s, "InvEmailviaMAPI", e.emailviamapi, notread);
  // The sender address is the first non-empty one of EmailSender, InvSenderEmail and the SMTP
  // user.
  e.senderemail = readnoted(s, "EmailSender", "", notread);
  if (e.senderemail.empty()) e.senderemail = readnoted(s, "InvSenderEmail", "", notread);
  if (e.senderemail.empty()) e.senderemail = e.smtpuser;
  // findwsdetails is called even after an earlier setting failed, because it stands first in the
  // condition. The name of that earlier setting is kept for the log.
  if (!sender_.findwsdetails() && notread.empty()) notread = "of the web service";
  // Not read, an e-mail is not sent on defaults: the settings are read
  // again at the next use.
  EmailSettingsfound = notread.empty();
  if (!EmailSettingsfound) addlog("The setting " + notread + " could not be read: " + zylayererror());
  return EmailSettingsfound;
}

bool tzyEmailData::Emailconfigured() {
  if (!EmailSettingsfound && !FindEmailSettings()) return false;
  // The order of preference, web service, then MAPI, then SMTP, must match the branches of
  // Sendemail, or a send could be approved for one channel and go out by another. SMTP counts as
  // configured once a server name is present.
  if (settings_.emailviaws) return sender_.OKtoemail();
  return settings_.emailviamapi || !settings_.smtpserver.empty();
}

void tzyEmailData::Sendattachment(const std::string& pSubject, const StringList& pSendto, const StringList& pCCto,
                                  const StringList& pBCCto, const std::string& from, const StringList& pbodylist,
                                  const StringList* pattachlist) {
  // Body, subject and recipients must be in place before Sendemail, which takes them from outlist,
  // fsubject and fSendto. Several addresses are joined with ";" into one text.
  addbody(pbodylist, false);
  setemail(pSubject, joindelimited(pSendto, ';'));
  Sendemail(from, joindelimited(pCCto, ';'), pattachlist);
}

void tzyEmailData::Sendemail(const std::string& frommail, const std::string& ccemail,
                             const StringList* attachlist) {
  // EmailSent turns true just before a channel is called, so it tells that a send was attempted,
  // not that it succeeded; the result text goes to laststatus.
  EmailSent = false;
  if (!labdataloaded) {
    addlog("Load email config");
    if (!LoadEmailConfig()) return;
    addlog("Find email settings");
    if (!FindEmailSettings()) return;
  }
  // A body made while the laboratory's details could not be read lacks them.
  if (bodylabnotread) {
    addlog("Email not sent: its body was made without the laboratory's details");
    return;
  }
  // Both addresses may be replaced for this one send. The guards stand outside the try block, so
  // the laboratory's own values return after an early return or an exception too.
  Restore keeplab(Labemail);
  Restore keepcc(Labccemail);
  try {
    if (!frommail.empty()) {
      addlog("Veza from " + frommail);
      Labemail = frommail;
    }
    // A copy address equal to the recipient, ignoring case, is not taken over; Labccemail then
    // keeps the value from the settings.
    if (!ccemail.empty() && !asciiequalnocase(ccemail, fSendto)) Labccemail = ccemail;
    const bool configured = Emailconfigured();
    addlog("Email configured :" + booltotruefalse(configured) + " labemail:" + Labemail);
    // Leaving here keeps laststatus and lastemail.txt from an earlier send. Labemail is tested
    // after frommail has been applied, so a caller's address can make up for a missing setting.
    if (!configured || Labemail.empty()) return;

    // Only the first line of the list is used; further lines are ignored.
    const std::string attachment = attachlist ? getlistitem(*attachlist, 0) : std::string();
    StringList status;
    addlog("WS=" + booltotruefalse(settings_.emailviaws));
    if (settings_.emailviaws) {
      EmailSent = true;
      int code = 0;
      // An empty attachment name can only fail at the service: it is no attachment.
      if (!attachment.empty()) {
        addlog("Attachment = " + attachment);
        const StringList to{fSendto};
        code = sender_.sendattachment(attachment, fsubject, frommail, &to, &outlist);
      } else {
        addlog("No attach |" + fsubject + "|" + fSendto + "|" + inttostrpadded6(static_cast<int64_t>(outlist.size())));
        code = sender_.sendemail(fsubject, fSendto, Labccemail, outlist);
        addlog(inttostrpadded6(code));
      }
      // The status lines are written to lastemail.txt below, so the service address goes through
      // MaskUrlCredentials first.
      status.push_back("Email via WS " + MaskUrlCredentials(sender_.WSName) + " " + sender_.WSuser);
      laststatus = std::to_string(code) + " " + sender_.lastmessage;
    } else if (settings_.emailviamapi) {
      EmailSent = true;
      addlog("MAPI");
      std::string body;
      for (const std::string& line : outlist) body += line + "\r\n";
      const int code = sendmapimail(fsubject, body, attachment, Labname, Labemail, "", fSendto, "");
      status.push_back("Email via mapi");
      laststatus = std::to_string(code) + " " + sender_.lastmessage;
    } else {
      EmailSent = true;
      sendsmtp(status, attachment);
    }
    // All three channels reach this point, and the file is replaced with the status of the latest
    // send. A failed write is only logged and does not alter laststatus.
    if (!savelisttofile(status, getlocalfolder() + "lastemail.txt"))
      addlog("Cannot write " + getlocalfolder() + "lastemail.txt");
  } catch (const std::exception& e) {
    addlog(std::string(e.what()) + " sending email");
  }
}

void tzyEmailData::sendsmtp(StringList& status, const std::string& attachment) {
  addlog("SMTP in zyemaildata");
  SMTPDefn smtp;
  // clear() has to come before the assignments, which it would otherwise undo.
  smtp.clear();
  smtp.Hostname = settings_.smtpserver;
  smtp.Username = settings_.smtpuser;
  smtp.Password = settings_.smtppassword;
  smtp.Port = strtointsafe(settings_.smtpport);
  smtp.TLS = settings_.tlscode;
  smtp.SSLV = settings_.tlsversion;
  // With a TLS code above 0 the mail goes out under the configured sender address; with 0 it uses
  // Labemail, which may hold the caller's frommail for this send.
  const std::string from = settings_.tlscode > 0 ? settings_.senderemail : Labemail;
  addlog(MaskUrlCredentials(smtp.Hostname));
  addlog(smtp.Username);
  addlog(settings_.smtpport);
  addlog(inttostrpadded6(smtp.TLS));
  addlog(from + "|" + fSendto + "|" + fsubject + "|" + attachment + "|" +
         inttostrpadded6(static_cast<int64_t>(outlist.size())));
  addlog("Host=" + MaskUrlCredentials(smtp.Hostname));
  // The exception is caught here and not left to Sendemail, so that the status lines gathered so
  // far still reach laststatus and lastemail.txt.
  try {
    sendsmtpmaildefn(status, smtp, from, fSendto, Labccemail, fsubject, attachment, outlist, false);
  } catch (const std::exception& e) {
    addlog(std::string(e.what()) + " sending email");
  }
  status.push_back("email via SMTP");
  laststatus.clear();
  // For SMTP laststatus is the whole list of status lines, each ended by CR LF, where the other
  // channels store a code and a message.
  for (const std::string& line : status) laststatus += line + "\r\n";
  addlog(laststatus);
}

}  // namespace brevanth
