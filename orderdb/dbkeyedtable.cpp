#include "orderdb/dbkeyedtable.h"

#include <exception>

#include "foundation/conversions.h"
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
    flush();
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
  if (flushcount == 0) flush();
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

void tdbkeyedtable::nextrecord() {
  if (!cds->Eof()) {
    cds->Next();
    if (!cds->Eof()) {
      clearerror();
      return;
    }
  }
  seterror(dberreof);
  cds->First();
}

void tdbkeyedtable::prevrecord() {
  if (cds->Bof()) {
    seterror(dberrbof);
    cds->Last();
    return;
  }
  cds->Prior();
  clearerror();
}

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
  if (refreshonfind) {
    try {
      cds->Refresh();
    } catch (const std::exception& e) {
      log(std::string("Refresh error:") + e.what());
    }
  }
  return true;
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
  } catch (const std::exception&) {
    // A search that failed is a row not found.
  }
  seterror(dberrnotfound);
  return false;
}

bool tdbkeyedtable::findexactrecord(const std::string& keyval) {
  if (!startfind()) return false;
  try {
    // No row has the blank key: taking the first row would let a blank key
    // change or delete another key's row.
    if (trimstr(keyval).empty()) throw EDatabaseError("blank key");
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
  } catch (const std::exception&) {
    // A search that failed is a row not found.
  }
  seterror(dberrnotfound);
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

bool tdbkeyedtable::flush() {
  if (!cds) {
    seterror(dberrnodataset);
    return false;
  }
  bool result = true;
  try {
    if (!cds->CanModify()) reporterror("Cannot modify");
    const bool zeos = pds && pds->IsZeos();
    if (zeos || cds->ChangeCount() > flushcount) {
      try {
        const int failed = cds->ApplyUpdates(-1);
        if (failed > 0) {
          // Refused rows are a failed flush, not a quiet success.
          reporterror("Apply update error:" + inttostrsafe(failed));
          if (!zeos) cds->CancelUpdates();
          cancelpending();
          seterror(dberrflush);
          result = false;
        }
      } catch (const EDatabaseError& e) {
        cds->CancelUpdates();
        reporterror(std::string(flushname_) + " flush:" + e.what());
        seterror(dberrflush);
        result = false;
      }
    }
  } catch (const std::exception& e) {
    seterror(dberrflush);
    reporterror(std::string(flushname_) + " flush error:" + e.what());
    result = false;
  }
  return result;
}

bool tdbkeyedtable::Emptytable() {
  if (!cds || !pds) {
    seterror(dberrnodataset);
    return false;
  }
  if (pds->Empty_table(tablename_, *cds)) return true;
  reporterror("Empty table " + std::string(tablename_) + ": " + pds->errmess);
  return false;
}

void tdbkeyedtable::clearkey(const std::string& key) {
  if (findexactrecord(trimstr(key))) deleterecord();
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
