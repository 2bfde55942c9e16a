// Record-at-a-time access to the `settings` rows that a client dataset holds.
//
// The small key/value table `settings` (`IDField`, `Setting`, and in some
// databases `Comment`) carries named counters and the laboratory's own
// settings. `TDBSetting` copies the current row into `Settingrec` and back,
// moves through the rows and applies pending changes with `flush`. Every
// operation leaves its outcome in the embedded result fields (`pp`, `pperr`,
// `perrmess`); failures of the dataset or the server become codes.
//
// A NULL value reads as the empty text, as everywhere in the program;
// `SettingisNull` tells a NULL `Setting` from an empty one, so that readers
// with a default can treat it as unset.
//
// Calling order: `setclientdataset`, `checkfields`, then any operation (the
// database module does the first two). The walk
//   s.firstrecord(); while (s.pp) { s.readrecord(); use(s.Settingrec); s.nextrecord(); }
// reads every row exactly once.
//
// Codes beyond the shared ones: 1 key violation on add (cleared again by the
// update that follows), 12 refresh failed.
#pragma once

#include <string>

#include "orderdb/dbresult.h"

namespace brevanth {

class TClientDataSet;
class QVRDatasetdefn;

enum : int {
  dberrkeyviolation = 1,
  dberrrefresh = 12,
};

struct tdbSettingrec {
  std::string ID;
  std::string Setting;
  std::string Comment;
};

class TDBSetting : public tdbresult {
 public:
  TDBSetting() { init(); }
  TDBSetting(const TDBSetting&) = delete;
  TDBSetting& operator=(const TDBSetting&) = delete;

  TClientDataSet* cds = nullptr;    // not owned
  QVRDatasetdefn* sqlds = nullptr;  // not owned
  tdbSettingrec Settingrec;
  std::string LastIndex;
  bool paused = false;
  bool CommentinSQL = false;
  bool UTFTable = false;
  int flushcount = 0;
  bool SettingisNull = false;  // the last readrecord found `Setting` NULL
  // The key column, the first column of the bound dataset; "ID" until one is bound.
  std::string settingskeycolumn = "ID";

  void init();
  void done() {}

  void setclientdataset(TClientDataSet* pcds, QVRDatasetdefn* pds);
  void checkfields();
  void cleardbSetting() { Settingrec = tdbSettingrec(); }

  void readrecord();
  void addrecord();
  void updaterecord();
  void deleterecord();
  // The first row, in the dataset's order, whose key begins with `keyval`
  // (letter case ignored); an empty key moves to the first row. Rows a
  // failed read or write left stale are read first; when they cannot be,
  // the find fails as a search that could not be made (6 with the reason).
  void findrecord(const std::string& keyval);
  // The first row whose whole key equals `keyval`, letter case ignored.
  void findexactrecord(const std::string& keyval);
  void findnearest(const std::string& keyval);
  void firstrecord();
  void lastrecord();
  void nextrecord();
  void prevrecord();
  // Also cancels an insert or edit in progress.
  void clearerror();
  void refresh();
  // A failed apply (11) drops every change it could not make. The caller's
  // flush also fails, once nothing is left pending, for changes an apply
  // aside dropped (orderdb/dbaccess.h).
  void flush();
  bool flush(applyanswer how);
  void pauseconnection() {}
  void resumeconnection() {}
  int numberofrecords() const;

  static std::string MakeIndexname(const std::string& afieldname);
  bool AddIndex(const std::string& afieldname);
  bool SetIndex(const std::string& afieldname);

  // Reopens the dataset on the one row of `key` (the whole table for an
  // empty key), as counter users do before they change a row; true when the
  // dataset is open afterwards.
  [[nodiscard]] bool selectsetting(const std::string& key);

 private:
  void writefields();
  [[nodiscard]] bool startfind();
};

}  // namespace brevanth
