/*
 * Reads and writes rows of the Messages table, whose key packs source letter, number and time into
 * one string. Reading splits that key into three members of d, and writing joins them again, so
 * the parts have no columns of their own. The selections replace the loaded rows, after which
 * gotofirst and readdata bring a row into d. The e-mail and read-back operations fill d themselves
 * and finish through adddata or updatedata, overwriting whatever d held.
 */
#include "recordtables/tables/message.h"

#include <algorithm>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "platform/codepage.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

constexpr int32_t kMessageColumns = 7;
// Both the splitting of an id and the length test in loadfornumber count on this width, so ids of
// another length would be split wrongly and not be found.
constexpr size_t kDateTimeLength = 12;
// The status selections below spell this 3 out in their SQL text, so the two must change together.
constexpr int32_t kEmailToSend = 3;
constexpr int32_t kReadBackStatus = 11;

std::string nowdatetime() { return getyymmdd(0) + nowhhmmss(false); }

}  // namespace

// The id is cut from its end because the number varies in length. With J1234240105093000, 17
// characters, the last 12 give the time 240105093000, the first gives J, and the 17 - 13 = 4
// between give 1234. Thirteen characters leave the number empty.
void Messagedefn::readmessageid(const std::string& s) {
  const size_t len = Utf8Length(s);
  Date_Time = len > kDateTimeLength ? Utf8Mid(s, len - kDateTimeLength, kDateTimeLength) : s;
  MessageSource = Utf8Left(s, 1);
  Messagenum = len > kDateTimeLength + 1 ? Utf8Mid(s, 1, len - kDateTimeLength - 1) : std::string();
}

namespace {

// Column 0 is left out because the id is not one member: mapfields splits it and loadfields
// supplies it joined.
constexpr tjarcolumn<Messagedefn> kMessageColumnTable[] = {
    {1, &Messagedefn::FromCode},
    {2, &Messagedefn::ToSection},
    {3, &Messagedefn::Status},
    {4, &Messagedefn::ReadUser},
    {5, &Messagedefn::ReadTime},
    {6, &Messagedefn::Messagedata},
};

}  // namespace

bool tzymessage::createMessagetable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `Messages` (";
  addvarcharnotnullcolumn(sql, "MessageID", 28);
  addvarcharcolumn(sql, "FromCode", 10);
  addcharcolumn(sql, "ToSection", 2);
  addintcolumn(sql, "Status", 5);
  addcharcolumn(sql, "ReadUser", 10);
  addcharcolumn(sql, "Readtime", 12);
  addlongtextcolumn(sql, "Messagedata");
  sql += "PRIMARY KEY (`MessageID`))";
  return createzytable(*this, db, "Messages", sql);
}

bool tzymessage::openprimary(const std::string& database) {
  open(database, zyopenname(database, "Messages"), 0);
  if (TableOpen && numberoffields() < kMessageColumns) {
    altertable();
    // The name is copied before the close so that the reopen uses the same one without working it
    // out again.
    const std::string name = tablename;
    close();
    open(database, name, 0);
  }
  if (TableOpen && !std::any_of(indexnames.begin(), indexnames.end(),
                                [](const std::string& n) { return sametextignorecase(n, "Status"); }))
    Addnewindex("Index2", "Status");
  return TableOpen;
}

bool tzymessage::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzymessage::mapfields() {
  d.readmessageid(getfield(0));
  jarreadcolumns(*this, d, kMessageColumnTable);
}

void tzymessage::loadfields() {
  // This must come before makemessageid joins the key below. A row that was read keeps its
  // twelve-character time, so an update writes the same id back.
  if (Utf8Length(d.Date_Time) != kDateTimeLength) d.Date_Time = nowdatetime();
  jarwritecolumns(*this, d, kMessageColumnTable, {{0, d.makemessageid()}});
}

