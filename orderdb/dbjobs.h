// Record-at-a-time access to the `jobs` table: each order's bulky texts (job
// data list, tracking text, price lines, comment history, surfacing data).
//
// `TDBJobs` copies the current row of its bound client dataset into
// `jobsrec` and back, moves among the rows, finds by order key or job number
// and applies pending changes; every operation records its outcome in the
// embedded result fields (`pp`, `pperr`, `perrmess`), nothing is thrown.
// With `UTFTable` the five data columns hold UTF-8 bytes; `AutoJobnum` and
// `OrderId` are always stored as they are.
//
// The table is large, so the dataset holds one selection at a time
// (dbjobs_select.cpp): each selection replaces the rows. Callers give values
// and lists, never SQL text: job numbers are read as whole numbers, order
// keys and customer numbers become escaped literals, and a list of
// `kSmallSearchlimit` or more goes through a lookup table that is dropped
// after the read. Selections report failures through `reporterror`; the
// order-key selections also answer whether the rows were read.
//
// Comment history (`CommentData`): entries joined by "|" under the
// delimited-text rule, each a 12-character stamp yymmddhhmmss, the user
// ("--" for automatic comments), "=", and the text.
//
// Calling order: the module constructs, sets `UTFTable`, `ReadAllmode`,
// `databasename`, `refreshonfind` and `logging`, then `setclientdataset`;
// `SFdatainsql` follows each opening of the jobs query.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/delimited.h"
#include "orderdb/dbresult.h"
#include "orderdb/labconfigrec.h"
#include "recordtables/readanswer.h"

namespace brevanth {

class TClientDataSet;
class QVRDatasetdefn;
class tordermodule;
class tnamevaluelist;

struct tdbjobsrec {
  int64_t AutoJobnum = 0;
  std::string OrderId;
  std::string JobData;
  std::string TrackData;
  std::string PriceData;
  std::string CommentData;
  std::string SFData;
};

class TDBJobs : public tdbresult {
 public:
  TDBJobs();   // init
  ~TDBJobs();  // done
  TDBJobs(const TDBJobs&) = delete;
  TDBJobs& operator=(const TDBJobs&) = delete;

  // Lists of this many keys or more are read through a lookup table.
  static constexpr size_t kSmallSearchlimit = 400;

  void init();
  // Applies every pending change, closes the dataset and empties the record.
  void done();

  std::string ppreporterror;     // the last text given to reporterror
  TClientDataSet* cds = nullptr;  // not owned
  QVRDatasetdefn* SQLds = nullptr;  // not owned
  tordermodule* datamodule = nullptr;  // the module that bound it (upgrade script); not owned
  tdbjobsrec jobsrec;
  tlabconfigrec labconfigrec;
  bool logging = true;
  StringList loglist;
  std::string logname;
  bool refreshonfind = false;
  bool ReadAllmode = false;
  int flushcount = 0;
  bool UTFTable = false;
  bool SFdatainsql = false;
  std::string databasename;
  StringList printdatalist;
  std::string Indexfieldused;
  std::string LastIndex;
  bool goneaway = false;

  void setclientdataset(TClientDataSet* pcds, QVRDatasetdefn* pSQLDs);
  void cleardbjobs();
  void readrecord();
  // AutoJobnum, OrderId and CommentData only; the comment as stored (never decoded).
  void readcommentrecord();
  // Writes the record into the row the caller put into insert or edit mode; raises.
  void loadfields();
  void addrecord(int64_t jobnum);
  void addrecord(StringList& errlist, int64_t jobnum);
  // A failed update discards every pending change of the dataset.
  void updaterecord();
  void deleterecord();
  [[nodiscard]] bool findrecord(const std::string& keyval);
  [[nodiscard]] bool findrecordbykey(const std::string& keyval);
  [[nodiscard]] bool findjobnum(int64_t ajobnum);
  [[nodiscard]] bool findjobnumbykey(int64_t jobnum);
  void firstrecord();
  void nextrecord();
  void prevrecord();
  int numberofrecords() const;
  // The caller's flush, as TDBorder's (orderdb/dbaccess.h).
  [[nodiscard]] bool flush();
  bool flush(applyanswer how);
  void forceflush();
  void reporterror(const std::string& s);
  void log(const std::string& s);

