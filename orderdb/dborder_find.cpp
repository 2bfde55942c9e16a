// TDBorder: finders among the loaded rows, order keys, account lists, and
// the client dataset's indexes and aggregates.
#include <exception>
#include <string>

#include "foundation/conversions.h"
#include "orderdb/clientindex.h"
#include "orderdb/dbaccess.h"
#include "orderdb/dborder.h"
#include "orderdb/ordermodule.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/db/clientdataset.h"
#include "recordtables/datasetdefn.h"

namespace brevanth {

std::string makeorderidkey(const std::string& account, const std::string& reference, bool alternative) {
  return fixedwidthupper(account, 10, ' ') +
         (alternative ? fixedwidthupper(reference, 12, '0') : fixedwidthupper(reference, 30, ' '));
}

bool orderkeymatches(const std::string& rowkey, const std::string& reqkey) {
  const std::string key = fixedwidthupper(reqkey, 10, ' ');
  const std::string row = Utf8Length(rowkey) < 10 ? fixedwidthupper(rowkey, 10, ' ') : rowkey;
  return Utf8Left(row, 10) == key;
}

tordermodule* TDBorder::module() const { return datamodule ? datamodule : runordermodule(); }

// The start of every finder: false (error 10) without a dataset; fresh rows
// when asked for or when the loaded ones are stale, and false (error 6,
// saying why) when they cannot be read.
bool TDBorder::startfind() {
  if (!cds) {
    seterror(dberrnodataset, std::string());
    return false;
  }
  if (refreshonfind) flush(applyanswer::aside);
  return refreshforfind(*cds, refreshonfind, *this, std::string(), [this] { return flushnow(*this); },
                        [this](const std::string& s) { reporterror(s); });
}

// The outcome of one search: found clears the error; not found, or a search
// that failed, is code 6 (with the failure's message).
template <class Search>
bool TDBorder::searched(Search&& search) {
  try {
    if (search()) {
      clearerror();
      return true;
    }
    seterror(dberrnotfound, std::string());
  } catch (const std::exception& e) {
    setsearchfailed(std::string(), e.what());
  }
  return false;
}

bool TDBorder::findrecord(const std::string& keyval) {
  if (!startfind()) return false;
  if (keyval.empty()) {
    try {
      cds->First();
      clearerror();
    } catch (const std::exception& e) {
      setsearchfailed(std::string(), e.what());
    }
    return false;
  }
  return searched([&] { return cds->Locate("OrderId", keyval, loCaseInsensitive | loPartialKey); });
}

bool TDBorder::findrecordbykey(const std::string& keyval) {
  if (keyval.empty() || !cds) return findrecord(keyval);
  if (!SetIndex("OrderId")) return findrecord(keyval);
  // An index made just now becomes current on the second call.
  if (cds->IndexName().empty() && cds->IndexFieldNames().empty()) AddIndex("OrderId");
  if (!startfind()) return false;
  return searched([&] { return cds->FindKey({keyval}); });
}

void TDBorder::findnearest(const std::string& keyval) {
  if (!startfind()) return;
  try {
    if (keyval.empty())
      cds->First();
    else
      cds->FindNearest({keyval});
    clearerror();
  } catch (const std::exception&) {
    seterror(dberrnearest, std::string());
  }
}

bool TDBorder::findjobnum(int64_t jobnum) {
  if (!startfind()) return false;
  return searched([&] { return cds->Locate("AutoJobnum", int64tostrsafe(jobnum)); });
}

bool TDBorder::findjobnumbykey(int64_t jobnum) {
  if (!cds) return findjobnum(jobnum);
  // The key search runs on the job-number index, whatever index was current.
  auto onjobnumbers = [this] { return asciiequalnocase(cds->CurrentIndexFields(), "AutoJobnum"); };
  if (!onjobnumbers() && !SetIndex("AutoJobnum")) return findjobnum(jobnum);
  if (!onjobnumbers()) return findjobnum(jobnum);
  if (!startfind()) return false;
  return searched([&] { return cds->FindKey({int64tostrsafe(jobnum)}); });
}

std::string TDBorder::makeorderid() const {
  return makeorderidkey(orderrec.Accountno, UseEnteredasOrderid ? orderrec.EnteredDate : orderrec.Reference,
                        UseEnteredasOrderid);
}

std::string TDBorder::makecustomerid(const std::string& acusno) { return fixedwidthupper(acusno, 10, ' '); }

bool TDBorder::matchingorderid(const std::string& reqkey) {
  if (!cds || !cds->Active() || cds->IsEmpty()) return false;
  try {
    return orderkeymatches(cds->FieldByName("OrderId").AsString(), reqkey);
  } catch (const std::exception&) {
    return false;
  }
}

std::string TDBorder::getorderid() {
  if (!cds || !cds->Active() || cds->IsEmpty()) return std::string();
  try {
    return cds->FieldByName("OrderId").AsString();
  } catch (const std::exception&) {
    return std::string();
  }
}

// The orders of one account lie together in key order: the walk runs on the
// OrderId index from the first key that starts with the padded account (so
// ACC1 never starts among the rows of ACC10) and stops at the first row of
// another account.
void TDBorder::listforaccount(const std::string& account, StringList& joblist, bool references) {
  joblist.clear();
  tordermodule* m = module();
  TDBorder* o = this;
  if (m) {
    if (!m->dbconnected()) return;
    if (m->ordertable()) o = m->ordertable();
  }
  if (!o->cds || !o->cds->Active()) return;
  TClientDataSet& c = *o->cds;
  const std::string previousname = c.IndexName();
  const std::string previousfields = c.IndexFieldNames();
  // A new index is made current by the second call.
  if (!addclientindex(c, "OrderId")) return;
  addclientindex(c, "OrderId");
  // A find that fails (its reason in o's result fields) lists nothing.
  bool more = o->findrecord(makecustomerid(account));
  while (more && o->matchingorderid(account)) {
    o->readrecord();
    const tdborderrec& r = o->orderrec;
    if (references)
      joblist.push_back(trimstr(r.Reference) + ";" + r.getjobnum() + ";" + r.EnteredDate);
    else
      joblist.push_back(r.OrderId + ";" + r.getjobnum());
    o->nextrecord();
    more = o->pp;
  }
  try {
    if (!previousfields.empty())
      c.SetIndexFieldNames(previousfields);
    else
      c.SetIndexName(previousname);
  } catch (const std::exception&) {
    c.SetIndexName("");
  }
}

void TDBorder::findlistofjobsforaccount(const std::string& account, StringList& joblist) {
  listforaccount(account, joblist, false);
}

void TDBorder::findlistofreferencesforaccount(const std::string& account, StringList& joblist) {
  listforaccount(account, joblist, true);
}

std::string TDBorder::MakeIndexname(const std::string& afieldname) { return makeindexname(afieldname); }

bool TDBorder::AddIndex(const std::string& afieldname) { return cds && addclientindex(*cds, afieldname); }

bool TDBorder::SetIndex(const std::string& afieldname) {
  if (!cds) return false;
  if (cds->IndexName() != LastIndex) LastIndex = cds->IndexName();
  return AddIndex(afieldname);
}

void TDBorder::ClearIndex() {
  if (!cds) return;
  try {
    if (LastIndex.empty()) {
      cds->SetIndexName("");
      cds->SetIndexFieldNames("");
    } else {
      cds->SetIndexName(LastIndex);
      LastIndex.clear();
    }
  } catch (const std::exception&) {
    // An index that went away leaves the default order.
    LastIndex.clear();
  }
}

void TDBorder::MakeAggregates() {
  if (!cds || cds->Aggregates().Count() > 0) return;
  TAggregate& maxjob = cds->Aggregates().Add();
  maxjob.AggregateName = "MaxJobNumber";
  maxjob.Expression = "Max(Autojobnum)";
  TAggregate& minjob = cds->Aggregates().Add();
  minjob.AggregateName = "MinJobNumber";
  minjob.Expression = "Min(Autojobnum)";
}

void TDBorder::SetAggregates(bool b) {
  if (!cds) return;
  cds->AggregatesActive = b;
  for (int i = 0; i < cds->Aggregates().Count(); ++i) cds->Aggregates()[i].Active = b;
}

namespace {

int aggregatevalue(TClientDataSet* cds, int which) {
  if (!cds || cds->Aggregates().Count() < 2) return -1;
  try {
    return strtointsafe(cds->Aggregates()[which].Value());
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

int TDBorder::maxvalue() { return aggregatevalue(cds, 0); }

int TDBorder::minvalue() { return aggregatevalue(cds, 1); }

}  // namespace brevanth