bool tzymessage::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzymessage::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzymessage::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzymessage::addemailmessage(const std::string& jobnum, const std::string& tosection, const std::string& toemail,
                                 const std::string& subject, const std::string& body) {
  d.clear();
  d.MessageSource = "J";
  d.Messagenum = jobnum;
  d.Date_Time = nowdatetime();
  d.FromCode = zycurrentuser;
  d.ToSection = tosection;
  // With source J, this status is what makes getemailtosend select the row.
  d.Status = kEmailToSend;
  d.Messagedata = toemail + "|" + subject + "|" + body;
  return adddata();
}

// The prefix alone would also match longer numbers, so the length is fixed too: R and AC1 need 4 +
// 12 = 16 characters, while an id for AC10 has 17.
int32_t tzymessage::loadfornumber(const std::string& source, const std::string& number) {
  const std::string prefix = source + number;
  if (!zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where `MessageID` like " +
                           zysqllikeprefix(prefix) + " and char_length(`MessageID`) = " +
                           std::to_string(Utf8Length(prefix) + kDateTimeLength)))
    return -1;
  return numberofrecords();
}

bool tzymessage::addreadback(const std::string& pcusno, const std::string& preadback) {
  const int32_t rows = loadfornumber("R", pcusno);
  // Not knowing whether the customer has a list, a new one could be a second.
  if (rows < 0) return false;
  if (rows == 0) {
    d.clear();
    d.MessageSource = "R";
    d.Messagenum = pcusno;
    d.Date_Time = nowdatetime();
    d.FromCode = zycurrentuser;
    d.ToSection = "RB";
    d.Status = kReadBackStatus;
    d.Messagedata = preadback;
    return adddata();
  }
  // The row must be current and read into d before the list is changed, since updatedata writes
  // all of d back, id included.
  gotofirst();
  readdata();
  StringList entries;
  splitdelimited(d.Messagedata, entries, ':');
  // The old entry goes before the new one is put in front, ignoring letter case: B:A with a added
  // becomes a:B. Removing one match is enough, as each addition leaves at most one.
  const int at = indexoftextnocase(entries, preadback);
  if (at >= 0) entries.erase(entries.begin() + at);
  entries.insert(entries.begin(), preadback);
  d.Messagedata = joindelimited(entries, ':');
  return updatedata();
}

bool tzymessage::getreadback(const std::string& pcusno, std::vector<std::string>* readbacklist) {
  if (!readbacklist) return true;
  const int32_t rows = loadfornumber("R", pcusno);
  if (rows <= 0) {
    readbacklist->clear();
    // No rows is a valid answer, an empty list; -1 from the load is a failure.
    return rows == 0;
  }
  gotofirst();
  readdata();
  splitdelimited(d.Messagedata, *readbacklist, ':');
  return true;
}

int32_t tzymessage::loadmessagesforaccount(const std::string& cusno) {
  // Turns the -1 of a failed load into 0, so callers can use the result as a count.
  return std::max<int32_t>(loadfornumber("C", cusno), 0);
}

// The condition enters the statement as it stands, so callers pass fixed text and not outside
// values.
int32_t tzymessage::loadstatus(const std::string& condition) {
  repeatlastsql = true;
  if (!zyrunsql(*this, "select * from " + quoteidentifier(tablename) + " where " + condition)) return 0;
  return numberofrecords();
}

int32_t tzymessage::getactive() {
  // The source is tested through the start of the id, which keeps customer messages and read-back
  // lists out whatever their status.
  return loadstatus("`Status` = 0 and (`MessageID` like \"J%\" or `MessageID` like \"A%\")");
}

int32_t tzymessage::getemailtosend() {
  return loadstatus("`Status` = 3 and (`MessageID` like \"J%\" or `MessageID` like \"A%\")");
}

int32_t tzymessage::getactiveandemailtosend() {
  return loadstatus("(`Status` = 0 or `Status` = 3) and (`MessageID` like \"J%\" or `MessageID` like \"A%\")");
}

int32_t tzymessage::getactivealerts() {
  return loadstatus("(`Status` = 0 or `Status` = 3) and `MessageID` like \"A%\"");
}

}  // namespace brevanth
