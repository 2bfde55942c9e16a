// The outcome of the last operation of a record-access object of the order
// database (orders, jobs, tray, trace, settings).
//
// Callers test `pp` after every call; `pperr` holds the class's code and
// `perrmess` the failure's message. Every table class embeds this one type, so
// the rule "pp is true exactly when pperr is 0" lives in one place.
#pragma once

#include <string>

#include "recordtables/applyanswer.h"

namespace brevanth {

// Codes shared by every order-database table class; a class adds its own above 11.
enum : int {
  dbok = 0,
  dberrread = 3,
  dberradd = 4,
  dberrupdate = 5,
  dberrnotfound = 6,
  dberreof = 7,
  dberrbof = 8,
  dberrdelete = 9,
  dberrnodataset = 10,
  dberrflush = 11,
};

struct tdbresult {
  bool pp = true;
  int pperr = 0;
  std::string perrmess;
  // The last operation was a search that could not be made, not one that
  // found nothing: a store that finds first (update the row, else add one)
  // stores nothing then.
  bool searchfailed = false;
  // Changes an apply aside dropped, which no answer has told of yet, and
  // the first such apply's failure. Kept across operations (seterror and
  // clearerror leave them) until a flush of the caller's answers for them.
  int keptdrops = 0;
  std::string keptreason;

  void seterror(int x, const std::string& errmess) {
    pperr = x;
    pp = (x == 0);
    perrmess = errmess;
    searchfailed = false;
  }
  void clearerror() { seterror(0, std::string()); }
  // A search that could not be made (the dataset closed, the rows not read
  // again, the server gone) is code 6 as a row not found is, but says why:
  // the message is the not-found text, if any, followed by the failure's, so
  // it never equals what a search that found nothing leaves.
  void setsearchfailed(const std::string& notfoundmess, const std::string& why) {
    const std::string reason = why.empty() ? std::string("the search failed") : why;
    seterror(dberrnotfound, notfoundmess.empty() ? reason : notfoundmess + ": " + reason);
    searchfailed = true;
  }
};

}  // namespace brevanth
