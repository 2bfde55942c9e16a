#include "orderdb/dborder.h"

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "foundation/conversions.h"
#include "orderdb/dbaccess.h"
#include "platform/codepage.h"
#include "platform/db/clientdataset.h"
#include "platform/db/dbx.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/utf8field.h"

namespace brevanth {
namespace {

// The columns readrecord reads, each found by name once per selection
// rather than once per row (a look-up by name scans the columns). A
// position is the one FieldByName gives; all are found again whenever the
// dataset's columns are not those they were found in, which `use` checks
// once per row. Names are the literals of readrecord, told apart by address;
// as it reads them in the same order every row, the entry after the last
// one found is tried first.
class orderfields {
 public:
  void use(TDataSet& ds) {
    const std::vector<TFieldDef>& defs = ds.FieldDefs();
    if (!samecolumns(defs)) {
      columns_.clear();
      for (const TFieldDef& d : defs) columns_.push_back(d.Name);
      found_.clear();
    }
    ds_ = &ds;
    next_ = 0;
  }

  TField& operator()(TDataSet& ds, const char* name) {
    if (&ds != ds_) use(ds);
    if (next_ < found_.size() && found_[next_].first == name) return fieldat(found_[next_++]);
    for (size_t i = 0; i < found_.size(); ++i)
      if (found_[i].first == name) {
        next_ = i + 1;
        return fieldat(found_[i]);
      }
    found_.emplace_back(name, ds.FieldIndex(name));
    next_ = found_.size();
    return fieldat(found_.back());
  }

 private:
  bool samecolumns(const std::vector<TFieldDef>& defs) const {
    if (defs.size() != columns_.size()) return false;
    for (size_t i = 0; i < defs.size(); ++i)
      if (defs[i].Name != columns_[i]) return false;
    return true;
  }
  // A missing column fails as FieldByName fails.
  TField& fieldat(const std::pair<const char*, int>& entry) const {
    return entry.second >= 0 ? ds_->Fields(entry.second) : ds_->FieldByName(entry.first);
  }

