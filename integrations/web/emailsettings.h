// The e-mail settings the templated e-mail builder reads and sends with:
// the SMTP server and account, the TLS choice, and whether mail goes by the
// family web service or the desktop mail program instead. The common
// options record holds one and passes it on; the password is held in clear
// in memory only.
#pragma once

#include <string>

namespace brevanth {

struct emailsettingsdefn {
  std::string smtpserver;
  std::string smtpport;
  std::string smtpuser;
  std::string smtppassword;
  int tlscode = 0;
  int tlsversion = 0;
  bool emailviaws = false;
  bool emailviamapi = false;
  std::string labccemail;
  std::string senderemail;

  // Empties the SMTP texts, zeroes both numbers and both switches; the cc
  // and sender addresses stay.
  void clear() {
    smtpserver.clear();
    smtpport.clear();
    smtpuser.clear();
    smtppassword.clear();
    tlscode = 0;
    tlsversion = 0;
    emailviaws = false;
    emailviamapi = false;
  }
};

}  // namespace brevanth
