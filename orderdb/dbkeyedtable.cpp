#include "orderdb/dbkeyedtable.h"

#include <exception>

#include "foundation/conversions.h"
#include "orderdb/dbaccess.h"
#include "platform/asciicase.h"
#include "platform/db/clientdataset.h"
#include "recordtables/datasetdefn.h"

namespace brevanth {

tdbkeyedtable::tdbkeyedtable(const char* keycolumn, const char* tablename, const char* flushname)
    : keycolumn_(keycolumn), tablename_(tablename), flushname_(flushname) {}

void tdbkeyedtable::setclientdataset(TClientDataSet* pcds, QVRDatasetdefn* pSQLDs) {
  cds = pcds;
  pds = pSQLDs;
}

void tdbkeyedtable::log(const std::string& s) {
  if (!logging) return;
  loglist.push_back(s);
  if (loglist.size() > kLogLines) loglist.erase(loglist.begin(), loglist.end() - kLogLines);
}

void tdbkeyedtable::initbase() {
  clearerror();
  loglist.clear();
  logging = true;
  refreshonfind = false;
  flushcount = 0;
}

void tdbkeyedtable::closedown() {
  if (cds) {
    flushcount = 0;
    flush(applyanswer::aside);
    try {
      cds->Close();
    } catch (const std::exception&) {
      // The connection may already be gone; nothing is left to save.
    }
  }
  cds = nullptr;
  pds = nullptr;
}

void tdbkeyedtable::deleterecord() {
  if (!cds) {
    seterror(dberrnodataset);
    return;
  }
  try {
    clearerror();
    cds->Delete();
  } catch (const std::exception& e) {
    log(std::string("Delete error:") + e.what());
    seterror(dberrdelete);
    return;
  }
  // As adds and updates, a deletion reaches the server at once.
  if (flushcount == 0) flush(applyanswer::write);
}

void tdbkeyedtable::firstrecord() {
  clearerror();
  try {
    // An empty selection has no first row to read.
    if (!cds || !cds->Active() || cds->IsEmpty()) throw EDatabaseError("no rows");
    cds->First();
  } catch (const std::exception&) {
    seterror(dberreof);
  }
}

void tdbkeyedtable::lastrecord() {
  clearerror();
  try {
    if (!cds || !cds->Active() || cds->IsEmpty()) throw EDatabaseError("no rows");
    cds->Last();
  } catch (const std::exception&) {
    seterror(dberreof);
  }
}

void tdbkeyedtable::nextrecord() { movetonextrow(*cds, *this, std::string()); }

void tdbkeyedtable::prevrecord() { movetopriorrow(*cds, *this, std::string()); }

int tdbkeyedtable::numberofrecords() const {
  try {
    return cds && cds->Active() ? cds->RecordCount() : 0;
  } catch (const std::exception&) {
    return -1;
  }
}

bool tdbkeyedtable::startfind() {
  if (!cds) {
    seterror(dberrnodataset);
    return false;
  }
  // A dataset a failed statement left closed (its ladder could not open it
  // again while the server was away) is opened on its selection now.
  if (!cds->Active() && pds && !pds->currentsql().empty() && !pds->opencds(*cds)) {
    setsearchfailed(std::string(), "the rows could not be read: " + pds->lastfailedstep);
    log(std::string(tablename_) + " not opened: " + pds->lastfailedstep);
    return false;
  }
  // Rows that cannot be read again fail the find, saying why.
  return refreshforfind(*cds, refreshonfind, *this, std::string(), [this] { return flushnow(*this); },
                        [this](const std::string& s) { log(s); });
}

tdbkeyedtable::keysearch tdbkeyedtable::findforstore(const std::string& key, StringList* errlist,
                                                     const std::string& notstored) {
  if (findexactrecord(trimstr(key))) return keysearch::found;
  if (!searchfailed) return keysearch::absent;
  // Not knowing whether the row is there, neither an update nor an add can
  // be right: an add could make a second row for the key.
  const std::string line = notstored + ": its row could not be looked for: " + perrmess;
  log(line);
  if (errlist) errlist->push_back(line);
  return keysearch::notsearched;
}

bool tdbkeyedtable::findrecord(const std::string& keyval) {
  if (!startfind()) return false;
  try {
    if (keyval.empty()) {
      cds->First();
      clearerror();
      return true;
    }
    if (cds->Locate(keycolumn_, keyval, loCaseInsensitive | loPartialKey)) {
      clearerror();
      return true;
    }
    seterror(dberrnotfound);
  } catch (const std::exception& e) {
    setsearchfailed(std::string(), e.what());
  }
  return false;
}

bool tdbkeyedtable::findexactrecord(const std::string& keyval) {
  if (!startfind()) return false;
  try {
    // No row has the blank key: taking the first row would let a blank key
    // change or delete another key's row.
    if (trimstr(keyval).empty()) {
      seterror(dberrnotfound);
      return false;
    }
    if (cds->Locate(keycolumn_, keyval, loCaseInsensitive)) {
      clearerror();
      return true;
    }
    // Keys are stored padded with blanks; the server, too, takes "K " for "K".
    const std::string wanted = trimstr(keyval);
    for (cds->First(); !cds->Eof(); cds->Next()) {
      if (asciiequalnocase(trimstr(cds->FieldByName(keycolumn_).AsString()), wanted)) {
        clearerror();
        return true;
      }
    }
    seterror(dberrnotfound);
  } catch (const std::exception& e) {
    setsearchfailed(std::string(), e.what());
  }
  return false;
}

bool tdbkeyedtable::samekey(const std::string& a, const std::string& b) { return trimstr(a) == trimstr(b); }

void tdbkeyedtable::cancelpending() {
  try {
    if (cds->State() == dsEdit || cds->State() == dsInsert) cds->Cancel();
  } catch (const std::exception&) {
    // Nothing of the row is kept either way.
  }
}

void tdbkeyedtable::putrow(bool add, const std::string& key, const char* blankkey,
                           const std::function<void()>& writerow, StringList* errlist, const std::string& notstored) {
  if (!cds) {
    seterror(dberrnodataset);
    if (errlist) errlist->push_back(add ? "10" : "Connection error");
    return;
  }
  clearerror();
  // The steps an edit had reached, for its failure's line.
  std::string step = "1";
  try {
    if (add) {
      if (trimstr(key).empty()) throw EDatabaseError(blankkey);
      try {
        cds->Append();
      } catch (const std::exception&) {
        // Writing the fields below reports what is wrong.
      }
    } else {
      cds->Edit();
      step = "4";
    }
    writerow();
    cds->Post();
    if (flushcount == 0 && !flush(applyanswer::write)) {
      const std::string line = notstored + ": " + perrmess;
      log(line);
      if (errlist) errlist->push_back(line);
    }
  } catch (const std::exception& e) {
    const std::string what = e.what();
    log(add ? what : "Error:" + what + "  " + step);
    if (errlist) errlist->push_back(add ? what : what + " " + step);
    seterror(add ? dberradd : dberrupdate);
    cancelpending();
  }
}

bool tdbkeyedtable::flush() { return flush(applyanswer::caller); }

bool tdbkeyedtable::flush(applyanswer how) {
  if (!cds) {
    seterror(dberrnodataset);
    return false;
  }
  const tflushpolicy policy{flushname_, "Apply update error:", true, false, nullptr, false};
  bool goneaway = false;
  return flushpending(*cds, pds, flushcount, *this, policy, [this](const std::string& s) { reporterror(s); },
                      goneaway, how);
}

bool tdbkeyedtable::Emptytable() {
  if (!cds || !pds) {
    seterror(dberrnodataset);
    return false;
  }
  if (pds->Empty_table(tablename_, *cds)) return true;
  reporterror("Empty table " + std::string(tablename_) + ": " + pds->errmess);
  // The deletions were told failed: none may go with a later flush. The
  // emptying is all or nothing, so the server holds the rows as before.
  try {
    if (cds->Active()) cds->CancelUpdates();
  } catch (const std::exception& e) {
    reporterror("Empty table " + std::string(tablename_) + ": deletions not dropped: " + e.what());
  }
  return false;
}

void tdbkeyedtable::clearkey(const std::string& key) {
  if (findexactrecord(trimstr(key)))
    deleterecord();
  else if (searchfailed)
    log(std::string(tablename_) + " " + trimstr(key) + " not cleared: its row could not be looked for: " + perrmess);
}

std::string tdbkeyedtable::searchexact(const std::string& reqkey,
                                       const std::function<std::pair<std::string, std::string>()>& readrow) {
  if (!findrecord(reqkey)) return std::string();
  for (int i = 0; i < 101; ++i) {
    const auto [key, value] = readrow();
    if (!pp) return std::string();
    if (exactsearch_ ? key == reqkey : samekey(key, reqkey)) return value;
    if (!sameprefixignorecase(key, reqkey)) return std::string();
    nextrecord();
    // Past the last row the search would start again at the first.
    if (!pp) return std::string();
  }
  return std::string();
}

}  // namespace brevanth
