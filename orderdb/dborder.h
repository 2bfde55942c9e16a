// Record-at-a-time access to the order rows that a client dataset holds.
//
// `TDBorder` copies the current row of its bound client dataset into
// `orderrec`, moves through the rows and applies pending changes to the
// server. Every operation records its outcome in the embedded result fields
// (`pp`, `pperr`, `perrmess`); failures of the dataset, the wrapper or the
// server become error codes, they are not thrown.
//
// The walk that reads every row once:
//   o.firstrecord(); while (o.pp) { o.readrecord(); use(o.orderrec); o.nextrecord(); }
//
// Which optional columns the current result set has is told by the presence
// flags; the database module sets them each time its orders query opens.
// The dataset is bound by `setclientdataset` before any navigation.
//
// Writing (dborder_write.cpp): `addrecord` inserts `orderrec` with a job
// number from the module's counter and, when the server reports the number
// taken, retries with new numbers a bounded number of times; `updaterecord`
// writes `orderrec` into the current row; with `flushcount` 0 both reach the
// server at once.
//
// Finding and selecting (dborder_find.cpp, dborder_select.cpp): finders move
// among the rows the dataset holds; selections replace those rows. Callers
// give values and typed conditions (`tordersfilter`), never SQL text: every
// value is written as an escaped literal, job-number lists are read as
// integers. Selections report failures through `reporterror` only and leave
// the result fields as they were.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/delimited.h"
#include "orderdb/dbresult.h"
#include "orderdb/ordersfilter.h"
#include "orderdb/tdborderrec.h"

namespace brevanth {

class TClientDataSet;
class TDataSet;
class TSQLDataSet;
class QVRDatasetdefn;
class tordermodule;
class tlookuplist;

// Codes of the order table beyond the shared ones.
enum : int {
  dberrnearest = 13,  // findnearest failed
};

// The order key: the account upper-cased in exactly 10 characters, then the
// reference upper-cased in exactly 30 (blank-filled), or, with `alternative`,
// the entered stamp in exactly 12 (filled with "0").
std::string makeorderidkey(const std::string& account, const std::string& reference, bool alternative);

// Whether a row's order key belongs to the account `reqkey`: the account is
// upper-cased in exactly 10 characters; a row key shorter than 10 is treated
// the same way, a longer one is taken as stored; the first 10 must be equal.
bool orderkeymatches(const std::string& rowkey, const std::string& reqkey);

class TDBorder : public tdbresult {
 public:
  TDBorder();
  ~TDBorder();
  TDBorder(const TDBorder&) = delete;
  TDBorder& operator=(const TDBorder&) = delete;

  // Construction and destruction as the owner calls them; `done` flushes,
  // closes the dataset and frees a wrapper made by the second setclientdataset.
  void init();
  void done();

  TClientDataSet* cds = nullptr;   // not owned
  QVRDatasetdefn* sqlds = nullptr; // the bound wrapper: the caller's, or the one made here
  bool localsqldscreate = false;   // sqlds is the wrapper made by the second setclientdataset
  // The database module that bound this object (job numbers, requests); not owned.
  tordermodule* datamodule = nullptr;
  tdborderrec orderrec;
  int64_t Nextjobno = -1000;
  bool logging = true;
  std::vector<std::string> loglist;
  int duplicatecount = 0;
  bool duplicatefound = false;
  bool duplicateprimary = false;
  bool refreshonfind = false;
  bool KeepJobNo = false;
  bool Paused = false;
  int flushcount = 0;
  bool Jobnum64 = false;

  // Presence flags of the optional columns in the current result set.
  bool Receiveddateinsql = false;
  bool TrackDatainSQL = false;
  bool JobDatainSQL = false;
  bool jobtrayinsql = false;
  bool targetdaysinsql = false;
  bool totalnettinsql = false;
  bool totallistinsql = false;
  bool totalcostinsql = false;
  bool totalpostinsql = false;
  bool suppliercodeinsql = false;
  bool supplierstatusinsql = false;
  bool FrameStatusinsql = false;
  bool StockPickedinSql = false;
  bool SupplierDeliveryinSQL = false;
  bool AttributesinSQL = false;
  bool CancelledinSQL = false;
  bool LastActivityinSQL = false;
  bool VersioninSQL = false;
  bool CompletedinSQL = false;

  bool UTFTable = false;
  bool ListisNull = false;
  std::string databasename;
  bool UseEnteredasOrderid = false;
  bool AutoJobnumisunique = false;
  std::vector<std::string> lastloadedorderidlist;
  std::vector<std::string> lastloadedjobnumlist;
  std::string LastIndex;
  bool CheckReceived = false;
  bool fgoneaway = false;
  std::string Lasterror;
  bool TRkVexlanmode = false;

