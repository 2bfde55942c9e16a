/*
 * Stores ERP document numbers by job version and type, and logs the outcome of the adds it tries.
 * The central path is adderp: it turns away a number already in the sorted in-memory list, adds
 * the row, corrects the existing row on a key violation and then passes the result to erplog.
 * finderpnum and findcorvadinenum replace the loaded rows with a query's result, while
 * findloadederpnum and getself search whatever rows are loaded, so the order of calls affects what
 * they find. The finds and adderp all work through the shared record d and overwrite it.
 */
#include "recordtables/tables/erp.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "platform/codepage.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

// The columns createerptable makes. A table with fewer lacks erpkey, and altertable adds it.
constexpr int32_t kErpColumns = 6;

// A duplicate key is known only by the text of the error. Positions count from 1, so 0 means the
// words are absent.
bool iskeyviolation(const std::string& message) { return posignorecase("Key violation", message) > 0; }

// Search and insertion must both use this order, and it must agree with sametextignorecase: inv7
// and INV7 compare as equal in either.
bool upperless(const std::string& a, const std::string& b) { return uppercasestr(a) < uppercasestr(b); }

}  // namespace

// ---- erpdefn, erplogdefn ----

std::string erpdefn::makekey() const { return padzeros(jobnum, 10) + padzeros(version, 2) + zychartext(erptype); }

// Filling or cutting the code to 2 characters makes the id start at a fixed place, after the 12 of
// the stamp and the 2 of the code.
std::string erplogdefn::makekey() const {
  return padzeros(datetime, 10) + fixedwidthupper(processcode, 2, ' ') + uppercasestr(uniqueid);
}

// ---- tzyerplog ----

namespace {

// Column 0 is left out because the key is composed on writing and taken apart on reading.
constexpr tjarcolumn<erplogdefn> kErplogColumnTable[] = {
    {1, &erplogdefn::processcode},
    {2, &erplogdefn::uniqueid},
    {3, &erplogdefn::request},
    {4, &erplogdefn::statuscode},
    {5, &erplogdefn::response},
};

}  // namespace

bool tzyerplog::createerplogtable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `erplog` (";
  // Room for the 12 of the stamp, the 2 of the code and the 16 of the longest UniqueID.
  addvarcharnotnullcolumn(sql, "Keyval", 30);
  addcharcolumn(sql, "ProcessCode", 2);
  addvarcharcolumn(sql, "UniqueID", 16);
  addvarcharcolumn(sql, "Request", 200);
  addvarcharcolumn(sql, "StatusCode", 6);
  addvarcharcolumn(sql, "Response", 200);
  sql += "PRIMARY KEY (`Keyval`), INDEX `Index 2` (`UniqueId`))";
  return createzytable(*this, db, "erplog", sql);
}

bool tzyerplog::opentable(const std::string& database) {
  open(database, "erplog", 0);
  return TableOpen;
}

bool tzyerplog::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyerplog::mapfields() {
  d.keyval = getfield(0);
  // The stamp has no column of its own; it is recovered from the front of the key.
  d.datetime = Utf8Left(d.keyval, 12);
  jarreadcolumns(*this, d, kErplogColumnTable);
}

void tzyerplog::loadfields() {
  // The key is trimmed here exactly as in getself, otherwise a row could be stored under a key
  // that the search does not ask for.
  jarwritecolumns(*this, d, kErplogColumnTable, {{0, trimstr(makekey())}});
}

bool tzyerplog::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyerplog::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzyerplog::getself() {
  setkeys(trimstr(makekey()));
  return findkey();
}

bool tzyerplog::adderplog(const std::string& aunique, const std::string& processcode, const std::string& arequest,
                          const std::string& astatus, const std::string& aresponse) {
  d.clear();
  d.datetime = getyymmdd(0) + nowhhmmss(false);
  d.uniqueid = aunique;
  d.processcode = processcode;
  d.request = arequest;
  d.statuscode = astatus;
  d.response = aresponse;
  if (adddata()) return true;
  // Only a repeated key can be cured by a new stamp, so other failures are answered at once. The
  // retry blocks the calling thread for a second and is made once.
  if (!iskeyviolation(zylayererror())) return false;
  // The key holds the time to the second: after a second's wait the request
  // gets a time stamp, and so a key, of its own.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  d.datetime = getyymmdd(0) + nowhhmmss(false);
  return adddata();
}

// ---- tzyerp ----

namespace {

constexpr tjarcolumn<erpdefn> kErpColumnTable[] = {
    {1, &erpdefn::erptype},
    {2, &erpdefn::erpnum},
    {3, &erpdefn::erpdate},
    {4, &erpdefn::erptime},
    {5, &erpdefn::erpkey},
};

}  // namespace

bool tzyerp::createerptable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `erp` (";
  // 13 characters hold the 10 of the job number, the 2 of the version and the type.
  addvarcharnotnullcolumn(sql, "Jobnumver", 13);
  addcharcolumn(sql, "erptype", 1);
  addvarcharcolumn(sql, "erpnum", 10);
  addcharcolumn(sql, "erpdate", 6);
  addcharcolumn(sql, "erptime", 6);
  addvarcharcolumn(sql, "erpkey", 80);
  sql += "PRIMARY KEY (`Jobnumver`))";
  return createzytable(*this, db, "erp", sql);
}

bool tzyerp::opentable(const std::string& database) {
  open(database, "erp", 0);
  if (TableOpen) altertable();
  discarderrors = true;
  // Made after altertable, whose close would drop it again. It starts empty, so numbers stored
  // before this opening are not known to it.
  erpnumaddedlist = std::make_unique<std::vector<std::string>>();
  return TableOpen;
}

