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
  return TableOpen;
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

bool tzypoheader::addnumbered() {
  const poheaderdefn wanted = d;
  std::vector<std::pair<int32_t, std::string>> written;
  {
    // Held while the header is written, so that the look-up below can wait
    // for the session that wrote it to end.
    tjarserverlock lock(mysqldb, kTable);
    if (!lock.held()) {
      zyseterror(10, "Purchase order " + makekey() + " not added: " + lock.error());
      return false;
    }
    if (!setupdatemode(false)) return false;
    loadfields();
    if (zywritenow(*this)) return true;
    if (!zylinklost(*this)) return false;
    written = zywrittenvalues(*this, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  }
  // The lock has gone with the link: the server is asked on a new one. The
  // number was handed to the caller alone, so a header holding it is this
  // write's.
  const zyrowstate state = zylookforrow(*this, {kTable, written, 0});
  d = wanted;
  if (state == zyrowstate::stored) return true;
  zyseterror(10, zylostanswererror("Purchase order not added", makekey(), state));
  return false;
}

int32_t tzypoheader::addwithnextponum(int32_t fromnum) {
  const poheaderdefn wanted = d;
  // The number whose header's write lost its answer with the link, and the
  // header as written.
  int64_t unanswered = 0;
  std::vector<std::pair<int32_t, std::string>> written;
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
      // False also for an empty table; the error record tells a read that failed.
      read = loadmax("PONum") || jarok();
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
        written = zywrittenvalues(*this, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        return -1;
      }
      // Refused for its key: the number was taken meanwhile, the next is
      // tried. Refused otherwise (a statement killed, a row the server will
      // not take): a number skipped would be a gap, and the reason is told.
      if (zylayererror().find("Duplicate entry") == std::string::npos) {
        const std::string reason = zylayererror();
        d = wanted;
        zyseterror(10, "No purchase-order number: the header could not be added: " + reason);
        return -1;
      }
    }
    d = wanted;
    zyseterror(10, "No purchase-order number: the header could not be added");
    return -1;
  }();
  if (unanswered == 0) return taken;
  // The lock has gone with the link: the server is asked on a new one. A
  // header holds nothing another program's cannot (two programs may order
  // from one supplier in one second, with the same details), and its number
  // was ours only while the lock was: even a header as written is not
  // handed out, only named.
  const zyrowstate state = zylookforrow(*this, {kTable, written, -1});
  d = wanted;
  zyseterror(10, zylostanswererror("No purchase-order number", int64tostrsafe(unanswered), state));
  return -1;
}

}  // namespace brevanth