  // Texts of the tracking line.
  std::string HerewithframeMessage = "HEREWITH";
  std::string SupplyFrameMessage = "SUPPLY";
  std::string RightMessage = "Right";
  std::string LeftMessage = "Left";
  std::string SentMessage = "Veza";
  std::string CancelledMessage = "Cancelled";
  std::string OnOrderMessage = "On Order";
  std::string InProductionMessage = "In production";
  std::string PreProductionMessage = "Pre-production";
  std::string CustomerServicesMessage = "Customer services";
  std::string FramepickedMessage = "Frame Picked";
  std::string LensesReceivedMessage = "Lenses Received";
  std::string WaitingForFrameMessage = "Lenses ready - waiting for frame";
  std::string FrameWaitmessage = "Pending";
  std::string Coatingmessage = "Coating";
  std::string Tintingmessage = "Tinting";
  std::string QCmessage = "QC";
  std::string JobFailedmessage = "Problem";
  std::string EndProductionmessage = "Ready";

  // The object's own lost-connection flag or the wrapper's.
  bool goneaway() const;
  void setgoneaway(bool value) { fgoneaway = value; }

  void setclientdataset(TClientDataSet* pcds, QVRDatasetdefn* pds);
  // Binds a bare query: a wrapper is made for it when none is bound yet.
  void setclientdataset(TClientDataSet* pcds, TSQLDataSet* pds);

  void cleardborder();
  void readrecord();
  // The same read from a row outside the bound dataset (a row of a
  // selection read one row at a time).
  void readrecord(TDataSet& row);
  void firstrecord();
  void nextrecord();
  void prevrecord();
  void lastrecord();
  int numberofrecords() const;
  // Whether the rows are loaded (the dataset open); numberofrecords counts 0
  // either way.
  bool rowsloaded() const;
  // The caller's flush: false when the apply failed, and also, once nothing
  // is left pending, for changes an apply aside dropped (orderdb/dbaccess.h).
  [[nodiscard]] bool flush();
  bool flush(applyanswer how);
  void forceflush();
  // `flush`, then the rows read again from the server (after a lost link
  // once more on a new one). False when either fails: a failed flush keeps
  // its code 11, rows that cannot be read are code 3 with the reason, and
  // are stale then (the next find reads them).
  [[nodiscard]] bool x_refresh();
  void log(const std::string& s);
  void reporterror(const std::string& s);
  void PauseConnection() {}
  void ResumeConnection() {}

  // --- writing ---
  // Server-side duplicate job numbers are retried with new numbers until
  // `duplicatecount` exceeds this; the add then fails with code 4.
  static constexpr int kMaxDuplicateTries = 100;
  // The counter step for the next number after `count` duplicates.
  static int duplicatestep(int count);
  void addrecord();
  void addrecord(StringList& errlist);  // progress and error lines; logged, then emptied
  void updaterecord();
  // Writes `orderrec` into the row being edited or inserted, without posting;
  // failures raise to the caller.
  void loadfields(int& debugcode);
  void deleterecord();
  void ClearDuplicatecount();
  // Writes the script that adds the missing optional columns to `orders`
  // ("Orders_Newfields.SQL" in `folder` when `filename` is empty) and runs it.
  void MakeNewfieldSQL(const std::string& folder, std::string& filename);

  // --- finders (among the rows the dataset holds) ---
  [[nodiscard]] bool findrecord(const std::string& keyval);
  [[nodiscard]] bool findrecordbykey(const std::string& keyval);
  void findnearest(const std::string& keyval);
  [[nodiscard]] bool findjobnum(int64_t jobnum);
  [[nodiscard]] bool findjobnumbykey(int64_t jobnum);

  // --- keys and account lists ---
  std::string makeorderid() const;
  static std::string makecustomerid(const std::string& acusno);
  bool matchingorderid(const std::string& reqkey);
  std::string getorderid();
  // Lines "OrderId;AutoJobnum" of every loaded order of the account.
  void findlistofjobsforaccount(const std::string& account, StringList& joblist);
  // Lines "Reference;AutoJobnum;EnteredDate" of every loaded order of the account.
  void findlistofreferencesforaccount(const std::string& account, StringList& joblist);
  // False also when the selection could not be made: then `searchfailed`.
  [[nodiscard]] bool readOrderdataviaSQL(const std::string& Reqkey);