  static std::string MakeIndexname(const std::string& afieldname);
  bool AddIndex(const std::string& afieldname);
  bool SetIndex(const std::string& afieldname);
  bool SetOrderIdIndex() { return SetIndex("OrderId"); }
  bool SetJobnumIndex() { return SetIndex("AutoJobnum"); }
  void ClearIndex();
  // Writes "jobs_Newfields.SQL" (in `folder` when `filename` is empty) that
  // adds the missing `SFData` column, and runs it through the module.
  void MakeNewfieldsql(const std::string& folder, std::string& filename);

  // --- selections (dbjobs_select.cpp) ---
  // The job data of one order key into `jobsrec`: found, none (no row), or
  // not read (the selection or the row could not be read; `searchfailed`
  // set, the record empty).
  treadanswer readjobdataviaSQL(const std::string& Reqkey);
  [[nodiscard]] bool readjobnumviaSQL(int64_t Reqkey);
  int readjobs(int64_t startno, int64_t endno, int64_t limit);
  [[nodiscard]] bool readjobsforcustomer(const std::string& cusno, int64_t startno, int64_t endno, bool ByReference);
  // Entries that are not whole numbers are reported and left out. Both
  // answer true when the rows were read (none, maybe), false when the
  // selection could not be made.
  [[nodiscard]] bool readjobsfromalist(const StringList& orderlist, const std::string& userid);
  // One IN list of the job numbers, whatever its length; none selects no rows.
  [[nodiscard]] bool readjobnumsfromastr(const StringList& jobnums, const std::string& userid);
  bool readjoborderidsfromalist(const StringList& orderlist, const std::string& userid);
  // One IN list of the order keys, whatever its length; none selects no rows.
  bool readjoborderidsfromastr(const StringList& orderids, const std::string& userid);
  void rerunsql();
  [[nodiscard]] bool clearcds();
  // readjobdataviaSQL among the rows already loaded.
  treadanswer readloadedjobdata(const std::string& reqkey);

  // --- comments on the current record ---
  void AddComment(const std::string& User, const std::string& Comment);
  void AddCommentTime(const std::string& User, const std::string& Comment, const std::string& Timeyymmddhhmmss);
  void AddtoCommentStr(const std::string& User, const std::string& Comment);
  bool AddAutoComment(const std::string& Comment);
  // With a time the history is kept sorted and an entry already there is
  // refused (false); the row is written either way, and a row not written
  // answers false too (the result fields say why).
  bool AddAutoComment(const std::string& Comment, const std::string& pCommentTime, const std::string& pUser);
  void findwant_rejectdates(std::string& awant, std::string& areject, std::string& areason) const;
  bool matchingorderid(const std::string& reqkey);
  static std::string Makepriceline(const std::string& Code, const std::string& Descrip, int Qty, double List,
                                   int Disc, double Nett, double Promo, double cost, char eyeid);

  // --- key points of the current record (dbjobs_keypoints.cpp) ---
  void createkeypoints(tnamevaluelist& keypointsnv, StringList& jobnumlist) const;

 private:
  [[nodiscard]] bool startfind(const char* nodatasetmessage, const char* notfoundmessage);
  template <class Search>
  bool searched(Search&& search, const char* notfoundmessage);
  void putdata(const char* field, const std::string& text);
  std::string getdata(const char* field);
  void writedatacolumns();
  void discardchanges();
  // Reopens the dataset on `sql` through the wrapper: 1 opened, 0 not opened,
  // -1 raised (reported as "Error " + message + suffix).
  [[nodiscard]] int reopen(const std::string& sql, const std::string& suffix);
  [[nodiscard]] int runsql(const std::string& sqlstr);
  std::string literal(const std::string& value) const;
  void addentry(const std::string& entry);
  // The entries that are job numbers; the others are reported.
  StringList jobnumbers(const StringList& entries);
};

}  // namespace brevanth
