/*
 * Keeps the send-out rows and merges progress extracts into them. A row travels through the record
 * d: readdata maps the fields into it, and adddata and updatedata load it back after the update
 * mode is set, building the key anew from job number and version. The keys have a fixed width, so
 * their text order is job and version order, which the searches and range queries rely on. The
 * load methods replace the rows held by the object, and the walks and finds then work on those
 * rows. Nulldate stands for a missing date in the table and is set by openprimary, which has to
 * come first.
 */
#include "recordtables/tables/sendout.h"

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/namevaluelist.h"
#include "platform/codepage.h"
#include "platform/db/provider.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"
#include "recordtables/listload.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

// The number of columns createsendouttable makes; a table with fewer lacks progress dates, and
// openprimary then calls altertable.
constexpr int32_t kSendoutColumns = 16;
constexpr double kOutstandingDays = 183;
constexpr int32_t kExtractFlushCount = 20;

// "2" gives "02", and an empty version gives "01", so a record with no version set has the key of
// the job's first version.
std::string versiondigits(const std::string& version) {
  return version.empty() ? std::string("01") : inttostr2digits(strtointsafe(version));
}

bool isdigitchar(char32_t c) { return c >= U'0' && c <= U'9'; }

// Sixteen digits: the only names that are a send-out key of their own.
bool issendoutkey(const std::string& key) {
  if (key.size() != 16) return false;
  for (char c : key)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// The dates are compared as text, which works because yymmddhhmm sorts by time; the send-out and
// return times are cut to hhmm to match that width. Entered 2403010900, frame in 2403020800 and
// sent out 240303 at 101500 give 2403031015. A start date already present is kept, and without a
// quality control or completion date nothing is filled.
void sendoutdefn::fillingaps() {
  if (QCdate.empty() && !completeddate.empty()) QCdate = completeddate;
  if (!startproddate.empty() || QCdate.empty()) return;
  std::string latest = entereddate;
  for (const std::string& candidate :
       {frameindate, datesentout + Utf8Left(timesentout, 4), datesentback + Utf8Left(timesentback, 4)})
    if (candidate > latest) latest = candidate;
  startproddate = latest;
}

namespace {

// Columns 2, 3 and 7 are left out because the version needs padding and the two dates need the
// Nulldate exchange; mapfields and loadfields handle them by hand.
constexpr tjarcolumn<sendoutdefn> kSendoutColumnTable[] = {
    {0, &sendoutdefn::sendoutkey},
    {1, &sendoutdefn::jobnum},
    {4, &sendoutdefn::timesentout},
    {5, &sendoutdefn::supplier},
    {6, &sendoutdefn::supplierOT},
    {8, &sendoutdefn::timesentback},
    {9, &sendoutdefn::supplierstatus},
    {10, &sendoutdefn::suppliercomment},
    {11, &sendoutdefn::entereddate},
    {12, &sendoutdefn::frameindate},
    {13, &sendoutdefn::startproddate},
    {14, &sendoutdefn::QCdate},
    {15, &sendoutdefn::completeddate},
};

}  // namespace

bool tzysendout::createsendouttable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `sendout` (";
  addvarcharnotnullcolumn(sql, "Keycode", 16);
  addbigintcolumn(sql, "Jobnum", 16);
  addcharcolumn(sql, "Version", 2);
  addcharcolumn(sql, "DateSentOut", 6);
  addcharcolumn(sql, "TimeSentOut", 6);
  addcharcolumn(sql, "Suppcode", 8);
  addcharcolumn(sql, "SupplierOT", 2);
  addcharcolumn(sql, "DateSentback", 6);
  addcharcolumn(sql, "TimeSentback", 6);
  addvarcharcolumn(sql, "SupplierStatus", 6);
  addvarcharcolumn(sql, "SupplierComment", 30);
  // These five come last and under the same names as in altertable, so new and upgraded tables
  // share the column positions 11 to 15.
  for (const char* date : {"EnteredDate", "FrameinDate", "ProductionDate", "QCDate", "SentDate"})
    addvarcharcolumn(sql, date, 10);
  sql += "PRIMARY KEY (`Keycode`), INDEX `Index 2` (`DateSentOut`), INDEX `Index 3` (`DateSentBack`), "
         "INDEX `Index 4` (`QCDate`))";
  return createzytable(*this, db, "sendout", sql);
}

bool tzysendout::openprimary(const std::string& database) {
  open(database, "sendout", 0);
  if (TableOpen && dsp) dsp->UpdateMode = upWhereAll;
  if (TableOpen && numberoffields() < kSendoutColumns) altertable();
  Nulldate = "!";
  return TableOpen;
}

// The table is opened again so that the added columns are among its fields before any row is
// mapped. The answer tells only whether the columns were added; whether the table is open again is
// in TableOpen.
bool tzysendout::altertable() {
  const bool added = Addnewfield({"EnteredDate=VARCHAR(10) Null", "FrameinDate=VARCHAR(10) Null",
                                  "ProductionDate=VARCHAR(10) Null", "QCDate=VARCHAR(10) Null",
                                  "SentDate=VARCHAR(10) Null"},
                                 false);
  // Copied first, so the open below does not depend on what close leaves in databasename.
  const std::string database = databasename;
  close();
  open(database, "sendout", 0);
  // The update mode is set again because the table has been closed and reopened since openprimary
  // set it.
  if (TableOpen && dsp) dsp->UpdateMode = upWhereAll;
  return added;
}

// Answers true whatever readrecord said, so the result is no proof that a row was read.
bool tzysendout::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzysendout::mapfields() {
  // Turns the stored Nulldate back into an empty text, so the rest of the code can test a date
  // with empty().
  auto dated = [&](int32_t column) {
    std::string v = getfield(column);
    return v == Nulldate ? std::string() : v;
  };
  jarreadcolumns(*this, d, kSendoutColumnTable);
  const std::string version = getfield(2);
  d.version = version.empty() ? std::string("01") : padzeros(version, 2);
  d.datesentout = dated(3);
  d.datesentback = dated(7);
  // Changes only d; the table gets this date when the row is next written.
  if (d.QCdate.empty() && !d.completeddate.empty()) d.QCdate = d.completeddate;
}

// Changes d as well as the fields: the key is rebuilt from job number and version, and empty dates
// become Nulldate. After a write, test d's dates with IsNullDate and not with empty().
void tzysendout::loadfields() {
  d.sendoutkey = makekey();
  if (d.datesentout.empty()) d.datesentout = Nulldate;
  if (d.datesentback.empty()) d.datesentback = Nulldate;
  jarwritecolumns(*this, d, kSendoutColumnTable,
                  {{2, padzeros(d.version, 2)}, {3, d.datesentout}, {7, d.datesentback}});
}

bool tzysendout::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzysendout::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

std::string tzysendout::makekey() { return makejobnum(d.jobnum) + versiondigits(d.version); }

// Needs d.jobnum and d.version set, and only moves to the row; readdata fills d from it.
bool tzysendout::getself() {
  setkeys(makekey());
  return findkey();
}

// The fixed width makes text order the same as number order: 345 becomes 00000000000345, which
// sorts before 00000000001200.
std::string tzysendout::makejobnum(int64_t ajobnum) const { return padzeros(int64tostrsafe(ajobnum), 14); }

// The reverse of makekey: 0000001234567802 gives job 12345678 and version "02".
void tzysendout::decodekey(const std::string& keycode, int64_t& jobnum, std::string& version) const {
  jobnum = strtoint64safe(Utf8Left(keycode, 14));
  version = Utf8Mid(keycode, 14, 2);
}

bool tzysendout::AddSendout(int64_t Jobnum, const std::string& version, const std::string& pOTstr,
                            const std::string& PSuppliercode, const std::string& sendoutyymmddhhmmss) {
  d.clear();
  d.jobnum = Jobnum;
  d.version = version;
  // One trailing character that is no digit is dropped, so "2A" is stored as version 02, and a
  // lone letter leaves an empty version, which becomes 01.
  if (!d.version.empty() && !isdigitchar(getlastchar(d.version)))
    d.version = Utf8Left(d.version, Utf8Length(d.version) - 1);
  d.supplier = PSuppliercode;
  d.supplierOT = pOTstr;
  // 240301101500 is split into 240301 and 101500. A text of any other length leaves both empty,
  // and loadfields then stores the date as Nulldate.
  if (sendoutyymmddhhmmss.size() == 12) {
    d.datesentout = sendoutyymmddhhmmss.substr(0, 6);
    d.timesentout = sendoutyymmddhhmmss.substr(6);
  }
  discarderrors = true;
  return adddata();
}

// The cleared version makes the search start at key version 01, and the walk goes on through the
// job's later versions. One row is stamped per call: with 01 back and 02 and 03 out, this call
// stamps 02 and the next one 03.
bool tzysendout::RecordSentback(int64_t Jobnum) {
  d.clear();
  d.jobnum = Jobnum;
  setkeys(makekey());
  if (numberofrecords() == 0) return true;
  // With a key a search answers false only when it could not be made.
  if (!searchkey()) return false;
  for (bool more = true; more;) {
    readdata();
    // Rows are in key order, so the first row of another job ends this job's versions.
    if (d.jobnum != Jobnum) break;
    if (!d.datesentback.empty()) {
      more = gotonext();
      continue;
    }
    d.datesentback = getyymmdd(0);
    d.timesentback = nowhhmmss(false);
    return updatedata();
  }
  return true;
}

// The fourteen digits are the whole job part of the key, so the prefix matches each version of
// this job and no other job.
bool tzysendout::ReadSendout(int64_t Jobnum) {
  return zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `Keycode` like " +
                             zysqllikeprefix(makejobnum(Jobnum)));
}

