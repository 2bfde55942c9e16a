// QVREmaildatadefn: e-mail through the family web service instead of a mail
// server. A plain message is one doSendEmail call; a message with one
// attached file uploads the file to the caller's file area on the service
// (doUploadtracefile) and then mails it by reference.
//
// The service's address and account come from the settings "WSAddress",
// "WSUser" and "WSPassword" (cipher hex text, held deciphered in memory
// only). There is no built-in address: an empty one fails, naming the
// setting. The account goes only to an https address. Neither send raises;
// the result codes are:
//   sendemail       255 sent, reply in lastmessage and resultlist;
//                   250 the service refused ("Error:" reply);
//                   254 the call failed, resultlist "Error:" + the reason.
//   sendattachment  0 sent; 255 the service details are incomplete, nothing
//                   sent; 253 the call failed, lastmessage the reason;
//                   252 the upload was refused; 250 the mail reply holds
//                   "Error:".
#pragma once

#include <functional>
#include <string>

#include "foundation/delimited.h"

namespace brevanth {

class QVREmaildatadefn {
 public:
  std::string WSName;
  std::string WSuser;
  std::string WSPassword;
  std::string Subject;
  std::string Sendto;
  std::string ccto;
  StringList bodylist;
  StringList resultlist;
  std::string lastmessage;
  std::string emailerrormessage = "Email error:";
  // How long a call waits for the service to answer.
  long ReadTimeoutMs = 60000;
  // Told the note of a call whose request held what XML 1.0 cannot carry
  // (platform/soap.h), by this sender's calls and by the file moves made
  // with its details; the e-mail object made over it points it at its log.
  std::function<void(const std::string&)> lognote;

  void clear();
  // Reads the address and account from the settings table: false, the
  // error record naming the first setting not read, when they could not
  // all be read (an e-mail then is not sent through the service).
  [[nodiscard]] bool findwsdetails();
  bool OKtoemail() const { return !WSName.empty() && !WSuser.empty() && !WSPassword.empty(); }

  int sendemail();
  int sendemail(const std::string& subjectstr, const std::string& emailtostr, const std::string& emailccstr,
                const StringList& pbodylist);
  // `emaillist`: the first address is the recipient, the others go as copies;
  // `pbodylist` null or empty: a one-line body naming the file.
  int sendattachment(const std::string& attachmentfile, const std::string& subjectstr,
                     const std::string& fromaddress, const StringList* emaillist, const StringList* pbodylist);
};

}  // namespace brevanth