  // --- selections (replace the dataset's rows) ---
  // Lists of 500 or more go through a lookup table on the application
  // database when one is open, otherwise as one IN list.
  static constexpr size_t kLookupListSize = 500;
  // Entries that are not whole numbers are reported and left out; a list
  // without any valid entry selects no rows, an empty list changes nothing.
  // True when the rows were read (none, maybe); false, in the log, when the
  // selection could not be made.
  [[nodiscard]] bool selectordersfromalist(const StringList& jobnumlist, const std::string& userid,
                                           const tordersfilter& additional = tordersfilter());
  [[nodiscard]] bool selectorderidsfromalist(const StringList& orderidlist, const std::string& userid);
  // The same as one IN list whatever its length; an empty list selects no rows.
  void selectorderidsfromastr(const StringList& orderids, const std::string& userid);
  // Through the module's request; an empty list selects no rows.
  void selectordersforcustomers(const StringList& customerlist, const std::string& userid);
  // The work in progress of the day `ayymmdd`; with an account, that
  // account's orders only.
  [[nodiscard]] bool ReadWIP(const std::string& ayymmdd, const std::string& UserAccount, const std::string& Userstr,
               const StringList& cusnolist, const std::string& attributes, const std::string& lastactivity);
  [[nodiscard]] bool clearcds();
  void RerunSQL();

  // --- counts through the module's request (they replace the module's
  // orders rows; a failed request raises EDatabaseError to the caller) ---
  int countrecords(const tordersfilter& where);
  int minjobnumber(const tordersfilter& where);
  int maxjobnumber(const tordersfilter& where);
  int findjobnumberrange(const tordersfilter& where, int64_t& minnum, int64_t& maxnum);

  // --- status, attribute letters and the tracking line (dborder_status.cpp) ---
  // Live: status 0 to 12 or 14 to 89.
  bool livejob() const;
  bool getAttribute(char ach) const;  // letter case counts
  void AddAttribute(char ach);
  void RemoveAttribute(char ach);
  void RemoveAttributes(const std::string& astr);
  // Letters appended here are written to the row at once.
  void SetAttribute(char ach);
  void SetAttribute(const std::string& astr);
  // The order-type and frame-type letters for the codes; the row is not written.
  void SetAttributes(int OTInt, int Frametypecode);
  std::string getordertypefromattribute() const;
  bool getWholesaleattribute() const;
  // The stage texts from "Corvadinetrk.ini" (section "track") in the files
  // folder, or the file INI= names; a missing file or key keeps the text.
  void readtrackmessages();
  // reference, job number, status letter, estimate, stage text, date, time,
  // "N", "N" and, unless TRkVexlanmode, "@", the status and two empty fields.
  std::string maketrkstr(const std::string& forceref, const std::string& forceest);
  void gettrkstatus(std::string& letter, std::string& text) const;

  // --- indexes and aggregates of the client dataset ---
  static std::string MakeIndexname(const std::string& afieldname);
  bool AddIndex(const std::string& afieldname);
  bool SetIndex(const std::string& afieldname);
  void ClearIndex();
  void MakeAggregates();
  void SetAggregates(bool b);
  int maxvalue();
  int minvalue();

 private:
  tordermodule* module() const;
  void readfrom(TDataSet* row);
  [[nodiscard]] bool startfind();
  template <class Search>
  bool searched(Search&& search);  // defined where the finders are
  void applyscraprule();
  void puttext(const char* field, const std::string& text, bool utf8);
  void setjobnumcolumn(int64_t jobnum);
  void writeeditedrow(bool inupdate);
  void writenewrow(StringList& errlist);
  void handleduplicate(StringList& errlist, bool& done);
  void cancelinsert();
  // Reopens the dataset on `sql`: 1 opened, 0 not opened, -1 failed (reported with `suffix`).
  [[nodiscard]] int reopen(const std::string& sql, const std::string& suffix);
  [[nodiscard]] int runsql(const std::string& sqlstr);
  std::string literal(std::string_view value) const;
  // A lookup table of `values` for one read (dropped when it goes); null,
  // reported, when none could be made.
  std::unique_ptr<tlookuplist> makelookuptable(const std::string& userid, const StringList& values);
  void listforaccount(const std::string& account, StringList& joblist, bool references);
  int countquery(const std::string& select, const tordersfilter& where, const char* field);
  void resetfields();
  // The wrapper the second setclientdataset made; it stays owned here (also
  // while the caller's wrapper is bound instead) until done.
  std::unique_ptr<QVRDatasetdefn> localsqlds_;
};

}  // namespace brevanth