int32_t tzysendout::ReadAfterJob(int64_t fromjob, int32_t maxrecs) {
  std::string sql = "select * from " + quoteidentifier(tablename) + " where `Keycode` >= " +
                    zysqlliteral(makejobnum(fromjob) + "01") + " order by `Keycode`";
  // Together with the order by, the limit keeps the lowest keys from the starting job on.
  if (maxrecs >= 0) sql += " limit " + inttostrsafe(maxrecs);
  if (!zyrunsql(*this, sql)) return 0;
  return numberofrecords();
}

bool tzysendout::LoadOutstanding(const std::string& adate) {
  TDateTime date = 0;
  const std::string table = quoteidentifier(tablename);
  // A query that matches nothing still replaces the loaded rows, so those of an earlier load
  // cannot pass for the answer.
  if (!tryyymmddtodate(adate, date)) return zyrunsql(*this, "select * from " + table + " where 0 = 1");
  const std::string day = zysqlliteral(adate);
  // For 240701 the window opens at 231231, both ends included. Null, empty and Nulldate all mean
  // not back. A return after the day still counts as out on it, but a return on the day itself
  // does not.
  return zyrunsql(*this, "select * from " + table + " where `DateSentOut` >= " +
                             zysqlliteral(getyymmdd(date - kOutstandingDays)) + " and `DateSentOut` <= " + day +
                             " and (`DateSentBack` is null or `DateSentBack` = \"\" or `DateSentBack` = " +
                             zysqlliteral(Nulldate) + " or `DateSentBack` > " + day + ")");
}

