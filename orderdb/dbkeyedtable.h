// What the tray and trace tables share: record-at-a-time access to rows
// keyed by one text column, through a client dataset the database module
// binds.
//
// Outcomes are codes in the embedded result fields, with no message but
// that of a search that failed (code 6 either way; a row not found leaves
// `perrmess` empty); lines go to the object's own log, which keeps the
// newest 500. Finders compare keys without regard to letter case:
// `findrecord` takes the first row whose key starts with the text,
// `findexactrecord` needs the whole key.
// `flush` applies pending changes at once when `flushcount` is 0 (the
// ZeosLib engine always applies them); rows the server refuses are code 11,
// never a silent success. After a failed read or write the rows are read
// again before the next find, and a store that finds first stores nothing
// after a search that could not be made (orderdb/dbaccess.h).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "foundation/delimited.h"
#include "orderdb/dbresult.h"

namespace brevanth {

class TClientDataSet;
class QVRDatasetdefn;
class tordermodule;

class tdbkeyedtable : public tdbresult {
 public:
  static constexpr size_t kLogLines = 500;

  TClientDataSet* cds = nullptr;  // not owned
  QVRDatasetdefn* pds = nullptr;  // not owned
  tordermodule* datamodule = nullptr;  // the module that bound it; not owned
  bool logging = true;
  StringList loglist;
  bool refreshonfind = false;
  int flushcount = 0;

  void setclientdataset(TClientDataSet* pcds, QVRDatasetdefn* pSQLDs);
  void seterror(int x) { tdbresult::seterror(x, std::string()); }
  void clearerror() { seterror(dbok); }
  void log(const std::string& s);
  void reporterror(const std::string& s) { log(s); }

  void deleterecord();
  void firstrecord();
  void lastrecord();
  void nextrecord();
  void prevrecord();
  // The row count; -1 when counting fails, 0 for a closed dataset.
  int numberofrecords() const;
  [[nodiscard]] bool findrecord(const std::string& keyval);
  // Keys that differ only in surrounding blanks count as the same key; a
  // blank key finds nothing.
  [[nodiscard]] bool findexactrecord(const std::string& keyval);
  // The caller's flush, as TDBorder's (orderdb/dbaccess.h).
  [[nodiscard]] bool flush();
  bool flush(applyanswer how);
  // Empties the whole table on the server.
  [[nodiscard]] bool Emptytable();

 protected:
  tdbkeyedtable(const char* keycolumn, const char* tablename, const char* flushname);
  ~tdbkeyedtable() = default;
  // The shared part of `init`: no error, an empty log, finders without a refresh.
  void initbase();
  // The shared part of `done`: every pending change applied, the dataset
  // closed and let go.
  void closedown();
  // The whole row of exactly `key` (surrounding blanks dropped), deleted when found.
  void clearkey(const std::string& key);
  // Searches from the first row whose key starts with `reqkey` (letter case
  // ignored) through the rows that still agree with it, at most 101, for
  // the row whose key is `reqkey` (see exactsearch_); `readrow` reads the current row
  // as (key, value). The value of that row, or the empty text.
  std::string searchexact(const std::string& reqkey,
                          const std::function<std::pair<std::string, std::string>()>& readrow);
  [[nodiscard]] bool startfind();
  void cancelpending();
  // The search of a store that updates the row of a key or adds one:
  // `findexactrecord` with the key without surrounding blanks. A search
  // that could not be made (the rows not read again) stores nothing: it
  // stays code 6 with the reason, and `notstored` with that reason is logged
  // and goes to `errlist` when given.
  enum class keysearch { found, absent, notsearched };
  keysearch findforstore(const std::string& key, StringList* errlist, const std::string& notstored);
  // Appends a row (`add`) or edits the current one, fills it through
  // `writerow` and posts it; with flushcount 0 it reaches the server at
  // once. A blank `key` adds nothing (`blankkey` says so). A failure is code
  // 4 or 5 with the row cancelled and the message logged; a given `errlist`
  // gets the message too. A failed flush (11) is logged as `notstored` with
  // the server's reason, which `errlist` gets too: the row is dropped, never
  // written later.
  void putrow(bool add, const std::string& key, const char* blankkey, const std::function<void()>& writerow,
              StringList* errlist, const std::string& notstored);
  // Equal but for surrounding blanks (keys are stored padded).
  static bool samekey(const std::string& a, const std::string& b);
  // `searchexact` compares keys exactly (trays) or as `samekey` (order keys).
  bool exactsearch_ = true;

 private:
  const char* keycolumn_;
  const char* tablename_;
  const char* flushname_;
};

}  // namespace brevanth