  std::vector<std::string> columns_;
  std::vector<std::pair<const char*, int>> found_;
  TDataSet* ds_ = nullptr;
  size_t next_ = 0;
};

orderfields& orderfieldcache() {
  static orderfields fields;
  return fields;
}

TField& field(TDataSet& cds, const char* name) { return orderfieldcache()(cds, name); }

// The job number names the order: a row without one cannot be taken as an
// order, so the read fails rather than inventing a number.
const TField& notnull(TDataSet& cds, const char* name) {
  TField& f = field(cds, name);
  if (f.IsNull()) throw EDatabaseError(std::string(name) + " is null");
  return f;
}

// Every other column reads a null as the field access does (empty text,
// 0, false), so a null where a caller needs nothing never loses the row.
std::string textornull(TDataSet& cds, const char* name) {
  return field(cds, name).AsString();
}

}  // namespace

TDBorder::TDBorder() { init(); }

TDBorder::~TDBorder() = default;

void TDBorder::init() {
  clearerror();
  Nextjobno = -1000;
  loglist.clear();
  lastloadedorderidlist.clear();
  lastloadedjobnumlist.clear();
  logging = true;
  refreshonfind = KeepJobNo = Paused = UseEnteredasOrderid = CheckReceived = fgoneaway = TRkVexlanmode = false;
  flushcount = 0;
}

void TDBorder::done() {
  flushcount = 0;
  flush(applyanswer::aside);
  cleardborder();
  if (cds) {
    try {
      cds->Close();
    } catch (const std::exception&) {
      // The connection may already be gone; there is nothing left to save.
    }
  }
  loglist.clear();
  lastloadedorderidlist.clear();
  lastloadedjobnumlist.clear();
  if (localsqldscreate) sqlds = nullptr;
  localsqldscreate = false;
  localsqlds_.reset();
  LastIndex.clear();
}

bool TDBorder::goneaway() const { return fgoneaway || (sqlds && sqlds->goneaway); }

void TDBorder::setclientdataset(TClientDataSet* pcds, QVRDatasetdefn* pds) {
  cds = pcds;
  sqlds = pds;
  // The caller's wrapper is never freed here.
  localsqldscreate = sqlds && sqlds == localsqlds_.get();
}

void TDBorder::setclientdataset(TClientDataSet* pcds, TSQLDataSet* pds) {
  cds = pcds;
  if (!sqlds) {
    if (!localsqlds_) localsqlds_ = std::make_unique<QVRDatasetdefn>();
    sqlds = localsqlds_.get();
  }
  localsqldscreate = sqlds == localsqlds_.get();
  sqlds->ASQL = pds;
}

void TDBorder::cleardborder() {
  int32_t jobnum = orderrec.AutoJobnum;
  orderrec = tdborderrec();
  orderrec.AutoJobnum = jobnum;
}

void TDBorder::readrecord() { readfrom(cds); }

void TDBorder::readrecord(TDataSet& row) { readfrom(&row); }

void TDBorder::readfrom(TDataSet* row) {
  clearerror();
  cleardborder();
  try {
    if (!row) throw EDatabaseError("no dataset bound");
    TDataSet& c = *row;
    orderfieldcache().use(c);
    tdborderrec& r = orderrec;
    // The record holds 32 bits; keeping only the low bits of a wider number
    // would name another order, so such a row is a failed read.
    const int64_t jobnum = notnull(c, "AutoJobnum").AsLargeInt();
    if (jobnum < INT32_MIN || jobnum > INT32_MAX)
      throw EDatabaseError("AutoJobnum " + std::to_string(jobnum) + " is beyond the order record's job numbers");
    r.AutoJobnum = static_cast<int32_t>(jobnum);
    r.OrderId = textornull(c, "OrderId");
    r.Accountno = textornull(c, "AccountNo");
    if (UTFTable)
      r.Reference = readutf8field(field(c, "Reference"));
    else
      r.Reference = textornull(c, "Reference");
    r.OrderStatus = field(c, "OrderStatus").AsInteger();
    r.EnteredDate = textornull(c, "EnteredDate");
    if (UseEnteredasOrderid && Utf8Length(r.EnteredDate) == 10)
      r.EnteredDate = Utf8Mid(r.OrderId, 10, 12);
    if (Receiveddateinsql) r.ReceivedDate = textornull(c, "ReceivedDate");
    const int fieldcount = c.FieldCount();
    if (fieldcount > 6 && JobDatainSQL)
      r.Job_Data = UTFTable ? readutf8field(field(c, "Jobdata")) : textornull(c, "Jobdata");
    if (fieldcount > 7 && TrackDatainSQL)
      r.Track_Data = UTFTable ? readutf8field(field(c, "TrackData")) : textornull(c, "TrackData");
    if (fieldcount > 9 || jobtrayinsql) r.JobTray = textornull(c, "JobTray");
    r.JobTray = uppercasestr(r.JobTray);
    if (targetdaysinsql) r.TargetDays = field(c, "TargetDays").AsInteger();
    ListisNull = false;
    if (totallistinsql) {
      TField& f = field(c, "TotalList");
      ListisNull = f.IsNull();
      r.Totallist = ListisNull ? 0 : f.AsFloat();
    }
    if (totalnettinsql) r.TotalNett = field(c, "TotalNett").AsFloat();
    if (totalcostinsql) r.Totalcost = field(c, "TotalCost").AsFloat();
    if (totalpostinsql) r.Totalpost = field(c, "TotalPost").AsFloat();
    if (suppliercodeinsql) r.Suppliercode = textornull(c, "SupplierCode");
    if (supplierstatusinsql) r.SupplierStatus = field(c, "SupplierStatus").AsInteger();
    if (FrameStatusinsql) r.FrameStatus = textornull(c, "FrameStatus") == "T";
    if (StockPickedinSql) r.StockPicked = textornull(c, "StockPicked") == "T";
    if (SupplierDeliveryinSQL) r.SupplierDelivery = textornull(c, "SupplierDelivery");
    if (AttributesinSQL) r.Attributes = textornull(c, "Attributes");
    if (CancelledinSQL) {
      TField& f = field(c, "Cancelled");
      if (!f.IsNull()) {
        r.Cancelleddate = f.AsString();
      } else if (r.OrderStatus == 13 && Receiveddateinsql) {
        r.Cancelleddate = r.ReceivedDate;
        r.ReceivedDate.clear();
      }
    } else if (r.OrderStatus == 13) {
      if (Receiveddateinsql && !r.ReceivedDate.empty()) {
        r.Cancelleddate = r.ReceivedDate;
        r.ReceivedDate.clear();
      } else {
        r.Cancelleddate = r.EnteredDate;
      }
    }
    if (VersioninSQL) r.Version = textornull(c, "Version");
    if (CompletedinSQL) {
      r.CompletedDate = textornull(c, "Completed");
      if (r.CompletedDate.empty() && Receiveddateinsql && !r.ReceivedDate.empty())
        r.CompletedDate = Utf8Left(r.ReceivedDate, 10);
    }
    if (LastActivityinSQL) r.LastActivity = textornull(c, "LastActivity");
    if (!r.Version.empty() && !r.Cancelleddate.empty() && r.OrderStatus != 13) {
      r.ScrapDate = r.Cancelleddate;
      r.Cancelleddate.clear();
    }
  } catch (const std::exception& e) {
    seterror(dberrread, e.what());
  }
}

void TDBorder::firstrecord() {
  clearerror();
  if (numberofrecords() != 0)
    cds->First();
  else
    seterror(dberreof, std::string());
}

void TDBorder::nextrecord() { movetonextrow(*cds, *this, std::string()); }

void TDBorder::prevrecord() { movetopriorrow(*cds, *this, std::string()); }

void TDBorder::lastrecord() { cds->Last(); }

int TDBorder::numberofrecords() const { return cds && cds->Active() ? cds->RecordCount() : 0; }

bool TDBorder::rowsloaded() const { return cds && cds->Active(); }

bool TDBorder::flush() { return flush(applyanswer::caller); }

bool TDBorder::flush(applyanswer how) {
  if (!cds) {
    // Closing a module whose set-up never bound the orders must not fail.
    seterror(dberrnodataset, std::string());
    return false;
  }
  static constexpr tflushpolicy kPolicy{"dborder", "Apply update error:", true, true, nullptr, true};
  return flushpending(*cds, sqlds, flushcount, *this, kPolicy, [this](const std::string& s) { reporterror(s); },
                      fgoneaway, how);
}

void TDBorder::forceflush() {
  flushcount = 0;
  (void)flush();  // the outcome is in the result fields
}

bool TDBorder::x_refresh() {
  if (!cds) {
    seterror(dberrnodataset, std::string());
    return false;
  }
  clearerror();
  const bool flushed = flush();
  std::string why;
  if (!readrowsagain(*cds, why, [this](const std::string& s) { reporterror(s); })) {
    // A failed flush keeps its own outcome; it is the first failure.
    if (flushed) seterror(dberrread, why);
    return false;
  }
  return flushed;
}

void TDBorder::log(const std::string& s) {
  if (!logging) return;
  if (sqlds) sqlds->log(s);
}

void TDBorder::reporterror(const std::string& s) {
  Lasterror = s;
  log(s);
}

}  // namespace brevanth
