// TDBJobs: the row record, adding, updating and deleting rows, finders,
// moves, indexes, flushing and the table's upgrade script.
#include "orderdb/dbjobs.h"

#include <exception>
#include <string>

#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "orderdb/clientindex.h"
#include "orderdb/dbaccess.h"
#include "orderdb/ordermodule.h"
#include "orderdb/upgradescript.h"
#include "platform/asciicase.h"
#include "platform/db/clientdataset.h"
#include "platform/sqlidentifier.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/sessionloghook.h"
#include "recordtables/utf8field.h"

namespace brevanth {

// Keeps one row of the bound dataset in jobsrec and carries it both ways: the read methods fill
// the record, while addrecord and updaterecord post it back and flush at once when flushcount is
// zero. The finders share startfind and searched, which check the dataset, refresh stale rows and
// turn the outcome into the result fields. A caller tests those fields before the next call
// overwrites them. setclientdataset has to come before reading or writing, and done applies what
// is pending before it lets go of the dataset.
TDBJobs::TDBJobs() { init(); }

TDBJobs::~TDBJobs() { done(); }

// The switches go back to their defaults here, so refreshonfind, ReadAllmode and logging have to
// be set after this runs. UTFTable, databasename, the index names and the bound dataset keep their
// values.
void TDBJobs::init() {
  clearerror();
  loglist.clear();
  printdatalist.clear();
  logging = true;
  refreshonfind = ReadAllmode = SFdatainsql = goneaway = false;
  flushcount = 0;
  logname.clear();
  labconfigrec.clear();
}

// Pending changes are applied while the dataset is still open, because after Close there would be
// nothing left to apply. A second call finds cds null and skips both steps, so the destructor may
// follow an explicit done.
void TDBJobs::done() {
  if (cds) {
    flushcount = 0;
    flush(applyanswer::aside);
  }
  cleardbjobs();
  if (cds) {
    try {
      cds->Close();
    } catch (const std::exception&) {
      // The connection may already be gone; nothing is left to save.
    }
  }
  cds = nullptr;
  SQLds = nullptr;
  loglist.clear();
  printdatalist.clear();
  LastIndex.clear();
  Indexfieldused.clear();
}

void TDBJobs::setclientdataset(TClientDataSet* pcds, QVRDatasetdefn* pSQLDs) {
  cds = pcds;
  SQLds = pSQLDs;
}

void TDBJobs::cleardbjobs() { jobsrec = tdbjobsrec(); }

// In a plain table a column that is absent or unreadable comes back as empty text. With UTFTable
// the lookup may raise instead, and readrecord turns that into its read error.
std::string TDBJobs::getdata(const char* field) {
  if (UTFTable) return readutf8field(cds->FieldByName(field));
  try {
    TField* f = cds->FindField(field);
    return f ? f->AsString() : std::string();
  } catch (const std::exception&) {
    return std::string();
  }
}

void TDBJobs::readrecord() {
  clearerror();
  cleardbjobs();
  try {
    if (!cds || !cds->Active()) throw EDatabaseError("no open dataset");
    TField& jobnum = cds->FieldByName("AutoJobnum");
    jobsrec.AutoJobnum = jobnum.IsNull() ? 0 : jobnum.AsLargeInt();
    // An unreadable order key leaves OrderId empty and the read goes on; a failure outside this
    // inner block ends the read with dberrread.
    try {
      jobsrec.OrderId = cds->FieldByName("OrderId").AsString();
    } catch (const std::exception&) {
      jobsrec.OrderId.clear();
    }
    jobsrec.JobData = getdata("JobData");
    jobsrec.TrackData = getdata("TrackData");
    jobsrec.PriceData = getdata("PriceData");
    jobsrec.CommentData = getdata("CommentData");
    if (SFdatainsql) jobsrec.SFData = getdata("SFData");
  } catch (const std::exception&) {
    seterror(dberrread, "Read Record error");
  }
}

// The other texts stay empty after this read. updaterecord writes all the data columns, so a
// record filled here must be read again with readrecord before it is written back, or the job,
// tracking and price texts would be blanked.
void TDBJobs::readcommentrecord() {
  clearerror();
  cleardbjobs();
  try {
    if (!cds || !cds->Active()) throw EDatabaseError("no open dataset");
    TField& jobnum = cds->FieldByName("AutoJobnum");
    jobsrec.AutoJobnum = jobnum.IsNull() ? 0 : jobnum.AsLargeInt();
    jobsrec.OrderId = cds->FieldByName("OrderId").AsString();
    jobsrec.CommentData = cds->FieldByName("CommentData").AsString();
  } catch (const std::exception&) {
    seterror(dberrread, "Read Record error");
  }
}

void TDBJobs::putdata(const char* field, const std::string& text) {
  TField& f = cds->FieldByName(field);
  if (UTFTable)
    writeutf8field(f, text);
  else
    f.SetAsString(text);
}

// AutoJobnum is left out, so an update cannot renumber a row; loadfields adds it for new rows.
// SFData is written under the same flag that governs reading it, since the opened query may not
// carry that column.
void TDBJobs::writedatacolumns() {
  cds->FieldByName("OrderId").SetAsString(jobsrec.OrderId);
  putdata("JobData", jobsrec.JobData);
  putdata("TrackData", jobsrec.TrackData);
  putdata("PriceData", jobsrec.PriceData);
  putdata("CommentData", jobsrec.CommentData);
  if (SFdatainsql) putdata("SFData", jobsrec.SFData);
}

void TDBJobs::loadfields() {
  cds->FieldByName("AutoJobnum").SetAsLargeInt(jobsrec.AutoJobnum);
  writedatacolumns();
}

void TDBJobs::addrecord(int64_t jobnum) {
  StringList errlist;
  addrecord(errlist, jobnum);
}

// The list receives "10" when no dataset is bound; a failed post is told through the result fields
// alone. The job number passed in replaces the one in jobsrec, while the other columns come from
// the record as it stands.
void TDBJobs::addrecord(StringList& errlist, int64_t jobnum) {
  clearerror();
  if (!cds) {
    seterror(dberrnodataset, "Connection not set");
    errlist.push_back("10");
    return;
  }
  jobsrec.AutoJobnum = jobnum;
  try {
    try {
      cds->Insert();
    } catch (const std::exception&) {
      // Writing the fields below reports what is wrong.
    }
    loadfields();
    cds->Post();
    // With a nonzero flushcount the posted row stays pending until a later flush, which lets a run
    // of rows be applied together.
    if (flushcount == 0) flush(applyanswer::write);
  } catch (const std::exception& e) {
    log(e.what());
    seterror(dberradd, "Post error");
    try {
      if (cds->State() == dsInsert || cds->State() == dsEdit) cds->Cancel();
    } catch (const std::exception&) {
      // Nothing of the row is kept either way.
    }
  }
}

// Cancel ends an open edit first, then CancelUpdates drops the whole change log, including rows
// posted earlier and not yet applied.
void TDBJobs::discardchanges() {
  try {
    if (cds->State() == dsInsert || cds->State() == dsEdit) cds->Cancel();
    cds->CancelUpdates();
  } catch (const std::exception& e) {
    reporterror(std::string("Cancel update error:") + e.what());
  }
}

void TDBJobs::updaterecord() {
  if (!cds) {
    seterror(dberrnodataset, "Connection not set error");
    return;
  }
  // The step goes into the error text to show how far the update came: 1 means Edit failed, 4
  // means filling the columns or Post failed, 7 means the flush raised.
  int step = 0;
  try {
    clearerror();
    step = 1;
    cds->Edit();
    step = 4;
    writedatacolumns();
    cds->Post();
    step = 7;
    if (flushcount == 0) flush(applyanswer::write);
  } catch (const std::exception& e) {
    reporterror(std::string("Jobs Error:") + e.what() + "  " + inttostrsafe(step) + " " + jobsrec.OrderId);
    seterror(dberrupdate, "Update error");
    discardchanges();
  }
}

// Unlike addrecord and updaterecord this does not flush, so the caller has to flush for the
// deletion to be applied.
void TDBJobs::deleterecord() {
  if (!cds) {
    seterror(dberrnodataset, "Connection not set error");
    return;
  }
  try {
    clearerror();
    cds->Delete();
  } catch (const std::exception&) {
    seterror(dberrdelete, "Delete error");
  }
}

// The start of every finder: false (error 10) without a dataset; fresh rows
// when asked for or when the loaded ones are stale, and false (error 6,
// saying why) when they cannot be read.
bool TDBJobs::startfind(const char* nodatasetmessage, const char* notfoundmessage) {
  if (!cds) {
    seterror(dberrnodataset, nodatasetmessage);
    return false;
  }
  return refreshforfind(*cds, refreshonfind, *this, notfoundmessage, [this] { return flushnow(*this); },
                        [this](const std::string& s) { reporterror(s); });
}

// Separates two kinds of failure: a search that ran and matched nothing gives dberrnotfound, while
// one that raised goes through setsearchfailed. readloadedjobdata relies on the difference to tell
// "no row" from "could not look".
template <class Search>
bool TDBJobs::searched(Search&& search, const char* notfoundmessage) {
  try {
    if (search()) {
      clearerror();
      return true;
    }
    seterror(dberrnotfound, notfoundmessage);
  } catch (const std::exception& e) {
    setsearchfailed(notfoundmessage, e.what());
  }
  return false;
}

bool TDBJobs::findrecord(const std::string& keyval) {
  if (!startfind("Connection not set error", "Find error")) return false;
  // An empty key moves to the first row and answers false with the error cleared, so false
  // together with pperr 0 means that nothing was searched for.
  if (keyval.empty()) {
    try {
      cds->First();
      clearerror();
    } catch (const std::exception&) {
      seterror(dberrnotfound, "Find error");
    }
    return false;
  }
  // Letter case is ignored and a leading part is enough: "a12" can stop at a row whose key is
  // "A123".
  return searched([&] { return cds->Locate("orderid", keyval, loCaseInsensitive | loPartialKey); }, "Find error");
}

// FindKey compares with the current index, so that index has to be on the order key. With no index
// set the search falls back to findrecord, which needs none.
bool TDBJobs::findrecordbykey(const std::string& keyval) {
  if (!cds) {
    seterror(dberrnodataset, "");
    return false;
  }
  if (cds->IndexName().empty() && cds->IndexFieldNames().empty()) return findrecord(keyval);
  if (!startfind("", "")) return false;
  return searched([&] { return cds->FindKey({keyval}); }, "");
}

// Job numbers are searched whole: the low 32 bits of a wider number would
// name another job.
bool TDBJobs::findjobnum(int64_t ajobnum) {
  if (!startfind("Connection not set error", "Find error")) return false;
  return searched([&] { return cds->Locate("AutoJobnum", int64tostrsafe(ajobnum)); }, "Find error");
}

// The same fallback as in findrecordbykey, here with an index on AutoJobnum as the precondition
// for FindKey.
bool TDBJobs::findjobnumbykey(int64_t jobnum) {
  if (!cds) {
    seterror(dberrnodataset, "");
    return false;
  }
  if (cds->IndexName().empty() && cds->IndexFieldNames().empty()) return findjobnum(jobnum);
  if (!startfind("", "")) return false;
  return searched([&] { return cds->FindKey({int64tostrsafe(jobnum)}); }, "");
}

void TDBJobs::firstrecord() {
  clearerror();
  try {
    // An empty selection has no first row to read.
    if (!cds || !cds->Active() || cds->IsEmpty()) throw EDatabaseError("no rows");
    cds->First();
  } catch (const std::exception&) {
    seterror(dberreof, "Next record error");
  }
}

void TDBJobs::nextrecord() { movetonextrow(*cds, *this, "Next record error"); }

void TDBJobs::prevrecord() { movetopriorrow(*cds, *this, "Prev record error"); }

// Zero also stands for an unbound or closed dataset and for a count that raised, so it does not
// prove that a selection was empty.
int TDBJobs::numberofrecords() const {
  try {
    return cds && cds->Active() ? cds->RecordCount() : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

bool TDBJobs::flush() { return flush(applyanswer::caller); }

bool TDBJobs::flush(applyanswer how) {
  if (!cds) {
    seterror(dberrnodataset, "Connection not set error");
    return false;
  }
  static constexpr tflushpolicy kPolicy{"dborder", "Jobs Apply update error:", false, false, "Flush error", true};
  return flushpending(*cds, SQLds, flushcount, *this, kPolicy, [this](const std::string& s) { reporterror(s); },
                      goneaway, how);
}

// Zero is also the count at which addrecord and updaterecord flush for themselves, so a held-back
// run of rows ends here.
void TDBJobs::forceflush() {
  flushcount = 0;
  (void)flush();  // the outcome is in the result fields
}

// The text is kept even when logging is off. Progress texts such as the SQL about to run pass
// through here too, so ppreporterror is not necessarily an error.
void TDBJobs::reporterror(const std::string& s) {
  ppreporterror = s;
  log(s);
}

// Without a wrapper, or when the wrapper raises, the text goes to the global session log, so
// logging does not depend on a bound wrapper.
void TDBJobs::log(const std::string& s) {
  if (!logging) return;
  try {
    if (!SQLds) throw EDatabaseError("no wrapper");
    SQLds->log(s);
  } catch (const std::exception&) {
    callglobalsessionlog(s);
  }
}

std::string TDBJobs::MakeIndexname(const std::string& afieldname) { return makeindexname(afieldname); }

// True means that a field was named on a bound dataset, not that the index was made; a failure is
// logged and the result stays true.
bool TDBJobs::AddIndex(const std::string& afieldname) {
  if (!cds) return false;
  if (afieldname.empty()) {
    addclientindex(*cds, afieldname);
    return false;
  }
  const std::string wanted = makeindexname(afieldname);
  try {
    if (!addclientindex(*cds, afieldname)) cds->AddIndex(wanted, afieldname);  // raises with the reason
    // An index made just now becomes current at once.
    if (!asciiequalnocase(cds->CurrentIndexFields(), afieldname)) cds->SetIndexName(wanted);
  } catch (const std::exception& e) {
    log("Add Index for Jobs " + wanted + " " + afieldname + " " + e.what());
  }
  return true;
}

// The index in force beforehand is remembered so that ClearIndex can return to it. Indexfieldused
// is what readloadedjobdata checks before it trusts FindKey with an order key.
bool TDBJobs::SetIndex(const std::string& afieldname) {
  if (!cds) return false;
  if (cds->IndexName() != LastIndex) LastIndex = cds->IndexName();
  const bool result = AddIndex(afieldname);
  Indexfieldused = (!cds->IndexName().empty() || !cds->IndexFieldNames().empty()) ? afieldname : std::string();
  return result;
}

void TDBJobs::ClearIndex() {
  Indexfieldused.clear();
  if (!cds) return;
  try {
    if (!LastIndex.empty()) {
      // LastIndex is emptied before the switch, so an index that can no longer be set is not tried
      // again by the next call.
      const std::string last = LastIndex;
      LastIndex.clear();
      cds->SetIndexName(last);
    } else {
      cds->SetIndexName("");
      cds->SetIndexFieldNames("");
    }
  } catch (const std::exception&) {
    // An index that went away leaves the default order.
    cds->SetIndexName("");
  }
}

// An empty filename is filled in with the path used, so the caller learns where the script went.
void TDBJobs::MakeNewfieldsql(const std::string& folder, std::string& filename) {
  StringList script{"USE " + quoteidentifier(databasename) + ";"};
  // Without a dataset the column counts as missing. When SFData is already there, the script holds
  // just the USE line and is still saved and run.
  if (!cds || !cds->FindField("SFData")) script.push_back("ALTER TABLE `jobs` ADD `SFData` LONGTEXT NULL;");
  if (filename.empty()) filename = addtrailingdelimiter(folder, '\\') + "jobs" + "_Newfields.SQL";
  saveandrunupgradescript(datamodule ? datamodule : runordermodule(), script, filename,
                          [this](const std::string& s) { reporterror(s); });
}

}  // namespace brevanth
