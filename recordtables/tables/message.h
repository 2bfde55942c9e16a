// Messages between the laboratory's sections and its customers: job e-mails
// waiting to be sent, alerts, customer messages and each customer's
// read-back list.
//
// Message id: the source letter, the number (a job or an account), then the
// date and time yymmddhhmmss. Kinds by source letter: "J" job e-mail (status
// 3 until sent, data "address|subject|body"), "R" read-back list of a
// customer (section "RB", status 11, entries joined by ":", most recent
// first, each once), "A" alert, "C" customer message. Status 0 is active.
// The per-customer selections match the account exactly: the id's length is
// part of the condition, so account AC1 never reads AC10's rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class Messagedefn {
 public:
  std::string MessageSource;
  std::string Messagenum;
  std::string Date_Time;  // yymmddhhmmss
  std::string FromCode;
  std::string ToSection;
  int32_t Status = 0;
  std::string ReadUser;
  std::string ReadTime;
  std::string Messagedata;

  void clear() { *this = Messagedefn(); }
  std::string makemessageid() const { return MessageSource + Messagenum + Date_Time; }
  // The last twelve characters are the date and time, the first the source,
  // those between the number.
  void readmessageid(const std::string& s);
};

class tzymessage : public tmysqljartable {
 public:
  Messagedefn d;

  bool createMessagetable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool altertable() { return false; }
  bool readdata();
  void mapfields();
  // Stamps the date and time now when d's is not twelve characters.
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.makemessageid(); }
  [[nodiscard]] bool getself();

  [[nodiscard]] bool addemailmessage(const std::string& jobnum, const std::string& tosection,
                                     const std::string& toemail, const std::string& subject,
                                     const std::string& body);
  // Puts the read-back first in the customer's list (adding the list's row
  // when it has none); false when the row could not be read or written.
  [[nodiscard]] bool addreadback(const std::string& pcusno, const std::string& preadback);
  // Nothing without a list; an empty list when the customer has none, and
  // false (the list empty) when the row could not be read.
  [[nodiscard]] bool getreadback(const std::string& pcusno, std::vector<std::string>* readbacklist);
  // The counts are 0 also when the rows could not be read (the error record
  // says why; the table then holds the statement's before).
  int32_t loadmessagesforaccount(const std::string& cusno);
  int32_t getactive();
  int32_t getemailtosend();
  int32_t getactiveandemailtosend();
  int32_t getactivealerts();

 private:
  // Loads the messages of one source letter and number, whatever their
  // time; -1 when they could not be read.
  int32_t loadfornumber(const std::string& source, const std::string& number);
  int32_t loadstatus(const std::string& condition);
};

}  // namespace brevanth