bool tzyerp::altertable() {
  if (numberoffields() >= kErpColumns) return false;
  Addnewfield({"erpkey=VARCHAR(80) Null"}, false);
  // Copied before the close, so that the reopening does not depend on what close leaves in
  // databasename.
  const std::string database = databasename;
  close();
  open(database, "erp", 0);
  return true;
}

void tzyerp::close() {
  // Without the list adderp skips its test for repeated numbers.
  erpnumaddedlist.reset();
  tmysqljartable::close();
}

bool tzyerp::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyerp::mapfields() {
  // Key 001234567802S gives job 12345678 and version 2; the type comes from its own column. The
  // cuts at 10 and 12 hold for job numbers of up to 10 digits.
  const std::string key = getfield(0);
  d.jobnum = stripleadingzeros(Utf8Left(key, 10), 1);
  d.version = stripleadingzeros(Utf8Mid(key, 10, 2), 0);
  jarreadcolumns(*this, d, kErpColumnTable);
}

void tzyerp::loadfields() {
  // Only blanks are filled, so updating a row that was read keeps its first date and time.
  if (d.erpdate.empty()) d.erpdate = getyymmdd(0);
  if (d.erptime.empty()) d.erptime = nowhhmmss(false);
  jarwritecolumns(*this, d, kErpColumnTable, {{0, trimstr(makekey())}});
  // The ERP sometimes answers with a message in the number's place: the row
  // keeps it for the record, the caller's copy does not.
  if (posignorecase("Release", d.erpnum) == 1 || posignorecase("The ", d.erpnum) == 1) d.erpnum.clear();
}

bool tzyerp::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyerp::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzyerp::getself() {
  setkeys(trimstr(makekey()));
  return findkey();
}

bool tzyerp::adderp(int64_t ajobnum, const std::string& aversion, const std::string& aerpnum,
                    const std::string& aerpkey, char32_t aerptype) {
  if (erpnumaddedlist) {
    auto at = std::lower_bound(erpnumaddedlist->begin(), erpnumaddedlist->end(), aerpnum, upperless);
    // lower_bound gives the first entry not below the number, which may be a different one, hence
    // the second test. A repeat returns here without a log row.
    if (at != erpnumaddedlist->end() && sametextignorecase(*at, aerpnum)) return false;
  }
  d.clear();
  d.jobnum = int64tostrsafe(ajobnum);
  d.version = aversion;
  d.erptype = aerptype;
  d.erpnum = aerpnum;
  d.erpkey = aerpkey;
  flushcount = 0;
  const bool result = adddata();
  std::string errortext;
  if (result) {
    if (erpnumaddedlist) {
      auto at = std::lower_bound(erpnumaddedlist->begin(), erpnumaddedlist->end(), aerpnum, upperless);
      // The argument is kept rather than d.erpnum, which loadfields may have emptied. Inserting at
      // the lower bound keeps the list sorted.
      erpnumaddedlist->insert(at, aerpnum);
    }
  } else {
    // Taken at once, before the lookup and update below can replace the error.
    errortext = zylayererror();
  }
  if (!result && iskeyviolation(errortext)) {
    d.clear();
    d.jobnum = int64tostrsafe(ajobnum);
    d.version = aversion;
    d.erptype = aerptype;
    // The violation shows that the server has the row, but getself finds it only if it is loaded;
    // otherwise the number stays unchanged.
    if (getself()) {
      readdata();
      if (d.erpnum != aerpnum) {
        // The other fields are the row's own after readdata, so the update keeps its date, time
        // and erpkey.
        d.erpnum = aerpnum;
        // The add's answer stays false; the log row says what became of the change.
        if (!updatedata()) errortext += "; the row's number not changed: " + zylayererror();
      }
    }
  }
  if (erplog) {
    std::string unique = int64tostrsafe(ajobnum);
    if (!aversion.empty()) unique += "-" + aversion;
    // A log row not stored is in the error record; the add answers for itself.
    (void)erplog->adderplog(unique, "X" + zychartext(aerptype), aerpnum, "", errortext);
  }
  return result;
}

std::string tzyerp::finderpnum(const std::string& ajobnum, const std::string& aversion, char32_t atype) {
  d.clear();
  d.jobnum = ajobnum;
  d.version = aversion;
  d.erptype = atype;
  const std::string key = d.makekey();
  if (!zyrunsql(*this, "select * from `erp` where `Jobnumver` = " + zysqlliteral(key)) || numberofrecords() == 0 ||
      !gotofirst())
    return {};
  readdata();
  // The server's comparison may ignore letter case, so the key is compared again exactly. On a
  // mismatch d still holds the row that was read.
  return getfield(0) == key ? d.erpnum : std::string();
}

std::string tzyerp::findloadederpnum(const std::string& ajobnum, const std::string& aversion, char32_t atype) {
  d.clear();
  d.jobnum = ajobnum;
  d.version = aversion;
  d.erptype = atype;
  // An empty answer can mean no row or a row without a number; this flag tells them apart.
  loadederpnumfound = getself();
  if (!loadederpnumfound) return {};
  readdata();
  return d.erpnum;
}

std::string tzyerp::findcorvadinenum(const std::string& aerpnum) {
  // The query sets no order, so when several jobs carry the number, whichever row comes first
  // answers.
  if (!zyrunsql(*this, "select * from `erp` where `erpnum` = " + zysqlliteral(aerpnum)) || numberofrecords() == 0 ||
      !gotofirst())
    return {};
  readdata();
  return d.erpnum == aerpnum ? d.jobnum : std::string();
}

}  // namespace brevanth
