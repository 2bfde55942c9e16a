/*
 * Records where and when jobs were seen, reads the events back by time and deletes old ones.
 * addlocation fills d and passes it to adddata, where loadfields builds the key and copies the
 * fields into the record by position before the row is written. openprimary must come first: it
 * brings an older table up to date and fetches the tracking flag and local address that later
 * writes use. Times are fixed-width yymmddhhmmss texts, so the queries can compare them as text.
 */
#include "recordtables/tables/location.h"

#include <algorithm>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/externaltrack.h"
#include "foundation/processes.h"
#include "foundation/qvrlib.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

// A table with fewer columns than this is altered and reopened by openprimary; keep it equal to
// the number of entries in kLocationColumnTable.
constexpr int32_t kLocationColumns = 8;
constexpr double kReadAfterDays = 30;
constexpr double kKeptDays = 365;

// The date of a text's first six characters; false when they are not six
// digits of a date.
bool leadingdate(const std::string& text, TDateTime& date) {
  // The length is tested first so that the loop stays inside the text. Characters after the sixth
  // are ignored, so a full yymmddhhmmss passes on its date alone.
  if (text.size() < 6) return false;
  for (size_t i = 0; i < 6; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return tryyymmddtodate(text.substr(0, 6), date);
}

}  // namespace

std::string locationdefn::makekey() const {
  // Job 1234 at 240131093005 gives 000000001234240131093005, which fills the 24 characters of
  // LocationKey. One job's events are told apart by the second.
  return padzeros(inttostrsafe(jobnum), 12) + fixedwidthupper(datetime, 12, ' ');
}

std::string locationdefn::makecsvline() const {
  // The key is taken from the field as it stands, not rebuilt, so it is empty until a row was read
  // or written.
  const char sep = qvrlib().sysformatsettings.ListSeparator;
  // The job number leads the rest, so no first field of them is empty.
  return locationkey + sep +
         joindelimited({inttostrsafe(jobnum), datetime, inttostrsafe(orderstatus), machine, Area, user, Failstr}, sep);
}

namespace {

constexpr tjarcolumn<locationdefn> kLocationColumnTable[] = {
    {0, &locationdefn::locationkey},
    {1, &locationdefn::jobnum},
    {2, &locationdefn::datetime},
    {3, &locationdefn::orderstatus},
    {4, &locationdefn::machine},
    {5, &locationdefn::Area},
    {6, &locationdefn::user},
    {7, &locationdefn::Failstr},
};

}  // namespace

bool tzylocation::createlocationtable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `location` (";
  addvarcharnotnullcolumn(sql, "LocationKey", 24);
  addintcolumn(sql, "Jobnum", 10);
  addvarcharcolumn(sql, "DateTime", 12);
  addintcolumn(sql, "OrderStatus", 5);
  addvarcharcolumn(sql, "Machine", 40);
  addvarcharcolumn(sql, "Area", 20);
  addvarcharcolumn(sql, "User", 12);
  addvarcharcolumn(sql, "Fail", 50);
  sql += "PRIMARY KEY (`LocationKey`))";
  return createzytable(*this, db, "location", sql);
}

bool tzylocation::openprimary(const std::string& database) {
  open(database, "location", 0);
  if (TableOpen && numberoffields() < kLocationColumns) {
    altertable();
    close();
    open(database, "location", 0);
  }
  if (TableOpen && !std::any_of(indexnames.begin(), indexnames.end(),
                                [](const std::string& n) { return sametextignorecase(n, "DateTime"); }))
    Addnewindex("Index2", "DateTime");
  // Taken once at opening: tracking that loads later has no effect on this object until the table
  // is opened again.
  ext_track = externaltrackloaded;
  url.clear();
  urluser.clear();
  urlpass.clear();
  locationip = getlocalip();
  return TableOpen;
}

bool tzylocation::altertable() { return Addnewfield({"Failstr=VARCHAR(50) NULL"}, false); }

bool tzylocation::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzylocation::mapfields() {
  jarreadcolumns(*this, d, kLocationColumnTable);
}

void tzylocation::loadfields() {
  // The key is rebuilt on every write, so a locationkey set by a caller is lost, and a changed job
  // number or time changes the key as well.
  d.locationkey = makekey();
  jarwritecolumns(*this, d, kLocationColumnTable);
}

bool tzylocation::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  if (!zywriterow(*this)) return false;
  // Reached only when the row was written; a refused event is not passed on to the tracking.
  if (ext_track) addexternaltrack(d.orderstatus, d.user, d.jobnum);
  return true;
}

bool tzylocation::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzylocation::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzylocation::addlocation(int64_t jobnum, int32_t status, const std::string& machine, const std::string& area,
                              const std::string& user, const std::string& failmess) {
  if (!TableOpen) return false;
  // Empties d so that nothing from a row read earlier ends up in the new event.
  d.clear();
  // Going through unsigned types drops the upper half: 4294967301 is stored as 5.
  d.jobnum = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(jobnum)));
  d.datetime = getyymmdd(0) + nowhhmmss(false);
  d.orderstatus = status;
  d.machine = machine.empty() ? locationip : machine;
  d.Area = area;
  d.user = user;
  d.Failstr = failmess;
  return adddata();
}

int32_t tzylocation::loadforaday(const std::string& ayymmdd) {
  // Both ends belong to the day: 240131 reads from 240131000000 to 240131235959.
  if (!zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `DateTime` >= " +
                           zysqlliteral(ayymmdd + "000000") + " and `DateTime` <= " + zysqlliteral(ayymmdd + "235959")))
    return 0;
  return numberofrecords();
}

bool tzylocation::readafter2(const std::string& ayymmddhhmmss) {
  // savesqlstr holds the bare argument when nothing is asked, and the statement once one is built.
  savesqlstr = ayymmddhhmmss;
  if (ayymmddhhmmss.empty()) return false;
  // A text that is no date reads nothing, as a date too far back does.
  TDateTime date = 0;
  if (!leadingdate(ayymmddhhmmss, date) || date <= Now() - kReadAfterDays) return false;
  // The comparison is strict, so a caller passing the last time it saw does not get that event
  // again.
  savesqlstr = "select * from " + quoteidentifier(tablename) + " where `DateTime` > " + zysqlliteral(ayymmddhhmmss);
  return zyrunsql(*this, savesqlstr) && numberofrecords() > 0;
}

bool tzylocation::removebefore(const std::string& ayymmdd) {
  TDateTime date = 0;
  // Nothing is deleted for an empty text, one that is no date, or a date within the last 365 days,
  // and the answer is still true. Otherwise rows of the given day itself stay, since the limit is
  // its midnight.
  if (ayymmdd.empty() || !leadingdate(ayymmdd, date) || date >= Now() - kKeptDays) return true;
  return zyexecsql(
      *this, "delete from " + quoteidentifier(tablename) + " where `DateTime` < " + zysqlliteral(ayymmdd + "000000"),
      true);
}

}  // namespace brevanth
