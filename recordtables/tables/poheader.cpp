#include "recordtables/tables/poheader.h"

#include <exception>
#include <limits>

#include "foundation/conversions.h"
#include "platform/db/clientdataset.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jarerror.h"
#include "recordtables/jarsession.h"
#include "recordtables/serverlock.h"
#include "recordtables/tables/lostanswer.h"

namespace brevanth {

namespace {

constexpr const char* kTable = "po_header";
constexpr int32_t kHeaderColumns = 11;
constexpr int32_t kPonumWidth = 12;
// A number above the highest stored one is free unless a program that does
// not lock added it meanwhile: a few more tries, then give up.
constexpr int kAllocationTries = 5;

constexpr tjarcolumn<poheaderdefn> kPoheaderColumnTable[] = {
    {1, &poheaderdefn::podate},
    {2, &poheaderdefn::posupplier},
    {3, &poheaderdefn::postatus},
    {4, &poheaderdefn::podelivery},
    {5, &poheaderdefn::powanted},
    {6, &poheaderdefn::pocomment},
    {7, &poheaderdefn::posales},
    {8, &poheaderdefn::poref},
    {9, &poheaderdefn::podeliverref},
    {10, &poheaderdefn::podeltxnums},
};

}  // namespace

bool tzypoheader::createpoheadertable(tMysqlJardatabase& db) {
  const std::string sql =
      "CREATE TABLE `po_header` ("
      "`PONum` CHAR(12) NULL,"
      "`PODate` CHAR(12) NULL,"
      "`POSupplier` CHAR(12) NULL,"
      "`POStatus` CHAR(1) NULL,"
      "PRIMARY KEY (`PONum`))";
  return createzytable(*this, db, kTable, sql);
}

bool tzypoheader::openprimary(const std::string& database) {
  open(database, kTable, 0);
  if (TableOpen && numberoffields() < kHeaderColumns) {
    altertable();
    close();
    open(database, kTable, 0);
  }
  MakeAggregates();
  SetAggregates(true);
  return true;
}

bool tzypoheader::altertable() {
  return Addnewfield({"Delivery=VARCHAR(10) Null", "Wanted=VARCHAR(6) Null", "Comment=VARCHAR(80) Null",
                      "Sales=VARCHAR(12) Null", "Reference=VARCHAR(30) Null", "Deliveryref=VARCHAR(30) Null",
                      "Deltxnums=VARCHAR(80) Null"},
                     false);
}

bool tzypoheader::readdata() {
  const bool result = readrecord();
  mapfields();
  return result;
}

void tzypoheader::mapfields() {
  d.ponum = getfield(0);
  jarreadcolumns(*this, d, kPoheaderColumnTable);
}

void tzypoheader::loadfields() {
  jarwritecolumns(*this, d, kPoheaderColumnTable, {{0, makekey()}});
}

bool tzypoheader::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzypoheader::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzypoheader::getself() {
  setkeys(makekey());
  return findkey();
}

std::string tzypoheader::makeponum(const std::string& anum) { return padzeros(anum, kPonumWidth); }

bool tzypoheader::readpoheader(int32_t ponum) {
  d.ponum = inttostrsafe(ponum);
  if (!getself()) return false;
  readdata();
  return true;
}

int32_t tzypoheader::loadcurrentpos() {
  if (!zyrunsql(*this, "Select * from `po_header` where `POStatus` <> \"X\"")) return 0;
  return numberofrecords();
}

void tzypoheader::MakeAggregates() {
  if (!cds || cds->Aggregates().Count() > 0) return;
  TAggregate& mx = cds->Aggregates().Add();
  mx.AggregateName = "MaxPONum";
  mx.Expression = "Max(POnum)";
  TAggregate& mn = cds->Aggregates().Add();
  mn.AggregateName = "MinPONum";
  mn.Expression = "Min(POnum)";
}

void tzypoheader::SetAggregates(bool b) {
  if (!cds) return;
  cds->AggregatesActive = b;
  for (int i = 0; i < cds->Aggregates().Count(); ++i) cds->Aggregates()[i].Active = b;
}

namespace {

int32_t aggregatevalue(TClientDataSet* cds, int index) {
  try {
    if (!cds || cds->Aggregates().Count() < 2) return -1;
    const std::string value = trimstr(cds->Aggregates()[index].Value());
    if (value.empty() || !isnumericstr(value)) return -1;
    return strtointsafe(value);
  } catch (...) {
    return -1;
  }
}

}  // namespace

int32_t tzypoheader::maxvalue() { return aggregatevalue(cds.get(), 0); }

int32_t tzypoheader::minvalue() { return aggregatevalue(cds.get(), 1); }

int32_t tzypoheader::addwithnextponum(int32_t fromnum) {
  const poheaderdefn wanted = d;
  // The number whose header's write lost its answer with the link.
  int64_t unanswered = 0;
  const int32_t taken = [&]() -> int32_t {
    tjarserverlock lock(mysqldb, kTable);
    if (!lock.held()) {
      zyseterror(10, "No purchase-order number: " + lock.error());
      return -1;
    }
    // The highest number stored: a failed read must not pass for an empty
    // table, whose maximum is -1 too.
    if (tjarerror* e = jarerrorrecord()) e->clearerror();
    bool read = true;
    try {
      loadmax("PONum");
    } catch (const std::exception&) {
      read = false;
    }
    if (!read || !jarok()) {
      zyseterror(10, "No purchase-order number: the highest number could not be read");
      return -1;
    }
    // Numbers start at 1: -1 answers that no number could be had.
    int64_t n = fromnum < 1 ? 1 : fromnum;
    const int32_t top = maxvalue();
    if (top >= n) n = static_cast<int64_t>(top) + 1;
    for (int attempt = 0; attempt < kAllocationTries; ++attempt, ++n) {
      if (n > std::numeric_limits<int32_t>::max()) {
        d = wanted;
        zyseterror(10, "No purchase-order number: every number up to " + int64tostrsafe(n - 1) + " is taken");
        return -1;
      }
      d = wanted;
      d.ponum = int64tostrsafe(n);
      // The number is taken only once the server holds its row.
      if (adddata()) {
        d.ponum = makekey();
        return static_cast<int32_t>(n);
      }
      if (zylinklost(*this)) {
        unanswered = n;
        return -1;
      }
      // Refused: either the number was taken meanwhile (try the next) or the
      // server takes no rows at all (the next try fails the same way).
    }
    d = wanted;
    zyseterror(10, "No purchase-order number: the header could not be added");
    return -1;
  }();
  if (unanswered == 0) return taken;
  // The lock has gone with the link: the server is asked on a new one.
  d = wanted;
  d.ponum = int64tostrsafe(unanswered);
  const zyrowstate state = zylookforrow(*this, {{0, makekey()}, {1, d.podate}, {2, d.posupplier}});
  if (state == zyrowstate::stored) {
    d.ponum = makekey();
    return static_cast<int32_t>(unanswered);
  }
  d = wanted;
  zyseterror(10, zylostanswererror("No purchase-order number", int64tostrsafe(unanswered), state));
  return -1;
}

}  // namespace brevanth