// Both ends are included, and the comparison is of yymmdd texts.
bool tzysendout::loadbetween(const char* column, const std::string& from, const std::string& to) {
  return zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where " + quoteidentifier(column) +
                             " >= " + zysqlliteral(from) + " and " + quoteidentifier(column) + " <= " +
                             zysqlliteral(to));
}

bool tzysendout::LoadSentoutbetween(const std::string& fromyymmdd, const std::string& toyymmdd) {
  return loadbetween("DateSentOut", fromyymmdd, toyymmdd);
}

bool tzysendout::LoadSentbackbetween(const std::string& fromyymmdd, const std::string& toyymmdd) {
  return loadbetween("DateSentBack", fromyymmdd, toyymmdd);
}

bool tzysendout::RemoveSendout(const std::string& ayymmdd) {
  // An empty date would match every row.
  if (ayymmdd.empty()) return false;
  return zyexecsql(
      *this, "delete from " + quoteidentifier(tablename) + " where `DateSentOut` like " + zysqllikeprefix(ayymmdd),
      false);
}

// Each line is "key=" and eight fields joined by ":". The finds work on the rows loaded here, so
// jobnumlist has to cover the keys in datanv; a held row that was not loaded would be taken for a
// new one.
bool tzysendout::ApplySendOutExtract(tnamevaluelist& datanv, const std::vector<std::string>& jobnumlist) {
  // None found is no failure (every line is new); rows that could not be
  // read are: a merge over another statement's rows would add rows the
  // server holds and drop the changes of those it does.
  if (!readcame(loadfromlist(*this, "Keycode", jobnumlist, zycurrentuser))) {
    Quicklog("Send-out extract not merged, the rows could not be read: " + zylayererror());
    return false;
  }
  StringList lines;
  datanv.exportlist(&lines);
  flushcount = kExtractFlushCount;
  discarderrors = true;
  zybatch batch(*this);
  bool unread = false;
  for (const std::string& line : lines) {
    const size_t eq = line.find('=');
    const std::string key = line.substr(0, eq);
    // Another name would be read as some other key, perhaps one a line
    // before it already holds, and the refused row would take the rows
    // batched with it.
    if (!issendoutkey(key)) {
      Quicklog("Not a send-out key: " + key);
      continue;
    }
    StringList f;
    if (eq != std::string::npos) splitdelimited(std::string_view(line).substr(eq + 1), f, ':');
    const std::string entered = getlistitem(f, 0), supplier = getlistitem(f, 1), sentout = getlistitem(f, 2),
                      sentback = getlistitem(f, 3), framein = getlistitem(f, 4), production = getlistitem(f, 5),
                      qc = getlistitem(f, 6), sent = getlistitem(f, 7);
    setkeys(key);
    const bool found = findkey();
    // A find that could not read the rows is no "not held": adding the
    // line would clash with the row the server holds, and the lines after
    // it would be merged over rows that may not be the server's.
    if (!found && rowsstale()) {
      Quicklog("Send-out extract stopped at " + key + ", the rows could not be read: " + zylayererror());
      unread = true;
      break;
    }
    // Cleared first, so a new line carries nothing over from the line before. Job number and
    // version are then taken from the key, because loadfields builds the stored key from them.
    d.clear();
    if (found) readdata();
    decodekey(key, d.jobnum, d.version);

    bool changed = false;
    // Supplier and entered date are only filled in when the row has none; a value already held
    // stays.
    auto fillempty = [&](std::string& field, const std::string& value) {
      if (field.empty() && !value.empty()) {
        field = value;
        changed = true;
      }
    };
    // Progress dates take the extract's value even when it is empty, so a date withdrawn there is
    // cleared here too.
    auto follow = [&](std::string& field, const std::string& value) {
      if (field != value) {
        field = value;
        changed = true;
      }
    };
    fillempty(d.supplier, supplier);
    fillempty(d.entereddate, entered);
    follow(d.frameindate, framein);
    // A date already held is kept together with its time. Otherwise 240301101500 is split into
    // date 240301 and time 101500.
    if (d.datesentout.empty()) {
      d.datesentout = Utf8Left(sentout, 6);
      d.timesentout = Utf8Mid(sentout, 6, 6);
      changed = true;
    }
    if (d.datesentback.empty()) {
      d.datesentback = Utf8Left(sentback, 6);
      d.timesentback = Utf8Mid(sentback, 6, 6);
      changed = true;
    }
    follow(d.startproddate, production);
    follow(d.QCdate, qc);
    follow(d.completeddate, sent);
    // A new key is added even if its fields are all empty; a held row is written only when the
    // merge marked it as changed.
    if (!found) {
      batch.wrote(key, adddata());
    } else if (changed) {
      batch.wrote(key, updatedata());
    }
  }
  // Rows an apply that failed may have stored count as not stored: the
  // next extract merges them again.
  const bool stored = batch.close(nullptr);
  for (const auto& [key, why] : batch.notstored) Quicklog("Send-out " + key + " not stored: " + why);
  return stored && !unread;
}

}  // namespace brevanth
